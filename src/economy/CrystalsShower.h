// Menu displays of stored values: the crystals owned and the best score, read
// once when the screen opens.
#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/Ui.h"

namespace es::game {

class CrystalsShower : public platform::Behaviour {
    ES_COMPONENT(CrystalsShower)

    float coins = 0.0f;
    platform::Ref<platform::Text> crystals;

    void Start() override;

    static void Describe(platform::TypeBuilder& t);
};

class ScoreShower : public platform::Behaviour {
    ES_COMPONENT(ScoreShower)

    float Score = 0.0f;
    platform::Ref<platform::Text> ScoreT;

    void Start() override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
