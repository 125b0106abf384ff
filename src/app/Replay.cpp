/*
 * Records a run as a text file of JSON lines, reads such a file back with strict checks, and plays
 * it again while comparing state hashes. The first line is a header with the starting conditions,
 * then come inputs, frame times and checks by frame, and at last an end line. Recording goes
 * Begin, then BeforeFrame and AfterFrame around each frame, then End; playback mirrors it with
 * Prepare, Feed and Verify. Both sides count frames from 0 at the start of the replay and share
 * StateHash, so a change to the hash makes the checks in existing files fail.
 */
#include "app/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/core/Portable.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Services.h"
#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"

namespace es::app {

using json = nlohmann::ordered_json;
using platform::InputEvent;

namespace {

// Starting value and multiplier for Mix. They are part of the file format in effect: changing
// either alters every check and assets fingerprint.
constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Each byte is XORed in before the multiplication, so the result depends on the order of the bytes
// as well as their values. The unsigned product wraps at 64 bits by definition.
void Mix(uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= kFnvPrime;
    }
}
// Hashes the exact bits, so the smallest difference in a float counts, and 0.0 and -0.0 hash
// differently.
void MixFloat(uint64_t& h, float v) {
    const uint32_t bits = platform::BitCast<uint32_t>(v);
    Mix(h, &bits, sizeof bits);
}

// Inactive objects and their children are hashed too, so something hidden that drifts still shows.
// Children are mixed in list order, which makes their order part of the state. Only x and y of the
// position count.
void MixObject(uint64_t& h, const platform::GameObject& go) {
    Mix(h, go.name().data(), go.name().size());
    const unsigned char active = go.activeSelf() ? 1 : 0;
    Mix(h, &active, 1);
    const platform::Vec3 p = go.transform().position();
    MixFloat(h, p.x);
    MixFloat(h, p.y);
    if (const auto* body = go.GetComponent<platform::Rigidbody2D>()) {
        MixFloat(h, body->velocity.x);
        MixFloat(h, body->velocity.y);
    }
    for (const platform::GameObject* child : go.children()) MixObject(h, *child);
}

std::string Hex(uint64_t v) {
    // Sixteen zero-padded digits and the terminating null. ParseHex relies on that fixed width and
    // on the lower-case letters.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

bool ParseHex(const std::string& text, uint64_t& out) {
    if (text.size() != 16) return false;
    out = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        // Each digit shifts the earlier ones up by four bits: a text ending in "1f" after fourteen
        // zeros gives 1 and then 1 * 16 + 15 = 31.
        out = out * 16 + static_cast<uint64_t>(d);
    }
    return true;
}

}  // namespace

// Without a scene only the time scale is hashed. The build index goes in ahead of the objects, so
// two scenes with the same objects still differ.
uint64_t StateHash(platform::Engine& engine) {
    uint64_t h = kFnvOffset;
    MixFloat(h, engine.timeScale());
    if (const platform::Scene* scene = engine.scene()) {
        const int index = scene->buildIndex();
        Mix(h, &index, sizeof index);
        for (const platform::GameObject* root : scene->roots()) MixObject(h, *root);
    }
    return h;
}

std::string AssetsFingerprint(const std::filesystem::path& assetsDir) {
    // Every authored data file, in path order, names and contents.
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"scenes", "templates", "settings"}) {
        std::error_code ec;
        // A folder that cannot be opened sets `ec` instead of throwing, and then simply adds no
        // files.
        std::filesystem::recursive_directory_iterator it(assetsDir / folder, ec), end;
        for (; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    // Directory iteration has no fixed order, and without the sort the same files could give
    // different fingerprints.
    std::sort(files.begin(), files.end());
    uint64_t h = kFnvOffset;
    for (const auto& f : files) {
        // The path is taken relative to the assets folder and with forward slashes, so neither the
        // install location nor the platform's separator changes the fingerprint.
        const std::string rel = std::filesystem::relative(f, assetsDir).generic_string();
        Mix(h, rel.data(), rel.size());
        std::ifstream in(f, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Mix(h, text.data(), text.size());
    }
    return Hex(h);
}

// ---- recording -----------------------------------------------------------------------------

ReplayRecorder::~ReplayRecorder() {
    if (out_.is_open()) out_.flush();
}

bool ReplayRecorder::Open(const std::filesystem::path& file, std::string& error) {
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the replay file " + file.string();
        return false;
    }
    file_ = file;
    return true;
}

void ReplayRecorder::Line(const std::string& text) {
    // The first write error sticks: later lines are dropped, so nothing is written behind a gap
    // and the message still describes the first failure.
    if (!out_.is_open() || !error_.empty()) return;
    out_ << text << '\n';
    if (!out_) error_ = "the replay file " + file_.string() + " could not be written (disk full?)";
}

// Writes the header from the state as it is now, so it has to be called before the first recorded
// frame and after the store and the service settings have their starting values.
void ReplayRecorder::Begin(platform::Engine& engine, const std::filesystem::path& assetsDir, uint64_t seed,
                           const std::string& ads) {
    json header;
    header["replay"] = "emberstaff";
    header["format"] = kReplayFormat;
    header["game"] = kGameVersion;
    header["assets"] = AssetsFingerprint(assetsDir);
    header["seed"] = seed;
    header["scene"] = engine.scene() ? engine.scene()->buildIndex() : -1;
    if (!ads.empty()) header["ads"] = ads;
    const auto& services = engine.Get<platform::ServiceSettings>();
    // A float widens to double exactly, so the reader's cast back gives the same float.
    header["adLoadSeconds"] = static_cast<double>(services.adLoadSeconds);
    header["adVideoSeconds"] = static_cast<double>(services.adVideoSeconds);
    json store = json::object();
    const platform::ProgressStore& s = engine.store();
    for (const game::KeyInfo& k : game::AllKeys()) {
        switch (s.KindOf(platform::StoreKey(k.name))) {
            case platform::ProgressStore::Kind::Int:
                store[k.name] = s.GetInt(k.name, 0);
                break;
            case platform::ProgressStore::Kind::Float: {
                const float v = s.GetFloat(k.name, 0.0f);
                // JSON has no notation for infinity or NaN, and ReadReplay refuses a store value
                // that is not a number, so such a value is left out.
                if (std::isfinite(v)) store[k.name] = static_cast<double>(v);
                break;
            }
            default:
                break;
        }
    }
    header["store"] = std::move(store);
    Line(header.dump());
    // Frame numbers in the file are relative to this one: with a base of 100, an input at engine
    // frame 120 is written as frame 20.
    baseFrame_ = engine.time().frameCount;
    frames_ = 0;
    lastDt_.reset();
    // Inputs from before the recording are thrown away, or they would be written with frames
    // earlier than the base.
    engine.Get<platform::InputLog>().Drain();
    engine.Get<platform::InputLog>().StartRecording();
    begun_ = true;
}

void ReplayRecorder::WriteEvents(platform::Engine& engine) {
    for (const InputEvent& e : engine.Get<platform::InputLog>().Drain()) {
        json line = json::array({e.frame - baseFrame_, platform::InputEventKindName(e.kind)});
        if (e.kind == InputEvent::Kind::Horizontal)
            line.push_back(static_cast<double>(e.value));
        else
            line.push_back(e.target);  // empty for the pause and resume of the whole game
        Line(line.dump());
    }
}

void ReplayRecorder::BeforeFrame(platform::Engine& engine, float dt) {
    if (!begun_) return;
    // Inputs go out before the frame time. One stamped with an earlier frame would otherwise
    // follow a line of the current frame, and ReadReplay refuses frames that go backwards.
    WriteEvents(engine);
    // A frame time is written only when it changes, so a run at a steady 0.02 needs a single "dt"
    // line at frame 0. Feed keeps the last value in the same way.
    if (!lastDt_ || *lastDt_ != dt) {
        Line(json::array({frames_, "dt", static_cast<double>(dt)}).dump());
        lastDt_ = dt;
    }
}

void ReplayRecorder::AfterFrame(platform::Engine& engine) {
    if (!begun_) return;
    // Counted before the check, so a check numbered N describes the state after N frames, which is
    // how Verify numbers them.
    ++frames_;
    if (frames_ % kReplayCheckEvery == 0) {
        Line(json::array({frames_, "check", Hex(StateHash(engine))}).dump());
        out_.flush();  // a crash loses at most the last second
    }
}

void ReplayRecorder::End(platform::Engine& engine, const json& summary) {
    if (!begun_) return;
    // Inputs given after the last frame change nothing that was played.
    engine.Get<platform::InputLog>().Drain();
    engine.Get<platform::InputLog>().StopRecording();
    json end;
    end["end"] = frames_;
    if (summary.is_object() && !summary.empty()) end["summary"] = summary;
    Line(end.dump());
    out_.flush();
    // From here on BeforeFrame, AfterFrame and a second End do nothing, so nothing can follow the
    // end line.
    begun_ = false;
}

// ---- reading -------------------------------------------------------------------------------

namespace {

std::string At(const std::filesystem::path& file, size_t line) {
    return file.string() + " line " + std::to_string(line) + ": ";
}

}  // namespace

// Reads line by line and returns nothing, with `error` set, at the first line that breaks the
// format. A file that merely stops early is still returned, with cutShort set, so the part before
// the break can be played.
std::optional<Replay> ReadReplay(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the replay file " + file.string();
        return std::nullopt;
    }
    Replay replay;
    std::string text;
    size_t lineNo = 0;
    uint64_t lastFrame = 0;
    bool ended = false;
    constexpr size_t kMaxLine = 1 << 20;
    while (std::getline(in, text)) {
        ++lineNo;
        if (text.size() > kMaxLine) {
            error = At(file, lineNo) + "line too long";
            return std::nullopt;
        }
        // peek sees the end of the file whether or not the last line closes with a newline.
        const bool last = in.peek() == std::char_traits<char>::eof();
        json j = json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            // A run killed mid-write leaves a partial last line: the rest plays.
            if (last && lineNo > 1 && !ended) {
                replay.cutShort = true;
                break;
            }
            error = At(file, lineNo) + "not valid JSON";
            return std::nullopt;
        }
        if (lineNo == 1) {
            if (!j.is_object() || j.value("replay", "") != "emberstaff") {
                error = file.string() + " is not an Emberstaff replay";
                return std::nullopt;
            }
            ReplayHeader& h = replay.header;
            if (!j.contains("format") || !j["format"].is_number_integer()) {
                error = At(file, 1) + "no format version";
                return std::nullopt;
            }
            h.format = j["format"].get<int>();
            // Tested before the other header fields, so a file of another format is reported as
            // such and not as one with missing fields.
            if (h.format != kReplayFormat) {
                error = file.string() + " is a replay of format " + std::to_string(h.format) +
                        "; this game reads format " + std::to_string(kReplayFormat);
                return std::nullopt;
            }
            if (!j.contains("game") || !j["game"].is_string() || !j.contains("seed") ||
                !j["seed"].is_number_unsigned() || !j.contains("scene") || !j["scene"].is_number_integer() ||
                !j.contains("store") || !j["store"].is_object()) {
                error = At(file, 1) + "the header needs game, seed, scene and store";
                return std::nullopt;
            }
            h.game = j["game"].get<std::string>();
            h.assets = j.value("assets", "");
            h.ads = j.contains("ads") && j["ads"].is_string() ? j["ads"].get<std::string>() : "";
            // A missing "ads" is fine. One that is there but empty or not a string has left h.ads
            // empty and is refused.
            if (j.contains("ads") && (h.ads.empty() || (h.ads != "reward" && h.ads != "closed" &&
                                                        h.ads != "nofill" && h.ads != "offline"))) {
                error = At(file, 1) + "\"ads\" must be reward, closed, nofill or offline";
                return std::nullopt;
            }
            for (auto [key, field] : {std::pair{"adLoadSeconds", &h.adLoadSeconds},
                                      std::pair{"adVideoSeconds", &h.adVideoSeconds}}) {
                // A missing key keeps the field's default, and Prepare applies only values of 0 or
                // more.
                if (!j.contains(key)) continue;
                if (!j[key].is_number() || j[key].get<double>() < 0.0 || j[key].get<double>() > 3600.0) {
                    error = At(file, 1) + "\"" + key + "\" must be a number of seconds from 0 to 3600";
                    return std::nullopt;
                }
                *field = static_cast<float>(j[key].get<double>());
            }
            h.seed = j["seed"].get<uint64_t>();
            h.scene = j["scene"].get<int>();
            // Checking each value here lets Prepare convert them without looking at their type
            // again.
            for (const auto& [key, value] : j["store"].items()) {
                if (!value.is_number()) {
                    error = At(file, 1) + "store value of \"" + key + "\" is not a number";
                    return std::nullopt;
                }
            }
            h.store = j["store"];
            continue;
        }
        if (ended) {
            error = At(file, lineNo) + "lines after the end of the replay";
            return std::nullopt;
        }
        if (j.is_object()) {
            if (!j.contains("end") || !j["end"].is_number_unsigned()) {
                error = At(file, lineNo) + "an object line must be the end line";
                return std::nullopt;
            }
            replay.endFrame = j["end"].get<uint64_t>();
            // Equal is allowed: a run of 60 frames can have a check at 60 followed by an end of
            // 60.
            if (*replay.endFrame < lastFrame) {
                error = At(file, lineNo) + "the end comes before the last frame";
                return std::nullopt;
            }
            if (j.contains("summary")) replay.summary = j["summary"];
            ended = true;
            continue;
        }
        if (!j.is_array() || j.size() != 3 || !j[0].is_number_unsigned() || !j[1].is_string()) {
            error = At(file, lineNo) + "expected [frame, kind, value]";
            return std::nullopt;
        }
        Replay::Step step;
        step.frame = j[0].get<uint64_t>();
        // Several steps may share a frame, but the numbers may not fall, because playback walks
        // the list once from front to back.
        if (step.frame < lastFrame) {
            error = At(file, lineNo) + "frame " + std::to_string(step.frame) + " comes after frame " +
                    std::to_string(lastFrame);
            return std::nullopt;
        }
        lastFrame = step.frame;
        const std::string kind = j[1].get<std::string>();
        if (kind == "dt") {
            if (!j[2].is_number() || !(j[2].get<double>() > 0.0) || j[2].get<double>() > 1.0) {
                error = At(file, lineNo) + "a frame time must be a number in (0, 1]";
                return std::nullopt;
            }
            step.kind = Replay::Step::Kind::Dt;
            step.dt = static_cast<float>(j[2].get<double>());
        } else if (kind == "check") {
            if (!j[2].is_string() || !ParseHex(j[2].get<std::string>(), step.hash)) {
                error = At(file, lineNo) + "a check must be 16 hexadecimal digits";
                return std::nullopt;
            }
            step.kind = Replay::Step::Kind::Check;
        } else {
            InputEvent::Kind k;
            if (!platform::InputEventKindFromName(kind, k)) {
                error = At(file, lineNo) + "unknown kind \"" + kind + "\"";
                return std::nullopt;
            }
            step.kind = Replay::Step::Kind::Input;
            step.input.frame = step.frame;
            step.input.kind = k;
            if (k == InputEvent::Kind::AppPaused || k == InputEvent::Kind::AppResumed) {
                // Nothing to name: the whole game paused or resumed.
            } else if (k == InputEvent::Kind::Horizontal) {
                if (!j[2].is_number()) {
                    error = At(file, lineNo) + "an axis value must be a number";
                    return std::nullopt;
                }
                // Held to the range -1 to 1, so a value of 1.5 in the file plays as 1.
                step.input.value = std::clamp(static_cast<float>(j[2].get<double>()), -1.0f, 1.0f);
            } else {
                if (!j[2].is_string() || j[2].get<std::string>().empty()) {
                    error = At(file, lineNo) + "a button needs its object path";
                    return std::nullopt;
                }
                step.input.target = j[2].get<std::string>();
            }
        }
        replay.steps.push_back(std::move(step));
    }
    if (lineNo == 0) {
        error = file.string() + " is empty";
        return std::nullopt;
    }
    // Without an end line the run did not finish, even if each line that is there was readable.
    if (!ended) replay.cutShort = true;
    return replay;
}

// ---- playback ------------------------------------------------------------------------------

void ReplayPlayer::Prepare(platform::Engine& engine) {
    // Call this before the first frame. It sets the ad times and the stored progress; the header's
    // seed, scene and ads are not applied here.
    auto& services = engine.Get<platform::ServiceSettings>();
    if (replay_.header.adLoadSeconds >= 0.0f) services.adLoadSeconds = replay_.header.adLoadSeconds;
    if (replay_.header.adVideoSeconds >= 0.0f) services.adVideoSeconds = replay_.header.adVideoSeconds;
    platform::ProgressStore& s = engine.store();
    for (const auto& [key, value] : replay_.header.store.items()) {
        // The way a number is written decides its type in the store. The recorder writes floats as
        // doubles, so 2.0 appears as "2.0" and not as an integer, and comes back as a float.
        if (value.is_number_integer())
            s.SetInt(key, value.get<int>());
        else
            s.SetFloat(key, static_cast<float>(value.get<double>()));
    }
}

uint64_t ReplayPlayer::frames() const {
    // A replay that was cut short has no end line, so it lasts until the frame of its last step.
    if (replay_.endFrame) return *replay_.endFrame;
    return replay_.steps.empty() ? 0 : replay_.steps.back().frame;
}

// Call it before each frame and run the frame with the returned time. With played_ at 0 it applies
// the steps of frame 0, such as the first "dt" and any inputs, and leaves those of later frames
// waiting.
float ReplayPlayer::Feed(platform::Engine& engine) {
    auto& log = engine.Get<platform::InputLog>();
    while (next_ < replay_.steps.size() && replay_.steps[next_].frame <= played_) {
        const Replay::Step& step = replay_.steps[next_];
        if (step.frame < played_) {  // a check already compared, or nothing left to do
            ++next_;
            continue;
        }
        if (step.kind == Replay::Step::Kind::Dt) {
            dt_ = step.dt;
        } else if (step.kind == Replay::Step::Kind::Input) {
            // Apply returning false is counted, and playback goes on with the next step.
            if (!log.Apply(step.input)) ++missedInputs_;
        } else {
            break;  // a check of the state after this many frames: see Verify
        }
        ++next_;
    }
    return dt_;
}

void ReplayPlayer::Verify(platform::Engine& engine) {
    // The frame just run is counted first: after the 60th call played_ is 60, and a check of frame
    // 60 is compared with the state at that moment.
    ++played_;
    while (next_ < replay_.steps.size() && replay_.steps[next_].frame <= played_ &&
           replay_.steps[next_].kind == Replay::Step::Kind::Check) {
        const Replay::Step& step = replay_.steps[next_];
        // A check for an earlier count is passed over without comparing, as the state has moved on
        // since. divergedAt_ keeps the first mismatch, which is nearest to the cause.
        if (step.frame == played_) {
            if (StateHash(engine) == step.hash)
                ++checksPassed_;
            else if (!divergedAt_)
                divergedAt_ = played_;
        }
        ++next_;
    }
}

}  // namespace es::app
