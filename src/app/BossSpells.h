// What the autopilot reads of the bosses about her: whether a boss's spell is
// being cast or burning, and where it reaches, so that she can step out of it
// the way a player who sees the wind-up does. Read only; nothing is changed.
#pragma once

#include "platform/core/Math.h"

namespace es::platform {
class Scene;
}

namespace es::app {

/// The way out of the nearest boss spell that is being cast or is live and that
/// covers `at` (widened by `margin`): away from its boss, -1 or +1; 0 when no spell
/// threatens her there. `halfHeight` is hers, for the spell's vertical reach.
int BossSpellEscape(const platform::Scene& scene, platform::Vec3 at, float halfHeight, float margin);

}  // namespace es::app
