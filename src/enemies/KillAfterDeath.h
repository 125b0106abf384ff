// A deadly zone: an enemy that gets into it dies there, with its drops and the
// heroine's experience, as if she had struck it down. It lies beyond the walls,
// where a knight thrown over them would otherwise wander off for good.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

class KillAfterDeath : public platform::Behaviour {
    ES_COMPONENT(KillAfterDeath)

    void OnTriggerEnter2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder&) {}
};

}  // namespace es::game
