// Code-built pieces for the heroine's spells: a spell or effect object with its
// region on the heroine's attack layer, walls on the ground layer, and a quiet
// knight (no floating texts, so the only random draws are the hit's own).
#pragma once

#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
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
