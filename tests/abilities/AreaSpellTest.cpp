// The two area spells, levitation and mind control: the press, the release when
// the mana allows it, the 0.1 s area, the 10 s button lock, the sounds and the
// perk's five bats; and, with real enemies, who the area touches.
#include <gtest/gtest.h>

#include "abilities/Controll.h"
#include "abilities/Levitate.h"
#include "combat/CombatLog.h"
#include "progress/StoreKeys.h"
#include "support/EnemyFixtures.h"
#include "support/SpellFixtures.h"

using namespace es::platform;
using es::game::Controll;
using es::game::Levitate;
using es::test::TestWorld;
namespace keys = es::game::keys;

namespace {

// Passed to every step below, so the times are measured in fixed steps and not in the test world's
// default frame.
constexpr float kDt = Time::kFixedDeltaTime;

class AreaSpellTest : public ::testing::Test {
  protected:
    /// The area: a trigger circle on the heroine's attack layer, around her, off.
    GameObject* Area(const char* name, const char* tag) {
        // The radius of 30 decides who is caught: an enemy 20 away is inside, one 200 away is not.
        // The area starts switched off, so finding it active later proves that the spell opened
        // it.
        GameObject* area = world.Create(name, stage.heroine);
        area->SetTag(tag);
        area->SetLayer(es::test::LayerNamed("PlayerAttack"));
        auto* circle = area->AddComponent<CircleCollider2D>();
        circle->isTrigger = true;
        circle->radius = 30.0f;
        area->SetActive(false);
        return area;
    }
    Levitate* AddLevitate() {
        auto* spell = stage.heroine->AddComponent<Levitate>();
        spell->anim = stage.anim;
        spell->ToDisableWhileCast = stage.button;
        spell->Levivatee = Area("LevitationArea", "Levitation");
        return spell;
    }
    Controll* AddControll() {
        auto* spell = stage.heroine->AddComponent<Controll>();
        spell->anim = stage.anim;
        spell->ToDisableWhileCast = stage.button;
        spell->Controll1 = Area("ControlArea", "Controll");
        spell->FeatureBat = stage.Spell("FeatureBat", "Untagged");
        // Pointers to the five separate fields let one loop fill them in order; the markers stand
        // at x 0, 10, 20, 30 and 40 relative to the heroine.
        Ref<GameObject>* points[] = {&spell->SpawnPoint1, &spell->SpawnPoint2, &spell->SpawnPoint3,
                                     &spell->SpawnPoint4, &spell->SpawnPoint5};
        for (int i = 0; i < 5; ++i) {
            GameObject* point = world.Create("BatPoint" + std::to_string(i + 1), stage.heroine);
            point->transform().SetLocalPosition({10.0f * static_cast<float>(i), 20.0f, 0.0f});
            *points[i] = point;
        }
        return spell;
    }
    // The source is never handed to a spell, so its object's name is the only link between them
    // and must match what the spell plays.
    AudioSource* Sound(const char* name) { return world.Create(name)->AddComponent<AudioSource>(); }

    // Must stay above stage, which is built from it; members are initialised in the order of their
    // declaration.
    TestWorld world;
    es::test::CasterStage stage{world};
};

}  // namespace

// Steps just short of each moment and then just past it, so that an effect coming too early fails
// as well as one coming too late.
TEST_F(AreaSpellTest, LevitationWithExactlyItsCostGoesOffAfter06sForATenthAndLocksTheButtonTenSeconds) {
    AudioSource* sound = Sound("LevitationCast");
    Levitate* spell = AddLevitate();
    GameObject* area = spell->Levivatee.get();
    stage.Begin(35.0f);
    spell->LevivateActivation();
    EXPECT_FALSE(stage.button->interactable);
    EXPECT_EQ(sound->playCount(), 1);  // at the press
    world.Step(1, kDt);
    EXPECT_TRUE(stage.anim->GetBool("Levitate"));

    // Brackets the release at 0.6 s: the area is still off after 0.56 s and on 0.06 s later.
    world.StepSeconds(0.56f, kDt);
    EXPECT_FALSE(area->activeSelf());
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 35.0f);  // paid only at the release
    world.StepSeconds(0.06f, kDt);
    EXPECT_TRUE(area->activeSelf());
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 0.0f);
    // Longer than the tenth of a second the area stays open, so it must be closed again.
    world.StepSeconds(0.12f, kDt);
    EXPECT_FALSE(area->activeSelf());
    world.StepSeconds(0.5f, kDt);  // 1.24 s after the press
    EXPECT_FALSE(stage.anim->GetBool("Levitate"));

    // The lock runs from the release, so it ends near 0.6 + 10 = 10.6 s. A lock counted from the
    // press would already be over at 10.54 s.
    world.StepSeconds(9.3f, kDt);  // 10.54 s after the press
    EXPECT_FALSE(stage.button->interactable);
    world.StepSeconds(0.12f, kDt);
    EXPECT_TRUE(stage.button->interactable);
    EXPECT_EQ(sound->playCount(), 1);
}

TEST_F(AreaSpellTest, APressWithoutTheManaOrDuringACastDoesNothing) {
    Controll* spell = AddControll();
    // One below the cost of 20, so the press must leave both the button and the cast flag
    // untouched.
    stage.Begin(19.0f);
    spell->LevivateActivation();
    EXPECT_TRUE(stage.button->interactable);
    EXPECT_FALSE(spell->cast);
    stage.mana->currentmana = 50.0f;
    spell->LevivateActivation();
    world.StepSeconds(0.2f, kDt);
    spell->LevivateActivation();  // still casting: ignored
    world.StepSeconds(2.0f, kDt);
    // Paid once: 50 - 20 = 30. Had the press during the cast counted, 10 would be left.
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 30.0f);
}

TEST_F(AreaSpellTest, AnArmedSpellWaitsForTheManaAndIsPaidWhenItGoesOff) {
    Controll* spell = AddControll();
    GameObject* area = spell->Controll1.get();
    stage.Begin(20.0f);
    spell->LevivateActivation();
    world.StepSeconds(0.2f, kDt);
    // Takes the mana away between the press and the release. The spell must then stay armed, with
    // the button locked, instead of being dropped or going off unpaid.
    stage.mana->currentmana = 10.0f;
    world.StepSeconds(2.0f, kDt);
    EXPECT_TRUE(spell->LetAttack);
    EXPECT_FALSE(area->activeSelf());
    EXPECT_FALSE(stage.button->interactable);
    EXPECT_FALSE(spell->cast);  // the animation has ended meanwhile

    // Exactly the cost is enough, and a single step must do: the armed spell looks at the mana
    // continually and does not wait for another press.
    stage.mana->currentmana = 20.0f;
    world.Step(1, kDt);
    EXPECT_TRUE(area->activeSelf());
    EXPECT_FLOAT_EQ(stage.mana->currentmana, 0.0f);
    EXPECT_FALSE(spell->LetAttack);
}

TEST_F(AreaSpellTest, ControlSoundsATenthAfterTheReleaseAndThePerkAtExactlyOneLetsFiveBatsLoose) {
    // The value 2 shows that the perk is compared with exactly 1 and is not merely a switch that
    // is on above 0.
    for (const int perk : {0, 1, 2}) {
        SCOPED_TRACE(perk);
        // A new world for each value, because the stored perk, the created bats and the play count
        // would otherwise carry over into the next round.
        TestWorld fresh;
        es::test::CasterStage s{fresh};
        keys::BatSpawn.Set(fresh.store(), perk);
        AudioSource* sound = fresh.Create("ControlSpellCast")->AddComponent<AudioSource>();
        auto* spell = s.heroine->AddComponent<Controll>();
        spell->Controll1 = fresh.Create("ControlArea", s.heroine);
        spell->FeatureBat = s.Spell("FeatureBat", "Untagged");
        Ref<GameObject>* points[] = {&spell->SpawnPoint1, &spell->SpawnPoint2, &spell->SpawnPoint3,
                                     &spell->SpawnPoint4, &spell->SpawnPoint5};
        for (int i = 0; i < 5; ++i) {
            GameObject* point = fresh.Create("BatPoint", s.heroine);
            point->transform().SetLocalPosition({10.0f * static_cast<float>(i), 20.0f, 0.0f});
            *points[i] = point;
        }
        s.Begin(20.0f);
        spell->LevivateActivation();
        // After the release but less than a tenth past it: the bats are already out while the
        // sound is only scheduled. The next 0.12 s take it past its delay.
        fresh.StepSeconds(0.44f, kDt);
        EXPECT_TRUE(spell->Controll1->activeSelf());
        EXPECT_EQ(s.Made("FeatureBat"), perk == 1 ? 5 : 0);
        EXPECT_TRUE(sound->hasPendingPlay());
        EXPECT_EQ(sound->playCount(), 0);
        fresh.StepSeconds(0.12f, kDt);
        EXPECT_EQ(sound->playCount(), 1);
        if (perk == 1) {
            // In the markers' order, each where its marker stands.
            for (int i = 0; i < 5; ++i)
                EXPECT_FLOAT_EQ((*s.created)[i]->transform().position().x, 10.0f * static_cast<float>(i));
        }
    }
}

TEST_F(AreaSpellTest, TheAreaTakesTheEnemiesInsideItAtTheReleaseAndNoneThatComeLater) {
    Levitate* spell = AddLevitate();
    es::test::EnemyParts inside = es::test::CreateEnemy(world, es::test::EnemyValues{}, {20.0f, 0.0f, 0.0f});
    es::test::EnemyParts later = es::test::CreateEnemy(world, es::test::EnemyValues{}, {200.0f, 0.0f, 0.0f});
    // Standing still, neither enemy can walk into or out of the circle; only the test moves them.
    inside.walk->moveSpeed = later.walk->moveSpeed = 0.0f;
    stage.Begin(100.0f);
    spell->LevivateActivation();
    world.StepSeconds(0.8f, kDt);
    EXPECT_TRUE(inside.walk->Levitated);
    EXPECT_FALSE(later.walk->Levitated);
    // Now 20 away and well within the radius, but 0.8 s have passed and the area, open from about
    // 0.6 to 0.7 s, is closed again.
    later.root->transform().SetPosition({-20.0f, 0.0f, 0.0f});
    world.StepSeconds(0.4f, kDt);
    EXPECT_FALSE(later.walk->Levitated);
    // Lifted and then held at its height while the levitation lasts.
    const float y = inside.root->transform().position().y;
    // The first check proves that the enemy was lifted, the one after the 3 s that it neither
    // rises further nor sinks.
    EXPECT_GT(y, 0.0f);
    world.StepSeconds(3.0f, kDt);
    EXPECT_FLOAT_EQ(inside.root->transform().position().y, y);
}
