// The menu's quit button: asks the program to end. The program shuts the engine
// down after the frame, which flushes the progress store like any other quit.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

class QuitGame : public platform::Behaviour {
    ES_COMPONENT(QuitGame)

    void Quit();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
