// The headless player of the skill screens spends what a player could, through
// the buttons, and leaves nothing the guards would refuse.
#include <gtest/gtest.h>

#include <string>

#include "app/SkillShopper.h"
#include "platform/data/SceneLoader.h"
#include "platform/services/SceneManager.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

namespace es::app {
namespace {

namespace keys = game::keys;

TEST(SkillShopper, SpendsEveryPointInTurnThenTheCrystalsBigStepsFirst) {
    es::test::TestWorld world;
    // The factory turns a build index into a scene, so it has to be in place before OpenScene is
    // called. OpenScene answers with an error text, empty on success.
    world.engine().Get<platform::SceneManager>().SetFactory([](platform::Engine& engine, int index) {
        return std::move(platform::SceneLoader(engine).LoadBuildIndex(index).scene);
    });
    keys::lvlpoints.Set(world.store(), 9);
    keys::Crystals.Set(world.store(), 345.0f);
    ASSERT_EQ(world.engine().Get<platform::SceneManager>().OpenScene(2), "");
    SkillShopper shopper;
    // The shopper acts first and the world then plays one frame, up to 360 times. What it does
    // goes through the screen's buttons, so the spending is spread over frames.
    for (int i = 0; i < 60 * 6; ++i) {
        shopper.Step(world.engine());
        world.Step();
    }
    auto& s = world.store();
    // Nine points handed out in turn over four attributes make two full rounds and one more, and
    // the extra one goes to Sta: 3 + 2 + 2 + 2.
    EXPECT_EQ(keys::lvlpoints.Get(s, -1), 0);
    EXPECT_EQ(keys::Sta.Get(s, 0), 3);
    EXPECT_EQ(keys::Int.Get(s, 0), 2);
    EXPECT_EQ(keys::Str.Get(s, 0), 2);
    EXPECT_EQ(keys::Dex.Get(s, 0), 2);
    // Three steps of 100 (health, mana, strike), then the 10s in turn from health on.
    const float bought[] = {55, 55, 22, 2, 0, 0, 0};
    // The first three entries each hold one step of 100 and one of 10, the fourth a single step of
    // 10. That is 300 + 40 = 340 crystals in 7 purchases, and the 5 left of 345 cannot pay for
    // another.
    for (size_t i = 0; i < std::size(bought); ++i)
        EXPECT_EQ(game::PurchaseKeys()[i]->Get(s, 0), bought[i]) << game::PurchaseKeys()[i]->name();
    EXPECT_EQ(keys::BoughtLevitation.Get(s, 0), 0.0f);
    EXPECT_EQ(keys::Crystals.Get(s, 0), 5.0f);
    EXPECT_EQ(keys::UsedCrystals.Get(s, 0), 340);

    Summary summary;
    shopper.Report(world.engine(), summary, true);
    EXPECT_EQ(summary["skills"]["pointsSpent"], 9);
    EXPECT_EQ(summary["skills"]["purchases"], 7);
    EXPECT_EQ(summary["skills"]["crystalsSpent"], 340);
}

TEST(SkillShopper, ThenSpendsTheFeaturePointsOnTheMostWantedPerksItCanPay) {
    es::test::TestWorld world;
    world.engine().Get<platform::SceneManager>().SetFactory([](platform::Engine& engine, int index) {
        return std::move(platform::SceneLoader(engine).LoadBuildIndex(index).scene);
    });
    keys::lvl.Set(world.store(), 38);
    // The store starts with the one-time feature reset already marked as done, so the points and
    // perks below come from the shopper alone.
    keys::FeatureReset3d.Set(world.store(), 1);
    keys::FeaturePoints.Set(world.store(), 37);
    ASSERT_EQ(world.engine().Get<platform::SceneManager>().OpenScene(6), "");
    SkillShopper shopper;
    for (int i = 0; i < 60 * 3; ++i) {
        shopper.Step(world.engine());
        world.Step();
    }
    auto& s = world.store();
    // 10 + 10 + 15, and the 2 points left pay for nothing more.
    for (const game::IntKey* perk : game::PerkFlags()) {
        // The list holds pointers to the key objects themselves, so a perk is recognised by its
        // address. The three wanted ones cost 35 of the 37 points.
        const bool wanted = perk == &keys::ThirstForLife || perk == &keys::Concentration ||
                            perk == &keys::MagicAbsorbationFeature;
        // The fallback is -1, so a perk that was not bought must be stored as 0 and not just be
        // missing.
        EXPECT_EQ(perk->Get(s, -1), wanted ? 1 : 0) << perk->name();
    }
    EXPECT_EQ(keys::FeaturePoints.Get(s, -1), 2);
    EXPECT_EQ(keys::CoefficientSpeed.Get(s, -1), 1);
    Summary summary;
    shopper.Report(world.engine(), summary, true);
    EXPECT_EQ(summary["skills"]["perksBought"], 3);
    EXPECT_EQ(summary["skills"]["featurePointsLeft"], 2);
}

}  // namespace
}  // namespace es::app
