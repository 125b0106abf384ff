/*
 * Describes the shared fade's members plus the sprite, then registers FadeIn.
 */
#include "flow/FadeIn.h"

namespace es::game {

void FadeIn::Describe(platform::TypeBuilder& t) {
    DescribeCommon<FadeIn>(t);
    t.Field("sprite", &FadeIn::sprite);
}

ES_REGISTER(FadeIn)

}  // namespace es::game
