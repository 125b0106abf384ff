// The swing animation held while the heroine stands in the region.
#include <gtest/gtest.h>

#include "enemies/MobAttack.h"
#include "platform/presentation/Animator.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/EnemyFixtures.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::MobAttack;
using es::test::TestWorld;

namespace {

constexpr float kDt = Time::kFixedDeltaTime;

TEST(MobAttackTest, AttackingFollowsTheHeroineInAndOutOfTheRegion) {
    TestWorld world;
    GameObject* enemy = world.Create("Bat");
    auto* anim = enemy->AddComponent<Animator>();
    GameObject* region = world.Create("Attack", enemy);
    auto* box = region->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    // Reaches 2 units each way from the enemy at the origin, so -1 and 1 are inside while 50 and
    // 80 are outside.
    box->size = {4.0f, 4.0f, 0.0f};
    auto* mob = region->AddComponent<MobAttack>();
    mob->anim = anim;

    GameObject* heroine = es::test::AddVisitor(world, "Player", 50.0f);
    GameObject* enemy2 = es::test::AddVisitor(world, "Enemy", 80.0f);
    world.Step(2, kDt);
    EXPECT_FALSE(anim->GetBool("Attacking"));
    // An animator flag that was never written could also read false; the count shows that the
    // component itself writes it while nobody is inside.
    EXPECT_GT(anim->BoolSetCount("Attacking", false), 0);

    // This enemy stays in the region to the end of the test, so the last checks also show that its
    // presence does not keep the swing going once the heroine has left.
    enemy2->transform().SetPosition({-1.0f, 0.0f, 0.0f});
    world.Step(2, kDt);
    EXPECT_FALSE(mob->attacking);

    heroine->transform().SetPosition({1.0f, 0.0f, 0.0f});
    world.Step(2, kDt);
    EXPECT_TRUE(mob->attacking);
    EXPECT_TRUE(anim->GetBool("Attacking"));

    heroine->transform().SetPosition({50.0f, 0.0f, 0.0f});
    world.Step(2, kDt);
    EXPECT_FALSE(mob->attacking);
    EXPECT_FALSE(anim->GetBool("Attacking"));
}

}  // namespace
