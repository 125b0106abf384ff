/*
 * Turns the art folder's SVG and JSON files into plain data, gathering complaints as text on the
 * way. Load reads the shapes of the images first, because looks and backdrops then copy their
 * aspects from that table. ParseLook settles a look's parts before its poses and its poses before
 * its rules, since keys are stored by part index and rules by pose index. CheckArt loads a
 * catalogue of its own and adds the cross-check Load leaves out: images that are named but were
 * not found.
 */
#include "frontend/ArtCatalog.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace es::frontend {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// `ok` is taken before the read, so it tells whether the file opened: an empty file gives empty
// text with `ok` true, a missing one empty text with `ok` false.
std::string ReadText(const fs::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Display(const fs::path& file) {
    // Problems name files from the assets folder on, as the scene checks do.
    const std::string s = file.generic_string();
    // The last "/art/" counts, so a parent folder of that name does not cut the path early; the +1
    // drops the slash: "/home/art/game/assets/art/looks/a.json" becomes "art/looks/a.json".
    const size_t at = s.rfind("/art/");
    return at == std::string::npos ? s : s.substr(at + 1);
}

// An absent key is fine and leaves `out` as it was; a value of the wrong type is reported and
// leaves it too. Callers here ignore the result and rely on `out` holding its default beforehand.
bool ReadNumber(const json& j, const char* key, float& out, const std::string& where,
                std::vector<std::string>& problems) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) {
        problems.push_back(where + ": \"" + key + "\" must be a number");
        return false;
    }
    out = j[key].get<float>();
    return true;
}

bool ReadPair(const json& j, const char* key, float& a, float& b, const std::string& where,
              std::vector<std::string>& problems) {
    // On a const json, operator[] must not be given an absent key, so contains() has to come
    // first.
    if (!j.contains(key)) return true;
    const json& v = j[key];
    // Both entries are checked before either is stored, so a half-wrong pair never changes `a`
    // alone.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        problems.push_back(where + ": \"" + key + "\" must be two numbers");
        return false;
    }
    a = v[0].get<float>();
    b = v[1].get<float>();
    return true;
}

}  // namespace

int ArtLook::PoseIndex(std::string_view pose) const {
    for (size_t i = 0; i < poses.size(); ++i)
        if (poses[i].name == pose) return static_cast<int>(i);
    return -1;
}

// Only poses[0] is looked at, since without rules the idle pose is the one that plays. One key is
// enough to count, whether on a part or on the root.
bool ArtLook::Lives() const {
    if (!rules.empty() || facesMotion) return true;
    if (poses.empty()) return false;
    if (!poses[0].rootKeys.empty()) return true;
    for (const auto& keys : poses[0].keys)
        if (!keys.empty()) return true;
    return false;
}

float SvgAspect(std::string_view svgText) {
    // Only the first 4096 characters are searched, which keeps the cost small for large drawings;
    // size attributes must appear within them.
    const std::string_view text = svgText.substr(0, std::min<size_t>(svgText.size(), 4096));
    // The numbers of an attribute's quoted value, e.g. viewBox="0 0 120 180".
    auto numbers = [&](std::string_view attribute) {
        std::vector<float> out;
        const size_t at = text.find(attribute);
        if (at == std::string_view::npos) return out;
        const size_t open = text.find('"', at);
        // An unclosed or missing quote leaves `close` at npos and gives an empty list, which
        // callers treat as no such attribute.
        const size_t close = open == std::string_view::npos ? open : text.find('"', open + 1);
        if (close == std::string_view::npos) return out;
        std::istringstream in(std::string(text.substr(open + 1, close - open - 1)));
        std::string word;
        while (in >> word) {
            // SVG lets commas separate the numbers: "0,0,120,180" arrives as one word, becomes "0
            // 0 120 180" and yields four values.
            for (char& c : word)
                if (c == ',') c = ' ';
            std::istringstream part(word);
            float v = 0.0f;
            while (part >> v) out.push_back(v);
        }
        return out;
    };
    // The viewBox wins over width and height: "0 0 120 180" gives 120 / 180, about 0.67. Exactly
    // four numbers and positive sizes are required, which also keeps the division away from zero.
    if (const std::vector<float> box = numbers("viewBox="); box.size() == 4 && box[2] > 0.0f && box[3] > 0.0f)
        return box[2] / box[3];
    // The leading space keeps names that merely end in the word, such as stroke-width, from
    // matching.
    const std::vector<float> w = numbers(" width=");
    const std::vector<float> h = numbers(" height=");
    if (!w.empty() && !h.empty() && w[0] > 0.0f && h[0] > 0.0f) return w[0] / h[0];
    return 0.0f;
}

// False means the look is unusable and the caller must drop `out`, which may be partly filled.
// True can still come with new problems, for parts, keys or rules that were skipped or given a
// fallback.
bool ArtCatalog::ParseLook(std::string_view text, const std::string& name, const std::string& where,
                           ArtLook& out, std::vector<std::string>& problems) {
    // `problems` may already hold the reports of other looks; this marks where this look's own
    // begin, for the pose check at the end.
    const size_t before = problems.size();
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
    // catches.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        problems.push_back(where + ": not a JSON object");
        return false;
    }
    out = ArtLook{};
    out.name = name;
    if (j.contains("replacesPieces"))
        out.replacesPieces = j["replacesPieces"].is_boolean() && j["replacesPieces"].get<bool>();
    if (j.contains("facesMotion")) {
        if (j["facesMotion"].is_boolean())
            out.facesMotion = j["facesMotion"].get<bool>();
        else
            problems.push_back(where + ": \"facesMotion\" must be true or false");
    }

    // A look of one image that fills the sprite: {"image": "crate"}.
    if (j.contains("image")) {
        if (!j["image"].is_string()) {
            problems.push_back(where + ": \"image\" must be a name");
            return false;
        }
        // The box stays zero because a `fill` part takes the sprite's size. This part goes in
        // first, so a look with both "image" and "parts" has "body" at index 0 and the listed
        // parts after it.
        ArtPart part;
        part.name = "body";
        part.image = j["image"].get<std::string>();
        part.fill = true;
        part.tile = j.value("tile", false);
        out.parts.push_back(part);
    }
    if (j.contains("parts")) {
        if (!j["parts"].is_array()) {
            problems.push_back(where + ": \"parts\" must be a list");
            return false;
        }
        for (size_t i = 0; i < j["parts"].size(); ++i) {
            const json& p = j["parts"][i];
            // The number is the position in the JSON list. Skipped entries take no place in
            // out.parts, so it can differ from the part's index there.
            const std::string at = where + ": part " + std::to_string(i);
            if (!p.is_object() || !p.contains("image") || !p["image"].is_string()) {
                problems.push_back(at + ": needs an \"image\"");
                continue;
            }
            ArtPart part;
            // A part without a name goes by its image's name, and pose keys can address it that
            // way.
            part.name = p.value("name", p["image"].get<std::string>());
            part.image = p["image"].get<std::string>();
            if (p.contains("box")) {
                const json& b = p["box"];
                if (!b.is_array() || b.size() != 4 ||
                    !std::all_of(b.begin(), b.end(), [](const json& v) { return v.is_number(); })) {
                    problems.push_back(at + ": \"box\" must be four numbers (x, y, width, height)");
                    continue;
                }
                part.x = b[0].get<float>();
                part.y = b[1].get<float>();
                part.w = b[2].get<float>();
                part.h = b[3].get<float>();
                if (part.w <= 0.0f || part.h <= 0.0f) {
                    problems.push_back(at + ": \"box\" needs a positive width and height");
                    continue;
                }
            } else {
                part.fill = true;
            }
            // The default pivot is the box's centre: x -1, y 0, width 2, height 3 gives (0, 1.5).
            // It is set before ReadPair so that an absent or malformed "pivot" leaves it in place.
            // A fill part has a zero box and so gets (0, 0).
            part.pivot = {part.x + part.w * 0.5f, part.y + part.h * 0.5f};
            ReadPair(p, "pivot", part.pivot.x, part.pivot.y, at, problems);
            part.tile = p.value("tile", false);
            part.hidden = p.value("hidden", false);
            out.parts.push_back(part);
        }
    }
    // Also reached when every listed part was skipped above, so an accepted look has at least one
    // part.
    if (out.parts.empty()) {
        problems.push_back(where + ": a look needs an \"image\" or \"parts\"");
        return false;
    }
    {
        // Starting from 0 means the default root pivot is never above the object's centre: parts
        // with y at -1.5 and -0.2 give -1.5, parts that all start above the centre give 0.
        float bottom = 0.0f;
        for (const ArtPart& part : out.parts) bottom = std::min(bottom, part.y);
        out.rootPivot = {0.0f, bottom};
        ReadPair(j, "rootPivot", out.rootPivot.x, out.rootPivot.y, where, problems);
        ReadPair(j, "size", out.size.x, out.size.y, where, problems);
        if (out.size.x < 0.0f || out.size.y < 0.0f) {
            problems.push_back(where + ": \"size\" must not be negative");
            // Zero is the "no size given" value, so a negative size leaves the boxes in plain
            // world units.
            out.size = {};
        }
    }

    // Poses: idle always exists (a still one when not written).
    ArtPose idle;
    idle.name = "idle";
    // Index 0 is taken before any pose is read. Lives() and the fallback of the rules below both
    // count on idle being there.
    out.poses.push_back(idle);
    if (j.contains("poses")) {
        if (!j["poses"].is_object()) {
            problems.push_back(where + ": \"poses\" must be an object of named poses");
        } else {
            for (const auto& [poseName, p] : j["poses"].items()) {
                const std::string at = where + ": pose \"" + poseName + "\"";
                ArtPose pose;
                pose.name = poseName;
                if (!p.is_object()) {
                    problems.push_back(at + ": must be an object");
                    // The pose is dropped, and a rule that names it is later treated like a rule
                    // for a pose that was never written.
                    continue;
                }
                ReadNumber(p, "length", pose.length, at, problems);
                // A length of zero or less is reported but the pose is kept, at one second.
                // Written as a negation, the test would refuse a NaN as well.
                if (!(pose.length > 0.0f)) {
                    problems.push_back(at + ": \"length\" must be above 0");
                    pose.length = 1.0f;
                }
                pose.loop = p.value("loop", true);
                // Must come before the keys are read: they are stored at their part's index, so
                // the outer list needs a slot for each part.
                pose.keys.resize(out.parts.size());
                if (p.contains("keys") && p["keys"].is_object()) {
                    for (const auto& [partName, keys] : p["keys"].items()) {
                        // Named again: the browser build's clang 14 cannot capture a structured binding.
                        const std::string& wanted = partName;
                        // The first part with the name gets the keys, so when two parts share a
                        // name the second stays at rest.
                        auto it = std::find_if(out.parts.begin(), out.parts.end(),
                                               [&](const ArtPart& part) { return part.name == wanted; });
                        // "root" is let through although no part has that name, and its keys then
                        // go to rootKeys. If a part is itself called "root", the search finds it
                        // and the keys move that part instead.
                        if (it == out.parts.end() && partName != "root") {
                            problems.push_back(at + ": no part \"" + partName + "\"");
                            continue;
                        }
                        if (!keys.is_array()) {
                            problems.push_back(at + ": keys of \"" + partName + "\" must be a list");
                            continue;
                        }
                        auto& list = it == out.parts.end()
                                         ? pose.rootKeys
                                         : pose.keys[static_cast<size_t>(it - out.parts.begin())];
                        for (const json& k : keys) {
                            if (!k.is_object()) {
                                problems.push_back(at + ": a key of \"" + partName + "\" is not an object");
                                continue;
                            }
                            // Fields left out take the rest values, not those of the key before:
                            // {"t": 0.5, "angle": 30} means no offset, scale 1 and full alpha at
                            // half a second.
                            PartKey key;
                            const std::string kat = at + " \"" + partName + "\"";
                            ReadNumber(k, "t", key.t, kat, problems);
                            ReadNumber(k, "x", key.x, kat, problems);
                            ReadNumber(k, "y", key.y, kat, problems);
                            ReadNumber(k, "angle", key.angle, kat, problems);
                            ReadNumber(k, "sx", key.sx, kat, problems);
                            ReadNumber(k, "sy", key.sy, kat, problems);
                            ReadNumber(k, "alpha", key.alpha, kat, problems);
                            list.push_back(key);
                        }
                        // Keys may be written in any order, but ArtPose promises time order. The
                        // stable sort keeps keys with an equal `t` in the order they were written.
                        std::stable_sort(list.begin(), list.end(),
                                         [](const PartKey& a, const PartKey& b) { return a.t < b.t; });
                    }
                } else if (p.contains("keys")) {
                    problems.push_back(at + ": \"keys\" must be an object of part names");
                }
                // A written idle replaces the still one in place, so index 0 stays idle; other
                // poses are appended. With "death", "idle" and "walk" the list becomes idle,
                // death, walk.
                if (poseName == "idle")
                    out.poses[0] = std::move(pose);
                else
                    out.poses.push_back(std::move(pose));
            }
        }
    }
    // The still idle pose never went through the loop above and has no key lists yet; this gives
    // every pose one list per part.
    for (ArtPose& pose : out.poses) pose.keys.resize(out.parts.size());

    if (j.contains("states")) {
        if (!j["states"].is_array()) {
            problems.push_back(where + ": \"states\" must be a list of rules");
        } else {
            // Rules are appended in written order, which is their priority.
            for (size_t i = 0; i < j["states"].size(); ++i) {
                const json& r = j["states"][i];
                const std::string at = where + ": state " + std::to_string(i);
                if (!r.is_object() || !r.contains("pose") || !r["pose"].is_string()) {
                    problems.push_back(at + ": needs a \"pose\"");
                    continue;
                }
                PoseRule rule;
                rule.pose = r["pose"].get<std::string>();
                // The causes are tried in this order, so a rule with both a "bool" and a "trigger"
                // becomes a Bool rule and the trigger is ignored.
                if (r.contains("bool") && r["bool"].is_string()) {
                    rule.cause = PoseCause::Bool;
                    rule.param = r["bool"].get<std::string>();
                } else if (r.contains("trigger") && r["trigger"].is_string()) {
                    rule.cause = PoseCause::Trigger;
                    rule.param = r["trigger"].get<std::string>();
                } else if (r.value("when", std::string()) == "hurt") {
                    rule.cause = PoseCause::Hurt;
                } else if (r.value("when", std::string()) == "moving") {
                    rule.cause = PoseCause::Moving;
                } else {
                    problems.push_back(
                        at + ": needs a \"bool\", a \"trigger\" or \"when\": \"hurt\" or \"moving\"");
                    continue;
                }
                // Needs the finished pose list, which is why "states" is read after "poses".
                const int index = out.PoseIndex(rule.pose);
                if (index < 0)
                    problems.push_back(where + ": no pose \"" + rule.pose + "\" (idle is drawn instead)");
                // A missing pose turns -1 into 0, the idle pose. The rule is kept, not dropped, so
                // it holds its place ahead of later rules and shows idle when it applies.
                rule.poseIndex = std::max(index, 0);
                out.rules.push_back(std::move(rule));
            }
        }
    }
    // Having rules is what marks a look as a character here; a plain crate is not asked for a
    // walk. A pose already reported for a rule is not reported again: if a rule names a missing
    // "walk", the search finds that message. Only this look's messages are searched, or another
    // look's missing "walk" would hide this one.
    if (!out.rules.empty()) {
        for (const char* needed : kCharacterPoses)
            if (out.PoseIndex(needed) < 0 &&
                std::none_of(problems.begin() + static_cast<std::ptrdiff_t>(before), problems.end(),
                             [&](const std::string& p) {
                                 return p.find(std::string("no pose \"") + needed + "\"") !=
                                        std::string::npos;
                             }))
                problems.push_back(where + ": no pose \"" + needed + "\" (idle is drawn instead)");
    }
    return true;
}

ArtCatalog ArtCatalog::Load(const fs::path& assetsDir) {
    ArtCatalog c;
    c.artDir_ = assetsDir / "art";
    std::error_code ec;
    // No art folder is not a problem: the catalogue stays empty and no complaint is made.
    if (!fs::is_directory(c.artDir_, ec)) return c;

    // Lists one folder's files by exact extension. The error-code overloads keep a missing folder
    // from throwing; it simply gives no files. Directory order is unspecified, so sorting keeps
    // the order of the problems the same from run to run.
    auto files = [&](const char* folder, const char* extension) {
        std::vector<fs::path> out;
        for (fs::directory_iterator it(c.artDir_ / folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == extension) out.push_back(it->path());
        ec.clear();
        std::sort(out.begin(), out.end());
        return out;
    };

    for (const fs::path& svg : files("sprites", ".svg")) {
        bool ok = false;
        const std::string text = ReadText(svg, ok);
        const float aspect = ok ? SvgAspect(text) : 0.0f;
        if (aspect <= 0.0f) {
            c.problems_.push_back(Display(svg) + ": no readable viewBox or width and height");
            // The image is still entered, with a square shape, so HasImage() finds it and CheckArt
            // does not also call it missing.
            c.imageAspects_[svg.stem().string()] = 1.0f;
        } else {
            c.imageAspects_[svg.stem().string()] = aspect;
        }
    }
    for (const fs::path& file : files("looks", ".json")) {
        bool ok = false;
        const std::string text = ReadText(file, ok);
        ArtLook look;
        if (!ok) {
            c.problems_.push_back(Display(file) + ": cannot be read");
            continue;
        }
        if (!ParseLook(text, file.stem().string(), Display(file), look, c.problems_)) continue;
        // Works only because the sprites were read first. An image that was not found leaves the
        // aspect at 1.
        for (ArtPart& part : look.parts)
            if (auto it = c.imageAspects_.find(part.image); it != c.imageAspects_.end())
                part.tileAspect = it->second;
        c.looks_[look.name] = std::move(look);
    }
    for (const fs::path& file : files("backdrops", ".json")) {
        bool ok = false;
        // A file that does not open gives empty text, which parses to a discarded value, so one
        // test below covers unreadable, broken and wrongly shaped files.
        const json j = json::parse(ReadText(file, ok), nullptr, false);
        const std::string where = Display(file);
        if (!ok || j.is_discarded() || !j.is_object() || !j.contains("layers") || !j["layers"].is_array()) {
            c.problems_.push_back(where + ": needs \"layers\", a list of images");
            continue;
        }
        Backdrop b;
        for (const json& l : j["layers"]) {
            if (!l.is_object() || !l.contains("image") || !l["image"].is_string()) {
                c.problems_.push_back(where + ": a layer needs an \"image\"");
                continue;
            }
            BackdropLayer layer;
            layer.image = l["image"].get<std::string>();
            ReadNumber(l, "factor", layer.factor, where, c.problems_);
            ReadNumber(l, "y", layer.y, where, c.problems_);
            ReadNumber(l, "height", layer.height, where, c.problems_);
            // An absent or non-numeric height keeps its default and passes; only a written zero or
            // negative one drops the layer. The other layers still load.
            if (!(layer.height > 0.0f)) {
                c.problems_.push_back(where + ": layer \"" + layer.image + "\" needs a height above 0");
                continue;
            }
            if (auto it = c.imageAspects_.find(layer.image); it != c.imageAspects_.end())
                layer.tileAspect = it->second;
            b.layers.push_back(layer);
        }
        if (j.contains("hides") && j["hides"].is_array())
            for (const json& h : j["hides"])
                if (h.is_string()) b.hides.push_back(h.get<std::string>());
        c.backdrops_[file.stem().string()] = std::move(b);
    }
    return c;
}

// The pointer goes into the map: it stays good while the catalogue lives, also when other looks
// are added, but AddLook with the same name overwrites the look it points to.
const ArtLook* ArtCatalog::FindLook(std::string_view sprite) const {
    if (sprite.empty()) return nullptr;
    auto it = looks_.find(sprite);
    return it == looks_.end() ? nullptr : &it->second;
}

const Backdrop* ArtCatalog::FindBackdrop(std::string_view scene) const {
    auto it = backdrops_.find(scene);
    return it == backdrops_.end() ? nullptr : &it->second;
}

// Builds the path without looking at the disk; HasImage() tells whether Load found such a file.
fs::path ArtCatalog::ImageFile(std::string_view image) const {
    return artDir_ / "sprites" / (std::string(image) + ".svg");
}

bool ArtCatalog::HasImage(std::string_view image) const {
    return imageAspects_.find(image) != imageAspects_.end();
}

// The set removes repeats and sorts the names. Images without a file are included, and CheckArt
// depends on that.
std::vector<std::string> ArtCatalog::UsedImages() const {
    std::set<std::string> used;
    for (const auto& [name, look] : looks_)
        for (const ArtPart& part : look.parts) used.insert(part.image);
    for (const auto& [name, backdrop] : backdrops_)
        for (const BackdropLayer& layer : backdrop.layers) used.insert(layer.image);
    return {used.begin(), used.end()};
}

std::vector<std::string> CheckArt(const fs::path& assetsDir) {
    const ArtCatalog catalog = ArtCatalog::Load(assetsDir);
    std::vector<std::string> problems = catalog.problems();
    for (const auto& [name, look] : catalog.looks())
        for (const ArtPart& part : look.parts)
            if (!catalog.HasImage(part.image))
                problems.push_back("art/looks/" + name + ".json: part \"" + part.name +
                                   "\": no image art/sprites/" + part.image + ".svg");
    // This list covers looks and backdrops alike. Missing images of looks were reported just
    // above, with their file name, so the search leaves only those that backdrops alone use. The
    // slash in front matters: without it, a report on "bigtree.svg" would hide a missing "tree".
    for (const std::string& image : catalog.UsedImages())
        if (!catalog.HasImage(image) &&
            std::none_of(problems.begin(), problems.end(), [&](const std::string& p) {
                return p.find("/" + image + ".svg") != std::string::npos;
            }))
            problems.push_back("art/backdrops: no image art/sprites/" + image + ".svg");
    return problems;
}

}  // namespace es::frontend
