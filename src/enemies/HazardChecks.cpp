/*
 * Visits the object tree of each asset root and adds one line of text to a shared list for each
 * broken setup. CheckEnemyHazards makes a new Checker per root; Walk goes through the objects,
 * CheckObject picks the checks by the components it finds, and each finding goes out through
 * Problem. The checks differ by kind: a blast, a dodge and a kill zone need a trigger collider,
 * while a mine needs a solid one. Nothing stops at the first finding, so one run can report
 * several problems for the same object.
 */
#include "enemies/HazardChecks.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "enemies/KillAfterDeath.h"
#include "enemies/KillAll.h"
#include "enemies/MobEvade.h"
#include "enemies/MobExplosionDmg.h"
#include "enemies/MobMineExplosionSpawn.h"
#include "platform/data/AssetDb.h"
#include "platform/data/AssetWalk.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::game {

namespace fs = std::filesystem;
using platform::GameObject;

namespace {

// Asks about the object's own layer only; the layers of its parents and children play no part.
bool Meets(const GameObject& go, const char* layer) {
    return platform::PhysicsLayers::Collide(go.layer(), platform::PhysicsLayers::NameToLayer(layer));
}

// Holds references to the scratch scene and the result list, so it must not outlive either. It is
// used as a temporary, one per asset root.
class Checker {
  public:
    Checker(std::string file, platform::Scene& scratch, std::vector<std::string>& out)
        : file_(std::move(file)), scratch_(scratch), out_(out) {}

    // Goes depth first with the parent before its children, so the problems come out in hierarchy
    // order.
    void Walk(GameObject& go) {
        CheckObject(go);
        for (GameObject* child : go.children()) Walk(*child);
    }

  private:
    // For a KillAll without its target the line reads: file: object "path", component KillAll:
    // tpPlayerHere is not set: the heroine is not saved.
    void Problem(const GameObject& go, const char* component, const std::string& what) {
        out_.push_back(file_ + ": object \"" + go.Path() + "\", component " + component + ": " + what);
    }

    /// A trigger region on the object; says what is wrong when there is none.
    bool Region(const GameObject& go, const char* component, const char* why) {
        const platform::Collider2D* collider = go.GetComponent<platform::Collider2D>();
        if (!collider) {
            // Callers join Region to their layer test with &&, so returning false here leaves one
            // message for a missing region instead of a second one about its layer.
            Problem(go, component, std::string("no collider on the object: ") + why);
            return false;
        }
        if (!collider->isTrigger) {
            Problem(go, component,
                    "its collider is not a trigger: it would push things instead of " +
                        std::string("sensing them"));
            return false;
        }
        return true;
    }

    // The tests are separate ifs, not a chain: an object that carries several of these components
    // is checked for each of them.
    void CheckObject(GameObject& go) {
        if (const auto* blast = go.GetComponent<MobExplosionDmg>())
            Blast(go, "MobExplosionDmg", *blast, "Player");
        if (const auto* blast = go.GetComponent<MobConExplosionDmg>())
            Blast(go, "MobConExplosionDmg", *blast, "Enemy");
        // The last argument decides which burst counts for this mine: one that hurts the heroine
        // here, one that hurts enemies for the controlled twin below.
        if (const auto* mine = go.GetComponent<MobMineExplosionSpawn>())
            Mine(go, "MobMineExplosionSpawn", *mine, "Player", "the heroine", &HasBlast<MobExplosionDmg>);
        if (const auto* mine = go.GetComponent<MobConMineExplosionSpawn>())
            Mine(go, "MobConMineExplosionSpawn", *mine, "Enemy", "an enemy", &HasBlast<MobConExplosionDmg>);
        if (const auto* evade = go.GetComponent<MobEvade>()) {
            if (!evade->Bat)
                Problem(go, "MobEvade", "Bat is not set: a dodge has no bat to move out of reach");
            if (!evade->BatRb) Problem(go, "MobEvade", "BatRb is not set: a dodge has no body to dart with");
            // Region has to stand first: it reports its own problem, and the layer is looked at
            // only when the region is usable.
            if (Region(go, "MobEvade", "it never sees a spell coming") && !Meets(go, "PlayerAttack"))
                Problem(go, "MobEvade",
                        "its layer does not meet \"PlayerAttack\": it never sees a spell coming");
        }
        if (const auto* zone = go.GetComponent<KillAll>()) {
            // The result is dropped on purpose, as there is no layer test for kill zones that
            // would depend on it.
            Region(go, "KillAll", "nothing ever gets into it");
            if (!zone->tpPlayerHere)
                Problem(go, "KillAll", "tpPlayerHere is not set: the heroine is not saved");
        }
        if (go.GetComponent<KillAfterDeath>()) Region(go, "KillAfterDeath", "nothing ever gets into it");
    }

    // The region and the damage are judged apart, so a blast with no collider and a damage of 0
    // gives two problems.
    void Blast(const GameObject& go, const char* component, const EnemyBlast& blast, const char* victims) {
        if (Region(go, component, "it never touches anyone") && !Meets(go, victims))
            Problem(go, component,
                    std::string("its layer does not meet \"") + victims + "\": it hurts nobody");
        // Written as a negated "above 0" so that a NaN is reported as well; a test for "0 or less"
        // would let it pass.
        if (!(blast.damage > 0.0f)) Problem(go, component, "damage is not above 0: it hurts nobody");
    }

    // Static, so that its address is a plain function pointer that Mine can both call through and
    // compare.
    template <class T>
    static bool HasBlast(const GameObject& go) {
        return go.GetComponent<T>() != nullptr;
    }

    // Does not use Region, because a mine needs the opposite kind of collider. The chain gives at
    // most one collider problem, the first that applies; the charges and the burst are checked
    // whatever it found.
    void Mine(const GameObject& go, const char* component, const EnemyMine& mine, const char* victims,
              const char* who, bool (*hurts)(const GameObject&)) {
        const platform::Collider2D* collider = go.GetComponent<platform::Collider2D>();
        if (!collider)
            Problem(go, component, "no collider on the object: nothing can run into it");
        else if (collider->isTrigger)
            Problem(go, component, "its collider is a trigger: a mine goes off when something runs into it");
        else if (!Meets(go, victims))
            Problem(
                go, component,
                std::string("its layer does not meet \"") + victims + "\": " + who + " can never set it off");
        // The message spells the range out, so it has to change together with kMaxCharges.
        if (mine.Charges < 1 || mine.Charges > EnemyMine::kMaxCharges)
            Problem(go, component, "Charges must be 1 to 3, got " + std::to_string(mine.Charges));
        // Leaves early because the check below dereferences Explosion.
        if (!mine.Explosion) {
            Problem(go, component, "Explosion is not set: it goes off with no burst");
            return;
        }
        // The component named in the message is chosen by comparing function pointers: whatever is
        // not HasBlast<MobExplosionDmg> is called MobConExplosionDmg. A third kind of blast would
        // need its own case here.
        if (!BuildsWith(*mine.Explosion, hurts))
            Problem(go, component,
                    "its Explosion \"" + mine.Explosion->name() + "\" hurts nobody: it needs a " +
                        (hurts == &HasBlast<MobExplosionDmg> ? "MobExplosionDmg" : "MobConExplosionDmg"));
    }

    bool BuildsWith(const platform::Template& effect, bool (*has)(const GameObject&)) {
        return platform::TemplateBuildsAny(effect, scratch_, has);
    }

    std::string file_;
    platform::Scene& scratch_;
    std::vector<std::string>& out_;
};

}  // namespace

std::vector<std::string> CheckEnemyHazards(const fs::path& assetsDir) {
    std::vector<std::string> problems;
    // The lambda writes to the local list by reference, so the roots must all be handled before
    // ForEachAssetRoot returns.
    platform::ForEachAssetRoot(assetsDir, [&](const platform::AssetRoot& a) {
        Checker(a.file, a.scratch, problems).Walk(a.root);
    });
    return problems;
}

}  // namespace es::game
