/*
 * Turns a touch by the right tag into a short hold and then a push. OnTriggerEnter2D freezes the
 * body's height and schedules UnFreeze, which pushes, plays the sound and sets the constraints for
 * normal movement. Subclasses supply only the tag.
 */
#include "enemies/JumpTriggerForEnemy.h"

#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/GameObject.h"

namespace es::game {

namespace constraints = platform::RigidbodyConstraints2D;

void EnemyHopTrigger::DescribeHop(platform::TypeBuilder& t) {
    t.Field("rb", &EnemyHopTrigger::rb)
        .Field("force", &EnemyHopTrigger::force)
        .Field("KnightJump", &EnemyHopTrigger::KnightJump)
        .Op("UnFreeze", &EnemyHopTrigger::UnFreeze);
}

void EnemyHopTrigger::Start() {
    KnightJump = FindComponent<platform::AudioSource>("KnightJump");
}

void EnemyHopTrigger::OnTriggerEnter2D(platform::Collider2D& other) {
    if (!other.gameObject().CompareTag(HopTag())) return;
    // Replaces the whole set of constraints, so rotation is not frozen during the hold.
    if (platform::Rigidbody2D* body = rb.get()) body->constraints = constraints::FreezePositionY;
    Invoke("UnFreeze", kHoldTime);
}

void EnemyHopTrigger::UnFreeze() {
    platform::Rigidbody2D* body = rb.get();
    if (body) body->AddForce({0.0f, force});
    // Played even when the body is gone, hence the separate null check after it.
    if (platform::AudioSource* sound = KnightJump.get()) sound->Play();
    if (!body) return;
    // The hold may have let the body tip over; it comes out of the hop upright.
    platform::Transform& bodyTransform = body->transform();
    body->constraints = constraints::None;
    bodyTransform.SetLocalRotation(platform::Rotation::Identity());
    // Takes the place of FreezePositionY: the height is free for the push, and the body can no
    // longer tip.
    body->constraints = constraints::FreezeRotation;
    bodyTransform.SetLocalRotation(platform::Rotation::Identity());
}

ES_REGISTER(JumpTriggerForEnemy)

}  // namespace es::game
