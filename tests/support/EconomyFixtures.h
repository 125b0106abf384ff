// Code-built pieces of the battle's economy for tests: "RewardHost" with the gold
// and crystal counters and their labels, and pickups as the templates under
// assets/templates/pickups/ build them. Everything is created dormant; it comes
// to life at the next Step.
#pragma once

#include <string>

#include "economy/Crystalgiver.h"
#include "economy/Gold.h"
#include "economy/GoldGiver.h"
#include "economy/PvECoinsGiver.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace es::test {

struct RewardHostParts {
    platform::GameObject* host = nullptr;
    game::GoldGiver* gold = nullptr;
    game::PvECoinsGiver* crystals = nullptr;
    platform::Text* goldLabel = nullptr;
    platform::Text* crystalLabel = nullptr;
};

/// "RewardHost" with GoldGiver and PvECoinsGiver; one label each on their first slot.
inline RewardHostParts AddRewardHost(TestWorld& world) {
    RewardHostParts parts;
    parts.host = world.Create("RewardHost");
    parts.gold = parts.host->AddComponent<game::GoldGiver>();
    parts.crystals = parts.host->AddComponent<game::PvECoinsGiver>();
    parts.goldLabel = world.Create("GoldLabel")->AddComponent<platform::Text>();
    parts.crystalLabel = world.Create("CrystalLabel")->AddComponent<platform::Text>();
    parts.gold->Coins = parts.goldLabel;
    parts.crystals->Coins = parts.crystalLabel;
    return parts;
}

/// A flying pickup like the templates: a trigger circle on "Pickup", no body of its own.
template <class Flying>
inline Flying* AddFlyingPickup(TestWorld& world, platform::Vec3 at, float amount) {
    platform::GameObject* go = world.Create("FlyingPickup");
    go->SetTag("Money");
    go->SetLayer(platform::PhysicsLayers::NameToLayer("Pickup"));
    go->transform().SetLocalPosition(at);
    auto* circle = go->AddComponent<platform::CircleCollider2D>();
    circle->radius = 2.0f;
    circle->isTrigger = true;
    auto* pickup = go->AddComponent<Flying>();
    if constexpr (requires { pickup->gold; })
        pickup->gold = amount;
    else
        pickup->crystal = amount;
    return pickup;
}

/// "Character" as far as pickups care: tagged "Player" on "Player", a dynamic body that floats.
inline platform::GameObject* AddPickupCollector(TestWorld& world, platform::Vec3 at) {
    platform::GameObject* go = world.Create("Character");
    go->SetTag("Player");
    go->SetLayer(platform::PhysicsLayers::NameToLayer("Player"));
    go->transform().SetLocalPosition(at);
    go->AddComponent<platform::Rigidbody2D>()->gravityScale = 0.0f;
    go->AddComponent<platform::BoxCollider2D>()->size = {8.0f, 16.0f, 0.0f};
    return go;
}

}  // namespace es::test
