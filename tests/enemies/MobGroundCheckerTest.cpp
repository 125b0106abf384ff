// "Ground" follows what lies under the enemy's feet.
#include <gtest/gtest.h>

#include <string>

#include "enemies/MobGroundChecker.h"
#include "platform/presentation/Animator.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Types.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::MobGroundChecker;
using es::test::TestWorld;

namespace {

// Each step in these tests lasts one fixed physics step, so a step count is also the number of
// physics updates.
constexpr float kDt = Time::kFixedDeltaTime;

// OwnCollider differs from Ground in who owns the collider, not in its layer. Both lie on a layer
// the checker looks for, so a check by layer alone would pass Ground and fail OwnCollider.
enum class Under { Nothing, Ground, OtherLayer, OwnCollider };

struct GroundCase {
    Under under;
    bool grounded;
    const char* what;
};

class MobGroundCheckerTest : public ::testing::TestWithParam<GroundCase> {
  protected:
    // Builds the enemy with its "GroundCheck" child before the checker is added. Nothing here
    // assigns m_GroundCheck; the test expects the checker to have found that child by itself after
    // stepping.
    MobGroundCheckerTest() {
        enemy = world.Create("Knight");
        enemy->SetLayer(PhysicsLayers::NameToLayer("Enemy"));
        auto* rb = enemy->AddComponent<Rigidbody2D>();
        // Without gravity the enemy keeps its height during the steps, so the feet stay at y -5 in
        // the cases with nothing below as well.
        rb->gravityScale = 0.0f;
        enemy->AddComponent<BoxCollider2D>();
        anim = enemy->AddComponent<Animator>();
        feet = world.Create("GroundCheck", enemy);
        feet->transform().SetLocalPosition({0.0f, -5.0f, 0.0f});
        checker = enemy->AddComponent<MobGroundChecker>();
        checker->m_WhatIsGround = PhysicsLayers::GetMask({"Ground"});
    }

    // The slab is 1 high and centred at y -5.5, so it spans -6 to -5 and its top edge lies exactly
    // at the feet. Only its layer varies between cases.
    void Put(const char* layer) {
        GameObject* slab = world.Create("Slab");
        slab->SetLayer(PhysicsLayers::NameToLayer(layer));
        slab->transform().SetPosition({0.0f, -5.5f, 0.0f});
        slab->AddComponent<BoxCollider2D>()->size = {10.0f, 1.0f, 0.0f};
    }

    TestWorld world;
    GameObject* enemy = nullptr;
    GameObject* feet = nullptr;
    Animator* anim = nullptr;
    MobGroundChecker* checker = nullptr;
};

TEST_P(MobGroundCheckerTest, GroundIsSetOnlyForGroundOfAnotherObject) {
    const GroundCase c = GetParam();
    SCOPED_TRACE(c.what);
    if (c.under == Under::Ground) Put("Ground");
    if (c.under == Under::OtherLayer) Put("Default");
    if (c.under == Under::OwnCollider) {
        // The enemy's own foot collider, on a ground layer.
        enemy->SetLayer(PhysicsLayers::NameToLayer("Ground"));
        // The circle is centred on the feet at y -5, and the layer change above applies to the
        // whole enemy, so layer and position both match and only the owner speaks against it.
        auto* foot = enemy->AddComponent<CircleCollider2D>();
        foot->offset = {0.0f, -5.0f, 0.0f};
        foot->isTrigger = true;
    }
    world.Step(3, kDt);
    EXPECT_EQ(checker->m_GroundCheck.get(), feet);
    EXPECT_EQ(checker->m_Grounded, c.grounded);
    EXPECT_EQ(anim->GetBool("Ground"), c.grounded);
    // Three of the four cases expect false, which a parameter that was never written could also
    // read as. The write count shows that the checker did report a value.
    EXPECT_GT(anim->BoolSetCount("Ground"), 0);
}

INSTANTIATE_TEST_SUITE_P(Feet, MobGroundCheckerTest,
                         ::testing::Values(GroundCase{Under::Nothing, false, "nothing"},
                                           GroundCase{Under::Ground, true, "ground"},
                                           GroundCase{Under::OtherLayer, false, "not ground"},
                                           GroundCase{Under::OwnCollider, false, "its own collider"}));

TEST(MobGroundCheckerFieldTest, GroundLayersAreAuthoredByNameAndUnknownNamesAreRefused) {
    const FieldInfo* field = TypeRegistry::Find("MobGroundChecker")->FindField("m_WhatIsGround");
    ASSERT_NE(field, nullptr);
    MobGroundChecker checker;
    // The setter returns an error text, and an empty one means the names were accepted and turned
    // into a mask.
    EXPECT_EQ(field->set(checker, std::vector<std::string>{"Ground", "Default"}), "");
    EXPECT_EQ(checker.m_WhatIsGround, PhysicsLayers::GetMask({"Ground", "Default"}));
    // The misspelled layer must be named in the error, and the mask set before must survive the
    // refused write.
    const std::string error = field->set(checker, std::vector<std::string>{"Groud"});
    EXPECT_NE(error.find("Groud"), std::string::npos);
    EXPECT_EQ(checker.m_WhatIsGround, PhysicsLayers::GetMask({"Ground", "Default"}));
}

}  // namespace
