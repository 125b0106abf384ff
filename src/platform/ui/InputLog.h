// Every input the game is given, with the frame it arrives before: what a
// replay is made of. Taps, holds and releases of on-screen buttons (by touch,
// mouse, keys or the autopilot) and the direct requests of the keyboard reach
// the game only through `Button` and `Input`, and both report here while a log
// is recording. Playing the events back, each before the frame it was recorded
// before, gives the same frames as long as the seed, the store and the frame
// times are the same too.
//
// Buttons are named by their object's path in the scene ("Canvas/Controls/Jump");
// a path that no longer resolves at playback is skipped and counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace es::platform {

class Button;
class Engine;

struct InputEvent {
    enum class Kind : uint8_t {
        ButtonDown,       ///< a pointer, key or script goes down on a button
        ButtonUp,         ///< ... comes up and clicks (when still usable)
        ButtonUpNoClick,  ///< ... comes up without clicking (dragged off, cancelled)
        ButtonClick,      ///< down and up at once (a script's tap)
        Press,            ///< Input::Press of a virtual button ("Jump"), not through a Button
        Release,          ///< Input::Release of a virtual button
        Horizontal,       ///< Input::SetHorizontal
        AppPaused,        ///< the player looked away (focus lost, minimised): the game pauses
        AppResumed,       ///< ... and came back
    };
    /// Frames completed before the event arrived: it is applied at the start of frame `frame + 1`.
    uint64_t frame = 0;
    Kind kind = Kind::ButtonDown;
    /// A button's object path, or a virtual button's name; empty for Horizontal.
    std::string target;
    float value = 0.0f;  ///< Horizontal only
};

const char* InputEventKindName(InputEvent::Kind kind);
/// False when `name` is no kind's name.
bool InputEventKindFromName(std::string_view name, InputEvent::Kind& kind);

class InputLog {
  public:
    explicit InputLog(Engine& engine) : engine_(engine) {}

    /// Starts or stops taking reports (Input's direct requests included).
    void StartRecording();
    void StopRecording();
    bool recording() const { return recording_; }

    /// Hands the recorded events over (a recorder writes them out in batches).
    std::vector<InputEvent> Drain();

    // ---- reports from Button and Input ----------------------------------------------
    void OnButton(InputEvent::Kind kind, const Button& button);
    void OnDirect(InputEvent::Kind kind, std::string_view name, float value = 0.0f);
    /// The window paused or resumed the game because the player left or came back.
    void OnApplicationPaused(bool paused) {
        OnDirect(paused ? InputEvent::Kind::AppPaused : InputEvent::Kind::AppResumed, {});
    }
    /// While a button applies its own held inputs, Input's requests are its
    /// consequences, not inputs of their own.
    struct ButtonScope {
        explicit ButtonScope(InputLog& log) : log_(log) { ++log_.buttonDepth_; }
        ~ButtonScope() { --log_.buttonDepth_; }
        ButtonScope(const ButtonScope&) = delete;
        ButtonScope& operator=(const ButtonScope&) = delete;

      private:
        InputLog& log_;
    };

    // ---- playback ---------------------------------------------------------------------
    /// Gives the game one recorded event, as the front end or the autopilot did.
    /// False when its button is not in the scene (the playback has drifted).
    bool Apply(const InputEvent& event);

  private:
    Engine& engine_;
    bool recording_ = false;
    int buttonDepth_ = 0;
    std::vector<InputEvent> events_;
};

}  // namespace es::platform
