// Brings a sprite back in: a scenery layer that reappears once the heroine has
// walked out of its zone. It shows the sprite in its plain colours (white tint)
// at the opacity it eases toward.
#pragma once

#include "flow/SpriteFade.h"

namespace es::game {

class FadeIn : public SpriteFade {
    ES_COMPONENT(FadeIn)

    static void Describe(platform::TypeBuilder& t);

  protected:
    platform::Color Tint(float alpha) const override { return {1.0f, 1.0f, 1.0f, alpha}; }
};

}  // namespace es::game
