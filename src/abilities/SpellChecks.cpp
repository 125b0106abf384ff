/*
 * Produces a list of readable complaints about objects whose components lack something they depend
 * on. CheckSpellAssets gives each asset root to a new Checker, which walks the object tree and
 * runs the same tests on each object; a test applies only when its component is present. Where a
 * component refers to another template, that template is built in the scratch scene and searched
 * for the component it must carry. The tests append to one shared list and carry on, so a single
 * object can give several entries.
 */
#include "abilities/SpellChecks.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "abilities/AtShift.h"
#include "abilities/AttackButton.h"
#include "abilities/AttackFromAir.h"
#include "abilities/Controll.h"
#include "abilities/ExplosionDestroyer.h"
#include "abilities/FireeExplode.h"
#include "abilities/MineExplosionSpawn.h"
#include "abilities/MineFly.h"
#include "abilities/MineScript.h"
#include "abilities/Projectile.h"
#include "abilities/Projectile1.h"
#include "abilities/Projectileplus44.h"
#include "abilities/StaffScript.h"
#include "abilities/StaffScriptBall.h"
#include "abilities/StaffScriptSimpleFireBall.h"
#include "combat/DmgOnCollide.h"
#include "combat/ExplosionDmg.h"
#include "combat/FeatureBatAttackTrigger.h"
#include "combat/FeatureBatDestroy.h"
#include "combat/FeatureBatExplosion.h"
#include "combat/FireBallExplodeTrigger.h"
#include "combat/FireBallMultiStrike.h"
#include "combat/RainExplodeTrigger.h"
#include "economy/FeaturesShop.h"
#include "flow/SetFalse.h"
#include "platform/data/AssetDb.h"
#include "platform/data/AssetWalk.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "progress/StoreKeys.h"

namespace es::game {

namespace fs = std::filesystem;
using platform::GameObject;

namespace {

constexpr const char* kDealers = "FireBallExplodeTrigger, RainExplodeTrigger, ExplosionDmg or DmgOnCollide";

// Returns the first dealer found in this order, or null for a missing object or one with no
// dealer. Callers use it both as a yes-or-no test and to name the component in a message, so an
// object with two dealers is reported under the earlier one. A new kind of dealer has to be added
// here, or objects relying on it will be reported as harmless.
const platform::Behaviour* DealerOn(const GameObject* go) {
    if (!go) return nullptr;
    if (auto* d = go->GetComponent<FireBallExplodeTrigger>()) return d;
    if (auto* d = go->GetComponent<RainExplodeTrigger>()) return d;
    if (auto* d = go->GetComponent<ExplosionDmg>()) return d;
    if (auto* d = go->GetComponent<DmgOnCollide>()) return d;
    if (auto* d = go->GetComponent<FeatureBatAttackTrigger>()) return d;
    if (auto* d = go->GetComponent<FeatureBatExplosion>()) return d;
    return nullptr;
}

// The comparison is exact and case-sensitive, so "fireball" does not count as a spell tag.
bool IsSpellTag(const std::string& tag) {
    return tag == "FireBall" || tag == "Rain" || tag == "Mine" || tag == "PlayersAttack" || tag == "Ulta";
}

// Holds the context for one asset root. The scene and the problem list are borrowed by reference
// and must outlive the checker; the file name is its own copy.
class Checker {
  public:
    Checker(std::string file, platform::Scene& scratch, std::vector<std::string>& out)
        : file_(std::move(file)), scratch_(scratch), out_(out) {}

    // Visits a parent before its children, so problems are listed in tree order. Inactive objects
    // are not filtered out here.
    void Walk(GameObject& go) {
        CheckObject(go);
        for (GameObject* child : go.children()) Walk(*child);
    }

  private:
    // All messages take the same form, for example: x: object "Ball", component MineFly: Mine is
    // not set.
    void Problem(const GameObject& go, const std::string& component, const std::string& what) {
        out_.push_back(file_ + ": object \"" + go.Path() + "\", component " + component + ": " + what);
    }

    // Runs the tests one after another with no early exit. The collider is looked up once and may
    // be null, so each test that uses it has to handle that case.
    void CheckObject(GameObject& go) {
        const platform::Collider2D* collider = go.GetComponent<platform::Collider2D>();
        // The two faults exclude each other: a missing collider is reported alone, since isTrigger
        // can only be read from one that exists.
        if (const platform::Behaviour* dealer = DealerOn(&go)) {
            if (!collider)
                Problem(go, dealer->Type().name, "no collider on the object: it can never touch an enemy");
            else if (!collider->isTrigger)
                Problem(go, dealer->Type().name,
                        "its collider is not a trigger: it would push enemies instead of hitting them");
        }
        // This component leaves no effect behind, so the damage has to come from a dealer on the
        // same object. Its lifeTime is not tested because Projectile::Start overwrites whatever
        // the asset holds.
        if (go.GetComponent<Projectile>()) {
            CheckFlying(go, "Projectile", collider);
            if (!DealerOn(&go))
                Problem(go, "Projectile",
                        std::string("no damage dealer (") + kDealers + "): it hurts nobody");
        }
        // The three components that leave an effect share one test, which receives the effect and
        // lifetime from each.
        if (const auto* p = go.GetComponent<Projectile1>())
            Impacting(go, "Projectile1", collider, p->destroyEffect, p->lifeTime);
        if (const auto* p = go.GetComponent<Projectileplus44>())
            Impacting(go, "Projectileplus44", collider, p->destroyEffect, p->lifeTime);
        if (const auto* p = go.GetComponent<FireBallMultiStrike>())
            Impacting(go, "FireBallMultiStrike", collider, p->destroyEffect, p->lifeTime);

        if (const auto* c = go.GetComponent<StaffScript>(); c && !c->projectile)
            Problem(go, "StaffScript", "projectile is not set: the spell button casts nothing");
        // The two projectiles are tested separately because the perk decides which one is cast, so
        // one can be missing while the button still works without the perk.
        if (const auto* c = go.GetComponent<StaffScriptBall>()) {
            if (!c->projectile)
                Problem(go, "StaffScriptBall", "projectile is not set: the fireball button casts nothing");
            if (!c->piercingProjectile)
                Problem(go, "StaffScriptBall",
                        "piercingProjectile is not set: with the \"PiercingFireball\" perk the button casts "
                        "nothing");
        }
        if (const auto* bat = go.GetComponent<FeatureBatDestroy>()) {
            // The empty reference must be ruled out first, because the second test dereferences
            // it.
            if (!bat->Explosion)
                Problem(go, "FeatureBatDestroy",
                        "Explosion is not set: the bat's life ends without its burst");
            else if (!TemplateHas<FeatureBatExplosion>(*bat->Explosion))
                Problem(go, "FeatureBatDestroy",
                        "its Explosion \"" + bat->Explosion->name() +
                            "\" carries no FeatureBatExplosion: the burst hurts nobody");
        }
        if (const auto* c = go.GetComponent<Controll>()) {
            if (!c->FeatureBat)
                Problem(go, "Controll",
                        "FeatureBat is not set: with the \"BatSpawn\" perk the cast releases no bats");
            else if (!TemplateHas<FeatureBatAttackTrigger>(*c->FeatureBat))
                Problem(go, "Controll",
                        "its FeatureBat \"" + c->FeatureBat->name() +
                            "\" carries no FeatureBatAttackTrigger: the bats bite nobody");
            // The array points at the component's own references, so the loop can test them by
            // index: index 2 is SpawnPoint3, hence the i + 1 in the message. Each missing marker
            // gets its own entry.
            const platform::Ref<GameObject>* points[] = {&c->SpawnPoint1, &c->SpawnPoint2, &c->SpawnPoint3,
                                                         &c->SpawnPoint4, &c->SpawnPoint5};
            for (int i = 0; i < 5; ++i)
                if (!*points[i])
                    Problem(go, "Controll",
                            "SpawnPoint" + std::to_string(i + 1) +
                                " is not set: with the \"BatSpawn\" perk that bat is never released");
        }
        if (const auto* shop = go.GetComponent<FeaturesShop>()) {
            const platform::Ref<platform::Button>* coefficient[] = {&shop->PlusCofficient,
                                                                    &shop->MinusCofficient};
            for (const auto* b : coefficient)
                if (!*b) Problem(go, "FeaturesShop", "a button of the speed coefficient is not set");
            // Perk flags and shop slots are paired by position: entry i of one must describe the
            // same perk as entry i of the other, and there must be at least as many slots as
            // flags. A different order would put the wrong perk name in the messages.
            const auto flags = PerkFlags();
            for (size_t i = 0; i < flags.size(); ++i) {
                const FeaturesShop::PerkSlot& perk = FeaturesShop::Perks()[i];
                // The slot stores pointers to members, so the buttons are read from this
                // particular shop through them. One missing button of the pair is enough for a
                // report.
                if (!(shop->*perk.plus) || !(shop->*perk.minus))
                    Problem(go, "FeaturesShop",
                            "the plus or minus button of \"" + flags[i]->name() +
                                "\" is not set: that perk cannot be bought or given back");
                if (!(shop->*perk.label))
                    Problem(go, "FeaturesShop",
                            "the label of \"" + flags[i]->name() +
                                "\" is not set: nobody sees whether it is owned");
            }
            if (!shop->FeaturePointsT)
                Problem(go, "FeaturesShop", "FeaturePointsT is not set: the points left are not shown");
        }
        // Both projectiles are needed whatever the button, since one component serves the fireball
        // and the rain.
        if (const auto* c = go.GetComponent<StaffScriptSimpleFireBall>()) {
            if (!c->projectileBall) Problem(go, "StaffScriptSimpleFireBall", "projectileBall is not set");
            if (!c->projectileRain) Problem(go, "StaffScriptSimpleFireBall", "projectileRain is not set");
        }
        CheckMines(go, collider);
        CheckDive(go);
    }

    /// The mine button's flying mine, the placed mine it becomes and its explosion.
    void CheckMines(const GameObject& go, const platform::Collider2D* collider) {
        if (const auto* c = go.GetComponent<MineScript>()) {
            if (!c->projectile)
                Problem(go, "MineScript", "projectile is not set: the mine button lays nothing");
            else if (!RootCarries<MineFly>(*c->projectile))
                Problem(
                    go, "MineScript",
                    "its projectile \"" + c->projectile->name() + "\" carries no MineFly: it never settles");
        }
        if (const auto* m = go.GetComponent<MineFly>()) {
            if (!collider) Problem(go, "MineFly", "no collider on the object: it falls through everything");
            const auto* body = go.GetComponent<platform::Rigidbody2D>();
            // A missing body and a body of another type have the same result, so they share one
            // message.
            if (!body || body->bodyType != platform::BodyType2D::Dynamic)
                Problem(go, "MineFly", "no dynamic Rigidbody2D on the object: it never falls");
            if (!m->Mine)
                Problem(go, "MineFly", "Mine is not set: nothing is placed where it lands");
            else if (!RootCarries<MineExplosionSpawn>(*m->Mine))
                Problem(go, "MineFly", "its Mine \"" + m->Mine->name() + "\" carries no MineExplosionSpawn");
        }
        if (const auto* m = go.GetComponent<MineExplosionSpawn>()) {
            // This is the reverse of the rule for damage dealers, whose collider must be a
            // trigger. The mine itself therefore cannot carry a dealer without failing one of the
            // two tests; the damage belongs in its Explosion.
            if (!collider || collider->isTrigger)
                Problem(go, "MineExplosionSpawn",
                        "it needs a solid collider: enemies only set it off by running into it");
            if (go.tag() == "Untagged")
                Problem(go, "MineExplosionSpawn", "tag \"Untagged\": knights hop over untagged things");
            if (!m->Explosion) {
                Problem(go, "MineExplosionSpawn", "Explosion is not set: it goes off with nothing");
            } else {
                // A dealer anywhere in the explosion is enough here, while the clean-up component
                // below must sit on its root.
                if (!EffectDeals(*m->Explosion))
                    Problem(go, "MineExplosionSpawn",
                            "its Explosion \"" + m->Explosion->name() + "\" carries no damage dealer (" +
                                kDealers + "): it hurts nobody");
                // Either component is enough, so the problem is raised only when both are absent.
                // The second build is skipped if the first finds its component.
                if (!RootCarries<FireeExplode>(*m->Explosion) &&
                    !RootCarries<ExplosionDestroyer>(*m->Explosion))
                    Problem(go, "MineExplosionSpawn",
                            "its Explosion \"" + m->Explosion->name() +
                                "\" carries neither FireeExplode nor ExplosionDestroyer: it never goes away");
            }
        }
        if (const auto* f = go.GetComponent<FireeExplode>()) {
            if (!f->col)
                Problem(go, "FireeExplode", "col is not set: the blast hurts for as long as it lasts");
            // Written as a negated comparison so that a NaN is reported along with zero and
            // negative values.
            if (!(f->destroyObj > 0.0f)) Problem(go, "FireeExplode", "destroyObj is not above 0");
        }
        if (const auto* f = go.GetComponent<ExplosionDestroyer>(); f && !f->col)
            Problem(go, "ExplosionDestroyer", "col is not set: the blast hurts for as long as it lasts");
    }

    /// The air-attack button, the dive object, its landing blast and its clean-up.
    void CheckDive(const GameObject& go) {
        if (const auto* b = go.GetComponent<AttackButton>()) {
            if (!platform::FindComponentOn<AttackFromAir>(b->AttackFromAirActivator.get()))
                Problem(
                    go, "AttackButton",
                    "AttackFromAirActivator is not an object with AttackFromAir: the press starts no dive");
            if (!b->rb) Problem(go, "AttackButton", "rb is not set: the dive cannot make her heavy");
        }
        if (const auto* d = go.GetComponent<AttackFromAir>()) {
            if (!platform::FindComponentOn<DmgOnCollide>(d->attackTrigger.get()))
                Problem(go, "AttackFromAir",
                        "attackTrigger is not an object with DmgOnCollide: the landing hurts nobody");
            if (!platform::FindComponentOn<SetFalse>(d->Destroyer.get()))
                Problem(go, "AttackFromAir",
                        "Destroyer is not an object with SetFalse: the dive never ends and she stays heavy");
            // A ground mask of 0 selects no layer and is treated like a missing check point.
            if (!d->m_GroundCheck || d->m_WhatIsGround == 0)
                Problem(go, "AttackFromAir", "m_GroundCheck or m_WhatIsGround is not set: she never lands");
        }
        // One missing reference of the two is enough for the report, and both missing still give a
        // single entry.
        if (const auto* a = go.GetComponent<AtShift>(); a && (!a->AttackFromAir || !a->m_GroundCheck))
            Problem(go, "AtShift",
                    "AttackFromAir or m_GroundCheck is not set: the dive button is never usable");
    }

    // Builds the template in the scratch scene and looks at the root object only, so a component
    // on a child does not count. A build that yields no object counts as not carrying it.
    template <class T>
    bool RootCarries(const platform::Template& templ) {
        GameObject* root = templ.Build(scratch_);
        return root && root->GetComponent<T>();
    }

    // A solid collider passes here as well as a trigger, because the impact components answer both
    // kinds of contact; the stricter trigger rule applies only to objects with a dealer.
    void CheckFlying(const GameObject& go, const char* component, const platform::Collider2D* collider) {
        if (!collider) Problem(go, component, "no collider on the object: it flies through everything");
        if (!IsSpellTag(go.tag()))
            Problem(go, component,
                    "tag \"" + go.tag() +
                        "\" is none the enemies react to (\"FireBall\", \"Rain\", \"Mine\", ...)");
    }

    // Adds to the flying tests what a spell with an impact needs: a positive lifetime, an effect,
    // and damage somewhere.
    void Impacting(const GameObject& go, const char* component, const platform::Collider2D* collider,
                   const platform::TemplateRef& effect, float lifeTime) {
        CheckFlying(go, component, collider);
        if (!(lifeTime > 0.0f))
            Problem(go, component, "lifeTime is not above 0: it is gone as soon as it is cast");
        if (!effect) {
            Problem(go, component, "destroyEffect is not set: nothing is left where it hits");
            // Stops here because the rest dereferences the effect.
            return;
        }
        // The damage may sit on the projectile or anywhere in its effect. The projectile is asked
        // first, which saves building the effect when it already has a dealer.
        if (DealerOn(&go) || EffectDeals(*effect)) return;
        Problem(go, component,
                "neither it nor its destroyEffect \"" + effect->name() + "\" carries a damage dealer (" +
                    kDealers + "): it hurts nobody");
    }

    // Unlike RootCarries, accepts the component on any object the template builds, so a child that
    // holds it is enough.
    template <class T>
    bool TemplateHas(const platform::Template& templ) {
        return platform::TemplateBuildsAny(templ, scratch_,
                                           [](const GameObject& g) { return g.GetComponent<T>() != nullptr; });
    }

    bool EffectDeals(const platform::Template& effect) {
        return platform::TemplateBuildsAny(effect, scratch_, [](const GameObject& g) { return DealerOn(&g); });
    }

    std::string file_;
    platform::Scene& scratch_;
    std::vector<std::string>& out_;
};

}  // namespace

// The checker lives only for the duration of one callback, as does its use of that root's scratch
// scene, while the problem list outlives them all and gathers the entries in the order the roots
// are visited.
std::vector<std::string> CheckSpellAssets(const fs::path& assetsDir) {
    std::vector<std::string> problems;
    platform::ForEachAssetRoot(assetsDir, [&](const platform::AssetRoot& a) {
        Checker(a.file, a.scratch, problems).Walk(a.root);
    });
    return problems;
}

}  // namespace es::game
