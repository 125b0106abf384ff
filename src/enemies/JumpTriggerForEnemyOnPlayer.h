// The region in front of an enemy that makes it hop at the heroine: the same
// hold-and-push as the obstacle hop, set off by the heroine's colliders.
#pragma once

#include "enemies/JumpTriggerForEnemy.h"

namespace es::game {

class JumpTriggerForEnemyOnPlayer : public EnemyHopTrigger {
    ES_COMPONENT(JumpTriggerForEnemyOnPlayer)
    static void Describe(platform::TypeBuilder& t) { DescribeHop(t); }

  private:
    std::string_view HopTag() const override { return "Player"; }
};

}  // namespace es::game
