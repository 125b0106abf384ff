// The feature shop: every level-up grants a feature point, spent here on fifteen
// perks (each owned or not) and on a speed coefficient from 1 to 20. Every choice
// can be undone at any time with its minus button for a full refund. The shop
// keeps its state in the store every frame; the behaviours that apply a perk read
// its flag when the next battle creates them. Three perks reshape the attribute
// screen's derived percentages, which the shop rewrites at once.
#pragma once

#include <span>

#include "platform/presentation/Audio.h"
#include "platform/scene/Component.h"
#include "platform/ui/Ui.h"

namespace es::game {

class FeaturesShop : public platform::Behaviour {
    ES_COMPONENT(FeaturesShop)

    /// Speed coefficient, 1 to 20, one point per step.
    int CoefficientSpeed = 1;
    platform::Ref<platform::Text> CoefficientSpeedT;
    /// Unspent feature points.
    int FeaturePoints = 0;
    platform::Ref<platform::Text> FeaturePointsT;
    platform::Ref<platform::Button> PlusCofficient;
    platform::Ref<platform::Button> MinusCofficient;

    // Each perk: its flag (0 or 1), its plus and minus buttons and its label.
    int MagicAbsorbationFeature = 0;
    platform::Ref<platform::Button> PlusMagicAbsorbation;
    platform::Ref<platform::Button> MinusMagicAbsorbation;
    platform::Ref<platform::Text> MagicAbsorbationT;
    int MineCharges = 0;
    platform::Ref<platform::Button> PlusMineCharges;
    platform::Ref<platform::Button> MinusMineCharges;
    platform::Ref<platform::Text> MineChargesT;
    int AirAttackMineTrigger = 0;
    platform::Ref<platform::Button> PlusAirAttackMineTrigger;
    platform::Ref<platform::Button> MinusAirAttackMineTrigger;
    platform::Ref<platform::Text> AirAttackMineTriggerT;
    int AirAttackImmunity = 0;
    platform::Ref<platform::Button> PlusAirAttackImmunity;
    platform::Ref<platform::Button> MinusAirAttackImmunity;
    platform::Ref<platform::Text> AirAttackImmunityT;
    int PiercingFireball = 0;
    platform::Ref<platform::Button> PlusPiercingFireball;
    platform::Ref<platform::Button> MinusPiercingFireball;
    platform::Ref<platform::Text> PiercingFireballT;
    int BatSpawn = 0;
    platform::Ref<platform::Button> PlusBatSpawn;
    platform::Ref<platform::Button> MinusBatSpawn;
    platform::Ref<platform::Text> BatSpawnT;
    int LevitationProfoundControl = 0;
    platform::Ref<platform::Button> PlusLevitationProfoundControl;
    platform::Ref<platform::Button> MinusLevitationProfoundControl;
    platform::Ref<platform::Text> LevitationProfoundControlT;
    int MeleeAttackDoubleStrike = 0;
    platform::Ref<platform::Button> PlusMeleeAttackDoubleStrike;
    platform::Ref<platform::Button> MinusMeleeAttackDoubleStrike;
    platform::Ref<platform::Text> MeleeAttackDoubleStrikeT;
    int RainStun = 0;
    platform::Ref<platform::Button> PlusRainStun;
    platform::Ref<platform::Button> MinusRainStun;
    platform::Ref<platform::Text> RainStunT;
    int EnduringRain = 0;
    platform::Ref<platform::Button> PlusEnduringRain;
    platform::Ref<platform::Button> MinusEnduringRain;
    platform::Ref<platform::Text> EnduringRainT;
    int SwiftMage = 0;
    platform::Ref<platform::Button> PlusSwiftMage;
    platform::Ref<platform::Button> MinusSwiftMage;
    platform::Ref<platform::Text> SwiftMageT;
    int ThirstForLife = 0;
    platform::Ref<platform::Button> PlusThirstForLife;
    platform::Ref<platform::Button> MinusThirstForLife;
    platform::Ref<platform::Text> ThirstForLifeT;
    int Concentration = 0;
    platform::Ref<platform::Button> PlusConcentration;
    platform::Ref<platform::Button> MinusConcentration;
    platform::Ref<platform::Text> ConcentrationT;
    int AbsoluteBlock = 0;
    platform::Ref<platform::Button> PlusAbsoluteBlock;
    platform::Ref<platform::Button> MinusAbsoluteBlock;
    platform::Ref<platform::Text> AbsoluteBlockT;
    int AbsoluteCrit = 0;
    platform::Ref<platform::Button> PlusAbsoluteCrit;
    platform::Ref<platform::Button> MinusAbsoluteCrit;
    platform::Ref<platform::Text> AbsoluteCritT;
    /// The click sound, the scene object "ButtonSound".
    platform::Ref<platform::AudioSource> ButtonSound;

    /// The coefficient's top step.
    static constexpr int kMaxCoefficientSpeed = 20;

    /// One perk of the shop: its flag, buttons, label and price.
    struct PerkSlot {
        int FeaturesShop::*flag;
        platform::Ref<platform::Button> FeaturesShop::*plus;
        platform::Ref<platform::Button> FeaturesShop::*minus;
        platform::Ref<platform::Text> FeaturesShop::*label;
        int cost;
    };
    /// The fifteen perks in the order of their store keys (`PerkFlags()`).
    static std::span<const PerkSlot> Perks();

    void Start() override;
    void Update() override;

    void PlusCofficientVoid();
    void MinusCofficientVoid();
    void PlusMagicAbsorbationVoid();
    void MinusMagicAbsorbationVoid();
    void PlusMineChargesVoid();
    void MinusMineChargesVoid();
    void PlusAirAttackMineTriggerVoid();
    void MinusAirAttackMineTriggerVoid();
    void PlusAirAttackImmunityVoid();
    void MinusAirAttackImmunityVoid();
    void PlusPiercingFireballVoid();
    void MinusPiercingFireballVoid();
    void PlusBatSpawnVoid();
    void MinusBatSpawnVoid();
    void PlusLevitationProfoundControlVoid();
    void MinusLevitationProfoundControlVoid();
    void PlusMeleeAttackDoubleStrikeVoid();
    void MinusMeleeAttackDoubleStrikeVoid();
    void PlusRainStunVoid();
    void MinusRainStunVoid();
    void PlusEnduringRainVoid();
    void MinusEnduringRainVoid();
    void PlusSwiftMageVoid();
    void MinusSwiftMageVoid();
    void PlusThirstForLifeVoid();
    void MinusThirstForLifeVoid();
    void PlusConcentrationVoid();
    void MinusConcentrationVoid();
    void PlusAbsoluteBlockVoid();
    void MinusAbsoluteBlockVoid();
    void PlusAbsoluteCritVoid();
    void MinusAbsoluteCritVoid();
    static void Describe(platform::TypeBuilder& t);

  private:
    using Recompute = void (FeaturesShop::*)();
    void Buy(int& flag, int cost, Recompute after = nullptr);
    void Sell(int& flag, int cost, Recompute after = nullptr);
    // The attribute screen's percentages that the three shaping perks change,
    // written to the store at once (from the attribute counts in the store).
    void SetStatsSwiftMage();
    void SetStatsAbsoluteBlock();
    void SetStatsAbsoluteCrit();
    void WriteStore();
    void ShowLabels();
    void SetButtons();
    void Click();
};

}  // namespace es::game
