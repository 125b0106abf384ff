/*
 * Start picks the lifetime from the stored perk flag and books the removal, while Update moves the
 * object by speed times frame time until then.
 */
#include "abilities/Projectile.h"

#include "abilities/Flight.h"
#include "platform/scene/GameObject.h"
#include "progress/StoreKeys.h"

namespace es::game {

void Projectile::Start() {
    EnduringRain = keys::EnduringRain.Get(store(), 0);
    lifeTime = PerkOwned(EnduringRain) ? kEnduringLifeTime : kLifeTime;
    // lifeTime must be chosen before this call, which uses it as the delay.
    Invoke("DestroyProjectile", lifeTime);
}

void Projectile::Update() {
    Fly(transform(), speed * deltaTime());
}

void Projectile::DestroyProjectile() {
    DestroyObject(&gameObject());
}

void Projectile::Describe(platform::TypeBuilder& t) {
    t.Field("speed", &Projectile::speed);
    t.Field("lifeTime", &Projectile::lifeTime);
    t.Field("EnduringRain", &Projectile::EnduringRain);
    t.Op("DestroyProjectile", &Projectile::DestroyProjectile);
}

ES_REGISTER(Projectile)

}  // namespace es::game
