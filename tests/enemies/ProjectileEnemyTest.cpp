// Ranged enemies' projectiles: level flight toward where the foe stood, the hit
// and burst at the first foe, walls, growth and piercing; the ordinary one hurts
// only the heroine, the controlled one only enemies.
#include <gtest/gtest.h>

#include <type_traits>

#include "combat/CombatLog.h"
#include "enemies/ProjectileEnemy.h"
#include "support/EnemyFixtures.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::EnemyProjectile;
using es::game::ProjectileEnemy;
using es::game::ProjectileEnemyWhenControlled;
using es::test::EnemyBattle;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

class ProjectileEnemyTest : public ::testing::Test {
  protected:
    // The heroine stands at x -40, left of most shots, and her large mass keeps contacts from
    // shifting her.
    explicit ProjectileEnemyTest()
        : battle(world, {.heroineAt = {-40.0f, 0.0f, 0.0f}, .heroineMass = 1000.0f}) {}

    /// A projectile of kind T at `at` on the enemies' layer (the controlled one on
    /// theirs), with a trigger circle and a kinematic body; dormant.
    template <class T>
    T* Shot(Vec3 at, float speed = 100.0f) {
        GameObject* go = world.Create("Arrow");
        const bool controlled = std::is_same_v<T, ProjectileEnemyWhenControlled>;
        go->SetLayer(es::test::LayerNamed(controlled ? "ControlledEnemy" : "Enemy"));
        go->transform().SetPosition(at);
        // A kinematic body is not pulled by gravity, so the flight stays level unless the
        // projectile itself sets a vertical speed.
        go->AddComponent<Rigidbody2D>()->bodyType = BodyType2D::Kinematic;
        auto* circle = go->AddComponent<CircleCollider2D>();
        circle->isTrigger = true;
        circle->radius = 1.0f;
        auto* p = go->AddComponent<T>();
        // The values are set while the projectile is still dormant; the first step then starts it
        // with them.
        p->speed = speed;
        p->lifeTime = 3.0f;
        p->damage = 7.0f;
        p->Explosion = es::test::MarkerTemplate("ArrowBurst");
        return p;
    }
    // Adds each comparison as 0 or 1. Bursts are root objects, so they outlive the projectile that
    // made them and can be counted after it is gone.
    int Bursts() {
        int n = 0;
        for (const GameObject* go : world.scene().roots()) n += go->name() == "ArrowBurst";
        return n;
    }
    float HeroineLost() const { return battle.heroine().maxhealth - battle.heroine().currenthealth; }

    TestWorld world;
    EnemyBattle battle;
};

}  // namespace

TEST_F(ProjectileEnemyTest, FliesLevelTowardWhereSheStoodAndEndsAtItsFirstHit) {
    // She is 8 units above the line of flight, so a projectile aimed straight at her would show a
    // vertical speed in the check below.
    battle.vitals.character->transform().SetPosition({-40.0f, 8.0f, 0.0f});  // above its line
    auto* p = Shot<ProjectileEnemy>({0.0f, 0.0f, 0.0f});
    world.Step(1, kDt);
    EXPECT_EQ(p->rb->velocity.x, -100.0f);
    EXPECT_EQ(p->rb->velocity.y, 0.0f);
    // She steps down onto its line; it keeps its course.
    battle.vitals.character->transform().SetPosition({-40.0f, 0.0f, 0.0f});
    // At speed 100 this covers 60 units, more than the 40 between them, and it stays well under
    // the 3 s lifetime, so only a hit can have ended the flight.
    world.StepSeconds(0.6f, kDt);
    EXPECT_FLOAT_EQ(HeroineLost(), 7.0f);
    EXPECT_EQ(Bursts(), 1);
    EXPECT_EQ(world.scene().Find("Arrow"), nullptr);
}

TEST_F(ProjectileEnemyTest, AProjectileRightAboveHerHasNoSideToFlyToAndOnlyItsLifeEndsIt) {
    // The projectile shares her x of -40. Only the horizontal side decides the direction, and a
    // difference of zero gives none, so the speed is 0.
    auto* p = Shot<ProjectileEnemy>({-40.0f, 30.0f, 0.0f});
    world.Step(1, kDt);
    EXPECT_EQ(p->rb->velocity.x, 0.0f);
    world.StepSeconds(2.9f, kDt);
    EXPECT_NE(world.scene().Find("Arrow"), nullptr);
    // The total passes the lifetime of 3 s here. Running out of life removes the projectile
    // without a burst, unlike a hit.
    world.StepSeconds(0.2f, kDt);
    EXPECT_EQ(world.scene().Find("Arrow"), nullptr);
    EXPECT_EQ(Bursts(), 0);
}

TEST_F(ProjectileEnemyTest, EachKindHurtsOnlyItsOwnFoe) {
    struct Case {
        bool controlled;
        bool atEnemy;
        float heroineLost, enemyLost;
        bool ends;
    };
    for (const Case c : {Case{false, false, 7.0f, 0.0f, true}, Case{false, true, 0.0f, 0.0f, false},
                         Case{true, false, 0.0f, 0.0f, false}, Case{true, true, 0.0f, 7.0f, true}}) {
        SCOPED_TRACE(testing::Message() << "controlled " << c.controlled << " at enemy " << c.atEnemy);
        // A new world for each case keeps damage and the combat log's hit count from carrying over
        // to the next one.
        TestWorld fresh;
        EnemyBattle b(fresh);
        es::game::EnemyHealth* enemy = es::test::QuietKnight(fresh, {100.0f, 0.0f, 0.0f}, 100.0f);
        GameObject* go = fresh.Create("Arrow");
        // The cast gives both branches a common pointer type, so the rest of the case runs the
        // same way for either kind.
        EnemyProjectile* p =
            c.controlled ? static_cast<EnemyProjectile*>(go->AddComponent<ProjectileEnemyWhenControlled>())
                         : go->AddComponent<ProjectileEnemy>();
        p->damage = 7.0f;
        p->lifeTime = 5.0f;
        fresh.Step(1, kDt);
        Collider2D& victim = c.atEnemy ? es::test::Body(enemy) : *static_cast<Collider2D*>(b.heroineBox);
        // This projectile was given no collider, so the direct call is its only contact and the
        // losses below come from exactly one hit.
        p->OnTriggerEnter2D(victim);
        EXPECT_FLOAT_EQ(b.heroine().maxhealth - b.heroine().currenthealth, c.heroineLost);
        EXPECT_FLOAT_EQ(enemy->maxhealth - enemy->currenthealth, c.enemyLost);
        EXPECT_EQ(p->IsDestroying(), c.ends);
        // The log must show one hit of the Controlled kind when the controlled projectile strikes
        // an enemy, and none in the other three cases.
        EXPECT_EQ(fresh.engine().Get<es::game::CombatLog>().of(es::game::DamageKind::Controlled).hits,
                  c.controlled && c.atEnemy ? 1 : 0);
    }
}

TEST_F(ProjectileEnemyTest, AWallEndsItAndAnUntaggedRegionDoesNot) {
    auto* p = Shot<ProjectileEnemy>({0.0f, 0.0f, 0.0f});
    GameObject* region = world.Create("HopRegion");
    auto* regionBox = region->AddComponent<BoxCollider2D>();
    regionBox->isTrigger = true;
    GameObject* wall = es::test::AddWall(world, -20.0f);
    world.Step(1, kDt);
    // The region is tried first because the wall ends the projectile. After it the projectile must
    // still be live, with no burst made.
    p->OnTriggerEnter2D(*regionBox);
    EXPECT_FALSE(p->IsDestroying());
    EXPECT_EQ(Bursts(), 0);
    p->OnTriggerEnter2D(*wall->GetComponent<Collider2D>());
    EXPECT_TRUE(p->IsDestroying());
    world.Step(1, kDt);
    EXPECT_EQ(Bursts(), 1);
}

TEST_F(ProjectileEnemyTest, GrowthScalesAndCapsItAndFromFiftyItPiercesHer) {
    struct Case {
        float c;
        float damage, critChance, critDamage;
        bool pierces;
    };
    // Damage grows with the factor without a limit: 7 x 3 = 21 and 7 x 50 = 350. Critical damage
    // grows from 100 to 300 at factor 3, but stops at 500 for factor 50. The critical chance of 90
    // is cut to 80 even at factor 1.
    for (const Case c : {Case{1.0f, 7.0f, 80.0f, 100.0f, false}, Case{3.0f, 21.0f, 80.0f, 300.0f, false},
                         Case{50.0f, 350.0f, 80.0f, 500.0f, true}}) {
        SCOPED_TRACE(c.c);
        TestWorld fresh;
        // The large health lets her survive both piercing hits of 350, so the full loss can be
        // measured.
        EnemyBattle b(fresh, {.coefficient = c.c, .heroineHealth = 100000.0f});
        GameObject* go = fresh.Create("Arrow");
        auto* p = go->AddComponent<ProjectileEnemy>();
        p->damage = 7.0f;
        p->CritChancePer = 90.0f;
        p->lifeTime = 5.0f;
        p->Explosion = es::test::MarkerTemplate("ArrowBurst");
        // Growth and caps are applied as the projectile starts, so the fields hold their final
        // values only after this step.
        fresh.Step(1, kDt);
        EXPECT_FLOAT_EQ(p->damage, c.damage);
        EXPECT_FLOAT_EQ(p->CritChancePer, c.critChance);
        EXPECT_FLOAT_EQ(p->CritDamagePer, c.critDamage);
        EXPECT_EQ(p->DestroyOnCollision, !c.pierces);
        if (!c.pierces) continue;
        // Piercing: every entry hurts her and bursts, and it flies on.
        fresh.Script({0.99f, 0.99f});
        // Both draws of 0.99 lie above the 80 percent critical chance, so each entry does plain
        // damage and the loss is 2 x 350 = 700.
        p->OnTriggerEnter2D(*b.heroineBox);
        p->OnTriggerEnter2D(*b.heroineBox);
        EXPECT_FLOAT_EQ(b.heroine().maxhealth - b.heroine().currenthealth, 700.0f);
        EXPECT_FALSE(p->IsDestroying());
    }
}
