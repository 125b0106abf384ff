// A mine on its way down from the heroine's hand. It falls by its own physics;
// the first thing it touches, solid or a region, is where it settles: it gives
// way to a placed mine there.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class MineFly : public platform::Behaviour {
    ES_COMPONENT(MineFly)

    /// The placed mine.
    platform::TemplateRef Mine;

    void OnCollisionEnter2D(const platform::Collision2D& collision) override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);

  private:
    void Settle();
    bool settled_ = false;
};

}  // namespace es::game
