/*
 * Gives the AreaSpell base the levitation spell's animator parameter and its press step, which
 * plays the sound found in Start.
 */
#include "abilities/Levitate.h"

#include "platform/presentation/Animator.h"
#include "platform/presentation/Audio.h"

namespace es::game {

namespace {
// Kept at file scope so that the reference returned by CastParam stays valid.
const platform::AnimatorParam kCastParam("Levitate");
}  // namespace

void Levitate::Start() {
    LevitationCast = FindComponent<platform::AudioSource>("LevitationCast");
}

const platform::AnimatorParam& Levitate::CastParam() const {
    return kCastParam;
}

void Levitate::OnPress() {
    platform::Play(LevitationCast);
}

void Levitate::Describe(platform::TypeBuilder& t) {
    DescribeCommon(t);
    t.Field("Levivatee", &Levitate::Levivatee).Field("LevitationCast", &Levitate::LevitationCast);
}

ES_REGISTER(Levitate)

}  // namespace es::game
