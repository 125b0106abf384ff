// Code-built pieces of the battle's economy for tests: "RewardHost" with the gold
// and crystal counters and their labels, and pickups as the templates under
// assets/templates/pickups/ build them. Everything is created dormant; it comes
// to life at the next Step.
#pragma once

#include <string>

#include "economy/Crystalgiver.h"
#include "economy/Gold.h"
#include "economy/GoldGiver.h"
#include "economy/Inventory.h"
#include "economy/PotionBuff.h"
#include "economy/PvECoinsGiver.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Audio.h"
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

/// The inventory's interface as the battle authors it, built in code around an Inventory
/// (on "Canvas"): the two open buttons, the panel and its info page, per potion a buy and a
/// drink button, a count label and a buff object (hidden) with its PotionBuff, bar and
/// number; and the four sounds it plays.
struct InventoryParts {
    game::Inventory* inventory = nullptr;
    platform::GameObject* openButton = nullptr;      ///< InventoryButton
    platform::GameObject* openButtonGold = nullptr;  ///< InventoryButtonGold
    platform::GameObject* panel = nullptr;
    platform::GameObject* infoPanel = nullptr;
    /// In the order health, mana, damage, defence, speed, deflection.
    platform::Button* buy[6] = {};
    platform::Button* drink[6] = {};
    platform::Text* count[6] = {};
    platform::GameObject* buff[6] = {};
    game::PotionBuff* countdown[6] = {};
    platform::AudioSource* click = nullptr;
    platform::AudioSource* drinking = nullptr;
    platform::AudioSource* opening = nullptr;
    platform::AudioSource* closing = nullptr;
};

inline InventoryParts AddInventoryPanel(TestWorld& world, game::Inventory* inventory) {
    using game::Inventory;
    InventoryParts p;
    p.inventory = inventory;
    auto object = [&](const std::string& name, bool active) {
        platform::GameObject* go = world.Create(name);
        go->SetActive(active);
        return go;
    };
    p.openButton = object("InventoryButton", false);
    p.openButtonGold = object("InventoryButtonGold", true);
    p.panel = object("InventoryPanel", false);
    p.infoPanel = object("InventoryInfoPanel", false);
    inventory->InventoryButton = p.openButton;
    inventory->InventoryButtonGold = p.openButtonGold;
    inventory->InventoryPanel = p.panel;
    inventory->InventoryInfoPanel = p.infoPanel;
    const char* names[6] = {"Hp", "Mana", "Damage", "Def", "Speed", "NoName"};
    platform::Ref<platform::Button> Inventory::*buys[6] = {
        &Inventory::HpBuyButton,  &Inventory::ManaBuyButton,  &Inventory::DamageBuyButton,
        &Inventory::DefBuyButton, &Inventory::SpeedBuyButton, &Inventory::NoNameBuyButton};
    platform::Ref<platform::Button> Inventory::*uses[6] = {&Inventory::HpUse,     &Inventory::ManaUse,
                                                           &Inventory::DamageUse, &Inventory::DefUse,
                                                           &Inventory::SpeedUse,  &Inventory::NoNameUse};
    platform::Ref<platform::Text> Inventory::*labels[6] = {
        &Inventory::HpPotionT,  &Inventory::ManaPotionT,  &Inventory::DamagePotionT,
        &Inventory::DefPotionT, &Inventory::SpeedPotionT, &Inventory::NoNamePotionT};
    platform::Ref<platform::GameObject> Inventory::*buffs[6] = {
        &Inventory::HpBuff,  &Inventory::ManaBuff,  &Inventory::DamageBuff,
        &Inventory::DefBuff, &Inventory::SpeedBuff, &Inventory::NoNameBuff};
    for (int i = 0; i < 6; ++i) {
        const std::string n = names[i];
        p.buy[i] = world.Create(n + "Buy", p.panel)->AddComponent<platform::Button>();
        p.drink[i] = world.Create(n + "Use", p.panel)->AddComponent<platform::Button>();
        p.count[i] = world.Create(n + "Count", p.panel)->AddComponent<platform::Text>();
        p.buy[i]->onClick = {{&inventory->gameObject(), "Inventory", "Buy" + n + "Potion", {}}};
        p.drink[i]->onClick = {{&inventory->gameObject(), "Inventory", "Use" + n + "Potion", {}}};
        inventory->*buys[i] = p.buy[i];
        inventory->*uses[i] = p.drink[i];
        inventory->*labels[i] = p.count[i];
        p.buff[i] = object(n + "Buff", false);
        inventory->*buffs[i] = p.buff[i];
        platform::GameObject* bar = world.Create("Bar", p.buff[i]);
        bar->AddComponent<platform::Image>();
        platform::GameObject* number = world.Create("Seconds", p.buff[i]);
        number->AddComponent<platform::Text>();
        p.countdown[i] = p.buff[i]->AddComponent<game::PotionBuff>();
        p.countdown[i]->Buff = p.buff[i];
        p.countdown[i]->LoadingBar = bar;
        p.countdown[i]->TextIndicator = number;
        p.countdown[i]->speed = 1.0f;
    }
    p.click = world.Create("ButtonSound")->AddComponent<platform::AudioSource>();
    p.drinking = world.Create("PotionDrinking")->AddComponent<platform::AudioSource>();
    p.opening = world.Create("InventoryOpening")->AddComponent<platform::AudioSource>();
    p.closing = world.Create("InventoryClosing")->AddComponent<platform::AudioSource>();
    return p;
}

}  // namespace es::test
