/*
 * Backs the run-time type descriptions with a process-wide table from type name to description,
 * along with lookups of fields and operations inside one description. Registration stores only
 * pointers, so the table never owns what it lists. The rest handles the loosely typed argument of
 * a named operation: one function tests whether it fits the declared kind, one renders it for
 * messages, and the overloads in `detail` turn it into the C++ parameter type, reporting failure
 * as a non-empty string.
 */
#include "platform/scene/Types.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace es::platform {

const char* FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "a boolean";
        case FieldKind::Int:
            return "an integer";
        case FieldKind::Float:
            return "a number";
        case FieldKind::String:
            return "a string";
        case FieldKind::Vec3:
            return "a vector [x, y, z]";
        case FieldKind::Color:
            return "a colour [r, g, b, a]";
        case FieldKind::Object:
            return "an object reference {\"object\": path}";
        case FieldKind::Component:
            return "a component reference {\"object\": path}";
        case FieldKind::Template:
            return "a template reference {\"template\": name}";
        case FieldKind::FloatList:
            return "a list of numbers";
        case FieldKind::IntList:
            return "a list of integers";
        case FieldKind::StringList:
            return "a list of strings";
        case FieldKind::ObjectList:
            return "a list of object references";
        case FieldKind::TemplateList:
            return "a list of template references";
        case FieldKind::Events:
            return "a list of calls {\"object\", \"component\", \"op\"}";
    }
    // The switch has no default, so a compiler that checks enum coverage can flag a kind added
    // without a text; only a value outside the enumerators gets here.
    return "a value";
}

// The first match wins, so if a derived class describes its base first and then repeats a field
// name, the base's entry is found. The pointer goes into `fields` and dangles once that vector
// reallocates.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

int TypeInfo::FindOp(std::string_view opName) const {
    for (size_t i = 0; i < ops.size(); ++i)
        if (ops[i].name == opName) return static_cast<int>(i);
    return -1;
}

namespace {
// Being a function-local static, the table is built on first use, so registrations run during
// static initialisation work in whatever order the source files are initialised. `std::less<>`
// allows lookup by `string_view` without building a string.
std::map<std::string, const TypeInfo*, std::less<>>& Table() {
    static std::map<std::string, const TypeInfo*, std::less<>> table;
    return table;
}
}  // namespace

// Ids follow the order in which descriptions are first built, which can change between builds, so
// they must not be saved.
size_t NextTypeId() {
    static size_t next = 1;
    return next++;
}

// Keeps the address, so `info` must outlive the table's use; the static inside `TypeOf` does. A
// second type with the same name replaces the first. The constant result lets ES_REGISTER run this
// as a variable's initialiser.
bool TypeRegistry::Register(const TypeInfo& info) {
    Table()[info.name] = &info;
    return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& t = Table();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

// Sorted by type name, because the map is, and not by registration order or id.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : Table()) out.push_back(info);
    return out;
}

const char* OpArgKindName(OpArgKind kind) {
    switch (kind) {
        case OpArgKind::None:
            return "no argument";
        case OpArgKind::Int:
            return "an integer";
        case OpArgKind::Float:
            return "a number";
        case OpArgKind::Bool:
            return "true or false";
        case OpArgKind::String:
            return "a string";
    }
    return "?";
}

bool OpArgFits(OpArgKind kind, const OpArg& arg) {
    switch (kind) {
        case OpArgKind::None:
            return std::holds_alternative<std::monostate>(arg);
        case OpArgKind::Int:
            // 3.0 fits and 2.5 does not. The finite test is needed because infinity equals its own
            // floor.
            if (const float* f = std::get_if<float>(&arg)) return std::isfinite(*f) && std::floor(*f) == *f;
            return std::holds_alternative<int>(arg);
        case OpArgKind::Float:
            return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
        case OpArgKind::Bool:
            return std::holds_alternative<bool>(arg);
        case OpArgKind::String:
            return std::holds_alternative<std::string>(arg);
    }
    return false;
}

std::string OpArgDescription(const OpArg& arg) {
    if (const int* i = std::get_if<int>(&arg)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&arg)) {
        char text[32];
        // Six significant digits at most, without trailing zeros: 2.5 gives "2.5" and 3.0 gives
        // "3".
        std::snprintf(text, sizeof text, "%g", static_cast<double>(*f));
        return text;
    }
    if (const bool* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    if (const std::string* s = std::get_if<std::string>(&arg)) {
        // Printable and short: the text may come from a file.
        std::string out = "\"";
        for (char ch : s->substr(0, 60)) {
            const auto c = static_cast<unsigned char>(ch);
            out += (c >= 0x20 && c < 0x7f) ? ch : '?';
        }
        if (s->size() > 60) out += "...";
        return out + "\"";
    }
    return "none";
}

namespace detail {

// Looser than `OpArgFits`: it also takes a bool as 1 or 0 and rounds fractions, halves away from
// zero, so 2.5 becomes 3 and -2.5 becomes -3. On failure `out` is left as it was, as in the other
// overloads.
std::string ConvertOpArg(const OpArg& arg, int& out) {
    if (const int* i = std::get_if<int>(&arg))
        out = *i;
    else if (const float* f = std::get_if<float>(&arg))
        out = static_cast<int>(std::lround(*f));
    else if (const bool* b = std::get_if<bool>(&arg))
        out = *b ? 1 : 0;
    else
        return "expected an integer argument";
    return {};
}
// Integers beyond 2^24 may lose precision: 16777217 arrives as 16777216.
std::string ConvertOpArg(const OpArg& arg, float& out) {
    if (const float* f = std::get_if<float>(&arg))
        out = *f;
    else if (const int* i = std::get_if<int>(&arg))
        out = static_cast<float>(*i);
    else
        return "expected a number argument";
    return {};
}
// Any non-zero integer, negative ones included, counts as true; a float is refused.
std::string ConvertOpArg(const OpArg& arg, bool& out) {
    if (const bool* b = std::get_if<bool>(&arg))
        out = *b;
    else if (const int* i = std::get_if<int>(&arg))
        out = *i != 0;
    else
        return "expected a boolean argument";
    return {};
}
// Numbers and bools are refused, not formatted as text.
std::string ConvertOpArg(const OpArg& arg, std::string& out) {
    if (const std::string* s = std::get_if<std::string>(&arg))
        out = *s;
    else
        return "expected a string argument";
    return {};
}

}  // namespace detail
}  // namespace es::platform
