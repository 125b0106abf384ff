// A stretch of the level where a piece of scenery stands in front of the action
// (a thicket, a wall): while the heroine is inside it, the scenery fades out so
// she can be seen, and when she leaves it fades back in.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

class LayerSpawner : public platform::Behaviour {
    ES_COMPONENT(LayerSpawner)

    /// The scenery; it carries a `FadeIn` and a `FadeOut`.
    platform::Ref<platform::GameObject> LayerToSpawn;

    void OnTriggerEnter2D(platform::Collider2D& other) override;
    void OnTriggerExit2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);

  private:
    void Fade(bool out) const;
};

}  // namespace es::game
