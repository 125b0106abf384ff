#include "enemies/EnemyWalk.h"

#include "enemies/EnemyAttackTrigger.h"
#include "enemies/EnemyAttackWithAnim.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/services/Random.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Scene.h"
#include "progress/StoreKeys.h"

namespace es::game {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;
namespace constraints = platform::RigidbodyConstraints2D;

namespace {

// Lengths of the timed effects, in seconds.
constexpr float kSlowing40Duration = 2.0f;
constexpr float kSlowing60Duration = 0.5f;
constexpr float kSlowing80Duration = 2.0f;
constexpr float kImmobilized03Duration = 0.3f;
constexpr float kImmobilized5Duration = 5.0f;
constexpr float kStunned05Duration = 0.5f;
constexpr float kStunned1Duration = 1.0f;
constexpr float kStunned2Duration = 2.0f;

constexpr float kRainStunChancePer = 15.0f;
constexpr float kMineLift = 7000.0f;
constexpr float kStrikeLift = 10.0f;
constexpr float kUltaLift = 100.0f;
constexpr float kUltaKnockBackFactor = 10.0f;
constexpr float kLevitationLift = 7000.0f;
constexpr float kFreezeAfterLift = 0.5f;
constexpr float kControlDelay = 0.1f;
constexpr float kControlLength = 5.0f;

const platform::AnimatorParam kIdleParam("Idle");
const platform::AnimatorParam kWalkParam("Walk");

/// A restart request sets the timer back to 0; then the frame counts. True once the effect has run out.
bool EffectRunsOut(bool& restart, float& timer, float duration, float dt) {
    if (restart) {
        timer = 0.0f;
        restart = false;
    }
    timer += dt;
    return timer >= duration;
}

/// A hit that causes an effect: running, and counted again from 0 at the next frame.
void StartEffect(bool& activator, bool& restart) {
    activator = true;
    restart = true;
}

void SetActive(const platform::Ref<GameObject>& object, bool on) {
    if (GameObject* go = object.get()) go->SetActive(on);
}

Vec2 MoveTowards(Vec2 from, Vec2 to, float maxStep) {
    const Vec2 delta = to - from;
    const float length = delta.Length();
    if (length <= maxStep || length == 0.0f) return to;
    return from + delta * (maxStep / length);
}

}  // namespace

void EnemyWalk::Describe(platform::TypeBuilder& t) {
    t.Field("anim", &EnemyWalk::anim)
        .Field("LevitationProfoundControl", &EnemyWalk::LevitationProfoundControl)
        .Field("Levitated", &EnemyWalk::Levitated)
        .Field("Idle", &EnemyWalk::Idle)
        .Field("Walk", &EnemyWalk::Walk)
        .Field("target", &EnemyWalk::target)
        .Field("NotCloseThan", &EnemyWalk::NotCloseThan)
        .Field("oldSpeed", &EnemyWalk::oldSpeed)
        .Field("moveSpeed", &EnemyWalk::moveSpeed)
        .Field("forceWhenAttacked", &EnemyWalk::forceWhenAttacked)
        .Field("Stunned2Activator", &EnemyWalk::Stunned2Activator)
        .Field("Stunned2", &EnemyWalk::Stunned2)
        .Field("Stunned2Timer", &EnemyWalk::Stunned2Timer)
        .Field("Stunned1Activator", &EnemyWalk::Stunned1Activator)
        .Field("Stunned1", &EnemyWalk::Stunned1)
        .Field("Stunned1Timer", &EnemyWalk::Stunned1Timer)
        .Field("Stunned05Activator", &EnemyWalk::Stunned05Activator)
        .Field("Stunned05", &EnemyWalk::Stunned05)
        .Field("Stunned05Timer", &EnemyWalk::Stunned05Timer)
        .Field("Immobilized03Activator", &EnemyWalk::Immobilized03Activator)
        .Field("Immobilized03", &EnemyWalk::Immobilized03)
        .Field("Immobilized03Timer", &EnemyWalk::Immobilized03Timer)
        .Field("Immobilized5Activator", &EnemyWalk::Immobilized5Activator)
        .Field("Immobilized5", &EnemyWalk::Immobilized5)
        .Field("Immobilized5Timer", &EnemyWalk::Immobilized5Timer)
        .Field("Slowing40Activator", &EnemyWalk::Slowing40Activator)
        .Field("Slowing40", &EnemyWalk::Slowing40)
        .Field("Slowing40Timer", &EnemyWalk::Slowing40Timer)
        .Field("Slowing60Activator", &EnemyWalk::Slowing60Activator)
        .Field("Slowing60", &EnemyWalk::Slowing60)
        .Field("Slowing60Timer", &EnemyWalk::Slowing60Timer)
        .Field("Slowing80Activator", &EnemyWalk::Slowing80Activator)
        .Field("Slowing80", &EnemyWalk::Slowing80)
        .Field("Slowing80Timer", &EnemyWalk::Slowing80Timer)
        .Field("distance", &EnemyWalk::distance)
        .Field("rb", &EnemyWalk::rb)
        .Field("facingRight", &EnemyWalk::facingRight)
        .Field("AttackCdStun", &EnemyWalk::AttackCdStun)
        .Field("AttackCdStunTimer", &EnemyWalk::AttackCdStunTimer)
        .Field("StunDuration", &EnemyWalk::StunDuration)
        .Field("localScale", &EnemyWalk::localScale)
        .Field("GravityToSetAfterLavitated", &EnemyWalk::GravityToSetAfterLavitated)
        .Field("AllowLevitation", &EnemyWalk::AllowLevitation)
        .Field("AllowMindControll", &EnemyWalk::AllowMindControll)
        .Field("InControll", &EnemyWalk::InControll)
        .Field("Attack", &EnemyWalk::Attack)
        .Field("AttackWhenControlled", &EnemyWalk::AttackWhenControlled)
        .Field("AliveIndicator", &EnemyWalk::AliveIndicator)
        .Field("newname", &EnemyWalk::newname)
        .Field("JumpTriggerObstacle", &EnemyWalk::JumpTriggerObstacle)
        .Field("JumpTriggerPlayer", &EnemyWalk::JumpTriggerPlayer)
        .Field("FallSound", &EnemyWalk::FallSound)
        .Field("Ranger", &EnemyWalk::Ranger)
        .Field("GoAwayDistance", &EnemyWalk::GoAwayDistance)
        .Field("GoAwayActivator", &EnemyWalk::GoAwayActivator)
        .Field("RangedAttack", &EnemyWalk::RangedAttack)
        .Field("RangedAttackWhenControlled", &EnemyWalk::RangedAttackWhenControlled)
        .Field("RainStun", &EnemyWalk::RainStun)
        .Op("UpdateSpeed", &EnemyWalk::UpdateSpeed)
        .Op("Flip", &EnemyWalk::Flip)
        .Op("CheckWhereToFace", &EnemyWalk::CheckWhereToFace)
        .Op("GetOldSpeedAndGravity", &EnemyWalk::GetOldSpeedAndGravity)
        .Op("FreezeY", &EnemyWalk::FreezeY)
        .Op("ControlledMob", &EnemyWalk::ControlledMob)
        .Op("ControllIsOver", &EnemyWalk::ControllIsOver);
}

// ---- creation ------------------------------------------------------------------------------

void EnemyWalk::Start() {
    LevitationProfoundControl = keys::LevitationProfoundControl.Get(store(), LevitationProfoundControl);
    RainStun = keys::RainStun.Get(store(), RainStun);
    oldSpeed = moveSpeed;
    localScale = transform().localScale();
    rb = GetComponent<platform::Rigidbody2D>();
    if (platform::Rigidbody2D* body = rb.get()) GravityToSetAfterLavitated = body->gravityScale;
    target = Find("Character");
    if (!FallSound) FallSound = platform::FindComponentOn<platform::AudioSource>(Find("KnightFall"));
}

// ---- the frame -----------------------------------------------------------------------------

void EnemyWalk::Update() {
    const float dt = deltaTime();

    ReadPauseFromAttackTrigger();
    if (GameObject* goal = target.get()) Chase(*goal, dt);
    if (moveSpeed == 0.0f) {
        Idle = true;
        Walk = false;
    }
    if (Levitated) moveSpeed = 0.0f;
    RunTimedEffects(dt);

    if (platform::Animator* a = anim.get()) {
        a->SetBool(kIdleParam, Idle);
        a->SetBool(kWalkParam, Walk);
    }
}

void EnemyWalk::ReadPauseFromAttackTrigger() {
    if (InControll) {
        // A controlled enemy hunts whichever living enemy the scene lists first, anew each frame.
        target = FindWithTag("Alive");
        // The controlled melee trigger publishes its own pause flag on the child
        // "AttackWhenControlled"; that trigger is not part of the game yet, so
        // until it is, a controlled enemy keeps the flag it already had.
        return;
    }
    if (AttackCdStunTimer != 0.0f) return;
    GameObject* child = gameObject().FindChild("Attack (1)", attackChild_);
    if (EnemyAttackTrigger* trigger = child ? child->GetComponent(attackTrigger_) : nullptr)
        AttackCdStun = trigger->AttackCdStun;
}

float EnemyWalk::DistanceTo(const GameObject& goal) const {
    return platform::Distance(transform().position(), goal.transform().position());
}

void EnemyWalk::Chase(GameObject& goal, float dt) {
    const Vec3 goalPos = goal.transform().position();
    // Every test measures again: a step taken by one rule is seen by the next.
    if (DistanceTo(goal) <= distance) {
        if (DistanceTo(goal) > NotCloseThan) {
            Idle = false;
            Walk = true;
            const Vec2 next = MoveTowards(transform().position().xy(), goalPos.xy(), moveSpeed * dt);
            transform().SetPosition({next.x, next.y, 0.0f});
            FaceTarget(goalPos);
        } else {
            Idle = true;
            Walk = false;
        }
    }

    if (!Ranger) {
        if (DistanceTo(goal) < NotCloseThan) {
            Idle = true;
            Walk = false;
        }
        return;
    }

    if (DistanceTo(goal) < NotCloseThan) {
        Idle = true;
        Walk = false;
        FaceTarget(goalPos);
    }
    if (DistanceTo(goal) < GoAwayDistance) GoAwayActivator = true;
    if (DistanceTo(goal) > GoAwayDistance) {
        SetActive(InControll ? RangedAttackWhenControlled : RangedAttack, true);
        GoAwayActivator = false;
        FaceTarget(goalPos);
    }
    if (GoAwayActivator) {
        Idle = false;
        Walk = true;
        SetActive(RangedAttack, false);
        const Vec2 here = transform().position().xy();
        const Vec2 away = here - goalPos.xy();
        const float length = away.Length();
        // Standing exactly on the target gives no direction to back off in.
        if (length > 0.0f) {
            const Vec2 next = here + away * (moveSpeed * dt / length);
            transform().SetPosition({next.x, next.y, 0.0f});
        }
        FaceAwayFromTarget(goalPos);
    }
}

void EnemyWalk::RunTimedEffects(float dt) {
    // Slows assign from the base speed, so the last one in this order wins;
    // roots and stuns multiply what is left by 0.
    if (Slowing40Activator) {
        moveSpeed = oldSpeed * 0.6f;
        if (EffectRunsOut(Slowing40, Slowing40Timer, kSlowing40Duration, dt)) {
            moveSpeed = oldSpeed;
            Slowing40Activator = false;
        }
    }
    if (Slowing60Activator) {
        moveSpeed = oldSpeed * 0.4f;
        if (EffectRunsOut(Slowing60, Slowing60Timer, kSlowing60Duration, dt)) {
            moveSpeed = oldSpeed;
            Slowing60Activator = false;
        }
    }
    if (Slowing80Activator) {
        moveSpeed = oldSpeed * 0.2f;
        if (EffectRunsOut(Slowing80, Slowing80Timer, kSlowing80Duration, dt)) {
            moveSpeed = oldSpeed;
            Slowing80Activator = false;
        }
    }
    if (Immobilized03Activator) {
        moveSpeed *= 0.0f;
        if (EffectRunsOut(Immobilized03, Immobilized03Timer, kImmobilized03Duration, dt)) {
            moveSpeed = oldSpeed;
            Immobilized03Activator = false;
        }
    }

    // The pause after a knock-back: the timer alone decides its end, so one
    // strike stops the enemy for StunDuration however long the trigger's flag stays up.
    if (AttackCdStun) {
        AttackCdStunTimer += dt;
        moveSpeed = 0.0f;
    }
    if (AttackCdStunTimer >= StunDuration) {
        AttackCdStun = false;
        AttackCdStunTimer = 0.0f;
        moveSpeed = oldSpeed;
    }

    if (Immobilized5Activator) {
        moveSpeed *= 0.0f;
        if (EffectRunsOut(Immobilized5, Immobilized5Timer, kImmobilized5Duration, dt)) {
            moveSpeed = oldSpeed;
            GetOldSpeedAndGravity();
            Immobilized5Activator = false;
        }
    }
    if (Stunned05Activator) {
        moveSpeed *= 0.0f;
        SetAttackChildrenActive(false);
        if (EffectRunsOut(Stunned05, Stunned05Timer, kStunned05Duration, dt)) {
            moveSpeed = oldSpeed;
            SetAttackChildrenActive(true);
            Stunned05Activator = false;
        }
    }
    if (Stunned1Activator) {
        moveSpeed *= 0.0f;
        SetAttackChildrenActive(false);
        if (JumpTriggerObstacle) SetJumpTriggersActive(false);
        if (EffectRunsOut(Stunned1, Stunned1Timer, kStunned1Duration, dt)) {
            moveSpeed = oldSpeed;
            SetAttackChildrenActive(true);
            if (JumpTriggerObstacle) SetJumpTriggersActive(true);
            Stunned1Activator = false;
        }
    }
    if (Stunned2Activator) {
        moveSpeed *= 0.0f;
        SetAttackChildrenActive(false);
        if (EffectRunsOut(Stunned2, Stunned2Timer, kStunned2Duration, dt)) {
            moveSpeed = oldSpeed;
            SetAttackChildrenActive(true);
            Stunned2Activator = false;
        }
    }
}

void EnemyWalk::FixedUpdate() {
    // Horizontal travel is done by moving the position; the body keeps only
    // what gravity and this step's forces give it.
    if (platform::Rigidbody2D* body = rb.get()) body->velocity.x = 0.0f;
}

void EnemyWalk::LateUpdate() {
    CheckWhereToFace();
}

// ---- facing --------------------------------------------------------------------------------

void EnemyWalk::Flip() {
    Vec3 scale = transform().localScale();
    scale.x = -scale.x;
    transform().SetLocalScale(scale);
    facingRight = !facingRight;
}

void EnemyWalk::FaceTarget(Vec3 goal) {
    if (goal.x > transform().position().x && !facingRight) Flip();
    if (goal.x < transform().position().x && facingRight) Flip();
}

void EnemyWalk::FaceAwayFromTarget(Vec3 goal) {
    if (goal.x < transform().position().x && !facingRight) Flip();
    if (goal.x > transform().position().x && facingRight) Flip();
}

void EnemyWalk::CheckWhereToFace() {
    if ((facingRight && localScale.x < 0.0f) || (!facingRight && localScale.x > 0.0f))
        localScale.x = -localScale.x;
    transform().SetLocalScale(localScale);
}

// ---- reactions -----------------------------------------------------------------------------

void EnemyWalk::KnockBack(float up, float back) const {
    platform::Rigidbody2D* body = rb.get();
    if (!body) return;
    const float backward = facingRight ? -1.0f : 1.0f;
    body->AddForce({0.0f, up});
    body->AddForce({backward * back, 0.0f});
}

void EnemyWalk::OnTriggerEnter2D(platform::Collider2D& other) {
    const std::string& tag = other.gameObject().tag();
    if (tag == "FireBall") {
        StartEffect(Slowing60Activator, Slowing60);
    } else if (tag == "Rain") {
        if (RainStun != 1) return;
        StartEffect(Slowing40Activator, Slowing40);
        if (kRainStunChancePer > random().Value() * 100.0f) StartEffect(Stunned05Activator, Stunned05);
    } else if (tag == "Mine") {
        KnockBack(kMineLift, forceWhenAttacked);
        StartEffect(Slowing80Activator, Slowing80);
    } else if (tag == "PlayersAttack") {
        KnockBack(kStrikeLift, forceWhenAttacked);
        StartEffect(Immobilized03Activator, Immobilized03);
    } else if (tag == "Ulta") {
        KnockBack(kUltaLift, forceWhenAttacked * kUltaKnockBackFactor);
        StartEffect(Stunned1Activator, Stunned1);
    } else if (tag == "Levitation") {
        if (AllowLevitation) {
            Levitated = true;
            if (platform::Rigidbody2D* body = rb.get()) {
                body->gravityScale = 0.0f;
                body->AddForce({0.0f, kLevitationLift});
            }
            Invoke("FreezeY", kFreezeAfterLift);
            StartEffect(Immobilized5Activator, Immobilized5);
        }
        // The perk holds even the enemies that cannot be lifted.
        if (LevitationProfoundControl == 1) {
            StartEffect(Immobilized5Activator, Immobilized5);
            StartEffect(Stunned2Activator, Stunned2);
        }
    } else if (tag == "Controll") {
        if (!AllowMindControll) return;
        target = nullptr;
        InControll = true;
        Invoke("ControlledMob", kControlDelay);
    } else if (tag == "Untagged") {
        if (platform::AudioSource* fall = FallSound.get()) fall->Play();
    }
}

// ---- operations ----------------------------------------------------------------------------

void EnemyWalk::UpdateSpeed() {
    oldSpeed *= 2.0f;
    moveSpeed = oldSpeed;
    StunDuration /= 2.0f;
    if (platform::Animator* a = anim.get()) a->speed = 2.0f;
}

void EnemyWalk::GetOldSpeedAndGravity() {
    Levitated = false;
    moveSpeed = oldSpeed;
    if (platform::Rigidbody2D* body = rb.get()) {
        body->gravityScale = GravityToSetAfterLavitated;
        body->constraints = constraints::None;
        body->constraints = constraints::FreezeRotation;
    }
}

void EnemyWalk::FreezeY() {
    if (platform::Rigidbody2D* body = rb.get())
        body->constraints = constraints::FreezePositionY | constraints::FreezeRotation;
}

void EnemyWalk::ControlledMob() {
    SetActive(Attack, false);
    SetActive(AttackWhenControlled, true);
    UseControlledScheduler(true);
    gameObject().SetTag("Enemy");
    if (RangedAttack) {
        SetActive(RangedAttack, false);
        SetActive(RangedAttackWhenControlled, true);
    }
    MoveToLayerNamed("ControlledEnemy");
    Invoke("ControllIsOver", kControlLength);
}

void EnemyWalk::ControllIsOver() {
    InControll = false;
    target = Find("Character");
    SetActive(AliveIndicator, true);
    SetActive(Attack, true);
    SetActive(AttackWhenControlled, false);
    UseControlledScheduler(false);
    MoveToLayerNamed(newname);
    if (RangedAttack) {
        SetActive(RangedAttack, true);
        SetActive(RangedAttackWhenControlled, false);
    }
}

// ---- the enemy's parts -----------------------------------------------------------------------

void EnemyWalk::SetAttackChildrenActive(bool on) const {
    if (InControll) {
        SetActive(AttackWhenControlled, on);
        SetActive(RangedAttackWhenControlled, on);
    } else {
        SetActive(Attack, on);
        SetActive(RangedAttack, on);
    }
}

void EnemyWalk::SetJumpTriggersActive(bool on) const {
    SetActive(JumpTriggerObstacle, on);
    SetActive(JumpTriggerPlayer, on);
}

void EnemyWalk::UseControlledScheduler(bool controlled) const {
    if (EnemyAttackWithAnim* normal = GetComponent<EnemyAttackWithAnim>()) normal->SetEnabled(!controlled);
    // The controlled twin is found by name: it comes with the templates that can be controlled.
    if (platform::Component* twin = gameObject().GetComponentByName("EnemyAttackWithAnimWhenControlled"))
        twin->SetEnabled(controlled);
}

void EnemyWalk::MoveToLayerNamed(const std::string& layerName) const {
    // An unknown layer name leaves the enemy where it is rather than on some other layer.
    if (const int layer = platform::PhysicsLayers::NameToLayer(layerName); layer >= 0)
        gameObject().SetLayer(layer);
}

ES_REGISTER(EnemyWalk)

}  // namespace es::game
