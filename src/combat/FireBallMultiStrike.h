// The piercing fireball (perk "PiercingFireball"). It deals no damage itself:
// it flies level toward the side the heroine faced, leaves an explosion at every
// enemy it passes through, and bursts at the first thing that is not an enemy,
// or when its time is up.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace es::platform {
class AudioSource;
class Collider2D;
}  // namespace es::platform

namespace es::game {

class FireBallMultiStrike : public platform::Behaviour {
    ES_COMPONENT(FireBallMultiStrike)

    /// Units per second.
    float speed = 0.0f;
    /// Seconds before the fireball removes itself.
    float lifeTime = 0.0f;
    /// Authored, not used: the explosions carry the damage.
    float damage = 0.0f;
    /// The heroine's facing when the fireball was created.
    bool m_FacingRight = false;
    /// The explosion left at each contact.
    platform::TemplateRef destroyEffect;
    /// Where on the fireball the explosions appear.
    platform::Ref<platform::GameObject> spawnPoint;
    /// +1 flying right, -1 flying left.
    int Direction = 0;
    /// The sound "FireBall", found when created.
    platform::Ref<platform::AudioSource> FireBall;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;
    void OnCollisionEnter2D(const platform::Collision2D& collision) override;

    /// Removes the fireball (its lifetime ran out).
    void DestroyProjectile();

    static void Describe(platform::TypeBuilder& t);

  private:
    void Contact(const platform::Collider2D& other);
};

}  // namespace es::game
