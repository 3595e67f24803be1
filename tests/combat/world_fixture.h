// A world of 640 x 480 on a scripted generator, a canvas with no layers until a test gives it some, and
// small helpers to put ships, shots and explosions in the world.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numbers>

#include "combat/world.h"
#include "support/scripted_random.h"

namespace norvello::testing {

constexpr double kPi = std::numbers::pi;

class WorldTest : public ::testing::Test {
 protected:
  WorldTest() : w(640, 480, 5, 4, rng) {}
  void TearDown() override { rng.ExpectAllConsumed(); }

  // A ship appended through AddShip (so it has its Id), then placed and flying.
  Ship& Flying(double x, double y, double heading = 0, uint16_t level = 0) {
    AddShip(w, 0);
    Ship& s = *w.Ships.back();
    s.X = x;
    s.Y = y;
    s.Heading = heading;
    s.Course = heading;
    s.Level = level;
    s.Shield = 100;
    return s;
  }
  Ship& Waiting(double x = 0, double y = 0, int32_t clock = -100) {
    AddShip(w, clock);
    Ship& s = *w.Ships.back();
    s.X = x;
    s.Y = y;
    return s;
  }
  // A ship that neither picks, scans nor fires and steers straight along `heading` to a far waypoint:
  // its move draws nothing.
  Ship& Cruising(double x, double y, uint16_t level = 0) {
    Ship& s = Flying(x, y, 0, level);
    s.Evading = true;
    s.TargetX = static_cast<int32_t>(x) + 5000;
    s.TargetY = static_cast<int32_t>(y);
    return s;
  }
  Shot& PutShot(double x, double y, double angle, Color color, Ship* owner = nullptr, int32_t life = 40) {
    w.Fires.push_back(std::make_unique<Shot>());
    Shot& f = *w.Fires.back();
    f.X = x;
    f.Y = y;
    f.Angle = angle;
    f.Color = color;
    f.Owner = owner;
    f.Life = life;
    return f;
  }
  int32_t IndexOf(const Ship& s) const {
    for (size_t i = 0; i < w.Ships.size(); ++i)
      if (w.Ships[i].get() == &s) return static_cast<int32_t>(i);
    return -1;
  }

  ScriptedRandom rng;
  World w;
  Canvas canvas;
};

}  // namespace norvello::testing
