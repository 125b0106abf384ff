// What every gold and crystal pickup shares: paying out to the battle's
// counters on "RewardHost" when the heroine reaches it, then removing itself.
// Resting pickups are taken on a solid contact, flying ones home in on
// "Character" and are taken on a trigger contact.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

/// Which counter a pickup pays into.
enum class PickupKind { Gold, Crystal };

/// Pays `amount` to the GoldGiver or PvECoinsGiver of "RewardHost" and removes
/// `pickup`'s object. Pays at most once per pickup (`taken` remembers it, since the
/// object lingers until the end of the frame and may be touched again). Without
/// "RewardHost" or its counter nothing happens and the pickup stays.
void TakePickup(platform::Behaviour& pickup, PickupKind kind, float amount, bool& taken);

/// Moves `pickup` straight toward `target` in the plane by at most `maxStep`, never past
/// it; its depth becomes 0.
void HomeIn(platform::Behaviour& pickup, const platform::GameObject& target, float maxStep);

}  // namespace es::game
