// A random source whose draws a test scripts, in order: {Random(250) -> 7}, {Random() -> 0.25}, ...
// A draw whose kind or bound differs from the next scripted one, or a draw past the end of the script,
// fails the test and throws ScriptMismatch to stop the code under test at once (one wrong draw would
// otherwise cascade into many). Draws left over fail the test when the source is destroyed, or earlier
// through ExpectAllConsumed().
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>

#include "common/random.h"

namespace norvello::testing {

class ScriptMismatch : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class ScriptedRandom final : public RandomSource {
 public:
  ScriptedRandom() = default;
  ScriptedRandom(const ScriptedRandom&) = delete;
  ScriptedRandom& operator=(const ScriptedRandom&) = delete;
  ~ScriptedRandom() override {
    // After an earlier failure the left-overs are a consequence, not news.
    if (!::testing::Test::HasFailure()) ExpectAllConsumed();
  }

  // Expect Random(bound) and answer value, `times` times in a row.
  ScriptedRandom& Int(int32_t bound, int32_t value, int times = 1) {
    if (bound < 1 || value < 0 || value >= bound)
      throw std::invalid_argument("scripted Random(" + std::to_string(bound) + ") -> " +
                                  std::to_string(value) + " is out of range");
    for (int i = 0; i < times; ++i) script_.push_back({false, bound, value, 0.0});
    return *this;
  }
  // Expect Random() and answer value.
  ScriptedRandom& Real(double value) {
    if (!(value >= 0.0 && value < 1.0))
      throw std::invalid_argument("scripted Random() -> " + std::to_string(value) + " is out of [0, 1)");
    script_.push_back({true, 0, 0, value});
    return *this;
  }
  // Expect the one draw of RandomSign and make it give `sign` (+1 or -1).
  ScriptedRandom& Sign(int sign) { return Int(2, sign > 0 ? 1 : 0); }

  int32_t Random(int32_t n) override {
    const Draw d = Next("Random(" + std::to_string(n) + ")");
    if (d.real || d.bound != n)
      Fail("draw #" + std::to_string(drawn_) + " was Random(" + std::to_string(n) + "), the script expects " +
           Describe(d));
    return d.value;
  }

  double Random() override {
    const Draw d = Next("Random()");
    if (!d.real) Fail("draw #" + std::to_string(drawn_) + " was Random(), the script expects " + Describe(d));
    return d.real_value;
  }

  size_t Remaining() const { return script_.size(); }
  int Drawn() const { return drawn_; }

  void ExpectAllConsumed() {
    if (script_.empty()) return;
    std::string left;
    for (size_t i = 0; i < script_.size() && i < 8; ++i) left += " " + Describe(script_[i]);
    if (script_.size() > 8) left += " ...";
    ADD_FAILURE() << script_.size() << " scripted draw(s) not consumed after " << drawn_
                  << " draw(s):" << left;
    script_.clear();
  }

 private:
  struct Draw {
    bool real;
    int32_t bound;
    int32_t value;
    double real_value;
  };

  static std::string Describe(const Draw& d) {
    return d.real ? "Random() -> " + std::to_string(d.real_value)
                  : "Random(" + std::to_string(d.bound) + ") -> " + std::to_string(d.value);
  }

  Draw Next(const std::string& what) {
    ++drawn_;
    if (script_.empty())
      Fail("draw #" + std::to_string(drawn_) + " was " + what + ", past the end of the script");
    const Draw d = script_.front();
    script_.pop_front();
    return d;
  }

  [[noreturn]] static void Fail(const std::string& message) {
    ADD_FAILURE() << message;
    throw ScriptMismatch(message);
  }

  std::deque<Draw> script_;
  int drawn_ = 0;
};

}  // namespace norvello::testing
