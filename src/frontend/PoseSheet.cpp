/*
 * Draws each look that has rules into its own PNG, entirely in memory: a software renderer paints
 * a plain surface, which is then saved. For every such look a throwaway engine and scene are
 * built, with a camera, a column of sprites per pose and a label above each column; pins then fix
 * each sprite at its pose and moment before the drawer paints. The surface, renderer, text cache
 * and atlas serve the whole run, while engine, tracker and drawer are made anew per look. A failed
 * save is reported and the next look still gets its turn; a failed start ends the run.
 */
#include "frontend/PoseSheet.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <memory>
#include <ostream>

#include "frontend/ArtCatalog.h"
#include "frontend/GameWindow.h"
#include "frontend/PoseTracker.h"
#include "frontend/SceneDrawer.h"
#include "frontend/SpriteAtlas.h"
#include "frontend/TextCache.h"
#include "platform/presentation/Rendering.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"

namespace es::frontend {

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kColumns = 8;
constexpr int kRows = 4;  // moments of each pose, top to bottom
// Half the view's height in world units. The sheet is 120 units high and about 213 wide, so 900
// pixels of height give 7.5 pixels to a unit.
constexpr float kOrthographicSize = 60.0f;

}  // namespace

int DrawPoseSheets(const std::filesystem::path& assets, const std::filesystem::path& outDir,
                   std::ostream& out, std::ostream& err) {
    const ArtCatalog art = ArtCatalog::Load(assets);
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        err << "emberstaff poses: cannot create " << outDir.string() << ": " << ec.message() << "\n";
        return 1;
    }
    // Has to come before SDL_Init, which is where SDL settles on a video driver.
    GameWindow::UseHeadlessVideo();
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        err << "emberstaff poses: cannot start the video system: " << SDL_GetError() << "\n";
        return 1;
    }
    int code = 0;
    {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        // A null surface gives a null renderer, so the one check below covers both failures.
        SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) {
            err << "emberstaff poses: cannot create a renderer: " << SDL_GetError() << "\n";
            code = 1;
        } else {
            // These two live inside this branch only, so they are gone before the renderer they
            // were given is destroyed and before TTF_Quit.
            TextCache text(renderer, kDefaultFontPath);
            SpriteAtlas atlas(renderer, art);
            for (const auto& [name, look] : art.looks()) {
                if (look.rules.empty()) continue;
                platform::Engine engine(platform::ProgressStore::InMemory(),
                                        std::make_unique<platform::SeededRandom>(1));
                engine.SetScene(std::make_unique<platform::Scene>(engine, "poses"));
                platform::Scene& scene = *engine.scene();
                PoseTracker poses(art);
                SceneDrawer drawer(renderer, text);
                drawer.SetArt(&art, &atlas, &poses);

                platform::GameObject* camera = scene.CreateObject("Main Camera");
                auto* c = camera->AddComponent<platform::Camera>();
                c->orthographicSize = kOrthographicSize;
                c->backgroundColor = {0.106f, 0.149f, 0.251f, 1.0f};
                scene.Spawn(camera);
                // The view is split into 8 columns of about 26.7 units and 4.6 rows of about 26.1;
                // the extra 0.6 of a row makes room for the labels. Row centres run from about 31
                // down to -47, so the lowest sprite, 16 units high, ends near -55, inside the edge
                // at -60.
                const float cellW = 2.0f * kOrthographicSize * 16.0f / 9.0f / kColumns;
                const float cellH = 2.0f * kOrthographicSize / (kRows + 0.6f);
                const float left = -kOrthographicSize * 16.0f / 9.0f;
                const float top = kOrthographicSize;
                std::vector<std::pair<platform::SpriteRenderer*, std::pair<int, float>>> cells;
                // A ninth pose and those after it get no column.
                for (size_t p = 0; p < look.poses.size() && p < static_cast<size_t>(kColumns); ++p) {
                    const ArtPose& pose = look.poses[p];
                    const float x = left + cellW * (static_cast<float>(p) + 0.5f);
                    platform::GameObject* label = scene.CreateObject("Label");
                    label->transform().SetLocalPosition({x, top - cellH * 0.3f, 0.0f});
                    auto* t = label->AddComponent<platform::WorldText>();
                    t->text = pose.name;
                    t->fontSize = 4.0f;
                    t->color = {0.95f, 0.92f, 0.83f, 1.0f};
                    scene.Spawn(label);
                    for (int r = 0; r < kRows; ++r) {
                        platform::GameObject* go = scene.CreateObject(name);
                        go->transform().SetLocalPosition(
                            {x, top - cellH * (static_cast<float>(r) + 1.1f), 0.0f});
                        auto* s = go->AddComponent<platform::SpriteRenderer>();
                        s->sprite = name;
                        s->size = {10.0f, 16.0f, 0.0f};
                        s->color = {1.0f, 1.0f, 1.0f, 1.0f};
                        scene.Spawn(go);
                        // The moments are quarters of the pose's length, starting at 0: a pose of
                        // 0.8 seconds is shown at 0, 0.2, 0.4 and 0.6. The end itself is not among
                        // them.
                        cells.push_back(
                            {s, {static_cast<int>(p), pose.length * static_cast<float>(r) / kRows}});
                    }
                }
                engine.RunFrame(0.0f);  // brings the objects to life
                poses.Observe(scene);   // the tracker meets the scene before the pins
                // Observe clears its tracks when it meets a new scene, so pins set before that
                // call would be lost. The Observe inside Draw finds the same scene and frame
                // number and returns at once.
                for (const auto& [sprite, at] : cells) poses.Pin(*sprite, look, at.first, at.second);
                drawer.Draw(scene, kWidth, kHeight);
                // SDL may still hold queued drawing commands; they must reach the surface before
                // it is saved.
                SDL_RenderFlush(renderer);
                const std::filesystem::path file = outDir / (name + ".png");
                if (IMG_SavePNG(surface, file.string().c_str()) != 0) {
                    err << "emberstaff poses: cannot write " << file.string() << ": " << IMG_GetError()
                        << "\n";
                    code = 1;
                } else {
                    out << file.string() << "\n";
                }
                engine.Shutdown();
            }
        }
        // The renderer draws into the surface, so it goes first.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    TTF_Quit();
    SDL_Quit();
    return code;
}

}  // namespace es::frontend
