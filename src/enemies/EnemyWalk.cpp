#include "enemies/EnemyWalk.h"

#include <iterator>

#include "enemies/ControlledHit.h"
#include "enemies/EnemyAttackTrigger.h"
#include "enemies/EnemyAttackTriggerWhenControlled.h"
#include "enemies/EnemyAttackWithAnim.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "progress/StoreKeys.h"

namespace es::game {

using platform::GameObject;
using platform::Show;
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

/// `object` is `root` or lies somewhere under it.
bool HangsFrom(const GameObject& object, const GameObject& root) {
    for (const GameObject* at = &object; at; at = at->parent())
        if (at == &root) return true;
    return false;
}

/// A step of at most `maxStep` from `from` towards `to`; `length` is the length of `to - from`.
Vec2 StepTowards(Vec2 from, Vec2 to, float maxStep, float length) {
    if (length <= maxStep || length == 0.0f) return to;
    return from + (to - from) * (maxStep / length);
}

/// The length of `to.xy() - from.xy()`, given `gap`, the distance between the two over all
/// three axes: the same number when they stand at the same depth (their sums of squares
/// then differ by an exact zero), measured again otherwise.
float FlatLength(Vec3 from, Vec3 to, float gap) {
    const float dz = from.z - to.z;
    if (dz * dz == 0.0f) return gap;
    return (to.xy() - from.xy()).Length();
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
    if (!FallSound) FallSound = FindComponent<platform::AudioSource>("KnightFall");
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
        idleSent_.Set(*a, kIdleParam, Idle);
        walkSent_.Set(*a, kWalkParam, Walk);
    }
}

// Both run once per enemy and frame from Update only: kept in line with it.
[[gnu::always_inline]] inline void EnemyWalk::ReadPauseFromAttackTrigger() {
    if (InControll) {
        // A controlled enemy hunts the nearest living enemy, chosen anew each frame.
        target = FindPrey(*this);
        if (AttackCdStunTimer != 0.0f) return;
        GameObject* child = gameObject().FindChild("AttackWhenControlled", controlledChild_);
        if (auto* trigger = child ? child->GetComponent(controlledTrigger_) : nullptr)
            AttackCdStun = trigger->AttackCdStun;
        return;
    }
    if (AttackCdStunTimer != 0.0f) return;
    GameObject* child = gameObject().FindChild("Attack (1)", attackChild_);
    if (EnemyAttackTrigger* trigger = child ? child->GetComponent(attackTrigger_) : nullptr)
        AttackCdStun = trigger->AttackCdStun;
}

float EnemyWalk::DistanceTo(const GameObject& goal) const {
    return platform::Distance(gameObject().transform().position(), goal.transform().position());
}

void EnemyWalk::Chase(GameObject& goal, float dt) {
    platform::Transform& self = gameObject().transform();
    const Vec3 goalPos = goal.transform().position();
    // Every test reads the distance as the rules before it left it: it is measured
    // again after a step, and after a turn (a turn moves what hangs from the enemy,
    // which a controlled enemy may be chasing); nothing else changes it in between.
    const Vec3 here = self.position();
    float gap = platform::Distance(here, goalPos);
    if (gap <= distance) {
        if (gap > NotCloseThan) {
            Idle = false;
            Walk = true;
            const Vec2 next =
                StepTowards(here.xy(), goalPos.xy(), moveSpeed * dt, FlatLength(here, goalPos, gap));
            const Vec3 stepped{next.x, next.y, 0.0f};
            self.SetPosition(stepped);
            // An enemy at the top of the scene stands exactly where it was put, and a
            // goal that does not hang from it has not moved with it.
            const bool atTop = !gameObject().parent();
            FaceTarget(goalPos, atTop ? stepped.x : self.position().x);
            gap = atTop && !HangsFrom(goal, gameObject()) ? platform::Distance(stepped, goalPos)
                                                          : DistanceTo(goal);
        } else {
            Idle = true;
            Walk = false;
        }
    }

    if (!Ranger) {
        if (gap < NotCloseThan) {
            Idle = true;
            Walk = false;
        }
        return;
    }

    if (gap < NotCloseThan) {
        Idle = true;
        Walk = false;
        const bool wasFacingRight = facingRight;
        FaceTarget(goalPos);
        if (facingRight != wasFacingRight) gap = DistanceTo(goal);
    }
    if (gap < GoAwayDistance) GoAwayActivator = true;
    if (gap > GoAwayDistance) {
        Show(InControll ? RangedAttackWhenControlled : RangedAttack, true);
        GoAwayActivator = false;
        FaceTarget(goalPos);
    }
    if (GoAwayActivator) {
        Idle = false;
        Walk = true;
        Show(RangedAttack, false);
        const Vec2 here = self.position().xy();
        const Vec2 away = here - goalPos.xy();
        const float length = away.Length();
        // Standing exactly on the target gives no direction to back off in.
        if (length > 0.0f) {
            const Vec2 next = here + away * (moveSpeed * dt / length);
            self.SetPosition({next.x, next.y, 0.0f});
        }
        FaceAwayFromTarget(goalPos);
    }
}

// The eight timed effects, in the order they run each frame. A slow sets the
// speed from the base speed, so of two slows the later one in this order wins;
// roots and stuns multiply what is left by 0. Stuns also take the attack regions
// away for their length, the long stun the hop regions too, and the levitation
// root gives gravity back when it ends.
struct EnemyWalk::TimedEffect {
    bool EnemyWalk::*activator;
    bool EnemyWalk::*restart;
    float EnemyWalk::*timer;
    float duration;
    /// Slows: the share of the base speed left; 0 for roots and stuns.
    float slowFactor;
    bool holdsAttacks;
    bool holdsJumps;
    bool endsLevitation;
};

namespace {

using Effect = EnemyWalk::TimedEffect;
constexpr Effect kTimedEffects[] = {
    {&EnemyWalk::Slowing40Activator, &EnemyWalk::Slowing40, &EnemyWalk::Slowing40Timer, kSlowing40Duration,
     0.6f, false, false, false},
    {&EnemyWalk::Slowing60Activator, &EnemyWalk::Slowing60, &EnemyWalk::Slowing60Timer, kSlowing60Duration,
     0.4f, false, false, false},
    {&EnemyWalk::Slowing80Activator, &EnemyWalk::Slowing80, &EnemyWalk::Slowing80Timer, kSlowing80Duration,
     0.2f, false, false, false},
    {&EnemyWalk::Immobilized03Activator, &EnemyWalk::Immobilized03, &EnemyWalk::Immobilized03Timer,
     kImmobilized03Duration, 0.0f, false, false, false},
    // The knock-back pause runs here, between the short root and the long one.
    {&EnemyWalk::Immobilized5Activator, &EnemyWalk::Immobilized5, &EnemyWalk::Immobilized5Timer,
     kImmobilized5Duration, 0.0f, false, false, true},
    {&EnemyWalk::Stunned05Activator, &EnemyWalk::Stunned05, &EnemyWalk::Stunned05Timer, kStunned05Duration,
     0.0f, true, false, false},
    {&EnemyWalk::Stunned1Activator, &EnemyWalk::Stunned1, &EnemyWalk::Stunned1Timer, kStunned1Duration, 0.0f,
     true, true, false},
    {&EnemyWalk::Stunned2Activator, &EnemyWalk::Stunned2, &EnemyWalk::Stunned2Timer, kStunned2Duration, 0.0f,
     true, false, false},
};
constexpr size_t kEffectsBeforePause = 4;

}  // namespace

[[gnu::always_inline]] inline void EnemyWalk::RunTimedEffects(float dt) {
    // Most frames run none: the flags are looked at here, where the table is known.
    for (size_t i = 0; i < kEffectsBeforePause; ++i)
        if (this->*kTimedEffects[i].activator) RunTimedEffect(kTimedEffects[i], dt);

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

    for (size_t i = kEffectsBeforePause; i < std::size(kTimedEffects); ++i)
        if (this->*kTimedEffects[i].activator) RunTimedEffect(kTimedEffects[i], dt);
}

void EnemyWalk::RunTimedEffect(const TimedEffect& effect, float dt) {
    if (!(this->*effect.activator)) return;
    if (effect.slowFactor > 0.0f)
        moveSpeed = oldSpeed * effect.slowFactor;
    else
        moveSpeed *= 0.0f;
    if (effect.holdsAttacks) SetAttackChildrenActive(false);
    if (effect.holdsJumps && JumpTriggerObstacle) SetJumpTriggersActive(false);
    if (!EffectRunsOut(this->*effect.restart, this->*effect.timer, effect.duration, dt)) return;
    moveSpeed = oldSpeed;
    if (effect.endsLevitation) GetOldSpeedAndGravity();
    if (effect.holdsAttacks) SetAttackChildrenActive(true);
    if (effect.holdsJumps && JumpTriggerObstacle) SetJumpTriggersActive(true);
    this->*effect.activator = false;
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
    platform::Transform& self = gameObject().transform();
    Vec3 scale = self.localScale();
    scale.x = -scale.x;
    self.SetLocalScale(scale);
    facingRight = !facingRight;
}

// A turn changes the scale only, never the enemy's own position: it is read once.
void EnemyWalk::FaceTarget(Vec3 goal) {
    FaceTarget(goal, gameObject().transform().position().x);
}

void EnemyWalk::FaceTarget(Vec3 goal, float x) {
    if (goal.x > x && !facingRight) Flip();
    if (goal.x < x && facingRight) Flip();
}

void EnemyWalk::FaceAwayFromTarget(Vec3 goal) {
    const float x = gameObject().transform().position().x;
    if (goal.x < x && !facingRight) Flip();
    if (goal.x > x && facingRight) Flip();
}

void EnemyWalk::CheckWhereToFace() {
    if ((facingRight && localScale.x < 0.0f) || (!facingRight && localScale.x > 0.0f))
        localScale.x = -localScale.x;
    gameObject().transform().SetLocalScale(localScale);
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
        if (random().Chance(kRainStunChancePer)) StartEffect(Stunned05Activator, Stunned05);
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
        // Its own "Alive" marker goes while it fights for her: it would otherwise be
        // the first living enemy it finds, and it would chase itself and stand still.
        // The end of control shows the marker again.
        Show(AliveIndicator, false);
        Invoke("ControlledMob", kControlDelay);
    } else if (tag == "Untagged") {
        platform::Play(FallSound);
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
    Show(Attack, false);
    Show(AttackWhenControlled, true);
    UseControlledScheduler(true);
    gameObject().SetTag("Enemy");
    if (RangedAttack) {
        Show(RangedAttack, false);
        Show(RangedAttackWhenControlled, true);
    }
    MoveToLayerNamed("ControlledEnemy");
    Invoke("ControllIsOver", kControlLength);
}

void EnemyWalk::ControllIsOver() {
    InControll = false;
    target = Find("Character");
    Show(AliveIndicator, true);
    Show(Attack, true);
    Show(AttackWhenControlled, false);
    UseControlledScheduler(false);
    MoveToLayerNamed(newname);
    if (RangedAttack) {
        Show(RangedAttack, true);
        Show(RangedAttackWhenControlled, false);
    }
}

// ---- the enemy's parts -----------------------------------------------------------------------

void EnemyWalk::SetAttackChildrenActive(bool on) const {
    if (InControll) {
        Show(AttackWhenControlled, on);
        Show(RangedAttackWhenControlled, on);
    } else {
        Show(Attack, on);
        Show(RangedAttack, on);
    }
}

void EnemyWalk::SetJumpTriggersActive(bool on) const {
    Show(JumpTriggerObstacle, on);
    Show(JumpTriggerPlayer, on);
}

void EnemyWalk::UseControlledScheduler(bool controlled) const {
    if (EnemyAttackWithAnim* normal = GetComponent<EnemyAttackWithAnim>()) normal->SetEnabled(!controlled);
    if (auto* twin = GetComponent<EnemyAttackWithAnimWhenControlled>()) twin->SetEnabled(controlled);
}

void EnemyWalk::MoveToLayerNamed(const std::string& layerName) const {
    // An unknown layer name leaves the enemy where it is rather than on some other layer.
    if (const int layer = platform::PhysicsLayers::NameToLayer(layerName); layer >= 0)
        gameObject().SetLayer(layer);
}

ES_REGISTER(EnemyWalk)

}  // namespace es::game
