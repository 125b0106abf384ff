/*
 * Sells permanent bonuses for crystals. Start loads the balance, the purchases, the bases and the
 * percentages from the store; the purchase methods and the reset then change only the fields, and
 * the next Update writes them back and recomputes the values on the labels. Start has to come
 * first, since Update would otherwise store the fields before they were loaded.
 */
#include "economy/Shop.h"

#include "combat/SpellHit.h"
#include "flow/ClickSound.h"
#include "platform/core/Format.h"
#include "platform/scene/GameObject.h"
#include "progress/StoreKeys.h"

namespace es::game {

using platform::FormatFixed;

namespace {

// Prices are whole numbers so that the spent total in UsedCrystals, and with it the refund, adds
// up exactly.
constexpr int kPrice = 10;
constexpr int kBigPrice = 100;

/// Health and mana as the heroine gets them: (base + bought), raised by the bonus.
float Raised(float base, float bought, float percent) {
    // The percentage raises base and purchases together: base 100, bought 25 and 20 percent give
    // 125 * 1.2 = 150. Zero percent leaves the plain sum.
    return (base + bought) * (percent / 100.0f + 1.0f);
}

// A label that is not set is skipped, so the value is still computed and stored without it.
void Show(platform::Text* label, float value, int decimals) {
    if (label) label->text = FormatFixed(value, decimals);
}

}  // namespace

// Prices, steps and the fixed mana and levitation bases are not listed here: they are set in code
// alone.
void Shop::Describe(platform::TypeBuilder& t) {
    t.Field("crystals", &Shop::crystals)
        .Field("UsedCrystals", &Shop::UsedCrystals)
        .Field("CrystalsText", &Shop::CrystalsText)
        .Field("BaseHealth", &Shop::BaseHealth)
        .Field("BaseMana", &Shop::BaseMana)
        .Field("BaseAttack", &Shop::BaseAttack)
        .Field("BaseFireball", &Shop::BaseFireball)
        .Field("BaseRain", &Shop::BaseRain)
        .Field("BaseAir", &Shop::BaseAir)
        .Field("BaseMine", &Shop::BaseMine)
        .Field("boughthealth", &Shop::boughthealth)
        .Field("healthToShow", &Shop::healthToShow)
        .Field("healthToShowtext", &Shop::healthToShowtext)
        .Field("boughtmana", &Shop::boughtmana)
        .Field("manaToShow", &Shop::manaToShow)
        .Field("manaToShowtext", &Shop::manaToShowtext)
        .Field("boughtAttack", &Shop::boughtAttack)
        .Field("AttackToShow", &Shop::AttackToShow)
        .Field("AttackToShowtext", &Shop::AttackToShowtext)
        .Field("boughtFireball", &Shop::boughtFireball)
        .Field("FireballToShow", &Shop::FireballToShow)
        .Field("FireballToShowtext", &Shop::FireballToShowtext)
        .Field("boughtRain", &Shop::boughtRain)
        .Field("RainToShow", &Shop::RainToShow)
        .Field("RainToShowtext", &Shop::RainToShowtext)
        .Field("boughtAir", &Shop::boughtAir)
        .Field("AirToShow", &Shop::AirToShow)
        .Field("AirToShowtext", &Shop::AirToShowtext)
        .Field("boughtMine", &Shop::boughtMine)
        .Field("MineToShow", &Shop::MineToShow)
        .Field("MineToShowtext", &Shop::MineToShowtext)
        .Field("boughtLevitation", &Shop::boughtLevitation)
        .Field("LevitationToShow", &Shop::LevitationToShow)
        .Field("LevitationToShowtext", &Shop::LevitationToShowtext)
        .Field("HealthPer", &Shop::HealthPer)
        .Field("ManaPer", &Shop::ManaPer)
        .Field("DamagePer", &Shop::DamagePer)
        .Field("ButtonSound", &Shop::ButtonSound)
        .Op("BuyHealth", &Shop::BuyHealth)
        .Op("BuyMana", &Shop::BuyMana)
        .Op("BuyAttack", &Shop::BuyAttack)
        .Op("BuyFireball", &Shop::BuyFireball)
        .Op("BuyRain", &Shop::BuyRain)
        .Op("BuyAir", &Shop::BuyAir)
        .Op("BuyMine", &Shop::BuyMine)
        .Op("BuyLevitation", &Shop::BuyLevitation)
        .Op("BuyHealth100", &Shop::BuyHealth100)
        .Op("BuyMana100", &Shop::BuyMana100)
        .Op("BuyAttack100", &Shop::BuyAttack100)
        .Op("BuyFireball100", &Shop::BuyFireball100)
        .Op("BuyRain100", &Shop::BuyRain100)
        .Op("BuyAir100", &Shop::BuyAir100)
        .Op("BuyMine100", &Shop::BuyMine100)
        .Op("Resset", &Shop::Resset);
}

void Shop::Start() {
    auto& s = store();
    crystals = keys::Crystals.Get(s, crystals);
    UsedCrystals = keys::UsedCrystals.Get(s, UsedCrystals);
    BaseHealth = keys::BaseHealth.Get(s, BaseHealth);
    BaseMana = keys::BaseMana.Get(s, BaseMana);
    BaseAttack = keys::BaseAttack.Get(s, BaseAttack);
    BaseFireball = keys::BaseFireball.Get(s, BaseFireball);
    BaseRain = keys::BaseRain.Get(s, BaseRain);
    BaseAir = keys::BaseAir.Get(s, BaseAir);
    BaseMine = keys::BaseMine.Get(s, BaseMine);
    boughthealth = keys::BoughtHealth.Get(s, boughthealth);
    boughtmana = keys::BoughtMana.Get(s, boughtmana);
    boughtAttack = keys::BoughtAttack.Get(s, boughtAttack);
    boughtFireball = keys::BoughtFireball.Get(s, boughtFireball);
    boughtRain = keys::BoughtRain.Get(s, boughtRain);
    boughtAir = keys::BoughtAir.Get(s, boughtAir);
    boughtMine = keys::BoughtMine.Get(s, boughtMine);
    boughtLevitation = keys::BoughtLevitation.Get(s, boughtLevitation);
    HealthPer = keys::HealthPer.Get(s, HealthPer);
    ManaPer = keys::ManaPer.Get(s, ManaPer);
    DamagePer = keys::DamagePer.Get(s, DamagePer);
    ButtonSound = FindClickSound(*this);
}

// While the shop runs, its fields decide the balance and the purchases: whatever another object
// writes to those keys is replaced on the next frame. The three percentages go the other way and
// are only read.
void Shop::Update() {
    auto& s = store();
    // The attribute screen may share this scene: follow the bonuses it writes,
    // so each value shown is the one the next battle will read.
    HealthPer = keys::HealthPer.Get(s, HealthPer);
    ManaPer = keys::ManaPer.Get(s, ManaPer);
    DamagePer = keys::DamagePer.Get(s, DamagePer);

    keys::Crystals.Set(s, crystals);
    Show(CrystalsText.get(), crystals, 0);
    keys::UsedCrystals.Set(s, UsedCrystals);

    keys::BoughtHealth.Set(s, boughthealth);
    healthToShow = Raised(BaseHealth, boughthealth, HealthPer);
    Show(healthToShowtext.get(), healthToShow, 0);
    keys::BoughtMana.Set(s, boughtmana);
    // Uses the fixed base, not the loaded BaseMana: 20 bought at 10 percent show (100 + 20) * 1.1
    // = 132.
    manaToShow = Raised(kManaBase, boughtmana, ManaPer);
    Show(manaToShowtext.get(), manaToShow, 0);
    keys::BoughtAttack.Set(s, boughtAttack);
    // The strike and the four spells share DamagePer, so a change of that one percentage moves all
    // five damage labels.
    AttackToShow = DealerDamage(BaseAttack, boughtAttack, DamagePer);
    Show(AttackToShowtext.get(), AttackToShow, 0);
    keys::BoughtFireball.Set(s, boughtFireball);
    FireballToShow = DealerDamage(BaseFireball, boughtFireball, DamagePer);
    Show(FireballToShowtext.get(), FireballToShow, 0);
    keys::BoughtRain.Set(s, boughtRain);
    RainToShow = DealerDamage(BaseRain, boughtRain, DamagePer);
    Show(RainToShowtext.get(), RainToShow, 0);
    keys::BoughtAir.Set(s, boughtAir);
    AirToShow = DealerDamage(BaseAir, boughtAir, DamagePer);
    Show(AirToShowtext.get(), AirToShow, 0);
    keys::BoughtMine.Set(s, boughtMine);
    MineToShow = DealerDamage(BaseMine, boughtMine, DamagePer);
    Show(MineToShowtext.get(), MineToShow, 0);
    keys::BoughtLevitation.Set(s, boughtLevitation);
    // No percentage applies to levitation. One decimal is shown because a purchase adds only 0.1:
    // three of them read 3.3, where whole numbers would hide the change.
    LevitationToShow = boughtLevitation + kLevitationBase;
    Show(LevitationToShowtext.get(), LevitationToShow, 1);
}

// Every purchase goes through here. `bought` must be one of the fields that Resset clears:
// UsedCrystals holds only a total, not what it was spent on, so a bonus left out there would be
// refunded and kept.
void Shop::Buy(float& bought, int price, float increment) {
    // The buttons are guarded one frame behind the balance; two presses in one
    // frame must still not spend crystals the player does not have.
    // Written so that a balance that is not a number buys nothing either.
    if (!(crystals >= static_cast<float>(price))) return;
    // With 25 crystals and a price of 10, two purchases leave 5 and count 20 as spent; the third
    // returns above and makes no click.
    crystals -= static_cast<float>(price);
    UsedCrystals += price;
    bought += increment;
    Click();
}

// The step is in points before the percentage: 5 points at 20 percent raise the shown health by 6.
void Shop::BuyHealth() {
    Buy(boughthealth, kPrice, 5.0f);
}
void Shop::BuyMana() {
    Buy(boughtmana, kPrice, 5.0f);
}
void Shop::BuyAttack() {
    Buy(boughtAttack, kPrice, 2.0f);
}
void Shop::BuyFireball() {
    Buy(boughtFireball, kPrice, 2.0f);
}
void Shop::BuyRain() {
    Buy(boughtRain, kPrice, 1.0f);
}
void Shop::BuyAir() {
    Buy(boughtAir, kPrice, 4.0f);
}
void Shop::BuyMine() {
    Buy(boughtMine, kPrice, 4.0f);
}
// The one bonus without a 100-crystal version.
void Shop::BuyLevitation() {
    Buy(boughtLevitation, kPrice, 0.1f);
}
// The large purchases cost ten times as much for ten times the step, so the rate is the same. They
// need the whole price at once: 99 crystals buy nothing here but still pay for nine small steps.
void Shop::BuyHealth100() {
    Buy(boughthealth, kBigPrice, 50.0f);
}
void Shop::BuyMana100() {
    Buy(boughtmana, kBigPrice, 50.0f);
}
void Shop::BuyAttack100() {
    Buy(boughtAttack, kBigPrice, 20.0f);
}
void Shop::BuyFireball100() {
    Buy(boughtFireball, kBigPrice, 20.0f);
}
void Shop::BuyRain100() {
    Buy(boughtRain, kBigPrice, 10.0f);
}
void Shop::BuyAir100() {
    Buy(boughtAir, kBigPrice, 40.0f);
}
void Shop::BuyMine100() {
    Buy(boughtMine, kBigPrice, 40.0f);
}

// The refund is added before the counter is cleared, and clearing it makes a second reset in a row
// refund nothing. After one 10-crystal and one 100-crystal purchase, 110 come back. A bonus added
// to the shop must be zeroed here too. The store follows on the next Update.
void Shop::Resset() {
    crystals += static_cast<float>(UsedCrystals);
    UsedCrystals = 0;
    boughthealth = boughtmana = boughtAttack = boughtFireball = 0.0f;
    boughtRain = boughtAir = boughtMine = boughtLevitation = 0.0f;
    Click();
}

void Shop::Click() {
    PlayClick(ButtonSound);
}

ES_REGISTER(Shop)

}  // namespace es::game
