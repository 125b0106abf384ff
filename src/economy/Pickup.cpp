/*
 * Pays a pickup's amount into its counter and moves a flying pickup toward its target. Neither
 * function keeps state of its own: the paid mark is the caller's `taken`, which has to live as
 * long as the pickup does.
 */
#include "economy/Pickup.h"

#include <cmath>

#include "economy/GoldGiver.h"
#include "economy/PvECoinsGiver.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void TakePickup(platform::Behaviour& pickup, PickupKind kind, float amount, bool& taken) {
    if (taken) return;
    platform::GameObject* host = pickup.Find("RewardHost");
    if (!host) return;
    if (kind == PickupKind::Gold) {
        GoldGiver* gold = host->GetComponent<GoldGiver>();
        if (!gold) return;
        gold->Rcoins += amount;
    } else {
        PvECoinsGiver* crystals = host->GetComponent<PvECoinsGiver>();
        if (!crystals) return;
        crystals->PlusCrystals(amount);
    }
    // Set only after the payout, so a contact that found no host or counter leaves the pickup able
    // to pay later.
    taken = true;
    pickup.DestroyObject(&pickup.gameObject());
}

void HomeIn(platform::Behaviour& pickup, const platform::GameObject& target, float maxStep) {
    platform::Transform& t = pickup.transform();
    const platform::Vec3 from = t.position();
    const platform::Vec3 to = target.transform().position();
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance <= maxStep || distance == 0.0f) {
        t.SetPosition({to.x, to.y, 0.0f});
        return;
    }
    // From (0, 0) to (3, 4) with a step of 2, f is 0.4 and the pickup lands on (1.2, 1.6).
    const float f = maxStep / distance;
    t.SetPosition({from.x + dx * f, from.y + dy * f, 0.0f});
}

}  // namespace es::game
