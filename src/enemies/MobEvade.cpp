/*
 * Rolls for a dodge when a spell enters, moves the bat to another layer and lets ColOn bring it
 * back after kEvadeLength. Evading spans that time, so only one ColOn is pending from a dodge.
 */
#include "enemies/MobEvade.h"

#include <algorithm>

#include "combat/CombatLog.h"
#include "enemies/EnemyAttackScaling.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Engine.h"
#include "platform/services/Random.h"

namespace es::game {

void MobEvade::Describe(platform::TypeBuilder& t) {
    t.Field("EvadeChance", &MobEvade::EvadeChance)
        .Field("EvadeForce", &MobEvade::EvadeForce)
        .Field("Bat", &MobEvade::Bat)
        .Field("BatRb", &MobEvade::BatRb)
        .Field("Evading", &MobEvade::Evading)
        .Op("ColOn", &MobEvade::ColOn);
}

void MobEvade::Start() {
    // Overwrites the field, so it must run once. From 10, a coefficient of 2 gives 20, and 4 gives
    // 40, cut to 35.
    EvadeChance = std::min(EnemyAttackScaling::ReadCoefficient(*this) * EvadeChance, kMaxEvadeChance);
}

void MobEvade::OnTriggerEnter2D(platform::Collider2D& other) {
    if (Evading) return;
    const std::string& tag = other.gameObject().tag();
    if (tag != "FireBall" && tag != "Rain") return;
    // Rolled after the tag test, so each matching collider that enters gets one roll.
    if (!random().Chance(EvadeChance)) return;
    MoveBatToLayer("Flesh");
    Evading = true;
    Invoke("ColOn", kEvadeLength);
    const bool up = random().Value() * 100.0f < 50.0f;
    if (platform::Rigidbody2D* body = BatRb.get()) body->AddImpulse({0.0f, up ? EvadeForce : -EvadeForce});
    engine().Get<CombatLog>().Dodged(CombatLog::OfSpellTag(tag));
}

void MobEvade::ColOn() {
    // The bat returns to this fixed layer, not to the one it had before the dodge.
    MoveBatToLayer("EnemyGhost");
    Evading = false;
}

void MobEvade::MoveBatToLayer(const char* layerName) const {
    platform::GameObject* bat = Bat.get();
    const int layer = platform::PhysicsLayers::NameToLayer(layerName);
    // A negative number means the layer name is unknown; the bat then stays where it is.
    if (bat && layer >= 0) bat->SetLayer(layer);
}

ES_REGISTER(MobEvade)

}  // namespace es::game
