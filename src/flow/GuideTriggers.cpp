/*
 * Registers the six zone components; their behaviour comes entirely from the GuideTrigger
 * template.
 */
#include "flow/GuideTriggers.h"

namespace es::game {

ES_REGISTER(ManaBasementGuideTrigger)
ES_REGISTER(MineGuideTrigger)
ES_REGISTER(RainGuideTrigger)
ES_REGISTER(AirAttackGuideTrigger)
ES_REGISTER(LevitationAndMindControlGuideTrigger)
ES_REGISTER(GoldMineGuideTrigger)

}  // namespace es::game
