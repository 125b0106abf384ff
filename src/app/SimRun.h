// The headless run behind `emberstaff sim`: a scene at a fixed 1/60 s frame,
// the seeded random source and (by default) a throw-away store, with a progress
// line every 10 s of a long run and a summary at the end.
//
// The summary is a list of named values in a fixed order: the run's own
// (frames, seconds, objects alive, ...) and then whatever each reporter adds
// for the scene it ran (waves, kills, experience in a battle). Everything in it
// follows from the seed, so two runs with one seed print the same summary;
// wall-clock figures are kept apart.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/CommandLine.h"

namespace es::platform {
class Engine;
}

namespace es::app {

using Summary = nlohmann::ordered_json;

class SimRun {
  public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    /// Runs at least this long print a progress line every kProgressEvery seconds.
    static constexpr double kProgressEvery = 10.0;

    /// Adds values to the summary (and to each progress line, with `final` false).
    using Reporter = std::function<void(platform::Engine& engine, Summary& summary, bool final)>;
    /// Runs before every frame: the autopilot presses buttons here.
    using Pilot = std::function<void(platform::Engine& engine)>;

    explicit SimRun(SimOptions options);
    ~SimRun();

    /// Runs after the last frame and the summary, before the scene is torn down
    /// (the screenshot); its non-zero result becomes the run's exit code.
    using Finish = std::function<int(platform::Engine& engine, std::ostream& err)>;

    /// Runs once the engine exists, before the scene opens (a replay's store values).
    using Prepare = std::function<void(platform::Engine& engine)>;
    /// Gives each frame its time (a replay's recorded times); none: the fixed 1/60 s.
    using FrameTime = std::function<float(platform::Engine& engine)>;
    /// Runs after every frame (a replay's state checks).
    using AfterFrame = std::function<void(platform::Engine& engine)>;

    void AddReporter(Reporter reporter) { reporters_.push_back(std::move(reporter)); }
    void SetPilot(Pilot pilot) { pilot_ = std::move(pilot); }
    void SetFinish(Finish finish) { finish_ = std::move(finish); }
    void SetPrepare(Prepare prepare) { prepare_ = std::move(prepare); }
    void SetFrameTime(FrameTime frameTime) { frameTime_ = std::move(frameTime); }
    void SetAfterFrame(AfterFrame afterFrame) { afterFrame_ = std::move(afterFrame); }
    /// Ends the run early, after a frame, once it returns true (the tutorial played
    /// to its end).
    using Until = std::function<bool(platform::Engine& engine)>;
    void SetUntil(Until until) { until_ = std::move(until); }
    /// Runs exactly this many frames instead of the options' seconds.
    void SetFrames(long long frames) { framesOverride_ = frames; }

    /// Opens the store and the scene and runs. The summary goes to `out` (JSON
    /// with --json), progress lines and problems to `err`. Returns the exit code.
    int Run(std::ostream& out, std::ostream& err);

    /// The summary of the last Run.
    const Summary& summary() const { return summary_; }
    platform::Engine* engine() { return engine_.get(); }

  private:
    void Collect(Summary& summary, bool final);

    SimOptions options_;
    std::vector<Reporter> reporters_;
    Pilot pilot_;
    Finish finish_;
    Prepare prepare_;
    FrameTime frameTime_;
    AfterFrame afterFrame_;
    Until until_;
    long long framesOverride_ = -1;
    std::unique_ptr<platform::Engine> engine_;
    Summary summary_;
    int startIndex_ = -1;
    long long frames_ = 0;
    int sceneChanges_ = 0;
};

/// The summary as "name: value" lines (nested values indented).
std::string FormatSummary(const Summary& summary);

/// `emberstaff sim`: a SimRun with the reporters and pilot the game provides.
int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err);

/// `emberstaff replay`: plays a recorded run again, headless (with the summary
/// `sim` prints) or in a window, and reports whether it matched the recording.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace es::app
