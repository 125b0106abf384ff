// Scene data, first stage: the messages a file's problems are reported in, and
// the readers that turn one JSON value into one engine value. Every reader
// answers with an empty string on success, else with what is wrong, quoting the
// file's text only in printable form.
#include "platform/data/SceneValues.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace es::platform {

// ---- messages ----------------------------------------------------------------------------

Problems::~Problems() {
    // Every call to Add is counted, but only the first kMaxPerFile are written out, so the rest
    // are summed up here once the file is done: with three calls beyond the limit this line says
    // "3 more problems not shown".
    if (count_ > kMaxPerFile)
        out_.push_back(file_ + ": " + std::to_string(count_ - kMaxPerFile) + " more problems not shown");
}

void Problems::Add(std::string_view where, std::string_view what) {
    // The count goes up before the test, so messages that are dropped still reach the total the
    // destructor reports.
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

// Builds the location prefix for Problems::Add, leaving out an empty component or field: "A/B",
// "Body" and "size" give: object "A/B", component Body, field "size".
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

bool IsValidAssetName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    size_t start = 0;
    // The test is <= so that a name ending in a slash gets one more round: for "a/" start becomes
    // 2, the size of the name, and the empty last part is refused.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Refusing "." and ".." as whole parts keeps a name from climbing out of its folder; dots
        // inside a part, as in "a..b", pass. Empty parts rule out leading and doubled slashes.
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!values::IsNameChar(c)) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Parses only for the message and throws the document away; empty when the text parses.
std::string JsonProblem(std::string_view text) {
    values::Json doc;
    return values::ParseJson(text, doc);
}

namespace values {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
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
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // A backslash hides the character after it, so that an escaped quote does not end the
            // string and brackets behind it stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The position handed back counts from 1, as LineColumn expects: with a limit of 2,
            // "[[[" stops at the third bracket with 3.
            if (++depth > limit) {
                where = i + 1;
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closing brackets never take the depth below zero; reporting them is left to
            // the parser.
            --depth;
        }
    }
    return true;
}

}  // namespace

/// Text copied from a file into a message: printable ASCII only, so that a hostile
/// file cannot put control codes or broken characters on the maintainer's terminal.
std::string Printable(std::string_view s, size_t max) {
    std::string out;
    for (char ch : s) {
        // The dots come on top of `max`: "abcd" with a max of 3 gives "abc...", while text of
        // exactly `max` characters stays whole.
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
    // The replace handler matters: by default dump throws on a string that is not valid UTF-8, and
    // this runs while a message is being built.
    return Printable(v.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string Quoted(std::string_view s) {
    return "\"" + Printable(s) + "\"";
}

std::string Expected(std::string_view what, const Json& v) {
    std::string s = "expected ";
    s += what;
    s += ", got ";
    s += Show(v);
    return s;
}

// ---- value readers: an empty string means success -----------------------------------------

std::string ReadBool(const Json& v, bool& out) {
    // No conversions: 0, 1 and "true" are refused.
    if (!v.is_boolean()) return Expected("true or false", v);
    out = v.get<bool>();
    return {};
}

std::string ReadFloat(const Json& v, float& out) {
    if (!v.is_number()) return Expected("a number", v);
    double d = v.get<double>();
    // Checked as a double, before the cast, because converting a double beyond float range is
    // undefined. On failure `out` keeps its old value.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
        return "number out of range: " + Show(v);
    out = static_cast<float>(d);
    return {};
}

std::string ReadInt(const Json& v, int& out) {
    // Unsigned comes first because is_number_integer is also true for unsigned values, and one
    // above the int64 range would turn negative when read as int64_t.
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
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Accepts floats that are whole and in range, so 2.0 gives 2; 2.5 and 1e10 fall through to
        // the message below. The range is tested before the cast, which would otherwise be
        // undefined.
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
    // Parts are gathered here first, so `out` changes only when all of them are good. [3, 4] with
    // a defaultZ of 5 gives (3, 4, 5).
    float c[3] = {0.0f, 0.0f, defaultZ};
    for (size_t i = 0; i < v.size(); ++i)
        if (!ReadFloat(v[i], c[i]).empty()) return Expected(kWhat, v);
    out = {c[0], c[1], c[2]};
    return {};
}

std::string ReadColor(const Json& v, Color& out) {
    const char* kWhat = "a colour [r, g, b], [r, g, b, a] (0 to 1) or \"#rrggbb[aa]\"";
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Expected(kWhat, v);
        // Alpha starts at 1, so a colour without one is opaque.
        float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // Runs three times for "#rrggbb" and four with alpha. In "#ff8000" the pairs are 255, 128
        // and 0, giving 1, about 0.502 and 0.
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
        if (c[i] < 0.0f || c[i] > 1.0f) return "colour parts go from 0 to 1, got " + Show(v);
    }
    out = {c[0], c[1], c[2], c[3]};
    return {};
}

/// {"<key>": "text"} or null (none). Used for object and template references.
std::string ReadRef(const Json& v, const char* key, std::optional<std::string>& out) {
    // Cleared before any check, so a failed read leaves no reference, unlike the other readers,
    // which keep the old value.
    out.reset();
    if (v.is_null()) return {};
    std::string what = std::string("{\"") + key +
                       "\": " + (std::string_view(key) == "object" ? "path" : "name") + "} or null";
    if (!v.is_object()) return Expected(what, v);
    auto it = v.find(key);
    if (it == v.end()) return Expected(what, v);
    // Extra keys are an error rather than ignored, so a reference holds its one key and nothing
    // else.
    for (const auto& [k, ignored] : v.items())
        if (k != key) return "unexpected key " + Quoted(k) + " in a reference";
    if (it->is_null()) return {};
    if (!it->is_string()) return Expected(what, v);
    out = it->get<std::string>();
    return {};
}

/// A value passed to an operation: none, a boolean, a number or a string.
std::string ReadOpArg(const Json& v, OpArg& out) {
    if (v.is_null()) {
        out = std::monostate{};
    } else if (v.is_boolean()) {
        out = v.get<bool>();
    } else if (v.is_number_integer()) {
        // Integers are tested before numbers in general, since is_number covers both: 2 arrives as
        // an int and 2.0 as a float. An integer beyond int range is an error and does not fall
        // back to float.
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

/// Parses `text` into `doc`; on failure says why and where (line and column).
std::string ParseJson(std::string_view text, Json& doc) {
    // Depth is checked on the raw text before anything is built, so documents that are too deep
    // never reach code that recurses through them, such as dump. Text both too deep and malformed
    // is reported as too deep.
    size_t deepAt = 0;
    if (!NestingWithin(text, TreeLimits::kMaxJsonDepth, deepAt)) {
        auto [line, column] = LineColumn(text, deepAt);
        return "nesting deeper than " + std::to_string(TreeLimits::kMaxJsonDepth) + " levels at line " +
               std::to_string(line) + ", column " + std::to_string(column);
    }
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        auto [line, column] = LineColumn(text, e.byte);
        std::string detail = e.what();
        // nlohmann prefixes its own position; ours is counted the same way, keep the reason only.
        if (size_t at = detail.find("column "); at != std::string::npos)
            if (size_t colon = detail.find(": ", at); colon != std::string::npos)
                detail = detail.substr(colon + 2);
        return "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
               ": " + Printable(detail, 200);
    } catch (const std::exception& e) {
        // Reached by errors other than syntax, such as the out_of_range the library throws for a
        // number like 1e999; these carry no byte position.
        return std::string("cannot parse the file: ") + Printable(e.what(), 200);
    }
    return {};
}

bool IsNameChar(char c) {
    // Plain ranges keep the answer independent of the locale and of whether char is signed. The
    // slash is left out because IsValidAssetName treats it as the separator between parts.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '-' || c == '(' || c == ')' || c == '.';
}

}  // namespace values
}  // namespace es::platform
