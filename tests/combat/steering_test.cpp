#include <cmath>

#include "world_fixture.h"

namespace norvello::testing {
namespace {

int32_t N(double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

double Limit(int level) {
  return kPi / 12 + (kPi / 12) / (8 - 2 * level);
}

class SteeringTest : public WorldTest {
 protected:
  // A roaming ship (not evading, no Target) steering to a far waypoint straight along `heading` 0.
  Ship& Roaming(double x, double y, uint16_t level = 0) {
    Ship& s = Cruising(x, y, level);
    s.Evading = false;
    return s;
  }
  void Reset() {
    w.Fires.clear();
    w.Explosions.clear();
    w.Ships.clear();
  }
  // The muzzle rule, as written: two guns beside the nose, the vertical unit twice the horizontal one.
  void ExpectVolley(size_t first, const Ship& s, double x, double y, double theta) {
    ASSERT_GE(w.Fires.size(), first + 2);
    for (int gun = 0; gun < 2; ++gun) {
      const double sigma = gun == 0 ? theta - kPi / 2 : theta + kPi / 2;
      const double flight = gun == 0 ? theta + kPi / 180 : theta - kPi / 180;
      const Shot& f = *w.Fires[first + gun];
      EXPECT_EQ(f.X, N(x + 16 * (1 + 0.7 * std::cos(sigma) + 2 * std::cos(theta)))) << "gun " << gun;
      EXPECT_EQ(f.Y, N(y + 32 * (1 + 0.7 * std::sin(sigma) + 2 * std::sin(theta)))) << "gun " << gun;
      EXPECT_EQ(f.Angle, flight) << "gun " << gun;
      EXPECT_EQ(f.Owner, &s);
      EXPECT_EQ(f.Life, 40);
    }
  }
};

// ---- Ramming ----

TEST_F(SteeringTest, RammingNeedsCornersCloserThan32) {
  const struct {
    double dx, dy;
    bool rams;
  } cases[] = {
      {31, 8, false},                       // 1025
      {31, 7, true},                        // 1010
      {32, 0, false},                       // exactly 32 apart
      {0, -31, true}, {-22.5, 22.5, true},  // 1012.5, unrounded
  };
  for (const auto& c : cases) {
    Reset();
    Ship& mover = Cruising(100, 100);
    Ship& other = Flying(100 + c.dx, 100 + c.dy);
    if (c.rams) rng.Int(250, 4).Int(250, 9);
    MoveShip(w, 0);
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
    EXPECT_EQ(mover.Wrecked, c.rams);
    EXPECT_EQ(other.Wrecked, c.rams);
    if (c.rams) {
      EXPECT_EQ(mover.Clock, -5);
      EXPECT_EQ(other.Clock, -10);
      EXPECT_EQ(mover.X, 100);  // no move after ramming
      ASSERT_EQ(w.Explosions.size(), 2u);
      EXPECT_EQ(w.Explosions[0]->X, 116 - 32);
      EXPECT_EQ(w.Explosions[0]->Y, 116 - 32);
      EXPECT_EQ(w.Explosions[1]->X, N(100 + c.dx + 16) - 32);
      EXPECT_EQ(w.Explosions[1]->Y, N(100 + c.dy + 16) - 32);
      EXPECT_EQ(w.Explosions[1]->Timer, 100);
    } else {
      EXPECT_EQ(mover.Clock, 0);
      EXPECT_EQ(mover.X, 101);
      EXPECT_TRUE(w.Explosions.empty());
    }
    rng.ExpectAllConsumed();
  }
}

TEST_F(SteeringTest, RamsOnlyTheFirstFlyingShipInListOrder) {
  Ship& waiting = Waiting(100, 100);
  Cruising(100, 100);
  Ship& a = Flying(110, 100);
  Ship& b = Flying(100, 110);
  rng.Int(250, 0).Int(250, 249);
  MoveShip(w, 1);
  EXPECT_FALSE(waiting.Wrecked);
  EXPECT_EQ(waiting.Clock, -100);
  EXPECT_TRUE(a.Wrecked);
  EXPECT_EQ(a.Clock, -250);
  EXPECT_FALSE(b.Wrecked);
  EXPECT_EQ(w.Explosions.size(), 2u);
  EXPECT_TRUE(w.Fires.empty());
}

// ---- Keeping, losing and picking the Target ----

TEST_F(SteeringTest, TargetExactly2100AwayIsKept) {
  Ship& s = Flying(0, 0);
  Ship& t = Flying(2100, 0);
  s.Target = &t;
  MoveShip(w, 0);
  EXPECT_EQ(s.Target, &t);
  EXPECT_EQ(s.TargetX, 2100);
  EXPECT_EQ(s.TargetY, 0);
  EXPECT_FALSE(s.Evading);
}

TEST_F(SteeringTest, TargetLostWhenFartherThan2100OrDestroyed) {
  for (const bool destroyed : {false, true}) {
    Reset();
    Ship& s = Flying(0, 0);
    Ship& t = destroyed ? Flying(50, 0) : Flying(2100.5, 0);
    if (destroyed) {
      t.Clock = -3;
      t.Wrecked = true;
    }
    s.Target = &t;
    // A point in the central half: Random(W)/2 + W/4, real divisions, rounded half to even.
    rng.Int(640, 101).Int(480, 3);
    MoveShip(w, 0);
    EXPECT_EQ(s.Target, nullptr);
    EXPECT_EQ(s.TargetX, 210);  // nearest(50.5 + 160)
    EXPECT_EQ(s.TargetY, 122);  // nearest(1.5 + 120)
    EXPECT_TRUE(s.Evading);
    rng.ExpectAllConsumed();
  }
}

TEST_F(SteeringTest, PickChanceDependsOnLevel) {
  for (uint16_t level = 0; level <= 3; ++level) {
    Reset();
    Ship& s = Roaming(100, 100, level);
    rng.Int(500 - 100 * level, 0);
    MoveShip(w, 0);
    EXPECT_EQ(s.Target, nullptr);
    EXPECT_EQ(s.TargetX, 5100);
    rng.ExpectAllConsumed();
  }
}

TEST_F(SteeringTest, RandomPickTakesTheFirstFlyingShipDrawn) {
  Ship& s = Roaming(0, 0);
  Waiting(500, 500);
  Ship& f = Flying(1000, 0);
  rng.Int(500, 1).Int(3, 1).Int(3, 2);
  MoveShip(w, 0);
  EXPECT_EQ(s.Target, &f);
  EXPECT_EQ(s.TargetX, 5000);  // still steering to the old waypoint in this tick
  EXPECT_EQ(s.TargetY, 0);
  EXPECT_FALSE(s.Evading);
}

TEST_F(SteeringTest, RandomPickOfItselfOrOfNoFlyingShipGivesAFreshWaypoint) {
  for (const bool draws_itself : {true, false}) {
    Reset();
    Ship& s = Roaming(0, 0);
    Waiting(500, 500);
    Waiting(600, 500);
    rng.Int(500, 1);
    if (draws_itself)
      rng.Int(3, 0);
    else
      rng.Int(3, 1).Int(3, 2).Int(3, 1);
    rng.Int(640, 600).Int(480, 400);
    MoveShip(w, 0);
    EXPECT_EQ(s.Target, nullptr);
    EXPECT_EQ(s.TargetX, 600);
    EXPECT_EQ(s.TargetY, 400);
    EXPECT_FALSE(s.Evading);
    rng.ExpectAllConsumed();
  }
}

// ---- Steering ----

TEST_F(SteeringTest, TurnRules) {
  const double h_left = kPi - 0.2;
  const double seam_bearing = std::atan(-1.0 / 1000) + 2 * kPi;
  struct Case {
    const char* what;
    uint16_t level;
    double heading;
    int32_t tx, ty;  // waypoint, relative to the ship at (100, 100)
    double expected;
  };
  std::vector<Case> cases = {
      {"long way round at the limit", 0, 0.1, 1000, -83, 0.1 + Limit(0)},
      {"proportional, level 0", 0, h_left, -1000, 0, h_left + ((kPi - h_left) / 4 + (kPi - h_left) / 2)},
      {"proportional, level 3 overshoots", 3, h_left, -1000, 0,
       h_left + ((kPi - h_left) / 1 + (kPi - h_left) / 2)},
      {"wraps above 2 pi", 3, 6.25, 1000, -1,
       6.25 + ((seam_bearing - 6.25) / 1 + (seam_bearing - 6.25) / 2) - 2 * kPi},
      {"wraps below 0", 3, 0.05, 1000, 0, 0.05 + ((0 - 0.05) / 1 + (0 - 0.05) / 2) + 2 * kPi},
  };
  for (uint16_t level = 0; level <= 3; ++level) {
    cases.push_back({"positive limit", level, kPi / 2 - 1, 0, 1000, kPi / 2 - 1 + Limit(level)});
    cases.push_back({"negative limit", level, kPi + 1, -1000, 0, kPi + 1 - Limit(level)});
  }
  for (const auto& c : cases) {
    Reset();
    Ship& s = Cruising(100, 100, c.level);
    s.Heading = c.heading;
    s.TargetX = 100 + c.tx;
    s.TargetY = 100 + c.ty;
    MoveShip(w, 0);
    EXPECT_EQ(s.Heading, c.expected) << c.what << ", level " << c.level;
  }
  EXPECT_NEAR(0.1 + Limit(0), 0.1 + 3 * kPi / 32, 1e-15);
  EXPECT_NEAR(cases[1].expected - h_left, 0.15, 1e-12);
  EXPECT_NEAR(cases[2].expected - h_left, 0.3, 1e-12);
}

TEST_F(SteeringTest, MotionThrustMomentumAndSpeedCap) {
  const struct {
    uint16_t level;
    double speed;
    double expected_speed;  // as the rule reads, after the cap
  } cases[] = {
      {0, 3.66, 2.9},  // 5 is 1 over the cap of 4: minus 2.1
      {0, 5.66, 4},    // 7 minus 2.1 is still over the cap: the cap
      {1, 6, 5.24},    // 7.34 over 6: minus 2.1
      {3, 8.5, 9.84},  // under the cap of 10
  };
  for (const auto& c : cases) {
    Reset();
    Ship& s = Cruising(100, 100, c.level);
    s.Speed = c.speed;
    s.AvgSpeed = 1;
    MoveShip(w, 0);
    const double dx = c.speed * std::cos(0.0) + 1.34 * std::cos(0.0);
    const double dy = c.speed * std::sin(0.0) + 1.34 * std::sin(0.0);
    const double uncapped = std::sqrt(dx * dx + dy * dy);
    double capped = uncapped;
    const double cap = 2 * c.level + 4;
    if (capped > cap) capped = capped - 2.1;
    if (capped > cap) capped = cap;
    EXPECT_EQ(s.Speed, capped) << c.speed;
    EXPECT_NEAR(s.Speed, c.expected_speed, 1e-9) << c.speed;
    EXPECT_EQ(s.AvgSpeed, (1 + uncapped) / 2);  // the speed before the cap
    EXPECT_EQ(s.X, 100 + N(dx));                // moves by the step before the cap
    EXPECT_EQ(s.Y, 100);
    EXPECT_EQ(s.Course, 0);
  }
}

TEST_F(SteeringTest, MotionCourseComesFromTheRoundedStep) {
  Ship& s = Cruising(100, 100);
  s.Course = kPi / 2;
  s.Speed = 3;
  MoveShip(w, 0);
  const double dx = 3 * std::cos(kPi / 2) + 1.34 * std::cos(0.0);
  const double dy = 3 * std::sin(kPi / 2) + 1.34 * std::sin(0.0);
  EXPECT_EQ(s.X, 101);
  EXPECT_EQ(s.Y, 103);
  EXPECT_EQ(s.Course, std::atan(3.0 / 1));           // from the rounded (1, 3)
  EXPECT_EQ(s.Speed, std::sqrt(dx * dx + dy * dy));  // from the unrounded step

  // Thrust that cancels the momentum: a rounded step of (0, 0) gives Course pi.
  Reset();
  Ship& still = Cruising(100, 100);
  still.Course = kPi;
  still.Speed = 1.34;
  MoveShip(w, 0);
  EXPECT_EQ(still.X, 100);
  EXPECT_EQ(still.Y, 100);
  EXPECT_EQ(still.Course, kPi);
  // The library's sine at run time, as the ship's: the compiler would work sin(pi) out exactly, and
  // mingw-w64's x87 fsin is off in the fifth digit there.
  volatile double pi = kPi;
  const double sx = 1.34 * std::cos(pi) + 1.34 * std::cos(0.0),
               sy = 1.34 * std::sin(pi) + 1.34 * std::sin(0.0);
  EXPECT_EQ(still.Speed, std::sqrt(sx * sx + sy * sy));

  // A step of exactly nothing leaves no speed at all: the ship gets 0.2 to move on with.
  Reset();
  Ship& stopped = Cruising(100, 100);
  stopped.Course = 0;
  stopped.Speed = -1.34;
  MoveShip(w, 0);
  EXPECT_EQ(stopped.Course, kPi);
  EXPECT_EQ(stopped.Speed, 0.2);
  EXPECT_EQ(stopped.AvgSpeed, 0.0);  // the average takes the speed before the floor
}

TEST_F(SteeringTest, WaypointReachedWithin32GivesANewOneAndEndsEvading) {
  for (const int32_t tx : {132, 133}) {
    Reset();
    Ship& s = Cruising(100, 100);  // moves to x 101
    s.TargetX = tx;
    const bool reached = tx - 101 < 32;
    if (reached) rng.Int(640, 500).Int(480, 400);
    MoveShip(w, 0);
    EXPECT_EQ(s.Evading, !reached) << tx;
    EXPECT_EQ(s.TargetX, reached ? 500 : tx);
    EXPECT_EQ(s.TargetY, reached ? 400 : 100);
    rng.ExpectAllConsumed();
  }
}

// ---- Scan ahead ----

TEST_F(SteeringTest, ScanTakesTheFirstQualifyingShipInListOrder) {
  Ship& a = Flying(241, 151);  // 149 px away, 20 degrees off the nose
  Flying(151, 100);             // nearer and straight ahead, but later in the list
  Ship& s = Roaming(100, 100);
  rng.Int(500, 0);  // no random pick
  rng.Int(5, 0);    // no shot at the new Target
  MoveShip(w, 2);
  EXPECT_EQ(s.Target, &a);
  EXPECT_EQ(s.TargetX, 5100);  // the scan does not move the waypoint
}

TEST_F(SteeringTest, ScanRangeAndCone) {
  // The scanning ship moves from (100, 100) to (101, 100) before it looks; positions relative to (101, 100).
  const struct {
    double dx, dy;
    bool acquired;
  } cases[] = {
      {210, 0, false}, {209, 0, true}, {32, 0, false},  // exactly 32: neither rammed nor acquired
      {31, 0, false},                                   // brought within 32 by the move
      {91, 42, true},                                   // 25 degrees below the nose
      {91, -42, true},                                  // 25 degrees above it
      {82, 57, false},                                  // 35 degrees
  };
  for (const auto& c : cases) {
    Reset();
    Ship& s = Roaming(100, 100);
    Ship& o = Flying(101 + c.dx, 100 + c.dy);
    rng.Int(500, 0);
    if (c.acquired) rng.Int(5, 0);
    MoveShip(w, 0);
    EXPECT_EQ(s.Target, c.acquired ? &o : nullptr) << c.dx << "," << c.dy;
    EXPECT_FALSE(o.Wrecked);
    rng.ExpectAllConsumed();
  }
}

TEST_F(SteeringTest, ScanCoversTheSeamButFiringDoesNot) {
  Ship& s = Roaming(100, 100);
  s.Heading = 0.25;
  Ship& o = Flying(201, 92);  // bearing atan(-8/100) + 2 pi, about 6.2
  rng.Int(500, 0);
  rng.Int(5, 1);  // the fire chance comes up, the bearing test then refuses
  MoveShip(w, 0);
  const double diff = 0 - 0.25;
  EXPECT_EQ(s.Heading, 0.25 + (diff / 4 + diff / 2));  // 0.0625, within the turn limit
  EXPECT_EQ(s.X, 101);
  EXPECT_EQ(s.Y, 100);
  EXPECT_EQ(s.Target, &o);
  EXPECT_TRUE(w.Fires.empty());
}

TEST_F(SteeringTest, EvadingShipsDoNotScan) {
  Ship& s = Cruising(100, 100);
  Flying(201, 100);
  MoveShip(w, 0);
  EXPECT_EQ(s.Target, nullptr);
}

TEST_F(SteeringTest, ScanReplacesTheCurrentTarget) {
  Ship& s = Flying(100, 100);
  Ship& far = Flying(1000, 100);
  Ship& near = Flying(201, 100);
  s.Target = &far;
  rng.Int(5, 0);
  MoveShip(w, 0);
  EXPECT_EQ(s.Target, &near);
  EXPECT_EQ(s.TargetX, 1000);
  EXPECT_EQ(s.TargetY, 100);
}

// ---- Firing ----

TEST_F(SteeringTest, AimedVolleyByTheMuzzleRule) {
  const double h = std::atan(100.0 / 200);  // the bearing from (100, 100) to (300, 200)
  const Color colors[] = {0xFF0000, 0x00FFFF, 0x00FF00, 0x0000FF};
  for (uint16_t level = 0; level <= 3; ++level) {
    Reset();
    Ship& s = Flying(100, 100, h, level);
    s.Speed = 0;
    Ship& t = Flying(300, 200);
    s.Target = &t;
    rng.Int(5 - level, 1);
    MoveShip(w, 0);
    EXPECT_EQ(s.Heading, h);
    EXPECT_EQ(s.X, 101);  // the step (1.20, 0.60) rounds to (1, 1)
    EXPECT_EQ(s.Y, 101);
    ASSERT_EQ(w.Fires.size(), 2u) << "level " << level;
    ExpectVolley(0, s, 101, 101, h);
    EXPECT_EQ(w.Fires[0]->Color, colors[level]);
    EXPECT_EQ(w.Fires[1]->Color, colors[level]);
    EXPECT_EQ(s.Target, &t);
    rng.ExpectAllConsumed();
  }
}

TEST_F(SteeringTest, MuzzlesStraightRightInPixels) {
  // Heading 0: both guns 48 px ahead; 0.7 of a 32 px unit above and below the point Y + 32.
  Ship& s = Flying(100, 100);
  s.Target = &Flying(300, 100);
  rng.Int(5, 1);
  MoveShip(w, 0);
  ASSERT_EQ(w.Fires.size(), 2u);
  EXPECT_EQ(w.Fires[0]->X, 149);
  EXPECT_EQ(w.Fires[0]->Y, 110);  // 100 + 32 * 0.3 = 109.6
  EXPECT_EQ(w.Fires[1]->X, 149);
  EXPECT_EQ(w.Fires[1]->Y, 154);  // 100 + 32 * 1.7 = 154.4
  EXPECT_EQ(w.Fires[0]->Angle, kPi / 180);
  EXPECT_EQ(w.Fires[1]->Angle, -kPi / 180);
}

TEST_F(SteeringTest, NoShotWithoutTheChanceOrBeyond700) {
  const struct {
    double tx;
    bool draws;
  } cases[] = {{801, false}, {800, true}};  // 700 and 699 px after the move
  for (const auto& c : cases) {
    Reset();
    Ship& s = Flying(100, 100);
    s.Target = &Flying(c.tx, 100);
    if (c.draws) rng.Int(5, 0);
    MoveShip(w, 0);
    EXPECT_TRUE(w.Fires.empty());
    rng.ExpectAllConsumed();
  }
}

TEST_F(SteeringTest, CloseRangeVolleyTurnsEveryTermByTheSpread) {
  const double h = std::atan(20.0 / 40);
  Ship& s = Flying(100, 100, h);
  Ship& t = Flying(140, 120);  // 43 px after the move
  s.Target = &t;
  rng.Int(5, 1).Int(5, 1).Real(0.75).Real(0.25);
  MoveShip(w, 0);
  ASSERT_EQ(w.Fires.size(), 4u);
  ExpectVolley(0, s, 101, 101, h);
  ExpectVolley(2, s, 101, 101, h + (0.75 - 0.25) * kPi / 15);
  EXPECT_EQ(s.Target, &t);
}

TEST_F(SteeringTest, CloseRangeBreakOffQuartersSpeedAndDropsTheTarget) {
  const double h = std::atan(20.0 / 40);
  Ship& s = Flying(100, 100, h);
  s.Target = &Flying(140, 120);
  rng.Int(5, 1).Int(5, 0).Sign(+1).Sign(-1);
  MoveShip(w, 0);
  EXPECT_EQ(w.Fires.size(), 2u);          // the aimed volley only
  const double b = std::atan(19.0 / 39);  // from (101, 101) to (140, 120)
  EXPECT_EQ(s.TargetX, N(101 + 70 * std::cos(b) * 1 * kPi / 2));
  EXPECT_EQ(s.TargetY, N(101 + 70 * std::sin(b) * -1 * kPi / 2));
  const double dx = 0 * std::cos(h) + 1.34 * std::cos(h);
  const double dy = 0 * std::sin(h) + 1.34 * std::sin(h);
  EXPECT_EQ(s.Speed, std::sqrt(dx * dx + dy * dy) / 4);
  EXPECT_EQ(s.Target, nullptr);
  EXPECT_FALSE(s.Evading);
}

TEST_F(SteeringTest, PickRandomWaypointDrawsXThenY) {
  Ship& s = Flying(0, 0);
  s.X = 7;
  rng.Int(640, 639).Int(480, 0);
  PickRandomWaypoint(w, s);
  EXPECT_EQ(s.TargetX, 639);
  EXPECT_EQ(s.TargetY, 0);
  EXPECT_EQ(s.X, 7);
}

}  // namespace
}  // namespace norvello::testing
