/*
 * Moves the object until a timer or a first accepted hit removes it; trigger and collision
 * callbacks both lead to Impact, which filters the target, leaves the effect and destroys the
 * object.
 */
#include "abilities/Projectile1.h"

#include "abilities/Flight.h"
#include "combat/SpellHit.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void Projectile1::Start() {
    Invoke("DestroyProjectile", lifeTime);
}

void Projectile1::Update() {
    // The minus sign turns a positive speed against the flight axis: speed 4 over a 0.5 s frame
    // gives a step of -2.
    Fly(transform(), -speed * deltaTime());
}

void Projectile1::OnTriggerEnter2D(platform::Collider2D& other) {
    Impact(other);
}

void Projectile1::OnCollisionEnter2D(const platform::Collision2D& collision) {
    // A collision can arrive without a collider, and Impact takes a reference.
    if (collision.collider) Impact(*collision.collider);
}

void Projectile1::Impact(const platform::Collider2D& other) {
    // Two things met in one physics step make one impact, not two.
    if (IsDestroying() || !IsSpellTarget(other)) return;
    Instantiate(destroyEffect, transform().position(), platform::Rotation::Identity());
    DestroyObject(&gameObject());
}

void Projectile1::DestroyProjectile() {
    DestroyObject(&gameObject());
}

void Projectile1::Describe(platform::TypeBuilder& t) {
    t.Field("speed", &Projectile1::speed);
    t.Field("lifeTime", &Projectile1::lifeTime);
    t.Field("destroyEffect", &Projectile1::destroyEffect);
    t.Op("DestroyProjectile", &Projectile1::DestroyProjectile);
}

ES_REGISTER(Projectile1)

}  // namespace es::game
