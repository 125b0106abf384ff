// The tutorial's guide, on the object "GuideStaff" of the tutorial scene. It
// walks a new player through the controls one panel at a time; until the
// tutorial is finished or skipped the start button keeps sending them here.
// Skipping marks the tutorial done at once, so the next start goes to battle.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

class GuideScript : public platform::Behaviour {
    ES_COMPONENT(GuideScript)

    /// The skip button: marks the tutorial as done ("Guided" = 1) and lets time
    /// run again (a panel may have frozen it). The button itself leaves the scene
    /// through the scene loader.
    void Skip();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
