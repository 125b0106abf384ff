// Animation parameters of an object: booleans, triggers and a playback speed.
//
// Behaviours drive the look of the heroine, the enemies and the camera only
// through these parameters ("Walk", "Attacking", "Death", "shake", ...); no
// clip is played here. What was set is kept as a record that tests and the
// front end read: counts per parameter for the whole run, and the last
// kMaxEvents changes in order. Recording allocates nothing once a parameter
// has been seen, so an enemy that sets "Walk" every frame costs no memory.
// Code that sets a parameter every frame names it with an AnimatorParam, made
// once, so that finding it is a comparison of numbers rather than of text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace es::platform {

/// A parameter name turned into a number once, for the calls made every frame:
///   static const AnimatorParam kWalk("Walk");  ...  anim->SetBool(kWalk, walking);
/// The same name always gives the same number, in every animator.
class AnimatorParam {
  public:
    explicit AnimatorParam(std::string_view name);
    uint32_t id() const { return id_; }
    const std::string& name() const;

  private:
    uint32_t id_;
};

class Animator : public Component {
    ES_COMPONENT(Animator)

    enum class EventKind : uint8_t { Bool, Trigger, ResetTrigger };

    /// One recorded change, oldest first in events().
    struct Event {
        std::string param;
        EventKind kind = EventKind::Bool;
        bool value = false;  ///< the boolean set (true for a trigger, false for a reset)
        uint64_t frame = 0;  ///< engine frame count when it was set
        bool operator==(const Event&) const = default;
    };

    static constexpr size_t kMaxEvents = 64;

    /// Playback speed of the current animation (1 = as authored, 0 = frozen).
    float speed = 1.0f;

    void SetBool(std::string_view name, bool value);
    void SetBool(const AnimatorParam& param, bool value);
    /// The boolean's current value; false for a parameter never set.
    bool GetBool(std::string_view name) const;

    /// Arms a trigger. It stays armed until an animation consumes it or it is reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(const AnimatorParam& param);
    void ResetTrigger(std::string_view name);
    /// True while the trigger is armed (set and not yet consumed or reset).
    bool GetTrigger(std::string_view name) const;
    /// Takes an armed trigger (what a state transition does): true when it was armed.
    bool ConsumeTrigger(std::string_view name);

    // ---- the record ---------------------------------------------------------------
    /// How many times SetBool was called for `name` (any value).
    int BoolSetCount(std::string_view name) const;
    /// How many times SetBool(name, value) was called with this value.
    int BoolSetCount(std::string_view name, bool value) const;
    /// How many times SetTrigger was called for `name`.
    int TriggerCount(std::string_view name) const;
    /// The last kMaxEvents changes, oldest first.
    std::vector<Event> events() const;
    /// Total changes recorded since the last ClearRecord (may exceed kMaxEvents).
    uint64_t eventCount() const { return eventCount_; }
    /// Forgets counts and events; current values and armed triggers stay.
    void ClearRecord();

    static void Describe(TypeBuilder& t);

  private:
    struct Param {
        uint32_t id = 0;                    ///< AnimatorParam::id of the name
        const std::string* name = nullptr;  ///< the name in the process-wide table
        bool value = false;
        bool armed = false;
        int setTrue = 0;
        int setFalse = 0;
        int triggers = 0;
    };
    struct Slot {
        uint16_t param = 0;
        EventKind kind = EventKind::Bool;
        bool value = false;
        uint64_t frame = 0;
    };
    Param& Touch(std::string_view name);
    Param& Touch(const AnimatorParam& param);
    const Param* Lookup(std::string_view name) const;
    void Record(const Param& param, EventKind kind, bool value);
    void SetBoolOn(Param& param, bool value);
    void ArmTrigger(Param& param);
    // Named forms for buttons and delayed calls, which pass owned strings.
    void SetTriggerOp(std::string name) { SetTrigger(name); }
    void ResetTriggerOp(std::string name) { ResetTrigger(name); }

    // Pooled: every enemy's animator fills its own list when it first plays.
    std::vector<Param, PoolAllocator<Param>> params_;
    std::array<Slot, kMaxEvents> ring_{};
    uint64_t eventCount_ = 0;
};

}  // namespace es::platform
