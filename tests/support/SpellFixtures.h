// Code-built pieces for the heroine's spells: a spell or effect object with its
// region on the heroine's attack layer, walls on the ground layer, and a quiet
// knight (no floating texts, so the only random draws are the hit's own).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "combat/ManaScript.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/StoreKeys.h"
#include "support/GameFixtures.h"

namespace es::test {

/// An object on the "PlayerAttack" layer with a kinematic body, a trigger circle of
/// `radius` and the behaviour T; dormant until the next Step.
template <class T>
T* AddSpellObject(TestWorld& world, const char* name, platform::Vec3 at, float radius = 3.0f,
                  const char* tag = "FireBall") {
    platform::GameObject* go = world.Create(name);
    go->SetTag(tag);
    go->SetLayer(platform::PhysicsLayers::NameToLayer("PlayerAttack"));
    go->transform().SetPosition(at);
    go->AddComponent<platform::Rigidbody2D>()->bodyType = platform::BodyType2D::Kinematic;
    auto* circle = go->AddComponent<platform::CircleCollider2D>();
    circle->isTrigger = true;
    circle->radius = radius;
    return go->AddComponent<T>();
}

/// A solid wall of the "Ground" layer, 4 wide and 40 tall, centred at (x, 0).
inline platform::GameObject* AddWall(TestWorld& world, float x, const char* name = "Wall") {
    platform::GameObject* wall = world.Create(name);
    wall->SetLayer(platform::PhysicsLayers::NameToLayer("Ground"));
    wall->transform().SetPosition({x, 0.0f, 0.0f});
    wall->AddComponent<platform::BoxCollider2D>()->size = {4.0f, 40.0f, 0.0f};
    return wall;
}

/// A knight with `health` and no defences, floating texts or effects, at `at`.
inline game::EnemyHealth* QuietKnight(TestWorld& world, platform::Vec3 at, float health = 500.0f) {
    return CreateKnight(world, {.maxhealth = health, .maxMana = 0.0f, .withFeedback = false}, at);
}

/// The knight's body collider.
inline platform::Collider2D& Body(game::EnemyHealth* enemy) {
    return *enemy->GetComponent<platform::Collider2D>();
}

}  // namespace es::test

namespace es::test {

/// A caster's world: "Character" with her ManaScript (no regeneration, so the mana
/// stays where a test puts it) and animator, the spell button, the shot point, and
/// spell templates that count what they create.
struct CasterStage {
    explicit CasterStage(TestWorld& w) : world(w) {
        game::keys::ManaRegenPer.Set(world.store(), -100.0f);
        heroine = world.Create("Character");
        mana = heroine->AddComponent<game::ManaScript>();
        anim = heroine->AddComponent<platform::Animator>();
        button = world.Create("SpellButton")->AddComponent<platform::Button>();
        shotPoint = world.Create("ShotPoint", heroine);
        shotPoint->transform().SetLocalPosition({10.0f, 5.0f, 0.0f});
    }

    /// A template "name" whose root is tagged `tag`; every object built from it is counted.
    platform::TemplateRef Spell(const std::string& name, const char* tag = "FireBall") {
        auto made = created;
        return platform::MakeTemplate(name, [name, tag, made](platform::Scene& scene) {
            platform::GameObject* go = scene.CreateObject(name);
            go->SetTag(tag);
            made->push_back(go);
            return go;
        });
    }
    /// Objects built from the template `name` so far.
    int Made(const std::string& name) const {
        int n = 0;
        for (const platform::Ref<platform::GameObject>& go : *created)
            if (go && go->name() == name) ++n;
        return n;
    }
    /// Brings everything to life and sets her mana.
    void Begin(float currentMana) {
        world.scene().SpawnAll();
        world.Step();
        mana->currentmana = currentMana;
    }

    TestWorld& world;
    platform::GameObject* heroine = nullptr;
    game::ManaScript* mana = nullptr;
    platform::Animator* anim = nullptr;
    platform::Button* button = nullptr;
    platform::GameObject* shotPoint = nullptr;
    std::shared_ptr<std::vector<platform::Ref<platform::GameObject>>> created =
        std::make_shared<std::vector<platform::Ref<platform::GameObject>>>();
};

}  // namespace es::test
