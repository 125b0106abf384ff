/*
 * Spends a skill screen's points, crystals and feature points by clicking its buttons, at most one
 * successful click per call of Step. Step binds to a scene when it first sees it, waits out the
 * start delay, then goes through three stages: attribute buttons, shop buttons, perk buttons. A
 * stage ends when none of its buttons can be pressed, and the click on the next tab sets a flag
 * that holds until the next Bind. Report puts the running totals beside the balances left in the
 * store.
 */
#include "app/SkillShopper.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"

namespace es::app {

using platform::GameObject;

namespace {

const char* const kAttributes[] = {"Sta", "Int", "Str", "Dex"};
const char* const kBonuses[] = {"Health", "Mana", "Attack", "Fireball", "Rain", "Air", "Mine"};
// The perks by what they do for the autopilot's way of fighting (staff, fireball,
// rain, dive, potions): staying alive first, then its own attacks, the rest last.
const char* const kPerkOrder[] = {"ThirstForLife",     "Concentration",
                                  "MagicAbsorbation",  "MeleeAttackDoubleStrike",
                                  "PiercingFireball",  "SwiftMage",
                                  "AbsoluteCrit",      "AbsoluteBlock",
                                  "EnduringRain",      "RainStun",
                                  "AirAttackImmunity", "AirAttackMineTrigger",
                                  "BatSpawn",          "LevitationProfoundControl",
                                  "MineCharges"};

bool Usable(GameObject* object) {
    auto* button = platform::FindComponentOn<platform::Button>(object);
    return button && button->IsUsable();
}

}  // namespace

// Starts the stages over for a new scene but leaves the three totals alone, so they add up over
// all the skill screens of a run. Buttons the scene lacks are left out of the lists.
void SkillShopper::Bind(platform::Scene& scene) {
    scene_ = &scene;
    frame_ = 0;
    inShop_ = false;
    inFeatures_ = false;
    nextPlus_ = nextBigBuy_ = nextBuy_ = 0;
    perkButtons_.clear();
    plusButtons_.clear();
    bigBuys_.clear();
    buys_.clear();
    const std::string points = "Canvas/AttributesPanel/PointsCard/";
    const std::string shop = "Canvas/ShopPanel/ShopCard/";
    for (const char* a : kAttributes)
        if (GameObject* b = scene.FindAnyByPath(points + a + "Row/" + a + "Button"))
            plusButtons_.push_back(b);
    for (const char* bonus : kBonuses) {
        // For "Health" this gives ".../HealthRow/BuyHealth", which the two lookups complete to
        // "BuyHealth100Button" and "BuyHealthButton".
        const std::string row = shop + bonus + "Row/Buy" + bonus;
        if (GameObject* b = scene.FindAnyByPath(row + "100Button")) bigBuys_.push_back(b);
        if (GameObject* b = scene.FindAnyByPath(row + "Button")) buys_.push_back(b);
    }
    shopTab_ = scene.FindAnyByPath("Canvas/TopBar/ShopTab");
    featuresTab_ = scene.FindAnyByPath("Canvas/TopBar/FeaturesTab");
    for (const char* perk : kPerkOrder)
        for (const char* card : {"LeftCard", "RightCard"})
            if (GameObject* b = scene.FindAnyByPath(std::string("Canvas/FeaturesPanel/") + card + "/" + perk +
                                                    "Row/Plus" + perk))
                perkButtons_.push_back(b);
    isSkillScreen_ = !plusButtons_.empty() && !buys_.empty() && shopTab_;
}

// `next` moves on before the click, so the following call starts after the button just pressed.
// With four buttons and `next` at 3 the order tried is 3, 0, 1, 2. An empty list skips the loop,
// so the modulo never divides by zero.
bool SkillShopper::PressNextUsable(std::vector<platform::Ref<GameObject>>& buttons, size_t& next) {
    for (size_t tried = 0; tried < buttons.size(); ++tried) {
        GameObject* b = buttons[next].get();
        next = (next + 1) % buttons.size();
        if (Usable(b) && platform::ClickButton(b)) return true;
    }
    return false;
}

void SkillShopper::Step(platform::Engine& engine) {
    platform::Scene* scene = engine.scene();
    if (!scene) return;
    if (scene != scene_) Bind(*scene);
    // Frames count only on a skill screen. The first press comes at frame 30, the next at 36, then
    // 42.
    if (!isSkillScreen_ || ++frame_ < kStartDelay || frame_ % kPressEvery != 0) return;

    if (!inShop_) {
        if (PressNextUsable(plusButtons_, nextPlus_)) {
            ++pointsSpent_;
            return;
        }
        // Opening the tab uses up this turn. If the click fails the flag stays false and the stage
        // is tried again six frames later.
        inShop_ = platform::ClickButton(shopTab_.get());
        return;
    }
    if (!inFeatures_) {
        // The small steps get a turn only when no big one could be pressed.
        if (PressNextUsable(bigBuys_, nextBigBuy_) || PressNextUsable(buys_, nextBuy_)) {
            ++purchases_;
            return;
        }
        inFeatures_ = platform::ClickButton(featuresTab_.get());
        return;
    }
    // Always the most wanted perk the points cover, so a cheap one never blocks a dear one for long.
    for (const platform::Ref<GameObject>& b : perkButtons_)
        if (Usable(b.get()) && platform::ClickButton(b.get())) {
            ++perksBought_;
            return;
        }
}

void SkillShopper::Report(platform::Engine& engine, Summary& summary, bool /*final*/) const {
    // The balances are reported only while the bound screen is still the open one.
    if (!isSkillScreen_ || engine.scene() != scene_) return;
    const platform::ProgressStore& store = engine.store();
    Summary& s = summary["skills"];
    s["pointsSpent"] = pointsSpent_;
    s["pointsLeft"] = game::keys::lvlpoints.Get(store, 0);
    s["purchases"] = purchases_;
    s["crystalsSpent"] = game::keys::UsedCrystals.Get(store, 0);
    s["crystalsLeft"] = game::keys::Crystals.Get(store, 0.0f);
    s["perksBought"] = perksBought_;
    s["featurePointsLeft"] = game::keys::FeaturePoints.Get(store, 0);
}

}  // namespace es::app
