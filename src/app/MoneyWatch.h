// The money side of a headless battle for its report: the gold and crystals the
// heroine picked up, the gold she spent and the potions she bought and drank.
// Like the rest of the report it only reads the scene between frames, and it
// carries on across the new battles started after a death.
#pragma once

#include <array>
#include <nlohmann/json.hpp>

#include "platform/scene/Ref.h"

namespace es::platform {
class Scene;
}  // namespace es::platform

namespace es::game {
class GoldGiver;
class PvECoinsGiver;
class Inventory;
}  // namespace es::game

namespace es::app {

class MoneyWatch {
  public:
    static constexpr int kPotionKinds = 6;

    void EnterScene(platform::Scene& scene);
    void Observe();
    /// Adds "money" to a battle report.
    void AddTo(nlohmann::ordered_json& battle) const;

    double goldEarned() const { return goldEarned_; }
    double goldSpent() const { return goldSpent_; }
    double crystalsEarned() const { return crystalsEarned_; }
    /// Potions that began to work, by kind in the inventory's order.
    const std::array<int, kPotionKinds>& potionsUsed() const { return used_; }
    int potionsBought() const { return bought_; }

  private:
    platform::Ref<game::GoldGiver> gold_;
    platform::Ref<game::PvECoinsGiver> crystals_;
    platform::Ref<game::Inventory> inventory_;
    float lastGold_ = 0.0f;
    float lastCrystals_ = 0.0f;
    std::array<bool, kPotionKinds> lastInUse_{};
    std::array<int, kPotionKinds> lastCount_{};

    double goldEarned_ = 0.0;
    double goldSpent_ = 0.0;
    double crystalsEarned_ = 0.0;
    std::array<int, kPotionKinds> used_{};
    int bought_ = 0;
};

}  // namespace es::app
