/*
 * Runs a mine from laying to removal: contacts and delayed calls lead to Burst, which creates the
 * explosion. A mine without charges goes with its first burst; one with charges loses one per
 * victim contact, while a chain of delayed calls adds some back. The two kinds share all of this
 * and differ in whom they react to.
 */
#include "enemies/MobMineExplosionSpawn.h"

#include "enemies/EnemyAttackScaling.h"

namespace es::game {

using platform::GameObject;

void EnemyMine::Describe(platform::TypeBuilder& t) {
    t.Field("Explosion", &EnemyMine::Explosion)
        .Field("ExplosionSpawnPoint", &EnemyMine::ExplosionSpawnPoint)
        .Field("ThreeMines", &EnemyMine::ThreeMines)
        .Field("Charges", &EnemyMine::Charges)
        .Op("GenerateCharge", &EnemyMine::GenerateCharge)
        .Op("Destroy", &EnemyMine::Destroy);
}

void EnemyMine::StartCharges() {
    // The flag is only ever turned on here, so a mine authored with charges keeps them below the
    // threshold too.
    if (EnemyAttackScaling::ReadCoefficient(*this) >= kChargedFromCoefficient) ThreeMines = true;
    if (ThreeMines) Invoke("GenerateCharge", kChargeEvery);
}

void MobMineExplosionSpawn::Start() {
    Invoke("Destroy", kLifeTime);
    StartCharges();
}

void MobConMineExplosionSpawn::Start() {
    StartCharges();
    Invoke("Destroy", kLifeTime);
}

void EnemyMine::OnCollisionEnter2D(const platform::Collision2D& collision) {
    // Two contacts in one physics step, or one after the mine was used up, burst nothing more.
    const GameObject* other = collision.gameObject;
    if (!other || IsDestroying()) return;
    if (other->CompareTag(victimTag())) {
        Burst();
        if (ThreeMines) {
            --Charges;
            // Starting from 3 with no regrowth, the third burst brings the count to 0 and removes
            // the mine.
            if (Charges <= 0) DestroyObject(&gameObject());
        } else {
            DestroyObject(&gameObject());
        }
    }
    if (burstsOnDive() && other->CompareTag("Ulta") && !IsDestroying()) {
        Burst();
        DestroyObject(&gameObject());
    }
}

// A mine still holding 3 charges at the first call ends the chain there.
void EnemyMine::GenerateCharge() {
    // Once full, the chain ends for good: a charge used later does not grow back.
    if (Charges > kMaxCharges - 1) return;
    ++Charges;
    Invoke("GenerateCharge", kChargeEvery);
}

void EnemyMine::Destroy() {
    Burst();
    DestroyObject(&gameObject());
}

void EnemyMine::Burst() {
    const GameObject* point = ExplosionSpawnPoint.get();
    const platform::Vec3 at = point ? point->transform().position() : transform().position();
    Instantiate(Explosion, at, platform::Rotation::Identity());
}

ES_REGISTER(MobMineExplosionSpawn)
ES_REGISTER(MobConMineExplosionSpawn)

}  // namespace es::game
