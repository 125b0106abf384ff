// The dive and the mines as the battle scene has them: the buttons answer
// fingers and keys only when the rules allow, the dive's clean-up gives the
// heroine back her weight after every landing, and the HUD shows the cost.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "abilities/AttackButton.h"
#include "abilities/SpellButtonHud.h"
#include "combat/CombatLog.h"
#include "combat/Damage.h"
#include "combat/EnemyHealth.h"
#include "combat/ManaScript.h"
#include "flow/Languages.h"
#include "frontend/InputRouter.h"
#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"

using namespace es::platform;

namespace {

// One frame of 1/60 s, so the frame counts passed to Run can be read as time: Run(60) is about one
// second and Run(4 * 60) about four.
constexpr float kFrame = 1.0f / 60.0f;

// Runs the real battle scene instead of a hand-built one. Each test gets its own engine, with a
// store in memory and a random generator seeded with 1, so neither perks nor chance carry over
// from one test to the next. The raw pointers point into the scene the engine holds and are looked
// up once, at the end of Load.
class BattleSpellsTest : public ::testing::Test {
  protected:
    void SetUp() override { Load({}); }
    /// The battle, with these perks owned.
    void Load(std::initializer_list<const es::game::IntKey*> perks) {
        auto store = ProgressStore::InMemory();
        for (const es::game::IntKey* perk : perks) perk->Set(*store, 1);
        // Like the perks, this flag goes into the store before the engine takes the store over
        // with std::move and before the scene is loaded.
        es::game::keys::FeatureReset3d.Set(*store, 1);  // an installation past the one-time perk reset
        engine = std::make_unique<Engine>(std::move(store), std::make_unique<SeededRandom>(1));
        SceneLoadResult loaded = SceneLoader(*engine).LoadBuildIndex(1);
        // ADD_FAILURE does not stop, so every load error is listed before the assertion below ends
        // the set-up for lack of a scene.
        for (const std::string& e : loaded.errors) ADD_FAILURE() << e;
        ASSERT_TRUE(loaded.scene);
        engine->SetScene(std::move(loaded.scene));
        // Two frames pass before the lookups, so the tests begin in a scene that is already
        // running.
        Run(2);
        heroine = Find("Character");
        ASSERT_TRUE(heroine);
        body = heroine->GetComponent<Rigidbody2D>();
        mana = heroine->GetComponent<es::game::ManaScript>();
        keys = std::make_unique<es::frontend::InputRouter>(*engine);
        keys->BindDefaultKeys();
    }
    void TearDown() override {
        // TearDown runs even when an assertion in Load returned early, and then the router was
        // never made. Releasing here keeps a key that a failed test left down from staying held.
        if (keys) keys->ReleaseAll();
    }

    // Must also find objects that are switched off, because the tests look up
    // "Character/AirAttack" to check that it is inactive.
    GameObject* Find(const std::string& path) { return engine->scene()->FindAnyByPath(path); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine->RunFrame(kFrame);
    }
    /// Presses the jump button and runs until her feet are well off the ground (a
    /// platform above her start stops her a little higher).
    void JumpUp() {
        ASSERT_TRUE(ClickButton(Find("Canvas/Controls/Jump")));
        // Stops at height 20 or after 60 frames, about one second, whichever comes first. The
        // assertion that follows fails if it was the time that ran out.
        for (int i = 0; i < 60 && heroine->transform().position().y < 20.0f; ++i) Run(1);
        ASSERT_GE(heroine->transform().position().y, 20.0f);
    }

    std::unique_ptr<Engine> engine;
    // Declared after the engine so that it is destroyed first, as it was built with a reference to
    // that engine.
    std::unique_ptr<es::frontend::InputRouter> keys;
    GameObject* heroine = nullptr;
    Rigidbody2D* body = nullptr;
    es::game::ManaScript* mana = nullptr;
};

// Jumps twice with the same heroine. The second round can only pass if the first landing gave back
// both the dive and her weight.
TEST_F(BattleSpellsTest, EveryJumpGivesOneDiveAndEveryLandingRestoresHerWeight) {
    GameObject* dive = Find("Canvas/Controls/AirAttackButton");
    ASSERT_TRUE(dive);
    Button* button = dive->GetComponent<Button>();
    // Her weight is taken before any dive, and both rounds compare with it exactly, so a small
    // error left by one landing would show.
    const float normalMass = body->mass;
    const float normalGravity = body->gravityScale;
    EXPECT_FALSE(button->IsUsable()) << "not on the ground";
    EXPECT_EQ(dive->FindChild("Cost")->GetComponent<Text>()->text, "15");
    const auto* label = dive->FindChild("Label")->GetComponent<es::game::Languages>();
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->Ukr.empty() || label->Rus.empty());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        JumpUp();
        ASSERT_TRUE(button->IsUsable());
        // Looks up the button at the centre of its own rectangle, which proves that no other
        // button lies over it and takes the touch.
        EXPECT_EQ(FindButtonAt(*engine->scene(), dive->GetComponent<UiRect>()->CanvasRect().Center()),
                  button);
        const float before = mana->currentmana;
        // The first round dives by key and the second by touch, so both ways in have to lead to
        // the same result.
        if (round == 0) {
            keys->KeyDown("U");
            keys->KeyUp("U");
        } else {
            ASSERT_TRUE(ClickButton(dive));
        }
        // No frame has run since the press, so the cost, the greater weight and the active attack
        // object must all come from the press itself.
        EXPECT_FLOAT_EQ(mana->currentmana, before - 15.0f);
        EXPECT_GT(body->mass, normalMass);
        EXPECT_GT(body->gravityScale, normalGravity);
        EXPECT_TRUE(Find("Character/AirAttack")->activeSelf());
        // The HUD needs a frame to catch up with the press. A share of 1 means the whole wait is
        // still ahead, as this jump's dive is spent.
        Run(1);
        EXPECT_FLOAT_EQ(dive->GetComponent<es::game::SpellButtonHud>()->waitShare, 1.0f)
            << "used for this jump";
        // About a second, enough for her to land and for the attack, its end and its blast to be
        // switched off again.
        Run(60);
        EXPECT_FALSE(Find("Character/AirAttack")->activeSelf());
        EXPECT_FALSE(Find("Character/AirAttackEnd")->activeSelf());
        EXPECT_FALSE(Find("Character/AirAttack/DiveBlast")->activeSelf());
        EXPECT_EQ(body->mass, normalMass);
        EXPECT_EQ(body->gravityScale, normalGravity);
        EXPECT_FALSE(button->IsUsable());
    }
}

// Follows one mine through all its stages: the key press, the cast, the fall, the placed mine, and
// the knight that sets it off. The combat log is read last, when the mine itself is gone.
TEST_F(BattleSpellsTest, TheMineButtonLaysAMineOnTheGroundInFrontOfHerAndAKnightSetsItOff) {
    GameObject* button = Find("Canvas/Controls/MineButton");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->FindChild("Cost")->GetComponent<Text>()->text, "10");
    const auto* label = button->FindChild("Label")->GetComponent<es::game::Languages>();
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->Ukr.empty() || label->Rus.empty());
    EXPECT_EQ(FindButtonAt(*engine->scene(), button->GetComponent<UiRect>()->CanvasRect().Center()),
              button->GetComponent<Button>());
    const float before = mana->currentmana;
    keys->KeyDown("I");
    keys->KeyUp("I");
    // Checked before any frame runs, so the lock has to come from the key press and not from a
    // later update.
    EXPECT_FALSE(button->GetComponent<Button>()->IsUsable()) << "locked while she casts";
    // 90 frames are 1.5 s, which has to cover both the cast and the fall of the mine.
    Run(90);
    EXPECT_FLOAT_EQ(mana->currentmana, before - 10.0f);
    GameObject* mine = engine->scene()->Find("Mine");
    ASSERT_TRUE(mine) << "the flying mine settled";
    EXPECT_FALSE(engine->scene()->Find("FlyingMine"));
    // The position is copied here, because the mine no longer exists by the time the later checks
    // run.
    const Vec3 at = mine->transform().position();
    EXPECT_GT(at.x, heroine->transform().position().x + 4.0f) << "in front of her";
    EXPECT_LT(at.y, 3.0f) << "lying on the ground";

    TemplateRef knight = engine->Get<AssetDb>().LoadTemplate("enemies/SimpleKnight").templ;
    ASSERT_TRUE(knight);
    // The knight starts 40 units to the right of the mine at height 10, and has the next four
    // seconds to come down and reach it.
    engine->scene()->Instantiate(knight, {at.x + 40.0f, 10.0f, 0.0f}, Rotation::Identity());
    Run(4 * 60);
    EXPECT_FALSE(engine->scene()->Find("Mine")) << "set off and gone";
    const es::game::CombatLog::Tally& mines =
        engine->Get<es::game::CombatLog>().of(es::game::DamageKind::Mine);
    // One press must count as exactly one cast. Hits and damage have only a lower bound, so the
    // test does not depend on how often the blast strikes.
    EXPECT_EQ(mines.casts, 1);
    EXPECT_GE(mines.hits, 1);
    EXPECT_GT(mines.damage, 0.0);
}

// Replaces the base SetUp instead of calling it, so the scene is loaded only once, with both perks
// already in the store.
class BattleSpellsPerkTest : public BattleSpellsTest {
  protected:
    void SetUp() override {
        Load({&es::game::keys::AirAttackImmunity, &es::game::keys::AirAttackMineTrigger});
    }
};

TEST_F(BattleSpellsPerkTest, WithTheDivePerksSheIsImmuneInTheAirAndTheLandingBlastCarriesAMineBlast) {
    auto* health = heroine->GetComponent<es::game::Damage>();
    JumpUp();
    ASSERT_TRUE(ClickButton(Find("Canvas/Controls/AirAttackButton")));
    EXPECT_TRUE(health->Immune);
    // The loss of 5 is asked for directly while she is still in the air, with no frame in between,
    // so nothing else can change her health before the comparison.
    const float before = health->currenthealth;
    health->ChangeHealth(-5.0f);
    EXPECT_EQ(health->currenthealth, before);
    Run(60);
    EXPECT_FALSE(health->Immune);
    // Reads the object's own switch, so it can be true even when the blast above it has already
    // been switched off.
    EXPECT_TRUE(Find("Character/AirAttack/DiveBlast/MineBlast")->activeSelf())
        << "switched on with the blast";
}

}  // namespace
