// Takes a sprite away while keeping its colour: a knight's corpse fading before
// it is cleared, a floating number melting as it rises, a scenery layer that
// clears the view while the heroine stands behind it. `FadeOut1` is the same
// fade under a second name, so that one object can fade two sprites (a body and
// the weapon beside it), each switched with the other.
#pragma once

#include "flow/SpriteFade.h"

namespace es::game {

/// The fade out's colour; each of the two names derives from it on its own, so
/// that looking one up by type never finds the other.
class ColourFade : public SpriteFade {
  public:
    /// The colour kept while the opacity changes.
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;

  protected:
    platform::Color Tint(float alpha) const override { return {R, G, B, alpha}; }
    template <class C>
    static void DescribeColour(platform::TypeBuilder& t) {
        DescribeCommon<C>(t);
        t.Field("R", &C::R);
        t.Field("G", &C::G);
        t.Field("B", &C::B);
        t.Field("sprite", &C::sprite);
    }
};

class FadeOut : public ColourFade {
    ES_COMPONENT(FadeOut)

    static void Describe(platform::TypeBuilder& t) { DescribeColour<FadeOut>(t); }
};

class FadeOut1 : public ColourFade {
    ES_COMPONENT(FadeOut1)

    static void Describe(platform::TypeBuilder& t) { DescribeColour<FadeOut1>(t); }
};

}  // namespace es::game
