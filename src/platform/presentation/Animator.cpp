/*
 * Keeps named bool and trigger parameters for an object, along with a history of how they were
 * set. Setters find or create the parameter, change it and append an event to a fixed-size ring,
 * while getters only look and never create. Names are interned in a shared table, so a prebuilt
 * AnimatorParam is matched by number instead of by text. Events refer to parameters by their
 * position in `params_`, so entries there must not be removed or reordered while events are kept.
 */
#include "platform/presentation/Animator.h"

#include <cstring>
#include <deque>
#include <unordered_map>

#include "platform/scene/Engine.h"

namespace es::platform {

namespace {

// Every parameter name ever used, numbered in order of first use. Names are
// added, never removed (there are a handful in the whole game); the deque keeps
// each one where it is as the list grows.
struct ParamNames {
    // Together with std::equal_to<>, the transparent tag lets `find` take a string_view without
    // building a std::string.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> ids;
    std::deque<std::string> names;

    // Built on first use, so an AnimatorParam constructed during static initialisation finds the
    // table ready.
    static ParamNames& Get() {
        static ParamNames table;
        return table;
    }
    uint32_t Intern(std::string_view name) {
        if (auto it = ids.find(name); it != ids.end()) return it->second;
        // Taken before the name is appended, so the id is also its index in `names`: the first
        // name gets 0, the next 1.
        const auto id = static_cast<uint32_t>(names.size());
        names.emplace_back(name);
        ids.emplace(names.back(), id);
        return id;
    }
};

// Size and first letter before the full comparison: most parameters differ in one of them.
bool SameName(const std::string& a, std::string_view b) {
    // The empty test comes before the first-letter test because an empty view has no b[0] to read.
    return a.size() == b.size() &&
           (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

}  // namespace

AnimatorParam::AnimatorParam(std::string_view name) : id_(ParamNames::Get().Intern(name)) {}

const std::string& AnimatorParam::name() const {
    return ParamNames::Get().names[id_];
}

ES_REGISTER(Animator)

void Animator::Describe(TypeBuilder& t) {
    t.Field("speed", &Animator::speed);
    t.Op("SetTrigger", &Animator::SetTriggerOp);
    t.Op("ResetTrigger", &Animator::ResetTriggerOp);
}

// Searches this animator's own parameters first and goes to the shared table only on a miss.
Animator::Param& Animator::Touch(std::string_view name) {
    for (auto& p : params_)
        if (SameName(*p.name, name)) return p;
    return Touch(AnimatorParam(name));
}

// The returned reference lasts until another new parameter makes the vector grow, so use it before
// the next Touch.
Animator::Param& Animator::Touch(const AnimatorParam& param) {
    for (auto& p : params_)
        if (p.id == param.id()) return p;
    if (params_.capacity() == 0) params_.reserve(8);  // room for a character's parameters at once
    params_.push_back({param.id(), &param.name()});
    return params_.back();
}

const Animator::Param* Animator::Lookup(std::string_view name) const {
    for (const auto& p : params_)
        if (SameName(*p.name, name)) return &p;
    return nullptr;
}

// `param` must be an element of `params_`, since its index comes from pointer subtraction. An
// index also stays right when the vector reallocates. Once the ring is full, the oldest event is
// overwritten.
void Animator::Record(const Param& param, EventKind kind, bool value) {
    Slot& s = ring_[eventCount_ % kMaxEvents];
    s.param = static_cast<uint16_t>(&param - params_.data());
    s.kind = kind;
    s.value = value;
    s.frame = engine().time().frameCount;
    ++eventCount_;
}

void Animator::SetBool(std::string_view name, bool value) {
    SetBoolOn(Touch(name), value);
}

void Animator::SetBool(const AnimatorParam& param, bool value) {
    SetBoolOn(Touch(param), value);
}

// Setting the value it already has still counts and is still recorded.
void Animator::SetBoolOn(Param& p, bool value) {
    p.value = value;
    ++(value ? p.setTrue : p.setFalse);
    Record(p, EventKind::Bool, value);
}

bool Animator::GetBool(std::string_view name) const {
    const Param* p = Lookup(name);
    return p && p->value;
}

void Animator::SetTrigger(std::string_view name) {
    ArmTrigger(Touch(name));
}

void Animator::SetTrigger(const AnimatorParam& param) {
    ArmTrigger(Touch(param));
}

void Animator::ArmTrigger(Param& p) {
    p.armed = true;
    ++p.triggers;
    Record(p, EventKind::Trigger, true);
}

void Animator::ResetTrigger(std::string_view name) {
    // Touch creates the parameter if needed, so resetting a name never used before is recorded as
    // well.
    Param& p = Touch(name);
    p.armed = false;
    Record(p, EventKind::ResetTrigger, false);
}

bool Animator::GetTrigger(std::string_view name) const {
    const Param* p = Lookup(name);
    return p && p->armed;
}

// Reads and disarms in one go, so a second call returns false until the trigger is armed again.
// Consuming adds no event.
bool Animator::ConsumeTrigger(std::string_view name) {
    for (auto& p : params_) {
        if (!SameName(*p.name, name)) continue;
        bool was = p.armed;
        p.armed = false;
        return was;
    }
    return false;
}

int Animator::BoolSetCount(std::string_view name) const {
    const Param* p = Lookup(name);
    return p ? p->setTrue + p->setFalse : 0;
}

int Animator::BoolSetCount(std::string_view name, bool value) const {
    const Param* p = Lookup(name);
    return p ? (value ? p->setTrue : p->setFalse) : 0;
}

int Animator::TriggerCount(std::string_view name) const {
    const Param* p = Lookup(name);
    return p ? p->triggers : 0;
}

std::vector<Animator::Event> Animator::events() const {
    std::vector<Event> out;
    // Returns the surviving events oldest first. If kMaxEvents were 4 and six events had been
    // recorded, i would run from 2 to 5 and read slots 2, 3, 0 and 1.
    uint64_t kept = eventCount_ < kMaxEvents ? eventCount_ : kMaxEvents;
    out.reserve(kept);
    for (uint64_t i = eventCount_ - kept; i < eventCount_; ++i) {
        const Slot& s = ring_[i % kMaxEvents];
        out.push_back({*params_[s.param].name, s.kind, s.value, s.frame});
    }
    return out;
}

// Clears the counts and history only; bool values and armed triggers stay as they are.
void Animator::ClearRecord() {
    for (auto& p : params_) p.setTrue = p.setFalse = p.triggers = 0;
    eventCount_ = 0;
}

}  // namespace es::platform
