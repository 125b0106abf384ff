/*
 * Sells six kinds of potion for the battle's gold and lets the player drink them, all through one
 * table, kKinds, whose rows point at each kind's fields. Update copies the gold, then sets buttons
 * and count labels from it and from the counts. The methods named after a potion only pick a row
 * for Buy or Use: Buy turns gold into a count, and Use turns a count into a shown buff and
 * schedules the call that clears the in-use flag. The panel methods also stop and restart game
 * time.
 */
#include "economy/Inventory.h"

#include <iterator>

#include "economy/GoldGiver.h"
#include "flow/ClickSound.h"
#include "flow/NamedComponent.h"
#include "platform/core/Format.h"
#include "platform/scene/Engine.h"

namespace es::game {

using platform::GameObject;
using platform::Play;
using platform::Ref;
using platform::Show;

namespace {

// A reference that resolves to no button is skipped, so a button may be left unassigned.
void SetInteractable(const Ref<platform::Button>& button, bool on) {
    if (platform::Button* b = button.get()) b->interactable = on;
}

}  // namespace

// Row order matters: the Buy and Use methods pick rows by number, and Update pairs row i with
// countShown_[i], so a row moved here needs its numbers changed there. The entries are pointers to
// members, applied with this->*. The closing string is the name under which Describe registers the
// method that ends that potion.
const Inventory::Kind Inventory::kKinds[6] = {
    {&Inventory::HpPotion, &Inventory::HpPrice, &Inventory::HpPotionInUse, &Inventory::HpBuyButton,
     &Inventory::HpUse, &Inventory::HpPotionT, &Inventory::HpBuff, "HpPotionIsOver"},
    {&Inventory::ManaPotion, &Inventory::ManaPrice, &Inventory::ManaPotionInUse, &Inventory::ManaBuyButton,
     &Inventory::ManaUse, &Inventory::ManaPotionT, &Inventory::ManaBuff, "ManaPotionIsOver"},
    {&Inventory::DamagePotion, &Inventory::DamagePrice, &Inventory::DamagePotionInUse,
     &Inventory::DamageBuyButton, &Inventory::DamageUse, &Inventory::DamagePotionT, &Inventory::DamageBuff,
     "DamagePotionIsOver"},
    {&Inventory::DefPotion, &Inventory::DefPrice, &Inventory::DefPotionInUse, &Inventory::DefBuyButton,
     &Inventory::DefUse, &Inventory::DefPotionT, &Inventory::DefBuff, "DefPotionIsOver"},
    {&Inventory::SpeedPotion, &Inventory::SpeedPrice, &Inventory::SpeedPotionInUse,
     &Inventory::SpeedBuyButton, &Inventory::SpeedUse, &Inventory::SpeedPotionT, &Inventory::SpeedBuff,
     "SpeedPotionIsOver"},
    {&Inventory::NoNamePotion, &Inventory::NoNamePrice, &Inventory::NoNamePotionInUse,
     &Inventory::NoNameBuyButton, &Inventory::NoNameUse, &Inventory::NoNamePotionT, &Inventory::NoNameBuff,
     "NoNamePotionIsOver"},
};

void Inventory::Start() {
    // This reference is the one Buy charges; Update reads the gold through Gold() instead.
    stats1 = FindComponent<GoldGiver>("RewardHost");
    ButtonSound = FindClickSound(*this);
    PotionDrinking = FindComponent<platform::AudioSource>("PotionDrinking");
    InventoryOpening = FindComponent<platform::AudioSource>("InventoryOpening");
    InventoryClosing = FindComponent<platform::AudioSource>("InventoryClosing");
}

GoldGiver* Inventory::Gold() {
    return NamedComponent(*this, "RewardHost", goldMemo_);
}

void Inventory::Update() {
    // When no giver is found, gold keeps its last value and the buy buttons go on being judged by
    // it.
    if (const GoldGiver* giver = Gold()) gold = giver->coins;
    if (AllowBuying) {
        // The price itself is enough: 10 gold enables a potion costing 10, while 9.5 does not.
        for (const Kind& k : kKinds) SetInteractable(this->*k.buy, gold >= this->*k.price);
    } else {
        // Repeated every frame while buying is off, so the gold button that GoOutOfInventory shows
        // is hidden again at the next Update.
        Show(InventoryButton, true);
        Show(InventoryButtonGold, false);
        for (const Kind& k : kKinds) SetInteractable(this->*k.buy, false);
    }
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        const Kind& k = kKinds[i];
        if (platform::Text* label = (this->*k.label).get()) countShown_[i].Show(*label, this->*k.count);
        // With three potions left and one of that kind still working, the button stays disabled
        // until the end call has cleared the flag.
        SetInteractable(this->*k.use, this->*k.count > 0 && !(this->*k.inUse));
    }
}

// ---- the panel -----------------------------------------------------------------------------

void Inventory::GoToInventory() {
    Show(InventoryPanel, true);
    Show(InventoryButtonGold, false);
    // Game time stands still from here until GoOutOfInventory, which sets the scale to 1 whatever
    // it was before.
    engine().SetTimeScale(0.0f);
    Play(InventoryOpening);
}

void Inventory::GoOutOfInventory() {
    Show(InventoryPanel, false);
    // Hides the info panel too, so closing works from either panel.
    Show(InventoryInfoPanel, false);
    Show(InventoryButtonGold, true);
    engine().SetTimeScale(1.0f);
    Play(InventoryClosing);
}

// Swaps the panels without touching the time scale, so a pause begun by GoToInventory carries on
// while the player reads.
void Inventory::GoToInfoPanel() {
    Show(InventoryPanel, false);
    Show(InventoryInfoPanel, true);
    Play(InventoryOpening);
}

// Leads back to the inventory panel, not to the battle; time restarts only in GoOutOfInventory.
void Inventory::GoOutOfInfoPanel() {
    Show(InventoryPanel, true);
    Show(InventoryInfoPanel, false);
    Play(InventoryClosing);
}

// ---- buying and drinking -------------------------------------------------------------------

void Inventory::Buy(const Kind& kind) {
    const float price = this->*kind.price;
    // Checked here again because the button's state dates from the last Update. Written as a
    // negated comparison, it also refuses when either value is NaN.
    if (!(gold >= price)) return;
    this->*kind.count += 1;
    // Spent gold is gone from this frame on: a second purchase before the counter's next
    // frame must not spend it again.
    gold -= price;
    // Charges the giver's own total, from which later frames refresh gold; without this the spent
    // amount would come back. With 25 gold and a price of 10, both totals go to 15. The price is
    // negated because MinusGold adds its argument.
    if (GoldGiver* giver = stats1.get()) giver->MinusGold(-price);
    Play(ButtonSound);
}

void Inventory::Use(const Kind& kind) {
    // The drink buttons already refuse these; a click or key that slips past them must not
    // leave a negative count, nor restart a potion whose first end call would cut it short.
    if (this->*kind.count <= 0 || this->*kind.inUse) return;
    // Set before the end call is scheduled, so a second drink of this kind is refused above until
    // that call clears the flag. Other kinds have their own flags and can work at the same time.
    this->*kind.inUse = true;
    this->*kind.count -= 1;
    // Without a buff object the potion is still spent and its end call still scheduled.
    if (GameObject* buff = (this->*kind.buff).get()) {
        // Shown afresh so that its countdown starts again even if it had not hidden itself yet.
        buff->SetActive(false);
        buff->SetActive(true);
    }
    // The end method is found by name after kPotionDuration and clears only the flag; hiding the
    // buff is left to the buff's own countdown.
    Invoke(kind.overCall, kPotionDuration);
    Play(PotionDrinking);
}

// Row numbers here and in the Use methods must follow kKinds: 0 Hp, 1 Mana, 2 Damage, 3 Def, 4
// Speed, 5 NoName.
void Inventory::BuyHpPotion() {
    Buy(kKinds[0]);
}
void Inventory::BuyManaPotion() {
    Buy(kKinds[1]);
}
void Inventory::BuyDamagePotion() {
    Buy(kKinds[2]);
}
void Inventory::BuyDefPotion() {
    Buy(kKinds[3]);
}
void Inventory::BuySpeedPotion() {
    Buy(kKinds[4]);
}
void Inventory::BuyNoNamePotion() {
    Buy(kKinds[5]);
}

void Inventory::UseHpPotion() {
    Use(kKinds[0]);
}
void Inventory::UseManaPotion() {
    Use(kKinds[1]);
}
void Inventory::UseDamagePotion() {
    Use(kKinds[2]);
}
void Inventory::UseDefPotion() {
    Use(kKinds[3]);
}
void Inventory::UseSpeedPotion() {
    Use(kKinds[4]);
}
void Inventory::UseNoNamePotion() {
    Use(kKinds[5]);
}

// Reached through the Invoke in Use. The drink button returns at the next Update, provided the
// count is still above zero.
void Inventory::HpPotionIsOver() {
    HpPotionInUse = false;
}
void Inventory::ManaPotionIsOver() {
    ManaPotionInUse = false;
}
void Inventory::DamagePotionIsOver() {
    DamagePotionInUse = false;
}
void Inventory::DefPotionIsOver() {
    DefPotionInUse = false;
}
void Inventory::SpeedPotionIsOver() {
    SpeedPotionInUse = false;
}
void Inventory::NoNamePotionIsOver() {
    NoNamePotionInUse = false;
}

void Inventory::Describe(platform::TypeBuilder& t) {
    t.Field("InventoryButton", &Inventory::InventoryButton);
    t.Field("InventoryButtonGold", &Inventory::InventoryButtonGold);
    t.Field("InventoryPanel", &Inventory::InventoryPanel);
    t.Field("InventoryInfoPanel", &Inventory::InventoryInfoPanel);
    t.Field("HpBuyButton", &Inventory::HpBuyButton);
    t.Field("ManaBuyButton", &Inventory::ManaBuyButton);
    t.Field("DamageBuyButton", &Inventory::DamageBuyButton);
    t.Field("DefBuyButton", &Inventory::DefBuyButton);
    t.Field("SpeedBuyButton", &Inventory::SpeedBuyButton);
    t.Field("NoNameBuyButton", &Inventory::NoNameBuyButton);
    t.Field("HpUse", &Inventory::HpUse);
    t.Field("ManaUse", &Inventory::ManaUse);
    t.Field("DamageUse", &Inventory::DamageUse);
    t.Field("DefUse", &Inventory::DefUse);
    t.Field("SpeedUse", &Inventory::SpeedUse);
    t.Field("NoNameUse", &Inventory::NoNameUse);
    t.Field("HpPotion", &Inventory::HpPotion);
    t.Field("ManaPotion", &Inventory::ManaPotion);
    t.Field("DamagePotion", &Inventory::DamagePotion);
    t.Field("DefPotion", &Inventory::DefPotion);
    t.Field("SpeedPotion", &Inventory::SpeedPotion);
    t.Field("NoNamePotion", &Inventory::NoNamePotion);
    t.Field("HpPotionT", &Inventory::HpPotionT);
    t.Field("ManaPotionT", &Inventory::ManaPotionT);
    t.Field("DamagePotionT", &Inventory::DamagePotionT);
    t.Field("DefPotionT", &Inventory::DefPotionT);
    t.Field("SpeedPotionT", &Inventory::SpeedPotionT);
    t.Field("NoNamePotionT", &Inventory::NoNamePotionT);
    t.Field("HpPrice", &Inventory::HpPrice);
    t.Field("ManaPrice", &Inventory::ManaPrice);
    t.Field("DamagePrice", &Inventory::DamagePrice);
    t.Field("DefPrice", &Inventory::DefPrice);
    t.Field("SpeedPrice", &Inventory::SpeedPrice);
    t.Field("NoNamePrice", &Inventory::NoNamePrice);
    t.Field("AllowBuying", &Inventory::AllowBuying);
    t.Field("gold", &Inventory::gold);
    t.Field("HpPotionInUse", &Inventory::HpPotionInUse);
    t.Field("ManaPotionInUse", &Inventory::ManaPotionInUse);
    t.Field("DamagePotionInUse", &Inventory::DamagePotionInUse);
    t.Field("DefPotionInUse", &Inventory::DefPotionInUse);
    t.Field("SpeedPotionInUse", &Inventory::SpeedPotionInUse);
    t.Field("NoNamePotionInUse", &Inventory::NoNamePotionInUse);
    t.Field("HpBuff", &Inventory::HpBuff);
    t.Field("ManaBuff", &Inventory::ManaBuff);
    t.Field("DamageBuff", &Inventory::DamageBuff);
    t.Field("DefBuff", &Inventory::DefBuff);
    t.Field("SpeedBuff", &Inventory::SpeedBuff);
    t.Field("NoNameBuff", &Inventory::NoNameBuff);
    t.Op("GoToInventory", &Inventory::GoToInventory);
    t.Op("GoOutOfInventory", &Inventory::GoOutOfInventory);
    t.Op("GoToInfoPanel", &Inventory::GoToInfoPanel);
    t.Op("GoOutOfInfoPanel", &Inventory::GoOutOfInfoPanel);
    t.Op("BuyHpPotion", &Inventory::BuyHpPotion);
    t.Op("BuyManaPotion", &Inventory::BuyManaPotion);
    t.Op("BuyDamagePotion", &Inventory::BuyDamagePotion);
    t.Op("BuyDefPotion", &Inventory::BuyDefPotion);
    t.Op("BuySpeedPotion", &Inventory::BuySpeedPotion);
    t.Op("BuyNoNamePotion", &Inventory::BuyNoNamePotion);
    t.Op("UseHpPotion", &Inventory::UseHpPotion);
    t.Op("UseManaPotion", &Inventory::UseManaPotion);
    t.Op("UseDamagePotion", &Inventory::UseDamagePotion);
    t.Op("UseDefPotion", &Inventory::UseDefPotion);
    t.Op("UseSpeedPotion", &Inventory::UseSpeedPotion);
    t.Op("UseNoNamePotion", &Inventory::UseNoNamePotion);
    // These six names must stay equal to the strings in kKinds: Use schedules by string, so the
    // compiler cannot notice a mismatch, and a flag that is never cleared would block its potion.
    t.Op("HpPotionIsOver", &Inventory::HpPotionIsOver);
    t.Op("ManaPotionIsOver", &Inventory::ManaPotionIsOver);
    t.Op("DamagePotionIsOver", &Inventory::DamagePotionIsOver);
    t.Op("DefPotionIsOver", &Inventory::DefPotionIsOver);
    t.Op("SpeedPotionIsOver", &Inventory::SpeedPotionIsOver);
    t.Op("NoNamePotionIsOver", &Inventory::NoNamePotionIsOver);
}

ES_REGISTER(Inventory)

}  // namespace es::game
