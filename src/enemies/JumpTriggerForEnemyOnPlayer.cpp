/*
 * Registers the heroine hop; its behaviour is inherited from EnemyHopTrigger.
 */
#include "enemies/JumpTriggerForEnemyOnPlayer.h"

namespace es::game {

ES_REGISTER(JumpTriggerForEnemyOnPlayer)

}  // namespace es::game
