// The combat world: every ship, shot and explosion of a show, and the generator behind every random draw.
// One value, passed to each routine; no globals. Its pictures are a Canvas (combat/canvas.h), which only
// the drawing routines and the frame tick take.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "combat/canvas.h"
#include "common/image.h"
#include "common/random.h"

namespace norvello {

struct Ship {
  double X = 0;         // left of the 32 x 32 sprite; the centre is X + 16
  double Y = 0;         // top of the sprite, y downwards; the centre is Y + 16
  int32_t TargetX = 0;  // the point the ship steers to: its Target's position, or a waypoint
  int32_t TargetY = 0;
  double Heading = 0;       // where the nose points, radians, 0 right, pi/2 down; kept within [0, 2pi]
  double Course = 0;        // direction of motion
  double Speed = 0;         // pixels per tick along Course
  int32_t Clock = 0;        // <= -2 waiting, -1 due to respawn, >= 0 flying
  uint16_t Level = 0;       // rank 0..3: colour band, skill, shot colour
  int16_t Kills = 0;        // kills scored; the recorder's trace shows it
  int32_t Shield = 0;       // a hit that leaves it below 1 destroys the ship
  Ship* Target = nullptr;  // the ship being chased; never owning, null or a ship in Ships
  bool Evading = false;     // flies to a waypoint and acquires no target
  double AvgSpeed = 0;      // running average of Speed
  uint32_t Id = 0;          // serial number, never reused
  bool Wrecked = false;     // destroyed; replaced at its next turn
};

struct Shot {
  double X = 0;  // the shot's point
  double Y = 0;
  double Angle = 0;           // direction of flight, fixed at firing
  int32_t Life = 0;           // ticks left; live while above 0
  Ship* Owner = nullptr;     // the ship that fired it; null once that ship has been replaced
  norvello::Color Color = 0;  // from the owner's Level at firing, sets the damage
};

struct Explosion {
  int32_t X = 0;      // left of the 64 x 64 animation, may be negative
  int32_t Y = 0;      // top of the animation
  int32_t Timer = 0;  // ticks left, 100 at the start
};

template <class T>
using OwningList = std::vector<std::unique_ptr<T>>;

struct World {
  // W x H is the size of the combat window in world pixels, the range of every random spot; `ships` and
  // `shield` are the settings' (kept in range by the caller). `rng` must outlive the world.
  World(int32_t width, int32_t height, int32_t ships, int32_t shield, RandomSource& rng)
      : W(width), H(height), Rng(&rng), ShipsNumber(ships), ShieldEnergy(shield) {}

  int32_t W;
  int32_t H;
  RandomSource* Rng;

  int32_t ShipsNumber;   // ships the set-up tick creates
  int32_t ShieldEnergy;  // shield of a respawned ship

  OwningList<Ship> Ships;            // in order of creation; a replacement goes to the end
  OwningList<Shot> Fires;            // in order of firing
  OwningList<Explosion> Explosions;  // in order of start

  int32_t FrameNo = 0;         // completed ticks, 1 .. 2^24-1 after the first; 0: the next tick sets up
  bool Busy = false;           // true while a tick runs
  uint32_t LastShipId = 0;     // the counter behind NextShipId

  int32_t Random(int32_t n) { return Rng->Random(n); }
  double Random() { return Rng->Random(); }
};

// nearest(v): round half to even.
int32_t Nearest(double v);

// Angles and signs.
double AngleTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t RandomSign(World& w);

// Ships: record and life cycle.

// Too many ships for the screen could leave no free spot, and a respawn would never end. With the ship
// counts the options allow (20 ships block at most 20 x 63 x 63 spots of a 640 x 480 screen, about a
// quarter) 10,000 failed tries in a row never happen, so the draws of a normal show are unchanged.
constexpr int kRespawnPlacementTries = 10000;

uint32_t NextShipId(World& w);
void AddShip(World& w, int32_t clock);
void ReplaceShip(World& w, int32_t index);
// Placement tries at most kRespawnPlacementTries spots and then keeps the last one tried.
void RespawnShip(World& w, Ship& s);
void AdvanceClock(World& w, Ship& s);

// Steering, targeting and firing.
void PickRandomWaypoint(World& w, Ship& s);
void MoveShip(World& w, uint16_t index);

// Shots and hits.
void AddFire(World& w, Ship* owner, int32_t x, int32_t y, double angle);
void MoveFires(World& w);
void DrawFires(const World& w, Canvas& c);

// Explosions and craters.
void AddExplosion(World& w, int32_t cx, int32_t cy);
// Ages every explosion; one in its 25th tick stamps its crater into the background.
void AgeExplosions(World& w, Canvas& c);
void DrawExplosions(const World& w, Canvas& c);

// Ship drawing.
int32_t HeadingToFrame(double h);
// The sprite and its exhaust, whose dots are random draws.
void DrawShip(World& w, Canvas& c, const Ship& s);

// The frame tick: the set-up tick on the first call, a drawing tick on every later one, which advances
// `w` and composes its frame in `c`. The set-up tick calls `load_frame_files` (when given) after creating
// the ships; it loads ExplosionStrip and CraterStrip. Errors pass to the caller with Busy cleared and
// FrameNo unchanged.
void FrameTick(World& w, Canvas& c, const std::function<void(SpriteImages&)>& load_frame_files);

}  // namespace norvello
