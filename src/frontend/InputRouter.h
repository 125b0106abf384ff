// Turns the window's mouse, touch and keyboard events into presses of the
// scene's on-screen buttons (and drags of its sliders), so every kind of input
// ends in the same Button objects the autopilot and the tests press.
//
// Each finger and the mouse is a pointer of its own: several fingers can hold
// several buttons at once (walk and strike). Mouse events that SDL makes up
// from touches are ignored, since the finger events already carry them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/Viewport.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Ui.h"

namespace es::platform {
class Engine;
class GameObject;
class Scene;
}  // namespace es::platform

namespace es::frontend {

class InputRouter {
  public:
    explicit InputRouter(platform::Engine& engine);

    /// The default keys: layers of key -> button object name; a key tries each
    /// layer in turn until a button takes it (Escape: the pause button, else a
    /// back button).
    void BindDefaultKeys();
    /// Puts {"key": "object", ...} from `path` in front of the defaults. Returns
    /// what is wrong with the file, or empty (also when there is no file).
    std::string LoadKeyFile(const std::string& path);

    /// Handles one SDL event; `viewport` maps window pixels to the canvas,
    /// `windowWidth`/`windowHeight` scale the normalised finger positions.
    void Handle(const SDL_Event& event, const Viewport& viewport, int windowWidth, int windowHeight);

    /// Lets go of everything held (focus lost, scene changed).
    void ReleaseAll();

    // ---- pointers in window pixels (also what tests drive) ---------------------------
    static constexpr int64_t kMousePointer = -1;
    void PointerDown(int64_t id, platform::Vec2 screen, const Viewport& viewport);
    void PointerMove(int64_t id, platform::Vec2 screen, const Viewport& viewport);
    void PointerUp(int64_t id, platform::Vec2 screen, const Viewport& viewport);
    /// The mouse wheel at a window point: `steps` up (positive) or down.
    void Scroll(platform::Vec2 screen, float steps, const Viewport& viewport);
    void KeyDown(std::string_view keyName);
    void KeyUp(std::string_view keyName);

    /// The key that presses the button object `objectName` in this scene, or empty:
    /// what the desktop shows on the button.
    std::string KeyFor(const platform::GameObject& button) const;
    /// Whether a finger has touched the screen (then no key hints are shown).
    bool touched() const { return touched_; }

    /// Pointers holding a button, a slider or a surface now.
    size_t activePointers() const { return pointers_.size(); }

  private:
    struct Pointer {
        int64_t id;
        platform::Ref<platform::GameObject> button;
        platform::Ref<platform::Slider> slider;
        // A surface that follows the pointer itself (the layout mode), kept by its component.
        platform::Ref<platform::Component> surface;
        platform::Vec2 last;
    };
    static platform::PointerSurface* SurfaceOf(const Pointer& p);
    Pointer* FindPointer(int64_t id);
    void DropPointer(int64_t id);
    static bool HoldsInput(const platform::Button& button);

    platform::Engine& engine_;
    std::vector<platform::KeyBindings> layers_;
    std::vector<Pointer> pointers_;
    // Keys that found no button for movement drive the axis and jump directly.
    std::vector<std::string> directKeys_;
    bool touched_ = false;
};

/// The keys the default bindings use, by SDL's names (what `play --help` must list).
std::vector<std::string> DefaultKeyNames();
/// The default keys and what they do, wrapped at `width` columns ("Space/W/Up jump, J strike, ...").
std::string DefaultKeyHelp(size_t width = 88);

/// SDL's name of a key ("Left", "Space", "A", "Escape"), the names the key files use.
std::string KeyName(SDL_Keycode key);

}  // namespace es::frontend
