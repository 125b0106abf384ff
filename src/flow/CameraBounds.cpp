/*
 * Each frame copies the target's position to its own object, clamping x between kMinX and kMaxX
 * while y follows freely and z stays.
 */
#include "flow/CameraBounds.h"

namespace es::game {

void CameraBounds::Update() {
    const platform::GameObject* at = target.get();
    if (!at) return;
    const platform::Vec3 goal = at->transform().position();
    const float z = transform().position().z;
    transform().SetPosition({platform::Clamp(goal.x, kMinX, kMaxX), goal.y, z});
}

void CameraBounds::Describe(platform::TypeBuilder& t) {
    t.Field("target", &CameraBounds::target);
}

ES_REGISTER(CameraBounds)

}  // namespace es::game
