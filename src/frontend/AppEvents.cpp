/*
 * Flushes the engine's store on SDL's background and terminating events; only terminating asks the
 * caller to stop, since an app in the background may return.
 */
#include "frontend/AppEvents.h"

#include <SDL.h>

#include "platform/scene/Engine.h"

namespace es::frontend {

bool HandleAppEvent(platform::Engine& engine, const SDL_Event& event) {
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            engine.store().Flush();
            return false;
        case SDL_APP_TERMINATING:
            engine.store().Flush();
            return true;
        default:
            return false;
    }
}

}  // namespace es::frontend
