// The scripted source must itself catch a wrong draw, or every test built on it proves nothing.
#include "support/scripted_random.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace norvello::testing {
namespace {

TEST(ScriptedRandom, AnswersInScriptOrder) {
  ScriptedRandom r;
  // Sign(-1) answers Random(2) with 0; the third argument of Int repeats an answer, here twice.
  r.Int(250, 7).Real(0.25).Sign(-1).Int(3, 2, 2);
  EXPECT_EQ(r.Random(250), 7);
  EXPECT_EQ(r.Random(), 0.25);
  EXPECT_EQ(r.Random(2), 0);
  EXPECT_EQ(r.Random(3), 2);
  EXPECT_EQ(r.Random(3), 2);
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ScriptedRandom, FailsOnAWrongBoundAWrongKindAndPastTheEnd) {
  ScriptedRandom r;
  r.Int(250, 7).Real(0.5);
  // A mismatch records a failure, throws and still uses up its entry: the second draw meets
  // Real(0.5), the third finds nothing left.
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(r.Random(4), ScriptMismatch),
                          "was Random(4), the script expects Random(250)");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(r.Random(2), ScriptMismatch), "the script expects Random()");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(r.Random(), ScriptMismatch), "past the end of the script");
}

TEST(ScriptedRandom, FailsOnLeftOverDraws) {
  // The script must go out of scope inside the macro, since its end reports the unused Real(0.5).
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedRandom r;
        r.Int(5, 1).Real(0.5);
        r.Random(5);
      },
      "1 scripted draw(s) not consumed");
}

TEST(ScriptedRandom, RejectsImpossibleScripts) {
  ScriptedRandom r;
  // An answer must lie below its bound, so bound 4 allows 0 to 3.
  EXPECT_THROW(r.Int(4, 4), std::invalid_argument);
  EXPECT_THROW(r.Int(0, 0), std::invalid_argument);
  EXPECT_THROW(r.Real(1.0), std::invalid_argument);
}

}  // namespace
}  // namespace norvello::testing
