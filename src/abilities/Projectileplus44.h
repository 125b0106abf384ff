// The fireball's flight: it flies level toward the side the heroine faced when
// it was cast, and at the first thing it hits leaves its impact (which carries
// the blast) at its front and goes; it also goes when its time is up.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class Projectileplus44 : public platform::Behaviour {
    ES_COMPONENT(Projectileplus44)

    /// Units per second.
    float speed = 0.0f;
    /// Seconds before the fireball removes itself.
    float lifeTime = 0.0f;
    /// The heroine's facing when the fireball was created.
    bool m_FacingRight = false;
    /// The impact effect.
    platform::TemplateRef destroyEffect;
    /// Where on the fireball the impact appears.
    platform::Ref<platform::GameObject> spawnPoint;
    /// +1 flying right, -1 flying left.
    int Direction = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;
    void OnCollisionEnter2D(const platform::Collision2D& collision) override;

    void DestroyProjectile();

    static void Describe(platform::TypeBuilder& t);

  private:
    void Impact(const platform::Collider2D& other);
};

}  // namespace es::game
