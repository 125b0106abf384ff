// The headless player of the skill screens: after a moment to look at the
// screen it spends every attribute point, a point at a time in turn on the four
// attributes, then opens the shop and spends the crystals, the big steps first,
// on health, mana and the damage bonuses, then opens the perks and spends the
// feature points on the perks its battles use most, all through the buttons a
// finger presses. A button it cannot use (no points, price not covered, a perk
// owned) it does not press, so what it buys is what a player could have bought.
// Levitation and the speed coefficient are left alone: nothing in a battle uses them.
#pragma once

#include <string>
#include <vector>

#include "app/SimRun.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace es::platform {
class Engine;
class Scene;
}  // namespace es::platform

namespace es::app {

class SkillShopper {
  public:
    /// Frames to leave the screen as it opened before the first press.
    static constexpr int kStartDelay = 30;
    /// Frames between two presses: the price guard reads the balance a frame late.
    static constexpr int kPressEvery = 6;

    void Step(platform::Engine& engine);
    /// Adds "skills" to the summary when the scene is a skill screen.
    void Report(platform::Engine& engine, Summary& summary, bool final) const;

  private:
    void Bind(platform::Scene& scene);
    /// Presses the next usable button of `buttons` after `next`; false when none is usable.
    bool PressNextUsable(std::vector<platform::Ref<platform::GameObject>>& buttons, size_t& next);

    const platform::Scene* scene_ = nullptr;
    bool isSkillScreen_ = false;
    int frame_ = 0;
    std::vector<platform::Ref<platform::GameObject>> plusButtons_;
    std::vector<platform::Ref<platform::GameObject>> bigBuys_;
    std::vector<platform::Ref<platform::GameObject>> buys_;
    platform::Ref<platform::GameObject> shopTab_;
    /// The perks' plus buttons, in the order it buys them.
    std::vector<platform::Ref<platform::GameObject>> perkButtons_;
    platform::Ref<platform::GameObject> featuresTab_;
    bool inFeatures_ = false;
    int perksBought_ = 0;
    size_t nextPlus_ = 0;
    size_t nextBigBuy_ = 0;
    size_t nextBuy_ = 0;
    bool inShop_ = false;
    int pointsSpent_ = 0;
    int purchases_ = 0;
};

}  // namespace es::app
