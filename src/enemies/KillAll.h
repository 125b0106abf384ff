// A clearing zone. Whatever falls into it leaves the battle: enemies, coins and
// loose untagged things are removed, and the heroine is put back at a safe
// point. Placed below the level it catches what falls out of the world; placed
// over the level and shown only while she lies dead, it clears the field for
// her revive.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

class KillAll : public platform::Behaviour {
    ES_COMPONENT(KillAll)

    /// Where the heroine is put.
    platform::Ref<platform::GameObject> tpPlayerHere;

    void OnTriggerEnter2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
