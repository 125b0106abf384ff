// The language screen: three buttons that choose English, Ukrainian or Russian,
// the chosen one highlighted. The highlight follows the store every frame, so a
// press shows at once; labels change from the next scene on.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

class LanguageSettings : public platform::Behaviour {
    ES_COMPONENT(LanguageSettings)

    /// The "Ukr" and "Rus" flags as last read.
    int Ukr = 0;
    int Rus = 0;
    platform::Ref<platform::Button> EngButton;
    platform::Ref<platform::Button> UkrButton;
    platform::Ref<platform::Button> RusButton;

    void Start() override;
    void Update() override;

    void SetEng();
    void SetUkr();
    void SetRus();

    static void Describe(platform::TypeBuilder& t);

  private:
    void Highlight();
};

}  // namespace es::game
