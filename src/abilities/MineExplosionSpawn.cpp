/*
 * Sets off an explosion on contact with an enemy, then either removes the mine or, with the perk,
 * uses up a charge. Prepare reads the perk and starts the charge timer, and GenerateCharge keeps
 * that timer going by asking for itself again.
 */
#include "abilities/MineExplosionSpawn.h"

#include "platform/scene/GameObject.h"
#include "progress/StoreKeys.h"

namespace es::game {

void MineExplosionSpawn::Start() {
    Prepare();
}

void MineExplosionSpawn::Prepare() {
    // Runs once, whether Start or a contact comes first; a second pass would start a second timer
    // chain and charges would return twice as fast.
    if (prepared_) return;
    prepared_ = true;
    MineCharges = keys::MineCharges.Get(store(), MineCharges);
    if (PerkOwned(MineCharges)) Invoke("GenerateCharge", kChargeTime);
}

void MineExplosionSpawn::OnCollisionEnter2D(const platform::Collision2D& collision) {
    Prepare();
    const platform::GameObject* other = collision.gameObject;
    if (!other || !(other->CompareTag("Enemy") || other->CompareTag("EnemyGhost"))) return;
    // A mine already on its way out (two enemies in one physics step) has gone off.
    if (gameObject().IsDestroying()) return;
    const platform::GameObject* point = ExplosionSpawnPoint.get();
    Instantiate(Explosion, point ? point->transform().position() : transform().position(),
                platform::Rotation::Identity());
    if (PerkOwned(MineCharges)) {
        --Charges;
        // The mine goes with its last charge, so a charge can only come back while at least one is
        // left.
        if (Charges <= 0) DestroyObject(&gameObject());
    } else {
        DestroyObject(&gameObject());
    }
}

void MineExplosionSpawn::GenerateCharge() {
    // With one charge left, checks raise it to 2 and then 3; the next finds 3 and asks for no
    // more.
    if (Charges > 2) return;
    ++Charges;
    Invoke("GenerateCharge", kChargeTime);
}

void MineExplosionSpawn::Describe(platform::TypeBuilder& t) {
    t.Field("Explosion", &MineExplosionSpawn::Explosion);
    t.Field("ExplosionSpawnPoint", &MineExplosionSpawn::ExplosionSpawnPoint);
    t.Field("MineCharges", &MineExplosionSpawn::MineCharges);
    t.Field("Charges", &MineExplosionSpawn::Charges);
    t.Op("GenerateCharge", &MineExplosionSpawn::GenerateCharge);
}

ES_REGISTER(MineExplosionSpawn)

}  // namespace es::game
