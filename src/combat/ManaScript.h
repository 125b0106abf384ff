// The heroine's mana, on "Character". Every spell pays its cost here through
// ChangeMana, and so does the magic-absorption perk when a hit is paid from mana.
// Mana comes back slowly over time, faster after a pause in spending with the
// "Concentration" perk, with the mana potion, and strongly inside the mana zone.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Slider;
}

namespace es::game {

class Inventory;
class ManaRegenZone;

class ManaScript : public platform::Behaviour {
    ES_COMPONENT(ManaScript)

    // Authored bar objects of the heroine's interface; the fill below is what moves.
    platform::Ref<platform::GameObject> manaBar;
    platform::Ref<platform::GameObject> manaBar1;
    platform::Ref<platform::Slider> manaFill;

    /// Seconds since the last regeneration tick (runs only below the maximum).
    float timer = 0.0f;
    /// Seconds since mana last went through ChangeMana (runs only below the maximum).
    float timerBetterRegen = 0.0f;
    /// Seconds since the last potion tick (runs only while the mana potion works).
    float potionTimer = 0.0f;
    /// Seconds since the last zone tick (runs only while she stands in the zone).
    float circleTimer = 0.0f;

    float maxmana = 0.0f;
    /// Read by every caster to test a spell's cost before paying it.
    float currentmana = 0.0f;
    float regenManaRate = 2.0f;
    float potionRegenManaRate = 10.0f;
    float heathBarYoffset = 2.0f;

    // Stored progress; "BaseMana" is kept but the maximum stands on a fixed base of 100.
    float BaseMana = 0.0f;
    float BoughtMana = 0.0f;
    float ManaPer = 0.0f;
    float ManaRegenPer = 0.0f;

    /// She stands in the mana zone (copied every frame).
    bool manaRegen = false;
    /// The mana potion works (copied every frame).
    bool manaPotionRegen = false;

    platform::TemplateRef FloatingManaRegen;
    platform::TemplateRef BetterManaRegenEffect;
    /// The amount the last zone tick added.
    float ManaRegenOnCircle = 0.0f;
    platform::TemplateRef ManaDrainEffect;
    /// Perk flag; owned only at exactly 1.
    int Concentration = 0;

    /// The fixed base every maximum stands on.
    static constexpr float kManaBase = 100.0f;

    void Start() override;
    void Update() override;

    /// Adds a signed amount (spells pass minus their cost), kept within [0, maxmana].
    /// Does not test whether the mana suffices: callers compare currentmana first.
    void ChangeMana(float amount);
    /// Level-up refresh: new base and bought values, new maximum and rates, full mana.
    void UpdateMana();
    void UpdateManaBar();
    /// The zone tick: a quarter of the maximum while below it.
    void RegenerateOnCircle();

    static void Describe(platform::TypeBuilder& t);

  private:
    void ComputeMaximum();
    void RegenerationTick();
    void PotionTick();
    void SetBar(float ratio);
    void ShowGain(float amount);
    void ShowBetterRegenEffect();
    bool StandsInManaZone() const;
    void RefreshManaPotionFlag();

    // Read every frame: the mana zone and the potions in use.
    mutable platform::ComponentMemo<ManaRegenZone> zoneMemo_;
    platform::ComponentMemo<Inventory> inventoryMemo_;
};

}  // namespace es::game
