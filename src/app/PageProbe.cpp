/*
 * Builds a JSON snapshot of the running engine as one string. DescribeForPage reads the engine's
 * general state, then walks the scene from its roots, where AddButtons collects pressable buttons
 * recursively, and last copies the stored progress key by key. Without a scene the name is empty,
 * the heroine null and the button list empty, but every field is still there.
 */
#include "app/PageProbe.h"

#include <nlohmann/json.hpp>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"

namespace es::app {

namespace {

using json = nlohmann::ordered_json;

// An inactive object ends its whole branch. The path is the chain of object names from the root,
// joined with '/'.
void AddButtons(const platform::GameObject& object, const std::string& path, json& out) {
    if (!object.activeInHierarchy()) return;
    const platform::Button* button = object.GetComponent<platform::Button>();
    const platform::UiRect* rect = object.GetComponent<platform::UiRect>();
    // An object that fails this test is only left out itself; its children are still visited.
    if (button && rect && button->IsUsable()) {
        const platform::Rect r = rect->CanvasRect();
        out.push_back({{"path", path}, {"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}});
    }
    for (const platform::GameObject* child : object.children())
        AddButtons(*child, path + "/" + child->name(), out);
}

}  // namespace

std::string DescribeForPage(platform::Engine& engine) {
    json out;
    const platform::Scene* scene = engine.scene();
    out["scene"] = scene ? scene->name() : std::string();
    out["frame"] = engine.time().frameCount;
    out["paused"] = engine.applicationPaused();
    out["timeScale"] = engine.timeScale();
    out["heroine"] = nullptr;
    json buttons = json::array();
    if (scene) {
        for (const platform::GameObject* root : scene->roots()) {
            // Only root objects are compared, so a nested "Character" is not taken for the
            // heroine.
            if (root->name() == "Character" && root->activeInHierarchy()) {
                const platform::Vec3 p = root->transform().position();
                out["heroine"] = {{"x", p.x}, {"y", p.y}};
            }
            AddButtons(*root, root->name(), buttons);
        }
    }
    out["buttons"] = std::move(buttons);
    json store = json::object();
    for (const game::KeyInfo& key : game::AllKeys()) {
        const platform::StoreKey id(key.name);
        switch (engine.store().KindOf(id)) {
            case platform::ProgressStore::Kind::Int:
                store[key.name] = engine.store().GetInt(id, 0);
                break;
            case platform::ProgressStore::Kind::Float:
                store[key.name] = engine.store().GetFloat(id, 0.0f);
                break;
            // A key that was never stored is left out, so a reader can tell it from a stored 0.
            case platform::ProgressStore::Kind::Absent:
                break;
        }
    }
    out["store"] = std::move(store);
    return out.dump();
}

}  // namespace es::app
