// The small ground probe: a circle at a marker under a body's feet that finds
// ground on the given layers. The air-attack button uses it to know when the
// heroine is off the ground, the dive to know when she lands, and every enemy
// to know whether it stands.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Types.h"

namespace es::platform {
class Collider2D;
class GameObject;
}  // namespace es::platform

namespace es::game {

/// Whether a collider on the layers of `mask` overlaps the circle of `radius` around
/// `check` and belongs to an object other than `self`. False without a marker.
bool ProbeGround(const platform::GameObject& self, const platform::GameObject* check, float radius, int mask);

/// Reads a list of layer names into a layer mask (bit n = layer n); the error names
/// the first unknown layer.
std::string LayerMaskFromNames(const platform::FieldValue& value, int& mask);

}  // namespace es::game
