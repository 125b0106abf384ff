// Scene objects: name, tag, physics layer, active flag, hierarchy, transform and
// components. Objects live in a Scene, which owns them; everything else holds
// them through Ref<GameObject> or for the length of a call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/Math.h"
#include "platform/core/Names.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Time.h"

namespace es::platform {

class Scene;

// ---- remembered look-ups ----------------------------------------------------------
// A behaviour that asks the same object for the same child or component every
// frame keeps the answer in a memo. Each object carries two stamps, renewed
// whenever its list of children (or a child's name) and its list of components
// change; a memo answers again only while the stamp it was made against is
// still there. Stamps come from one counter, so no two objects ever share one
// and a memo shown a different object looks again too.

/// One direct child by name (FindChild(name, memo)). Use one memo per name.
class ChildMemo {
    friend class GameObject;
    Ref<GameObject> child_;
    uint64_t stamp_ = 0;
};

/// The first component of T on one object (GetComponent(memo)).
template <class T>
class ComponentMemo {
    friend class GameObject;
    Ref<T> found_;
    uint64_t stamp_ = 0;
};

/// The first component of T on an object or its nearest ancestor (GetComponentInParent(memo)).
template <class T>
class InParentMemo {
    friend class GameObject;
    static constexpr size_t kMaxDepth = 4;  // deeper chains are looked up every time
    Ref<T> found_;
    uint64_t stamps_[kMaxDepth] = {};  // the components stamp of each object walked, nearest first
    uint8_t depth_ = 0;                // how many objects the answer depends on
    bool hasTarget_ = false;
    bool valid_ = false;
};

/// Position, rotation (degrees, about z for 2D) and scale relative to the parent.
/// World values compose through the parents: position = parent position +
/// rotate(parent rotation, parent scale * local position).
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        ++changes_;
    }
    Rotation localRotation() const { return localRotation_; }
    void SetLocalRotation(Rotation r) {
        localRotation_ = r;
        ++changes_;
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        ++changes_;
    }
    /// Counts every write to the local values and every change of parent: while
    /// it reads as before (it wraps only after four billion of them), code that
    /// keeps what it derived from the local values need not compare them all.
    uint32_t changes() const { return changes_; }

    // Inline below: at the top of the scene these read and write the local values.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Rotation rotation() const;
    void SetRotation(Rotation world);
    Vec3 lossyScale() const;
    /// Moves the object by `delta` in world units.
    void Translate(Vec3 delta) { SetPosition(position() + delta); }

    /// Maps a point given in this object's space to world space.
    Vec3 TransformPoint(Vec3 local) const;

    Transform* parent() const;
    GameObject& gameObject() const { return owner_; }

  private:
    friend class GameObject;  // a change of parent counts as a change
    // Position, rotation and scale in the world, composed in one walk up the parents
    // (the same sums and products, in the same order, as asking for each apart).
    struct World {
        Vec3 position;
        Rotation rotation;
        Vec3 scale;
    };
    World WorldOf() const;
    Vec3 ChildPosition() const;
    Rotation ChildRotation() const;
    Vec3 ChildScale() const;
    void SetChildPosition(Vec3 world);
    void SetChildRotation(Rotation world);

    GameObject& owner_;
    Vec3 localPosition_;
    Rotation localRotation_;
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
    uint32_t changes_ = 0;
};

/// An object's children and components, in pooled memory: an enemy's dozen objects
/// are made and freed with it.
using ChildList = std::vector<GameObject*, PoolAllocator<GameObject*>>;
using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

class GameObject : public PoolAllocated {
  public:
    GameObject(Scene& scene, std::string_view name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene& scene() const { return scene_; }
    const std::string& name() const { return name_->text; }
    void SetName(std::string_view name);
    const std::string& tag() const { return tag_->text; }
    void SetTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const { return tag_->text == tag; }
    /// Physics layer index (see the scene's layer table).
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows the object at a frame's pace: asked of the same value over and over (a bar
    /// kept hidden), so asking for what it already is costs no call.
    void SetActive(bool active) {
        if (active != activeSelf_) ChangeActive(active);
    }
    /// Spawned into the scene and not destroyed: callbacks run.
    bool IsSpawned() const { return spawned_; }
    /// Destroy() has been asked for this object or one above it and has fallen due;
    /// it still exists until the frame's pending destroys have run.
    bool IsDestroying() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    /// Re-parents, keeping the world position when `keepWorld` is set.
    void SetParent(GameObject* parent, bool keepWorld = true);
    const ChildList& children() const { return children_; }
    /// Direct child by name, or a path of names separated by '/'.
    GameObject* FindChild(std::string_view name) const;
    /// FindChild, answered from `memo` while this object's children and their names stay
    /// as they were (a path is looked up every time). The answer from memory is inline;
    /// looking again is not.
    GameObject* FindChild(std::string_view name, ChildMemo& memo) const {
        if (memo.stamp_ == childrenStamp_) return memo.child_.get();
        return FindChildAgain(name, memo);
    }
    /// "Root/Child/Leaf" path, for messages.
    std::string Path() const;

    template <class T>
    T* AddComponent();
    /// Adds a component of a run-time type (the loader's way).
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const;
    /// GetComponent, answered from `memo` while this object's components stay as they were.
    template <class T>
    T* GetComponent(ComponentMemo<T>& memo) const;
    /// The first component of T on this object or its nearest ancestor.
    template <class T>
    T* GetComponentInParent() const;
    /// GetComponentInParent, answered from `memo` while the chain of parents up to the
    /// answer and their components stay as they were.
    template <class T>
    T* GetComponentInParent(InParentMemo<T>& memo) const;
    template <class T>
    T* GetComponentInChildren() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    Component* GetComponent(const TypeInfo& type) const;
    /// Component by type name ("EnemyWalk"), used by event calls.
    Component* GetComponentByName(std::string_view typeName) const;
    const ComponentList& components() const { return components_; }

    const std::shared_ptr<LifeToken>& Life() const { return life_; }

  private:
    friend class Scene;
    friend class Component;
    friend class Behaviour;
    friend class Transform;
    Component* AttachComponent(std::unique_ptr<Component> component);
    // The memos' look-ups afresh, kept out of line so that the answers from memory
    // stay a few instructions in their callers.
    GameObject* FindChildAgain(std::string_view name, ChildMemo& memo) const;
    template <class T>
    [[gnu::noinline]] T* GetComponentAgain(ComponentMemo<T>& memo) const;
    template <class T>
    [[gnu::noinline]] T* GetComponentInParentAgain(InParentMemo<T>& memo) const;
    void ChangeActive(bool active);
    static uint64_t NextStamp();
    void ChildrenChanged() { childrenStamp_ = NextStamp(); }
    void ComponentsChanged() { componentsStamp_ = NextStamp(); }

    Scene& scene_;
    const Time* time_;  // the engine's clock, read by every behaviour every frame
    const Name* name_;  // both kept once for the whole run (Names)
    const Name* tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once spawned and every ancestor is active
    bool spawned_ = false;
    bool destroying_ = false;    // being torn down now
    bool destroyAsked_ = false;  // queued for this frame's pending destroys
    size_t sceneSlot_ = 0;
    size_t tagSlot_ = 0;
    size_t nameSlot_ = 0;
    uint64_t creationIndex_ = 0;
    Transform transform_;
    GameObject* parent_ = nullptr;
    ChildList children_;
    ComponentList components_;
    // TypeInfo::id of each component, side by side with components_: GetComponent
    // answers from these without touching the components it passes over.
    std::vector<size_t, PoolAllocator<size_t>> componentTypes_;
    uint64_t childrenStamp_ = NextStamp();
    uint64_t componentsStamp_ = NextStamp();
    std::shared_ptr<LifeToken> life_;
};

inline Vec3 Transform::position() const {
    return owner_.parent() ? ChildPosition() : localPosition_;
}
inline Rotation Transform::rotation() const {
    return owner_.parent() ? ChildRotation() : localRotation_;
}
inline Vec3 Transform::lossyScale() const {
    return owner_.parent() ? ChildScale() : localScale_;
}
inline void Transform::SetPosition(Vec3 world) {
    ++changes_;
    if (owner_.parent())
        SetChildPosition(world);
    else
        localPosition_ = world;
}
inline void Transform::SetRotation(Rotation world) {
    ++changes_;
    if (owner_.parent())
        SetChildRotation(world);
    else
        localRotation_ = world;
}

// ---- templates ------------------------------------------------------------------

template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(AttachComponent(std::make_unique<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    if (destroying_) return nullptr;  // every component of a dying object is dying too
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!detail::IsA<T>(componentTypes_[i], c) || c->destroying_) continue;
        return detail::KnownAs<T>(c);
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponent(ComponentMemo<T>& memo) const {
    if (destroying_) return nullptr;
    if (memo.stamp_ == componentsStamp_) return memo.found_.get();
    return GetComponentAgain(memo);
}

template <class T>
T* GameObject::GetComponentAgain(ComponentMemo<T>& memo) const {
    memo.found_ = GetComponent<T>();
    memo.stamp_ = componentsStamp_;
    return memo.found_.get();
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parent_)
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent(InParentMemo<T>& memo) const {
    if (memo.valid_) {
        const GameObject* go = this;
        size_t i = 0;
        for (; go && i < memo.depth_; go = go->parent_, ++i)
            if (go->destroying_ || go->componentsStamp_ != memo.stamps_[i]) break;
        if (i == memo.depth_) {
            if (memo.hasTarget_) {
                if (T* t = memo.found_.get()) return t;
            } else if (!go) {
                return nullptr;  // the same chain, to its root, and still none
            }
        }
    }
    return GetComponentInParentAgain(memo);
}

template <class T>
T* GameObject::GetComponentInParentAgain(InParentMemo<T>& memo) const {
    // Asked afresh; remembered when the chain is short and none of it is dying.
    memo.valid_ = true;
    memo.depth_ = 0;
    for (const GameObject* go = this; go; go = go->parent_) {
        if (memo.depth_ == InParentMemo<T>::kMaxDepth || go->destroying_) memo.valid_ = false;
        if (memo.valid_) memo.stamps_[memo.depth_++] = go->componentsStamp_;
        if (T* t = go->GetComponent<T>()) {
            memo.found_ = t;
            memo.hasTarget_ = true;
            return t;
        }
    }
    memo.found_ = nullptr;
    memo.hasTarget_ = false;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (T* t = GetComponent<T>()) return t;
    for (const GameObject* child : children_)
        if (T* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (T* t = ComponentAs<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    return out;
}

// The shortcuts every behaviour takes each frame, inline.
inline Transform& Component::transform() const {
    return owner_->transform_;
}
inline Scene& Component::scene() const {
    return owner_->scene_;
}
inline const Time& Behaviour::time() const {
    return *gameObject().time_;
}
inline float Behaviour::deltaTime() const {
    return gameObject().time_->deltaTime;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

/// GetComponent<T>() on `go`, or null when `go` is null (a look-up that found nothing).
template <class T>
T* FindComponentOn(GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
}

/// Shows or hides the object a field refers to; nothing when it is unset or gone.
inline void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* go = object.get()) go->SetActive(shown);
}

template <class T>
T* Behaviour::FindComponent(std::string_view name) const {
    return FindComponentOn<T>(Find(name));
}

}  // namespace es::platform
