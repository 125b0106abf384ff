// A translatable label: its English text is the label's own, and the Ukrainian
// and Russian texts sit beside it. The chosen language is put in place once,
// when the label is created, so a change shows from the next scene on. A word
// shown in the world (a floating "Immune") is a label too.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

class Languages : public platform::Behaviour {
    ES_COMPONENT(Languages)

    /// The "Ukr" and "Rus" flags as read when the label was created.
    int UkrLanguage = 0;
    int RusLanguage = 0;
    /// The text label on this object (null for a world-space text).
    platform::Ref<platform::Text> thisText;
    /// This label's Ukrainian and Russian texts.
    std::string Ukr;
    std::string Rus;

    void Start() override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
