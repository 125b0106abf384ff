// The heroine's health and mana as a battle scene carries them, built in code:
// "Character" (sprite, animator, Damage, ManaScript), "Main Camera" (camera and its
// shake animator), the sounds "BlockSound" and "CritSound", "Canvas" (Inventory,
// MobStatUpgrader, both bars and the interface that death hides), the objects death
// and revive switch, and one template per floating text and effect.
//
// Set store keys and fields on the dormant objects, then Begin(): every Start has
// run and the heroine is at full health and mana. Created texts and effects carry
// their template's name; Count() and Texts() find them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "combat/Damage.h"
#include "combat/ManaScript.h"
#include "economy/Inventory.h"
#include "enemies/MobStatUpgrader.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/GameObject.h"
#include "platform/presentation/Rendering.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace es::test {

class HeroineVitals {
  public:
    /// Where the heroine stands: texts and effects appear here.
    static constexpr platform::Vec3 kHeroinePosition{3.0f, 4.0f, 0.0f};
    static constexpr platform::Color kHeroineColor{0.9f, 0.8f, 0.7f, 1.0f};

    explicit HeroineVitals(TestWorld& world) : world_(world) {
        using namespace es::platform;
        Scene& scene = world.scene();

        camera = scene.CreateObject("Main Camera");
        camera->AddComponent<Camera>();
        cameraAnim = camera->AddComponent<Animator>();
        blockSound = scene.CreateObject("BlockSound")->AddComponent<AudioSource>();
        critSound = scene.CreateObject("CritSound")->AddComponent<AudioSource>();

        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        inventory = canvas->AddComponent<game::Inventory>();
        growth = canvas->AddComponent<game::MobStatUpgrader>();
        healthFill = Widget<Slider>("HealthFill");
        manaFill = Widget<Slider>("ManaFill");
        mainBar = Panel("MainBar", true);
        distance = Panel("distance", true);
        pause = Panel("pause", true);
        inventoryButton = Panel("InventoryButton", true);
        revivePanel = Panel("RevivePanel", false);
        gameOver = Panel("GameOver", false);

        invisPlat = WorldObject("InvisPlat", false);
        killAll = WorldObject("KillAll", false);
        hole1 = WorldObject("Hole1", true);
        hole2 = WorldObject("Hole2", true);

        character = scene.CreateObject("Character");
        character->SetTag("Player");
        character->transform().SetPosition(kHeroinePosition);
        sprite = character->AddComponent<SpriteRenderer>();
        sprite->color = kHeroineColor;
        anim = character->AddComponent<Animator>();
        damage = character->AddComponent<game::Damage>();
        mana = character->AddComponent<game::ManaScript>();

        damage->healthFill = healthFill;
        damage->anim = anim;
        damage->InvisPlat = invisPlat;
        damage->KillAll = killAll;
        damage->Hole1 = hole1;
        damage->Hole2 = hole2;
        damage->GameOver = gameOver;
        damage->pause = pause;
        damage->distance = distance;
        damage->MainBar = mainBar;
        damage->Inventory = inventoryButton;
        damage->RevivePanel = revivePanel;
        damage->FloatingDamage = Floating("FloatingDamage");
        damage->FloatingDamageCrit = Floating("FloatingDamageCrit");
        damage->FloatingDamageBlock = Floating("FloatingDamageBlock");
        damage->FloatingDamageCritBlock = Floating("FloatingDamageCritBlock");
        damage->FloatingImmune = Floating("FloatingImmune");
        damage->FloatingEvade = Floating("FloatingEvade");
        damage->FloatingRegen = Floating("FloatingRegen");
        damage->BetterRegenEffect = Effect("BetterRegenEffect");
        damage->BlockRepulse = Effect("BlockRepulse");
        damage->MagicAbsorbationEffect = Effect("MagicAbsorbationEffect");
        damage->HitEffect = Effect("HitEffect");
        damage->MagicAbsorbationHitEffect = Effect("MagicAbsorbationHitEffect");

        mana->manaFill = manaFill;
        mana->FloatingManaRegen = Floating("FloatingManaRegen");
        mana->BetterManaRegenEffect = Effect("BetterManaRegenEffect");
        mana->ManaDrainEffect = Effect("ManaDrainEffect");
    }

    /// Brings the scene to life and runs one frame: every Start has run.
    void Begin(float dt = TestWorld::kFrame) {
        world_.scene().SpawnAll();
        world_.Step(1, dt);
    }

    /// Live objects created from the template of that name.
    std::vector<platform::GameObject*> Created(std::string_view templateName) const {
        std::vector<platform::GameObject*> out;
        std::function<void(platform::GameObject*)> walk = [&](platform::GameObject* go) {
            if (go->IsSpawned() && !go->IsDestroying() && go->name() == templateName) out.push_back(go);
            for (platform::GameObject* child : go->children()) walk(child);
        };
        for (platform::GameObject* root : world_.scene().roots()) walk(root);
        return out;
    }
    int Count(std::string_view templateName) const { return static_cast<int>(Created(templateName).size()); }
    /// The texts shown by the floating texts of that template, oldest first.
    std::vector<std::string> Texts(std::string_view templateName) const {
        std::vector<std::string> out;
        for (platform::GameObject* go : Created(templateName))
            if (auto* label = go->GetComponent<platform::WorldText>()) out.push_back(label->text);
        return out;
    }
    /// Created texts and effects of every template, whatever their name.
    int CountAllShown() const {
        int n = 0;
        for (const std::string& name : templateNames_) n += Count(name);
        return n;
    }

    platform::GameObject* character = nullptr;
    game::Damage* damage = nullptr;
    game::ManaScript* mana = nullptr;
    platform::SpriteRenderer* sprite = nullptr;
    platform::Animator* anim = nullptr;
    platform::GameObject* camera = nullptr;
    platform::Animator* cameraAnim = nullptr;
    platform::AudioSource* blockSound = nullptr;
    platform::AudioSource* critSound = nullptr;
    platform::GameObject* canvas = nullptr;
    game::Inventory* inventory = nullptr;
    game::MobStatUpgrader* growth = nullptr;
    platform::Slider* healthFill = nullptr;
    platform::Slider* manaFill = nullptr;
    platform::GameObject* mainBar = nullptr;
    platform::GameObject* distance = nullptr;
    platform::GameObject* pause = nullptr;
    platform::GameObject* inventoryButton = nullptr;
    platform::GameObject* revivePanel = nullptr;
    platform::GameObject* gameOver = nullptr;
    platform::GameObject* invisPlat = nullptr;
    platform::GameObject* killAll = nullptr;
    platform::GameObject* hole1 = nullptr;
    platform::GameObject* hole2 = nullptr;

  private:
    template <class W>
    W* Widget(const char* name) {
        platform::GameObject* go = world_.scene().CreateObject(name, canvas);
        go->AddComponent<platform::UiRect>();
        return go->AddComponent<W>();
    }
    platform::GameObject* Panel(const char* name, bool shown) {
        platform::GameObject* go = world_.scene().CreateObject(name, canvas);
        go->AddComponent<platform::UiRect>();
        go->SetActive(shown);
        return go;
    }
    platform::GameObject* WorldObject(const char* name, bool shown) {
        platform::GameObject* go = world_.scene().CreateObject(name);
        go->SetActive(shown);
        return go;
    }
    platform::TemplateRef Floating(std::string name) {
        templateNames_.push_back(name);
        return platform::MakeTemplate(name, [name](platform::Scene& scene) {
            platform::GameObject* go = scene.CreateObject(name);
            go->AddComponent<platform::WorldText>();
            return go;
        });
    }
    platform::TemplateRef Effect(std::string name) {
        templateNames_.push_back(name);
        return platform::MakeTemplate(name,
                                      [name](platform::Scene& scene) { return scene.CreateObject(name); });
    }

    TestWorld& world_;
    std::vector<std::string> templateNames_;
};

}  // namespace es::test
