// Explosions that enemies set off. `MobExplosionDmg` is the blast of an enemy
// mine (or of a knight bursting at its death): it hurts the heroine when she is
// caught in it and throws her up. `MobConExplosionDmg` is the same blast from a
// mind-controlled enemy's mine, which hurts enemies instead. Both grow once, when
// created, with the level's growth factor.
#pragma once

#include "platform/core/Census.h"
#include "platform/scene/Component.h"

namespace es::platform {
class GameObject;
class Rigidbody2D;
}  // namespace es::platform

namespace es::game {

/// What the two blasts share: the authored strength, grown and capped when the
/// blast is created, and the hit with its throw.
class EnemyBlast : public platform::Behaviour {
  public:
    /// The upward force (for one physics step) on whoever a blast hits.
    static constexpr float kThrowForce = 7000.0f;

    float damage = 0.0f;
    float CritChancePer = 0.0f;
    float CritDamagePer = 0.0f;

    void Start() override;

    static void Describe(platform::TypeBuilder& t);

  protected:
    /// The creation step's reads. A blast created in the middle of a frame can be
    /// touched by that frame's next physics step before its Start; the first
    /// contact then makes them first.
    void Prepare();
    virtual void PrepareTarget() {}

  private:
    bool prepared_ = false;
};

class MobExplosionDmg : public EnemyBlast {
    ES_COMPONENT(MobExplosionDmg)

    /// The heroine's body, found when created: the one the blast throws.
    platform::Ref<platform::Rigidbody2D> rbplayer;

    void OnTriggerEnter2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);

    /// Whether no such blast is alive (the pilot then has none to look for).
    static bool NoneAlive() { return platform::Census<MobExplosionDmg>::None(); }

  protected:
    void PrepareTarget() override;

  private:
    platform::Census<MobExplosionDmg> census_;
};

class MobConExplosionDmg : public EnemyBlast {
    ES_COMPONENT(MobConExplosionDmg)

    /// The body of the last enemy the blast hit.
    platform::Ref<platform::Rigidbody2D> rbmob;

    void OnTriggerEnter2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
