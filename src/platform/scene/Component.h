// Components and behaviours.
//
// A Component is a piece of an object: built-in ones (rigid body, colliders,
// sprite, animator, audio source, UI widgets) and Behaviours, which carry the
// game rules. A component is "live" while it is enabled, its object is active in
// the hierarchy and the object has been spawned into its scene; built-in
// components react to that through OnLiveChanged, behaviours through
// Awake/OnEnable/OnDisable.
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Types.h"

namespace es::platform {

class GameObject;
class Transform;
class Scene;
class Engine;
class Collider2D;
class ProgressStore;
class Random;
struct Time;

/// What a solid contact tells a behaviour: the other collider and its object.
struct Collision2D {
    Collider2D* collider = nullptr;       ///< the other object's collider
    Collider2D* otherCollider = nullptr;  ///< this object's collider that was hit
    GameObject* gameObject = nullptr;     ///< the other object
    Vec2 relativeVelocity;
    Vec2 point;  ///< a contact point in world units
};

class Component : public PoolAllocated {
  public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual const TypeInfo& Type() const = 0;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    /// Switches the component on or off; callbacks follow at once when its object is active.
    void SetEnabled(bool on);
    /// Enabled, on an object active in the hierarchy, spawned and not yet destroyed.
    bool IsLive() const { return live_; }
    bool isActiveAndEnabled() const { return live_; }
    /// Destroy() has been asked for this component, its object or one above it, and has
    /// fallen due (at once, or after its delay); the component still exists until the
    /// frame's pending destroys have run.
    bool IsDestroying() const;

    template <class T>
    T* GetComponent() const;

    const std::shared_ptr<LifeToken>& Life() const { return life_; }

    /// This component as a behaviour, or null for a built-in one (no type check needed).
    Behaviour* AsBehaviour();

  protected:
    /// Built-in components attach to engine systems here (physics bodies, ...).
    virtual void OnLiveChanged(bool /*live*/) {}
    /// Called once, just before the component is freed.
    virtual void OnRemoved() {}

  private:
    friend class GameObject;
    friend class Scene;
    friend class Behaviour;
    GameObject* owner_ = nullptr;
    bool isBehaviour_ = false;  // set by Behaviour's constructor
    bool enabled_ = true;
    bool live_ = false;
    bool destroying_ = false;    // being torn down now
    bool destroyAsked_ = false;  // queued for this frame's pending destroys
    std::shared_ptr<LifeToken> life_;
};

class Behaviour : public Component {
  public:
    Behaviour() { isBehaviour_ = true; }

    // ---- lifecycle: override what the behaviour needs -------------------------
    /// Early creation step: runs for every object of a loaded scene before any Start.
    virtual void Awake() {}
    virtual void OnEnable() {}
    /// Ordinary creation step: the first frame after the behaviour became live.
    virtual void Start() {}
    // The frame's own hooks are defined out of line: the passes then call whatever
    // the behaviour has, with no guess at the empty default to test first.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// The app lost the player (true: the window lost focus or was minimised, the app
    /// went to the background) or has them back (false). Called between frames, on
    /// every live behaviour of the scene (Engine::SetApplicationPaused).
    virtual void OnApplicationPause(bool /*paused*/) {}

    // ---- contacts: `other` is the other object's collider ----------------------
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}

    bool HasStarted() const { return started_; }

    // ---- delayed calls on this behaviour, in scaled game time -----------------
    /// Runs the operation registered as `op` after `delay` seconds. Unknown names are ignored.
    void Invoke(std::string_view op, float delay);
    /// Runs `op` after `delay`, then every `period` seconds.
    void InvokeRepeating(std::string_view op, float delay, float period);
    void CancelInvoke();
    void CancelInvoke(std::string_view op);
    bool IsInvoking(std::string_view op) const;

    // ---- shortcuts to the scene and the engine ------------------------------------
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    /// The first T on the active object named (or at the path) `name`; null when
    /// there is no such object or it has no T.
    template <class T>
    T* FindComponent(std::string_view name) const;
    GameObject* Instantiate(const TemplateRef& templ, Vec3 position, Rotation rotation,
                            GameObject* parent = nullptr) const;
    void DestroyObject(GameObject* object, float delay = 0.0f) const;
    void DestroyComponent(Component* component, float delay = 0.0f) const;
    const Time& time() const;
    float deltaTime() const;
    ProgressStore& store() const;
    Random& random() const;

  private:
    friend class Scene;
    bool awoken_ = false;
    bool started_ = false;
    bool runs_ = false;  // live and started: the frame's passes call it
    bool startQueued_ = false;
    bool inPasses_ = false;
    uint64_t passSeq_ = 0;
};

inline Behaviour* Component::AsBehaviour() {
    return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr;
}

namespace detail {
/// Type ids below this answer from a table; the game has a few hundred types.
inline constexpr size_t kTypeVerdicts = 1024;
/// By concrete type id, whether that type is a T: 0 not asked yet, 1 a T, -1 not.
/// Zero from the start (no guard to test on each use), one table per T asked.
template <class T>
inline signed char gVerdicts[kTypeVerdicts] = {};

/// The first answer for a concrete type (and every answer for a type described
/// by hand, without an id, or one past the table): dynamic_cast, remembered.
template <class T>
[[gnu::noinline]] bool IsASlow(size_t typeId, Component* component) {
    const bool is = dynamic_cast<T*>(component) != nullptr;
    if (typeId != 0 && typeId < kTypeVerdicts) gVerdicts<T>[typeId] = is ? 1 : -1;
    return is;
}

/// Whether a component of the concrete type `typeId` (TypeInfo::id), such as
/// `component`, is a T. dynamic_cast answers the first time for each concrete
/// type and a table after that: the frame asks GetComponent<T> of the same few
/// types over and over, and dynamic_cast walks the class hierarchy every time.
template <class T>
inline bool IsA(size_t typeId, Component* component) {
    if constexpr (std::is_same_v<T, Component>) return true;
    if (typeId < kTypeVerdicts) {
        const signed char v = gVerdicts<T>[typeId];
        if (v != 0) return v > 0;
    }
    return IsASlow<T>(typeId, component);
}

/// `component`, known to be a T, as a T.
template <class T>
T* KnownAs(Component* component) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(component);
    else
        return dynamic_cast<T*>(component);
}
}  // namespace detail

/// `component` as a T, or null when it is not one (dynamic_cast<T*>, answered
/// from a table after the first time for each concrete type).
template <class T>
T* ComponentAs(Component* component) {
    if constexpr (std::is_same_v<T, Behaviour>) {
        return component->AsBehaviour();
    } else {
        if (!detail::IsA<T>(component->Type().id, component)) return nullptr;
        return detail::KnownAs<T>(component);
    }
}

}  // namespace es::platform
