// Coin sprays: one per fresh entry of the right kind of object, at most one a second.
#include <gtest/gtest.h>

#include "economy/DropCoins.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::game::DropCoins;
using es::game::DropCoinsControlled;
using es::test::TestWorld;

namespace {

// Sprays() finds sprays by the "Money" tag, so the builder has to tag the object it returns; an
// untagged spray would exist but count as none.
TemplateRef Sprayer() {
    return MakeTemplate("CoinSprayer", [](Scene& scene) {
        GameObject* go = scene.CreateObject("CoinSprayer");
        go->SetTag("Money");
        return go;
    });
}

// The component type is a template parameter, so both variants run against the same chest and
// visitors. Spray has to offer coinSprayerPf and OnTriggerEnter2D.
template <class Spray>
struct SprayScene {
    SprayScene() {
        GameObject* go = world.Create("Chest");
        go->transform().SetLocalPosition({70.0f, 3.0f, 0.0f});
        spray = go->AddComponent<Spray>();
        spray->coinSprayerPf = Sprayer();
        // Both visitors are kept as colliders because the tests hand them straight to
        // OnTriggerEnter2D, with no need for a physical contact.
        for (const char* tag : {"Player", "Enemy"}) {
            GameObject* visitor = world.Create(tag);
            visitor->SetTag(tag);
            (std::string(tag) == "Player" ? heroine : enemy) = visitor->AddComponent<BoxCollider2D>();
        }
        world.Step();
    }
    // Counts the tagged objects present now. The template has nothing that removes a spray, so the
    // number works as a running total.
    int Sprays() { return static_cast<int>(world.scene().FindGameObjectsWithTag("Money").size()); }

    TestWorld world;
    Spray* spray = nullptr;
    Collider2D* heroine = nullptr;
    Collider2D* enemy = nullptr;
};

TEST(DropCoinsTest, TheHeroineGetsOneSprayPerSecondAtTheSprayingObject) {
    SprayScene<DropCoins> s;
    s.spray->OnTriggerEnter2D(*s.heroine);
    s.world.Step();
    EXPECT_EQ(s.Sprays(), 1);
    EXPECT_FLOAT_EQ(s.world.scene().FindGameObjectsWithTag("Money")[0]->transform().position().x, 70.0f);
    s.world.StepSeconds(0.5f);
    s.spray->OnTriggerEnter2D(*s.heroine);  // re-entered too soon
    s.world.Step();
    EXPECT_EQ(s.Sprays(), 1);
    // Now 1.1 seconds have passed since the first entry but just 0.6 since the refused one, so
    // gotHit being false shows that a refused entry does not restart the wait.
    s.world.StepSeconds(0.6f);
    EXPECT_FALSE(s.spray->gotHit);
    s.spray->OnTriggerEnter2D(*s.heroine);
    s.world.Step();
    EXPECT_EQ(s.Sprays(), 2);
}

TEST(DropCoinsTest, EachVariantSpraysOnlyForItsOwnTag) {
    SprayScene<DropCoins> plain;
    plain.spray->OnTriggerEnter2D(*plain.enemy);
    plain.world.Step();
    EXPECT_EQ(plain.Sprays(), 0);

    SprayScene<DropCoinsControlled> controlled;
    controlled.spray->OnTriggerEnter2D(*controlled.heroine);
    controlled.world.Step();
    EXPECT_EQ(controlled.Sprays(), 0);
    // Same chest, straight after the refused heroine: this would fail if an entry with the wrong
    // tag also started the one-second wait.
    controlled.spray->OnTriggerEnter2D(*controlled.enemy);
    controlled.world.Step();
    EXPECT_EQ(controlled.Sprays(), 1);
    // The wait is a pending delayed call, looked up by its name, so renaming the method means
    // changing this string too.
    EXPECT_TRUE(controlled.spray->IsInvoking("gotHitFalse"));
}

TEST(DropCoinsTest, AHeroineStandingInsideGetsOneSprayFromRealContacts) {
    SprayScene<DropCoins> s;
    auto* region = s.spray->gameObject().template AddComponent<BoxCollider2D>();
    region->isTrigger = true;
    region->size = {10.0f, 10.0f, 0.0f};
    GameObject* she = s.world.Create("Character");
    she->SetTag("Player");
    she->transform().SetLocalPosition({70.0f, 3.0f, 0.0f});
    // Without gravity she stays inside the region, so there is a single entry. Three seconds
    // outlast the wait, and a contact that merely continues would show up as a second spray.
    she->AddComponent<Rigidbody2D>()->gravityScale = 0.0f;
    she->AddComponent<BoxCollider2D>();
    s.world.StepSeconds(3.0f);
    EXPECT_EQ(s.Sprays(), 1);
}

}  // namespace
