// Gold and crystal pickups: homing in on the heroine, paying once, and staying put
// when there is nobody to pay or nowhere to go.
#include <gtest/gtest.h>

#include "progress/StoreKeys.h"
#include "support/EconomyFixtures.h"

using namespace es::platform;
using es::game::Crystalgiver;
using es::game::FlyingCrystal;
using es::game::FlyingGold;
using es::game::Gold;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

// Gold and crystals share the "Money" tag, so this one count covers both kinds. It drops only when
// a pickup has left the scene, which the tests use to tell a removed pickup from one that is
// merely paid.
int Pickups(TestWorld& world) {
    return static_cast<int>(world.scene().FindGameObjectsWithTag("Money").size());
}

TEST(FlyingPickupTest, MovesTowardTheHeroineAtItsSpeedAndLandsExactlyOnHer) {
    TestWorld world;
    GameObject* heroine = world.Create("Character");
    heroine->transform().SetLocalPosition({0.0f, 10.0f, 0.0f});
    FlyingGold* coin = es::test::AddFlyingPickup<FlyingGold>(world, {30.0f, 50.0f, 4.0f}, 1.0f);
    // One step covers 0.5 units. The way to her is (-30, -40), 50 long, so the step takes a
    // hundredth of it: 0.3 in x and 0.4 in y.
    world.Step();  // Start finds her; the first Update moves it already
    Vec3 p = coin->transform().position();
    EXPECT_NEAR(p.x, 30.0f - 0.3f, 1e-4f);  // 0.5 units along (-30, -40)
    EXPECT_NEAR(p.y, 50.0f - 0.4f, 1e-4f);
    // The coin was created at z 4 and must be at z 0 after a single step. The depth has no share
    // in the distance either: counting it would shorten the x and y moves by more than the
    // tolerance allows.
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    // The gap of (0.2, 0.3) is about 0.36 long, less than the 0.5 a step covers. An uncapped move
    // would carry the coin past her and leave it swinging from side to side.
    coin->transform().SetPosition({0.2f, 10.3f, 0.0f});  // closer than one frame's move
    world.Step();
    p = coin->transform().position();
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 10.0f);
}

TEST(FlyingPickupTest, WithoutTheHeroineItStaysWhereItIs) {
    TestWorld world;
    // No object in this world is the heroine, so the pickup has no target. Ten steps show that it
    // does not drift toward the origin or some other default point instead.
    FlyingCrystal* crystal = es::test::AddFlyingPickup<FlyingCrystal>(world, {30.0f, 50.0f, 0.0f}, 1.0f);
    world.Step(10);
    EXPECT_FLOAT_EQ(crystal->transform().position().x, 30.0f);
    EXPECT_FLOAT_EQ(crystal->transform().position().y, 50.0f);
}

class PickupPayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A balance other than zero tells a payout that adds to the stored crystals from one that
        // replaces them. It is written before the host exists, so it is there whenever the host
        // reads it.
        keys::Crystals.Set(world.store(), 10.0f);
        host = es::test::AddRewardHost(world);
        heroine = es::test::AddPickupCollector(world, {0.0f, 0.0f, 0.0f});
    }

    TestWorld world;
    es::test::RewardHostParts host;
    GameObject* heroine = nullptr;
};

TEST_F(PickupPayoutTest, FlyingPickupsReachTheHeroineAndCountOnce) {
    es::test::AddFlyingPickup<FlyingGold>(world, {40.0f, 0.0f, 0.0f}, 5.0f);
    es::test::AddFlyingPickup<FlyingGold>(world, {-25.0f, 20.0f, 0.0f}, 2.0f);
    es::test::AddFlyingPickup<FlyingCrystal>(world, {0.0f, 45.0f, 0.0f}, 3.0f);
    // The farthest pickup is 45 units out. At 0.5 units a step it needs at most 90 steps, a second
    // and a half, so three seconds leave room to spare.
    world.StepSeconds(3.0f);
    EXPECT_EQ(Pickups(world), 0);
    EXPECT_FLOAT_EQ(host.gold->Rcoins, 7.0f);
    EXPECT_FLOAT_EQ(host.crystals->RCrystals, 3.0f);
    EXPECT_EQ(host.goldLabel->text, "7");
    world.StepSeconds(1.0f);  // she keeps standing where they vanished
    EXPECT_FLOAT_EQ(host.gold->Rcoins, 7.0f);
}

TEST_F(PickupPayoutTest, CrystalsAreStoredInTheFrameTheyAreCollected) {
    es::test::AddFlyingPickup<FlyingCrystal>(world, {20.0f, 0.0f, 0.0f}, 2.0f);
    // Twenty units take at most 40 steps, and the limit of 120 ends the loop if the crystal is
    // never taken. The check after the loop then fails, so a pickup that never arrives cannot pass
    // unnoticed.
    for (int frame = 0; frame < 120 && host.crystals->RCrystals == 0.0f; ++frame) {
        world.Step();
        if (host.crystals->RCrystals > 0.0f) {
            // The host's count and the stored balance must change in the same frame: 10 + 2 = 12.
            // A store written one frame later would still read 10 here.
            EXPECT_FLOAT_EQ(keys::Crystals.Get(world.store(), 0.0f), 12.0f);
        } else {
            EXPECT_FLOAT_EQ(keys::Crystals.Get(world.store(), 0.0f), 10.0f);
        }
    }
    EXPECT_FLOAT_EQ(host.crystals->RCrystals, 2.0f);
}

TEST_F(PickupPayoutTest, ASecondTouchBeforeTheRemovalPaysNothing) {
    FlyingCrystal* crystal = es::test::AddFlyingPickup<FlyingCrystal>(world, {60.0f, 0.0f, 0.0f}, 1.0f);
    FlyingGold* coin = es::test::AddFlyingPickup<FlyingGold>(world, {-60.0f, 0.0f, 0.0f}, 1.0f);
    world.Step();
    Collider2D& body = *heroine->GetComponent<Collider2D>();
    // Both pickups are still about 60 units away, so these direct calls are the only touches. No
    // step runs between the pair, so the object still exists at the second call and has to refuse
    // a second payment itself.
    crystal->OnTriggerEnter2D(body);
    crystal->OnTriggerEnter2D(body);
    coin->OnTriggerEnter2D(body);
    coin->OnTriggerEnter2D(body);
    EXPECT_FLOAT_EQ(host.crystals->RCrystals, 1.0f);
    EXPECT_FLOAT_EQ(host.gold->Rcoins, 1.0f);
    world.Step();
    EXPECT_EQ(Pickups(world), 0);
}

TEST_F(PickupPayoutTest, OnlyTheHeroineTakesThem) {
    FlyingGold* coin = es::test::AddFlyingPickup<FlyingGold>(world, {60.0f, 0.0f, 0.0f}, 1.0f);
    GameObject* knight = world.Create("Knight");
    knight->SetTag("Enemy");
    auto* box = knight->AddComponent<BoxCollider2D>();
    world.Step();
    // The collider is a real one but belongs to an object tagged "Enemy". The coin must neither
    // pay nor disappear, hence the checks on both the count and the gold.
    coin->OnTriggerEnter2D(*box);
    world.Step();
    EXPECT_EQ(Pickups(world), 1);
    EXPECT_FLOAT_EQ(host.gold->Rcoins, 0.0f);
}

TEST_F(PickupPayoutTest, RestingPickupsAreTakenWhenSheBumpsIntoThem) {
    for (bool crystal : {false, true}) {
        GameObject* go = world.Create(crystal ? "Crystal" : "Coin");
        go->SetTag("Money");
        go->SetLayer(PhysicsLayers::NameToLayer("Pickup"));
        // The coin lies at 12 and the crystal at -12, on opposite sides of her, so each pass takes
        // one kind and the two payouts can be checked apart.
        go->transform().SetLocalPosition({crystal ? -12.0f : 12.0f, 0.0f, 0.0f});
        go->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
        go->AddComponent<BoxCollider2D>()->size = {3.0f, 3.0f, 0.0f};
        if (crystal)
            go->AddComponent<Crystalgiver>()->crystal = 4.0f;
        else
            go->AddComponent<Gold>()->gold = 3.0f;
    }
    world.Step();
    auto* rb = heroine->GetComponent<Rigidbody2D>();
    // At 40 units a second, half a second takes her about 20 units, past the coin at 12. The way
    // back lasts a full second, about 40 units, and so reaches beyond the crystal at -12.
    rb->velocity = {40.0f, 0.0f};
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(host.gold->Rcoins, 3.0f);
    rb->velocity = {-40.0f, 0.0f};
    world.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(host.crystals->RCrystals, 4.0f);
    EXPECT_EQ(Pickups(world), 0);
}

TEST(PickupWithoutHostTest, AMissingRewardHostLeavesThePickupUnpaidInPlace) {
    TestWorld world;
    GameObject* heroine = es::test::AddPickupCollector(world, {0.0f, 0.0f, 0.0f});
    FlyingGold* coin = es::test::AddFlyingPickup<FlyingGold>(world, {10.0f, 0.0f, 0.0f}, 1.0f);
    world.StepSeconds(1.0f);
    EXPECT_EQ(Pickups(world), 1);
    // The coin has covered its 10 units and lies on her, so it did reach her. With no host to
    // credit, it must stay in the scene instead of vanishing unpaid.
    EXPECT_FLOAT_EQ(coin->transform().position().x, heroine->transform().position().x);
}

}  // namespace
