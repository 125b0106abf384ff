/*
 * Registers the two fade-out names as separate component types.
 */
#include "flow/FadeOut.h"

namespace es::game {

ES_REGISTER(FadeOut)
ES_REGISTER(FadeOut1)

}  // namespace es::game
