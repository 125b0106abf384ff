// The emberstaff executable as a user runs it: exit codes, what it prints and
// the files it writes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"

namespace {

namespace fs = std::filesystem;

// Each test builds a shell command line, hands it to Exec and judges the Result that comes back:
// exit code, standard output and standard error. Exec returns only once the child has ended, so
// the files it wrote can be examined straight away. Tests of the demo scene ask DemoIndex for its
// number, and those that expect a picture or a store name it through TempPath and remove it at the
// end. Pictures are decoded with SDL_image, and the named store is opened again in this process.
struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, not as an error.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A name in the temporary folder of this process only: CTest runs tests side by
// side, and other checkouts may run theirs at the same time.
fs::path TempPath(const std::string& name) {
    return fs::path(::testing::TempDir()) / (std::to_string(::getpid()) + "-" + name);
}

// Runs the executable with `args`; `env` goes in front (for example "env -u DISPLAY").
Result Exec(const std::string& args, const std::string& env = "") {
    // The counter gives each call its own error file: the third call in process 4321 writes to
    // emberstaff-stderr-4321-3.
    static int counter = 0;
    const fs::path errFile =
        fs::path(::testing::TempDir()) /
        ("emberstaff-stderr-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // The pipe from popen carries standard output only, so standard error goes to a file. The
    // shell splits `args` as written, so callers put their own paths in single quotes.
    const std::string command =
        env + " '" + std::string(ES_EMBERSTAFF_EXE) + "' " + args + " 2>'" + errFile.string() + "'";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    // Reads until the child closes its end. The pipe has to be drained before pclose, or a child
    // with much to print would block on a full pipe.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code itself; WEXITSTATUS takes the code out. A
    // shell that did not exit normally gives -1, which matches no expected code.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadFile(errFile);
    fs::remove(errFile);
    return r;
}

// The build index of the demo scene, wherever build.json lists it.
int DemoIndex() {
    const nlohmann::json table =
        nlohmann::json::parse(ReadFile(fs::path(ES_ASSETS_DIR) / "scenes" / "build.json"));
    const auto& scenes = table.at("scenes");
    // The index is the position in the list, from zero: if demo.json is the third entry, the
    // answer is 2.
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == "demo.json") return static_cast<int>(i);
    return -1;
}

// Takes both variables away from the child alone, so these tests behave the same on a desktop as
// on a machine without a screen.
const char* const kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";

TEST(Emberstaff, PlayDrawsTheDemoSceneToAPngWithoutADisplay) {
    const int demo = DemoIndex();
    ASSERT_GE(demo, 0) << "demo.json is not in build.json";
    const fs::path png = TempPath("emberstaff-demo.png");
    // Clears any leftover first, so that the file found afterwards must come from this run.
    fs::remove(png);
    const Result r = Exec(
        "play --screenshot '" + png.string() + "' --frames 30 --scene " + std::to_string(demo), kNoDisplay);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(fs::exists(png));
    EXPECT_EQ(ReadFile(png).substr(0, 8), "\x89PNG\r\n\x1a\n");

    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The PNG may decode to some other pixel layout. Converting to four bytes per pixel lets the
    // loop below read each pixel as one Uint32.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    // No --size was given, so this is the default picture size.
    EXPECT_EQ(image->w, 1280);
    EXPECT_EQ(image->h, 720);
    // A real picture: sky, ground, sprites, widgets and text make many colours.
    std::set<Uint32> colours;
    // Every fourth pixel both ways is enough: 180 rows of 320 samples, 57,600 in all. Rows are
    // found through pitch, which counts bytes and may include padding.
    for (int y = 0; y < image->h; y += 4) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
        for (int x = 0; x < image->w; x += 4) colours.insert(row[x]);
    }
    SDL_FreeSurface(image);
    // A frame that was only cleared would give a single colour.
    EXPECT_GT(colours.size(), 20u);
    fs::remove(png);
}

TEST(Emberstaff, AScreenshotThatCannotBeWrittenFailsAndSaysWhere) {
    const Result r = Exec("play --frames 1 --size 320x180 --screenshot /no/such/folder/shot.png --scene " +
                              std::to_string(DemoIndex()),
                          kNoDisplay);
    // 1 means the command was understood but failed; a command line that is wrong in itself gives
    // 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("/no/such/folder/shot.png"), std::string::npos) << r.err;
}

TEST(Emberstaff, PlayWithoutADisplayOrScreenshotSaysWhatToDo) {
    // The extra option joins the same env call. A video driver set in the tests' own environment
    // could otherwise stand in for the missing display.
    const Result r = Exec("play", std::string(kNoDisplay) + " -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--screenshot"), std::string::npos) << r.err;
}

TEST(Emberstaff, PlayRunsTheWindowLoopWithSoundOnSdlsDummyDrivers) {
    // The interactive path: real frame times, the sound device, the durable store.
    const fs::path store = TempPath("emberstaff-play-store.sqlite");
    fs::remove(store);
    // The frame limit ends the window loop, which nobody is there to close.
    const Result r = Exec("play --frames 20 --size 320x180 --scene " + std::to_string(DemoIndex()) +
                              " --store '" + store.string() + "'",
                          "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(store));
    fs::remove(store);
}

TEST(Emberstaff, ScreenshotsLeaveTheProgressStoreAloneUnlessOneIsNamed) {
    const std::string scene = " --frames 2 --lang uk --size 320x180 --scene " + std::to_string(DemoIndex());
    // An empty data home of its own: a store written to the default place would show up here, and
    // the real one of whoever runs the tests stays untouched.
    const fs::path home = TempPath("emberstaff-data-home");
    const fs::path png = home / "shot.png";
    fs::remove_all(home);
    fs::create_directories(home);
    const std::string env = std::string(kNoDisplay) + " XDG_DATA_HOME='" + home.string() + "'";

    Result r = Exec("play --screenshot '" + png.string() + "'" + scene, env);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(home / "emberstaff")) << "a screenshot wrote the player's progress file";

    const fs::path store = home / "named.sqlite";
    r = Exec("play --screenshot '" + png.string() + "' --store '" + store.string() + "'" + scene, env);
    ASSERT_EQ(r.code, 0) << r.err;
    auto opened = es::platform::ProgressStore::Open(store);
    ASSERT_TRUE(opened.store) << opened.error;
    // The fallback is 0, so a 1 can only come from the file.
    EXPECT_EQ(es::game::keys::Ukr.Get(*opened.store, 0), 1);  // --lang went to the named store
    // Lets go of the database file before its folder is deleted.
    opened.store.reset();
    fs::remove_all(home);
}

TEST(Emberstaff, SimRunsSixtySecondsAndSaysSo) {
    const Result r = Exec("sim --seconds 60");
    ASSERT_EQ(r.code, 0) << r.err;
    // The simulation steps at 60 frames a second: 60 s make 3600 frames.
    EXPECT_NE(r.out.find("frames: 3600"), std::string::npos) << r.out;
    // Only the label is looked for, as the figure depends on the machine.
    EXPECT_NE(r.out.find("realTimeFactor"), std::string::npos) << r.out;
    // Long runs report as they go.
    EXPECT_NE(r.err.find("sim: 10 s of 60 s"), std::string::npos) << r.err;
}

TEST(Emberstaff, SimWithOneSeedPrintsTheSameJsonEveryTime) {
    const std::string args = "sim --seconds 20 --seed 7 --json --scene " + std::to_string(DemoIndex());
    const Result a = Exec(args);
    const Result b = Exec(args);
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    // Compared byte for byte, so the JSON must hold nothing that varies between runs, such as a
    // measured time.
    EXPECT_EQ(a.out, b.out);
    const nlohmann::json summary = nlohmann::json::parse(a.out);
    EXPECT_EQ(summary.at("frames"), 1200);
    EXPECT_EQ(summary.at("seed"), 7);
    EXPECT_EQ(summary.at("scene"), "demo");
    EXPECT_GT(summary.at("objectsAlive").get<int>(), 0);
}

TEST(Emberstaff, TheBattleOnTheAutopilotIsTheSameForTheSameSeed) {
    // Without --scene the simulation takes the battle, as the summary's scene name confirms below.
    const Result a = Exec("sim --seconds 120 --seed 1 --json");
    const Result b = Exec("sim --seconds 120 --seed 1 --json");
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    const nlohmann::json summary = nlohmann::json::parse(a.out);
    EXPECT_EQ(summary.at("scene"), "battle");
    const nlohmann::json& battle = summary.at("battle");
    EXPECT_GT(battle.at("waves").get<int>(), 0);
    EXPECT_GT(battle.at("enemiesKilled").get<int>(), 0);
    EXPECT_GT(battle.at("experience").get<double>(), 0.0);
    EXPECT_GT(battle.at("survivedSeconds").get<double>(), 0.0);
    // The progress line tells how the battle goes.
    EXPECT_NE(a.err.find("waves"), std::string::npos) << a.err;
}

TEST(Emberstaff, SimSavesThePictureOfTheBattlesLastFrame) {
    const fs::path png = TempPath("emberstaff-battle.png");
    fs::remove(png);
    const Result r = Exec("sim --seconds 3 --screenshot '" + png.string() + "'", kNoDisplay);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("survivedSeconds"), std::string::npos) << "the summary comes first";
    ASSERT_TRUE(fs::exists(png));
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 1280);
    EXPECT_EQ(loaded->h, 720);
    SDL_FreeSurface(loaded);
    fs::remove(png);
}

TEST(Emberstaff, SimDrawsTheFrameAtAChosenTimeAndRunsOn) {
    const fs::path png = TempPath("emberstaff-battle-at.png");
    fs::remove(png);
    // The picture is taken at 2 s of a 4 s run; the 4.0 in the summary shows that drawing it did
    // not end the run.
    const Result r = Exec("sim --seconds 4 --at 2 --json --screenshot '" + png.string() + "'", kNoDisplay);
    ASSERT_EQ(r.code, 0) << r.err;
    // This is a text match, so it also depends on the space after the colon and on 4.0 not being
    // printed as 4.
    EXPECT_NE(r.out.find("\"seconds\": 4.0"), std::string::npos) << r.out;
    ASSERT_TRUE(fs::exists(png));
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 1280);
    SDL_FreeSurface(loaded);
    fs::remove(png);
}

TEST(Emberstaff, SimOfASceneThatIsNotThereFailsClearly) {
    const Result r = Exec("sim --scene 999 --seconds 1");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("build index 999"), std::string::npos) << r.err;
}

TEST(Emberstaff, CheckPassesOnTheGameAssetsAndFailsOnABrokenFile) {
    const Result good = Exec("check");
    EXPECT_EQ(good.code, 0) << good.out;
    EXPECT_NE(good.out.find("files OK"), std::string::npos) << good.out;

    const std::string broken = std::string(ES_TEST_FIXTURES) + "/app/broken-assets";
    // The findings are read from standard output. The file, the colour and the unknown component
    // must all be named in one run.
    const Result bad = Exec("check --assets '" + broken + "'");
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.out.find("level.json"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("colour"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("NoSuchComponent"), std::string::npos) << bad.out;
}

TEST(Emberstaff, BadCommandLinesExitWithTwoAndNeverCrash) {
    // In turn: no command, an unknown one, a value that is no number, a negative count, an option
    // without its value, and a negative seed joined by an equals sign.
    for (const char* args :
         {"", "fly", "sim --seconds abc", "play --frames -3", "check --assets", "sim --seed=-2"}) {
        const Result r = Exec(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.err;
        EXPECT_FALSE(r.err.empty()) << args;
    }
    // Help that was asked for is no error: it exits with 0 and goes to standard output.
    const Result help = Exec("sim --help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--seconds"), std::string::npos);
}

}  // namespace
