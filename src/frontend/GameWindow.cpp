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
#ifndef __EMSCRIPTEN__
// How long a minimised window waits for an event before it looks again.
constexpr int kAsleepWaitMilliseconds = 100;
#endif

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
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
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

// Everything a running window holds, torn down in reverse order of declaration:
// the listener lets go of the sound device before the device closes, and SDL
// shuts down last.
struct GameWindow::Session {
    SdlSession sdl;
    bool headless = false;
    bool vsync = false;
    std::unique_ptr<TextCache> text;
    std::unique_ptr<SceneDrawer> drawer;
    ArtCatalog art;
    std::unique_ptr<SpriteAtlas> atlas;
    std::unique_ptr<PoseTracker> poses;
    std::unique_ptr<InputRouter> input;
    StoreNotice storeNotice;
    std::unique_ptr<SoundOut> sound;
    platform::AudioListener* listener = nullptr;

    Uint64 frequency = 0;
    Uint64 last = 0;
    const platform::Scene* lastScene = nullptr;
    int frame = 0;
    bool running = true;
    bool asleep = false;  // minimised, hidden or in the background: no frames, no drawing

    ~Session() {
        if (listener) listener->SetOutput(nullptr);
    }
};

GameWindow::GameWindow(platform::Engine& engine, WindowOptions options, std::ostream& err)
    : engine_(engine), options_(std::move(options)), err_(err) {}

GameWindow::~GameWindow() {
    Stop();
}

bool GameWindow::Start() {
    const WindowOptions& options = options_;
    std::ostream& err = err_;
    platform::Engine& engine = engine_;
    auto fail = [this] {
        session_.reset();
        exitCode_ = 1;
        return false;
    };
    session_ = std::make_unique<Session>();
    Session& s = *session_;
    s.headless = !options.screenshot.empty();
    if (s.headless) UseHeadlessVideo();
    // Phones hold the game sideways; mouse events made up from touches are filtered, not turned off,
    // so that a touch screen on a desktop still works through the finger events.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        err << "emberstaff: cannot start the video system: " << SDL_GetError() << "\n";
        return fail();
    }
    s.sdl.sdl = true;
    if (TTF_Init() != 0) {
        err << "emberstaff: cannot start the font renderer: " << TTF_GetError() << "\n";
        return fail();
    }
    s.sdl.ttf = true;

    // High-density screens (phones, laptops) get their own pixels, not a stretched picture: the
    // drawing uses the renderer's output size, the pointer the window's.
    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.headless) windowFlags |= SDL_WINDOW_HIDDEN;
    s.sdl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, windowFlags);
    if (!s.sdl.window) {
        err << "emberstaff: cannot open a window: " << SDL_GetError() << "\n";
        return fail();
    }
    SDL_SetWindowMinimumSize(s.sdl.window, 320, 180);
    if (!s.headless) {
        s.sdl.renderer =
            SDL_CreateRenderer(s.sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        s.vsync = s.sdl.renderer != nullptr;
    }
    if (!s.sdl.renderer) s.sdl.renderer = SDL_CreateRenderer(s.sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.sdl.renderer) {
        err << "emberstaff: cannot create a renderer: " << SDL_GetError() << "\n";
        return fail();
    }

    s.text = std::make_unique<TextCache>(s.sdl.renderer, options.fontPath);
    if (!s.text->error().empty()) err << "emberstaff: " << s.text->error() << " (texts will not show)\n";
    s.drawer = std::make_unique<SceneDrawer>(s.sdl.renderer, *s.text);
    if (!options.assets.empty()) s.art = ArtCatalog::Load(options.assets);
    s.atlas = std::make_unique<SpriteAtlas>(s.sdl.renderer, s.art);
    s.poses = std::make_unique<PoseTracker>(s.art);
    if (!s.art.empty()) s.drawer->SetArt(&s.art, s.atlas.get(), s.poses.get());
    s.input = std::make_unique<InputRouter>(engine);
    InputRouter& input = *s.input;
    if (!options.keyFile.empty())
        if (std::string e = input.LoadKeyFile(options.keyFile); !e.empty())
            err << "emberstaff: " << e << "\n";
    input.BindDefaultKeys();
    // Desktop players see which key presses each button, until a finger touches the screen.
    s.drawer->SetKeyHints([&input](const platform::GameObject& button) {
        return input.touched() ? std::string() : input.KeyFor(button);
    });

    auto& listener = engine.Get<platform::AudioListener>();
    if (!options.mute && !s.headless) {
        s.sound = std::make_unique<SoundOut>();
        if (s.sound->open()) {
            s.sound->SetListenerVolume(listener.volume());
            listener.SetOutput(s.sound.get());
            // The listener must not keep a pointer to the device once the run ends.
            s.listener = &listener;
        } else {
            err << "emberstaff: " << s.sound->error() << " (playing without sound)\n";
            s.sound.reset();
        }
    }

    // Setting the window up hides and shows it (a renderer of another kind rebuilds it),
    // and those events say nothing about the player.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);

    s.frequency = SDL_GetPerformanceFrequency();
    s.last = SDL_GetPerformanceCounter();
    s.lastScene = engine.scene();
    return true;
}

void GameWindow::PutAway() {
    if (!session_ || options_.ignoreInput) return;
    session_->input->ReleaseAll();
    engine_.SetApplicationPaused(true);
    engine_.Get<platform::InputLog>().OnApplicationPaused(true);
}

bool GameWindow::Step() {
    if (!session_ || !session_->running) return false;
    Session& s = *session_;
    const WindowOptions& options = options_;
    platform::Engine& engine = engine_;
    InputRouter& input = *s.input;

    if (options.beforeEvents) options.beforeEvents(s.frame);
#ifndef __EMSCRIPTEN__
    // A page cannot wait: the browser calls the next step when it has something to show.
    if (s.asleep) SDL_WaitEventTimeout(nullptr, kAsleepWaitMilliseconds);
#endif
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(s.sdl.renderer, &width, &height);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(s.sdl.window, &windowWidth, &windowHeight);
    // Pointer positions come in window units; the viewport is in output pixels.
    const Viewport pointerView(Viewport::Letterbox(windowWidth, windowHeight), {}, 1.0f);

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) s.running = false;
        if (HandleAppEvent(engine, event)) s.running = false;
        if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
            s.text->Clear();
            s.atlas->Clear();
        }
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
            // The window's own key, not a game button: full screen on and off.
            const bool full = SDL_GetWindowFlags(s.sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(s.sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            continue;
        }
        // A replay plays what was recorded: the watcher's focus and input do not reach it.
        if (!options.ignoreInput) {
            switch (PresenceOf(event)) {
                case Presence::LookedAway:
                case Presence::Gone:
                    PutAway();
                    if (PresenceOf(event) == Presence::Gone && !s.headless) s.asleep = true;
                    break;
                case Presence::Back:
                    s.asleep = false;
                    if (event.type != SDL_WINDOWEVENT || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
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
    if (!s.running) return false;
    if (s.asleep) {
        // The time away is not play time: the next frame starts from now.
        s.last = SDL_GetPerformanceCounter();
        return true;
    }

    float dt = kHeadlessFrame;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (!s.headless) {
        dt = static_cast<float>(static_cast<double>(now - s.last) / static_cast<double>(s.frequency));
        dt = std::clamp(dt, 0.0f, options.maxFrameSeconds);
    }
    s.last = now;

    if (options.beforeFrame) dt = options.beforeFrame(engine, dt);
    engine.RunFrame(dt);
    if (options.afterFrame) options.afterFrame(engine);
    if (engine.scene() != s.lastScene) {
        // Whatever was held belonged to the old scene's buttons.
        input.ReleaseAll();
        s.lastScene = engine.scene();
    }
    if (options.quitRequested && options.quitRequested()) s.running = false;

    if (const platform::Scene* scene = engine.scene())
        s.drawer->Draw(*scene, width, height);
    else {
        SDL_SetRenderDrawColor(s.sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.sdl.renderer);
    }
    s.storeNotice.Update(engine.store(), dt);
    s.storeNotice.Draw(s.sdl.renderer, *s.text, engine.store(), width, height);
    ++s.frame;
    const bool lastFrame = options.frames > 0 && s.frame >= options.frames;
    if (s.headless && lastFrame) {
        std::string error;
        if (!SavePng(s.sdl.renderer, options.screenshot, error)) {
            err_ << "emberstaff: cannot write the screenshot " << options.screenshot.string() << ": " << error
                 << "\n";
            exitCode_ = 1;
        }
    }
    SDL_RenderPresent(s.sdl.renderer);
    if (lastFrame) s.running = false;

#ifndef __EMSCRIPTEN__
    if (!s.headless && !s.vsync) {
        // The software renderer does not wait for the screen: hold the pace near 60
        // frames a second instead of spinning.
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(s.frequency);
        if (spent < kHeadlessFrame) SDL_Delay(static_cast<Uint32>((kHeadlessFrame - spent) * 1000.0));
    }
#endif
    return s.running;
}

int GameWindow::Stop() {
    if (session_) {
        session_->input->ReleaseAll();
        session_.reset();
    }
    return exitCode_;
}

int GameWindow::Run(platform::Engine& engine, const WindowOptions& options, std::ostream& err) {
    GameWindow window(engine, options, err);
    if (window.Start())
        while (window.Step()) {
        }
    return window.Stop();
}

}  // namespace es::frontend
