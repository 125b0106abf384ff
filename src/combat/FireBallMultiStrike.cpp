/*
 * Moves the piercing fireball and leaves an explosion at each valid contact. Start fixes the
 * direction and schedules the timed removal, Update moves it every frame, and both kinds of
 * physics contact end in Contact, which decides whether it flies on or is removed.
 */
#include "combat/FireBallMultiStrike.h"

#include "abilities/Flight.h"
#include "combat/SpellHit.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void FireBallMultiStrike::Start() {
    FireBall = FindComponent<platform::AudioSource>("FireBall");
    Direction = AimLevelWithHeroine(*this, m_FacingRight);
    Invoke("DestroyProjectile", lifeTime);
}

void FireBallMultiStrike::Update() {
    // Scaled by frame time to keep the speed independent of frame rate: direction -1 at speed 300
    // over 0.02 seconds gives -6.
    Fly(transform(), static_cast<float>(Direction) * speed * deltaTime());
}

void FireBallMultiStrike::OnTriggerEnter2D(platform::Collider2D& other) {
    Contact(other);
}

void FireBallMultiStrike::OnCollisionEnter2D(const platform::Collision2D& collision) {
    if (collision.collider) Contact(*collision.collider);
}

void FireBallMultiStrike::Contact(const platform::Collider2D& other) {
    // Once it has burst on a wall, later contacts of the same step leave nothing.
    if (IsDestroying() || !IsSpellTarget(other)) return;
    // Without a spawn point the explosion appears at the fireball's own position.
    const platform::GameObject* point = spawnPoint.get();
    const platform::Vec3 at = point ? point->transform().position() : transform().position();
    Instantiate(destroyEffect, at, platform::Rotation::Identity());
    // Tested after the explosion is made, so a wall gets one too; only the tag "Enemy" lets the
    // fireball continue.
    if (other.gameObject().tag() != "Enemy") DestroyObject(&gameObject());
}

void FireBallMultiStrike::DestroyProjectile() {
    DestroyObject(&gameObject());
}

void FireBallMultiStrike::Describe(platform::TypeBuilder& t) {
    t.Field("speed", &FireBallMultiStrike::speed);
    t.Field("lifeTime", &FireBallMultiStrike::lifeTime);
    t.Field("damage", &FireBallMultiStrike::damage);
    t.Field("m_FacingRight", &FireBallMultiStrike::m_FacingRight);
    t.Field("destroyEffect", &FireBallMultiStrike::destroyEffect);
    t.Field("spawnPoint", &FireBallMultiStrike::spawnPoint);
    t.Field("Direction", &FireBallMultiStrike::Direction);
    t.Field("FireBall", &FireBallMultiStrike::FireBall);
    t.Op("DestroyProjectile", &FireBallMultiStrike::DestroyProjectile);
}

ES_REGISTER(FireBallMultiStrike)

}  // namespace es::game
