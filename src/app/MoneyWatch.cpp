/*
 * Turns successive readings of the scene's gold, crystals and potion stock into running totals.
 * EnterScene finds the components and takes their current amounts as the baseline; Observe adds
 * what changed since the last reading and then moves the baseline; AddTo writes the totals as
 * JSON. EnterScene has to run before the first Observe of a scene. It leaves the totals alone, so
 * they add up over several scenes.
 */
#include "app/MoneyWatch.h"

#include <cmath>

#include "economy/GoldGiver.h"
#include "economy/Inventory.h"
#include "economy/PvECoinsGiver.h"
#include "platform/scene/Scene.h"

namespace es::app {

namespace {

constexpr const char* kPotionNames[MoneyWatch::kPotionKinds] = {
    "healthPotions", "manaPotions", "damagePotions", "defencePotions", "speedPotions", "deflectionPotions"};

// The order here, in Counts and in kPotionNames has to stay the same, because one index k
// addresses all three.
std::array<bool, MoneyWatch::kPotionKinds> InUse(const game::Inventory& i) {
    return {i.HpPotionInUse,  i.ManaPotionInUse,  i.DamagePotionInUse,
            i.DefPotionInUse, i.SpeedPotionInUse, i.NoNamePotionInUse};
}

std::array<int, MoneyWatch::kPotionKinds> Counts(const game::Inventory& i) {
    return {i.HpPotion, i.ManaPotion, i.DamagePotion, i.DefPotion, i.SpeedPotion, i.NoNamePotion};
}

double Rounded(double value) {
    return std::round(value * 100.0) / 100.0;
}

}  // namespace

void MoneyWatch::EnterScene(platform::Scene& scene) {
    gold_ = scene.FindComponent<game::GoldGiver>("RewardHost");
    crystals_ = scene.FindComponent<game::PvECoinsGiver>("RewardHost");
    inventory_ = scene.FindComponent<game::Inventory>("Canvas");
    lastGold_ = gold_ ? gold_->Rcoins : 0.0f;
    lastCrystals_ = crystals_ ? crystals_->RCrystals : 0.0f;
    lastInUse_ = inventory_ ? InUse(*inventory_) : std::array<bool, kPotionKinds>{};
    lastCount_ = inventory_ ? Counts(*inventory_) : std::array<int, kPotionKinds>{};
}

void MoneyWatch::Observe() {
    // With lastGold_ at 50 and Rcoins at 30 the delta is -20, so goldSpent_ grows by 20 and
    // goldEarned_ stays.
    if (const game::GoldGiver* gold = gold_.get()) {
        // Gold only grows by pickups and only shrinks by purchases.
        const float delta = gold->Rcoins - lastGold_;
        (delta > 0.0f ? goldEarned_ : goldSpent_) += std::fabs(delta);
        lastGold_ = gold->Rcoins;
    }
    if (const game::PvECoinsGiver* crystals = crystals_.get()) {
        crystalsEarned_ += crystals->RCrystals - lastCrystals_;
        lastCrystals_ = crystals->RCrystals;
    }
    if (const game::Inventory* inventory = inventory_.get()) {
        const auto inUse = InUse(*inventory);
        const auto counts = Counts(*inventory);
        for (int k = 0; k < kPotionKinds; ++k) {
            // A potion works for ten seconds, far longer than a frame: no start is missed.
            if (inUse[k] && !lastInUse_[k]) ++used_[k];
            // A count going from 1 to 3 adds 2 to bought_. A falling count is ignored here, since
            // drinking is counted by the in-use flag above.
            if (counts[k] > lastCount_[k]) bought_ += counts[k] - lastCount_[k];
        }
        lastInUse_ = inUse;
        lastCount_ = counts;
    }
}

void MoneyWatch::AddTo(nlohmann::ordered_json& battle) const {
    nlohmann::ordered_json used = nlohmann::ordered_json::object();
    for (int k = 0; k < kPotionKinds; ++k) used[kPotionNames[k]] = used_[k];
    battle["money"] = {{"goldEarned", Rounded(goldEarned_)},
                       {"goldSpent", Rounded(goldSpent_)},
                       {"crystalsEarned", Rounded(crystalsEarned_)},
                       {"potionsBought", bought_},
                       {"potionsUsed", std::move(used)}};
}

}  // namespace es::app
