#include "flow/CameraFollow.h"

#include <cmath>

#include "flow/CameraBounds.h"
#include "platform/scene/Time.h"

namespace es::game {

ES_REGISTER(CameraFollow)

void CameraFollow::Describe(platform::TypeBuilder& t) {
    t.Field("target", &CameraFollow::target);
    t.Field("offset", &CameraFollow::offset);
    t.Field("minX", &CameraFollow::minX);
    t.Field("maxX", &CameraFollow::maxX);
    t.Field("minY", &CameraFollow::minY);
    t.Field("maxY", &CameraFollow::maxY);
    t.Field("followSpeed", &CameraFollow::followSpeed);
    t.Op("SnapToTarget", &CameraFollow::SnapToTarget);
}

void CameraFollow::Start() {
    if (!target) target = Find("Character");
    SnapToTarget();
}

platform::Vec3 CameraFollow::Goal() const {
    platform::Vec3 own = transform().position();
    platform::Vec3 at = target->transform().position();
    // Bounds given the wrong way round still hold the camera somewhere sensible.
    float x = platform::Clamp(at.x + offset.x, std::fmin(minX, maxX), std::fmax(minX, maxX));
    float y = platform::Clamp(at.y + offset.y, std::fmin(minY, maxY), std::fmax(minY, maxY));
    return {x, y, own.z};
}

void CameraFollow::SnapToTarget() {
    if (!target) return;
    transform().SetPosition(Goal());
}

void CameraFollow::LateUpdate() {
    if (!target) return;
    // Near the level's ends the hold has the camera (CameraShift switches it).
    if (const CameraBounds* hold = gameObject().GetComponent(hold_); hold && hold->enabled()) return;
    platform::Vec3 goal = Goal();
    if (followSpeed <= 0.0f) {
        transform().SetPosition(goal);
        return;
    }
    // Frame-rate independent approach: the same share of the gap closes per second.
    platform::Vec3 own = transform().position();
    float share = 1.0f - std::exp(-followSpeed * deltaTime());
    platform::Vec3 next{own.x + (goal.x - own.x) * share, own.y + (goal.y - own.y) * share, own.z};
    // The bounds hold even while catching up.
    next.x = platform::Clamp(next.x, std::fmin(minX, maxX), std::fmax(minX, maxX));
    next.y = platform::Clamp(next.y, std::fmin(minY, maxY), std::fmax(minY, maxY));
    transform().SetPosition(next);
}

}  // namespace es::game
