#include "app/PotionPilot.h"

#include <cmath>
#include <string>

#include "economy/Inventory.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

namespace es::app {

namespace {

constexpr const char* kRows[PotionPilot::kKinds] = {"Hp", "Mana", "Damage", "Def", "Speed", "NoName"};

// When each potion is worth it. The speed potion does nothing for the fight, so
// the pilot never spends gold on it.
constexpr float kHealthPotionBelow = 0.45f;
constexpr float kDefencePotionBelow = 0.3f;
constexpr float kManaPotionBelow = 0.2f;
constexpr int kCrowd = 3;
/// Enemies this near count as closing in.
constexpr float kCloseDistance = 45.0f;
/// Frames the panel may stay open waiting for a drink button before the pilot gives up.
constexpr int kPatience = 3;

struct PotionFields {
    int game::Inventory::*count;
    float game::Inventory::*price;
    bool game::Inventory::*inUse;
};
constexpr PotionFields kFields[PotionPilot::kKinds] = {
    {&game::Inventory::HpPotion, &game::Inventory::HpPrice, &game::Inventory::HpPotionInUse},
    {&game::Inventory::ManaPotion, &game::Inventory::ManaPrice, &game::Inventory::ManaPotionInUse},
    {&game::Inventory::DamagePotion, &game::Inventory::DamagePrice, &game::Inventory::DamagePotionInUse},
    {&game::Inventory::DefPotion, &game::Inventory::DefPrice, &game::Inventory::DefPotionInUse},
    {&game::Inventory::SpeedPotion, &game::Inventory::SpeedPrice, &game::Inventory::SpeedPotionInUse},
    {&game::Inventory::NoNamePotion, &game::Inventory::NoNamePrice, &game::Inventory::NoNamePotionInUse},
};

}  // namespace

void PotionPilot::Bind(platform::Scene& scene) {
    scene_ = &scene;
    manaBar_ = platform::FindComponentOn<platform::Slider>(scene.FindAnyByPath("Canvas/HUD/ManaBar"));
    inventory_ = scene.FindComponent<game::Inventory>("Canvas");
    open_ = scene.FindAnyByPath("Canvas/InventoryButtonGold");
    close_ = scene.FindAnyByPath("Canvas/InventoryPanel/InventoryCloseButton");
    panel_ = scene.FindAnyByPath("Canvas/InventoryPanel");
    for (int p = 0; p < kKinds; ++p) {
        const std::string row = std::string("Canvas/InventoryPanel/") + kRows[p] + "Row/" + kRows[p];
        buy_[p] = scene.FindAnyByPath(row + "BuyButton");
        drink_[p] = scene.FindAnyByPath(row + "UseButton");
    }
    pending_ = kKinds;
    waited_ = 0;
}

bool PotionPilot::Affordable(Potion p) const {
    const game::Inventory* inv = inventory_.get();
    return inv && inv->AllowBuying && inv->gold >= inv->*kFields[p].price;
}

PotionPilot::Potion PotionPilot::Wanted(const Situation& s) const {
    const game::Inventory* inv = inventory_.get();
    if (!inv || s.enemiesClose == 0) return kKinds;
    auto usable = [&](Potion p) {
        return !(inv->*kFields[p].inUse) && (inv->*kFields[p].count > 0 || Affordable(p));
    };
    if (s.health < kDefencePotionBelow && usable(kDef)) return kDef;
    if (s.health < kHealthPotionBelow && usable(kHp)) return kHp;
    if (s.enemiesClose >= kCrowd && usable(kDamage)) return kDamage;
    if (s.enemiesClose >= kCrowd && s.health < 0.6f && usable(kNoName)) return kNoName;
    if (s.mana < kManaPotionBelow && usable(kMana)) return kMana;
    return kKinds;
}

bool PotionPilot::Click(platform::GameObject* button) {
    ++presses_;
    return platform::ClickButton(button);
}

bool PotionPilot::Close() {
    pending_ = kKinds;
    waited_ = 0;
    Click(close_.get());
    return true;
}

bool PotionPilot::Step(platform::Vec3 at, float health, const std::vector<platform::Vec3>& enemies) {
    game::Inventory* inv = inventory_.get();
    const platform::GameObject* panel = panel_.get();
    if (!inv || !panel || !scene_) return false;

    if (panel->activeInHierarchy()) {
        // Drink what was chosen once its button has woken up; never stay long.
        if (pending_ == kKinds) return Close();
        if (Click(drink_[pending_].get())) {
            ++counts_.drunk;
            return Close();
        }
        if (++waited_ > kPatience) return Close();
        return true;
    }

    Situation situation;
    situation.health = health;
    if (const platform::Slider* bar = manaBar_.get()) situation.mana = bar->normalizedValue();
    // A crowd is the most that can be close as far as the choice goes: when not even
    // that would make a potion worth it, the enemies need not be counted.
    situation.enemiesClose = kCrowd;
    if (Wanted(situation) == kKinds) return false;
    situation.enemiesClose = 0;
    for (const platform::Vec3& p : enemies) {
        const float dx = p.x - at.x, dy = p.y - at.y;
        // The distance is at least the larger of the two offsets.
        if (std::fabs(dx) >= kCloseDistance || std::fabs(dy) >= kCloseDistance) continue;
        if (std::hypot(dx, dy) < kCloseDistance && ++situation.enemiesClose == kCrowd) break;
    }
    const Potion want = Wanted(situation);
    if (want == kKinds || !Click(open_.get())) return false;
    ++counts_.opened;
    pending_ = want;
    waited_ = 0;
    if (inv->*kFields[want].count == 0 && Click(buy_[want].get())) ++counts_.bought;
    // A potion already carried can be drunk at once: its button is awake.
    if (inv->*kFields[want].count > 0 && Click(drink_[want].get())) {
        ++counts_.drunk;
        Close();
    }
    return true;
}

}  // namespace es::app
