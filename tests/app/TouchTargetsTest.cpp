// The on-screen controls fit a phone: every touch target of every screen is at
// least 8 % of the screen high and wide, and the battle's controls stay below
// the ground row where the enemies walk in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/Viewport.h"
#include "platform/data/SceneLoader.h"
#include "platform/presentation/Rendering.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Ui.h"

using namespace es::platform;

namespace {

constexpr float kMinHeight = 0.08f * es::frontend::Viewport::kCanvasHeight;

std::unique_ptr<Engine> Loaded(int buildIndex) {
    auto engine = std::make_unique<Engine>(ProgressStore::InMemory(), std::make_unique<SeededRandom>(1));
    SceneLoadResult loaded = SceneLoader(*engine).LoadBuildIndex(buildIndex);
    EXPECT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors.front());
    if (!loaded.ok()) return nullptr;
    engine->SetScene(std::move(loaded.scene));
    engine->RunFrame(1.0f / 60.0f);
    return engine;
}

// An object by its path from a root, whether it is shown or not.
GameObject* FindShownOrNot(Scene& scene, const std::string& path) {
    const size_t slash = path.find('/');
    GameObject* at = nullptr;
    for (GameObject* root : scene.roots())
        if (root->name() == path.substr(0, slash)) at = root;
    for (size_t from = slash; at && from != std::string::npos;) {
        const size_t next = path.find('/', from + 1);
        const std::string name =
            path.substr(from + 1, next == std::string::npos ? std::string::npos : next - from - 1);
        GameObject* found = nullptr;
        for (GameObject* c : at->children())
            if (c->name() == name) found = c;
        at = found;
        from = next;
    }
    return at;
}

// The canvas rectangles of the touch targets under `root` (shown or not).
void Targets(Scene& scene, GameObject* root,
             const std::function<void(const std::string&, const Rect&)>& visit) {
    ASSERT_NE(root, nullptr);
    std::function<void(GameObject*)> showAll = [&](GameObject* go) {
        go->SetActive(true);
        for (GameObject* c : go->children()) showAll(c);
    };
    showAll(root);
    ForEachUiObject(scene, [&](GameObject& go, const Rect& rect) {
        const auto* button = go.GetComponent<Button>();
        const auto* slider = go.GetComponent<Slider>();
        // A button that cannot be pressed now (no gold, no potion) can be later; a slider
        // that is never interactable is a bar.
        const bool target = button || (slider && slider->interactable);
        if (!target) return;
        for (const GameObject* p = &go; p; p = p->parent())
            if (p == root) return visit(go.name(), rect);
    });
}

// Every screen of the build table, each of its panels shown (pause, game over,
// revive, potions, the video screen, the language and settings panels, the
// tutorial's steps): whatever a finger can press is at least 8 % of the screen.
TEST(TouchTargets, EveryScreenTargetIsFingerSized) {
    auto engine = std::make_unique<Engine>(ProgressStore::InMemory(), std::make_unique<SeededRandom>(1));
    const BuildTable table = SceneLoader(*engine).ReadBuildTable();
    ASSERT_TRUE(table.errors.empty());
    std::vector<std::string> seenFiles;
    for (size_t index = 0; index < table.scenes.size(); ++index) {
        const std::string& file = table.scenes[index];
        if (std::find(seenFiles.begin(), seenFiles.end(), file) != seenFiles.end()) continue;
        seenFiles.push_back(file);
        auto loaded = Loaded(static_cast<int>(index));
        ASSERT_TRUE(loaded) << file;
        Scene& scene = *loaded->scene();
        int seen = 0;
        for (GameObject* root : std::vector<GameObject*>(scene.roots().begin(), scene.roots().end()))
            Targets(scene, root, [&](const std::string& name, const Rect& r) {
                ++seen;
                EXPECT_GE(r.h, kMinHeight) << file << ": " << name;
                EXPECT_GE(r.w, kMinHeight) << file << ": " << name;
            });
        EXPECT_GT(seen, 0) << file << " has nothing to press";
    }
}

TEST(TouchTargets, TheBattleControlsStayBelowTheGroundRow) {
    auto engine = Loaded(1);
    ASSERT_TRUE(engine);
    Scene& scene = *engine->scene();
    const Camera* camera = Camera::Main(scene);
    ASSERT_NE(camera, nullptr);
    const Vec3 at = camera->transform().position();
    // The ground's top surface, where the enemies' feet are, in canvas units from the bottom.
    GameObject* ground = scene.Find("Level/Ground");
    ASSERT_NE(ground, nullptr);
    const auto* sprite = ground->GetComponent<SpriteRenderer>();
    const float groundTop = ground->transform().position().y + sprite->size.y * 0.5f;
    const float canvasPerUnit = es::frontend::Viewport::kCanvasHeight / (2.0f * camera->orthographicSize);
    const float rowBottom = (groundTop - (at.y - camera->orthographicSize)) * canvasPerUnit;
    Targets(scene, FindShownOrNot(scene, "Canvas/Controls"), [&](const std::string& name, const Rect& r) {
        EXPECT_LE(r.y + r.h, rowBottom) << name << " reaches into the row the enemies walk in";
    });
}

}  // namespace
