// The autopilot's hand on the potions panel. When a potion would help (her
// health or mana runs low in a fight, a crowd closes in), it opens the panel
// with the potions button, buys the potion with the battle's gold if she has
// none, drinks it on the next frame (the drink button only wakes up once the
// panel has seen the new count) and closes the panel again. Like the rest of
// the pilot it reads the scene and presses buttons, nothing more.
#pragma once

#include <array>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace es::platform {
class Scene;
class Slider;
}  // namespace es::platform

namespace es::game {
class Inventory;
}  // namespace es::game

namespace es::app {

class PotionPilot {
  public:
    /// The panel's rows, in the inventory's order.
    enum Potion { kHp, kMana, kDamage, kDef, kSpeed, kNoName, kKinds };

    struct Counts {
        int opened = 0;
        int bought = 0;
        int drunk = 0;
    };

    /// Picks up the scene's panel; call it when the scene changes.
    void Bind(platform::Scene& scene);
    /// One frame's look at the panel, with the heroine at `at`, `health` the share of
    /// her maximum and the enemies where `enemies` says (the autopilot's reading of
    /// their markers this frame). True while the pilot is busy with it (the panel is
    /// open): the rest of the pilot leaves the other buttons alone then.
    bool Step(platform::Vec3 at, float health, const std::vector<platform::Vec3>& enemies);

    const Counts& counts() const { return counts_; }
    /// Buttons pressed so far (whether or not they took the press): a frame in which
    /// this did not change ran no game code on the pilot's behalf.
    int presses() const { return presses_; }

  private:
    /// What the pilot sees of the fight when it considers a potion.
    struct Situation {
        float health = 1.0f;  ///< shares of the maximum
        float mana = 1.0f;
        int enemiesClose = 0;
    };
    /// The potion worth drinking now, or kKinds for none. More enemies close never
    /// makes it none, and it tells no count from kCrowd on apart.
    Potion Wanted(const Situation& s) const;
    bool Affordable(Potion p) const;
    bool Close();
    bool Click(platform::GameObject* button);

    platform::Scene* scene_ = nullptr;
    platform::Ref<game::Inventory> inventory_;
    platform::Ref<platform::Slider> manaBar_;
    platform::Ref<platform::GameObject> open_, close_, panel_;
    std::array<platform::Ref<platform::GameObject>, kKinds> buy_{}, drink_{};
    Potion pending_ = kKinds;
    int waited_ = 0;
    Counts counts_;
    int presses_ = 0;
};

}  // namespace es::app
