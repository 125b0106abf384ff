/*
 * Hands the button press to the engine's QuitRequest service and does no shutting down itself.
 */
#include "flow/QuitGame.h"

#include "platform/scene/Engine.h"
#include "platform/services/QuitRequest.h"

namespace es::game {

ES_REGISTER(QuitGame)

void QuitGame::Describe(platform::TypeBuilder& t) {
    t.Op("Quit", &QuitGame::Quit);
}

void QuitGame::Quit() {
    engine().Get<platform::QuitRequest>().Request();
}

}  // namespace es::game
