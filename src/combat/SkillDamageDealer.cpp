/*
 * Registers the marker component; there is no behaviour to implement here.
 */
#include "combat/SkillDamageDealer.h"

namespace es::game {

ES_REGISTER(SkillDamageDealer)

}  // namespace es::game
