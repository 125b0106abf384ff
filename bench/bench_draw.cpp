// Drawing the battle: the frame the window draws with 100 and 1 000 enemies on
// screen at once, from the art's atlas in their poses. The game's own frame is
// run between the measured draws (not timed), so the poses move as in play.
// With a display the accelerated renderer is used when SDL offers one, else
// SDL's software renderer into a surface; the label says which.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "frontend/ArtCatalog.h"
#include "frontend/PoseTracker.h"
#include "frontend/SceneDrawer.h"
#include "frontend/SpriteAtlas.h"
#include "frontend/TextCache.h"
#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/presentation/Rendering.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"
#include "spawning/Spawner.h"

using namespace es;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Screen {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string name;
    Screen() {
        const char* display = std::getenv("DISPLAY");
        if (display && *display && SDL_Init(SDL_INIT_VIDEO) == 0) {
            window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
            if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        }
        if (!renderer) {
            if (window) SDL_DestroyWindow(window);
            window = nullptr;
            SDL_Quit();
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            SDL_Init(SDL_INIT_VIDEO);
            surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
            renderer = SDL_CreateSoftwareRenderer(surface);
        }
        SDL_RendererInfo info{};
        if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) name = info.name;
        TTF_Init();
    }
    ~Screen() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        TTF_Quit();
        SDL_Quit();
    }
    // Waits until the renderer has really drawn (a pixel read waits for the GPU).
    void Finish() {
        Uint32 pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    }
};

Screen& TheScreen() {
    static Screen screen;
    return screen;
}

void BM_DrawBattle(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    Screen& screen = TheScreen();
    if (!screen.renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    platform::Engine engine(platform::ProgressStore::InMemory(), std::make_unique<platform::SeededRandom>(1));
    platform::SceneLoadResult loaded = platform::SceneLoader(engine).LoadBuildIndex(1);
    if (!loaded.ok()) {
        state.SkipWithError("the battle does not load");
        return;
    }
    engine.SetScene(std::move(loaded.scene));
    platform::Scene& scene = *engine.scene();
    for (auto* spawner : scene.FindObjectsOfType<game::WaveSpawner>()) spawner->SetEnabled(false);
    platform::AssetDb& db = engine.Get<platform::AssetDb>();
    const char* kinds[] = {"enemies/StarterKnight", "enemies/SimpleKnight", "enemies/AttackKnight",
                           "enemies/FastKnight",    "enemies/TankKnight",   "enemies/RegenKnight",
                           "enemies/BatSimple",     "enemies/BatAttacker",  "enemies/BatTank"};
    std::vector<platform::TemplateRef> templates;
    for (const char* k : kinds)
        if (auto t = db.LoadTemplate(k); t.templ) templates.push_back(t.templ);
    // Everyone inside the camera's view around the heroine: knights on the floor, bats above.
    const platform::Vec3 at = scene.Find("Character")->transform().position();
    for (int i = 0; i < enemies; ++i) {
        const size_t kind = static_cast<size_t>(i) % templates.size();
        const float u = static_cast<float>(std::fmod(0.5 + 0.7548776662466927 * i, 1.0));
        const float v = static_cast<float>(std::fmod(0.5 + 0.5698402909980532 * i, 1.0));
        const bool bat = kind >= 6;
        scene.Instantiate(templates[kind], {at.x - 75.0f + 150.0f * u, at.y + (bat ? 15.0f + 40.0f * v : 2.0f), 0.0f},
                          {});
    }
    frontend::TextCache text(screen.renderer, frontend::kDefaultFontPath);
    const frontend::ArtCatalog art = frontend::ArtCatalog::Load(platform::DefaultAssetsDir());
    frontend::SpriteAtlas atlas(screen.renderer, art);
    frontend::PoseTracker poses(art);
    frontend::SceneDrawer drawer(screen.renderer, text);
    drawer.SetArt(&art, &atlas, &poses);
    for (int i = 0; i < 30; ++i) {  // the first frames rasterise the art and fill the text cache
        engine.RunFrame(1.0f / 60.0f);
        drawer.Draw(scene, kWidth, kHeight);
    }
    screen.Finish();
    int calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.RunFrame(1.0f / 60.0f);
        state.ResumeTiming();
        drawer.Draw(scene, kWidth, kHeight);
        screen.Finish();
        calls = drawer.drawCalls();
    }
    state.SetLabel(screen.name + " renderer, " + std::to_string(kWidth) + "x" + std::to_string(kHeight));
    state.counters["drawCalls"] = calls;
    state.counters["atlasPages"] = atlas.pages();
}

}  // namespace

BENCHMARK(BM_DrawBattle)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
