/*
 * Turns the JSON text of a scene or template into an ObjectTree and builds live objects from such
 * a tree. CompileTree parses the text and lets a TreeCompiler walk the objects, which copies a
 * template's nodes in where an instance stands and notes object references by path, to become node
 * indices once the whole file is read. BuildTree later works from the tree alone, in two passes:
 * objects, components and plain values first, references between objects second. Mistakes go to
 * Problems and reading goes on where it can, so one run can show several. Both halves rely on
 * parents standing before their children in the tree.
 */
#include "platform/data/SceneData.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "platform/data/AssetDb.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::platform {

// File order matters to people reading the messages (and to fields set in order).
using Json = nlohmann::ordered_json;

// ---- messages ----------------------------------------------------------------------------

Problems::~Problems() {
    if (count_ > kMaxPerFile)
        out_.push_back(file_ + ": " + std::to_string(count_ - kMaxPerFile) + " more problems not shown");
}

// Counts a problem even when it is past the limit, since the destructor works out the number of
// hidden ones from count_. An empty `where` leaves its part out, which suits problems of the file
// as a whole.
void Problems::Add(std::string_view where, std::string_view what) {
    if (++count_ > kMaxPerFile) return;
    std::string line = file_;
    line += ": ";
    if (!where.empty()) {
        line += where;
        line += ": ";
    }
    line += what;
    out_.push_back(std::move(line));
}

// Builds the place part of a message, leaving out empty parts. Where("Robot/Arm", "Mover",
// "speed") gives: object "Robot/Arm", component Mover, field "speed". A field without a component
// names a key of the object itself, such as "position".
std::string Where(std::string_view objectPath, std::string_view component, std::string_view field) {
    std::string s = "object \"";
    s += objectPath;
    s += '"';
    if (!component.empty()) {
        s += ", component ";
        s += component;
    }
    if (!field.empty()) {
        s += ", field \"";
        s += field;
        s += '"';
    }
    return s;
}

namespace {

/// Text copied from a file into a message: printable ASCII only, so that a hostile
/// file cannot put control codes or broken characters on the maintainer's terminal.
std::string Printable(std::string_view s, size_t max = 60) {
    std::string out;
    for (char ch : s) {
        if (out.size() >= max) {
            out += "...";
            break;
        }
        unsigned char c = static_cast<unsigned char>(ch);
        out += (c >= 0x20 && c < 0x7f) ? ch : '?';
    }
    return out;
}

std::string Show(const Json& v) {
    // The `replace` handler matters: by default dump throws on a string that is not valid UTF-8,
    // and a message about a bad value would then end in an exception. The whole value is dumped on
    // one line and then cut by Printable.
    return Printable(v.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string Quoted(std::string_view s) {
    return "\"" + Printable(s) + "\"";
}

// Common form of the type errors, for example: expected a number, got "fast". The value is shown
// as JSON, so a string keeps its quotes and can be told from a bare number.
std::string Expected(std::string_view what, const Json& v) {
    std::string s = "expected ";
    s += what;
    s += ", got ";
    s += Show(v);
    return s;
}

// ---- value readers: an empty string means success -----------------------------------------

std::string ReadBool(const Json& v, bool& out) {
    // Like ReadFloat, ReadInt and ReadString below, this leaves `out` alone on failure, so a
    // caller that passes in a default still has it after an error. 0 and 1 are not taken as
    // booleans.
    if (!v.is_boolean()) return Expected("true or false", v);
    out = v.get<bool>();
    return {};
}

std::string ReadFloat(const Json& v, float& out) {
    if (!v.is_number()) return Expected("a number", v);
    // Read as a double first so that the range can be tested before narrowing; converting a double
    // beyond the float range is undefined. 1e39 is refused here, while 0.1 is simply rounded to
    // the nearest float.
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
        return "number out of range: " + Show(v);
    out = static_cast<float>(d);
    return {};
}

std::string ReadInt(const Json& v, int& out) {
    // The unsigned case has to come first, because is_number_integer is true for unsigned values
    // as well. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range test
    // below.
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT_MAX)) return "integer out of range: " + Show(v);
        out = static_cast<int>(u);
        return {};
    }
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i < INT_MIN || i > INT_MAX) return "integer out of range: " + Show(v);
        out = static_cast<int>(i);
        return {};
    }
    // A float with no fraction counts as an integer, so 3.0 and 3e2 give 3 and 300. 2.5, or a
    // float outside the int range, falls through to the "expected an integer" message. The range
    // test has to precede the cast, which is undefined for values that do not fit.
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::isfinite(d) && std::floor(d) == d && d >= INT_MIN && d <= INT_MAX) {
            out = static_cast<int>(d);
            return {};
        }
    }
    return Expected("an integer", v);
}

std::string ReadString(const Json& v, std::string& out) {
    if (!v.is_string()) return Expected("a string", v);
    out = v.get<std::string>();
    return {};
}

/// [x, y] or [x, y, z]; a missing z is `defaultZ`.
std::string ReadVec(const Json& v, Vec3& out, float defaultZ) {
    const char* kWhat = "[x, y] or [x, y, z]";
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return Expected(kWhat, v);
    // The parts are gathered in a local array and copied only when all are good, so a bad third
    // number cannot leave `out` half changed. With defaultZ 1, [2, 3] becomes (2, 3, 1).
    float c[3] = {0.0f, 0.0f, defaultZ};
    for (size_t i = 0; i < v.size(); ++i)
        if (!ReadFloat(v[i], c[i]).empty()) return Expected(kWhat, v);
    out = {c[0], c[1], c[2]};
    return {};
}

// Value of one hexadecimal digit in either case, or -1 for another character; ReadColor relies on
// the negative value to refuse the string.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string ReadColor(const Json& v, Color& out) {
    const char* kWhat = "a colour [r, g, b], [r, g, b, a] (0 to 1) or \"#rrggbb[aa]\"";
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        // The length is settled before any digit is read: 7 characters for "#rrggbb", 9 with
        // alpha. The loop below indexes on the strength of this, and the short-circuit keeps s[0]
        // from being looked at in an empty string.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Expected(kWhat, v);
        float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // Takes two digits a turn: three turns for 7 characters, four for 9. "#ff8000" gives
        // 255/255 = 1, 128/255 = about 0.502 and 0, and alpha keeps its starting value of 1.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return Expected(kWhat, v);
            c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return {};
    }
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return Expected(kWhat, v);
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!ReadFloat(v[i], c[i]).empty()) return Expected(kWhat, v);
        // Only the list form needs a range test, since two hex digits cannot leave 0 to 1. It has
        // its own message because the shape is right and just a number is off.
        if (c[i] < 0.0f || c[i] > 1.0f) return "colour parts go from 0 to 1, got " + Show(v);
    }
    out = {c[0], c[1], c[2], c[3]};
    return {};
}

/// {"<key>": "text"} or null (none). Used for object and template references.
std::string ReadRef(const Json& v, const char* key, std::optional<std::string>& out) {
    // Cleared first, so an empty optional with an empty error text means "no reference". That
    // differs from a reference with an empty path, which holds a value and is judged later by
    // ResolveReferences.
    out.reset();
    if (v.is_null()) return {};
    std::string what = std::string("{\"") + key +
                       "\": " + (std::string_view(key) == "object" ? "path" : "name") + "} or null";
    if (!v.is_object()) return Expected(what, v);
    auto it = v.find(key);
    if (it == v.end()) return Expected(what, v);
    // Extra keys are refused rather than ignored, so a reference with a misplaced or misspelt
    // addition is noticed. `key` itself is already known to be present at this point.
    for (const auto& [k, ignored] : v.items())
        if (k != key) return "unexpected key " + Quoted(k) + " in a reference";
    // {"object": null} means the same as a bare null: nothing is referenced, and that is no error.
    if (it->is_null()) return {};
    if (!it->is_string()) return Expected(what, v);
    out = it->get<std::string>();
    return {};
}

/// A value passed to an operation: none, a boolean, a number or a string.
std::string ReadOpArg(const Json& v, OpArg& out) {
    // The JSON spelling picks the type held by `out`: 3 is stored as an int, but 3.0 as a float,
    // although ReadInt alone would accept 3.0 as an integer. The integer test must come before
    // is_number, which is true for both.
    if (v.is_null()) {
        out = std::monostate{};
    } else if (v.is_boolean()) {
        out = v.get<bool>();
    } else if (v.is_number_integer()) {
        int i = 0;
        if (auto err = ReadInt(v, i); !err.empty()) return err;
        out = i;
    } else if (v.is_number()) {
        float f = 0.0f;
        if (auto err = ReadFloat(v, f); !err.empty()) return err;
        out = f;
    } else if (v.is_string()) {
        out = v.get<std::string>();
    } else {
        return Expected("a boolean, a number or a string", v);
    }
    return {};
}

/// Where a parse error is, as line and column (1-based) from the byte count.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t byte) {
    size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {line, end - lineStart + 1};
}

/// The deepest nesting of [ and { (outside strings), and where it first passes `limit`.
bool NestingWithin(std::string_view text, int limit, size_t& where) {
    // A plain scan that runs before the parser and needs no recursion or memory of its own. It
    // counts brackets only; whether they match in kind and number is left to the parser.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            // Without this, brackets in the rest of the string would be counted as nesting.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // `where` is set only on failure, and as i + 1, because LineColumn expects the 1-based
            // count that the parser's errors use.
            if (++depth > limit) {
                where = i + 1;
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket at depth 0 is passed over. If it took the depth below zero,
            // later opening brackets could go deeper than the limit unseen.
            --depth;
        }
    }
    return true;
}

/// Parses `text` into `doc`; on failure says why and where (line and column).
std::string ParseJson(std::string_view text, Json& doc) {
    size_t deepAt = 0;
    // Depth is checked before parsing so that an overly nested text is refused without a document
    // being built from it.
    if (!NestingWithin(text, TreeLimits::kMaxJsonDepth, deepAt)) {
        auto [line, column] = LineColumn(text, deepAt);
        return "nesting deeper than " + std::to_string(TreeLimits::kMaxJsonDepth) + " levels at line " +
               std::to_string(line) + ", column " + std::to_string(column);
    }
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // e.byte is the number of bytes read when the error was noticed, the form LineColumn
        // takes.
        auto [line, column] = LineColumn(text, e.byte);
        std::string detail = e.what();
        // nlohmann prefixes its own position; ours is counted the same way, keep the reason only.
        if (size_t at = detail.find("column "); at != std::string::npos)
            if (size_t colon = detail.find(": ", at); colon != std::string::npos)
                detail = detail.substr(colon + 2);
        return "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
               ": " + Printable(detail, 200);
    } catch (const std::exception& e) {
        // Reached by errors that are not syntax errors and carry no byte position, such as a
        // number too large for a double (1e999), which the library reports as out_of_range.
        return std::string("cannot parse the file: ") + Printable(e.what(), 200);
    }
    return {};
}

bool IsNameChar(char c) {
    // '/' is absent because IsValidAssetName splits at it before testing characters. The ranges
    // are spelled out to keep the test free of the locale.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '-' || c == '(' || c == ')' || c == '.';
}

// ---- the compiler -------------------------------------------------------------------------------

class TreeCompiler {
  public:
    // One compiler serves one file: the members below gather the state of a single run.
    TreeCompiler(AssetDb& db, FileKind kind, Problems& problems, int nesting)
        : db_(db), kind_(kind), problems_(problems), nesting_(nesting) {}

    // To be called once per compiler, since it moves tree_ and out_ away at the end.
    CompileOutput Run(std::string_view text);

  private:
    // Facts needed while compiling but not in the tree; info_[i] belongs to tree_.nodes[i]. In a
    // template whose root is "Robot", its child "Arm" has the key "Arm" but the display name
    // "Robot/Arm", as references there start below the root.
    struct NodeInfo {
        std::string key;      // how references name it
        std::string display;  // how messages name it
        int depth = 1;
    };
    // A reference that waits until all objects are known. It holds indices instead of pointers,
    // because the vectors of nodes, components and fields still grow and may move their contents.
    // `slot` counts within the binding's events if `event` is set, otherwise within its objects.
    struct PendingRef {
        int node;
        size_t component;
        size_t field;
        size_t slot;
        bool event;
        std::string path;
        std::string where;
    };

    void AddObject(const Json& desc, int parent, size_t siblingIndex);
    void AddInstance(const Json& desc, int parent, const std::string& display);
    void ReadComponent(const Json& desc, int node, size_t index);
    bool ReadField(const Json& v, const FieldInfo& field, FieldBinding& b, int node, size_t comp,
                   size_t fieldIndex, const std::string& where);
    std::optional<TemplateLink> Link(const std::string& name, const std::string& where);
    int Register(int parent, const std::string& name);
    std::string ChildDisplay(int parent, const std::string& name) const;
    // Top-level objects have parent -1 and depth 1; a child is one deeper than its parent.
    int Depth(int parent) const { return parent < 0 ? 1 : info_[static_cast<size_t>(parent)].depth + 1; }
    bool RoomFor(size_t count, const std::string& where);
    void ResolveReferences();
    int Lookup(std::string_view path) const;

    AssetDb& db_;
    FileKind kind_;
    Problems& problems_;
    // How many template loads deep this file is; AddInstance passes one more to LoadNow.
    int nesting_;
    ObjectTree tree_;
    std::vector<NodeInfo> info_;
    // From NodeInfo::key to node index. It is filled by Register and read by Lookup, so both must
    // form paths in the same way.
    std::unordered_map<std::string, int> byPath_;
    std::vector<PendingRef> pending_;
    CompileOutput out_;
    // Keeps the "too many objects" message to one per file, however many objects are turned away
    // after it.
    bool reportedFull_ = false;
};

// Text that does not parse, or whose top level is not an object, gives a default CompileOutput.
// Past that point a tree is made even if problems were found, so a caller has to look at Problems
// as well as at the tree.
CompileOutput TreeCompiler::Run(std::string_view text) {
    Json doc;
    if (std::string err = ParseJson(text, doc); !err.empty()) {
        problems_.Add({}, err);
        return {};
    }

    const char* shape =
        kind_ == FileKind::Scene ? "a scene {\"objects\": [...]}" : "a template {\"root\": {...}}";
    const char* key = kind_ == FileKind::Scene ? "objects" : "root";
    if (!doc.is_object()) {
        problems_.Add({}, Expected(shape, doc));
        return {};
    }
    // Unknown keys are reported but do not stop the run, so the objects below are still checked.
    for (const auto& [k, ignored] : doc.items()) {
        if (k == key) continue;
        if (kind_ == FileKind::Template && k == "objects")
            problems_.Add({}, "a template file holds one tree: {\"root\": {...}}, not \"objects\"");
        else
            problems_.Add({}, "unknown key " + Quoted(k) + " (expected " + shape + ")");
    }
    auto top = doc.find(key);
    if (top == doc.end()) {
        problems_.Add({}, std::string("missing \"") + key + "\" (expected " + shape + ")");
    } else if (kind_ == FileKind::Scene) {
        if (!top->is_array()) {
            problems_.Add({}, std::string("\"objects\": ") + Expected("a list of objects", *top));
        } else {
            for (size_t i = 0; i < top->size(); ++i) AddObject((*top)[i], -1, i);
        }
    } else {
        AddObject(*top, -1, 0);
    }
    // Must wait until every object has been added, since a reference may name an object further
    // down the file, and must precede the move of tree_, because it writes the targets into it.
    ResolveReferences();
    out_.tree = std::make_shared<ObjectTree>(std::move(tree_));
    return std::move(out_);
}

std::string TreeCompiler::ChildDisplay(int parent, const std::string& name) const {
    return parent < 0 ? name : info_[static_cast<size_t>(parent)].display + "/" + name;
}

// Enters the node just pushed to tree_.nodes. Both vectors have to grow in step: the index is
// taken from info_.size() and used for tree_.nodes too, so each push needs exactly one Register
// before the next.
int TreeCompiler::Register(int parent, const std::string& name) {
    NodeInfo info;
    if (kind_ == FileKind::Template && parent < 0) {
        info.key = "";  // a template's own paths start below its root
    } else {
        const std::string& parentKey = parent < 0 ? std::string() : info_[static_cast<size_t>(parent)].key;
        // The test for an empty parent key keeps a leading '/' out of paths, both at the top of a
        // scene and directly below a template's root, whose key is empty.
        info.key = parentKey.empty() ? name : parentKey + "/" + name;
    }
    info.display = ChildDisplay(parent, name);
    info.depth = Depth(parent);
    int index = static_cast<int>(info_.size());
    byPath_.emplace(info.key, index);  // the first of equal paths wins, as Find does
    info_.push_back(std::move(info));
    return index;
}

// Asks for `count` nodes at once, so a template instance can be refused before any of its nodes is
// added. A refusal does not end the run; it is up to the caller to leave its object out.
bool TreeCompiler::RoomFor(size_t count, const std::string& where) {
    if (tree_.nodes.size() + count <= TreeLimits::kMaxObjects) return true;
    if (!reportedFull_) {
        problems_.Add(where, "more than " + std::to_string(TreeLimits::kMaxObjects) + " objects in one file");
        reportedFull_ = true;
    }
    return false;
}

// Reads one object and, through its children, the whole branch below it. The node is pushed before
// its children are read, which is what puts parents ahead of children in the tree.
void TreeCompiler::AddObject(const Json& desc, int parent, size_t siblingIndex) {
    std::string fallbackName = "#" + std::to_string(siblingIndex);
    if (desc.is_object()) {
        // An unnamed template instance is called after its template until its root's name is known.
        if (auto t = desc.find("template"); t != desc.end() && t->is_string() && !desc.contains("name")) {
            const auto& templateName = t->get_ref<const std::string&>();
            // "props/Crate" gives "Crate". Without a '/', rfind returns npos, and npos + 1 wraps
            // to 0, so the whole name is taken. A name ending in '/' leaves nothing, and the
            // "#index" name stays.
            std::string last = templateName.substr(templateName.rfind('/') + 1);
            if (!last.empty()) fallbackName = last;
        }
    }
    if (!desc.is_object()) {
        problems_.Add(Where(ChildDisplay(parent, fallbackName)), Expected("an object {\"name\": ...}", desc));
        return;
    }
    // A bad or missing name is reported, but the object is still read under its fallback name,
    // "#2" for the third of a list, so that mistakes in its components and children come to light
    // in the same run.
    std::string name = fallbackName;
    std::string nameError;
    if (auto it = desc.find("name"); it != desc.end()) {
        if (!it->is_string())
            nameError = Expected("a name", *it);
        else if (it->get_ref<const std::string&>().empty())
            nameError = "the name is empty";
        else if (it->get_ref<const std::string&>().find('/') != std::string::npos)
            nameError = "names may not contain '/' (it separates the parts of a path)";
        else
            name = it->get<std::string>();
    } else if (!desc.contains("template")) {
        nameError = "missing \"name\"";
    }
    std::string display = ChildDisplay(parent, name);
    if (!nameError.empty()) problems_.Add(Where(display, {}, "name"), nameError);
    // Instances branch off before the depth and room tests, because for them the template's whole
    // tree has to fit; AddInstance makes both tests itself.
    if (desc.contains("template")) {
        AddInstance(desc, parent, display);
        return;
    }
    if (Depth(parent) > TreeLimits::kMaxHierarchyDepth) {
        problems_.Add(Where(display), "objects nested deeper than " +
                                          std::to_string(TreeLimits::kMaxHierarchyDepth) + " levels");
        return;
    }
    if (!RoomFor(1, Where(display))) return;

    ObjectNode node;
    node.name = name;
    node.parent = parent;
    // Components and children are only remembered in the loop and read after it. They need the
    // index of the finished node, and this way the order of keys in the file has no effect on the
    // order of the work.
    const Json* components = nullptr;
    const Json* children = nullptr;
    for (const auto& [key, value] : desc.items()) {
        std::string err;
        if (key == "name") {
            continue;
        } else if (key == "tag") {
            err = ReadString(value, node.tag);
            if (err.empty() && node.tag.empty()) err = "the tag is empty";
        } else if (key == "layer") {
            std::string layer;
            err = ReadString(value, layer);
            if (err.empty()) {
                node.layer = db_.LayerOf(layer);
                if (node.layer < 0) {
                    err = "unknown layer " + Quoted(layer);
                    // Puts layer 0 back after an unknown name, so the negative result of LayerOf
                    // does not stay in the node.
                    node.layer = 0;
                }
            }
        } else if (key == "active") {
            err = ReadBool(value, node.active);
        } else if (key == "position") {
            err = ReadVec(value, node.position, 0.0f);
        } else if (key == "rotation") {
            Vec3 r;
            // A single number turns about z: 90 becomes (0, 0, 90). A list must have all three
            // parts; the size is tested here because ReadVec would also accept two.
            if (value.is_number()) {
                err = ReadFloat(value, r.z);
            } else if (value.is_array() && value.size() == 3) {
                err = ReadVec(value, r, 0.0f);
            } else {
                err = Expected("degrees about z, or [x, y, z]", value);
            }
            if (err.empty()) node.rotation = {r.x, r.y, r.z};
        } else if (key == "scale") {
            // The missing z of a scale is 1, not 0 as for a position: [2, 2] is to leave z
            // unscaled, where 0 would flatten the object.
            err = ReadVec(value, node.scale, 1.0f);
        } else if (key == "components") {
            if (value.is_array())
                components = &value;
            else
                err = Expected("a list of components", value);
        } else if (key == "children") {
            if (value.is_array())
                children = &value;
            else
                err = Expected("a list of objects", value);
        } else {
            err =
                "unknown key (an object has name, tag, layer, active, position, rotation, scale, components, "
                "children, or template)";
        }
        if (!err.empty()) problems_.Add(Where(display, {}, key), err);
    }

    // Taken before the push, so it is the index the node is about to get. `node` itself is moved
    // from in the next line and must not be used after it.
    int index = static_cast<int>(tree_.nodes.size());
    tree_.nodes.push_back(std::move(node));
    Register(parent, name);
    if (components)
        for (size_t i = 0; i < components->size(); ++i) ReadComponent((*components)[i], index, i);
    if (children)
        for (size_t i = 0; i < children->size(); ++i) AddObject((*children)[i], index, i);
}

// Copies the nodes of a template into this tree below `parent`. The instance is flattened:
// afterwards only the `inlined` mark tells its nodes from those written in the file.
void TreeCompiler::AddInstance(const Json& desc, int parent, const std::string& display) {
    std::string where = Where(display, {}, "template");
    const Json& nameValue = *desc.find("template");
    if (!nameValue.is_string()) {
        problems_.Add(where, Expected("a template name", nameValue));
        return;
    }
    std::string templateName = nameValue.get<std::string>();
    if (!IsValidAssetName(templateName)) {
        problems_.Add(where, Quoted(templateName) + " is not a valid template name");
        return;
    }

    // What an instance may change about the template's root.
    std::optional<std::string> name;
    std::optional<Vec3> position, scale;
    std::optional<Rotation> rotation;
    std::optional<bool> active;
    for (const auto& [key, value] : desc.items()) {
        std::string err;
        if (key == "template") {
            continue;
        } else if (key == "name") {
            // A faulty name is passed over in silence because AddObject has already reported it;
            // the instance then keeps the name of the template's root.
            if (value.is_string() && !value.get_ref<const std::string&>().empty() &&
                value.get_ref<const std::string&>().find('/') == std::string::npos)
                name = value.get<std::string>();
        } else if (key == "position") {
            // Each value is read into a local and stored only on success, so an empty optional
            // means "keep what the template says", both for an absent key and for a bad value.
            Vec3 p;
            err = ReadVec(value, p, 0.0f);
            if (err.empty()) position = p;
        } else if (key == "scale") {
            Vec3 s;
            err = ReadVec(value, s, 1.0f);
            if (err.empty()) scale = s;
        } else if (key == "rotation") {
            Vec3 r;
            if (value.is_number())
                err = ReadFloat(value, r.z);
            else if (value.is_array() && value.size() == 3)
                err = ReadVec(value, r, 0.0f);
            else
                err = Expected("degrees about z, or [x, y, z]", value);
            if (err.empty()) rotation = Rotation{r.x, r.y, r.z};
        } else if (key == "active") {
            bool a = true;
            err = ReadBool(value, a);
            if (err.empty()) active = a;
        } else {
            err =
                "cannot be used with \"template\" (an instance sets only name, position, rotation, scale and "
                "active)";
        }
        if (!err.empty()) problems_.Add(Where(display, {}, key), err);
    }

    std::string loadError;
    // The nodes are needed right now, so this loads the template, unlike Link, which only refers
    // to it. The raised level tells the loader how deep the chain of templates within templates
    // has become.
    std::shared_ptr<TemplateEntry> entry = db_.LoadNow(templateName, nesting_ + 1, loadError);
    if (!entry) {
        problems_.Add(where, loadError);
        return;
    }
    // Recorded before the checks below, so `uses` also names templates that were not found or
    // cannot be built.
    out_.uses.push_back(entry);
    if (!entry->fileFound) {
        problems_.Add(where,
                      "template " + Quoted(templateName) + " not found (no file " + entry->display + ")");
        return;
    }
    if (!entry->Usable()) {
        problems_.Add(where, "template " + Quoted(templateName) + " cannot be built (see the problems of " +
                                 entry->display + ")");
        return;
    }
    // Holds its own share of the tree, so the nodes that `src` refers to stay alive while they are
    // copied.
    std::shared_ptr<const ObjectTree> source = entry->slot->tree;
    const auto& src = source->nodes;

    // Depth and size first, so that an instance is placed whole or not at all.
    std::vector<int> depth(src.size(), 1);
    // Depths are counted within the template, with its root at 1. One forward pass is enough
    // because a parent's index is smaller than its child's: for a chain of three nodes it yields
    // 1, 2, 3.
    int deepest = 1;
    for (size_t i = 1; i < src.size(); ++i) {
        // A template tree has one root, node 0; anything else would have been refused.
        if (src[i].parent < 0 || static_cast<size_t>(src[i].parent) >= i) return;
        depth[i] = depth[static_cast<size_t>(src[i].parent)] + 1;
        deepest = std::max(deepest, depth[i]);
    }
    // The root is counted in both terms, hence the - 1. Below a parent of depth 2 the root lands
    // at depth 3, and a template three levels deep then reaches 3 + 3 - 1 = 5.
    if (Depth(parent) + deepest - 1 > TreeLimits::kMaxHierarchyDepth) {
        problems_.Add(where, "objects nested deeper than " + std::to_string(TreeLimits::kMaxHierarchyDepth) +
                                 " levels");
        return;
    }
    if (!RoomFor(src.size(), where)) return;

    // Index the template's root will have here; adding it turns the template's own indices into
    // indices of this tree. With offset 10, node 2 whose parent is node 0 becomes node 12 with
    // parent 10.
    int offset = static_cast<int>(tree_.nodes.size());
    for (size_t i = 0; i < src.size(); ++i) {
        ObjectNode node = src[i];
        // BuildTree keeps quiet about setter errors on nodes that carry this mark.
        node.inlined = true;
        node.parent = i == 0 ? parent : node.parent + offset;
        for (auto& comp : node.components) {
            for (auto& f : comp.fields) {
                // References inside the template were resolved when it was compiled, so they are
                // shifted and not looked up again. Negative targets mean "none" and must stay as
                // they are; with the offset added they would point at some unrelated node.
                for (int& target : f.objects)
                    if (target >= 0) target += offset;
                for (auto& ev : f.events)
                    if (ev.target >= 0) ev.target += offset;
            }
        }
        // Overrides apply to the root alone. They have to be in place before Register, so that
        // paths into the instance begin with its own name: an instance called "Left" is reached as
        // "Left/...".
        if (i == 0) {
            if (name) node.name = *name;
            if (position) node.position = *position;
            if (rotation) node.rotation = *rotation;
            if (scale) node.scale = *scale;
            if (active) node.active = *active;
        }
        // Name and parent are copied out first, because the node is moved into the tree before
        // Register needs them.
        std::string nodeName = node.name;
        int nodeParent = node.parent;
        tree_.nodes.push_back(std::move(node));
        Register(nodeParent, nodeName);
    }
}

// Adds one component to a node that is already in the tree. A component of unknown or unusable
// type is left out whole; a bad field costs only that field.
void TreeCompiler::ReadComponent(const Json& desc, int node, size_t index) {
    // The reference stays valid through this method, because reading a component adds no entries
    // to info_.
    const std::string& display = info_[static_cast<size_t>(node)].display;
    std::string label = "#" + std::to_string(index);
    if (!desc.is_object()) {
        problems_.Add(Where(display, label), Expected("a component {\"type\": ...}", desc));
        return;
    }
    auto typeIt = desc.find("type");
    if (typeIt == desc.end() || !typeIt->is_string()) {
        problems_.Add(Where(display, label), typeIt == desc.end() ? std::string("missing \"type\"")
                                                                  : Expected("a type name", *typeIt));
        return;
    }
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        problems_.Add(Where(display, Quoted(typeName)), "unknown component type");
        return;
    }
    // A type without a `create` function exists only to be derived from, so no instance of it
    // could be made when building.
    if (!type->create) {
        problems_.Add(Where(display, type->name),
                      "cannot be added to an object (it is only a base of others)");
        return;
    }

    ObjectNode& target = tree_.nodes[static_cast<size_t>(node)];
    size_t compIndex = target.components.size();
    // Pushed before its fields are read, enabled and empty, because pending references need its
    // index. It stays even if every field turns out to be bad.
    target.components.push_back({type, true, {}});
    for (const auto& [key, value] : desc.items()) {
        if (key == "type") continue;
        std::string where = Where(display, type->name, key);
        if (key == "enabled") {
            bool enabled = true;
            if (auto err = ReadBool(value, enabled); !err.empty()) problems_.Add(where, err);
            tree_.nodes[static_cast<size_t>(node)].components[compIndex].enabled = enabled;
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (!field) {
            // Lists the fields the type does have, so a misspelt name can be put right from the
            // message alone.
            std::string known;
            for (const auto& f : type->fields) known += (known.empty() ? "" : ", ") + f.name;
            problems_.Add(where, "unknown field (" + type->name +
                                     (known.empty() ? std::string(" has no fields") : " has: " + known) +
                                     ")");
            continue;
        }
        FieldBinding binding;
        binding.field = field;
        // fields.size() is the index this binding will get if it is accepted, and pending
        // references are stored with it in advance. Nothing else may be added to `fields` before
        // the push below.
        auto& fields = tree_.nodes[static_cast<size_t>(node)].components[compIndex].fields;
        // ReadField may queue references and then fail, as in a list whose third item is bad after
        // two good ones. Those two entries must go, because the next accepted field will take the
        // same index and would receive their targets.
        size_t pendingBefore = pending_.size();
        if (ReadField(value, *field, binding, node, compIndex, fields.size(), where))
            fields.push_back(std::move(binding));
        else
            pending_.resize(pendingBefore);  // a rejected field keeps its default: nothing to resolve
    }
}

// Notes a template named by a field. No nodes are needed at this stage, so it asks for Reference
// and not LoadNow; BuildTree calls Resolve on the link later. The entry also goes to `linkChecks`,
// together with a ready-made text for the place it was named.
std::optional<TemplateLink> TreeCompiler::Link(const std::string& name, const std::string& where) {
    if (!IsValidAssetName(name)) {
        problems_.Add(where, Quoted(name) + " is not a valid template name");
        return std::nullopt;
    }
    std::shared_ptr<TemplateEntry> entry = db_.Reference(name);
    out_.uses.push_back(entry);
    out_.linkChecks.push_back({problems_.file() + ": " + where, entry});
    return TemplateLink{name, entry};
}

// Fills `b` from the value and returns whether it may be kept; the problem is reported here, not
// by the caller. After a false result `b` can be partly filled and must be thrown away.
bool TreeCompiler::ReadField(const Json& v, const FieldInfo& field, FieldBinding& b, int node, size_t comp,
                             size_t fieldIndex, const std::string& where) {
    std::string err;
    auto fail = [&](const std::string& e) {
        problems_.Add(where, e);
        return false;
    };
    auto objectRef = [&](const Json& item, size_t slot, const std::string& itemWhere) {
        std::optional<std::string> path;
        if (auto e = ReadRef(item, "object", path); !e.empty()) {
            problems_.Add(itemWhere, e);
            return false;
        }
        // -1 stands in until ResolveReferences finds the object. `objects` and `objectPaths` grow
        // together, so one index serves both. A null reference gets its -1 and an empty path but
        // is not queued, so it stays "none" without a message.
        b.objects.push_back(-1);
        b.objectPaths.push_back(path.value_or(""));
        if (path) pending_.push_back({node, comp, fieldIndex, slot, false, *path, itemWhere});
        return true;
    };
    auto templateRef = [&](const Json& item, const std::string& itemWhere) {
        std::optional<std::string> name;
        if (auto e = ReadRef(item, "template", name); !e.empty()) {
            problems_.Add(itemWhere, e);
            return false;
        }
        if (!name) {
            // An empty link keeps the place of a null item, so the later items of a list do not
            // move up.
            b.templates.push_back({});
            return true;
        }
        auto link = Link(*name, itemWhere);
        if (!link) return false;
        b.templates.push_back(std::move(*link));
        return true;
    };
    auto list = [&](auto readItem) {
        if (!v.is_array()) return fail(Expected(FieldKindName(field.kind), v));
        // The item is read before `ok` is consulted; with the operands the other way round,
        // reading would stop at the first bad item and hide the rest. One bad item still rejects
        // the whole list.
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i)
            ok = readItem(v[i], i, where + ", item " + std::to_string(i)) && ok;
        return ok;
    };

    switch (field.kind) {
        case FieldKind::Bool: {
            bool x = false;
            // The scalar cases store x even when reading failed. That has no effect, since `err`
            // makes the method return false at the end and the binding is dropped.
            err = ReadBool(v, x);
            b.value = x;
            break;
        }
        case FieldKind::Int: {
            int x = 0;
            err = ReadInt(v, x);
            b.value = x;
            break;
        }
        case FieldKind::Float: {
            float x = 0.0f;
            err = ReadFloat(v, x);
            b.value = x;
            break;
        }
        case FieldKind::String: {
            std::string x;
            err = ReadString(v, x);
            b.value = std::move(x);
            break;
        }
        case FieldKind::Vec3: {
            Vec3 x;
            err = ReadVec(v, x, 0.0f);
            b.value = x;
            break;
        }
        case FieldKind::Color: {
            Color x;
            err = ReadColor(v, x);
            b.value = x;
            break;
        }
        case FieldKind::Object:
        case FieldKind::Component:
            // A component field is written as a reference to its object, in the same form as an
            // object field, so both kinds share one path. There is a single slot, 0.
            return objectRef(v, 0, where);
        case FieldKind::Template:
            return templateRef(v, where);
        case FieldKind::FloatList: {
            std::vector<float> xs;
            bool ok = list([&](const Json& item, size_t, const std::string& w) {
                float x = 0.0f;
                if (auto e = ReadFloat(item, x); !e.empty()) {
                    problems_.Add(w, e);
                    return false;
                }
                xs.push_back(x);
                return true;
            });
            b.value = std::move(xs);
            return ok;
        }
        case FieldKind::IntList: {
            std::vector<int> xs;
            bool ok = list([&](const Json& item, size_t, const std::string& w) {
                int x = 0;
                if (auto e = ReadInt(item, x); !e.empty()) {
                    problems_.Add(w, e);
                    return false;
                }
                xs.push_back(x);
                return true;
            });
            b.value = std::move(xs);
            return ok;
        }
        case FieldKind::StringList: {
            std::vector<std::string> xs;
            bool ok = list([&](const Json& item, size_t, const std::string& w) {
                std::string x;
                if (auto e = ReadString(item, x); !e.empty()) {
                    problems_.Add(w, e);
                    return false;
                }
                xs.push_back(std::move(x));
                return true;
            });
            b.value = std::move(xs);
            return ok;
        }
        case FieldKind::ObjectList:
            return list([&](const Json& item, size_t, const std::string& w) {
                // The slot is the size before the push inside objectRef, and thus the index the
                // new entry gets.
                return objectRef(item, b.objects.size(), w);
            });
        case FieldKind::TemplateList:
            return list([&](const Json& item, size_t, const std::string& w) { return templateRef(item, w); });
        case FieldKind::Events:
            return list([&](const Json& item, size_t i, const std::string&) {
                std::string w = where + ", call " + std::to_string(i);
                if (!item.is_object()) {
                    problems_.Add(
                        w, Expected("a call {\"object\": path, \"component\": type, \"op\": name}", item));
                    return false;
                }
                EventDesc ev;
                bool ok = true;
                // These turn true only for a value that was read and accepted. Together with the
                // test for a present key below, that separates a missing key from a bad one.
                bool haveObject = false, haveComponent = false, haveOp = false;
                for (const auto& [key, value] : item.items()) {
                    std::string e;
                    if (key == "object") {
                        e = ReadString(value, ev.path);
                        haveObject = e.empty();
                    } else if (key == "component") {
                        e = ReadString(value, ev.component);
                        // "GameObject" names the object itself (InvokeEventCall: SetActive).
                        if (e.empty() && ev.component != "GameObject" && !TypeRegistry::Find(ev.component))
                            e = "unknown component type " + Quoted(ev.component);
                        haveComponent = e.empty();
                    } else if (key == "op") {
                        e = ReadString(value, ev.op);
                        haveOp = e.empty();
                    } else if (key == "arg") {
                        e = ReadOpArg(value, ev.arg);
                    } else {
                        e = "unknown key (a call has object, component, op and arg)";
                    }
                    if (!e.empty()) {
                        problems_.Add(w + ", key " + Quoted(key), e);
                        ok = false;
                    }
                }
                for (auto [have, key] : {std::pair{haveObject, "object"},
                                         std::pair{haveComponent, "component"}, std::pair{haveOp, "op"}}) {
                    // A key that is there but faulty was reported in the loop above, so only an
                    // absent one is named here. "arg" may be left out and is not checked.
                    if (!have && !item.contains(key)) {
                        problems_.Add(w, std::string("missing \"") + key + "\"");
                        ok = false;
                    }
                }
                if (!ok) return false;
                // Queued before the event is pushed, so events.size() is the index it is about to
                // take. ev.path is copied here and has to be read before `ev` is moved.
                pending_.push_back({node, comp, fieldIndex, b.events.size(), true, ev.path, w});
                b.events.push_back(std::move(ev));
                return true;
            });
    }
    if (!err.empty()) return fail(err);
    return true;
}

// Brings a written path into the form of the keys in byPath_, or returns -1 if nothing has it. In
// a template, "./Arm" becomes "Arm" and "." becomes the empty key of the root; in a scene,
// "/Robot/Arm" becomes "Robot/Arm".
int TreeCompiler::Lookup(std::string_view path) const {
    if (kind_ == FileKind::Template) {
        while (path.starts_with("./")) path.remove_prefix(2);
        if (path == ".") path = {};
    } else if (path.starts_with('/')) {
        path.remove_prefix(1);
    }
    auto it = byPath_.find(std::string(path));
    return it == byPath_.end() ? -1 : it->second;
}

void TreeCompiler::ResolveReferences() {
    for (const PendingRef& ref : pending_) {
        int target = -1;
        // An empty path is a mistake in a scene, but in a template it names the root, so there it
        // goes on to Lookup.
        if (kind_ == FileKind::Scene && ref.path.empty()) {
            problems_.Add(ref.where, "empty object path");
        } else {
            target = Lookup(ref.path);
            if (target < 0)
                problems_.Add(ref.where,
                              "no object " + Quoted(ref.path) +
                                  (kind_ == FileKind::Scene
                                       ? std::string(" in this scene")
                                       : std::string(" in this template (paths start below its root)")));
        }
        // An unresolved reference is only reported; its field stays in the tree with the target it
        // had, and BuildTree deals with negative targets.
        if (target < 0) continue;
        // The stored indices still fit, because ReadComponent drops the queued entries of rejected
        // fields, and nodes and components are only ever appended.
        FieldBinding& b =
            tree_.nodes[static_cast<size_t>(ref.node)].components[ref.component].fields[ref.field];
        if (ref.event)
            b.events[ref.slot].target = target;
        else
            b.objects[ref.slot] = target;
    }
}

}  // namespace

// Splits the bindings between the two passes of BuildTree: each pass skips what the other one
// sets. A new kind that points at objects of the tree needs a case here and another in the switch
// of the second pass.
bool FieldBinding::BindsLate() const {
    switch (field->kind) {
        case FieldKind::Object:
        case FieldKind::Component:
        case FieldKind::ObjectList:
        case FieldKind::Events:
            return true;
        default:
            return false;
    }
}

// Tests a name part by part between the slashes. No part may be empty, which rules out "/a",
// "a//b" and "a/", nor may it be "." or "..", the steps for the current and the parent folder.
bool IsValidAssetName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    size_t start = 0;
    // The comparison includes the end on purpose: for "a/" the next part starts at 2, which equals
    // the size, and the extra turn finds the empty part and refuses the name.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!IsNameChar(c)) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Says whether the text is well-formed JSON within the depth limit; an empty result means yes.
// Keys and types are not looked at, which is the work of CompileTree.
std::string JsonProblem(std::string_view text) {
    Json doc;
    return ParseJson(text, doc);
}

// Makes a fresh TreeCompiler for every call, so no paths or pending references carry over from one
// file to the next.
CompileOutput CompileTree(AssetDb& db, FileKind kind, std::string_view text, Problems& problems,
                          int nesting) {
    return TreeCompiler(db, kind, problems, nesting).Run(text);
}

// ---- building ---------------------------------------------------------------------------------------

std::vector<GameObject*> BuildTree(const ObjectTree& tree, Scene& scene, GameObject* parent,
                                   Problems* problems) {
    // The result runs parallel to tree.nodes: objects[i] is built from nodes[i], and the node
    // indices used as parents and targets can index it directly.
    const size_t n = tree.nodes.size();
    std::vector<GameObject*> objects(n, nullptr);
    std::vector<Component*> components;
    // Components of all nodes lie in one flat list, and this gives the start of each node's share.
    // Nodes with 2, 0 and 3 components give 0, 2, 2 and an end mark of 5.
    std::vector<size_t> firstComponent(n + 1, 0);
    // Nothing is reported without a Problems object, nor for nodes copied from a template. The
    // path in the message is that of the built object.
    auto report = [&](const ObjectNode& node, GameObject* go, const ComponentNode& comp,
                      const FieldBinding& f, const std::string& what) {
        if (problems && !node.inlined) problems->Add(Where(go->Path(), comp.type->name, f.field->name), what);
    };

    for (size_t i = 0; i < n; ++i) {
        const ObjectNode& node = tree.nodes[i];
        // The parent's entry is already filled, because parents stand before their children in the
        // tree. Nodes without a parent in the tree go below the `parent` argument.
        GameObject* go = scene.CreateObject(
            node.name, node.parent >= 0 ? objects[static_cast<size_t>(node.parent)] : parent);
        objects[i] = go;
        if (node.tag != "Untagged") go->SetTag(node.tag);
        if (node.layer != 0) go->SetLayer(node.layer);
        if (!node.active) go->SetActive(false);
        go->transform().SetLocalPosition(node.position);
        go->transform().SetLocalRotation(node.rotation);
        go->transform().SetLocalScale(node.scale);
        firstComponent[i] = components.size();
        for (const ComponentNode& comp : node.components) {
            Component* c = go->AddComponent(*comp.type);
            // A null is stored too, so that component k of node i stays at firstComponent[i] + k
            // for the second pass; both passes then skip it.
            components.push_back(c);
            if (!c) continue;
            if (!comp.enabled) c->SetEnabled(false);
            for (const FieldBinding& f : comp.fields) {
                if (f.BindsLate()) continue;
                std::string err;
                // Templates are resolved to references now and need not wait for the second pass,
                // since they do not point at objects of this tree. An empty link list gives an
                // empty TemplateRef.
                if (f.field->kind == FieldKind::Template) {
                    err =
                        f.field->set(*c, f.templates.empty() ? TemplateRef() : f.templates.front().Resolve());
                } else if (f.field->kind == FieldKind::TemplateList) {
                    std::vector<TemplateRef> refs;
                    refs.reserve(f.templates.size());
                    for (const auto& link : f.templates) refs.push_back(link.Resolve());
                    err = f.field->set(*c, std::move(refs));
                } else {
                    err = f.field->set(*c, f.value);
                }
                if (!err.empty()) report(node, go, comp, f, err);
            }
        }
    }
    firstComponent[n] = components.size();

    // References last: every object of the file exists now.
    for (size_t i = 0; i < n; ++i) {
        const ObjectNode& node = tree.nodes[i];
        GameObject* go = objects[i];
        for (size_t k = 0; k < node.components.size(); ++k) {
            Component* c = components[firstComponent[i] + k];
            const ComponentNode& comp = node.components[k];
            if (!c) continue;
            for (const FieldBinding& f : comp.fields) {
                if (!f.BindsLate()) continue;
                // Gives the built object for a slot, or null if the reference was null in the file
                // or could not be resolved.
                auto target = [&](size_t slot) {
                    int t = slot < f.objects.size() ? f.objects[slot] : -1;
                    return t >= 0 ? objects[static_cast<size_t>(t)] : nullptr;
                };
                std::string err;
                switch (f.field->kind) {
                    case FieldKind::Object:
                    case FieldKind::Component:
                        // Object and component fields are both handed the GameObject. Its setter
                        // answers with an error text if the object will not do, and the path from
                        // the file is added so the reader sees which one was meant.
                        err = f.field->set(*c, target(0));
                        if (!err.empty() && !f.objectPaths.empty()) err += " (" + f.objectPaths.front() + ")";
                        break;
                    case FieldKind::ObjectList: {
                        std::vector<GameObject*> gos;
                        gos.reserve(f.objects.size());
                        // Unresolved entries are passed on as null instead of being left out, so
                        // the list keeps its length and each item its position in the file.
                        for (size_t s = 0; s < f.objects.size(); ++s) gos.push_back(target(s));
                        err = f.field->set(*c, std::move(gos));
                        break;
                    }
                    case FieldKind::Events: {
                        // Calls that cannot work are reported and left out, so this list may be
                        // shorter than the one in the file. The number in a message is the
                        // position in the file's list, not in `calls`.
                        std::vector<EventCall> calls;
                        calls.reserve(f.events.size());
                        for (size_t e = 0; e < f.events.size(); ++e) {
                            const EventDesc& ev = f.events[e];
                            if (ev.target < 0) continue;  // already reported
                            GameObject* t = objects[static_cast<size_t>(ev.target)];
                            std::string call = "call " + std::to_string(e) + ": ";
                            // "GameObject" stands for the object itself and is not a component, so
                            // it is settled before the search by component name. Its one
                            // operation, SetActive, has its argument checked here.
                            if (ev.component == "GameObject") {
                                if (ev.op != "SetActive")
                                    report(node, go, comp, f,
                                           call + "GameObject has no operation \"" + ev.op +
                                               "\" (only SetActive)");
                                else if (!std::holds_alternative<bool>(ev.arg))
                                    report(node, go, comp, f,
                                           call + "SetActive takes true or false as \"arg\"");
                                else
                                    calls.push_back({Ref<GameObject>(t), ev.component, ev.op, ev.arg});
                                continue;
                            }
                            // Compiling only showed that the component type exists; whether this
                            // object has one can be told only now, with the components of all
                            // nodes added by the first pass.
                            Component* callee = t->GetComponentByName(ev.component);
                            if (!callee) {
                                report(node, go, comp, f,
                                       call + "object \"" + ev.path + "\" has no " + ev.component);
                                continue;
                            }
                            // Asks the type of the component that was found, not the type named in
                            // the file. A negative result means there is no such operation.
                            if (callee->Type().FindOp(ev.op) < 0) {
                                report(node, go, comp, f,
                                       call + ev.component + " has no operation \"" + ev.op + "\"");
                                continue;
                            }
                            calls.push_back({Ref<GameObject>(t), ev.component, ev.op, ev.arg});
                        }
                        err = f.field->set(*c, std::move(calls));
                        break;
                    }
                    // Not reached by the kinds BindsLate lets through, which all have a case
                    // above.
                    default:
                        break;
                }
                if (!err.empty()) report(node, go, comp, f, err);
            }
        }
    }
    return objects;
}

}  // namespace es::platform
