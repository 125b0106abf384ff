// The skill shop: purchases in steps of 10 and 100 crystals, the reset refund,
// the guard on the buttons and the values shown as combat will use them.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "combat/AttackTrigger.h"
#include "combat/DmgOnCollide.h"
#include "combat/ExplosionDmg.h"
#include "combat/FireBallExplodeTrigger.h"
#include "combat/RainExplodeTrigger.h"
#include "economy/ButtonDeactivator.h"
#include "economy/Shop.h"
#include "platform/presentation/Audio.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"
#include "support/HeroineVitals.h"
#include "support/TestWorld.h"

using namespace es::game;
using namespace es::platform;
using es::test::TestWorld;

namespace {

/// The level-1 base values, as a new installation's first scene writes them.
void WriteLevelOneBases(ProgressStore& s) {
    // The values follow the order of LevelBaseKeys, and the loop below runs to the size of that
    // list. A key added there needs a value here at the same position, or the loop reads past the
    // array.
    const float bases[] = {50, 50, 20, 20, 10, 40, 40};
    for (size_t i = 0; i < LevelBaseKeys().size(); ++i) LevelBaseKeys()[i]->Set(s, bases[i]);
}

struct ShopScreen {
    TestWorld world;
    Shop* shop = nullptr;
    AudioSource* click = nullptr;
    // These point to the shop's own fields, not to the texts, so Create can fill the fields
    // through them and Shown can read them later. Their order is the order of the expected values
    // in the tests.
    std::vector<Ref<Text>*> labels;

    // Creating the shop is a separate call so that a test can write the store first. A balance
    // stored after the shop has started is overwritten by it.
    void Create() {
        click = world.Create("ButtonSound")->AddComponent<AudioSource>();
        GameObject* root = world.Create("SkillShop");
        shop = root->AddComponent<Shop>();
        labels = {&shop->healthToShowtext,   &shop->manaToShowtext,       &shop->AttackToShowtext,
                  &shop->FireballToShowtext, &shop->RainToShowtext,       &shop->AirToShowtext,
                  &shop->MineToShowtext,     &shop->LevitationToShowtext, &shop->CrystalsText};
        int i = 0;
        for (Ref<Text>* label : labels)
            *label = world.Create("L" + std::to_string(i++), root)->AddComponent<Text>();
        // The objects start only now, when the labels are wired, so the shop never runs with half
        // of its fields empty.
        world.scene().SpawnAll();
    }
    ProgressStore& store() { return world.store(); }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (Ref<Text>* label : labels) out.push_back((*label)->text);
        return out;
    }
    // The default of -1 tells a key that was never written from one that holds 0. The same holds
    // for the other reads with -1 in these tests.
    float Crystals() { return keys::Crystals.Get(store(), -1.0f); }
    int Used() { return keys::UsedCrystals.Get(store(), -1); }
};

TEST(Shop, LevelOneWithNothingBoughtShowsTheBaseValues) {
    ShopScreen w;
    WriteLevelOneBases(w.store());
    keys::Crystals.Set(w.store(), 35.0f);
    w.Create();
    w.world.Step();
    // Mana reads 100 over a base of 50, and levitation reads 3.0 although it has no base in the
    // store. Both therefore contain a part that comes neither from the level nor from purchases.
    EXPECT_EQ(w.Shown(), (std::vector<std::string>{"50", "100", "20", "20", "10", "40", "40", "3.0", "35"}));
}

TEST(Shop, HealthIsShownWithItsBonus) {
    ShopScreen w;
    WriteLevelOneBases(w.store());
    keys::HealthPer.Set(w.store(), 20.0f);
    keys::Crystals.Set(w.store(), 20.0f);
    w.Create();
    w.world.Step();
    // Two steps of 5 make the order of the sum visible. The bonus must apply to base and purchases
    // together, giving 72; applied to the base alone it would give 50 x 1.2 + 10 = 70.
    w.shop->BuyHealth();
    w.shop->BuyHealth();
    w.world.Step();
    EXPECT_EQ(w.shop->healthToShowtext->text, "72");  // (50 + 10) x 1.2
}

struct PurchaseCase {
    const char* op;
    const FloatKey* key;
    int price;
    float increment;
};

// Each 100-crystal row gives ten times its 10-crystal step, so buying in bulk earns no discount.
// Levitation has only the small step.
const PurchaseCase kPurchases[] = {
    {"BuyHealth", &keys::BoughtHealth, 10, 5},      {"BuyMana", &keys::BoughtMana, 10, 5},
    {"BuyAttack", &keys::BoughtAttack, 10, 2},      {"BuyFireball", &keys::BoughtFireball, 10, 2},
    {"BuyRain", &keys::BoughtRain, 10, 1},          {"BuyAir", &keys::BoughtAir, 10, 4},
    {"BuyMine", &keys::BoughtMine, 10, 4},          {"BuyLevitation", &keys::BoughtLevitation, 10, 0.1f},
    {"BuyHealth100", &keys::BoughtHealth, 100, 50}, {"BuyMana100", &keys::BoughtMana, 100, 50},
    {"BuyAttack100", &keys::BoughtAttack, 100, 20}, {"BuyFireball100", &keys::BoughtFireball, 100, 20},
    {"BuyRain100", &keys::BoughtRain, 100, 10},     {"BuyAir100", &keys::BoughtAir, 100, 40},
    {"BuyMine100", &keys::BoughtMine, 100, 40},
};

TEST(Shop, EachPurchasePaysItsPriceForItsStep) {
    for (const PurchaseCase& c : kPurchases) {
        SCOPED_TRACE(c.op);
        ShopScreen w;
        keys::Crystals.Set(w.store(), 250.0f);
        // Starting from 1 shows that a purchase adds to what is owned: one step of rain must give
        // 2, not 1. UsedCrystals is left unset, so afterwards it holds the price of this purchase
        // alone.
        c.key->Set(w.store(), 1.0f);  // bought on an earlier visit
        w.Create();
        w.world.Step();
        // The purchase is called by component and method name, the way a button's click event does
        // it. A method renamed without its table row fails here.
        ASSERT_TRUE(InvokeEventCall({&w.shop->gameObject(), "Shop", c.op, {}}));
        EXPECT_EQ(w.Crystals(), 250.0f);  // the store hears of it in the next frame step
        w.world.Step();
        EXPECT_EQ(w.Crystals(), 250.0f - static_cast<float>(c.price));
        EXPECT_EQ(w.Used(), c.price);
        EXPECT_FLOAT_EQ(c.key->Get(w.store(), -1), 1.0f + c.increment);
        EXPECT_EQ(w.click->playCount(), 1);
        for (const FloatKey* other : PurchaseKeys()) {
            if (other == c.key) continue;
            // Expecting 0 and not the -1 default means that the shop writes all its purchase keys,
            // including those nothing was bought for.
            EXPECT_EQ(other->Get(w.store(), -1), 0.0f) << other->name();
        }
    }
}

TEST(Shop, APurchaseTheCrystalsCannotPayChangesNothing) {
    for (const PurchaseCase& c : kPurchases) {
        SCOPED_TRACE(c.op);
        ShopScreen w;
        // One crystal short of the price, 9 or 99, is the closest balance that must still be
        // refused.
        keys::Crystals.Set(w.store(), static_cast<float>(c.price) - 1.0f);
        w.Create();
        w.world.Step();
        InvokeEventCall({&w.shop->gameObject(), "Shop", c.op, {}});
        w.world.Step();
        EXPECT_EQ(w.Crystals(), static_cast<float>(c.price) - 1.0f);
        EXPECT_EQ(w.Used(), 0);
        for (const FloatKey* key : PurchaseKeys()) EXPECT_EQ(key->Get(w.store(), -1), 0.0f) << key->name();
        // The click sound belongs to a purchase that went through, so a refused press stays
        // silent.
        EXPECT_EQ(w.click->playCount(), 0);
    }
}

TEST(Shop, ABalanceThatIsNotANumberBuysNothing) {
    ShopScreen w;
    // Every ordered comparison with NaN is false. A guard written as "refuse if the balance is
    // below the price" would let the purchase through; only asking whether the balance covers the
    // price refuses it.
    keys::Crystals.Set(w.store(), std::numeric_limits<float>::quiet_NaN());
    w.Create();
    w.world.Step();
    w.shop->BuyHealth100();
    w.shop->BuyMana();
    w.world.Step();
    EXPECT_EQ(w.Used(), 0);
    for (const FloatKey* key : PurchaseKeys()) EXPECT_EQ(key->Get(w.store(), -1), 0.0f) << key->name();
}

TEST(Shop, TwoPressesInOneFrameSpendOnlyWhatIsThere) {
    ShopScreen w;
    keys::Crystals.Set(w.store(), 10.0f);
    w.Create();
    w.world.Step();
    w.shop->BuyAttack();
    // No frame has passed, so the store still shows 10 crystals. The second press has to be judged
    // by the shop's own running balance, or it would spend the same 10 twice.
    w.shop->BuyAttack();
    w.world.Step();
    EXPECT_EQ(w.Crystals(), 0.0f);
    EXPECT_EQ(w.Used(), 10);
    EXPECT_EQ(keys::BoughtAttack.Get(w.store(), -1), 2.0f);
}

TEST(Shop, ResetRefundsExactlyWhatWasSpentSinceTheLastReset) {
    ShopScreen w;
    keys::Crystals.Set(w.store(), 200.0f);
    w.Create();
    w.world.Step();
    w.shop->BuyHealth();
    w.shop->BuyHealth();
    w.shop->BuyHealth();
    w.shop->BuyMana100();
    w.world.Step();
    // Three steps at 10 and one at 100 cost 130, which leaves 70 of the 200.
    EXPECT_EQ(w.Crystals(), 70.0f);
    EXPECT_EQ(w.Used(), 130);
    w.shop->Resset();
    w.world.Step();
    EXPECT_EQ(w.Crystals(), 200.0f);
    EXPECT_EQ(w.Used(), 0);
    for (const FloatKey* key : PurchaseKeys()) EXPECT_EQ(key->Get(w.store(), -1), 0.0f) << key->name();
    // Four purchases and the reset each play the click once.
    EXPECT_EQ(w.click->playCount(), 5);
}

TEST(Shop, CrystalsWonInBattleAreKeptByTheReset) {
    // An earlier visit spent 130; a battle since then brought the balance to 500.
    ShopScreen w;
    keys::Crystals.Set(w.store(), 500.0f);
    // The seeded amounts agree with each other: 15 health is three steps at 10 crystals and 50
    // mana is one step at 100, 130 in all.
    keys::UsedCrystals.Set(w.store(), 130);
    keys::BoughtHealth.Set(w.store(), 15.0f);
    keys::BoughtMana.Set(w.store(), 50.0f);
    w.Create();
    w.world.Step();
    w.shop->BuyRain();
    // The reset follows the purchase in the same frame, so the refund must already include the 10
    // crystals just spent, although the store has not heard of them yet.
    w.shop->Resset();
    w.world.Step();
    EXPECT_EQ(w.Crystals(), 630.0f);  // 490 left + 140 spent since the last reset
    EXPECT_EQ(w.Used(), 0);
    EXPECT_EQ(keys::BoughtHealth.Get(w.store(), -1), 0.0f);
}

TEST(Shop, TheShopOwnsTheCrystalsKeyWhileItExists) {
    ShopScreen w;
    keys::Crystals.Set(w.store(), 40.0f);
    w.Create();
    w.world.Step();
    // A write from outside is replaced by the shop's balance at the next step. Code that pays out
    // crystals while a shop exists cannot do so through the store alone.
    keys::Crystals.Set(w.store(), 999.0f);
    w.world.Step();
    EXPECT_EQ(w.Crystals(), 40.0f);
}

TEST(Shop, TenLevitationPurchasesShowFour) {
    ShopScreen w;
    keys::Crystals.Set(w.store(), 100.0f);
    w.Create();
    w.world.Step();
    // Ten additions of 0.1 in float need not make exactly 1. The label shows one decimal, so the
    // small error must not surface as anything other than 3.0 + 1.0.
    for (int i = 0; i < 10; ++i) w.shop->BuyLevitation();
    w.world.Step();
    EXPECT_EQ(w.shop->LevitationToShowtext->text, "4.0");
}

TEST(Shop, BonusesSpentInTheSameSceneReachTheValuesShown) {
    ShopScreen w;
    WriteLevelOneBases(w.store());
    w.Create();
    w.world.Step();
    // Unlike the crystals, the bonus percentages belong to others, and the shop has to read them
    // again while it runs: 20 x 1.5 = 30.
    keys::DamagePer.Set(w.store(), 50.0f);  // the attribute screen's write
    w.world.Step();
    EXPECT_EQ(w.shop->AttackToShowtext->text, "30");
}

// What the shop shows is what the battle's behaviours compute from the same store.
TEST(Shop, ValuesShownAreTheOnesCombatUses) {
    TestWorld world;
    ProgressStore& s = world.store();
    // The bases, purchases and percentages are chosen so that results need not be whole, such as
    // (490 + 55) x 1.26 = 686.7 for health. Rounding on one side only would then show.
    const float bases[] = {490, 490, 196, 196, 98, 392, 392};
    for (size_t i = 0; i < LevelBaseKeys().size(); ++i) LevelBaseKeys()[i]->Set(s, bases[i]);
    keys::BoughtHealth.Set(s, 55.0f);
    keys::BoughtMana.Set(s, 35.0f);
    keys::BoughtAttack.Set(s, 22.0f);
    keys::BoughtFireball.Set(s, 14.0f);
    keys::BoughtRain.Set(s, 3.0f);
    keys::BoughtAir.Set(s, 40.0f);
    keys::BoughtMine.Set(s, 8.0f);
    keys::HealthPer.Set(s, 26.0f);
    keys::ManaPer.Set(s, 36.0f);
    keys::DamagePer.Set(s, 37.5f);

    es::test::HeroineVitals heroine(world);
    auto* strike = world.Create("CharactersAttack")->AddComponent<AttackTrigger>();
    auto* fireball = world.Create("FireBall")->AddComponent<FireBallExplodeTrigger>();
    auto* rain = world.Create("Rain")->AddComponent<RainExplodeTrigger>();
    auto* dive = world.Create("AirAttack")->AddComponent<DmgOnCollide>();
    auto* mine = world.Create("MineExplosion")->AddComponent<ExplosionDmg>();
    auto* shop = world.Create("SkillShop")->AddComponent<Shop>();
    heroine.Begin();
    world.Step();

    // These comparisons are exact, with no tolerance. A change to the formula, even to the order
    // of its operations, has to be made in the shop and in combat alike.
    EXPECT_EQ(shop->healthToShow, heroine.damage->maxhealth);
    EXPECT_EQ(shop->manaToShow, heroine.mana->maxmana);
    EXPECT_EQ(shop->AttackToShow, strike->damage);
    EXPECT_EQ(shop->FireballToShow, fireball->damage);
    EXPECT_EQ(shop->RainToShow, rain->damage);
    EXPECT_EQ(shop->AirToShow, dive->damage);
    EXPECT_EQ(shop->MineToShow, mine->damage);
}

struct GuardedShop {
    TestWorld world;
    Shop* shop = nullptr;
    std::vector<Button*> tens;
    std::vector<Button*> hundreds;

    /// The shop with one guard per price, as the skill screens author it.
    void Create(float crystals) {
        keys::Crystals.Set(world.store(), crystals);
        GameObject* root = world.Create("SkillShop");
        shop = root->AddComponent<Shop>();
        auto* ten = root->AddComponent<ButtonDeactivator>();
        auto* hundred = root->AddComponent<ButtonDeactivator>();
        // Only this guard gets a price. The other keeps its default, which the cases below show to
        // be 10.
        hundred->PriceCrystals = 100.0f;
        // Pointers to members let one loop fill the same slot in both guards. Health comes first,
        // so tens[0] is the health button.
        Ref<Button> ButtonDeactivator::*slots[] = {
            &ButtonDeactivator::HealthButton,  &ButtonDeactivator::ManaButton,
            &ButtonDeactivator::AttackButton1, &ButtonDeactivator::FireballButton,
            &ButtonDeactivator::RainButton,    &ButtonDeactivator::AirButton,
            &ButtonDeactivator::MineButton,    &ButtonDeactivator::LevitationButton};
        int i = 0;
        for (auto slot : slots) {
            tens.push_back(world.Create("Buy" + std::to_string(i), root)->AddComponent<Button>());
            ten->*slot = tens.back();
            // Levitation has no 100-crystal purchase, so that slot of the second guard stays empty
            // and the guard has to cope with it. This is why there are eight tens but seven
            // hundreds.
            if (slot != &ButtonDeactivator::LevitationButton) {
                hundreds.push_back(world.Create("Buy100" + std::to_string(i), root)->AddComponent<Button>());
                hundred->*slot = hundreds.back();
            }
            ++i;
        }
        world.scene().SpawnAll();
    }
    static int Usable(const std::vector<Button*>& buttons) {
        int n = 0;
        for (Button* b : buttons) n += b->IsUsable() ? 1 : 0;
        return n;
    }
};

TEST(ButtonDeactivator, ButtonsRespondOnlyWhileTheirPriceIsCovered) {
    struct Case {
        float crystals;
        int tens, hundreds;
    };
    // The cases sit on the edges: 9 covers nothing, 10 is just enough, and 99.5 must not be
    // rounded up to 100.
    for (Case c : {Case{9, 0, 0}, Case{10, 8, 0}, Case{99.5f, 8, 0}, Case{100, 8, 7}}) {
        SCOPED_TRACE(c.crystals);
        GuardedShop w;
        w.Create(c.crystals);
        w.world.Step();
        EXPECT_EQ(GuardedShop::Usable(w.tens), c.tens);
        EXPECT_EQ(GuardedShop::Usable(w.hundreds), c.hundreds);
    }
}

TEST(ButtonDeactivator, ThePurchaseThatEmptiesTheBalanceSwitchesTheButtonsOff) {
    GuardedShop w;
    w.Create(10.0f);
    w.world.Step();
    w.tens[0]->onClick = {{&w.shop->gameObject(), "Shop", "BuyHealth", {}}};
    ASSERT_TRUE(w.tens[0]->Click());
    w.world.Step(2);  // the guard reads the balance the shop wrote
    EXPECT_EQ(GuardedShop::Usable(w.tens), 0);
    // A button that is switched off refuses the click, so the purchase behind it is never called.
    // The checks below confirm it: one step of 5 health and a balance of 0, not below.
    EXPECT_FALSE(w.tens[0]->Click());
    w.world.Step();
    EXPECT_EQ(keys::Crystals.Get(w.world.store(), -1), 0.0f);
    EXPECT_EQ(keys::BoughtHealth.Get(w.world.store(), -1), 5.0f);
}

}  // namespace
