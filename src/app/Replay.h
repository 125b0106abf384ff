// Replays: a battle (or a whole session in the window) written down as what
// the game was given — the seed, the store values it started from, the frame
// times and every input with the frame it came before — so that it can be run
// again frame for frame, headless or in the window.
//
// The file is JSON Lines, written as the run goes (a crash leaves a replay of
// everything up to its last second):
//   line 1   {"replay":"emberstaff","format":1,"game":VERSION,"assets":FINGERPRINT,
//             "seed":N,"scene":INDEX,"store":{KEY:VALUE,...}}
//   then     [FRAME,"dt",SECONDS]            frame time from this frame on
//            [FRAME,"down"|"up"|"cancel"|"click",PATH]   a button's object path
//            [FRAME,"press"|"release",NAME]  a virtual button ("Jump")
//            [FRAME,"axis",VALUE]            the keyboard's horizontal axis
//            [FRAME,"away"|"back",""]        the player left the window (paused) or came back
//            [FRAME,"check",HASH]            the state after FRAME frames
//   last     {"end":FRAMES,"summary":{...}}  (absent when the run was cut short)
// FRAME counts the frames completed before the line takes effect.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/InputLog.h"

namespace es::platform {
class Engine;
class Scene;
}  // namespace es::platform

namespace es::app {

/// The game version a replay is tied to; bump it when a rule changes.
inline constexpr const char* kGameVersion = "0.6.0";
inline constexpr int kReplayFormat = 1;
/// A state check is written every this many frames.
inline constexpr uint64_t kReplayCheckEvery = 60;

/// A digest of the scene's state: every object's name, activity, position and
/// body velocity, in scene order, and the time scale. Two runs that agree on it
/// frame after frame are playing the same battle.
uint64_t StateHash(platform::Engine& engine);

/// A fingerprint of the authored files (scenes, templates, settings): a replay
/// recorded over other files would not play the same.
std::string AssetsFingerprint(const std::filesystem::path& assetsDir);

struct ReplayHeader {
    int format = kReplayFormat;
    std::string game;
    std::string assets;
    uint64_t seed = 1;
    int scene = -1;
    /// The simulated video service's behaviour ("" = as its settings say; see --ads).
    std::string ads;
    /// The simulated video service's timings as the run had them (headless runs end videos at once).
    float adLoadSeconds = -1.0f;
    float adVideoSeconds = -1.0f;
    /// The store keys the game knows, as they stood when the run began.
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
};

/// Writes a replay as the run goes. Call Begin after the first scene is open and
/// before its first frame, AfterFrame after every frame, End at the end.
class ReplayRecorder {
  public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    /// Opens the file; false (with `error` set) when it cannot be written.
    bool Open(const std::filesystem::path& file, std::string& error);
    /// `ads` is the run's --ads choice ("" when not given), replayed with it.
    void Begin(platform::Engine& engine, const std::filesystem::path& assetsDir, uint64_t seed,
               const std::string& ads = {});
    /// `dt` is the frame time the frame just run was given.
    void BeforeFrame(platform::Engine& engine, float dt);
    void AfterFrame(platform::Engine& engine);
    void End(platform::Engine& engine, const nlohmann::ordered_json& summary);
    /// Empty while writing works; else what went wrong (said once).
    const std::string& error() const { return error_; }

  private:
    void WriteEvents(platform::Engine& engine);
    void Line(const std::string& text);

    std::ofstream out_;
    std::filesystem::path file_;
    std::string error_;
    std::optional<float> lastDt_;
    uint64_t baseFrame_ = 0;  ///< the engine's frame count when the recording began
    uint64_t frames_ = 0;
    bool begun_ = false;
};

/// A replay read back: every line checked, with the line number of any fault.
struct Replay {
    ReplayHeader header;
    struct Step {
        uint64_t frame = 0;
        enum class Kind { Dt, Input, Check } kind = Kind::Input;
        float dt = 0.0f;
        platform::InputEvent input;
        uint64_t hash = 0;
    };
    std::vector<Step> steps;  ///< in file order, frames never decreasing
    std::optional<uint64_t> endFrame;
    nlohmann::ordered_json summary;
    /// The run was cut short (no end line): it plays to its last frame.
    bool cutShort = false;
};

/// Reads `file`; on failure returns none and sets `error` to a message naming
/// the file and the line.
std::optional<Replay> ReadReplay(const std::filesystem::path& file, std::string& error);

/// Plays a replay back into an engine: the store values and the scene are set
/// up by the caller through Prepare; then, before each frame, Feed gives the
/// game that frame's inputs and returns its frame time.
class ReplayPlayer {
  public:
    explicit ReplayPlayer(const Replay& replay) : replay_(replay) {}
    /// Writes the recorded store values into the engine's store.
    void Prepare(platform::Engine& engine);
    /// The number of frames the replay holds.
    uint64_t frames() const;
    /// Applies the inputs due before the next frame; returns that frame's time.
    float Feed(platform::Engine& engine);
    /// Compares the state after a frame with the recording; the first frame
    /// where they part is kept.
    void Verify(platform::Engine& engine);
    std::optional<uint64_t> divergedAt() const { return divergedAt_; }
    int checksPassed() const { return checksPassed_; }
    int missedInputs() const { return missedInputs_; }

  private:
    const Replay& replay_;
    size_t next_ = 0;
    float dt_ = 1.0f / 60.0f;
    std::optional<uint64_t> divergedAt_;
    int checksPassed_ = 0;
    int missedInputs_ = 0;
    uint64_t played_ = 0;
};

}  // namespace es::app
