/*
 * Runs the game without a window for a set number of frames, and plays recorded runs back either
 * the same way or in a window. One frame loop in SimRun::Run does the headless work, and callers
 * shape it beforehand with hooks that act before a frame, supply its time, look at the state after
 * it, end the run early or add figures to the summary. RunSim hooks in the automatic players and
 * screenshots, while RunReplay hooks in a ReplayPlayer that feeds recorded inputs and checks the
 * state. Both exit codes and printed summaries come out of that loop's end, so the hooks must be
 * set before Run is called.
 */
#include "app/SimRun.h"

#include <chrono>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "app/Autopilot.h"
#include "app/BattleReport.h"
#include "app/ExitSignals.h"
#include "app/Replay.h"
#include "app/SkillShopper.h"
#include "app/TutorialPilot.h"
#include "app/Startup.h"
#include "frontend/ArtCatalog.h"
#include "frontend/GameWindow.h"
#include "frontend/PoseTracker.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/QuitRequest.h"
#include "platform/services/Random.h"
#include "platform/services/Services.h"
#include "platform/store/ProgressStore.h"

namespace es::app {

namespace {

// The keys Collect writes itself. The progress line skips them so that only the reporters'
// additions are appended; a key added to Collect but not here would show up there as well.
const std::set<std::string> kBaseKeys = {"scene",        "buildIndex",   "startIndex",  "seed",
                                         "frames",       "seconds",      "gameSeconds", "timeScale",
                                         "objectsAlive", "sceneChanges", "quit"};

// Writes one "key: value" line per item and calls itself for nested objects, two spaces deeper
// each time: {"battle":{"waves":3}} becomes "battle:" and then "  waves: 3". Strings lose their
// quotes; arrays, numbers and booleans are dumped as JSON on one line.
void FormatInto(std::ostringstream& s, const Summary& value, int indent) {
    for (const auto& [key, item] : value.items()) {
        s << std::string(static_cast<size_t>(indent) * 2, ' ') << key << ":";
        if (item.is_object()) {
            s << "\n";
            FormatInto(s, item, indent + 1);
        } else if (item.is_string()) {
            s << " " << item.get<std::string>() << "\n";
        } else {
            s << " " << item.dump() << "\n";
        }
    }
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

std::string FormatSummary(const Summary& summary) {
    std::ostringstream s;
    FormatInto(s, summary, 0);
    return s.str();
}

SimRun::SimRun(SimOptions options) : options_(std::move(options)) {}

SimRun::~SimRun() = default;

// Fills the same figures for progress lines (final false) and for the closing summary (final
// true). Reporters run last, in the order they are stored, so they see the base figures and can
// add to them. With no scene open the name is empty, the build index -1 and the object count 0.
void SimRun::Collect(Summary& summary, bool final) {
    platform::Engine& engine = *engine_;
    const platform::Scene* scene = engine.scene();
    summary["scene"] = scene ? scene->name() : std::string();
    summary["buildIndex"] = scene ? scene->buildIndex() : -1;
    summary["startIndex"] = startIndex_;
    summary["seed"] = options_.seed;
    summary["frames"] = frames_;
    // Counts frames at 60 to the second whatever time each frame was given, so 90 frames read 1.5.
    // The engine's own clock is reported separately as gameSeconds, and the two can differ.
    summary["seconds"] = static_cast<double>(frames_) / 60.0;
    // Milliseconds are plenty, and spare the reader the float sums' last digits.
    summary["gameSeconds"] = std::round(engine.time().time * 1000.0) / 1000.0;
    summary["timeScale"] = engine.timeScale();
    summary["objectsAlive"] = scene ? scene->objectCount() : 0;
    summary["sceneChanges"] = sceneChanges_;
    // The key is present only when a quit was asked for; its absence means no.
    if (engine.Get<platform::QuitRequest>().requested()) summary["quit"] = true;
    for (const Reporter& report : reporters_) report(engine, summary, final);
}

// Sets up store, engine and scene, runs the loop, then reports and shuts down. Returns 0 on
// success, 1 when the set-up fails, and otherwise the code worked out at the end.
int SimRun::Run(std::ostream& out, std::ostream& err) {
    bool refused = false;
    auto store = OpenStore(options_.store, false, err, nullptr, "emberstaff sim", &refused);
    // No engine exists yet, so there is nothing to shut down; the later early returns must call
    // Shutdown first.
    if (refused) return 1;
    ExitSignals signals;
    engine_ = std::make_unique<platform::Engine>(std::move(store),
                                                 std::make_unique<platform::SeededRandom>(options_.seed));
    platform::Engine& engine = *engine_;
    // Headless there is nobody to watch: a rewarded video is over as soon as it starts.
    engine.Get<platform::ServiceSettings>().adVideoSeconds = 0.0f;
    if (!options_.ads.empty()) ApplyAds(engine, options_.ads);
    if (options_.language) ApplyLanguage(engine.store(), *options_.language);
    if (options_.difficulty) ApplyDifficulty(engine.store(), *options_.difficulty);
    if (options_.level) ApplyStartingLevel(engine.store(), *options_.level);
    if (!options_.perks.empty()) ApplyStartingPerks(engine.store(), options_.perks);
    // Runs after the options are applied, so store values it writes replace theirs, and before any
    // scene opens, so the first scene starts from them. A replay puts its recorded store values in
    // here.
    if (prepare_) prepare_(engine);
    InstallScenes(engine, options_.assets);

    std::unique_ptr<ReplayRecorder> recorder;
    // The file is opened before the scene, so an unwritable path ends the run before anything is
    // played. Begin has to wait until the scene is open, because the header records which scene it
    // is.
    if (!options_.record.empty()) {
        recorder = std::make_unique<ReplayRecorder>();
        if (std::string error; !recorder->Open(options_.record, error)) {
            err << "emberstaff sim: " << error << "\n";
            engine.Shutdown();
            return 1;
        }
    }

    if (std::string error = OpenFirstScene(engine, options_.assets, options_.scene, kBattleSceneIndex, err);
        !error.empty()) {
        err << "emberstaff sim: cannot open the scene: " << error << "\n";
        engine.Shutdown();
        return 1;
    }
    startIndex_ = engine.scene()->buildIndex();
    if (recorder) recorder->Begin(engine, options_.assets, options_.seed, options_.ads);

    // An explicit frame count wins, even 0; a negative one means the length comes from the
    // seconds. Rounding goes to the nearest frame: 2.5 s gives 150 and 0.01 s gives 1. With 0
    // frames the loop is skipped but the summary is still written.
    const long long total = framesOverride_ >= 0 ? framesOverride_ : std::llround(options_.seconds * 60.0);
    const long long progressFrames = std::llround(kProgressEvery * 60.0);
    const bool longRun = total > progressFrames;
    auto& quit = engine.Get<platform::QuitRequest>();
    const platform::Scene* scene = engine.scene();
    const auto wallStart = std::chrono::steady_clock::now();
    frames_ = 0;
    sceneChanges_ = 0;
    // Quit requests and signals are looked at between frames, so a frame under way is finished and
    // the summary and recording are still closed properly.
    while (frames_ < total && !quit.requested() && ExitSignals::Received() == 0) {
        // The pilot acts on the state the previous frame left, and its presses are made before the
        // recorder's BeforeFrame and the frame itself.
        if (pilot_) pilot_(engine);
        // Call this once per frame and before RunFrame: in a replay the hook is
        // ReplayPlayer::Feed, which also applies the inputs due, so a second call would move the
        // playback on.
        const float dt = frameTime_ ? frameTime_(engine) : kFrameSeconds;
        if (recorder) recorder->BeforeFrame(engine, dt);
        engine.RunFrame(dt);
        if (recorder) recorder->AfterFrame(engine);
        // In a replay this compares the state with the recording, so it must come before the pilot
        // or the next inputs can change anything.
        if (afterFrame_) afterFrame_(engine);
        // Counted before the until_ test, so a frame that ends the run is included in the total.
        ++frames_;
        // Scenes are compared by address once per frame, so at most one change is counted for a
        // frame.
        if (engine.scene() != scene) {
            scene = engine.scene();
            ++sceneChanges_;
        }
        if (until_ && until_(engine)) break;
        // The last frame gets no progress line, since the summary follows at once. If the interval
        // were 10 s, a run of 1200 frames would report at frame 600 only.
        if (longRun && frames_ % progressFrames == 0 && frames_ < total) {
            Summary line;
            Collect(line, false);
            const double wall = Seconds(std::chrono::steady_clock::now() - wallStart);
            err << "sim: " << frames_ / 60 << " s of " << std::llround(options_.seconds) << " s: game time "
                << line["gameSeconds"].dump() << " s, " << line["objectsAlive"].dump() << " objects";
            // Whatever the reporters add (waves, kills, ...) follows the run's own figures.
            for (const auto& [key, value] : line.items()) {
                if (kBaseKeys.contains(key)) continue;
                err << ", " << key << " " << (value.is_string() ? value.get<std::string>() : value.dump());
            }
            err << std::fixed << std::setprecision(2) << ", wall " << wall << " s\n" << std::defaultfloat;
        }
    }
    const double wall = Seconds(std::chrono::steady_clock::now() - wallStart);

    summary_ = Summary::object();
    Collect(summary_, true);
    // End comes after the final Collect because the recording's last line carries the summary. A
    // write error is reported here but leaves the exit code alone.
    if (recorder) {
        recorder->End(engine, summary_);
        if (!recorder->error().empty()) err << "emberstaff sim: " << recorder->error() << "\n";
    }
    const double simulated = static_cast<double>(frames_) / 60.0;
    std::ostringstream timing;
    timing << std::fixed << std::setprecision(3) << "wallSeconds: " << wall << "\n";
    // Simulated seconds per real second: 3600 frames are 60 s, and done in 0.5 s they give 120.
    // The test avoids dividing by zero on a run too short to measure.
    if (wall > 0.0) timing << std::setprecision(0) << "realTimeFactor: " << simulated / wall << "\n";
    if (options_.json) {
        out << summary_.dump(2) << "\n";
        err << timing.str();  // the JSON stays the same from run to run; the timing does not
    } else {
        out << FormatSummary(summary_) << timing.str();
    }
    int code = 0;
    // The finish hook needs a live engine, for instance to draw a screenshot, so it runs before
    // Shutdown.
    if (finish_) code = finish_(engine, err);
    engine.Shutdown();
    // The reason was said when it happened; the exit code only tells the progress was not saved.
    if (!engine.store().lastError().empty()) code = code == 0 ? 1 : code;
    // A signal outranks the other results and replaces whatever code was set.
    if (const int signal = ExitSignals::Received(); signal != 0) code = ExitSignals::ExitCode(signal);
    return code;
}

namespace {

// The battle report watches between frames and adds its figures to the summary.
std::shared_ptr<BattleReport> AddBattleReport(SimRun& run) {
    // The reporter shares ownership, so the report lives as long as the run does. The caller must
    // still call Observe from its pilot hook, as this only connects the summary side.
    auto battle = std::make_shared<BattleReport>();
    run.AddReporter([battle](platform::Engine& engine, Summary& summary, bool final) {
        battle->Report(engine, summary, final);
    });
    return battle;
}

// What a replay's outcome is compared on: the summary without what only the
// autopilot knows (its presses) and without the run's wall-clock figures.
Summary Outcome(Summary summary) {
    // The summary is a copy, so the caller's stays whole. A replay has no Autopilot attached, and
    // comparing its part would make matching battles look different.
    if (summary.contains("battle") && summary["battle"].is_object()) summary["battle"].erase("autopilot");
    return summary;
}

}  // namespace

int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err) {
    SimRun run(options);
    // The heroine plays herself through the on-screen buttons; the report watches
    // the battle between frames.
    auto pilot = std::make_shared<Autopilot>();
    auto battle = AddBattleReport(run);
    // The report keeps a plain pointer; it stays valid because the shared pilot is held here until
    // Run has returned.
    battle->SetPilot(pilot.get());
    // On a skill screen the points and crystals are spent through its buttons.
    auto shopper = std::make_shared<SkillShopper>();
    // A picture at a chosen time: the poses are followed from the start so that the
    // frame shows what the run is doing at that moment.
    struct Picture {
        frontend::ArtCatalog art;
        // Declared after the catalogue it is built from, and so destroyed before it.
        std::unique_ptr<frontend::PoseTracker> poses;
        bool taken = false;
        int result = 0;
    };
    std::shared_ptr<Picture> picture;
    // A negative screenshotAt means no chosen moment: the picture is then taken once the run is
    // over, by the other finish hook below.
    if (!options.screenshot.empty() && options.screenshotAt >= 0.0) {
        picture = std::make_shared<Picture>();
        picture->art = frontend::ArtCatalog::Load(options.assets);
        picture->poses = std::make_unique<frontend::PoseTracker>(picture->art);
    }
    // In the tutorial the panels are read and closed, and the run ends once it has
    // led on to the next scene.
    auto tutorial = std::make_shared<TutorialPilot>();
    run.SetPilot([pilot, battle, shopper, tutorial, picture, options](platform::Engine& engine) {
        // The report looks before any button is pressed, so it sees the state exactly as the last
        // frame left it. RunReplay keeps the same order, which keeps the two summaries comparable.
        battle->Observe(engine);
        if (picture && !picture->taken && engine.scene()) {
            picture->poses->Observe(*engine.scene());
            // The slack absorbs rounding in the summed frame times: a clock at 1.9999995 counts as
            // 2 s instead of putting the picture off by a frame.
            if (engine.time().time + 1e-6 >= options.screenshotAt) {
                // Set before the capture, so a failed one is not tried again each frame. Its
                // result is kept for the finish hook, which makes it the exit code.
                picture->taken = true;
                frontend::WindowOptions window;
                window.screenshot = options.screenshot;
                window.assets = options.assets;
                picture->result =
                    frontend::GameWindow::Capture(engine, window, picture->poses.get(), std::cerr);
            }
        }
        // The tutorial pilot goes first and borrows the Autopilot; the Autopilot takes its
        // ordinary step only when the tutorial did not claim the frame.
        if (!tutorial->Step(engine, *pilot)) pilot->Step(engine);
        shopper->Step(engine);
    });
    run.AddReporter([tutorial](platform::Engine& engine, Summary& summary, bool final) {
        tutorial->Report(engine, summary, final);
    });
    run.SetUntil([tutorial](platform::Engine& engine) { return tutorial->Done(engine); });
    run.AddReporter([shopper](platform::Engine& engine, Summary& summary, bool final) {
        shopper->Report(engine, summary, final);
    });
    if (picture) {
        run.SetFinish([picture, options](platform::Engine& engine, std::ostream& e) {
            // The pilot hook runs before each frame, so it never sees the state after the last
            // one. In a 2 s run with a picture at 2 s, its last look is at about 1.983 s, and the
            // picture is taken here instead.
            if (picture->taken) return picture->result;
            // The run ended on the chosen moment itself.
            frontend::WindowOptions window;
            window.screenshot = options.screenshot;
            window.assets = options.assets;
            return frontend::GameWindow::Capture(engine, window, picture->poses.get(), e);
        });
    } else if (!options.screenshot.empty()) {
        run.SetFinish(
            [path = options.screenshot, assets = options.assets](platform::Engine& engine, std::ostream& e) {
                // One more frame, drawn headless and saved: the battle as the run left it.
                frontend::WindowOptions window;
                window.screenshot = path;
                window.assets = assets;
                window.frames = 1;
                window.mute = true;
                // The summary has already been collected and printed, so this extra frame does not
                // change its figures.
                return frontend::GameWindow::Run(engine, window, e);
            });
    }
    return run.Run(out, err);
}

// Returns why the replay may not play the same here, or an empty string. The version is compared
// first; a header with no fingerprint skips the file check. Whether to refuse or only warn is left
// to the caller.
std::string CheckReplayOrigin(const Replay& replay, const std::filesystem::path& file,
                              const std::filesystem::path& assets) {
    if (replay.header.game != kGameVersion)
        return file.string() + " was recorded by Emberstaff " + replay.header.game + "; this is " +
               kGameVersion + " (--force plays it anyway)";
    if (!replay.header.assets.empty() && replay.header.assets != AssetsFingerprint(assets))
        return file.string() + " was recorded with other scene and template files than " + assets.string() +
               " holds (--force plays it anyway)";
    return {};
}

namespace {

// What the playback came to, said once for both ways of watching it: where it
// parted from the recording (true), or how much of it matched (no line end yet).
bool SayHowItPlayed(const ReplayPlayer& player, std::ostream& err) {
    if (player.divergedAt()) {
        err << "emberstaff replay: the battle parted from the recording at frame " << *player.divergedAt()
            << " (" << player.checksPassed()
            << " state checks matched before it): the game's code or data differ from the recording's\n";
        return true;
    }
    err << "emberstaff replay: " << player.frames() << " frames played, " << player.checksPassed()
        << " state checks matched";
    // Missed inputs are mentioned but do not count as a failure; only a failed state check returns
    // true.
    if (player.missedInputs() > 0) err << ", " << player.missedInputs() << " inputs found no button";
    return false;
}

// The same frames, shown: the window drives the engine, the replay feeds it and
// the player's own input is ignored.
int ReplayInWindow(const Replay& replay, ReplayPlayer& player, const ReplayOptions& options,
                   std::ostream& err) {
    if (!frontend::GameWindow::DisplayAvailable()) frontend::GameWindow::UseHeadlessVideo();
    // The store lives in memory, so watching a replay leaves saved progress untouched. As in
    // SimRun::Run, the recorded values go in before the scenes are installed and opened.
    platform::Engine engine(platform::ProgressStore::InMemory(),
                            std::make_unique<platform::SeededRandom>(replay.header.seed));
    player.Prepare(engine);
    if (!replay.header.ads.empty()) ApplyAds(engine, replay.header.ads);
    InstallScenes(engine, options.assets);
    if (std::string error =
            OpenFirstScene(engine, options.assets, replay.header.scene, kBattleSceneIndex, err);
        !error.empty()) {
        err << "emberstaff replay: cannot open the scene: " << error << "\n";
        return 1;
    }
    frontend::WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.assets = options.assets;
    window.frames = static_cast<int>(player.frames());
    window.ignoreInput = true;
    // The time passed in is ignored and the recorded one returned, so the frames step as they did
    // in the recording.
    window.beforeFrame = [&player](platform::Engine& e, float) { return player.Feed(e); };
    window.afterFrame = [&player](platform::Engine& e) { player.Verify(e); };
    int code = frontend::GameWindow::Run(engine, window, err);
    engine.Shutdown();
    if (SayHowItPlayed(player, err)) return code ? code : 1;
    err << "\n";
    return code;
}

}  // namespace

// Besides passing on the run's own exit code, returns 1 when the file cannot be read, its origin
// does not match without force, the state parts from the recording, or the headless outcome
// differs.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<Replay> replay = ReadReplay(options.file, error);
    if (!replay) {
        err << "emberstaff replay: " << error << "\n";
        return 1;
    }
    if (std::string origin = CheckReplayOrigin(*replay, options.file, options.assets); !origin.empty()) {
        if (!options.force) {
            err << "emberstaff replay: " << origin << "\n";
            return 1;
        }
        err << "emberstaff replay: warning: " << origin << "\n";
    }
    if (replay->cutShort)
        err << "emberstaff replay: the recording was cut short (the run ended without closing it); "
               "playing its "
            << ReplayPlayer(*replay).frames() << " frames\n";

    // The player refers to the replay without copying it, and the hooks below refer to the player,
    // so both must outlive the run.
    ReplayPlayer player(*replay);
    if (options.window) return ReplayInWindow(*replay, player, options, err);
    SimOptions sim;
    sim.assets = options.assets;
    sim.scene = replay->header.scene;
    sim.seed = replay->header.seed;
    sim.json = options.json;
    sim.ads = replay->header.ads;
    // Only the progress lines use this figure; SetFrames below fixes the exact number of frames.
    sim.seconds = static_cast<double>(player.frames()) / 60.0;
    SimRun run(sim);
    run.SetFrames(static_cast<long long>(player.frames()));
    run.SetPrepare([&player](platform::Engine& engine) { player.Prepare(engine); });
    auto battle = AddBattleReport(run);
    // No Autopilot here: the presses come from the recording through Feed, and a second source of
    // input would make the battle part from it.
    run.SetPilot([battle](platform::Engine& engine) { battle->Observe(engine); });
    run.SetFrameTime([&player](platform::Engine& engine) { return player.Feed(engine); });
    run.SetAfterFrame([&player](platform::Engine& engine) { player.Verify(engine); });
    int code = run.Run(out, err);

    if (SayHowItPlayed(player, err)) return code ? code : 1;
    // A recording that was cut short has no summary, so only its state checks can be judged.
    if (!replay->summary.is_null()) {
        const bool same = Outcome(replay->summary) == Outcome(run.summary());
        err << (same ? "; the outcome is the recorded one" : "; the outcome differs from the recorded one");
        // A nonzero code from the run itself is kept, as it tells more than the mismatch.
        if (!same && code == 0) code = 1;
    }
    err << "\n";
    return code;
}

}  // namespace es::app
