// The burst a bat familiar leaves at the end of its life: twice the heroine's
// maximum mana to the enemies it covers as it appears, each struck once, with her
// critical chance and the damage potion; a gold mine under it hears the blast.
// After its first contact it closes, so it strikes only in that moment.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class FeatureBatExplosion : public platform::Behaviour {
    ES_COMPONENT(FeatureBatExplosion)

    /// Twice the heroine's maximum mana, worked out when created.
    float damage = 0.0f;
    /// Its own region, closed after the first contact.
    platform::Ref<platform::Collider2D> collider1;
    /// The heroine's maximum mana when the explosion was created.
    float Mana = 0.0f;
    float CritChancePer = 0.0f;
    float CritDamagePer = 0.0f;
    /// The damage potion as it was when the explosion was created.
    bool damageX2 = false;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;
    /// Removes the explosion (for its animation's end; its template also gives it a lifetime).
    void Destroy();

    static void Describe(platform::TypeBuilder& t);

  private:
    void Prepare();
    void CloseIfTouched();
    bool prepared_ = false;
    bool touched_ = false;
    /// What it has struck: everything the first contact's step reports is struck, each once.
    std::vector<platform::Ref<platform::GameObject>> struck_;
};

}  // namespace es::game
