// The difficulty screen: Normal, "Painful" or "Fatal", stored as two flags that
// the enemy scaling and the wave spawners read when a battle starts. The chosen
// button is highlighted every frame, so a press shows at once.
#pragma once

#include "platform/presentation/Audio.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

class DifficultySettings : public platform::Behaviour {
    ES_COMPONENT(DifficultySettings)

    /// The "Painful" and "Fatal" flags as last read.
    int Painful = 0;
    int Fatal = 0;
    platform::Ref<platform::Button> NormalButton;
    platform::Ref<platform::Button> PainfulButton;
    platform::Ref<platform::Button> FatalButton;
    /// The click sound, the scene object "ButtonSound".
    platform::Ref<platform::AudioSource> ButtonSound;

    void Start() override;
    void Update() override;

    void SetNormal();
    void SetPainful();
    void SetFatal();

    static void Describe(platform::TypeBuilder& t);

  private:
    void ReadFlags();
    void Click();
};

}  // namespace es::game
