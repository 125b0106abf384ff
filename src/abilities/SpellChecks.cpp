#include "abilities/SpellChecks.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "abilities/Projectile.h"
#include "abilities/Projectile1.h"
#include "abilities/Projectileplus44.h"
#include "abilities/StaffScript.h"
#include "abilities/StaffScriptBall.h"
#include "abilities/StaffScriptSimpleFireBall.h"
#include "combat/DmgOnCollide.h"
#include "combat/ExplosionDmg.h"
#include "combat/FireBallExplodeTrigger.h"
#include "combat/FireBallMultiStrike.h"
#include "combat/RainExplodeTrigger.h"
#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::game {

namespace fs = std::filesystem;
using platform::GameObject;

namespace {

constexpr const char* kDealers = "FireBallExplodeTrigger, RainExplodeTrigger, ExplosionDmg or DmgOnCollide";

const platform::Behaviour* DealerOn(const GameObject* go) {
    if (!go) return nullptr;
    if (auto* d = go->GetComponent<FireBallExplodeTrigger>()) return d;
    if (auto* d = go->GetComponent<RainExplodeTrigger>()) return d;
    if (auto* d = go->GetComponent<ExplosionDmg>()) return d;
    if (auto* d = go->GetComponent<DmgOnCollide>()) return d;
    return nullptr;
}

bool IsSpellTag(const std::string& tag) {
    return tag == "FireBall" || tag == "Rain" || tag == "Mine" || tag == "PlayersAttack" || tag == "Ulta";
}

class Checker {
  public:
    Checker(std::string file, platform::Scene& scratch, std::vector<std::string>& out)
        : file_(std::move(file)), scratch_(scratch), out_(out) {}

    void Walk(GameObject& go) {
        CheckObject(go);
        for (GameObject* child : go.children()) Walk(*child);
    }

  private:
    void Problem(const GameObject& go, const std::string& component, const std::string& what) {
        out_.push_back(file_ + ": object \"" + go.Path() + "\", component " + component + ": " + what);
    }

    void CheckObject(GameObject& go) {
        const platform::Collider2D* collider = go.GetComponent<platform::Collider2D>();
        if (const platform::Behaviour* dealer = DealerOn(&go)) {
            if (!collider)
                Problem(go, dealer->Type().name, "no collider on the object: it can never touch an enemy");
            else if (!collider->isTrigger)
                Problem(go, dealer->Type().name,
                        "its collider is not a trigger: it would push enemies instead of hitting them");
        }
        if (go.GetComponent<Projectile>()) {
            CheckFlying(go, "Projectile", collider);
            if (!DealerOn(&go))
                Problem(go, "Projectile",
                        std::string("no damage dealer (") + kDealers + "): it hurts nobody");
        }
        if (const auto* p = go.GetComponent<Projectile1>())
            Impacting(go, "Projectile1", collider, p->destroyEffect, p->lifeTime);
        if (const auto* p = go.GetComponent<Projectileplus44>())
            Impacting(go, "Projectileplus44", collider, p->destroyEffect, p->lifeTime);
        if (const auto* p = go.GetComponent<FireBallMultiStrike>())
            Impacting(go, "FireBallMultiStrike", collider, p->destroyEffect, p->lifeTime);

        if (const auto* c = go.GetComponent<StaffScript>(); c && !c->projectile)
            Problem(go, "StaffScript", "projectile is not set: the spell button casts nothing");
        if (const auto* c = go.GetComponent<StaffScriptBall>()) {
            if (!c->projectile)
                Problem(go, "StaffScriptBall", "projectile is not set: the fireball button casts nothing");
            if (!c->piercingProjectile)
                Problem(go, "StaffScriptBall",
                        "piercingProjectile is not set: with the \"PiercingFireball\" perk the button casts "
                        "nothing");
        }
        if (const auto* c = go.GetComponent<StaffScriptSimpleFireBall>()) {
            if (!c->projectileBall) Problem(go, "StaffScriptSimpleFireBall", "projectileBall is not set");
            if (!c->projectileRain) Problem(go, "StaffScriptSimpleFireBall", "projectileRain is not set");
        }
    }

    void CheckFlying(const GameObject& go, const char* component, const platform::Collider2D* collider) {
        if (!collider) Problem(go, component, "no collider on the object: it flies through everything");
        if (!IsSpellTag(go.tag()))
            Problem(go, component,
                    "tag \"" + go.tag() +
                        "\" is none the enemies react to (\"FireBall\", \"Rain\", \"Mine\", ...)");
    }

    void Impacting(const GameObject& go, const char* component, const platform::Collider2D* collider,
                   const platform::TemplateRef& effect, float lifeTime) {
        CheckFlying(go, component, collider);
        if (!(lifeTime > 0.0f))
            Problem(go, component, "lifeTime is not above 0: it is gone as soon as it is cast");
        if (!effect) {
            Problem(go, component, "destroyEffect is not set: nothing is left where it hits");
            return;
        }
        if (DealerOn(&go) || EffectDeals(*effect)) return;
        Problem(go, component,
                "neither it nor its destroyEffect \"" + effect->name() + "\" carries a damage dealer (" +
                    kDealers + "): it hurts nobody");
    }

    bool EffectDeals(const platform::Template& effect) {
        GameObject* root = effect.Build(scratch_);
        bool deals = false;
        std::function<void(GameObject&)> walk = [&](GameObject& g) {
            if (DealerOn(&g)) deals = true;
            for (GameObject* child : g.children()) walk(*child);
        };
        if (root) walk(*root);
        return deals;
    }

    std::string file_;
    platform::Scene& scratch_;
    std::vector<std::string>& out_;
};

}  // namespace

std::vector<std::string> CheckSpellAssets(const fs::path& assetsDir) {
    std::vector<std::string> problems;
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec)) return problems;
    platform::Engine engine(platform::ProgressStore::InMemory(), std::make_unique<platform::SeededRandom>(1));
    platform::AssetDb& db = engine.Set(std::make_unique<platform::AssetDb>(assetsDir));
    platform::Scene scratch(engine, "spell check");

    for (const std::string& name : db.TemplateNames()) {
        platform::AssetDb::TemplateResult loaded = db.LoadTemplate(name);
        if (!loaded.templ) continue;
        GameObject* root = loaded.templ->Build(scratch);
        if (!root) continue;
        Checker(platform::AssetDb::DisplayName(db.TemplateFile(name)), scratch, problems).Walk(*root);
    }

    std::vector<fs::path> scenes;
    if (fs::is_directory(db.scenesDir(), ec))
        for (const auto& entry : fs::directory_iterator(db.scenesDir(), ec))
            if (entry.is_regular_file(ec) && entry.path().extension() == ".json")
                scenes.push_back(entry.path());
    std::sort(scenes.begin(), scenes.end());
    platform::SceneLoader loader(engine, db);
    for (const fs::path& file : scenes) {
        if (file == loader.BuildTableFile()) continue;
        platform::SceneLoadResult result = loader.LoadFile(file);
        if (!result.scene) continue;
        Checker checker(platform::AssetDb::DisplayName(file), scratch, problems);
        for (GameObject* root : result.scene->roots()) checker.Walk(*root);
    }
    return problems;
}

}  // namespace es::game
