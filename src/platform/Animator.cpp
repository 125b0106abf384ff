/*
 * Keeps named boolean and trigger parameters, counts how often they are set, and logs sets and
 * resets in a fixed ring that events() reads back. Parameters are created on first write; reading
 * an unknown name gives false or zero and creates nothing. Log slots refer to a parameter by its
 * index in params_, so parameters must not be removed or reordered while events are kept.
 */
#include "platform/Animator.h"

#include "platform/Engine.h"

namespace es::platform {

ES_REGISTER(Animator)

void Animator::Describe(TypeBuilder& t) {
    t.Field("speed", &Animator::speed);
    t.Op("SetTrigger", &Animator::SetTriggerOp);
    t.Op("ResetTrigger", &Animator::ResetTriggerOp);
}

// The returned reference lasts until the next new name, since push_back may move the vector's
// elements.
Animator::Param& Animator::Touch(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return p;
    params_.push_back({std::string(name)});
    return params_.back();
}

const Animator::Param* Animator::Lookup(std::string_view name) const {
    for (const auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::Record(const Param& param, EventKind kind, bool value) {
    Slot& s = ring_[eventCount_ % kMaxEvents];
    // param must be an element of params_, because the subtraction turns its address into an
    // index.
    s.param = static_cast<uint16_t>(&param - params_.data());
    s.kind = kind;
    s.value = value;
    s.frame = engine().time().frameCount;
    ++eventCount_;
}

void Animator::SetBool(std::string_view name, bool value) {
    Param& p = Touch(name);
    p.value = value;
    ++(value ? p.setTrue : p.setFalse);
    Record(p, EventKind::Bool, value);
}

bool Animator::GetBool(std::string_view name) const {
    const Param* p = Lookup(name);
    return p && p->value;
}

void Animator::SetTrigger(std::string_view name) {
    Param& p = Touch(name);
    p.armed = true;
    ++p.triggers;
    Record(p, EventKind::Trigger, true);
}

void Animator::ResetTrigger(std::string_view name) {
    Param& p = Touch(name);
    p.armed = false;
    Record(p, EventKind::ResetTrigger, false);
}

bool Animator::GetTrigger(std::string_view name) const {
    const Param* p = Lookup(name);
    return p && p->armed;
}

// Reads and disarms in one step, without logging an event or creating a parameter.
bool Animator::ConsumeTrigger(std::string_view name) {
    for (auto& p : params_) {
        if (p.name != name) continue;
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
    uint64_t kept = eventCount_ < kMaxEvents ? eventCount_ : kMaxEvents;
    out.reserve(kept);
    // Runs from the oldest kept event to the newest. With a ring of 4 and 6 events, kept is 4 and
    // i goes from 2 to 5, reading slots 2, 3, 0, 1.
    for (uint64_t i = eventCount_ - kept; i < eventCount_; ++i) {
        const Slot& s = ring_[i % kMaxEvents];
        out.push_back({params_[s.param].name, s.kind, s.value, s.frame});
    }
    return out;
}

void Animator::ClearRecord() {
    // Values and armed triggers survive; the counts and the log start over.
    for (auto& p : params_) p.setTrue = p.setFalse = p.triggers = 0;
    eventCount_ = 0;
}

}  // namespace es::platform
