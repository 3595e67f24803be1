/*
 * Checks shots from firing to deletion: AddFire creates them, MoveFires tests them for hits,
 * damages ships and flies them on, and DrawFires strokes them. A test places ships and shots in
 * the shared world, scripts the random draws in the order the pass will ask for them, runs the
 * pass and compares the state. The script is part of the expectation: a changed order or number of
 * draws in MoveFires means changing the tests too. Loops over cases empty the ship list first, so
 * that ships left from one case cannot be hit in the next.
 */
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "world_fixture.h"

namespace norvello::testing {
namespace {

// Rounds halves to the even neighbour under the default rounding mode, so expected waypoints round
// as the world's coordinates do: 100 - 700 * pi / 2 is about -999.56 and gives -1000.
int32_t N(double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

// Red sits in the low byte and blue in the high one. The colour also decides a shot's damage, so
// these values must match the ones MoveFires knows.
constexpr Color kBlue = 0xFF0000;
constexpr Color kYellow = 0x00FFFF;
constexpr Color kLime = 0x00FF00;
constexpr Color kRed = 0x0000FF;

using FiresTest = WorldTest;

TEST_F(FiresTest, AddFireTakesItsColourFromTheOwnersLevel) {
  const struct {
    uint16_t level;
    Color color;
  } cases[] = {{0, kBlue}, {1, kYellow}, {2, kLime}, {3, kRed}, {7, kYellow}};
  Ship& owner = Flying(0, 0);
  for (const auto& c : cases) {
    owner.Level = c.level;
    AddFire(w, &owner, 12, -34, 1.25);
    const Shot& f = *w.Fires.back();
    EXPECT_EQ(f.Color, c.color) << "level " << c.level;
    EXPECT_EQ(f.Life, 40);
    EXPECT_EQ(f.X, 12);
    EXPECT_EQ(f.Y, -34);
    EXPECT_EQ(f.Angle, 1.25);
    EXPECT_EQ(f.Owner, &owner);
  }
  EXPECT_EQ(w.Fires.size(), 5u);
}

TEST_F(FiresTest, HitWhenTheSquaredDistanceToTheCentreIsBelow512) {
  // Seen from the centre (16, 16), a shot at (32, 32) has 256 + 256 = 512 and misses, while y =
  // 31.99 gives about 511.68 and hits.
  for (const double y : {32.0, 31.99}) {
    w.Fires.clear();
    w.Ships.clear();
    Ship& ship = Flying(0, 0);  // centre (16, 16)
    Ship& owner = Flying(400, 400);
    Shot& f = PutShot(32, y, 0.5, kBlue, &owner);
    const bool hit = y < 32;
    // A miss draws nothing, so the draw is scripted for the hit alone.
    if (hit) rng.Int(2, 1);  // the ship turns on the shooter
    MoveFires(w);
    EXPECT_EQ(ship.Shield, hit ? 99 : 100) << y;
    if (hit) {
      EXPECT_TRUE(w.Fires.empty());  // a shot that hits is deleted in the same pass
      EXPECT_EQ(ship.Target, &owner);
    } else {
      // The shot may be read through f in this branch only, since a hit has already deleted it.
      // The hit test comes before the move of 25 pixels, so the shot was judged at its old place.
      ASSERT_EQ(w.Fires.size(), 1u);
      EXPECT_EQ(f.Life, 39);
      EXPECT_EQ(f.X, 32 + std::cos(0.5) * 25);
      EXPECT_EQ(f.Y, y + std::sin(0.5) * 25);
    }
    rng.ExpectAllConsumed();
  }
}

TEST_F(FiresTest, DamageFollowsTheColour) {
  const struct {
    Color color;
    int32_t damage;
  } cases[] = {{kRed, 4}, {kLime, 3}, {kYellow, 2}, {kBlue, 1}};
  for (const auto& c : cases) {
    w.Ships.clear();
    Ship& ship = Flying(0, 0);
    Ship& owner = Flying(400, 400);
    PutShot(16, 16, 0, c.color, &owner);
    // A draw of 1 makes the ship retaliate, which needs no further draws for a waypoint.
    rng.Int(2, 1);
    MoveFires(w);
    EXPECT_EQ(ship.Shield, 100 - c.damage);
    rng.ExpectAllConsumed();
  }
}

// Shields at the edge of the integers: a hit lowers the shield or leaves it at the lowest value and never
// wraps it into a high one (which would also be undefined behaviour); a kill's reward stops at the top.
TEST_F(FiresTest, ShieldsAtTheEdgesOfTheIntegersNeitherWrapNorOverflow) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const struct {
    int32_t target_shield;
    int32_t owner_shield;
    int32_t target_after;
    int32_t owner_after;
  } cases[] = {
      {kMin, 5, kMin, 6},          // already as low as it goes
      {kMin + 3, 5, kMin, 6},      // red's 4 would go one below
      {kMin + 4, kMax, kMin, kMax},  // exactly the lowest; the reward cannot raise the highest
      {4, kMax - 1, 0, kMax},
  };
  for (const auto& c : cases) {
    w.Ships.clear();
    w.Explosions.clear();
    Ship& ship = Flying(0, 0);
    Ship& owner = Flying(400, 400);
    ship.Shield = c.target_shield;
    owner.Shield = c.owner_shield;
    PutShot(16, 16, 0, kRed, &owner);
    // A destroyed ship skips the reaction draw; this one real number is all the pass takes.
    rng.Real(0.5);  // destroyed: its countdown
    MoveFires(w);
    EXPECT_EQ(ship.Shield, c.target_after) << c.target_shield;
    EXPECT_TRUE(ship.Wrecked) << c.target_shield;
    EXPECT_EQ(owner.Shield, c.owner_after) << c.owner_shield;
    rng.ExpectAllConsumed();
  }
}

TEST_F(FiresTest, UnknownColourStopsThePassWithShieldUnchanged) {
  Ship& ship = Flying(0, 0);
  // Placed first because MoveFires runs from the last shot to the first: the odd shot throws
  // before this one gets its turn.
  Shot& elsewhere = PutShot(300, 300, 0, kBlue);
  Shot& odd = PutShot(16, 16, 0, 0x123456);
  try {
    MoveFires(w);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Unknown fire color");
  }
  // The life is spent before the colour is looked up, so the failed shot cannot hit again in a
  // later pass.
  EXPECT_EQ(odd.Life, 0);
  EXPECT_EQ(ship.Shield, 100);
  EXPECT_EQ(elsewhere.Life, 40);  // the rest of the pass did not run
  EXPECT_EQ(elsewhere.X, 300);
  EXPECT_EQ(w.Fires.size(), 2u);
}

TEST_F(FiresTest, OneShotHitsEveryShipInRangeInListOrder) {
  Ship& first = Flying(0, 0, 0, 0);
  Ship& second = Flying(5, 0, 0, 1);
  Ship& owner = Flying(400, 400);
  // The squared distances are 4 to the first centre (16, 16) and 9 to the second (21, 16). The
  // different bounds of the two draws, 2 and 3, show which ship reacts first.
  PutShot(18, 16, 0, kLime, &owner);
  rng.Int(2, 1);  // first's reaction draw: Random(Level 0 + 2)
  rng.Int(3, 1);  // then second's: Random(Level 1 + 2)
  MoveFires(w);
  EXPECT_EQ(first.Shield, 97);
  EXPECT_EQ(second.Shield, 97);
  EXPECT_TRUE(w.Fires.empty());
}

TEST_F(FiresTest, LaterShotIsVisitedFirstAndAWreckIsPassedOver) {
  Ship& ship = Flying(0, 0);
  ship.Shield = 4;
  // It lies exactly on the ship's centre and would hit, but by its turn the ship's clock is
  // negative and the ship no longer counts as a target.
  Shot& earlier = PutShot(16, 16, 0, kBlue);
  PutShot(17, 16, 0, kRed);
  rng.Real(0.5);  // the red shot destroys the ship: its countdown
  MoveFires(w);
  EXPECT_EQ(ship.Shield, 0);
  EXPECT_EQ(ship.Clock, -126);  // nearest(-125.5), half to even
  ASSERT_EQ(w.Fires.size(), 1u);
  EXPECT_EQ(w.Fires[0].get(), &earlier);
  EXPECT_EQ(earlier.Life, 39);  // flew on
}

TEST_F(FiresTest, WaitingShipsAreNeverHitButTheOwnerIs) {
  Ship& waiting = Waiting(0, 0, -5);
  PutShot(16, 16, 0, kBlue);
  MoveFires(w);
  EXPECT_EQ(waiting.Shield, 0);
  EXPECT_EQ(w.Fires.size(), 1u);

  w.Fires.clear();
  Ship& self = Flying(200, 200);
  // The shooter's own centre is (216, 216); ownership gives no protection from a shot.
  PutShot(216, 216, 0, kBlue, &self);
  rng.Int(2, 1);
  MoveFires(w);
  EXPECT_EQ(self.Shield, 99);
  EXPECT_TRUE(w.Fires.empty());
}

// ---- Reactions of a ship that survives ----

TEST_F(FiresTest, RetaliationOnADrawOfOneOrWhileEvading) {
  const struct {
    bool evading;
    int32_t draw;
  } cases[] = {{false, 1}, {true, 0}, {true, 1}};
  for (const auto& c : cases) {
    w.Ships.clear();
    Ship& ship = Flying(0, 0);
    ship.Evading = c.evading;
    ship.Speed = 3;
    Ship& owner = Flying(400, 400);
    PutShot(16, 16, 0, kBlue, &owner);
    rng.Int(2, c.draw);
    MoveFires(w);
    EXPECT_EQ(ship.Target, &owner);
    EXPECT_EQ(ship.Evading, c.evading);
    EXPECT_EQ(ship.Speed, 3);
    rng.ExpectAllConsumed();
  }
}

// Threat ahead (within 60 degrees of the nose): evade to a far waypoint; otherwise speed up.
TEST_F(FiresTest, ThreatAheadEvadesOtherwiseSpeedsUp) {
  const struct {
    double heading;
    bool evades;
  } cases[] = {
      {0, true},         // shooter straight ahead
      {kPi / 3, false},  // exactly 60 degrees off: no evasion
      {kPi / 3 - 0.01, true},
      {5 * kPi / 3, false},   // exactly 300 degrees: no evasion
      {2 * kPi - 0.1, true},  // just left of the nose across the seam
      {kPi, false},           // shooter behind
  };
  for (const auto& c : cases) {
    w.Ships.clear();
    Ship& ship = Flying(100, 100, c.heading);
    ship.Speed = 3;
    // Marker values that show whether the waypoint was left alone.
    ship.TargetX = 7;
    ship.TargetY = 8;
    Ship& owner = Flying(400, 100);  // threat direction 0
    PutShot(116, 116, 0, kBlue, &owner);
    rng.Int(2, 0);
    // One sign for x, then one for y. With a threat direction of 0 the sine is 0, so the y sign
    // has no effect here and TargetY stays 100.
    if (c.evades) rng.Sign(-1).Sign(+1);
    MoveFires(w);
    SCOPED_TRACE(c.heading);
    EXPECT_EQ(ship.Evading, c.evades);
    EXPECT_EQ(ship.Target, nullptr);
    if (c.evades) {
      EXPECT_EQ(ship.Speed, 1.5);
      EXPECT_EQ(ship.TargetX, N(100 + std::cos(0.0) * 700 * -1 * kPi / 2));
      EXPECT_EQ(ship.TargetY, N(100 + std::sin(0.0) * 700 * 1 * kPi / 2));
      EXPECT_EQ(ship.TargetX, -1000);  // about 1,100 px behind the threat
    } else {
      EXPECT_EQ(ship.Speed, 6);
      EXPECT_EQ(ship.TargetX, 7);
      EXPECT_EQ(ship.TargetY, 8);
    }
    rng.ExpectAllConsumed();
  }
}

TEST_F(FiresTest, WithoutOwnerTheThreatDirectionIsRandom) {
  for (const double heading : {0.0, kPi}) {
    w.Ships.clear();
    Ship& ship = Flying(100, 100, heading);
    ship.Evading = true;  // no retaliation without an owner, even while evading
    ship.Speed = 3;
    PutShot(116, 116, 0, kBlue, nullptr);
    // The reaction draw of 1 is still consumed, though there is nobody to turn on; then come the
    // sign and the size of the random angle.
    rng.Int(2, 1).Sign(-1).Real(0.25);  // a = -1 * 0.25 * pi
    const double a = -1 * 0.25 * kPi;
    // 45 degrees lies within the 60 of the nose; 225 lies between 60 and 300, so the ship speeds
    // up instead.
    const bool evades = heading == 0.0;  // |a - heading| is pi/4 or 5 pi/4
    if (evades) rng.Sign(+1).Sign(+1);
    MoveFires(w);
    EXPECT_EQ(ship.Target, nullptr);
    if (evades) {
      EXPECT_EQ(ship.TargetX, N(100 + std::cos(a) * 700 * 1 * kPi / 2));
      EXPECT_EQ(ship.TargetY, N(100 + std::sin(a) * 700 * 1 * kPi / 2));
      EXPECT_EQ(ship.Speed, 1.5);
    } else {
      EXPECT_EQ(ship.Speed, 6);
    }
    EXPECT_TRUE(ship.Evading);
    rng.ExpectAllConsumed();
  }
}

// ---- Destruction and promotion ----

TEST_F(FiresTest, DestroyedShipGetsACountdownFromMinus251ToMinus1AndExplodes) {
  const struct {
    double u;
    int32_t clock;
  } cases[] = {{0.0, -1}, {0.001, -1}, {0.5, -126}, {0.998, -250}, {0.999, -251}};
  for (const auto& c : cases) {
    w.Ships.clear();
    w.Explosions.clear();
    Ship& ship = Flying(10.5, 11.5);
    ship.Shield = 1;
    PutShot(26, 27, 0, kBlue);
    rng.Real(c.u);
    MoveFires(w);
    EXPECT_EQ(ship.Clock, c.clock) << c.u;
    EXPECT_TRUE(ship.Wrecked);
    ASSERT_EQ(w.Explosions.size(), 1u);
    EXPECT_EQ(w.Explosions[0]->X, 26 - 32);  // nearest(26.5) = 26
    EXPECT_EQ(w.Explosions[0]->Y, 28 - 32);  // nearest(27.5) = 28
    rng.ExpectAllConsumed();
  }
}

TEST_F(FiresTest, KillCreditGoesToAFlyingOwner) {
  const struct {
    const char* what;
    int32_t owner_clock;
    uint16_t level, level_after;
    int16_t kills_after;
  } cases[] = {
      {"flying owner is promoted", 5, 0, 1, 1},
      {"level 3 is the top", 5, 3, 3, 1},
      {"an owner destroyed earlier in the tick gets no kill", -7, 1, 1, 0},
  };
  for (const auto& c : cases) {
    w.Ships.clear();
    Ship& victim = Flying(0, 0);
    victim.Shield = 2;
    Ship& owner = Flying(400, 400, 0, c.level);
    owner.Clock = c.owner_clock;
    owner.Shield = 10;
    PutShot(16, 16, 0, kYellow, &owner);
    rng.Real(0.5);
    MoveFires(w);
    EXPECT_EQ(owner.Level, c.level_after) << c.what;
    EXPECT_EQ(owner.Kills, c.kills_after) << c.what;
    // The shield reward does not depend on the owner's clock or level, unlike the kill and the
    // promotion.
    EXPECT_EQ(owner.Shield, 11) << c.what;
    rng.ExpectAllConsumed();
  }
}

TEST_F(FiresTest, PromotionChangesTheColourAndDamageOfLaterShots) {
  Ship& owner = Flying(400, 400, 0, 2);
  // The shot takes its colour now, at level 2, so it does lime's 3 damage, just enough for the
  // victim's shield.
  AddFire(w, &owner, 0, 0, 0);
  EXPECT_EQ(w.Fires.back()->Color, kLime);
  Ship& victim = Flying(0, 0);
  victim.Shield = 3;
  w.Fires.back()->X = 16;
  w.Fires.back()->Y = 16;
  rng.Real(0.1);
  MoveFires(w);
  EXPECT_TRUE(victim.Wrecked);
  EXPECT_EQ(owner.Level, 3);
  AddFire(w, &owner, 0, 0, 0);
  EXPECT_EQ(w.Fires.back()->Color, kRed);
}

// ---- Ageing and drawing ----

TEST_F(FiresTest, AShotLivesFortyPassesIsDrawn39TimesAndIsGoneAfterThe41st) {
  Ship& owner = Flying(5000, 5000);
  AddFire(w, &owner, 10, 5, 0);
  // Wide enough for the whole flight: the last stroke, in pass 39, starts at 10 + 39 * 25 = 985
  // and ends before 1000. In pass 40 the life is 0, so the shot is in the list but not drawn.
  canvas.Visible = Image(1100, 10, kBlack);
  int drawn = 0;
  for (int pass = 1; pass <= 41; ++pass) {
    canvas.Visible.Fill(kBlack);
    MoveFires(w);
    DrawFires(w, canvas);
    if (pass <= 40) {
      ASSERT_EQ(w.Fires.size(), 1u) << pass;
      EXPECT_EQ(w.Fires[0]->Life, 40 - pass);
    } else {
      EXPECT_TRUE(w.Fires.empty());
    }
    bool any = false;
    for (int32_t x = 0; x < 1100; ++x) any = any || canvas.Visible.GetPixel(x, 5) != kBlack;
    drawn += any;
  }
  EXPECT_EQ(drawn, 39);
}

TEST_F(FiresTest, DrawFiresStrokesFifteenPixelsForwardWithoutTheEndPoint) {
  canvas.Visible = Image(100, 100, kBlack);
  // Both ends are rounded on their own: 10.5 becomes 10 and 25.5 becomes 26, so this stroke sets
  // 16 pixels.
  PutShot(10.5, 20, 0, kRed);             // from (10, 20) to (26, 20), half to even
  PutShot(50, 50, kPi / 4, kLime);        // to (61, 61)
  PutShot(-5, 80, 0, kYellow);            // clipped at the left edge
  PutShot(70, 70, 0, kBlue, nullptr, 0);  // spent: not drawn
  DrawFires(w, canvas);
  for (int32_t x = 10; x <= 25; ++x) EXPECT_EQ(canvas.Visible.GetPixel(x, 20), kRed) << x;
  EXPECT_EQ(canvas.Visible.GetPixel(9, 20), kBlack);
  EXPECT_EQ(canvas.Visible.GetPixel(26, 20), kBlack);
  for (int32_t d = 0; d <= 10; ++d) EXPECT_EQ(canvas.Visible.GetPixel(50 + d, 50 + d), kLime) << d;
  EXPECT_EQ(canvas.Visible.GetPixel(61, 61), kBlack);
  for (int32_t x = 0; x <= 9; ++x) EXPECT_EQ(canvas.Visible.GetPixel(x, 80), kYellow) << x;
  EXPECT_EQ(canvas.Visible.GetPixel(10, 80), kBlack);
  for (int32_t x = 70; x <= 85; ++x) EXPECT_EQ(canvas.Visible.GetPixel(x, 70), kBlack);
}

TEST_F(FiresTest, LaterShotsAreDrawnOverEarlierOnes) {
  canvas.Visible = Image(40, 40, kBlack);
  PutShot(10, 20, 0, kRed);
  // Runs down from (15, 14) towards (15, 29). Drawing goes from the first shot to the last, the
  // reverse of MoveFires, so this one covers the red pixel.
  PutShot(15, 14, kPi / 2, kBlue);  // crosses (15, 20)
  DrawFires(w, canvas);
  EXPECT_EQ(canvas.Visible.GetPixel(15, 20), kBlue);
  EXPECT_EQ(canvas.Visible.GetPixel(14, 20), kRed);
}

}  // namespace
}  // namespace norvello::testing
