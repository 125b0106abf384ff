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

    // Never destroyed: objects that outlive main's end still read their names.
    static Table& Get() {
        static Table* table = new Table;
        return *table;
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
    detail::gNameCount = t.entries.size();  // every remembered miss is asked again
    return n;
}

// A look-up the recent ones did not answer: from the table, and remembered.
const Name* Names::LookupInTable(std::string_view text) {
    Table& t = Table::Get();
    detail::RecentName& r = detail::RecentSlot(text);
    auto it = t.byText.find(text);
    if (it == t.byText.end()) {
        if (text.size() <= detail::kMissedText) {
            r.where = text.data();
            r.size = text.size();
            r.name = nullptr;
            r.namesWhenMissed = detail::gNameCount;
            if (!text.empty()) std::memcpy(r.missed, text.data(), text.size());
        }
        return nullptr;
    }
    r.where = text.data();
    r.size = text.size();
    r.name = it->second;
    return it->second;
}

}  // namespace es::platform
