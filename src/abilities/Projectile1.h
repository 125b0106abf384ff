// A falling spell: it moves against its own up axis (an object with no turn
// drops straight down) and at the first thing it hits leaves its impact effect
// and goes; it also goes when its time is up.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class Projectile1 : public platform::Behaviour {
    ES_COMPONENT(Projectile1)

    /// Units per second.
    float speed = 0.0f;
    /// Seconds before the object removes itself.
    float lifeTime = 0.0f;
    /// Created where it hits.
    platform::TemplateRef destroyEffect;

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
