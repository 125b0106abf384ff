// Code-built pieces of a battle for tests: the sound objects, "Canvas" with the
// growth factor and the potion flags, a knight like assets/templates/enemies/
// SimpleKnight.json, floating-text templates, and "Character" with the staff
// strike. Everything is created dormant; it comes to life at the next Step.
#pragma once

#include <initializer_list>
#include <string>

#include "combat/AttackTrigger.h"
#include "combat/EnemyHealth.h"
#include "combat/FloatingText.h"
#include "combat/MerixsCopyScript.h"
#include "combat/PlayerAttack.h"
#include "economy/Inventory.h"
#include "enemies/MobStatUpgrader.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/presentation/Rendering.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace es::test {

/// Every sound object the combat behaviours look up by name.
inline constexpr std::initializer_list<const char*> kCombatSounds = {
    "BlockSound", "CritSound", "KnightDeath", "KnightGetHit1", "KnightGetHit2", "KnightGetHit3",
    "BatDeath",   "BatGetHit", "BossDeath",   "BossGetHit",    "BaseAttack",    "BaseCopyAttack"};

/// One object with an AudioSource per name.
inline void AddSounds(TestWorld& world, std::initializer_list<const char*> names = kCombatSounds) {
    for (const char* name : names) world.Create(name)->AddComponent<platform::AudioSource>();
}

/// The AudioSource on the object `name` (null when there is none).
inline platform::AudioSource* Sound(TestWorld& world, const char* name) {
    platform::GameObject* go = world.scene().Find(name);
    return go ? go->GetComponent<platform::AudioSource>() : nullptr;
}

struct CanvasParts {
    platform::GameObject* canvas = nullptr;
    game::MobStatUpgrader* upgrader = nullptr;
    game::Inventory* inventory = nullptr;
};

/// "Canvas" with MobStatUpgrader and Inventory. The growth clock is blocked so
/// that the factor stays at `coefficient` for as long as the test needs.
inline CanvasParts AddCanvas(TestWorld& world, float coefficient = 1.0f) {
    CanvasParts parts;
    parts.canvas = world.Create("Canvas");
    parts.upgrader = parts.canvas->AddComponent<game::MobStatUpgrader>();
    parts.upgrader->Coefficient = coefficient;
    parts.upgrader->Block = true;
    parts.inventory = parts.canvas->AddComponent<game::Inventory>();
    return parts;
}

/// A floating text: a world text with FloatingText.
inline platform::TemplateRef FloatingTextTemplate(std::string name) {
    return platform::MakeTemplate(name, [name](platform::Scene& scene) {
        platform::GameObject* go = scene.CreateObject(name);
        go->AddComponent<platform::WorldText>();
        go->AddComponent<game::FloatingText>();
        return go;
    });
}

/// An effect or pickup: an empty object with the given name.
inline platform::TemplateRef MarkerTemplate(std::string name) {
    return platform::MakeTemplate(name, [name](platform::Scene& scene) { return scene.CreateObject(name); });
}

/// The authored values of a knight; tests change what they need before the enemy is created.
struct KnightValues {
    std::string name = "SimpleKnight";
    float maxhealth = 100.0f;
    float maxMana = 50.0f;
    float exp = 5.0f;
    float EvadeChance = 0.0f;
    float BlockChancePer = 0.0f;
    float BlockStrengthPer = 0.0f;
    float DefPer = 0.0f;
    float MagicAbsorbationRegenChance = 0.0f;
    float MagicAbsorbationRegenPer = 0.0f;
    bool withFeedback = true;   ///< floating texts and effects
    float gravityScale = 0.0f;  ///< a test world has no ground to stand on
};

/// The template of a knight (layer "Enemy"): a dynamic body with a box, sprite, animator,
/// EnemyHealth with its bars, and the children EnemyHealth removes at death.
inline platform::TemplateRef KnightTemplate(KnightValues v = {}) {
    return platform::MakeTemplate(v.name, [v](platform::Scene& scene) {
        platform::GameObject* root = scene.CreateObject(v.name);
        root->SetTag("Enemy");
        root->SetLayer(platform::PhysicsLayers::NameToLayer("Enemy"));
        root->AddComponent<platform::Rigidbody2D>()->gravityScale = v.gravityScale;
        root->AddComponent<platform::BoxCollider2D>();
        root->AddComponent<platform::SpriteRenderer>()->color = {0.8f, 0.7f, 0.6f, 1.0f};
        root->AddComponent<platform::Animator>();
        auto* h = root->AddComponent<game::EnemyHealth>();
        h->currenthealth = v.maxhealth;
        h->maxhealth = v.maxhealth;
        h->currentMana = v.maxMana;
        h->maxMana = v.maxMana;
        h->exp = v.exp;
        h->EvadeChance = v.EvadeChance;
        h->BlockChancePer = v.BlockChancePer;
        h->BlockStrengthPer = v.BlockStrengthPer;
        h->DefPer = v.DefPer;
        h->MagicAbsorbationRegenChance = v.MagicAbsorbationRegenChance;
        h->MagicAbsorbationRegenPer = v.MagicAbsorbationRegenPer;
        if (v.withFeedback) {
            h->FloatingDamage = FloatingTextTemplate("FloatingDamage");
            h->FloatingDamageCrit = FloatingTextTemplate("FloatingDamageCrit");
            h->FloatingDamageBlock = FloatingTextTemplate("FloatingDamageBlock");
            h->FloatingDamageCritBlock = FloatingTextTemplate("FloatingDamageCritBlock");
            h->FloatingRegen = FloatingTextTemplate("FloatingRegen");
            h->FloatingEvade = FloatingTextTemplate("FloatingEvade");
            h->HitEffect = MarkerTemplate("HitEffect");
            h->BlockRepulse = MarkerTemplate("BlockRepulse");
            h->MagicAbsorbationEffect = MarkerTemplate("MagicAbsorbationEffect");
            h->MagicAbsorbationHitEffect = MarkerTemplate("MagicAbsorbationHitEffect");
            h->BetterRegenEffect = MarkerTemplate("BetterRegenEffect");
            h->BetterManaRegenEffect = MarkerTemplate("BetterManaRegenEffect");
        }
        platform::GameObject* healthBar = scene.CreateObject("HealthBar", root);
        healthBar->SetActive(false);
        h->healthBar1 = healthBar;
        h->healthFill = scene.CreateObject("HealthFill", healthBar)->AddComponent<platform::Slider>();
        platform::GameObject* manaBar = scene.CreateObject("ManaBar", root);
        manaBar->SetActive(false);
        h->manaBar1 = manaBar;
        h->manaFill = scene.CreateObject("ManaFill", manaBar)->AddComponent<platform::Slider>();
        h->Attack = scene.CreateObject("Attack", root);
        h->AttackWhenControlled = scene.CreateObject("AttackWhenControlled", root);
        platform::GameObject* alive = scene.CreateObject("AliveIndicator", root);
        alive->SetTag("Alive");
        h->AliveIndicator = alive;
        h->JumpTriggerObstacle = scene.CreateObject("JumpTriggerObstacle", root);
        h->JumpTriggerPlayer = scene.CreateObject("JumpTriggerPlayer", root);
        return root;
    });
}

/// Builds a knight from `templ` at `at`, dormant: authored values may still be changed.
inline game::EnemyHealth* CreateKnight(TestWorld& world, const platform::TemplateRef& templ,
                                       platform::Vec3 at = {}) {
    platform::GameObject* root = templ->Build(world.scene());
    root->transform().SetPosition(at);
    return root->GetComponent<game::EnemyHealth>();
}

inline game::EnemyHealth* CreateKnight(TestWorld& world, KnightValues v = {}, platform::Vec3 at = {}) {
    return CreateKnight(world, KnightTemplate(std::move(v)), at);
}

struct HeroineParts {
    platform::GameObject* character = nullptr;
    game::PlayerAttack* attack = nullptr;
    platform::GameObject* region = nullptr;  ///< "CharactersAttack"
    game::AttackTrigger* trigger = nullptr;
    platform::Collider2D* regionCollider = nullptr;
    platform::GameObject* spawnPoint = nullptr;
};

/// The copy of the heroine for the double strike: its own strike region with an AttackTrigger.
inline platform::TemplateRef MerixsCopyTemplate() {
    return platform::MakeTemplate("MerixsCopy", [](platform::Scene& scene) {
        platform::GameObject* root = scene.CreateObject("MerixsCopy");
        auto* copy = root->AddComponent<game::MerixsCopyScript>();
        platform::GameObject* region = scene.CreateObject("CopyAttack", root);
        region->SetTag("PlayersAttack");
        region->SetLayer(platform::PhysicsLayers::NameToLayer("PlayerAttack"));
        auto* box = region->AddComponent<platform::BoxCollider2D>();
        box->isTrigger = true;
        box->size = {4.0f, 2.0f};
        region->AddComponent<game::AttackTrigger>();
        copy->AttackCol = box;
        return root;
    });
}

/// "Character" (layer "Player") with her body, animator and PlayerAttack; the strike region
/// "CharactersAttack" (a trigger box in front of her, tagged "PlayersAttack", layer "PlayerAttack")
/// with AttackTrigger; the copy's spawn point.
inline HeroineParts AddHeroine(TestWorld& world, platform::Vec3 at = {}) {
    HeroineParts h;
    h.character = world.Create("Character");
    h.character->SetTag("Player");
    h.character->SetLayer(platform::PhysicsLayers::NameToLayer("Player"));
    h.character->transform().SetPosition(at);
    h.character->AddComponent<platform::Rigidbody2D>()->gravityScale = 0.0f;
    h.character->AddComponent<platform::Animator>();
    h.attack = h.character->AddComponent<game::PlayerAttack>();
    h.region = world.Create("CharactersAttack", h.character);
    h.region->SetTag("PlayersAttack");
    h.region->SetLayer(platform::PhysicsLayers::NameToLayer("PlayerAttack"));
    h.region->transform().SetLocalPosition({2.0f, 0.0f, 0.0f});
    auto* box = h.region->AddComponent<platform::BoxCollider2D>();
    box->isTrigger = true;
    box->size = {4.0f, 2.0f};
    h.regionCollider = box;
    h.trigger = h.region->AddComponent<game::AttackTrigger>();
    h.spawnPoint = world.Create("SpawnPoint", h.character);
    h.spawnPoint->transform().SetLocalPosition({-1.0f, 0.0f, 0.0f});
    h.attack->attackTrigger = box;
    h.attack->SpawnPoint = h.spawnPoint;
    h.attack->MerixsCopy = MerixsCopyTemplate();
    return h;
}

}  // namespace es::test
