#include "app/Commands.h"

#include <filesystem>
#include <ostream>
#include <random>

#include "abilities/SpellChecks.h"
#include "app/Balance.h"
#include "app/ExitSignals.h"
#include "app/PageProbe.h"
#include "app/Replay.h"
#include "app/SimRun.h"
#include "app/Startup.h"
#include "enemies/ControlChecks.h"
#include "enemies/HazardChecks.h"
#include "frontend/ArtCatalog.h"
#include "frontend/GameWindow.h"
#include "frontend/PoseSheet.h"
#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/services/QuitRequest.h"
#include "platform/services/Random.h"
#include "platform/store/DurableSync.h"
#include "platform/store/ProgressStore.h"
#include "spawning/SpawnerChecks.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <iostream>
#endif

namespace es::app {

namespace {

// One game in a window, from the store to the last frame. Kept on the heap so
// that a browser page, which returns from main and gets a call per frame, can
// hold it past RunPlay.
struct PlayRun {
    bool unsaved = false;
    ExitSignals signals;
    std::unique_ptr<platform::Engine> engine;
    ReplayRecorder recorder;
    bool recording = false;
    std::unique_ptr<frontend::GameWindow> window;

    // Everything up to an open window. Returns -1 to go on, else the exit code.
    int Begin(const PlayOptions& options, std::ostream& err) {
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
        bool refused = false;
        auto store = OpenStore(options.store, !screenshot, err, &unsaved, "emberstaff play", &refused);
        if (refused) return 1;
        // Screenshots use a fixed seed so that the same command draws the same picture.
        const uint64_t seed = screenshot ? 1 : std::random_device{}();
        engine = std::make_unique<platform::Engine>(std::move(store),
                                                    std::make_unique<platform::SeededRandom>(seed));
        if (options.language) ApplyLanguage(engine->store(), *options.language);
        if (!options.ads.empty()) ApplyAds(*engine, options.ads);
        InstallScenes(*engine, options.assets);

        if (std::string error = OpenFirstScene(*engine, options.assets, options.scene, kMenuSceneIndex, err);
            !error.empty()) {
            err << "emberstaff play: cannot open the scene: " << error << "\n";
            return 1;
        }

        frontend::WindowOptions w;
        w.width = options.width;
        w.height = options.height;
        w.screenshot = options.screenshot;
        w.frames = options.frames;
        w.mute = options.mute;
        w.keyFile = (options.assets / "settings" / "keys.json").string();
        w.assets = options.assets;
        auto& quit = engine->Get<platform::QuitRequest>();
        w.quitRequested = [&quit] { return quit.requested() || ExitSignals::Received() != 0; };

        // A replay of the session, written as it goes: a crash leaves all but its last second.
        if (!options.record.empty()) {
            if (std::string error; !recorder.Open(options.record, error)) {
                err << "emberstaff play: " << error << "\n";
                return 1;
            }
            recording = true;
            recorder.Begin(*engine, options.assets, seed, options.ads);
            w.beforeFrame = [this](platform::Engine& e, float dt) {
                recorder.BeforeFrame(e, dt);
                return dt;
            };
            w.afterFrame = [this](platform::Engine& e) { recorder.AfterFrame(e); };
        }
        window = std::make_unique<frontend::GameWindow>(*engine, std::move(w), err);
        window->Start();
        return -1;
    }

    // After the last frame (or a window that would not open): the replay's end, the
    // store's last flush, and the exit code.
    int Finish(std::ostream& err) {
        int code = window->Stop();
        if (recording) {
            recorder.End(*engine, {});
            if (!recorder.error().empty()) err << "emberstaff play: " << recorder.error() << "\n";
        }
        engine->Shutdown();  // flushes the store
        // The reason was said when it happened; the exit code only tells the progress was not saved.
        if (!engine->store().lastError().empty() || unsaved) code = code == 0 ? 1 : code;
        if (const int signal = ExitSignals::Received(); signal != 0) code = ExitSignals::ExitCode(signal);
        return code;
    }
};

#ifdef __EMSCRIPTEN__
// The page's game: the browser calls one turn of the window per display frame.
PlayRun* webRun = nullptr;

void WebTurn() {
    if (webRun->window->Step()) return;
    const int code = webRun->Finish(std::cerr);
    emscripten_cancel_main_loop();
    delete webRun;
    webRun = nullptr;
    EM_ASM(
        {
            if (Module.esEnded) Module.esEnded($0);
        },
        code);
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The page calls this when it is hidden or left (visibilitychange, pagehide): no
// frame may run before the tab is frozen or closed, so the pause and the save
// happen here and then, not on the next turn.
extern "C" EMSCRIPTEN_KEEPALIVE void es_web_put_away() {
    if (webRun && webRun->window) webRun->window->PutAway();
    platform::PersistStoreFiles();
}

// What the page's smoke test reads (DescribeForPage); valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* es_web_probe() {
    static std::string text;
    text = webRun ? DescribeForPage(*webRun->engine) : std::string("null");
    return text.c_str();
}
#endif

int RunPlay(const PlayOptions& options, std::ostream&, std::ostream& err) {
    auto run = std::make_unique<PlayRun>();
    if (const int code = run->Begin(options, err); code >= 0) return code;
#ifdef __EMSCRIPTEN__
    // main returns at once and the page lives on; each display frame is one turn.
    webRun = run.release();
    emscripten_set_main_loop(WebTurn, 0, false);
    return 0;
#else
    while (run->window->Step()) {
    }
    return run->Finish(err);
#endif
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
    for (std::string& p : game::CheckEnemyHazards(options.assets)) problems.push_back(std::move(p));
    for (std::string& p : game::CheckSpawnerAssets(options.assets)) problems.push_back(std::move(p));
    for (std::string& p : game::CheckControlAssets(options.assets)) problems.push_back(std::move(p));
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
