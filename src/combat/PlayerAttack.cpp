#include "combat/PlayerAttack.h"

#include "combat/Damage.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Random.h"
#include "progress/StoreKeys.h"

namespace es::game {

namespace {
const platform::AnimatorParam kAttackingParam("Attacking");
}  // namespace

void PlayerAttack::Start() {
    anim = GetComponent<platform::Animator>();
    BaseAttack = FindComponent<platform::AudioSource>("BaseAttack");
    SetRegionOpen(false);
    MeleeAttackDoubleStrike = keys::MeleeAttackDoubleStrike.Get(store(), MeleeAttackDoubleStrike);
}

void PlayerAttack::Attack() {
    // Inputs land at the start of a frame and delayed calls run after the frame
    // step, so the step always sees the request before "ActivateOff" clears it.
    Activator = true;
    Invoke("ActivateOff", 0.01f);
}

void PlayerAttack::Update() {
    if (Dead()) {
        // A strike under way runs out its cooldown, but no region opens or stays
        // open for a heroine who lies dead, and no request waits for the revive.
        Activator = false;
        SetRegionOpen(false);
    }
    if (Activator && !attacking) {
        attacking = true;
        attackTimer = attackCd;
        SetRegionOpen(true);
        Invoke("Off", 0.05f);
        if (platform::AudioSource* s = BaseAttack.get()) s->Play();
    }
    if (attacking) {
        if (attackTimer > 0.0f) {
            attackTimer -= deltaTime();
        } else {
            attacking = false;
            SetRegionOpen(false);
        }
    }
    if (platform::Animator* a = anim.get()) attackingSent_.Set(*a, kAttackingParam, attacking);
}

void PlayerAttack::Off() {
    SetRegionOpen(false);
    if (PerkOwned(MeleeAttackDoubleStrike)) Invoke("SpawnMerixsCopy", 0.2f);
}

void PlayerAttack::ActivateOff() {
    Activator = false;
}

void PlayerAttack::SpawnMerixsCopy() {
    if (Dead()) return;
    if (random().Chance(50.0f)) {
        if (platform::GameObject* point = SpawnPoint.get())
            Instantiate(MerixsCopy, point->transform().position(), platform::Rotation::Identity(),
                        &gameObject());
    }
}

void PlayerAttack::SetRegionOpen(bool open) const {
    if (platform::Collider2D* c = attackTrigger.get()) c->SetEnabled(open);
}

bool PlayerAttack::Dead() const {
    // Health reaches 0 a frame before Damage's own step marks the death (it runs
    // later in the frame), and stays marked until the revive clears it.
    const Damage* damage = gameObject().GetComponent(damage_);
    return damage && (damage->killed || damage->currenthealth <= 0.0f);
}

void PlayerAttack::Describe(platform::TypeBuilder& t) {
    t.Field("attacking", &PlayerAttack::attacking);
    t.Field("attackTimer", &PlayerAttack::attackTimer);
    t.Field("attackCd", &PlayerAttack::attackCd);
    t.Field("attackTrigger", &PlayerAttack::attackTrigger);
    t.Field("Activator", &PlayerAttack::Activator);
    t.Field("MeleeAttackDoubleStrike", &PlayerAttack::MeleeAttackDoubleStrike);
    t.Field("MerixsCopy", &PlayerAttack::MerixsCopy);
    t.Field("SpawnPoint", &PlayerAttack::SpawnPoint);
    t.Op("Attack", &PlayerAttack::Attack);
    t.Op("Off", &PlayerAttack::Off);
    t.Op("ActivateOff", &PlayerAttack::ActivateOff);
    t.Op("SpawnMerixsCopy", &PlayerAttack::SpawnMerixsCopy);
}

ES_REGISTER(PlayerAttack)

}  // namespace es::game
