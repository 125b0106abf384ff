// An enemy's whole movement: it chases its target and stops at a set distance,
// rangers back off, the sprite turns to face, the heroine's spells and strikes
// knock it back, slow, root or stun it by their tag, levitation lifts it, and
// mind control turns it against the other enemies for a while.
#pragma once

#include <string>

#include "enemies/AnimatorBool.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::platform {
class Animator;
class AudioSource;
class Collider2D;
class Rigidbody2D;
}  // namespace es::platform

namespace es::game {

class EnemyAttackTrigger;
class EnemyAttackTriggerWhenControlled;

class EnemyWalk : public platform::Behaviour {
    ES_COMPONENT(EnemyWalk)

    platform::Ref<platform::Animator> anim;
    /// Perk flag from the store; 1 = owned.
    int LevitationProfoundControl = 0;
    bool Levitated = false;
    bool Idle = false;
    bool Walk = true;
    platform::Ref<platform::GameObject> target;
    float NotCloseThan = 20.0f;
    /// Base speed in units per second, taken from moveSpeed when created.
    float oldSpeed = 0.0f;
    float moveSpeed = 15.0f;
    float forceWhenAttacked = 3500.0f;

    // Timed effects: <name>Activator runs it, <name> asks for a restart, <name>Timer counts up.
    bool Stunned2Activator = false, Stunned2 = false;
    float Stunned2Timer = 0.0f;
    bool Stunned1Activator = false, Stunned1 = false;
    float Stunned1Timer = 0.0f;
    bool Stunned05Activator = false, Stunned05 = false;
    float Stunned05Timer = 0.0f;
    bool Immobilized03Activator = false, Immobilized03 = false;
    float Immobilized03Timer = 0.0f;
    bool Immobilized5Activator = false, Immobilized5 = false;
    float Immobilized5Timer = 0.0f;
    bool Slowing40Activator = false, Slowing40 = false;
    float Slowing40Timer = 0.0f;
    bool Slowing60Activator = false, Slowing60 = false;
    float Slowing60Timer = 0.0f;
    bool Slowing80Activator = false, Slowing80 = false;
    float Slowing80Timer = 0.0f;

    /// The target is chased only while it is this close.
    float distance = 150.0f;
    platform::Ref<platform::Rigidbody2D> rb;
    bool facingRight = false;
    /// The pause after a knock-back strike is running.
    bool AttackCdStun = false;
    float AttackCdStunTimer = 0.0f;
    float StunDuration = 0.5f;
    /// The scale the enemy was created with; its x sign follows the facing.
    platform::Vec3 localScale;
    float GravityToSetAfterLavitated = 30.0f;
    bool AllowLevitation = true;
    bool AllowMindControll = true;
    bool InControll = false;
    platform::Ref<platform::GameObject> Attack;
    platform::Ref<platform::GameObject> AttackWhenControlled;
    platform::Ref<platform::GameObject> AliveIndicator;
    /// The layer the enemy returns to when control ends.
    std::string newname;
    platform::Ref<platform::GameObject> JumpTriggerObstacle;
    platform::Ref<platform::GameObject> JumpTriggerPlayer;
    platform::Ref<platform::AudioSource> FallSound;
    bool Ranger = false;
    float GoAwayDistance = 5.0f;
    bool GoAwayActivator = false;
    platform::Ref<platform::GameObject> RangedAttack;
    platform::Ref<platform::GameObject> RangedAttackWhenControlled;
    /// Perk flag from the store; 1 = owned.
    int RainStun = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    /// The enemy enrages: twice as fast for good, shorter pause, animations at double speed.
    void UpdateSpeed();
    void Flip();
    /// Makes the x scale sign follow the facing, whatever happened during the frame.
    void CheckWhereToFace();
    /// Ends a levitation: speed and gravity back, free to fall.
    void GetOldSpeedAndGravity();
    void FreezeY();
    void ControlledMob();
    void ControllIsOver();

    static void Describe(platform::TypeBuilder& t);

    /// One row of the timed-effect table: which fields it runs on and what it holds.
    struct TimedEffect;

  private:
    /// The attack pause starts from the melee trigger of the current mode.
    void ReadPauseFromAttackTrigger();
    void Chase(platform::GameObject& goal, float dt);
    void RunTimedEffects(float dt);
    void RunTimedEffect(const TimedEffect& effect, float dt);
    void FaceTarget(platform::Vec3 goal);
    /// The same, for an enemy known to stand at `x`.
    void FaceTarget(platform::Vec3 goal, float x);
    void FaceAwayFromTarget(platform::Vec3 goal);
    /// Attack children of the current mode: melee and, if present, ranged.
    void SetAttackChildrenActive(bool on) const;
    void SetJumpTriggersActive(bool on) const;
    /// Enables the normal attack scheduler, or its controlled twin.
    void UseControlledScheduler(bool controlled) const;
    void MoveToLayerNamed(const std::string& layerName) const;
    /// A force for the next physics step, backward (away from where the enemy faces).
    void KnockBack(float up, float back) const;
    float DistanceTo(const platform::GameObject& goal) const;

    // The melee trigger is looked up by name every frame; these keep the answer while it holds.
    platform::ChildMemo attackChild_;
    platform::ComponentMemo<EnemyAttackTrigger> attackTrigger_;
    platform::ChildMemo controlledChild_;
    platform::ComponentMemo<EnemyAttackTriggerWhenControlled> controlledTrigger_;
    AnimatorBool idleSent_;
    AnimatorBool walkSent_;
};

}  // namespace es::game
