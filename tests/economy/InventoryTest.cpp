// The potion inventory: the panel and its pause, buying with the battle's gold,
// drinking, the ten seconds a potion works, and its countdown indicator.
#include <gtest/gtest.h>

#include "support/EconomyFixtures.h"

using namespace es::platform;
using es::game::Inventory;
using es::test::TestWorld;

namespace {

// The values index kPotions and the widget arrays of the panel alike, so their order has to agree.
// The enum is unscoped so that they convert to an index without a cast.
enum Potion { kHp, kMana, kDamage, kDef, kSpeed, kNoName };

// Pointers to a potion's fields and functions for its methods, so that a loop can put all six
// through the same checks.
struct PotionOps {
    const char* name;
    int Inventory::*count;
    float Inventory::*price;
    bool Inventory::*inUse;
    void (*buy)(Inventory&);
    void (*use)(Inventory&);
};

// Rows stand in the order of Potion, since a test pairs kPotions[i] with ui.buy[i]. The lambdas
// capture nothing, which is what lets them convert to plain function pointers.
const PotionOps kPotions[6] = {
    {"health", &Inventory::HpPotion, &Inventory::HpPrice, &Inventory::HpPotionInUse,
     [](Inventory& i) { i.BuyHpPotion(); }, [](Inventory& i) { i.UseHpPotion(); }},
    {"mana", &Inventory::ManaPotion, &Inventory::ManaPrice, &Inventory::ManaPotionInUse,
     [](Inventory& i) { i.BuyManaPotion(); }, [](Inventory& i) { i.UseManaPotion(); }},
    {"damage", &Inventory::DamagePotion, &Inventory::DamagePrice, &Inventory::DamagePotionInUse,
     [](Inventory& i) { i.BuyDamagePotion(); }, [](Inventory& i) { i.UseDamagePotion(); }},
    {"defence", &Inventory::DefPotion, &Inventory::DefPrice, &Inventory::DefPotionInUse,
     [](Inventory& i) { i.BuyDefPotion(); }, [](Inventory& i) { i.UseDefPotion(); }},
    {"speed", &Inventory::SpeedPotion, &Inventory::SpeedPrice, &Inventory::SpeedPotionInUse,
     [](Inventory& i) { i.BuySpeedPotion(); }, [](Inventory& i) { i.UseSpeedPotion(); }},
    {"deflection", &Inventory::NoNamePotion, &Inventory::NoNamePrice, &Inventory::NoNamePotionInUse,
     [](Inventory& i) { i.BuyNoNamePotion(); }, [](Inventory& i) { i.UseNoNamePotion(); }},
};

class InventoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host = es::test::AddRewardHost(world);
        inventory = world.Create("Canvas")->AddComponent<Inventory>();
        ui = es::test::AddInventoryPanel(world, inventory);
        inventory->AllowBuying = true;
        // One price for all potions, so 5 is the figure behind each gold amount below.
        for (const PotionOps& p : kPotions) inventory->*p.price = 5.0f;
    }
    /// Starts the scene with `gold` gathered and shown.
    void Begin(float gold) {
        // The gold belongs to the host, not to the inventory. Tests set counts and permissions
        // before calling Begin, so the two frames run here already take them into account.
        host.gold->Rcoins = gold;
        world.Step(2);
    }

    TestWorld world;
    es::test::RewardHostParts host;
    Inventory* inventory = nullptr;
    es::test::InventoryParts ui;
};

// 12 - 5 - 5 leaves 2, less than the price, so the button closes. The frames still run while the
// open panel pauses the game.
TEST_F(InventoryTest, BuyingSpendsThePriceUntilTheButtonGivesUp) {
    Begin(12.0f);
    inventory->GoToInventory();
    EXPECT_TRUE(ui.buy[kMana]->interactable);
    ui.buy[kMana]->Click();
    world.Step();
    ui.buy[kMana]->Click();
    world.Step();
    EXPECT_EQ(inventory->ManaPotion, 2);
    EXPECT_FLOAT_EQ(host.gold->Rcoins, 2.0f);
    EXPECT_EQ(ui.click->playCount(), 2);
    world.Step();
    EXPECT_FALSE(ui.buy[kMana]->interactable);
    EXPECT_EQ(ui.count[kMana]->text, "2");
}

// The boundary case: 5 is enough for a price of 5, both for the button and for the purchase.
TEST_F(InventoryTest, GoldExactlyThePriceBuysAndLeavesNothing) {
    Begin(5.0f);
    EXPECT_TRUE(ui.buy[kDef]->interactable);
    inventory->BuyDefPotion();
    EXPECT_EQ(inventory->DefPotion, 1);
    EXPECT_FLOAT_EQ(host.gold->Rcoins, 0.0f);
}

TEST_F(InventoryTest, TooLittleGoldBuysNothingAndChangesNothing) {
    Begin(4.99f);
    for (int i = 0; i < 6; ++i) {
        const PotionOps& p = kPotions[i];
        SCOPED_TRACE(p.name);
        EXPECT_FALSE(ui.buy[i]->interactable);
        // Calls the method directly, past the closed button, so the refusal has to come from the
        // method itself.
        p.buy(*inventory);
        EXPECT_EQ(inventory->*p.count, 0);
    }
    EXPECT_FLOAT_EQ(host.gold->Rcoins, 4.99f);
    EXPECT_FLOAT_EQ(inventory->gold, 4.99f);
    EXPECT_EQ(ui.click->playCount(), 0);
}

// 7 pays for one potion, not two. With no frame between the calls, the second must already see the
// 2 that are left. The sum is checked, so one purchase succeeding is enough.
TEST_F(InventoryTest, TwoPurchasesInOneFrameCannotSpendTheSameGold) {
    Begin(7.0f);
    inventory->BuyHpPotion();
    inventory->BuyManaPotion();
    EXPECT_EQ(inventory->HpPotion + inventory->ManaPotion, 1);
    EXPECT_FLOAT_EQ(host.gold->Rcoins, 2.0f);
}

TEST_F(InventoryTest, WhereBuyingIsNotAllowedNoGoldBuysAndThePlainButtonOpensThePanel) {
    // Set before Begin, and with far more gold than the price, so the permission alone can be what
    // keeps the buttons closed.
    inventory->AllowBuying = false;
    Begin(1000.0f);
    for (Button* b : ui.buy) EXPECT_FALSE(b->interactable);
    EXPECT_TRUE(ui.openButton->activeSelf());
    EXPECT_FALSE(ui.openButtonGold->activeSelf());
    inventory->GoOutOfInventory();  // shows the gold button; the next frame hides it again
    world.Step();
    EXPECT_FALSE(ui.openButtonGold->activeSelf());
}

TEST_F(InventoryTest, ThePanelPausesTheGameWhileItIsOpen) {
    Begin(0.0f);
    // Wires the button with object, component and method name, so opening is tested through a
    // click and not by a direct call.
    ui.openButtonGold->AddComponent<Button>()->onClick = {
        {&inventory->gameObject(), "Inventory", "GoToInventory", {}}};
    world.Step();
    ui.openButtonGold->GetComponent<Button>()->Click();
    EXPECT_TRUE(ui.panel->activeSelf());
    EXPECT_FALSE(ui.openButtonGold->activeSelf());
    EXPECT_FLOAT_EQ(world.engine().timeScale(), 0.0f);
    EXPECT_EQ(ui.opening->playCount(), 1);

    inventory->GoToInfoPanel();
    EXPECT_FALSE(ui.panel->activeSelf());
    EXPECT_TRUE(ui.infoPanel->activeSelf());
    inventory->GoOutOfInfoPanel();
    EXPECT_TRUE(ui.panel->activeSelf());
    EXPECT_FALSE(ui.infoPanel->activeSelf());
    // Returns to the info page on purpose: leaving the inventory from there must close both panels
    // and let time run again.
    inventory->GoToInfoPanel();
    EXPECT_FLOAT_EQ(world.engine().timeScale(), 0.0f);  // the info page keeps the pause

    inventory->GoOutOfInventory();
    EXPECT_FALSE(ui.panel->activeSelf());
    EXPECT_FALSE(ui.infoPanel->activeSelf());
    EXPECT_TRUE(ui.openButtonGold->activeSelf());
    EXPECT_FLOAT_EQ(world.engine().timeScale(), 1.0f);
    EXPECT_EQ(ui.closing->playCount(), 2);
}

TEST_F(InventoryTest, EachPotionWorksForExactlyTenSecondsOfGameTime) {
    for (const PotionOps& p : kPotions) {
        SCOPED_TRACE(p.name);
        inventory->*p.count = 1;
        // Called again for each potion, here mainly to run frames with the new count. The potions
        // are tested one after another in the same world.
        Begin(0.0f);
        p.use(*inventory);
        EXPECT_TRUE(inventory->*p.inUse);
        EXPECT_EQ(inventory->*p.count, 0);
        // The checks lie 0.05 seconds on either side of ten: still working at 9.95, over at 10.05.
        world.StepSeconds(9.95f);
        EXPECT_TRUE(inventory->*p.inUse);
        world.StepSeconds(0.1f);
        EXPECT_FALSE(inventory->*p.inUse);
    }
    EXPECT_EQ(ui.drinking->playCount(), 6);
}

TEST_F(InventoryTest, DrinkingAPotionAlreadyInUseIsRefused) {
    // Two potions, so a refusal can be due to the one in use and not to an empty stock.
    inventory->DamagePotion = 2;
    Begin(0.0f);
    inventory->UseDamagePotion();
    world.Step();
    EXPECT_FALSE(ui.drink[kDamage]->interactable);
    world.StepSeconds(6.0f);
    inventory->UseDamagePotion();  // a press that slipped past the button
    EXPECT_EQ(inventory->DamagePotion, 1);
    EXPECT_EQ(ui.drinking->playCount(), 1);
    // 6 + 4.1 = 10.1 seconds after the first drink. Had the refused press restarted the clock, the
    // potion would work until 16.
    world.StepSeconds(4.1f);  // the first potion's ten seconds are up, not extended
    EXPECT_FALSE(inventory->DamagePotionInUse);
    world.Step();
    // One potion is left and none is working, so the button opens again.
    EXPECT_TRUE(ui.drink[kDamage]->interactable);
}

TEST_F(InventoryTest, DrinkingTheLastOneLeavesNoneAndTheButtonOff) {
    inventory->HpPotion = 1;
    Begin(0.0f);
    inventory->GoToInventory();
    EXPECT_TRUE(ui.drink[kHp]->interactable);
    ui.drink[kHp]->Click();
    world.Step();
    EXPECT_EQ(ui.count[kHp]->text, "0");
    EXPECT_FALSE(ui.drink[kHp]->interactable);
    inventory->GoOutOfInventory();
    // Past the ten seconds, so the button can no longer be off because of a working potion; the
    // empty stock keeps it off.
    world.StepSeconds(10.5f);
    EXPECT_FALSE(ui.drink[kHp]->interactable);
    // Pressed past the button with none left: the count must stay at 0 and not become -1, and no
    // effect may start.
    inventory->UseHpPotion();
    EXPECT_EQ(inventory->HpPotion, 0);
    EXPECT_FALSE(inventory->HpPotionInUse);
}

TEST_F(InventoryTest, ThePauseHoldsThePotionsClock) {
    inventory->DamagePotion = 1;
    Begin(0.0f);
    inventory->UseDamagePotion();
    world.StepSeconds(3.0f);
    inventory->GoToInventory();
    const float left = ui.countdown[kDamage]->currentAmount;
    // A minute of frames at time scale 0 adds nothing to the potion's clock or to the indicator.
    world.StepSeconds(60.0f);
    EXPECT_TRUE(inventory->DamagePotionInUse);
    EXPECT_FLOAT_EQ(ui.countdown[kDamage]->currentAmount, left);
    inventory->GoOutOfInventory();
    // Only unpaused time counts: 3 + 6.95 = 9.95, still working, and 0.1 more makes 10.05.
    world.StepSeconds(6.95f);
    EXPECT_TRUE(inventory->DamagePotionInUse);
    world.StepSeconds(0.1f);
    EXPECT_FALSE(inventory->DamagePotionInUse);
}

TEST_F(InventoryTest, TheIndicatorCountsTenSecondsDownAndHidesItsBuff) {
    inventory->SpeedPotion = 1;
    Begin(0.0f);
    inventory->UseSpeedPotion();
    EXPECT_TRUE(ui.buff[kSpeed]->activeSelf());
    world.Step();
    Text* seconds = ui.buff[kSpeed]->FindChild("Seconds")->GetComponent<Text>();
    Image* bar = ui.buff[kSpeed]->FindChild("Bar")->GetComponent<Image>();
    EXPECT_EQ(seconds->text, "9");  // 9.98 truncated
    // The bar shows the remaining share of ten seconds, 9.98 / 10.
    EXPECT_NEAR(bar->fillAmount(), 0.998f, 1e-3f);
    world.StepSeconds(5.0f);
    // About 4.98 remain, again cut to whole seconds, and the bar stands at 0.498.
    EXPECT_EQ(seconds->text, "4");
    EXPECT_NEAR(bar->fillAmount(), 0.498f, 1e-2f);
    world.StepSeconds(5.1f);
    // The time has run past the end, but text and bar stop at zero and do not go negative; the
    // buff is then hidden.
    EXPECT_EQ(seconds->text, "0");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_FALSE(ui.buff[kSpeed]->activeSelf());
}

TEST_F(InventoryTest, ASecondPotionRestartsAnIndicatorThatHasNotHiddenYet) {
    inventory->ManaPotion = 2;
    // At half speed about 5 of its 10 seconds remain when the potion ends after 10.1, so its buff
    // is still showing when the second potion is drunk.
    ui.countdown[kMana]->speed = 0.5f;  // an indicator slower than the potion
    Begin(0.0f);
    inventory->UseManaPotion();
    world.StepSeconds(10.1f);
    ASSERT_FALSE(inventory->ManaPotionInUse);
    ASSERT_TRUE(ui.buff[kMana]->activeSelf());
    inventory->UseManaPotion();
    world.Step();
    // Close to 10 and not to the 5 that were left: drinking refills an indicator that is still
    // running.
    EXPECT_NEAR(ui.countdown[kMana]->currentAmount, 10.0f, 0.01f);
}

}  // namespace
