// Code-built enemies for tests: a melee knight and a flying bat, each with its
// health, walk, melee pulse, strike region and jump regions, as the templates
// assets/templates/enemies/SimpleKnight.json and BatSimple.json build them; a
// floor; and the battle around them (the heroine with a body, the sounds and
// the growth factor). Everything is created dormant; it comes to life at the
// next Step.
#pragma once

#include <initializer_list>
#include <string>

#include "combat/EnemyHealth.h"
#include "enemies/EnemyAttackTrigger.h"
#include "enemies/EnemyAttackTriggerWhenControlled.h"
#include "enemies/EnemyAttackWithAnim.h"
#include "enemies/EnemyWalk.h"
#include "enemies/JumpTriggerForEnemy.h"
#include "enemies/JumpTriggerForEnemyOnPlayer.h"
#include "enemies/MobGroundChecker.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "progress/StoreKeys.h"
#include "support/GameFixtures.h"
#include "support/HeroineVitals.h"

namespace es::test {

/// The sounds enemies look up by name, besides the block and critical sounds of the heroine's fixture.
inline constexpr std::initializer_list<const char*> kEnemySounds = {
    "KnightFall", "KnightJump",  "KnightAttack",  "BatAttack",     "AirAttackHit",
    "BossAttack", "KnightDeath", "KnightGetHit1", "KnightGetHit2", "KnightGetHit3",
    "BatDeath",   "BatGetHit",   "BossDeath",     "BossGetHit"};

inline int LayerNamed(const char* name) {
    return platform::PhysicsLayers::NameToLayer(name);
}

/// What differs between the enemies of a test; the defaults are a knight's.
struct EnemyValues {
    KnightValues health;
    float moveSpeed = 15.0f;
    bool ranger = false;
    bool bat = false;
    bool facingRight = false;
    /// Knights stand on a floor; bats, and knights of tests without a floor, float.
    float gravityScale = 0.0f;
    float mass = 1.0f;
    /// From the enemy's centre to the middle of its strike region, ahead of it.
    float reach = 20.0f;
};

/// The root: body, box, sprite, animator, EnemyHealth, EnemyWalk, EnemyAttackWithAnim,
/// its controlled twin (disabled) and, for a knight, MobGroundChecker. Children:
/// "Attack (1)" (the strike region with EnemyAttackTrigger), "AttackWhenControlled"
/// (the controlled strike region with its trigger), "AliveIndicator" (tagged "Alive"), the
/// obstacle and heroine jump regions, "GroundCheck" for a knight and, for a ranger,
/// "RangedAttack" and "RangedAttackWhenControlled".
inline platform::TemplateRef EnemyTemplate(EnemyValues v = {}) {
    if (v.bat && v.health.name == "SimpleKnight") v.health.name = "BatSimple";
    v.health.gravityScale = v.gravityScale;
    platform::TemplateRef base = KnightTemplate(v.health);
    return platform::MakeTemplate(v.health.name, [base, v](platform::Scene& scene) {
        using namespace es::platform;
        GameObject* root = base->Build(scene);
        auto* health = root->GetComponent<game::EnemyHealth>();
        health->BatSound = v.bat;
        auto* body = root->GetComponent<Rigidbody2D>();
        body->mass = v.mass;
        body->constraints = RigidbodyConstraints2D::FreezeRotation;
        root->GetComponent<BoxCollider2D>()->size = {2.0f, 4.0f, 0.0f};
        auto* anim = root->GetComponent<Animator>();

        auto* walk = root->AddComponent<game::EnemyWalk>();
        walk->anim = anim;
        walk->moveSpeed = v.moveSpeed;
        walk->Ranger = v.ranger;
        walk->facingRight = v.facingRight;
        walk->newname = "Enemy";
        auto* pulse = root->AddComponent<game::EnemyAttackWithAnim>();

        // The art faces +x at a positive x scale; the strike region lies ahead of it.
        // The regions sit on the enemies' layer so that they meet the heroine and the
        // level but never the other enemies; the controlled strike meets only enemies.
        GameObject* attack = health->Attack.get();
        attack->SetName("Attack (1)");
        attack->SetLayer(LayerNamed("Enemy"));
        attack->transform().SetLocalPosition({v.reach, 0.0f, 0.0f});
        auto* attackBox = attack->AddComponent<BoxCollider2D>();
        attackBox->isTrigger = true;
        attackBox->size = {8.0f, 4.0f, 0.0f};
        auto* trigger = attack->AddComponent<game::EnemyAttackTrigger>();
        trigger->anim = anim;
        trigger->rbmob = body;
        trigger->BatSound = v.bat;
        pulse->attackTrigger = attackBox;
        walk->Attack = attack;

        GameObject* controlled = health->AttackWhenControlled.get();
        controlled->SetLayer(LayerNamed("ControlledEnemy"));
        controlled->SetActive(false);
        controlled->transform().SetLocalPosition({v.reach, 0.0f, 0.0f});
        auto* controlledBox = controlled->AddComponent<BoxCollider2D>();
        controlledBox->isTrigger = true;
        controlledBox->size = {8.0f, 4.0f, 0.0f};
        auto* controlledTrigger = controlled->AddComponent<game::EnemyAttackTriggerWhenControlled>();
        controlledTrigger->anim = anim;
        controlledTrigger->rbmob = body;
        controlledTrigger->BatSound = v.bat;
        auto* controlledPulse = root->AddComponent<game::EnemyAttackWithAnimWhenControlled>();
        controlledPulse->attackTrigger = controlledBox;
        controlledPulse->SetEnabled(false);
        walk->AttackWhenControlled = controlled;
        walk->AliveIndicator = health->AliveIndicator;

        // The jump regions sit just ahead at body height, clear of a floor.
        GameObject* obstacle = health->JumpTriggerObstacle.get();
        obstacle->SetLayer(LayerNamed("Enemy"));
        obstacle->transform().SetLocalPosition({1.5f, 0.5f, 0.0f});
        auto* obstacleBox = obstacle->AddComponent<BoxCollider2D>();
        obstacleBox->isTrigger = true;
        obstacleBox->size = {1.0f, 1.0f, 0.0f};
        obstacle->AddComponent<game::JumpTriggerForEnemy>()->rb = body;
        GameObject* leap = health->JumpTriggerPlayer.get();
        leap->SetLayer(LayerNamed("Enemy"));
        leap->transform().SetLocalPosition({3.0f, 0.5f, 0.0f});
        auto* leapBox = leap->AddComponent<BoxCollider2D>();
        leapBox->isTrigger = true;
        leapBox->size = {1.0f, 1.0f, 0.0f};
        leap->AddComponent<game::JumpTriggerForEnemyOnPlayer>()->rb = body;
        walk->JumpTriggerObstacle = obstacle;
        walk->JumpTriggerPlayer = leap;
        pulse->JumgTriggerObstacle = obstacleBox;
        pulse->JumgTriggerPlayer = leapBox;

        if (!v.bat) {
            GameObject* feet = scene.CreateObject("GroundCheck", root);
            feet->transform().SetLocalPosition({0.0f, -2.0f, 0.0f});
            root->AddComponent<game::MobGroundChecker>()->m_WhatIsGround = PhysicsLayers::GetMask({"Ground"});
        }
        if (v.ranger) {
            GameObject* ranged = scene.CreateObject("RangedAttack", root);
            GameObject* rangedControlled = scene.CreateObject("RangedAttackWhenControlled", root);
            rangedControlled->SetActive(false);
            walk->RangedAttack = ranged;
            walk->RangedAttackWhenControlled = rangedControlled;
            health->RangedAttack = ranged;
            health->RangedAttackWhenControlled = rangedControlled;
        }
        return root;
    });
}

/// The parts of a built enemy that tests look at.
struct EnemyParts {
    platform::GameObject* root = nullptr;
    game::EnemyWalk* walk = nullptr;
    game::EnemyHealth* health = nullptr;
    game::EnemyAttackWithAnim* pulse = nullptr;
    game::EnemyAttackWithAnimWhenControlled* controlledPulse = nullptr;
    platform::Rigidbody2D* body = nullptr;
    platform::Animator* anim = nullptr;
    platform::GameObject* attack = nullptr;
    game::EnemyAttackTrigger* trigger = nullptr;
    platform::Collider2D* attackBox = nullptr;
    platform::GameObject* controlledAttack = nullptr;
    game::EnemyAttackTriggerWhenControlled* controlledTrigger = nullptr;
};

inline EnemyParts PartsOf(platform::GameObject* root) {
    EnemyParts p;
    p.root = root;
    p.walk = root->GetComponent<game::EnemyWalk>();
    p.health = root->GetComponent<game::EnemyHealth>();
    p.pulse = root->GetComponent<game::EnemyAttackWithAnim>();
    p.controlledPulse = root->GetComponent<game::EnemyAttackWithAnimWhenControlled>();
    p.body = root->GetComponent<platform::Rigidbody2D>();
    p.anim = root->GetComponent<platform::Animator>();
    p.attack = root->FindChild("Attack (1)");
    p.trigger = p.attack ? p.attack->GetComponent<game::EnemyAttackTrigger>() : nullptr;
    p.attackBox = p.attack ? p.attack->GetComponent<platform::Collider2D>() : nullptr;
    p.controlledAttack = root->FindChild("AttackWhenControlled");
    p.controlledTrigger = p.controlledAttack
                              ? p.controlledAttack->GetComponent<game::EnemyAttackTriggerWhenControlled>()
                              : nullptr;
    return p;
}

/// An enemy built from `templ` at `at`, dormant: authored values may still be changed.
inline EnemyParts CreateEnemy(TestWorld& world, const platform::TemplateRef& templ, platform::Vec3 at = {}) {
    platform::GameObject* root = templ->Build(world.scene());
    root->transform().SetPosition(at);
    return PartsOf(root);
}

inline EnemyParts CreateEnemy(TestWorld& world, EnemyValues v = {}, platform::Vec3 at = {}) {
    return CreateEnemy(world, EnemyTemplate(std::move(v)), at);
}

/// A long fixed floor on the "Ground" layer whose top is at y = `top`.
inline platform::GameObject* AddFloor(TestWorld& world, float top = -2.0f) {
    platform::GameObject* floor = world.Create("Floor");
    floor->SetLayer(LayerNamed("Ground"));
    floor->transform().SetPosition({0.0f, top - 1.0f, 0.0f});
    floor->AddComponent<platform::BoxCollider2D>()->size = {2000.0f, 2.0f, 0.0f};
    return floor;
}

/// A weightless body with a box, tagged and named `tag`, at (x, 0): something for
/// a region to notice coming and going.
inline platform::GameObject* AddVisitor(TestWorld& world, const char* tag, float x = 50.0f) {
    platform::GameObject* go = world.Create(tag);
    go->SetTag(tag);
    go->transform().SetPosition({x, 0.0f, 0.0f});
    go->AddComponent<platform::Rigidbody2D>()->gravityScale = 0.0f;
    go->AddComponent<platform::BoxCollider2D>();
    return go;
}

/// The battle enemies fight in: the heroine's fixture ("Character" with her health,
/// "Canvas" with the potion flags and the growth factor), her body and box on the
/// "Player" layer, and the sounds. The growth clock is blocked, so the factor
/// stays at `coefficient`.
class EnemyBattle {
  public:
    struct Setup {
        float coefficient = 1.0f;
        platform::Vec3 heroineAt{-20.0f, 0.0f, 0.0f};
        float heroineHealth = 1000.0f;
        /// A heavy heroine stays where she is when struck.
        float heroineMass = 1.0f;
    };

    explicit EnemyBattle(TestWorld& world) : EnemyBattle(world, Setup{}) {}
    EnemyBattle(TestWorld& world, Setup setup) : vitals(world) {
        game::keys::BaseHealth.Set(world.store(), setup.heroineHealth);
        AddSounds(world, kEnemySounds);
        vitals.growth->Coefficient = setup.coefficient;
        vitals.growth->Block = true;
        platform::GameObject* character = vitals.character;
        character->transform().SetPosition(setup.heroineAt);
        character->SetLayer(LayerNamed("Player"));
        heroineBody = character->AddComponent<platform::Rigidbody2D>();
        heroineBody->gravityScale = 0.0f;
        heroineBody->mass = setup.heroineMass;
        heroineBody->constraints = platform::RigidbodyConstraints2D::FreezeRotation;
        heroineBox = character->AddComponent<platform::BoxCollider2D>();
        heroineBox->size = {1.0f, 2.0f, 0.0f};
    }

    game::Damage& heroine() const { return *vitals.damage; }
    /// Hits the heroine has taken so far, plain and critical.
    int PlainHits() const { return vitals.Count("FloatingDamage"); }
    int CriticalHits() const { return vitals.Count("FloatingDamageCrit"); }

    HeroineVitals vitals;
    platform::Rigidbody2D* heroineBody = nullptr;
    platform::BoxCollider2D* heroineBox = nullptr;
};

}  // namespace es::test
