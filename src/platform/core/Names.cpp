#include "platform/core/Names.h"

#include <cstring>
#include <deque>
#include <unordered_map>

namespace es::platform {

namespace {

struct Table {
    // The deque keeps each entry (and so its text) where it is as the table grows;
    // the map's keys view the entries' own text.
    std::deque<Name> entries;
    std::unordered_map<std::string_view, const Name*> byText;

    // Recent look-ups by where their text was: a behaviour asks with the same
    // literal every frame. An entry answers only when the text there still reads
    // the same, so a buffer reused for other text is looked up afresh.
    struct Recent {
        const char* where = nullptr;
        size_t size = 0;
        const Name* name = nullptr;
    };
    static constexpr size_t kRecent = 256;
    Recent recent[kRecent];

    // Never destroyed: objects that outlive main's end still read their names.
    static Table& Get() {
        static Table* table = new Table;
        return *table;
    }
    static size_t Slot(std::string_view text) {
        const auto at = reinterpret_cast<uintptr_t>(text.data());
        return ((at >> 3) ^ (at >> 11) ^ text.size()) % kRecent;
    }
};

}  // namespace

const Name& Names::Intern(std::string_view text) {
    Table& t = Table::Get();
    if (auto it = t.byText.find(text); it != t.byText.end()) return *it->second;
    Name& n = t.entries.emplace_back();
    n.text = text;
    n.id = static_cast<uint32_t>(t.entries.size() - 1);
    n.hasSlash = text.find('/') != std::string_view::npos;
    t.byText.emplace(n.text, &n);
    return n;
}

const Name* Names::Lookup(std::string_view text) {
    Table& t = Table::Get();
    Table::Recent& r = t.recent[Table::Slot(text)];
    if (r.name && r.where == text.data() && r.size == text.size() &&
        (r.size == 0 || std::memcmp(r.name->text.data(), text.data(), r.size) == 0))
        return r.name;
    auto it = t.byText.find(text);
    if (it == t.byText.end()) return nullptr;
    r = {text.data(), text.size(), it->second};
    return it->second;
}

size_t Names::Count() {
    return Table::Get().entries.size();
}

}  // namespace es::platform
