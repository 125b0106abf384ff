// How the heroine's spell objects fly. A projectile moves along its own up axis
// applied in its own turned frame, so the direction is straight up turned by
// twice the object's angle: one with no turn climbs, one turned by -45° flies
// level to the right. Fireballs are aimed by turning them -45° (facing right) or
// -225° (facing left), both level, with a sign that picks the side.
#pragma once

#include "platform/core/Math.h"

namespace es::platform {
class Behaviour;
class Transform;
}  // namespace es::platform

namespace es::game {

/// The unit direction a projectile turned by `degrees` (about the screen axis) flies in.
platform::Vec3 FlightDirection(float degrees);

/// Moves `t` by `distance` along its flight direction (negative: backward).
void Fly(platform::Transform& t, float distance);

/// Reads the heroine's facing from the platformer controller on "Character" (facing
/// right when she has none), turns the projectile to fly level and returns the
/// side: +1 right, -1 left.
int AimLevelWithHeroine(const platform::Behaviour& projectile, bool& facingRight);

}  // namespace es::game
