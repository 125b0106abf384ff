// The heroine's bat familiars as their templates author them: the bite (a tenth of
// her maximum mana, critical hits, the potion, the knock-back), the lifetime that
// grows with her maximum mana, and the burst at its end, which strikes each enemy
// it covers once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abilities/Controll.h"
#include "combat/CombatLog.h"
#include "combat/FeatureBatAttackTrigger.h"
#include "combat/FeatureBatDestroy.h"
#include "combat/FeatureBatExplosion.h"
#include "platform/data/AssetDb.h"
#include "platform/presentation/Animator.h"
#include "progress/StoreKeys.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using namespace es::game;
using es::test::TestWorld;

namespace {

// The bats take their values from the heroine when they come out, so she, her mana and the sounds
// are set up first. Tests then call HeroineMaxMana before Bat, and step once so that the new bat
// has read its values before they use it.
class FeatureBatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas = es::test::AddCanvas(world);
        es::test::AddSounds(world, {"BatAttack", "KnightAttack"});
        keys::ManaRegenPer.Set(world.store(), -100.0f);
        GameObject* heroine = world.Create("Character");
        heroine->transform().SetPosition({0.0f, 300.0f, 0.0f});  // far from every fight
        mana = heroine->AddComponent<ManaScript>();
    }
    TemplateRef Load(const char* name) {
        AssetDb::TemplateResult r = world.engine().Get<AssetDb>().LoadTemplate(name);
        // A fatal assertion is not possible in a function that returns a value, so a failed load
        // is reported here and an empty reference is handed back.
        EXPECT_TRUE(r.templ) << (r.errors.empty() ? "" : r.errors.front());
        return r.templ;
    }
    /// Settles the heroine's mana before anything reads it.
    void HeroineMaxMana(float m) {
        // The heroine's first frame has to run before the values are written, or her own start-up
        // could overwrite them. Store values that she or the bats read must be set before this
        // call.
        world.scene().SpawnAll();
        world.Step();
        mana->maxmana = m;
        mana->currentmana = m;
    }
    GameObject* Bat(Vec3 at) {
        GameObject* bat = world.scene().Instantiate(Load("heroine/FeatureBat"), at, Rotation::Identity());
        return bat;
    }
    // The trigger sits on a child of the bat, not on its root; the template must contain a child
    // named Bite.
    FeatureBatAttackTrigger* Bite(GameObject* bat) {
        return bat->FindChild("Bite")->GetComponent<FeatureBatAttackTrigger>();
    }
    std::vector<GameObject*> Explosions() {
        std::vector<GameObject*> out;
        for (FeatureBatExplosion* e : world.scene().FindObjectsOfType<FeatureBatExplosion>())
            out.push_back(&e->gameObject());
        return out;
    }

    TestWorld world;
    es::test::CanvasParts canvas;
    ManaScript* mana = nullptr;
};

TEST_F(FeatureBatTest, EveryValueOfABatComesFromTheHeroinesMaximumMana) {
    keys::CritChancePer.Set(world.store(), 35.0f);
    keys::CritDamagePer.Set(world.store(), 120.0f);
    HeroineMaxMana(180.0f);
    GameObject* bat = Bat({0.0f, 0.0f, 0.0f});
    world.Step();
    EXPECT_FLOAT_EQ(Bite(bat)->damage, 18.0f);
    EXPECT_FLOAT_EQ(Bite(bat)->Mana, 180.0f);
    EXPECT_FLOAT_EQ(Bite(bat)->CritChancePer, 35.0f);
    EXPECT_FLOAT_EQ(Bite(bat)->CritDamagePer, 120.0f);
    // The lifetime is 5 s plus one second per 2000 maximum mana: 5 + 180 / 2000 = 5.09.
    EXPECT_NEAR(bat->GetComponent<FeatureBatDestroy>()->LifeTime, 5.09f, 1e-5f);
    // Values are fixed when the bat comes out: more mana later changes nothing.
    mana->maxmana = 4000.0f;
    world.Step();
    EXPECT_FLOAT_EQ(Bite(bat)->damage, 18.0f);

    // The lifetime keeps growing to 5 + 30000 / 2000 = 20 s and stops there, so 40000 gives no
    // more. With no mana the base of 5 s remains.
    const std::pair<float, float> lifetimes[] = {
        {0.0f, 5.0f}, {180.0f, 5.09f}, {20000.0f, 15.0f}, {30000.0f, 20.0f}, {40000.0f, 20.0f}};
    for (const auto& [m, seconds] : lifetimes)
        EXPECT_NEAR(FeatureBatDestroy::LifeTimeFor(m), seconds, 1e-5f) << m;
}

TEST_F(FeatureBatTest, ABiteTakesATenthOfMaximumManaDoubledByACriticalAndThePotion) {
    // The base bite is 180 / 10 = 18. A critical adds 100 percent and so doubles it, the potion
    // doubles it again, and together they give 18 * 2 * 2 = 72.
    struct Case {
        bool potion;
        float roll;  // the critical roll: 0 always succeeds, 0.99 always fails
        float lost;
    };
    const Case cases[] = {
        {false, 0.99f, 18.0f}, {false, 0.0f, 36.0f}, {true, 0.99f, 36.0f}, {true, 0.0f, 72.0f}};
    keys::CritChancePer.Set(world.store(), 50.0f);
    keys::CritDamagePer.Set(world.store(), 100.0f);
    HeroineMaxMana(180.0f);
    for (const Case& c : cases) {
        canvas.inventory->DamagePotionInUse = c.potion;
        // Knight and bat stand 300 apart, so the contact made by hand below is the one that
        // counts, and physics adds none of its own.
        EnemyHealth* knight = es::test::QuietKnight(world, {0.0f, -200.0f, 0.0f});
        GameObject* bat = Bat({0.0f, 100.0f, 0.0f});
        world.Step();
        // Scripted after the step, so that nothing drawn while the objects start up can use up the
        // value meant for the critical roll.
        world.Script({c.roll});
        Bite(bat)->OnTriggerEnter2D(es::test::Body(knight));
        EXPECT_FLOAT_EQ(500.0f - knight->currenthealth, c.lost) << c.potion << " " << c.roll;
        world.scene().Destroy(bat);
        world.scene().Destroy(&knight->gameObject());
        // The step lets the removal finish before the next case puts a new pair in the same
        // places.
        world.Step();
    }
    EXPECT_EQ(world.engine().Get<CombatLog>().of(DamageKind::Bat).hits, 4);
}

TEST_F(FeatureBatTest, ABiteSoundsAnimatesAndKnocksTheEnemyBackTheWayTheBatFaces) {
    HeroineMaxMana(100.0f);
    EnemyHealth* knight = es::test::QuietKnight(world, {0.0f, -200.0f, 0.0f});
    GameObject* bat = Bat({0.0f, 100.0f, 0.0f});
    world.Step();
    FeatureBatAttackTrigger* bite = Bite(bat);
    // The direction of the push follows this flag and not the positions: the knight is straight
    // below the bat, so position would give no side.
    bite->facingRight = true;
    auto* body = knight->GetComponent<Rigidbody2D>();
    const Vec2 before = body->velocity;
    bite->OnTriggerEnter2D(es::test::Body(knight));
    EXPECT_EQ(bite->stats.get(), knight);
    EXPECT_EQ(bite->rbmobWhomAttacked.get(), body);
    EXPECT_EQ(es::test::Sound(world, "BatAttack")->playCount(), 1);
    EXPECT_EQ(es::test::Sound(world, "KnightAttack")->playCount(), 0);
    EXPECT_EQ(bat->GetComponent<Animator>()->TriggerCount("Attacking"), 1);
    // The upward impulse is at once; the sideways push and the bat's hop are forces for the next step.
    EXPECT_FLOAT_EQ(body->velocity.y - before.y, bite->ForceUp / body->mass);
    EXPECT_GT(body->pendingForce().x, 0.0f);
    EXPECT_GT(bat->GetComponent<Rigidbody2D>()->pendingForce().y, 0.0f);

    // Facing left pushes to the left; with the knock-back off nothing is pushed at all.
    world.Step();
    bite->facingRight = false;
    bite->OnTriggerEnter2D(es::test::Body(knight));
    EXPECT_LT(body->pendingForce().x, 0.0f);
    world.Step();
    bite->offKnockBack = true;
    const float vy = body->velocity.y;
    bite->OnTriggerEnter2D(es::test::Body(knight));
    EXPECT_FLOAT_EQ(body->velocity.y, vy);
    EXPECT_EQ(body->pendingForce().x, 0.0f);
    // Three bites of 100 / 10 = 10 each: switching the knock-back off removes the push but not the
    // damage.
    EXPECT_FLOAT_EQ(knight->currenthealth, 500.0f - 3 * 10.0f);
}

// The check for an enemy comes before anything else in the contact: a wall brings no sound, no
// animation and no remembered target.
TEST_F(FeatureBatTest, SomethingWithoutEnemyHealthIsNotBitten) {
    HeroineMaxMana(100.0f);
    GameObject* wall = es::test::AddWall(world, 400.0f);
    GameObject* bat = Bat({0.0f, 100.0f, 0.0f});
    world.Step();
    Bite(bat)->OnTriggerEnter2D(*wall->GetComponent<Collider2D>());
    EXPECT_EQ(es::test::Sound(world, "BatAttack")->playCount(), 0);
    EXPECT_EQ(bat->GetComponent<Animator>()->TriggerCount("Attacking"), 0);
    EXPECT_EQ(Bite(bat)->stats.get(), nullptr);
}

TEST_F(FeatureBatTest, ABatFliesToAnEnemyAndBitesItInPlay) {
    HeroineMaxMana(200.0f);
    EnemyHealth* knight = es::test::QuietKnight(world, {40.0f, 0.0f, 0.0f});
    Bat({0.0f, 0.0f, 0.0f});
    // With 200 mana the bat lives 5.1 s, so three seconds leave it time to cover the 40 units and
    // bite before it bursts.
    world.StepSeconds(3.0f);
    EXPECT_LT(knight->currenthealth, 500.0f);
    EXPECT_GE(world.engine().Get<CombatLog>().of(DamageKind::Bat).hits, 1);
}

TEST_F(FeatureBatTest, FiveBatsReleasedTogetherBurstTogetherEachWhereItFlies) {
    HeroineMaxMana(2000.0f);  // 6 s
    // Held as Ref because the bats are destroyed during the test and each entry must then read as
    // empty.
    std::vector<Ref<GameObject>> bats;
    for (int i = 0; i < 5; ++i) bats.emplace_back(Bat({-40.0f + 20.0f * i, 100.0f, 0.0f}));
    // 2000 mana gives 5 + 1 = 6 s. The checks at 5.9 and 6.1 s show that all five bats end inside
    // the same short window.
    world.StepSeconds(5.9f);
    for (const auto& bat : bats) EXPECT_TRUE(bat) << "gone too early";
    EXPECT_TRUE(Explosions().empty());
    world.StepSeconds(0.2f);
    for (const auto& bat : bats) EXPECT_FALSE(bat) << "outlived its time";
    const std::vector<GameObject*> bursts = Explosions();
    ASSERT_EQ(bursts.size(), 5u);
    // The bats hover at height 100 with no enemy to chase, so a burst at that height appeared
    // where its bat was and not at the origin.
    for (GameObject* burst : bursts) EXPECT_FLOAT_EQ(burst->transform().position().y, 100.0f);
    EXPECT_EQ(world.engine().Get<CombatLog>().of(DamageKind::Bat).casts, 5);
    world.StepSeconds(1.0f);
    EXPECT_TRUE(Explosions().empty()) << "the bursts clear themselves away";
}

TEST_F(FeatureBatTest, TheBurstStrikesEveryEnemyItCoversOnceAndNothingAfterwards) {
    keys::CritChancePer.Set(world.store(), 0.0f);
    HeroineMaxMana(100.0f);  // 200 a blast
    // Both knights are inside the burst from the start. Its region must not close on the first
    // contact, or the second would be spared.
    EnemyHealth* left = es::test::QuietKnight(world, {-4.0f, 0.0f, 0.0f});
    EnemyHealth* right = es::test::QuietKnight(world, {4.0f, 0.0f, 0.0f});
    EnemyHealth* late = es::test::QuietKnight(world, {60.0f, 0.0f, 0.0f});
    world.Step();
    GameObject* burst = world.scene().Instantiate(Load("effects/FeatureBatExplosion"), {0.0f, 0.0f, 0.0f},
                                                  Rotation::Identity());
    world.Step(3);
    EXPECT_FLOAT_EQ(left->currenthealth, 300.0f);
    EXPECT_FLOAT_EQ(right->currenthealth, 300.0f);
    auto* explosion = burst->GetComponent<FeatureBatExplosion>();
    // The blast deals twice the maximum mana, 2 * 100 = 200, twenty times a bite.
    EXPECT_FLOAT_EQ(explosion->damage, 200.0f);
    EXPECT_FALSE(explosion->collider1->enabled());
    // A second contact from the same enemy, and an enemy that walks in later, take nothing.
    explosion->OnTriggerEnter2D(es::test::Body(left));
    // The late knight is moved right into the centre; it keeps its 500 because the collider was
    // already switched off.
    late->transform().SetPosition({0.0f, 0.0f, 0.0f});
    world.Step(3);
    EXPECT_FLOAT_EQ(left->currenthealth, 300.0f);
    EXPECT_FLOAT_EQ(late->currenthealth, 500.0f);
}

TEST_F(FeatureBatTest, ABurstThatFirstMeetsAWallStillCloses) {
    HeroineMaxMana(100.0f);
    // The wall stands in the burst, and no enemy is there. Closing must therefore not depend on
    // having struck someone, or the region would stay open for whoever walks in next.
    GameObject* wall = es::test::AddWall(world, 0.0f);
    world.Step();
    GameObject* burst = world.scene().Instantiate(Load("effects/FeatureBatExplosion"), {0.0f, 0.0f, 0.0f},
                                                  Rotation::Identity());
    world.Step(3);
    auto* explosion = burst->GetComponent<FeatureBatExplosion>();
    EXPECT_FALSE(explosion->collider1->enabled());
    (void)wall;
}

TEST_F(FeatureBatTest, TheBurstUsesTheCriticalValuesAndThePotionAsTheyWereWhenItAppeared) {
    keys::CritChancePer.Set(world.store(), 100.0f);
    keys::CritDamagePer.Set(world.store(), 50.0f);
    // Critical values and potion are set before the burst exists, since it takes them over when it
    // appears.
    canvas.inventory->DamagePotionInUse = true;
    HeroineMaxMana(100.0f);
    EnemyHealth* knight = es::test::QuietKnight(world, {0.0f, 0.0f, 0.0f}, 5000.0f);
    world.Step();
    world.scene().Instantiate(Load("effects/FeatureBatExplosion"), {0.0f, 0.0f, 0.0f}, Rotation::Identity());
    world.Step(3);
    // 200 * 1.5 * 2 = 600. The knight gets 5000 health because with the usual 500 the result would
    // be cut at zero and hide the exact figure.
    EXPECT_FLOAT_EQ(knight->currenthealth, 5000.0f - 200.0f * 1.5f * 2.0f);
}

TEST(FeatureBatRelease, EachMindControlCastWithThePerkReleasesFiveBatsThatLiveAndBurst) {
    // Perk values 0 and 2 must both release nothing: the perk counts only at exactly 1. Each round
    // builds its own world, so no bat or stored value carries over.
    for (int perk : {1, 0, 2}) {
        SCOPED_TRACE(perk);
        TestWorld world;
        es::test::CasterStage stage{world};
        keys::BatSpawn.Set(world.store(), perk);
        world.Create("ControlSpellCast")->AddComponent<AudioSource>();
        auto* spell = stage.heroine->AddComponent<Controll>();
        spell->Controll1 = world.Create("ControlArea", stage.heroine);
        spell->FeatureBat = world.engine().Get<AssetDb>().LoadTemplate("heroine/FeatureBat").templ;
        ASSERT_TRUE(spell->FeatureBat);
        // Gathers the addresses of the five separate fields so that the loop can fill them through
        // a pointer.
        Ref<GameObject>* points[] = {&spell->SpawnPoint1, &spell->SpawnPoint2, &spell->SpawnPoint3,
                                     &spell->SpawnPoint4, &spell->SpawnPoint5};
        for (int i = 0; i < 5; ++i) {
            GameObject* point = world.Create("BatPoint" + std::to_string(i), stage.heroine);
            point->transform().SetLocalPosition({-20.0f + 10.0f * static_cast<float>(i), 20.0f, 0.0f});
            *points[i] = point;
        }
        stage.Begin(20.0f);
        // Written before the cast, because the bats take their damage of 18 and lifetime of 5.09 s
        // from it as they come out.
        stage.mana->maxmana = 180.0f;
        spell->LevivateActivation();
        world.StepSeconds(0.5f);
        const auto bats = world.scene().FindObjectsOfType<FeatureBatDestroy>();
        ASSERT_EQ(bats.size(), perk == 1 ? 5u : 0u);
        for (FeatureBatDestroy* bat : bats) {
            EXPECT_NEAR(bat->LifeTime, 5.09f, 1e-5f);
            EXPECT_FLOAT_EQ(
                bat->gameObject().FindChild("Bite")->GetComponent<FeatureBatAttackTrigger>()->damage, 18.0f);
        }
        // By now 5.7 s have passed since the cast, enough for bats of 5.09 s to end even if they
        // came out late in the first half second, while their bursts have not yet cleared away.
        world.StepSeconds(5.2f);
        EXPECT_TRUE(world.scene().FindObjectsOfType<FeatureBatDestroy>().empty());
        EXPECT_EQ(world.scene().FindObjectsOfType<FeatureBatExplosion>().size(), perk == 1 ? 5u : 0u);
    }
}

}  // namespace
