// Coin sprays: an object that bursts out coins when the heroine (or, for the
// controlled twin, an enemy) walks into its region, at most once a second and
// only on a fresh entry.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

namespace es::game {

class DropCoins : public platform::Behaviour {
    ES_COMPONENT(DropCoins)

    platform::TemplateRef coinSprayerPf;
    /// Set by a spray, cleared one second later ("gotHitFalse").
    bool gotHit = false;

    void OnTriggerEnter2D(platform::Collider2D& other) override;
    void gotHitFalse();

    static void Describe(platform::TypeBuilder& t);

  protected:
    /// Sprays when `other` carries `tag` and no spray happened in the last second.
    void SprayFor(platform::Collider2D& other, const char* tag);
};

/// The same spray, set off by objects tagged "Enemy".
class DropCoinsControlled : public DropCoins {
    ES_COMPONENT(DropCoinsControlled)

    void OnTriggerEnter2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
