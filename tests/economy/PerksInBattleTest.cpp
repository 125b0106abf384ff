// The feature shop's perks as the authored battle scene takes them up: every
// behaviour that applies a perk reads its flag when the battle creates it, only a
// stored 1 owns a perk (1 or more for magic absorption), and an old save that has
// never had the one-time feature reset loses its perks before any of them is read.
#include <gtest/gtest.h>

#include <string>

#include "abilities/AttackButton.h"
#include "abilities/AttackFromAir.h"
#include "abilities/Controll.h"
#include "abilities/MineExplosionSpawn.h"
#include "abilities/MineScript.h"
#include "abilities/Projectile.h"
#include "abilities/StaffScript.h"
#include "abilities/StaffScriptBall.h"
#include "combat/Damage.h"
#include "combat/DmgOnCollide.h"
#include "combat/FeatureBatDestroy.h"
#include "combat/ManaScript.h"
#include "combat/PlayerAttack.h"
#include "enemies/EnemyWalk.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/Input.h"
#include "platform/services/SceneManager.h"
#include "progress/StoreKeys.h"
#include "support/TestWorld.h"

using namespace es::platform;
using namespace es::game;
using es::test::TestWorld;

namespace {

class PerksInBattleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.engine().Get<SceneManager>().SetFactory([](Engine& engine, int index) {
            SceneLoadResult result = SceneLoader(engine).LoadBuildIndex(index);
            for (const std::string& e : result.errors) ADD_FAILURE() << e;
            return std::move(result.scene);
        });
        keys::lvl.Set(world.store(), 12);
        keys::Guided.Set(world.store(), 1);
    }
    void StorePerks(int value) {
        for (const IntKey* perk : PerkFlags()) perk->Set(world.store(), value);
    }
    /// The battle, played until its first enemies are out.
    void OpenBattle() {
        ASSERT_EQ(world.engine().Get<SceneManager>().OpenScene(1), "");
        for (int i = 0; i < 600 && world.scene().FindObjectsOfType<EnemyWalk>().empty(); ++i) world.Step();
        ASSERT_FALSE(world.scene().FindObjectsOfType<EnemyWalk>().empty()) << "no enemy in ten seconds";
    }
    template <class T>
    T& The() {
        T* found = world.scene().FindObjectOfType<T>();
        EXPECT_NE(found, nullptr);
        return *found;
    }
    /// The dive's blast, which waits switched off until a dive.
    DmgOnCollide& DiveBlast() {
        GameObject* blast = world.scene().FindAnyByPath("Character/AirAttack/DiveBlast");
        DmgOnCollide* dealer = blast ? blast->GetComponent<DmgOnCollide>() : nullptr;
        EXPECT_NE(dealer, nullptr);
        return *dealer;
    }
    /// A jump and a dive onto the ground: the dive's objects read their perks when they first come on.
    void Dive() {
        auto& input = world.engine().Get<Input>();
        input.Press("Jump");
        world.Step(12);
        input.Release("Jump");
        The<ManaScript>().currentmana = The<ManaScript>().maxmana;
        The<AttackButton>().AttackFromAirActivator1();
        world.StepSeconds(2.0f);
    }
    /// A mine dropped and settled: the placed mine reads its perk when it appears.
    MineExplosionSpawn* PlaceMine() {
        The<ManaScript>().currentmana = The<ManaScript>().maxmana;
        The<MineScript>().MineSpawn();
        for (int i = 0; i < 300 && !world.scene().FindObjectOfType<MineExplosionSpawn>(); ++i) world.Step();
        world.Step();
        MineExplosionSpawn* mine = world.scene().FindObjectOfType<MineExplosionSpawn>();
        EXPECT_NE(mine, nullptr) << "no mine settled in five seconds";
        return mine;
    }
    /// The bats one mind-control cast lets out.
    size_t BatsOfOneCast() {
        The<ManaScript>().currentmana = The<ManaScript>().maxmana;
        The<Controll>().LevivateActivation();
        world.StepSeconds(0.6f);
        return world.scene().FindObjectsOfType<FeatureBatDestroy>().size();
    }
    /// What each reader took from the store, by perk key.
    void ExpectRead(int value) {
        EXPECT_EQ(The<Damage>().MagicAbsorbationFeature, value);
        EXPECT_EQ(The<Damage>().ThirstForLife, value);
        EXPECT_EQ(The<ManaScript>().Concentration, value);
        EXPECT_EQ(DiveBlast().AirAttackMineTrigger, value);
        EXPECT_EQ(The<AttackButton>().AirAttackImmunity, value);
        GameObject* dive = world.scene().FindAnyByPath("Character/AirAttack");
        ASSERT_NE(dive, nullptr);
        EXPECT_EQ(dive->GetComponent<AttackFromAir>()->AirAttackImmunity, value);
        EXPECT_EQ(The<StaffScriptBall>().PiercingFireball, value);
        EXPECT_EQ(The<PlayerAttack>().MeleeAttackDoubleStrike, value);
        EXPECT_EQ(The<Controll>().BatSpawn, value);
        if (MineExplosionSpawn* mine = PlaceMine()) {
            EXPECT_EQ(mine->MineCharges, value);
        }
        for (EnemyWalk* walk : world.scene().FindObjectsOfType<EnemyWalk>()) {
            EXPECT_EQ(walk->RainStun, value) << walk->gameObject().Path();
            EXPECT_EQ(walk->LevitationProfoundControl, value) << walk->gameObject().Path();
        }
    }
    /// A fire-rain drop as the rain caster creates it.
    Projectile& RainDrop() {
        GameObject* drop = world.scene().Instantiate(The<StaffScript>().projectile, {0.0f, 200.0f, 0.0f},
                                                     Rotation::Identity());
        world.Step();
        Projectile* p = drop->GetComponent<Projectile>();
        EXPECT_NE(p, nullptr);
        return *p;
    }

    TestWorld world;
};

TEST_F(PerksInBattleTest, EveryOwnedPerkReachesTheBehaviourThatAppliesIt) {
    keys::FeatureReset3d.Set(world.store(), 1);
    StorePerks(1);
    OpenBattle();
    Dive();
    ExpectRead(1);
    EXPECT_TRUE(DiveBlast().AirAttackMineTriggerObj->activeSelf());
    EXPECT_EQ(The<StaffScriptBall>().projectile->name(), The<StaffScriptBall>().piercingProjectile->name());
    EXPECT_FLOAT_EQ(RainDrop().lifeTime, Projectile::kEnduringLifeTime);
    EXPECT_EQ(BatsOfOneCast(), 5u);
}

TEST_F(PerksInBattleTest, AStoredTwoOwnsOnlyMagicAbsorption) {
    keys::FeatureReset3d.Set(world.store(), 1);
    StorePerks(2);
    OpenBattle();
    Dive();
    ExpectRead(2);
    EXPECT_FALSE(DiveBlast().AirAttackMineTriggerObj->activeSelf());
    EXPECT_NE(The<StaffScriptBall>().projectile->name(), The<StaffScriptBall>().piercingProjectile->name());
    EXPECT_FLOAT_EQ(RainDrop().lifeTime, Projectile::kLifeTime);
    EXPECT_EQ(BatsOfOneCast(), 0u);
    // Magic absorption alone counts 1 or more: a hit her mana covers is mostly paid from mana.
    Damage& heroine = The<Damage>();
    ManaScript& mana = The<ManaScript>();
    world.Script({0.99f, 0.99f, 0.99f});  // no evade, no block
    const float health = heroine.currenthealth;
    const float manaBefore = mana.currentmana;
    heroine.ChangeHealth(-10.0f);
    EXPECT_NEAR(heroine.currenthealth, health - 0.5f, 1e-3f);
    EXPECT_NEAR(mana.currentmana, manaBefore - 9.5f, 1e-3f);
}

TEST_F(PerksInBattleTest, AnOldSaveLosesItsPerksToTheFeatureResetBeforeAnyIsRead) {
    StorePerks(1);
    keys::FeaturePoints.Set(world.store(), 3);
    OpenBattle();
    Dive();
    ExpectRead(0);
    EXPECT_EQ(keys::FeatureReset3d.Get(world.store(), 0), 1);
    EXPECT_EQ(keys::FeaturePoints.Get(world.store(), 0), 11);  // every point of levels 2 to 12 back
    EXPECT_FALSE(DiveBlast().AirAttackMineTriggerObj->activeSelf());
    EXPECT_FLOAT_EQ(RainDrop().lifeTime, Projectile::kLifeTime);
}

}  // namespace
