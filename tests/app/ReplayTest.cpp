// Replays: a recorded battle plays back to the same state frame for frame, a
// changed input shows where the battles part, and damaged or foreign files are
// refused with a message naming the file and the line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/Replay.h"
#include "app/SimRun.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

namespace es::app {
namespace {

namespace fs = std::filesystem;

class ReplayTest : public ::testing::Test {
  protected:
    // Each test gets an empty place for one recording. The process id in the folder name keeps
    // test processes that run at the same time apart, and TearDown removes the folder, so no test
    // can read a recording left by another.
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("replay-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        file_ = dir_ / "battle.jsonl";
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// Eight seconds of the real battle with inputs scripted by frame: walk right,
    /// jump, strike, walk back. Returns the state digest after the last frame.
    uint64_t Record(uint64_t seed = 7) {
        SimOptions o;
        o.assets = ES_ASSETS_DIR;
        o.scene = 1;
        o.seed = seed;
        // Eight seconds at 60 frames a second make the 480 frames that the tests below count on.
        o.seconds = 8.0;
        o.json = true;
        o.record = file_;
        SimRun run(o);
        int frame = 0;
        // The pilot is called before each frame, so the counter holds the index of the frame about
        // to run. The press at 10 is written to the file as [10,"down","Canvas/Controls/Right"], a
        // line another test looks for word for word.
        run.SetPilot([&frame](platform::Engine& engine) {
            platform::Scene& scene = *engine.scene();
            GameObject* right = scene.FindAnyByPath("Canvas/Controls/Right");
            GameObject* left = scene.FindAnyByPath("Canvas/Controls/Left");
            if (frame == 10) platform::PressButton(right);
            if (frame == 100) platform::ClickButton(scene.FindAnyByPath("Canvas/Controls/Jump"));
            // Over frames 0 to 479 this clicks at 0, 40, 80 and so on up to 440, twelve times.
            // With the jump and the four presses and releases the script makes 17 calls.
            if (frame % 40 == 0) platform::ClickButton(scene.FindAnyByPath("Canvas/Controls/Attack"));
            if (frame == 200) platform::ReleaseButton(right, false);
            if (frame == 220) platform::PressButton(left);
            if (frame == 400) platform::ReleaseButton(left);
            ++frame;
        });
        uint64_t last = 0;
        // Each frame overwrites the digest, so what remains after the run belongs to the last
        // frame.
        run.SetAfterFrame([&last](platform::Engine& engine) { last = StateHash(engine); });
        std::ostringstream out, err;
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void, and this one returns the digest.
        EXPECT_EQ(run.Run(out, err), 0) << err.str();
        return last;
    }

    /// Ten seconds of `sim` on the autopilot, recorded with its summary.
    void RecordWithTheAutopilot() {
        SimOptions o;
        o.assets = ES_ASSETS_DIR;
        o.scene = 1;
        o.seed = 3;
        // Ten seconds give 600 frames, and with a state check every 60 frames that makes 10
        // checks.
        o.seconds = 10.0;
        o.json = true;
        o.record = file_;
        std::ostringstream out, err;
        ASSERT_EQ(RunSim(o, out, err), 0) << err.str();
    }

    // Runs the file as the replay command would, returns its exit code and hands back the error
    // stream, where the messages under test go. Inside the fixture this name hides the type of the
    // same name, which is why the tests spell that one es::app::Replay.
    int Replay(std::string& err, bool force = false) {
        ReplayOptions o;
        o.assets = ES_ASSETS_DIR;
        o.file = file_;
        o.json = true;
        o.force = force;
        std::ostringstream out, e;
        int code = RunReplay(o, out, e);
        err = e.str();
        return code;
    }

    // The lines come back without their newlines, and the line numbered n in a message sits at
    // index n - 1. A last line with no newline is returned too.
    std::vector<std::string> Lines() {
        std::ifstream in(file_);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    void WriteLines(const std::vector<std::string>& lines, bool finalNewline = true) {
        std::ofstream out(file_, std::ios::trunc);
        // Newlines always stand between lines, but after the last one only if asked. Three lines
        // with finalNewline false get two newlines, which is how a file looks when writing stopped
        // inside a line.
        for (size_t i = 0; i < lines.size(); ++i)
            out << lines[i] << (i + 1 < lines.size() || finalNewline ? "\n" : "");
    }

    using GameObject = platform::GameObject;
    fs::path dir_;
    fs::path file_;
};

TEST_F(ReplayTest, ARecordedBattlePlaysBackToTheSameStateFrameForFrame) {
    const uint64_t recorded = Record();
    std::string error;
    std::optional<es::app::Replay> replay = ReadReplay(file_, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header.seed, 7u);
    EXPECT_EQ(replay->header.scene, 1);
    EXPECT_EQ(replay->endFrame, 480u);
    EXPECT_FALSE(replay->cutShort);
    int inputs = 0;
    // A comparison adds 0 or 1, so this counts the input steps and leaves out the frame times and
    // checks.
    for (const auto& s : replay->steps) inputs += s.kind == es::app::Replay::Step::Kind::Input;
    EXPECT_GE(inputs, 15);  // the scripted presses, each with its frame

    // Played again in a fresh engine, the digest after the last frame is the recorded one.
    ReplayPlayer player(*replay);
    // Scene and seed come from the recording's header, not from the constants in Record. No record
    // path is set, so this run does not write over the file.
    SimOptions o;
    o.assets = ES_ASSETS_DIR;
    o.scene = replay->header.scene;
    o.seed = replay->header.seed;
    SimRun run(o);
    // The length is given in frames taken from the recording, in place of a number of seconds.
    run.SetFrames(static_cast<long long>(player.frames()));
    run.SetPrepare([&](platform::Engine& e) { player.Prepare(e); });
    // Feed runs for each frame and its result is the frame's length, so the battle advances by the
    // recorded times. Verify has to wait until the frame is done, since the recorded checks
    // describe the state after it.
    run.SetFrameTime([&](platform::Engine& e) { return player.Feed(e); });
    uint64_t last = 0;
    run.SetAfterFrame([&](platform::Engine& e) {
        player.Verify(e);
        last = StateHash(e);
    });
    std::ostringstream out, err;
    ASSERT_EQ(run.Run(out, err), 0) << err.str();
    EXPECT_EQ(last, recorded);
    // 480 frames with a check every 60 make 8. The count matters as much as the absence of a
    // divergence: a player that compared nothing would not diverge either.
    EXPECT_EQ(player.checksPassed(), 8);
    EXPECT_FALSE(player.divergedAt());
    EXPECT_EQ(player.missedInputs(), 0);
}

// Unlike the test above, this one goes through the whole replay command and also compares the
// recorded summary, which the message calls the outcome.
TEST_F(ReplayTest, TheSimsOwnRecordingReplaysToTheRecordedOutcome) {
    RecordWithTheAutopilot();
    std::string said;
    EXPECT_EQ(Replay(said), 0) << said;
    EXPECT_NE(said.find("600 frames played, 10 state checks matched; the outcome is the recorded one"),
              std::string::npos)
        << said;
}

TEST_F(ReplayTest, AChangedInputShowsWhereTheBattlesPart) {
    Record();
    std::vector<std::string> lines = Lines();
    // Walking right from frame 10 becomes walking left: the heroine is elsewhere by the first check.
    bool changed = false;
    // The line is compared as exact text, so a change in how inputs are written would leave the
    // file as it was. The assertion on the flag then stops the test before it replays an unedited
    // battle.
    for (std::string& l : lines) {
        if (l == R"([10,"down","Canvas/Controls/Right"])") {
            l = R"([10,"down","Canvas/Controls/Left"])";
            changed = true;
        }
    }
    ASSERT_TRUE(changed);
    WriteLines(lines);
    std::string said;
    EXPECT_EQ(Replay(said), 1);
    // The input differs from frame 10 on, but states are compared only at the checks, so the frame
    // named is that of the first check after the change.
    EXPECT_NE(said.find("parted from the recording at frame 60"), std::string::npos) << said;
}

TEST_F(ReplayTest, ARunCutShortPlaysWhatWasWritten) {
    Record();
    std::vector<std::string> lines = Lines();
    // Killed mid-write: no end line, half a last line.
    lines.pop_back();
    // The end line is gone already, so this halves the last step. A broken last line is accepted
    // as the mark of an interrupted run, while the same damage in the middle of a file is refused,
    // as the next test shows.
    lines.back() = lines.back().substr(0, lines.back().size() / 2);
    WriteLines(lines, false);
    std::string error;
    auto replay = ReadReplay(file_, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_TRUE(replay->cutShort);
    std::string said;
    EXPECT_EQ(Replay(said), 0) << said;
    EXPECT_NE(said.find("cut short"), std::string::npos) << said;
}

TEST_F(ReplayTest, ForeignAndDamagedFilesAreRefusedNamingTheLine) {
    Record();
    const std::vector<std::string> good = Lines();
    ASSERT_GE(good.size(), 5u);
    struct Case {
        const char* what;
        size_t line;  // 1-based line to replace
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"not a replay", 1, R"({"save":"x"})", "is not an Emberstaff replay"},
        {"newer format", 1, R"({"replay":"emberstaff","format":2})", "is a replay of format 2"},
        {"header without seed", 1,
         R"({"replay":"emberstaff","format":1,"game":"0.6.0","scene":1,"store":{}})",
         "line 1: the header needs game, seed, scene and store"},
        {"text in the store", 1,
         R"({"replay":"emberstaff","format":1,"game":"0.6.0","seed":1,"scene":1,"store":{"lvl":"nine"}})",
         "store value of \"lvl\" is not a number"},
        {"unknown video mode", 1,
         R"({"replay":"emberstaff","format":1,"game":"0.6.0","seed":1,"scene":1,"store":{},"ads":"free"})",
         "\"ads\" must be reward, closed, nofill or offline"},
        {"garbage in the middle", 3, "{{{", "line 3: not valid JSON"},
        {"unknown kind", 3, R"([5,"teleport","Character"])", "line 3: unknown kind \"teleport\""},
        {"frames going back", 3, R"([100000,"dt",0.02])", "line 4: frame"},
        {"bad check", 4, R"([60,"check","xyz"])", "line 4: a check must be 16 hexadecimal digits"},
        {"negative frame time", 3, R"([0,"dt",-1])", "line 3: a frame time must be a number in (0, 1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the intact recording, so the damage of one does not carry over
        // into the next.
        std::vector<std::string> lines = good;
        lines[c.line - 1] = c.text;
        WriteLines(lines);
        std::string error;
        EXPECT_FALSE(ReadReplay(file_, error));
        EXPECT_NE(error.find(file_.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        std::string said;
        EXPECT_EQ(Replay(said), 1);
    }
    std::string error;
    EXPECT_FALSE(ReadReplay(dir_ / "missing.jsonl", error));
    EXPECT_NE(error.find("cannot read the replay file"), std::string::npos);
}

TEST_F(ReplayTest, AnotherGameVersionIsRefusedUnlessForced) {
    RecordWithTheAutopilot();
    std::vector<std::string> lines = Lines();
    const std::string from = std::string("\"game\":\"") + kGameVersion + "\"";
    // Only the version in the header is replaced, the steps stay as this build recorded them. That
    // is why the forced replay below can still match every check and end with 0, with a warning in
    // place of the refusal.
    const size_t at = lines[0].find(from);
    ASSERT_NE(at, std::string::npos);
    lines[0].replace(at, from.size(), "\"game\":\"0.0.1\"");
    WriteLines(lines);
    std::string said;
    EXPECT_EQ(Replay(said), 1);
    EXPECT_NE(said.find("was recorded by Emberstaff 0.0.1; this is"), std::string::npos) << said;
    EXPECT_EQ(Replay(said, true), 0) << said;
    EXPECT_NE(said.find("warning"), std::string::npos) << said;
}

// A run whose videos are always closed early replays with the same video service.
TEST_F(ReplayTest, TheVideoServiceOfTheRunIsReplayedWithIt) {
    SimOptions o;
    o.assets = ES_ASSETS_DIR;
    o.scene = 1;
    o.seed = 2;
    o.seconds = 4.0;
    o.json = true;
    o.ads = "closed";
    o.record = file_;
    std::ostringstream out, err;
    ASSERT_EQ(RunSim(o, out, err), 0) << err.str();
    std::string error;
    auto replay = ReadReplay(file_, error);
    ASSERT_TRUE(replay) << error;
    // The mode has to be in the header, because the Replay helper sets no video option of its own.
    // The replay at the end can learn of it only from the file.
    EXPECT_EQ(replay->header.ads, "closed");
    EXPECT_EQ(replay->header.adVideoSeconds, 0.0f);
    std::string said;
    EXPECT_EQ(Replay(said), 0) << said;
}

TEST(ReplayCommandLine, TakesTheFileAndItsOptions) {
    // The file name stands between two options here, so it has to be recognised by being no option
    // and no option's value, not by its position.
    Invocation inv = ParseCommandLine({"replay", "--window", "b.jsonl", "--size", "800x600"}, "assets");
    ASSERT_EQ(inv.kind, Invocation::Kind::Replay) << inv.err;
    EXPECT_EQ(inv.replay.file, "b.jsonl");
    EXPECT_TRUE(inv.replay.window);
    EXPECT_EQ(inv.replay.width, 800);
    inv = ParseCommandLine({"replay"}, "assets");
    EXPECT_EQ(inv.exitCode, kUsageError);
    EXPECT_NE(inv.err.find("which replay file?"), std::string::npos);
    inv = ParseCommandLine({"sim", "--record", "r.jsonl"}, "assets");
    EXPECT_EQ(inv.sim.record, "r.jsonl");
    inv = ParseCommandLine({"play", "--record", "r.jsonl"}, "assets");
    EXPECT_EQ(inv.play.record, "r.jsonl");
}

}  // namespace
}  // namespace es::app
