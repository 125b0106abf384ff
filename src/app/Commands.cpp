#include "app/Commands.h"

#include <filesystem>
#include <ostream>
#include <random>

#include "abilities/SpellChecks.h"
#include "app/Balance.h"
#include "app/ExitSignals.h"
#include "app/Replay.h"
#include "app/SimRun.h"
#include "app/Startup.h"
#include "enemies/SpecialChecks.h"
#include "frontend/ArtCatalog.h"
#include "frontend/GameWindow.h"
#include "frontend/PoseSheet.h"
#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/services/QuitRequest.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"

namespace es::app {

int RunPlay(const PlayOptions& options, std::ostream&, std::ostream& err) {
    const bool screenshot = !options.screenshot.empty();
    if (!screenshot && !frontend::GameWindow::DisplayAvailable()) {
        if (options.frames == 0) {
            err << "emberstaff play: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                   "Use 'emberstaff play --screenshot FILE' to draw without one, or 'emberstaff sim'.\n";
            return 1;
        }
        frontend::GameWindow::UseHeadlessVideo();  // a counted run with nothing to show: still run it
    }

    // A picture is a throw-away run: it must not touch the player's progress unless asked to.
    bool unsaved = false;
    bool refused = false;
    auto store = OpenStore(options.store, !screenshot, err, &unsaved, "emberstaff play", &refused);
    if (refused) return 1;
    ExitSignals signals;
    // Screenshots use a fixed seed so that the same command draws the same picture.
    const uint64_t seed = screenshot ? 1 : std::random_device{}();
    platform::Engine engine(std::move(store), std::make_unique<platform::SeededRandom>(seed));
    if (options.language) ApplyLanguage(engine.store(), *options.language);
    if (!options.ads.empty()) ApplyAds(engine, options.ads);
    InstallScenes(engine, options.assets);

    if (std::string error = OpenFirstScene(engine, options.assets, options.scene, kMenuSceneIndex, err);
        !error.empty()) {
        err << "emberstaff play: cannot open the scene: " << error << "\n";
        return 1;
    }

    frontend::WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.screenshot = options.screenshot;
    window.frames = options.frames;
    window.mute = options.mute;
    window.keyFile = (options.assets / "settings" / "keys.json").string();
    window.assets = options.assets;
    auto& quit = engine.Get<platform::QuitRequest>();
    window.quitRequested = [&quit] { return quit.requested() || ExitSignals::Received() != 0; };

    // A replay of the session, written as it goes: a crash leaves all but its last second.
    ReplayRecorder recorder;
    if (!options.record.empty()) {
        if (std::string error; !recorder.Open(options.record, error)) {
            err << "emberstaff play: " << error << "\n";
            return 1;
        }
        recorder.Begin(engine, options.assets, seed, options.ads);
        window.beforeFrame = [&recorder](platform::Engine& e, float dt) {
            recorder.BeforeFrame(e, dt);
            return dt;
        };
        window.afterFrame = [&recorder](platform::Engine& e) { recorder.AfterFrame(e); };
    }
    int code = frontend::GameWindow::Run(engine, window, err);
    if (!options.record.empty()) {
        recorder.End(engine, {});
        if (!recorder.error().empty()) err << "emberstaff play: " << recorder.error() << "\n";
    }

    engine.Shutdown();  // flushes the store
    // The reason was said when it happened; the exit code only tells the progress was not saved.
    if (!engine.store().lastError().empty() || unsaved) code = code == 0 ? 1 : code;
    if (const int signal = ExitSignals::Received(); signal != 0) code = ExitSignals::ExitCode(signal);
    return code;
}

namespace {

// The files a check reads: every scene and template file.
size_t CountAssetFiles(const std::filesystem::path& assetsDir) {
    size_t count = 0;
    for (const char* folder : {"scenes", "templates"}) {
        std::error_code ec;
        std::filesystem::recursive_directory_iterator it(assetsDir / folder, ec), end;
        for (; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".json") ++count;
    }
    return count;
}

}  // namespace

int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream&) {
    std::vector<std::string> problems = platform::CheckAssets(options.assets);
    for (std::string& p : frontend::CheckArt(options.assets)) problems.push_back(std::move(p));
    for (std::string& p : game::CheckSpellAssets(options.assets)) problems.push_back(std::move(p));
    for (std::string& p : game::CheckEnemySpecials(options.assets)) problems.push_back(std::move(p));
    const size_t files = CountAssetFiles(options.assets);
    for (const std::string& problem : problems) out << problem << "\n";
    if (!problems.empty()) {
        out << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in " << files
            << (files == 1 ? " file" : " files") << " checked\n";
        return 1;
    }
    out << "all " << files << " files OK\n";
    return 0;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Invocation inv = ParseCommandLine(args, platform::DefaultAssetsDir());
    switch (inv.kind) {
        case Invocation::Kind::Play:
            return RunPlay(inv.play, out, err);
        case Invocation::Kind::Sim:
            return RunSim(inv.sim, out, err);
        case Invocation::Kind::Replay:
            return RunReplay(inv.replay, out, err);
        case Invocation::Kind::Balance: {
            BalanceOptions balance = inv.balance;
            // The runs are made by this same program.
            std::error_code ec;
            balance.exe = std::filesystem::read_symlink("/proc/self/exe", ec);
            if (ec) {
                err << "emberstaff balance: cannot find this program's own file: " << ec.message() << "\n";
                return 1;
            }
            return RunBalance(balance, out, err);
        }
        case Invocation::Kind::Check:
            return RunCheck(inv.check, out, err);
        case Invocation::Kind::Poses:
            return frontend::DrawPoseSheets(inv.poses.assets, inv.poses.out, out, err);
        case Invocation::Kind::Exit:
            break;
    }
    out << inv.out;
    err << inv.err;
    return inv.exitCode;
}

}  // namespace es::app
