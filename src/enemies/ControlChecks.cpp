/*
 * Searches the game's assets for spells, enemies and projectiles whose setup would make mind
 * control, levitation or ranged attacks fail without a sign. CheckControlAssets gives each asset
 * root to a Checker, which walks its object tree, runs the checks that fit the components it finds
 * and adds one readable line per problem to a shared list. Projectiles are only templates, so they
 * are built in a scratch scene before they are examined.
 */
#include "enemies/ControlChecks.h"

#include <algorithm>
#include <memory>

#include "abilities/Controll.h"
#include "abilities/Levitate.h"
#include "enemies/EnemyAttackTriggerWhenControlled.h"
#include "enemies/EnemyAttackWithAnim.h"
#include "enemies/EnemyRangedAttack.h"
#include "enemies/EnemyWalk.h"
#include "enemies/ProjectileEnemy.h"
#include "platform/data/AssetDb.h"
#include "platform/data/AssetWalk.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::game {

namespace fs = std::filesystem;
using platform::GameObject;
using platform::PhysicsLayers;

namespace {

// Asks the collision matrix whether the object's layer and the named layer touch at all; where the
// objects stand plays no part.
bool Meets(const GameObject& go, const char* layer) {
    return PhysicsLayers::Collide(go.layer(), PhysicsLayers::NameToLayer(layer));
}

// False both for an object without a collider and for one whose collider is solid.
bool HasTriggerRegion(const GameObject& go) {
    const platform::Collider2D* c = go.GetComponent<platform::Collider2D>();
    return c && c->isTrigger;
}

// Works on one asset root. It keeps references to the scratch scene and the problem list, so both
// must outlive it.
class Checker {
  public:
    Checker(std::string file, platform::Scene& scratch, std::vector<std::string>& out)
        : file_(std::move(file)), scratch_(scratch), out_(out) {}

    // Takes an object before its children. The component tests are independent, so one object can
    // get both area checks and the enemy check.
    void Walk(GameObject& go) {
        if (const EnemyWalk* walk = go.GetComponent<EnemyWalk>()) CheckEnemy(go, *walk);
        if (const Levitate* c = go.GetComponent<Levitate>())
            CheckArea(go, "Levitate", c->Levivatee, "Levitation");
        if (const Controll* c = go.GetComponent<Controll>()) {
            CheckArea(go, "Controll", c->Controll1, "Controll");
            if (!c->FeatureBat)
                Problem(go, "Controll", "FeatureBat is not set: with the \"BatSpawn\" perk no bat comes");
            // Kept in field order, because the message builds the name from the index: i = 2
            // reports SpawnPoint3.
            const platform::Ref<GameObject>* points[] = {&c->SpawnPoint1, &c->SpawnPoint2, &c->SpawnPoint3,
                                                         &c->SpawnPoint4, &c->SpawnPoint5};
            for (int i = 0; i < 5; ++i)
                if (!*points[i])
                    Problem(go, "Controll",
                            "SpawnPoint" + std::to_string(i + 1) +
                                " is not set: the perk's bat there never comes");
        }
        for (GameObject* child : go.children()) Walk(*child);
    }

  private:
    // The path tells apart objects of the same name within one file.
    void Problem(const GameObject& go, const std::string& component, const std::string& what) {
        out_.push_back(file_ + ": object \"" + go.Path() + "\", component " + component + ": " + what);
    }

    void CheckEnemy(const GameObject& go, const EnemyWalk& walk) {
        // The strike object's tests form a chain, so only the first one that fails is reported;
        // the later ones would read an object already known to be missing or incomplete. An enemy
        // that cannot be controlled skips all of this.
        if (walk.AllowMindControll) {
            const GameObject* strike = walk.AttackWhenControlled.get();
            if (!strike) {
                Problem(go, "EnemyWalk",
                        "AttackWhenControlled is not set: under mind control it cannot strike");
            } else if (!strike->GetComponent<EnemyAttackTriggerWhenControlled>() ||
                       !HasTriggerRegion(*strike)) {
                Problem(go, "EnemyWalk",
                        "AttackWhenControlled \"" + strike->name() +
                            "\" needs a trigger collider and EnemyAttackTriggerWhenControlled: under mind "
                            "control "
                            "its blows would land on nobody");
            } else if (strike->name() != "AttackWhenControlled") {
                Problem(go, "EnemyWalk",
                        "AttackWhenControlled is \"" + strike->name() +
                            "\": the pause after its knock-back is read from the child named "
                            "\"AttackWhenControlled\"");
            }
            // Looked up on the enemy itself, not on the strike object, and tested apart from the
            // chain above, so it can add a second message.
            const auto* twin = go.GetComponent<EnemyAttackWithAnimWhenControlled>();
            if (!twin || !twin->attackTrigger)
                Problem(go, "EnemyWalk",
                        "no EnemyAttackWithAnimWhenControlled with an attackTrigger beside it: under mind "
                        "control "
                        "its strike region is never live");
        }
        if (walk.Ranger && !walk.RangedAttack)
            Problem(go, "EnemyWalk", "Ranger is set but RangedAttack is not: it backs off and never shoots");
        // Runs whenever a shooter is set, even if Ranger is off.
        if (const GameObject* shooter = walk.RangedAttack.get()) {
            const auto* s = shooter->GetComponent<EnemyRangedAttack>();
            if (!s)
                Problem(go, "EnemyWalk",
                        "RangedAttack \"" + shooter->name() + "\" carries no EnemyRangedAttack");
            else
                CheckProjectile(*shooter, "EnemyRangedAttack", s->Projectile, false);
            const GameObject* controlled = walk.RangedAttackWhenControlled.get();
            const auto* cs =
                controlled ? controlled->GetComponent<EnemyRangedAttackWhenControlled>() : nullptr;
            // The controlled shooter is required only of an enemy that allows mind control, but
            // one that is present has its projectile checked either way.
            if (walk.AllowMindControll && !cs)
                Problem(
                    go, "EnemyWalk",
                    "RangedAttackWhenControlled with EnemyRangedAttackWhenControlled is missing: under mind "
                    "control it would not shoot");
            // A found `cs` also proves that `controlled` is set, which makes the dereference
            // valid.
            if (cs) CheckProjectile(*controlled, "EnemyRangedAttackWhenControlled", cs->Projectile, true);
        }
    }

    // `controlled` tells which side the shot must hurt: the enemies when true, the heroine when
    // false. It picks the projectile component expected and the layer the shot has to meet.
    void CheckProjectile(const GameObject& shooter, const char* component, const platform::TemplateRef& templ,
                         bool controlled) {
        if (!templ) {
            Problem(shooter, component, "Projectile is not set: it shoots nothing");
            return;
        }
        GameObject* shot = templ->Build(scratch_);
        if (!shot) return;
        const std::string where = "its Projectile \"" + templ->name() + "\" ";
        // A shooter may lay other things than projectiles (a miner's mines); the wrong
        // kind of projectile, though, would hurt the wrong side.
        const EnemyProjectile* ordinary = shot->GetComponent<ProjectileEnemy>();
        const EnemyProjectile* twin = shot->GetComponent<ProjectileEnemyWhenControlled>();
        // Both kinds are held as EnemyProjectile, so the tests below read speed, lifeTime and
        // Explosion the same way for either.
        const EnemyProjectile* p = controlled ? twin : ordinary;
        // Only the opposite kind of projectile is reported. An object with neither component, such
        // as a mine, passes without a message and skips the flight tests.
        if (!p) {
            if (controlled && ordinary)
                Problem(shooter, component, where + "carries ProjectileEnemy, which hurts the heroine");
            if (!controlled && twin)
                Problem(shooter, component,
                        where + "carries ProjectileEnemyWhenControlled, which hurts only enemies");
            return;
        }
        if (!HasTriggerRegion(*shot) || !shot->GetComponent<platform::Rigidbody2D>())
            Problem(shooter, component, where + "needs a body and a trigger collider to fly and hit");
        // Written as "not above 0" so that a value that is not a number is reported along with
        // zero and negative ones.
        if (!(p->speed > 0.0f) || !(p->lifeTime > 0.0f))
            Problem(shooter, component, where + "needs speed and lifeTime above 0");
        if (!p->Explosion)
            Problem(shooter, component, where + "has no Explosion: nothing shows where it hits");
        // Asked only of controlled shots. One on a layer that meets both sides fails here yet
        // passes the next test, so the two cannot be merged.
        if (controlled && Meets(*shot, "Player"))
            Problem(shooter, component, where + "is on a layer that meets the heroine: it would stop on her");
        if (!Meets(*shot, controlled ? "Enemy" : "Player"))
            Problem(shooter, component,
                    where + "is on a layer that never meets " + (controlled ? "the enemies" : "the heroine"));
    }

    // `tag` is what the enemies react to, and it differs from the component name for one of the
    // spells: Levitate expects "Levitation", Controll expects "Controll". Without an area nothing
    // else can be tested; with one, the four tests are independent and may each add a message.
    void CheckArea(const GameObject& go, const char* component, const platform::Ref<GameObject>& area,
                   const char* tag) {
        const GameObject* a = area.get();
        if (!a) {
            Problem(go, component, "its area object is not set: the spell goes off on nobody");
            return;
        }
        const std::string what = "the area \"" + a->name() + "\" ";
        if (!HasTriggerRegion(*a))
            Problem(go, component, what + "has no trigger collider: it touches no enemy");
        if (a->tag() != tag)
            Problem(go, component,
                    what + "is tagged \"" + a->tag() + "\", the enemies react to \"" + tag + "\"");
        if (!Meets(*a, "Enemy")) Problem(go, component, what + "is on a layer that never meets the enemies");
        // Reads the object's own switch, so an area that is off only through its parent is still
        // reported.
        if (a->activeSelf())
            Problem(go, component, what + "starts switched on: it would take the enemies before any cast");
    }

    std::string file_;
    platform::Scene& scratch_;
    std::vector<std::string>& out_;
};

}  // namespace

// One list collects the problems of all roots, in the order the roots are visited; an empty list
// means that no check failed.
std::vector<std::string> CheckControlAssets(const fs::path& assetsDir) {
    std::vector<std::string> problems;
    platform::ForEachAssetRoot(assetsDir, [&](const platform::AssetRoot& a) {
        // A fresh Checker for each root, so that each message carries the file its object came
        // from.
        Checker(a.file, a.scratch, problems).Walk(a.root);
    });
    return problems;
}

}  // namespace es::game
