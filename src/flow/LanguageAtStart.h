// The first-run language choice on the main menu.
//
// A player who has never picked a language sees the language panel in place of
// the menu; once a language button reports the choice, later starts go straight
// to the menu.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

class LanguageAtStart : public platform::Behaviour {
    ES_COMPONENT(LanguageAtStart)

    /// The "LanguageSelected" flag as read when the menu was created.
    int LanguageSelected = 0;
    platform::Ref<platform::GameObject> MenuPanel;
    platform::Ref<platform::GameObject> LanguagePanel;

    void Start() override;
    /// Bound to the language panel's buttons: the choice has been made.
    void LanguageIsSelected();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
