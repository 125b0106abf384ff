// The skill shop: crystals buy permanent bonuses to maximum health and mana, to
// the damage of the staff strike and of each spell, and a levitation value, in
// steps of 10 crystals (and 100 for ten times the bonus). A reset takes back
// every purchase since the last one and refunds exactly what it cost. The shop
// shows each bonus as combat will use it and keeps its state in the store,
// where the battle reads the purchases when it starts.
#pragma once

#include "platform/presentation/Audio.h"
#include "platform/scene/Component.h"
#include "platform/ui/Ui.h"

namespace es::game {

class Shop : public platform::Behaviour {
    ES_COMPONENT(Shop)

    /// Crystals owned (the working copy of "Crystals").
    float crystals = 0.0f;
    /// Crystals spent since the last reset: what the next reset refunds.
    int UsedCrystals = 0;
    platform::Ref<platform::Text> CrystalsText;
    float BaseHealth = 0.0f;
    float BaseMana = 0.0f;
    float BaseAttack = 0.0f;
    float BaseFireball = 0.0f;
    float BaseRain = 0.0f;
    float BaseAir = 0.0f;
    float BaseMine = 0.0f;
    float boughthealth = 0.0f;
    float healthToShow = 0.0f;
    platform::Ref<platform::Text> healthToShowtext;
    float boughtmana = 0.0f;
    float manaToShow = 0.0f;
    platform::Ref<platform::Text> manaToShowtext;
    float boughtAttack = 0.0f;
    float AttackToShow = 0.0f;
    platform::Ref<platform::Text> AttackToShowtext;
    float boughtFireball = 0.0f;
    float FireballToShow = 0.0f;
    platform::Ref<platform::Text> FireballToShowtext;
    float boughtRain = 0.0f;
    float RainToShow = 0.0f;
    platform::Ref<platform::Text> RainToShowtext;
    float boughtAir = 0.0f;
    float AirToShow = 0.0f;
    platform::Ref<platform::Text> AirToShowtext;
    float boughtMine = 0.0f;
    float MineToShow = 0.0f;
    platform::Ref<platform::Text> MineToShowtext;
    float boughtLevitation = 0.0f;
    float LevitationToShow = 0.0f;
    platform::Ref<platform::Text> LevitationToShowtext;
    float HealthPer = 0.0f;
    float ManaPer = 0.0f;
    float DamagePer = 0.0f;
    /// The click sound, the scene object "ButtonSound".
    platform::Ref<platform::AudioSource> ButtonSound;

    /// Maximum mana is bought on a fixed base, as the heroine's mana has.
    static constexpr float kManaBase = 100.0f;
    /// Levitation value before any purchase.
    static constexpr float kLevitationBase = 3.0f;

    void Start() override;
    void Update() override;

    // Purchases: each takes its price from the crystals, counts it as spent and
    // adds its step to the bonus. One the crystals cannot pay changes nothing.
    void BuyHealth();
    void BuyMana();
    void BuyAttack();
    void BuyFireball();
    void BuyRain();
    void BuyAir();
    void BuyMine();
    void BuyLevitation();
    void BuyHealth100();
    void BuyMana100();
    void BuyAttack100();
    void BuyFireball100();
    void BuyRain100();
    void BuyAir100();
    void BuyMine100();
    /// Every purchase since the last reset back, and its crystals refunded.
    void Resset();

    static void Describe(platform::TypeBuilder& t);

  private:
    void Buy(float& bought, int price, float increment);
    void Click();
};

}  // namespace es::game
