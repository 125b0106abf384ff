// A Scene owns its objects and runs the frame.
//
// One frame, in order:
//   1. Start for every live behaviour that has not started yet;
//   2. fixed steps of 0.02 s while the scaled time allows (at most
//      Time::kMaxFixedStepsPerFrame): FixedUpdate of every behaviour, one physics
//      step, then that step's contact callbacks;
//   3. Update of every behaviour, by execution order, then creation order;
//   4. delayed calls that have fallen due, in due order (ties: order scheduled);
//   5. stepwise routines (run whatever the time scale);
//   6. LateUpdate;
//   7. pending destroys.
// Objects are created dormant (CreateObject, Template::Build) and become live with
// Spawn: Awake, then OnEnable, for each behaviour of each active object. A loaded
// scene spawns all its objects before the first frame, so every Awake of the
// scene runs before any Start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "platform/scene/Time.h"

namespace es::platform {

class Engine;
class PhysicsWorld;

class Scene {
  public:
    explicit Scene(Engine& engine, std::string name = "scene", int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const Time& time() const;
    PhysicsWorld& physics() { return *physics_; }

    // ---- creating and removing objects -------------------------------------------
    /// A new dormant object (no callbacks yet) at the root or under `parent`.
    GameObject* CreateObject(std::string_view name, GameObject* parent = nullptr);
    /// Brings a dormant tree to life: Awake and OnEnable, object by object.
    void Spawn(GameObject* root);
    /// Spawns every dormant root (a freshly loaded scene).
    void SpawnAll();
    /// Builds `templ`, places it (world position and rotation, then parent) and spawns it.
    GameObject* Instantiate(const TemplateRef& templ, Vec3 position, Rotation rotation,
                            GameObject* parent = nullptr);
    /// Removes the object and its children at the end of this frame, or after `delay` game seconds.
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component, float delay = 0.0f);

    // ---- look-ups (active objects only, as the game expects) ---------------------
    /// By name, or by a path from a root ("Canvas/LvlText"). Inline: behaviours ask for
    /// the same few names every frame, and a name is answered from the index.
    GameObject* Find(std::string_view nameOrPath) const {
        const Name* name = Names::Lookup(nameOrPath);
        if (!name || name->hasSlash) return FindByPath(nameOrPath);
        return FirstIn(byName_, *name);
    }
    /// Find of a text asked for again and again, without hashing it each time.
    GameObject* Find(const KnownName& known) const {
        const Name* name = known.get();
        if (!name || name->hasSlash) return FindByPath(known.text());
        return FirstIn(byName_, *name);
    }
    GameObject* FindWithTag(std::string_view tag) const;
    GameObject* FindWithTag(const KnownName& tag) const {
        const std::vector<GameObject*>* list = TagList(tag);
        return !list || list->empty() ? nullptr : list->front();
    }
    /// The first T on the active object named (or at the path) `nameOrPath`, or null.
    template <class T>
    T* FindComponent(std::string_view nameOrPath) const {
        return FindComponentOn<T>(Find(nameOrPath));
    }
    /// Every active object with the tag; the list is the index itself (no copy).
    const std::vector<GameObject*>& FindGameObjectsWithTag(std::string_view tag) const;
    const std::vector<GameObject*>& FindGameObjectsWithTag(const KnownName& tag) const {
        const std::vector<GameObject*>* list = TagList(tag);
        return list ? *list : empty_;
    }
    /// Any object, active or not, by path from a root (for loaders and tests).
    GameObject* FindAnyByPath(std::string_view path) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    /// Every live component of T in the scene (slow: a full walk; for tools and tests).
    template <class T>
    std::vector<T*> FindObjectsOfType() const;
    template <class T>
    T* FindObjectOfType() const;

    // ---- the frame -------------------------------------------------------------------
    /// Runs one frame with the engine's current Time (see the file comment).
    void RunFrame(Time& time);

    // ---- delayed calls and routines ------------------------------------------------------
    /// Step 4 of the frame on its own: the calls that have fallen due by `time`.
    /// RunFrame does this; the benchmarks' plain loop drives it directly.
    void RunDelayedCalls(const Time& time);
    /// Calls `step` once a frame in step 5 until it returns false or `owner` is gone.
    void StartRoutine(Behaviour& owner, std::function<bool()> step);

    /// Destroys everything now (scene change, shutdown); callbacks still run.
    void Clear();
    /// OnApplicationPause(paused) on every live behaviour, in creation order.
    void BroadcastApplicationPause(bool paused);

  private:
    // Objects, components and behaviours tell their scene what changed; nothing else may.
    friend class GameObject;
    friend class Component;
    friend class Behaviour;

    void OnActiveChanged(GameObject& object);
    void OnEnabledChanged(Component& component);
    void OnTagChanged(GameObject& object, const Name& oldTag);
    void OnNameChanged(GameObject& object, const Name& oldName);
    void OnLayerChanged(GameObject& object);
    void OnComponentAdded(Component& component);
    // Delayed calls by operation index (Behaviour::Invoke and its kin resolve the names).
    void ScheduleCall(Behaviour& target, int op, double delay, double period);
    void CancelCalls(const Behaviour& target, int op);  // op -1: all of them
    bool HasCall(const Behaviour& target, int op) const;
    // A delayed call lives in a slot, reused once it has run; the heap orders
    // small keys that point at the slots, so keeping it in order moves little.
    struct Call {
        Behaviour* target = nullptr;  // null in a free slot
        std::weak_ptr<LifeToken> life;
        int op = kCancelled;  // >= 0 an operation; kDestroyObject/kDestroyComponent below
        double period = -1.0;
        Ref<GameObject> object;
        Ref<Component> component;
    };
    struct CallKey {
        double due;
        uint64_t seq;
        uint32_t slot;
    };
    static constexpr int kCancelled = -1;
    static constexpr int kDestroyObject = -2;
    static constexpr int kDestroyComponent = -3;
    struct CallLater {
        bool operator()(const CallKey& a, const CallKey& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    struct Routine {
        Behaviour* owner;
        std::weak_ptr<LifeToken> life;
        std::function<bool()> step;
    };

    void RefreshHierarchy(GameObject& object, bool parentActive);
    void RefreshLive(Component& component);
    void Awaken(GameObject& object);
    void AddToPasses(Behaviour& b);
    void RemoveFromPasses(Behaviour& b);
    void MergePending();
    uint32_t TakeCallSlot();
    void FreeCallSlot(uint32_t slot);
    void PushCall(double due, uint32_t slot);
    void RunStarts();
    void RunFixedSteps(Time& time);
    void RunRoutines();
    void RunDestroys();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    // Active objects by Name::id of their tag or name, in the order they became active.
    using ObjectIndex = std::vector<std::vector<GameObject*>>;
    static void IndexAdd(ObjectIndex& index, const Name& key, GameObject& object, size_t GameObject::*slot);
    static void IndexRemove(ObjectIndex& index, const Name& key, GameObject& object,
                            size_t GameObject::*slot);
    static const std::vector<GameObject*>* IndexFind(const ObjectIndex& index, std::string_view key);
    const std::vector<GameObject*>* TagList(const KnownName& tag) const {
        const Name* name = tag.get();
        return name && name->id < byTag_.size() ? &byTag_[name->id] : nullptr;
    }
    /// The first active object listed under `name`, or null.
    static GameObject* FirstIn(const ObjectIndex& index, const Name& name) {
        return name.id < index.size() && !index[name.id].empty() ? index[name.id].front() : nullptr;
    }
    // Find for everything but a plain name some object has had: a path, or a text with
    // a leading '/'.
    GameObject* FindByPath(std::string_view nameOrPath) const;
    void FreeTree(GameObject& object);

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    std::unique_ptr<PhysicsWorld> physics_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    uint64_t nextCreationIndex_ = 0;

    // Active objects by tag and by name (Find/FindWithTag are O(1)).
    ObjectIndex byTag_;
    ObjectIndex byName_;
    std::vector<GameObject*> empty_;

    // For each per-frame pass, the awoken behaviours that take part in it, in
    // pass order; null entries are compacted after a pass.
    struct PassEntry {
        int order;
        uint64_t seq;
        Behaviour* behaviour;
        bool operator<(const PassEntry& o) const { return order != o.order ? order < o.order : seq < o.seq; }
    };
    struct PassList {
        std::vector<PassEntry> entries;
        std::vector<PassEntry> pending;
        bool dirty = false;
        bool running = false;  // a pass is going over `entries`: they stay where they are
        /// Drops the removed entries and merges the pending ones; most frames there are
        /// neither, and that is answered inline.
        void Merge() {
            if (!running && (dirty || !pending.empty())) MergeNow();
        }
        void MergeNow();
        void Remove(const PassEntry& key);
    };
    // Calls `hook` on every behaviour of the pass that is live and started. Nothing
    // moves the entries meanwhile (new ones wait in `pending`, removed ones are
    // nulled in place, Merge waits), so the walk needs no re-reading of the list.
    template <class Hook>
    void RunPass(PassList& pass, Hook hook) {
        pass.running = true;
        for (const PassEntry *e = pass.entries.data(), *end = e + pass.entries.size(); e != end; ++e) {
            Behaviour* b = e->behaviour;
            if (b && b->runs_) hook(*b);
        }
        pass.running = false;
    }
    PassList fixedPass_;
    PassList updatePass_;
    PassList latePass_;
    std::vector<Behaviour*> startQueue_;
    uint64_t nextBehaviourSeq_ = 0;

    std::vector<CallKey> callHeap_;  // a heap ordered by CallLater
    std::vector<Call> calls_;        // the slots the keys point at
    std::vector<uint32_t> freeCallSlots_;
    uint64_t nextCallSeq_ = 0;
    std::vector<Routine> routines_;
    // Routines started while the routines run wait here until the pass is over.
    std::vector<Routine> startedRoutines_;
    bool runningRoutines_ = false;
    // Set when an object may have become a dormant root, so that the frame does
    // not look over every root for one each time.
    bool dormantRootsPossible_ = false;

    std::vector<Ref<GameObject>> pendingObjectDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    std::vector<Behaviour*> startScratch_;
    double fixedAccumulator_ = 0.0;
};

template <class T>
std::vector<T*> Scene::FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& go : objects_)
        for (const auto& c : go->components())
            if (T* t = dynamic_cast<T*>(c.get()); t && c->IsLive()) out.push_back(t);
    return out;
}

template <class T>
T* Scene::FindObjectOfType() const {
    for (const auto& go : objects_)
        for (const auto& c : go->components())
            if (T* t = dynamic_cast<T*>(c.get()); t && c->IsLive()) return t;
    return nullptr;
}

}  // namespace es::platform
