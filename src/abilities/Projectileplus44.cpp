/*
 * Start fixes a direction sign once, and Update multiplies it into each step, so later turns of
 * the heroine do not bend the flight. A timer and the two contact callbacks compete to end it: the
 * timer just destroys the object, while a contact goes through Impact, which also leaves an
 * effect.
 */
#include "abilities/Projectileplus44.h"

#include "abilities/Flight.h"
#include "combat/SpellHit.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void Projectileplus44::Start() {
    // Direction starts at 0, which would make each step zero, so it has to be set before the first
    // Update.
    Direction = AimLevelWithHeroine(*this, m_FacingRight);
    Invoke("DestroyProjectile", lifeTime);
}

void Projectileplus44::Update() {
    Fly(transform(), static_cast<float>(Direction) * speed * deltaTime());
}

void Projectileplus44::OnTriggerEnter2D(platform::Collider2D& other) {
    Impact(other);
}

void Projectileplus44::OnCollisionEnter2D(const platform::Collision2D& collision) {
    if (collision.collider) Impact(*collision.collider);
}

void Projectileplus44::Impact(const platform::Collider2D& other) {
    // Two things met in one physics step make one impact, not two.
    if (IsDestroying() || !IsSpellTarget(other)) return;
    const platform::GameObject* point = spawnPoint.get();
    // Without a spawnPoint the effect falls back to the projectile's own position.
    const platform::Vec3 at = point ? point->transform().position() : transform().position();
    Instantiate(destroyEffect, at, platform::Rotation::Identity());
    DestroyObject(&gameObject());
}

void Projectileplus44::DestroyProjectile() {
    DestroyObject(&gameObject());
}

void Projectileplus44::Describe(platform::TypeBuilder& t) {
    t.Field("speed", &Projectileplus44::speed);
    t.Field("lifeTime", &Projectileplus44::lifeTime);
    t.Field("m_FacingRight", &Projectileplus44::m_FacingRight);
    t.Field("destroyEffect", &Projectileplus44::destroyEffect);
    t.Field("spawnPoint", &Projectileplus44::spawnPoint);
    t.Field("Direction", &Projectileplus44::Direction);
    t.Op("DestroyProjectile", &Projectileplus44::DestroyProjectile);
}

ES_REGISTER(Projectileplus44)

}  // namespace es::game
