// Placeholder in-memory store; the SQLite-backed store replaces this file.
#include "platform/ProgressStore.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace es::platform {

namespace {
// Ids are dense, counting up from 0, and double as indexes into names. The pointers aim at the
// map's own keys, which unordered_map keeps in place when it rehashes.
struct KeyTable {
    std::unordered_map<std::string, uint32_t> ids;
    std::vector<const std::string*> names;
};
// Built on first use, so StoreKey constants in other source files can be constructed during static
// initialisation, whatever their order.
KeyTable& Keys() {
    static KeyTable table;
    return table;
}
}  // namespace

StoreKey::StoreKey(std::string_view name) {
    KeyTable& t = Keys();
    // The candidate id is the current count and is used when the name is new: the first name gets
    // 0, the second 1, and a repeat keeps its old id.
    auto [it, inserted] = t.ids.try_emplace(std::string(name), static_cast<uint32_t>(t.names.size()));
    if (inserted) t.names.push_back(&it->first);
    id_ = it->second;
}

const std::string& StoreKey::name() const { return *Keys().names[id_]; }

struct ProgressStore::Impl {
    struct Slot {
        Kind kind = Kind::Absent;
        int i = 0;
        float f = 0;
    };
    std::vector<Slot> slots;
    std::filesystem::path path;
    std::string error;
    Slot& At(uint32_t id) {
        // Grows with room to spare: id 10 in an empty store makes 74 slots, the new ones Absent.
        // Growth invalidates references returned earlier.
        if (id >= slots.size()) slots.resize(id + 64);
        return slots[id];
    }
};

ProgressStore::ProgressStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ProgressStore::~ProgressStore() = default;

std::unique_ptr<ProgressStore> ProgressStore::InMemory() {
    return std::unique_ptr<ProgressStore>(new ProgressStore(std::make_unique<Impl>()));
}
ProgressStore::OpenResult ProgressStore::Open(const std::filesystem::path&) {
    return {InMemory(), {}, "durable store not built yet"};
}
std::filesystem::path ProgressStore::DefaultPath() { return "emberstaff-progress.sqlite"; }

int ProgressStore::GetInt(const StoreKey& key, int fallback) const {
    // Ids are shared across the process but slots grow on writes to this store, so a key used
    // elsewhere may lie past the end here.
    if (key.id() >= impl_->slots.size()) return fallback;
    const auto& s = impl_->slots[key.id()];
    return s.kind == Kind::Int ? s.i : fallback;
}
float ProgressStore::GetFloat(const StoreKey& key, float fallback) const {
    if (key.id() >= impl_->slots.size()) return fallback;
    const auto& s = impl_->slots[key.id()];
    return s.kind == Kind::Float ? s.f : fallback;
}
void ProgressStore::SetInt(const StoreKey& key, int value) {
    auto& s = impl_->At(key.id());
    // The kind check comes before the write, so a refused call leaves the stored value as it was.
    if (s.kind == Kind::Float) return;
    s.kind = Kind::Int;
    s.i = value;
}
void ProgressStore::SetFloat(const StoreKey& key, float value) {
    auto& s = impl_->At(key.id());
    if (s.kind == Kind::Int) return;
    s.kind = Kind::Float;
    s.f = value;
}
ProgressStore::Kind ProgressStore::KindOf(const StoreKey& key) const {
    return key.id() < impl_->slots.size() ? impl_->slots[key.id()].kind : Kind::Absent;
}
bool ProgressStore::dirty() const { return false; }
bool ProgressStore::Flush() { return true; }
void ProgressStore::Tick(double) {}
const std::filesystem::path& ProgressStore::path() const { return impl_->path; }
const std::string& ProgressStore::lastError() const { return impl_->error; }

}  // namespace es::platform
