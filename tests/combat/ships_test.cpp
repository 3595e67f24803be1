#include <cmath>

#include "world_fixture.h"

namespace norvello::testing {
namespace {

TEST_F(WorldTest, AddShipGivesSerialIdsAndZeroFields) {
  AddShip(w, -7);
  AddShip(w, -1);
  ASSERT_EQ(w.Ships.size(), 2u);
  EXPECT_EQ(w.Ships[0]->Id, 1u);
  EXPECT_EQ(w.Ships[1]->Id, 2u);
  const Ship& s = *w.Ships[0];
  EXPECT_EQ(s.Clock, -7);
  EXPECT_EQ(w.Ships[1]->Clock, -1);
  EXPECT_EQ(s.X, 0);
  EXPECT_EQ(s.Y, 0);
  EXPECT_EQ(s.Speed, 0);
  EXPECT_EQ(s.Shield, 0);
  EXPECT_EQ(s.Level, 0);
  EXPECT_EQ(s.Target, nullptr);
  EXPECT_FALSE(s.Evading);
  EXPECT_FALSE(s.Wrecked);
  EXPECT_EQ(NextShipId(w), 3u);
}

TEST_F(WorldTest, ReplaceShipClearsEveryReferenceAndAppendsAFreshShip) {
  Ship& a = Flying(0, 0);
  Ship& old = Flying(100, 100, 1.0, 2);
  Ship& b = Flying(200, 0);
  Ship& c = Flying(300, 0);
  old.Wrecked = true;
  old.Clock = -42;
  old.Shield = 0;
  old.Target = &a;
  a.Target = &old;
  b.Target = &old;
  c.Target = &a;
  for (int i = 0; i < 3; ++i) PutShot(0, 0, 0, 0xFF0000, &old);
  Shot& other_shot = PutShot(0, 0, 0, 0xFF0000, &b);
  const uint32_t old_id = old.Id;

  ReplaceShip(w, 1);

  ASSERT_EQ(w.Ships.size(), 4u);
  EXPECT_EQ(w.Ships[0].get(), &a);
  EXPECT_EQ(w.Ships[1].get(), &b);  // later ships move down by one
  EXPECT_EQ(w.Ships[2].get(), &c);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.Fires[i]->Owner, nullptr);
  EXPECT_EQ(other_shot.Owner, &b);
  EXPECT_EQ(a.Target, nullptr);
  EXPECT_EQ(b.Target, nullptr);
  EXPECT_EQ(c.Target, &a);
  const Ship& fresh = *w.Ships[3];
  EXPECT_EQ(fresh.Clock, -42);
  EXPECT_EQ(fresh.Id, 5u);
  EXPECT_NE(fresh.Id, old_id);
  EXPECT_EQ(fresh.X, 0);
  EXPECT_EQ(fresh.Y, 0);
  EXPECT_EQ(fresh.Shield, 0);
  EXPECT_EQ(fresh.Level, 0);
  EXPECT_EQ(fresh.Target, nullptr);
  EXPECT_FALSE(fresh.Wrecked);
}

TEST_F(WorldTest, RespawnShipDrawsInOrderAndSetsFreshValues) {
  w.ShieldEnergy = 9;
  Ship& s = Waiting(0, 0, -1);
  s.Level = 3;
  s.Kills = 4;
  s.AvgSpeed = 5;
  s.Target = &s;
  rng.Int(640, 600).Int(480, 50).Real(0.25).Int(16, 7).Int(640, 123).Int(480, 456);

  RespawnShip(w, s);

  EXPECT_EQ(s.Level, 0);
  EXPECT_EQ(s.TargetX, 600);
  EXPECT_EQ(s.TargetY, 50);
  EXPECT_EQ(s.Course, 0.25 * 2 * kPi);
  EXPECT_EQ(s.Heading, s.Course);
  EXPECT_EQ(s.Speed, 7.1);
  EXPECT_EQ(s.Shield, 9);
  EXPECT_EQ(s.Target, nullptr);
  EXPECT_EQ(s.AvgSpeed, 0);
  EXPECT_EQ(s.Kills, 0);
  EXPECT_EQ(s.X, 123);
  EXPECT_EQ(s.Y, 456);
  EXPECT_EQ(s.Clock, -1);  // the clock step that follows makes it 0
  EXPECT_EQ(s.Id, 1u);
}

// Placement: a spot is taken when another ship is closer than 32 in x and in y, whatever its state.
TEST_F(WorldTest, RespawnPlacementRetriesTakenSpots) {
  const struct {
    int32_t x, y;
    bool taken;
  } cases[] = {
      {31, 31, true},    // a waiting ship still lies at (0, 0)
      {32, 0, false},    // 32 apart in x is enough
      {0, 32, false},    // and in y
      {331, 169, true},  // 31 from the wreck at (300, 200) in x and in y
      {268, 232, false},
  };
  for (const auto& c : cases) {
    w.Ships.clear();
    Ship& s = Waiting(5, 5, -1);
    Waiting(0, 0);
    Ship& wreck = Flying(300, 200);
    wreck.Wrecked = true;
    wreck.Clock = -3;
    rng.Int(640, 0).Int(480, 0).Real(0).Int(16, 0);
    rng.Int(640, c.x).Int(480, c.y);
    if (c.taken) rng.Int(640, 600).Int(480, 400);  // free
    RespawnShip(w, s);
    EXPECT_EQ(s.X, c.taken ? 600 : c.x) << c.x << "," << c.y;
    EXPECT_EQ(s.Y, c.taken ? 400 : c.y) << c.x << "," << c.y;
    rng.ExpectAllConsumed();
  }
}

TEST_F(WorldTest, RespawnPlacementIgnoresTheShipItself) {
  Ship& s = Waiting(5, 5, -1);
  rng.Int(640, 0).Int(480, 0).Real(0).Int(16, 0).Int(640, 5).Int(480, 5);
  RespawnShip(w, s);
  EXPECT_EQ(s.X, 5);
  EXPECT_EQ(s.Y, 5);
}

TEST_F(WorldTest, RespawnPlacementGivesUpAfterItsBoundAndKeepsTheLastSpot) {
  // A screen of 32 x 32 with a ship at (0, 0) has no free spot at all.
  World tiny(32, 32, 5, 4, rng);
  AddShip(tiny, -5);
  AddShip(tiny, -1);
  Ship& s = *tiny.Ships[1];
  rng.Int(32, 0).Int(32, 0).Real(0).Int(16, 0);
  for (int i = 1; i < kRespawnPlacementTries; ++i) rng.Int(32, 3).Int(32, 4);
  rng.Int(32, 7).Int(32, 9);

  RespawnShip(tiny, s);

  EXPECT_EQ(s.X, 7);
  EXPECT_EQ(s.Y, 9);
}

TEST_F(WorldTest, AdvanceClockCountsUpHoldsRammedShipsAndGivesTheBonus) {
  const struct {
    bool wrecked;
    int32_t clock;
    double avg_speed;
    int32_t clock_after;
    int32_t shield_after;
    double speed_after;
  } cases[] = {
      {false, -5, 0, -4, 10, 2.5},        // waiting
      {false, -1, 0, 0, 10, 2.5},         // due -> flying
      {true, -1, 0, -1, 10, 2.5},         // rammed with countdown -1 stays due for its replacement
      {true, -5, 0, -4, 10, 2.5},         // rammed with -5 leaves the tick with -4
      {false, 19998, 0, 19999, 10, 2.5},  // no bonus yet
      {false, 19999, 0.9, 0, 13, 4},      // bonus; slow on average: Speed 4
      {false, 19999, 1.0, 0, 13, 2.5},    // bonus; AvgSpeed exactly 1 keeps Speed
  };
  for (const auto& c : cases) {
    Ship s;
    s.Wrecked = c.wrecked;
    s.Clock = c.clock;
    s.AvgSpeed = c.avg_speed;
    s.Shield = 10;
    s.Speed = 2.5;
    AdvanceClock(w, s);
    EXPECT_EQ(s.Clock, c.clock_after) << c.clock;
    EXPECT_EQ(s.Shield, c.shield_after) << c.clock;
    EXPECT_EQ(s.Speed, c.speed_after) << c.clock;
  }
}

}  // namespace
}  // namespace norvello::testing
