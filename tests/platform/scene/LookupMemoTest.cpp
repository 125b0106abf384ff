// Remembered look-ups (ChildMemo, ComponentMemo, InParentMemo) must always give
// what the plain look-up gives, whatever happened to the objects in between.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

// Checks that look-ups which remember their answer agree with the plain ones while objects are
// renamed, moved, destroyed or given components. Rig builds a small hierarchy and holds one memo
// of each kind; the table of cases changes it, and ExpectAgreement compares both forms before the
// change, right after it and a frame later. Further tests cover paths, a memo shared by two
// objects, and KnownName look-ups against the same text.
class Walker : public Behaviour {
    ES_COMPONENT(Walker)
};

class Sleeper : public Behaviour {
    ES_COMPONENT(Sleeper)
};

// An enemy with a strike child that has a hit box under it, a spare child, and a
// second root to move things to.
struct Rig {
    // Declared first and so destroyed last: the refs and memos below go before the world whose
    // objects they were used on.
    TestWorld world;
    GameObject* enemy = nullptr;
    GameObject* spare = nullptr;
    GameObject* attack = nullptr;
    GameObject* hitbox = nullptr;
    GameObject* other = nullptr;
    // The checks go through these refs and not the raw pointers, because some cases destroy the
    // objects; a ref then gives null and its check is skipped.
    Ref<GameObject> enemyRef;
    Ref<GameObject> attackRef;
    Ref<GameObject> hitboxRef;
    ChildMemo child;
    ComponentMemo<Walker> onAttack;
    InParentMemo<Walker> fromHitbox;

    Rig() {
        enemy = world.Create("enemy");
        // The only Walker at the start, so the look-up from the hit box has to climb past Attack
        // to reach it.
        enemy->AddComponent<Walker>();
        spare = world.Create("Spare", enemy);
        attack = world.Create("Attack (1)", enemy);
        // Gives Attack a component of another type, so its missing Walker is a real miss and not
        // just an empty list.
        attack->AddComponent<Sleeper>();
        hitbox = world.Create("Hitbox", attack);
        other = world.Create("other");
        world.Spawn(enemy);
        world.Spawn(other);
        enemyRef = enemy;
        attackRef = attack;
        hitboxRef = hitbox;
    }

    // Reuses the rig's memos on each call, so an answer kept from an earlier call is put to the
    // test against a fresh look-up.
    void ExpectAgreement(const std::string& when) {
        SCOPED_TRACE(when);
        if (GameObject* e = enemyRef.get()) {
            EXPECT_EQ(e->FindChild("Attack (1)", child), e->FindChild("Attack (1)"));
        }
        if (GameObject* a = attackRef.get()) {
            EXPECT_EQ(a->GetComponent(onAttack), a->GetComponent<Walker>());
        }
        if (GameObject* h = hitboxRef.get()) {
            EXPECT_EQ(h->GetComponentInParent(fromHitbox), h->GetComponentInParent<Walker>());
        }
    }
};

struct MemoCase {
    const char* name;
    // May be null when the rig as built is already the wanted starting point.
    std::function<void(Rig&)> prepare;  // before the memos are first asked
    std::function<void(Rig&)> change;   // after, then a frame runs
};

TEST(LookupMemo, AgreesWithThePlainLookUpAfterEveryKindOfChange) {
    // The cases cover answers a memo could wrongly keep: a hit that ends, a miss that becomes a
    // hit, and a hit overtaken by another match. When Spare takes the name, for instance, Attack
    // is still there under its old name and parent, yet it is no longer the first match.
    const std::vector<MemoCase> cases = {
        {"nothing changes", nullptr, [](Rig&) {}},
        {"the child is renamed away", nullptr, [](Rig& r) { r.attack->SetName("Attack (2)"); }},
        {"an earlier sibling takes the name", nullptr, [](Rig& r) { r.spare->SetName("Attack (1)"); }},
        {"a child of that name appears", [](Rig& r) { r.attack->SetName("Resting"); },
         [](Rig& r) { r.world.Create("Attack (1)", r.enemy); }},
        {"the child is renamed back", [](Rig& r) { r.attack->SetName("Resting"); },
         [](Rig& r) { r.attack->SetName("Attack (1)"); }},
        {"the child is destroyed", nullptr, [](Rig& r) { r.world.scene().Destroy(r.attack); }},
        {"the child moves to another root", nullptr, [](Rig& r) { r.attack->SetParent(r.other); }},
        {"the child leaves and comes back behind a namesake",
         [](Rig& r) { r.world.Create("Attack (1)", r.enemy); },
         [](Rig& r) {
             // Attack ends with the parent and name it began with, so comparing those two alone
             // would not show that the namesake now stands before it.
             r.attack->SetParent(r.other);
             r.attack->SetParent(r.enemy);
         }},
        {"the child's component is added", nullptr, [](Rig& r) { r.attack->AddComponent<Walker>(); }},
        {"the child's component is removed", [](Rig& r) { r.attack->AddComponent<Walker>(); },
         [](Rig& r) { r.world.scene().Destroy(r.attack->GetComponent<Walker>()); }},
        {"the enemy's component is removed", nullptr,
         [](Rig& r) { r.world.scene().Destroy(r.enemy->GetComponent<Walker>()); }},
        {"a second one replaces the removed one", [](Rig& r) { r.enemy->AddComponent<Walker>(); },
         [](Rig& r) { r.world.scene().Destroy(r.enemy->GetComponent<Walker>()); }},
        {"the hit box moves under a root without one", nullptr, [](Rig& r) { r.hitbox->SetParent(r.other); }},
        {"the root it moved to gains one", [](Rig& r) { r.hitbox->SetParent(r.other); },
         [](Rig& r) { r.other->AddComponent<Walker>(); }},
        {"the chain grows above a root without one",
         [](Rig& r) {
             // Once the enemy has lost its Walker too, the hit box finds none before or after the
             // chain grows; the remembered miss must cope with a new parent above its root.
             r.hitbox->SetParent(r.other);
             r.world.scene().Destroy(r.enemy->GetComponent<Walker>());
         },
         [](Rig& r) { r.other->SetParent(r.enemy); }},
        {"the enemy is destroyed", nullptr, [](Rig& r) { r.world.scene().Destroy(r.enemy); }},
    };
    for (const MemoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so neither objects nor remembered answers carry over from the
        // one before.
        Rig rig;
        if (c.prepare) {
            c.prepare(rig);
            // Lets a frame end, so that what prepare destroyed is really gone before the memos are
            // first asked.
            rig.world.Step();
        }
        // Fills the memos; without this call the checks after the change would be first look-ups
        // and prove nothing about remembering.
        rig.ExpectAgreement("first asked");
        c.change(rig);
        // Asked on both sides of the frame's end because destruction waits for it: a destroyed
        // object or component is still present here and gone after the step.
        rig.ExpectAgreement("right after the change");
        rig.world.Step();
        rig.ExpectAgreement("a frame later");
    }
}

TEST(LookupMemo, APathIsLookedUpEveryTime) {
    TestWorld world;
    GameObject* root = world.Create("root");
    GameObject* mid = world.Create("Mid", root);
    GameObject* leaf = world.Create("Leaf", mid);
    ChildMemo memo;
    EXPECT_EQ(root->FindChild("Mid/Leaf", memo), leaf);
    leaf->SetName("Gone");  // a change below the first level
    // The root's own children are the same as before, so a memo that watched only those would
    // still answer with the leaf.
    EXPECT_EQ(root->FindChild("Mid/Leaf", memo), nullptr);
}

TEST(LookupMemo, AMemoShownAnotherObjectLooksAgain) {
    TestWorld world;
    GameObject* a = world.Create("a");
    GameObject* b = world.Create("b");
    auto* onB = b->AddComponent<Walker>();
    ComponentMemo<Walker> memo;
    EXPECT_EQ(a->GetComponent(memo), nullptr);
    EXPECT_EQ(b->GetComponent(memo), onB);
    // Going back to the first object checks the other direction: the component found on b must not
    // be given for a, just as a's miss was not given for b.
    EXPECT_EQ(a->GetComponent(memo), nullptr);
}

}  // namespace

namespace {

// Texts held as known names answer what the same texts answer, before their name
// exists, once it does, and as objects take and lose it.
TEST(LookupMemo, KnownNamesAgreeWithTheirTextsThroughTheirWholeLife) {
    TestWorld world;
    Scene& scene = world.scene();
    static const KnownName kHolder("KnownNameHolder");
    static const KnownName kPath("KnownNameHolder/KnownNameChild");
    static const KnownName kTag("KnownNameTag");
    // Asks each question by known name and by plain text. The tag lists are compared by address,
    // so both forms must return the very same list and not equal copies.
    auto agree = [&](const char* when) {
        EXPECT_EQ(scene.Find(kHolder), scene.Find(kHolder.text())) << when;
        EXPECT_EQ(scene.Find(kPath), scene.Find(kPath.text())) << when;
        EXPECT_EQ(scene.FindWithTag(kTag), scene.FindWithTag(kTag.text())) << when;
        EXPECT_EQ(&scene.FindGameObjectsWithTag(kTag), &scene.FindGameObjectsWithTag(kTag.text())) << when;
    };
    agree("before any object had the names");
    // Agreement alone would also hold if both forms were wrong in the same way, so the expected
    // answer is checked separately here and after later changes.
    EXPECT_EQ(scene.Find(kHolder), nullptr);

    GameObject* holder = world.Create("KnownNameHolder");
    GameObject* child = world.Create("KnownNameChild", holder);
    world.Step();
    agree("once made");
    EXPECT_EQ(scene.Find(kHolder), holder);
    EXPECT_EQ(scene.Find(kPath), child);

    // No frame runs between this and the check, so a new tag has to be found at once.
    child->SetTag("KnownNameTag");
    agree("tagged");
    EXPECT_EQ(scene.FindWithTag(kTag), child);
    holder->SetActive(false);
    agree("inactive");
    EXPECT_EQ(scene.Find(kHolder), nullptr);
    // Made active again first, so that what is missing after the step is missing through
    // destruction and not through inactivity.
    holder->SetActive(true);
    scene.Destroy(holder);
    world.Step();
    agree("destroyed");
    EXPECT_EQ(scene.FindWithTag(kTag), nullptr);
}

}  // namespace
