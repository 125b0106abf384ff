#include "flow/CameraFollow.h"

#include <bit>
#include <cmath>
#include <cstdint>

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

CameraFollow::Bounds CameraFollow::OrderedBounds() const {
    // Bounds given the wrong way round still hold the camera somewhere sensible.
    return {std::fmin(minX, maxX), std::fmax(minX, maxX), std::fmin(minY, maxY), std::fmax(minY, maxY)};
}

platform::Vec3 CameraFollow::Goal(platform::Vec3 own, platform::Vec3 at, const Bounds& b) const {
    float x = platform::Clamp(at.x + offset.x, b.loX, b.hiX);
    float y = platform::Clamp(at.y + offset.y, b.loY, b.hiY);
    return {x, y, own.z};
}

platform::Vec3 CameraFollow::Goal() const {
    return Goal(transform().position(), target->transform().position(), OrderedBounds());
}

void CameraFollow::SnapToTarget() {
    if (!target) return;
    transform().SetPosition(Goal());
}

void CameraFollow::LateUpdate() {
    const platform::GameObject* followed = target.get();
    if (!followed) return;
    // Near the level's ends the hold has the camera (CameraShift switches it).
    if (const CameraBounds* hold = gameObject().GetComponent(hold_); hold && hold->enabled()) return;
    // Nothing moves the camera or its target in between: each position and the
    // ordered bounds are read once for the goal and the catching up.
    platform::Transform& self = transform();
    const platform::Vec3 own = self.position();
    const Bounds bounds = OrderedBounds();
    platform::Vec3 goal = Goal(own, followed->transform().position(), bounds);
    if (followSpeed <= 0.0f) {
        self.SetPosition(goal);
        return;
    }
    // Frame-rate independent approach: the same share of the gap closes per second.
    float share = 1.0f - FollowDecay(-followSpeed * deltaTime());
    platform::Vec3 next{own.x + (goal.x - own.x) * share, own.y + (goal.y - own.y) * share, own.z};
    // The bounds hold even while catching up.
    next.x = platform::Clamp(next.x, bounds.loX, bounds.hiX);
    next.y = platform::Clamp(next.y, bounds.loY, bounds.hiY);
    self.SetPosition(next);
}

float CameraFollow::FollowDecay(float exponent) {
    // The speed and the frame's length rarely change: the same exponent, to the
    // bit, gives the same exponential.
    const uint32_t bits = std::bit_cast<uint32_t>(exponent);
    if (!decayKnown_ || bits != decayExponentBits_) {
        decay_ = std::exp(exponent);
        decayExponentBits_ = bits;
        decayKnown_ = true;
    }
    return decay_;
}

}  // namespace es::game
