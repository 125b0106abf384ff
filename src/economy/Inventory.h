// The battle's potion inventory on "Canvas". Its panel pauses the game; the
// player buys potions with the battle's gold and drinks them. A potion works
// for ten seconds of game time while its "in use" flag is set: strikes,
// spells, bats, the heroine's health and mana and the enemies' melee read the
// flags to apply its effect, and a buff object counts the seconds down.
#pragma once

#include "economy/CounterLabels.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

class GoldGiver;

class Inventory : public platform::Behaviour {
    ES_COMPONENT(Inventory)

    /// Open the panel. The gold button is the one shown while buying is allowed.
    platform::Ref<platform::GameObject> InventoryButton;
    platform::Ref<platform::GameObject> InventoryButtonGold;
    platform::Ref<platform::GameObject> InventoryPanel;
    platform::Ref<platform::GameObject> InventoryInfoPanel;

    platform::Ref<platform::Button> HpBuyButton;
    platform::Ref<platform::Button> ManaBuyButton;
    platform::Ref<platform::Button> DamageBuyButton;
    platform::Ref<platform::Button> DefBuyButton;
    platform::Ref<platform::Button> SpeedBuyButton;
    platform::Ref<platform::Button> NoNameBuyButton;

    platform::Ref<platform::Button> HpUse;
    platform::Ref<platform::Button> ManaUse;
    platform::Ref<platform::Button> DamageUse;
    platform::Ref<platform::Button> DefUse;
    platform::Ref<platform::Button> SpeedUse;
    platform::Ref<platform::Button> NoNameUse;

    /// Potions carried.
    int HpPotion = 0;
    int ManaPotion = 0;
    int DamagePotion = 0;
    int DefPotion = 0;
    int SpeedPotion = 0;
    int NoNamePotion = 0;

    platform::Ref<platform::Text> HpPotionT;
    platform::Ref<platform::Text> ManaPotionT;
    platform::Ref<platform::Text> DamagePotionT;
    platform::Ref<platform::Text> DefPotionT;
    platform::Ref<platform::Text> SpeedPotionT;
    platform::Ref<platform::Text> NoNamePotionT;

    /// Prices in gold.
    float HpPrice = 0.0f;
    float ManaPrice = 0.0f;
    float DamagePrice = 0.0f;
    float DefPrice = 0.0f;
    float SpeedPrice = 0.0f;
    float NoNamePrice = 0.0f;

    /// Whether potions can be bought in this scene.
    bool AllowBuying = false;
    /// The battle's gold as last read, less what was spent since.
    float gold = 0.0f;

    bool HpPotionInUse = false;
    bool ManaPotionInUse = false;
    /// Strikes, spells and bat familiars deal double damage.
    bool DamagePotionInUse = false;
    /// Damage taken is cut to a fifth.
    bool DefPotionInUse = false;
    /// Only the indicator runs: no behaviour reads it.
    bool SpeedPotionInUse = false;
    /// An enemy's melee strike also hurts that enemy.
    bool NoNamePotionInUse = false;

    /// Shown while each potion works; each carries a PotionBuff.
    platform::Ref<platform::GameObject> HpBuff;
    platform::Ref<platform::GameObject> ManaBuff;
    platform::Ref<platform::GameObject> DamageBuff;
    platform::Ref<platform::GameObject> DefBuff;
    platform::Ref<platform::GameObject> SpeedBuff;
    platform::Ref<platform::GameObject> NoNameBuff;

    /// Seconds of game time a potion works.
    static constexpr float kPotionDuration = 10.0f;

    void Start() override;
    void Update() override;

    void GoToInventory();
    void GoOutOfInventory();
    void GoToInfoPanel();
    void GoOutOfInfoPanel();

    void BuyHpPotion();
    void BuyManaPotion();
    void BuyDamagePotion();
    void BuyDefPotion();
    void BuySpeedPotion();
    void BuyNoNamePotion();

    void UseHpPotion();
    void UseManaPotion();
    void UseDamagePotion();
    void UseDefPotion();
    void UseSpeedPotion();
    void UseNoNamePotion();

    void HpPotionIsOver();
    void ManaPotionIsOver();
    void DamagePotionIsOver();
    void DefPotionIsOver();
    void SpeedPotionIsOver();
    void NoNamePotionIsOver();

    static void Describe(platform::TypeBuilder& t);

  private:
    /// One potion kind's fields, so that the six kinds share one piece of code.
    struct Kind {
        int Inventory::*count;
        float Inventory::*price;
        bool Inventory::*inUse;
        platform::Ref<platform::Button> Inventory::*buy;
        platform::Ref<platform::Button> Inventory::*use;
        platform::Ref<platform::Text> Inventory::*label;
        platform::Ref<platform::GameObject> Inventory::*buff;
        const char* overCall;
    };
    static const Kind kKinds[6];

    void Buy(const Kind& kind);
    void Use(const Kind& kind);
    GoldGiver* Gold();

    platform::Ref<GoldGiver> stats1;
    platform::Ref<platform::AudioSource> ButtonSound;
    platform::Ref<platform::AudioSource> PotionDrinking;
    platform::Ref<platform::AudioSource> InventoryOpening;
    platform::Ref<platform::AudioSource> InventoryClosing;
    /// The potions carried of each kind, as their labels show them.
    CountLabel countShown_[6];
    platform::ComponentMemo<GoldGiver> goldMemo_;
};

}  // namespace es::game
