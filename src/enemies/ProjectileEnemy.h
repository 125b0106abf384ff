// A ranged enemy's projectile. It flies level, toward the side where its foe
// stood when it was fired, hurts the first foe it enters (critically now and
// then) and bursts there; solid untagged things (ground, walls) end it too, anything
// else it passes.
// Grown strong enough, it pierces its foe and goes on. The ordinary projectile's
// foe is the heroine; its twin, fired by a shooter under mind control, hurts
// enemies only.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Rigidbody2D;
}

namespace es::game {

/// What both projectiles share: flight, growth, bursts and removal.
class EnemyProjectile : public platform::Behaviour {
  public:
    /// From this growth factor on, a projectile pierces its foe.
    static constexpr float kPiercingCoefficient = 50.0f;

    platform::Ref<platform::GameObject> target;
    platform::Ref<platform::Rigidbody2D> rb;
    /// Units per second.
    float speed = 0.0f;
    /// Seconds until it removes itself.
    float lifeTime = 0.0f;
    /// Hit amount before the sign; grown when created.
    float damage = 0.0f;
    float CritChancePer = 0.0f;
    float CritDamagePer = 100.0f;
    /// From the projectile to its foe, when it was created.
    platform::Vec2 moveDirection;
    /// The burst created where it hits.
    platform::TemplateRef Explosion;
    /// Removed when it hits its foe (cleared for piercing projectiles).
    bool DestroyOnCollision = true;

    void OnTriggerEnter2D(platform::Collider2D& other) override;

    /// Delayed call: removes the projectile.
    void DestroyProjectile();

  protected:
    static void DescribeProjectile(platform::TypeBuilder& t);
    /// Sets off level toward the target's side, if there is a target.
    void Launch();
    /// Grows damage and critical values with the level's factor and caps them.
    void Grow();
    /// Hits `struck` when it is this projectile's foe; returns whether it was.
    virtual bool HitFoe(platform::GameObject& struck) = 0;

  private:
    void Burst();
};

class ProjectileEnemy : public EnemyProjectile {
    ES_COMPONENT(ProjectileEnemy)

    void Start() override;

    static void Describe(platform::TypeBuilder& t);

  protected:
    bool HitFoe(platform::GameObject& struck) override;
};

class ProjectileEnemyWhenControlled : public EnemyProjectile {
    ES_COMPONENT(ProjectileEnemyWhenControlled)

    void Start() override;

    static void Describe(platform::TypeBuilder& t);

  protected:
    bool HitFoe(platform::GameObject& struck) override;
};

}  // namespace es::game
