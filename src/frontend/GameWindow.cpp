#include "frontend/GameWindow.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "frontend/AppEvents.h"
#include "frontend/ArtCatalog.h"
#include "frontend/InputRouter.h"
#include "frontend/PoseTracker.h"
#include "frontend/SceneDrawer.h"
#include "frontend/SoundOut.h"
#include "frontend/SpriteAtlas.h"
#include "frontend/StoreNotice.h"
#include "platform/presentation/Audio.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/InputLog.h"

namespace es::frontend {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
// How long a minimised window waits for an event before it looks again.
constexpr int kAsleepWaitMilliseconds = 100;

// What a window or app event says about the player.
enum class Presence { None, LookedAway, Gone, Back };

Presence PresenceOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    return Presence::LookedAway;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    return Presence::Gone;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return Presence::Back;
                default:
                    return Presence::None;
            }
        // Phones: the app events come on the main loop's queue; SDL holds the loop
        // inside its next event poll while the app is away, so they are acted on here
        // before anything can be lost.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            return Presence::Gone;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            return Presence::Back;
        // A press means someone is there, whatever the window manager last said.
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            return Presence::Back;
        default:
            return Presence::None;
    }
}

// SDL, TTF and the window's objects, torn down in reverse order however Run ends.
struct SdlSession {
    bool sdl = false;
    bool ttf = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~SdlSession() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (ttf) TTF_Quit();
        if (sdl) SDL_Quit();
    }
};

// Reads the frame just drawn (before it is presented) and writes it as a PNG.
bool SavePng(SDL_Renderer* renderer, const std::filesystem::path& file, std::string& error) {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                   surface->pitch) == 0;
    if (!ok) error = SDL_GetError();
    if (ok && IMG_SavePNG(surface, file.string().c_str()) != 0) {
        error = IMG_GetError();
        ok = false;
    }
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace

int GameWindow::Capture(platform::Engine& engine, const WindowOptions& options, PoseTracker* poses,
                        std::ostream& err) {
    UseHeadlessVideo();
    SdlSession sdl;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || !(sdl.sdl = true) || TTF_Init() != 0) {
        err << "emberstaff: cannot start the video system: " << SDL_GetError() << "\n";
        return 1;
    }
    sdl.ttf = true;
    sdl.window =
        SDL_CreateWindow(options.title.c_str(), 0, 0, options.width, options.height, SDL_WINDOW_HIDDEN);
    if (sdl.window) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl.renderer) {
        err << "emberstaff: cannot create a renderer: " << SDL_GetError() << "\n";
        return 1;
    }
    const platform::Scene* scene = engine.scene();
    if (!scene) {
        err << "emberstaff: no scene to draw\n";
        return 1;
    }
    TextCache text(sdl.renderer, options.fontPath);
    SceneDrawer drawer(sdl.renderer, text);
    const ArtCatalog art = options.assets.empty() ? ArtCatalog{} : ArtCatalog::Load(options.assets);
    SpriteAtlas atlas(sdl.renderer, art);
    PoseTracker fresh(art);
    if (!art.empty()) drawer.SetArt(&art, &atlas, poses ? poses : &fresh);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(sdl.renderer, &width, &height);
    drawer.Draw(*scene, width, height);
    std::string error;
    if (!SavePng(sdl.renderer, options.screenshot, error)) {
        err << "emberstaff: cannot write the screenshot " << options.screenshot.string() << ": " << error
            << "\n";
        return 1;
    }
    return 0;
}

bool GameWindow::DisplayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

void GameWindow::UseHeadlessVideo() {
    // SDL 2.26 may otherwise pick its offscreen driver, which wants EGL.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

int GameWindow::Run(platform::Engine& engine, const WindowOptions& options, std::ostream& err) {
    const bool headless = !options.screenshot.empty();
    if (headless) UseHeadlessVideo();
    // Phones hold the game sideways; mouse events made up from touches are filtered, not turned off,
    // so that a touch screen on a desktop still works through the finger events.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    SdlSession sdl;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        err << "emberstaff: cannot start the video system: " << SDL_GetError() << "\n";
        return 1;
    }
    sdl.sdl = true;
    if (TTF_Init() != 0) {
        err << "emberstaff: cannot start the font renderer: " << TTF_GetError() << "\n";
        return 1;
    }
    sdl.ttf = true;

    Uint32 windowFlags = SDL_WINDOW_RESIZABLE;
    if (headless) windowFlags |= SDL_WINDOW_HIDDEN;
    sdl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, windowFlags);
    if (!sdl.window) {
        err << "emberstaff: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_SetWindowMinimumSize(sdl.window, 320, 180);
    bool vsync = false;
    if (!headless) {
        sdl.renderer =
            SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        vsync = sdl.renderer != nullptr;
    }
    if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl.renderer) {
        err << "emberstaff: cannot create a renderer: " << SDL_GetError() << "\n";
        return 1;
    }

    TextCache text(sdl.renderer, options.fontPath);
    if (!text.error().empty()) err << "emberstaff: " << text.error() << " (texts will not show)\n";
    SceneDrawer drawer(sdl.renderer, text);
    const ArtCatalog art = options.assets.empty() ? ArtCatalog{} : ArtCatalog::Load(options.assets);
    SpriteAtlas atlas(sdl.renderer, art);
    PoseTracker poses(art);
    if (!art.empty()) drawer.SetArt(&art, &atlas, &poses);
    InputRouter input(engine);
    StoreNotice storeNotice;
    if (!options.keyFile.empty())
        if (std::string e = input.LoadKeyFile(options.keyFile); !e.empty())
            err << "emberstaff: " << e << "\n";
    input.BindDefaultKeys();
    // Desktop players see which key presses each button, until a finger touches the screen.
    drawer.SetKeyHints([&input](const platform::GameObject& button) {
        return input.touched() ? std::string() : input.KeyFor(button);
    });

    auto& listener = engine.Get<platform::AudioListener>();
    std::unique_ptr<SoundOut> sound;
    if (!options.mute && !headless) {
        sound = std::make_unique<SoundOut>();
        if (sound->open()) {
            sound->SetListenerVolume(listener.volume());
            listener.SetOutput(sound.get());
        } else {
            err << "emberstaff: " << sound->error() << " (playing without sound)\n";
            sound.reset();
        }
    }
    // The listener must not keep a pointer to the device once Run returns.
    struct Unplug {
        platform::AudioListener& listener;
        ~Unplug() { listener.SetOutput(nullptr); }
    } unplug{listener};

    // Setting the window up hides and shows it (a renderer of another kind rebuilds it),
    // and those events say nothing about the player.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    const platform::Scene* lastScene = engine.scene();
    int frame = 0;
    bool running = true;
    bool asleep = false;  // minimised, hidden or in the background: no frames, no drawing
    int exitCode = 0;
    while (running) {
        if (options.beforeEvents) options.beforeEvents(frame);
        if (asleep) SDL_WaitEventTimeout(nullptr, kAsleepWaitMilliseconds);
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(sdl.renderer, &width, &height);
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(sdl.window, &windowWidth, &windowHeight);
        // Pointer positions come in window units; the viewport is in output pixels.
        const Viewport pointerView(Viewport::Letterbox(windowWidth, windowHeight), {}, 1.0f);

        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
            if (HandleAppEvent(engine, event)) running = false;
            if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
                text.Clear();
                atlas.Clear();
            }
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                // The window's own key, not a game button: full screen on and off.
                const bool full = SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                continue;
            }
            // A replay plays what was recorded: the watcher's focus and input do not reach it.
            if (!options.ignoreInput) {
                switch (PresenceOf(event)) {
                    case Presence::LookedAway:
                    case Presence::Gone:
                        input.ReleaseAll();
                        engine.SetApplicationPaused(true);
                        engine.Get<platform::InputLog>().OnApplicationPaused(true);
                        if (PresenceOf(event) == Presence::Gone && !headless) asleep = true;
                        break;
                    case Presence::Back:
                        asleep = false;
                        if (event.type != SDL_WINDOWEVENT ||
                            event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                            engine.SetApplicationPaused(false);
                            engine.Get<platform::InputLog>().OnApplicationPaused(false);
                        }
                        break;
                    case Presence::None:
                        break;
                }
                input.Handle(event, pointerView, windowWidth, windowHeight);
            }
        }
        if (!running) break;
        if (asleep) {
            // The time away is not play time: the next frame starts from now.
            last = SDL_GetPerformanceCounter();
            continue;
        }

        float dt = kHeadlessFrame;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (!headless) {
            dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
            dt = std::clamp(dt, 0.0f, options.maxFrameSeconds);
        }
        last = now;

        if (options.beforeFrame) dt = options.beforeFrame(engine, dt);
        engine.RunFrame(dt);
        if (options.afterFrame) options.afterFrame(engine);
        if (engine.scene() != lastScene) {
            // Whatever was held belonged to the old scene's buttons.
            input.ReleaseAll();
            lastScene = engine.scene();
        }
        if (options.quitRequested && options.quitRequested()) running = false;

        if (const platform::Scene* scene = engine.scene())
            drawer.Draw(*scene, width, height);
        else {
            SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
            SDL_RenderClear(sdl.renderer);
        }
        storeNotice.Update(engine.store(), dt);
        storeNotice.Draw(sdl.renderer, text, engine.store(), width, height);
        ++frame;
        const bool lastFrame = options.frames > 0 && frame >= options.frames;
        if (headless && lastFrame) {
            std::string error;
            if (!SavePng(sdl.renderer, options.screenshot, error)) {
                err << "emberstaff: cannot write the screenshot " << options.screenshot.string() << ": "
                    << error << "\n";
                exitCode = 1;
            }
        }
        SDL_RenderPresent(sdl.renderer);
        if (lastFrame) running = false;

        if (!headless && !vsync) {
            // The software renderer does not wait for the screen: hold the pace near 60
            // frames a second instead of spinning.
            const double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
            if (spent < kHeadlessFrame) SDL_Delay(static_cast<Uint32>((kHeadlessFrame - spent) * 1000.0));
        }
    }
    input.ReleaseAll();
    return exitCode;
}

}  // namespace es::frontend
