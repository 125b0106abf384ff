// Lays the heroine's body down once her battle is over: when the game-over
// panel comes up over a dead heroine (a last death, or a revive that did not
// come), her own figure is put away and her body (a scene object carrying
// `CharacherFlesh` and `FleshStable`) is shown where she fell. From then on
// nothing steers her: her controller no longer reads the controls.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

class Damage;

class HeroineFlesh : public platform::Behaviour {
    ES_COMPONENT(HeroineFlesh)

    /// The body, inactive until shown.
    platform::Ref<platform::GameObject> flesh;

    void Start() override;
    void Update() override;

    /// The body has taken her place.
    bool laid() const { return laid_; }

    static void Describe(platform::TypeBuilder& t);

  private:
    void LayDown();

    platform::Ref<Damage> damage_;
    bool laid_ = false;
};

}  // namespace es::game
