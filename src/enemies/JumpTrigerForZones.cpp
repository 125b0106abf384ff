/*
 * Switches its collider on and off through two delayed calls that each schedule the other, and
 * throws the enemies that enter while it is on. Start begins with the off half, so the first pulse
 * comes only after JumpCd. The names given to Invoke are those registered with Op in Describe and
 * must stay in step with them.
 */
#include "enemies/JumpTrigerForZones.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"
#include "platform/physics/Rigidbody2D.h"

namespace es::game {

void JumpTrigerForZones::Describe(platform::TypeBuilder& t) {
    t.Field("JumpCd", &JumpTrigerForZones::JumpCd)
        .Field("forceUp", &JumpTrigerForZones::forceUp)
        .Field("forceSide", &JumpTrigerForZones::forceSide)
        .Field("forceLeft", &JumpTrigerForZones::forceLeft)
        .Field("col", &JumpTrigerForZones::col)
        .Field("mobrb", &JumpTrigerForZones::mobrb)
        .Op("ColliderJumpFalse", &JumpTrigerForZones::ColliderJumpFalse)
        .Op("ColliderJumpTrue", &JumpTrigerForZones::ColliderJumpTrue);
}

void JumpTrigerForZones::Start() {
    col = GetComponent<platform::Collider2D>();
    ColliderJumpFalse();
}

// With the default JumpCd a full cycle is 0.5 s off plus 0.05 s on, 0.55 s in all.
void JumpTrigerForZones::ColliderJumpFalse() {
    if (platform::Collider2D* c = col.get()) c->SetEnabled(false);
    Invoke("ColliderJumpTrue", JumpCd);
}

void JumpTrigerForZones::ColliderJumpTrue() {
    if (platform::Collider2D* c = col.get()) c->SetEnabled(true);
    Invoke("ColliderJumpFalse", kLiveTime);
}

void JumpTrigerForZones::OnTriggerEnter2D(platform::Collider2D& other) {
    if (!other.gameObject().CompareTag("Enemy")) return;
    mobrb = other.gameObject().GetComponent<platform::Rigidbody2D>();
    platform::Rigidbody2D* body = mobrb.get();
    if (!body) return;
    // The lift is an impulse and acts at once; the side push is a force, so it acts over a physics
    // step.
    body->AddImpulse({0.0f, forceUp});
    body->AddForce({forceLeft ? -forceSide : forceSide, 0.0f});
}

ES_REGISTER(JumpTrigerForZones)

}  // namespace es::game
