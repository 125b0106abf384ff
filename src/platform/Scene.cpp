/*
 * Owns a tree of game objects and drives their lives: objects are created dormant, spawned, run
 * through ordered passes each frame, and destroyed in a batch at its end. RefreshHierarchy
 * combines the spawned, destroying and active flags into activeInHierarchy_, and RefreshLive
 * derives from it whether a component is live. Callbacks may create or destroy things at almost
 * any point, so new behaviours wait in pendingPasses_ until MergePending runs between passes, and
 * Destroy merely queues work for RunDestroys. Dead behaviours are nulled in the pass lists first
 * and erased later, which keeps index-based walks valid.
 */
#include "platform/Scene.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Physics.h"

namespace es::platform {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {
    physics_ = std::make_unique<PhysicsWorld>(*this);
    calls_.reserve(256);
    pendingObjectDestroys_.reserve(64);
}

Scene::~Scene() {
    // Destroying the objects here lets their OnDisable and OnDestroy callbacks run while the
    // scene's members still exist.
    Clear();
}

const Time& Scene::time() const {
    return engine_.time();
}

// ---- creation ------------------------------------------------------------------------

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* go = owned.get();
    // Taken before the push, so it equals the object's index in objects_. FreeTree relies on it to
    // find the owning pointer without a search.
    go->sceneSlot_ = objects_.size();
    go->creationIndex_ = nextCreationIndex_++;
    objects_.push_back(std::move(owned));
    go->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(go);
    if (parent) parent->ChildrenChanged();
    return go;
}

namespace {
// Only collects the tree, parents before children; Spawn sets the flags.
void MarkSpawned(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (GameObject* c : go.children()) MarkSpawned(*c, out);
}
}  // namespace

void Scene::Spawn(GameObject* root) {
    if (!root || root->spawned_) return;
    std::vector<GameObject*> tree;
    MarkSpawned(*root, tree);
    // The whole tree is flagged before any callback runs, because RefreshHierarchy keeps an object
    // without the flag inactive, and an Awake higher up may already switch a child on or off.
    for (GameObject* go : tree) go->spawned_ = true;
    bool parentActive = root->parent_ ? root->parent_->activeInHierarchy_ : true;
    RefreshHierarchy(*root, parentActive);
}

void Scene::SpawnAll() {
    // By index: spawning runs callbacks, which may create more roots.
    for (size_t i = 0; i < roots_.size(); ++i)
        if (!roots_[i]->spawned_) Spawn(roots_[i]);
}

GameObject* Scene::Instantiate(const TemplateRef& templ, Vec3 position, Rotation rotation,
                               GameObject* parent) {
    if (!templ) return nullptr;
    GameObject* root = templ->Build(*this);
    if (!root) return nullptr;
    // Parent and placement are set while the object is still dormant, so Awake and OnEnable
    // already see where it stands.
    if (parent) root->SetParent(parent, false);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    Spawn(root);
    return root;
}

void Scene::Destroy(GameObject* object, float delay) {
    if (!object || object->destroying_) return;
    // A delayed destroy shares the heap of scheduled calls: Destroy(object, 2) at time 10 falls
    // due at 12, when RunDelayedCalls moves it to the pending queue. A zero or negative delay goes
    // straight to that queue.
    if (delay > 0.0f) {
        calls_.push_back({engine_.time().time + delay,
                          nextCallSeq_++,
                          nullptr,
                          {},
                          kDestroyObject,
                          -1.0,
                          Ref<GameObject>(object),
                          nullptr});
        std::push_heap(calls_.begin(), calls_.end(), CallLater{});
        return;
    }
    pendingObjectDestroys_.emplace_back(object);
}

void Scene::Destroy(Component* component, float delay) {
    if (!component || component->destroying_) return;
    // Follows the same route as a delayed object destroy, but ends in the component queue, which
    // RunDestroys empties first.
    if (delay > 0.0f) {
        calls_.push_back({engine_.time().time + delay,
                          nextCallSeq_++,
                          nullptr,
                          {},
                          kDestroyComponent,
                          -1.0,
                          nullptr,
                          Ref<Component>(component)});
        std::push_heap(calls_.begin(), calls_.end(), CallLater{});
        return;
    }
    pendingComponentDestroys_.emplace_back(component);
}

// ---- activation and liveness ---------------------------------------------------------------

void Scene::RefreshHierarchy(GameObject& go, bool parentActive) {
    bool active = go.spawned_ && !go.destroying_ && go.activeSelf_ && parentActive;
    if (active != go.activeInHierarchy_) {
        go.activeInHierarchy_ = active;
        if (active) {
            // Indexed before Awaken, so an Awake that looks up its own object by name or tag finds
            // it. The indexes hold active objects only.
            IndexAdd(byTag_, go.tag_, go, &GameObject::tagSlot_);
            IndexAdd(byName_, go.name_, go, &GameObject::nameSlot_);
            Awaken(go);
        } else {
            IndexRemove(byTag_, go.tag_, go, &GameObject::tagSlot_);
            IndexRemove(byName_, go.name_, go, &GameObject::nameSlot_);
            for (size_t i = 0; i < go.components_.size(); ++i) RefreshLive(*go.components_[i]);
        }
    }
    // Children may be added or removed by the callbacks above: walk a copy.
    if (go.children_.empty()) return;
    std::vector<GameObject*> children = go.children_;
    // A callback may have moved the child elsewhere, hence the parent check. The flag is read
    // afresh for the same reason: a callback may have switched this object off since it was
    // computed.
    for (GameObject* c : children)
        if (c->parent_ == &go) RefreshHierarchy(*c, go.activeInHierarchy_);
}

void Scene::Awaken(GameObject& go) {
    // Awake then OnEnable, component by component, as long as the object stays active.
    for (size_t i = 0; i < go.components_.size() && go.activeInHierarchy_; ++i) {
        Component& c = *go.components_[i];
        // Awake runs once in a behaviour's life. On a later activation this block is skipped and
        // just the live state is refreshed. The flag is set before the call so that a nested
        // activation cannot run Awake twice.
        if (auto* b = ComponentAs<Behaviour>(&c); b && !b->awoken_) {
            b->awoken_ = true;
            AddToPasses(*b);
            b->Awake();
        }
        // Awake may have deactivated its own object, in which case OnEnable must not follow.
        if (go.activeInHierarchy_) RefreshLive(c);
    }
}

void Scene::RefreshLive(Component& c) {
    GameObject& go = *c.owner_;
    bool live = c.enabled_ && go.activeInHierarchy_ && !c.destroying_ && !go.destroying_;
    // Keeps OnEnable from preceding Awake: if one component's Awake enables a sibling that has not
    // been awoken, the sibling stays off until Awaken reaches it.
    if (auto* b = ComponentAs<Behaviour>(&c); b && !b->awoken_) live = false;
    if (live == c.live_) return;
    // Stored before the callbacks, so one that toggles the component again compares against the
    // new state.
    c.live_ = live;
    c.OnLiveChanged(live);
    if (auto* b = ComponentAs<Behaviour>(&c)) {
        if (live) {
            // Start is queued at most once at a time and never after it has run. Going off again
            // leaves the entry queued; RunStarts discards it and clears the flag, so the next
            // activation can queue it anew.
            if (!b->started_ && !b->startQueued_) {
                b->startQueued_ = true;
                startQueue_.push_back(b);
            }
            b->OnEnable();
        } else {
            b->OnDisable();
        }
    }
}

void Scene::OnActiveChanged(GameObject& go) {
    // A dormant object just keeps its activeSelf_ setting, which Spawn takes into account later.
    if (!go.spawned_) return;
    RefreshHierarchy(go, go.parent_ ? go.parent_->activeInHierarchy_ : true);
}

void Scene::OnEnabledChanged(Component& c) {
    if (c.owner_->activeInHierarchy_) RefreshLive(c);
}

void Scene::OnComponentAdded(Component& c) {
    GameObject& go = *c.owner_;
    // On an inactive object nothing happens yet, since Awaken handles the component on activation.
    // If the component is added from a callback while Awaken is walking the object, it is awoken
    // here and the walk then skips its Awake.
    if (!go.activeInHierarchy_) return;
    if (auto* b = ComponentAs<Behaviour>(&c)) {
        b->awoken_ = true;
        AddToPasses(*b);
        b->Awake();
    }
    if (go.activeInHierarchy_) RefreshLive(c);
}

void Scene::OnTagChanged(GameObject& go, const std::string& oldTag) {
    if (!go.activeInHierarchy_) return;
    // The slot still refers to the old tag's list, so removal must use the old tag and come before
    // IndexAdd overwrites the slot.
    IndexRemove(byTag_, oldTag, go, &GameObject::tagSlot_);
    IndexAdd(byTag_, go.tag_, go, &GameObject::tagSlot_);
}

void Scene::OnNameChanged(GameObject& go, const std::string& oldName) {
    if (!go.activeInHierarchy_) return;
    IndexRemove(byName_, oldName, go, &GameObject::nameSlot_);
    IndexAdd(byName_, go.name_, go, &GameObject::nameSlot_);
}

void Scene::OnLayerChanged(GameObject& go) {
    if (go.spawned_) physics_->OnLayerChanged(go);
}

void Scene::IndexAdd(ObjectIndex& index, const std::string& key, GameObject& go, size_t GameObject::*slot) {
    // Appends, so an object that is deactivated and activated again rejoins at the end of its
    // list. Lists that become empty stay in the index, which is why look-ups test for empty as
    // well as missing.
    auto& list = index[key];
    go.*slot = list.size();
    list.push_back(&go);
}

void Scene::IndexRemove(ObjectIndex& index, const std::string& key, GameObject& go,
                        size_t GameObject::*slot) {
    auto it = index.find(key);
    if (it == index.end()) return;
    auto& list = it->second;
    size_t i = go.*slot;
    // The slot is trusted only if it really points at this object; otherwise another object's
    // entry would be erased.
    if (i >= list.size() || list[i] != &go) return;
    // Keep the list in creation order so that "first by tag" is stable and predictable.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    // Entries behind the gap moved down by one and need new slots: removing A from A, B, C leaves
    // B at 0 and C at 1.
    for (size_t k = i; k < list.size(); ++k) list[k]->*slot = k;
}

// ---- look-ups ----------------------------------------------------------------------------

GameObject* Scene::Find(std::string_view nameOrPath) const {
    if (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    size_t slash = nameOrPath.find('/');
    // A bare name matches an active object at any depth, whereas a path must begin at a root.
    if (slash == std::string_view::npos) {
        auto it = byName_.find(nameOrPath);
        return it == byName_.end() || it->second.empty() ? nullptr : it->second.front();
    }
    std::string_view head = nameOrPath.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name_ != head || !r->activeInHierarchy_) continue;
        GameObject* found = r->FindChild(nameOrPath.substr(slash + 1));
        // Several roots may share the first name, so a miss or an inactive match moves on to the
        // next root.
        if (found && found->activeInHierarchy_) return found;
    }
    return nullptr;
}

// Unlike Find, this ignores activity, so it also reaches dormant objects, and a bare name matches
// roots alone.
GameObject* Scene::FindAnyByPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    // Without a slash the length is npos, so head becomes the whole path.
    std::string_view head = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name_ != head) continue;
        if (slash == std::string_view::npos) return r;
        if (GameObject* found = r->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    return it == byTag_.end() || it->second.empty() ? nullptr : it->second.front();
}

// The result is the live index list, not a copy. Activating, deactivating or retagging objects
// while iterating changes it, so a caller that does so should copy it first.
const std::vector<GameObject*>& Scene::FindGameObjectsWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    return it == byTag_.end() ? empty_ : it->second;
}

// ---- passes --------------------------------------------------------------------------------

void Scene::AddToPasses(Behaviour& b) {
    if (b.inPasses_) return;
    b.inPasses_ = true;
    // Breaks ties between behaviours of equal execution order: the one awoken first runs first.
    b.passSeq_ = nextBehaviourSeq_++;
    pendingPasses_.push_back({b.Type().executionOrder, b.passSeq_, &b});
}

// Erases and inserts in passes_, which shifts positions, so it must be called between passes and
// not while one is being walked.
void Scene::MergePending() {
    if (passesDirty_) {
        std::erase_if(passes_, [](const PassEntry& e) { return e.behaviour == nullptr; });
        passesDirty_ = false;
    }
    if (pendingPasses_.empty()) return;
    for (const PassEntry& e : pendingPasses_) {
        if (!e.behaviour) continue;
        // New entries have the highest sequence so far and usually belong at the end. With orders
        // -5, 0, 0 in place, a new 0 is appended, while a new -5 is inserted just after the old
        // one.
        if (passes_.empty() || passes_.back() < e)
            passes_.push_back(e);
        else
            passes_.insert(std::upper_bound(passes_.begin(), passes_.end(), e), e);
    }
    pendingPasses_.clear();
}

void Scene::RunStarts() {
    MergePending();
    // Swapping lets a Start callback queue further behaviours without disturbing this loop; those
    // get their Start in the next frame.
    startScratch_.swap(startQueue_);
    for (Behaviour* b : startScratch_) {
        if (!b) continue;
        b->startQueued_ = false;
        if (!b->live_ || b->started_) continue;  // re-queued when it goes live again
        b->started_ = true;
        b->Start();
    }
    startScratch_.clear();
}

void Scene::RunFixedSteps(Time& time) {
    // Unused time carries over: with a step of 0.02 and an empty accumulator, a frame of 0.05 runs
    // two steps and leaves 0.01 for the next frame.
    fixedAccumulator_ += time.deltaTime;
    const double step = time.fixedDeltaTime;
    int steps = 0;
    float frameDelta = time.deltaTime;
    // A small tolerance keeps 0.02-second frames from losing a step to rounding.
    while (fixedAccumulator_ >= step - 1e-7 && steps < Time::kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= step;
        ++steps;
        // FixedUpdate reads the step length through deltaTime; the frame's own value is put back
        // after each step so that Update sees it.
        time.deltaTime = time.fixedDeltaTime;
        time.inFixedStep = true;
        for (size_t i = 0; i < passes_.size(); ++i) {
            Behaviour* b = passes_[i].behaviour;
            if (b && b->live_ && b->started_) b->FixedUpdate();
        }
        physics_->Step(time.fixedDeltaTime);
        time.inFixedStep = false;
        time.deltaTime = frameDelta;
        MergePending();
    }
    // When the step limit is hit and more than a step remains, the backlog is dropped, so one slow
    // frame does not burden those after it. With a limit of 5 and a step of 0.02, a frame of 0.5
    // runs 5 steps and discards the other 0.4.
    if (steps == Time::kMaxFixedStepsPerFrame && fixedAccumulator_ > step) fixedAccumulator_ = 0.0;
    // The tolerance in the loop can take the accumulator slightly below zero.
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
}

void Scene::RunDelayedCalls(const Time& time) {
    // Calls scheduled while this runs get a sequence at or above the limit and wait for a later
    // frame, so an op that reschedules itself with no delay cannot loop here forever.
    const uint64_t limit = nextCallSeq_;
    const double now = time.time + 1e-9;
    while (!calls_.empty() && calls_.front().due <= now && calls_.front().seq < limit) {
        std::pop_heap(calls_.begin(), calls_.end(), CallLater{});
        // Moved out before it runs, because the op may schedule more calls and reallocate the
        // vector.
        Call call = std::move(calls_.back());
        calls_.pop_back();
        switch (call.op) {
            case kCancelled:
                break;
            case kDestroyObject:
                // Nothing is destroyed in the middle of the frame; the object joins the queue that
                // RunDestroys empties at the end.
                if (GameObject* go = call.object.get()) pendingObjectDestroys_.emplace_back(go);
                break;
            case kDestroyComponent:
                if (Component* c = call.component.get()) pendingComponentDestroys_.emplace_back(c);
                break;
            default:
                // The raw target pointer may dangle once its life has expired, so this test
                // precedes any use of it. Being disabled does not stop a call.
                if (call.life.expired()) break;
                // The repeat is queued before the op runs, so the op can cancel its own
                // repetition. It counts from the due time, not from now: with a period of 0.5, a
                // call due at 1.0 but run at 1.03 is next due at 1.5.
                if (call.period > 0.0) {
                    calls_.push_back({call.due + call.period, nextCallSeq_++, call.target, call.life, call.op,
                                      call.period, nullptr, nullptr});
                    std::push_heap(calls_.begin(), calls_.end(), CallLater{});
                }
                call.target->Type().ops[static_cast<size_t>(call.op)].call(*call.target, OpArg{});
                break;
        }
    }
}

void Scene::ScheduleCall(Behaviour& target, int op, double delay, double period) {
    // Negative ops are reserved for markers such as kCancelled, so they are not accepted as calls.
    if (op < 0) return;
    if (delay < 0.0) delay = 0.0;
    calls_.push_back(
        {engine_.time().time + delay, nextCallSeq_++, &target, target.Life(), op, period, nullptr, nullptr});
    std::push_heap(calls_.begin(), calls_.end(), CallLater{});
}

// Marks matching calls instead of erasing them, which leaves the heap order intact;
// RunDelayedCalls drops them when they fall due. A negative op cancels the target's calls whatever
// their op.
void Scene::CancelCalls(const Behaviour& target, int op) {
    for (Call& c : calls_)
        if (c.target == &target && c.op >= 0 && (op < 0 || c.op == op)) c.op = kCancelled;
}

// While an op runs, its repeating call is already queued again and counts here, but a one-shot
// call has been popped and does not.
bool Scene::HasCall(const Behaviour& target, int op) const {
    for (const Call& c : calls_)
        if (c.target == &target && c.op == op && !c.life.expired()) return true;
    return false;
}

void Scene::StartRoutine(Behaviour& owner, std::function<bool()> step) {
    routines_.push_back({&owner, owner.Life(), std::move(step)});
}

void Scene::RunRoutines() {
    // The count is fixed up front, so a routine started by a step has its first turn in the next
    // frame.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        if (routines_[i].life.expired() || !routines_[i].step) continue;
        // Copy out the step: a routine may start another and grow the vector.
        std::function<bool()> step = std::move(routines_[i].step);
        bool more = step();
        // The step goes back only if it asked to continue and its owner still lives. Otherwise the
        // slot stays empty and the sweep below removes it. A disabled owner's routines keep
        // running, since only its life is checked.
        if (more && !routines_[i].life.expired()) routines_[i].step = std::move(step);
    }
    std::erase_if(routines_, [](const Routine& r) { return r.life.expired() || !r.step; });
}

// ---- destruction --------------------------------------------------------------------------

namespace {
void CollectTree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (GameObject* c : go.children()) CollectTree(*c, out);
}
}  // namespace

void Scene::DestroyNow(GameObject& root) {
    if (root.destroying_) return;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // Flagged across the tree before any callback, so a Destroy call on one of these objects from
    // a callback is ignored.
    for (GameObject* go : tree) go->destroying_ = true;
    // Deactivation first: OnDisable, and colliders end their contacts with an exit.
    RefreshHierarchy(root, false);
    for (GameObject* go : tree) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            // A behaviour that never had Awake gets no OnDestroy either. By now the entire tree
            // has been deactivated.
            if (auto* b = ComponentAs<Behaviour>(&c); b && b->awoken_) b->OnDestroy();
        }
    }
    // Callbacks may have added children to the dying tree: collect again.
    tree.clear();
    CollectTree(root, tree);
    for (GameObject* go : tree) {
        go->destroying_ = true;
        for (auto& c : go->components_) {
            c->destroying_ = true;
            c->OnRemoved();
        }
    }
    auto& siblings = root.parent_ ? root.parent_->children_ : roots_;
    // Unlinked from its parent before the memory is freed, so no child list is left holding a
    // dangling pointer.
    std::erase(siblings, &root);
    if (root.parent_) root.parent_->ChildrenChanged();
    root.parent_ = nullptr;
    FreeTree(root);
}

void Scene::FreeTree(GameObject& go) {
    for (GameObject* c : go.children_) {
        c->parent_ = nullptr;
        FreeTree(*c);
    }
    go.children_.clear();
    go.ChildrenChanged();
    for (auto& c : go.components_) {
        if (auto* b = ComponentAs<Behaviour>(c.get())) {
            if (b->inPasses_) {
                PassEntry key{b->Type().executionOrder, b->passSeq_, b};
                // The binary search works even with dead entries present, because nulling one
                // keeps its order and sequence. A behaviour not merged yet is caught by the loop
                // over pendingPasses_.
                auto it = std::lower_bound(passes_.begin(), passes_.end(), key);
                if (it != passes_.end() && it->seq == b->passSeq_ && it->order == key.order) {
                    it->behaviour = nullptr;
                    passesDirty_ = true;
                }
                for (PassEntry& e : pendingPasses_)
                    if (e.behaviour == b) e.behaviour = nullptr;
            }
            if (b->startQueued_) std::replace(startQueue_.begin(), startQueue_.end(), b, (Behaviour*)nullptr);
        }
    }
    // Lives end before the memory is released, so scheduled calls and routines see their target as
    // gone.
    for (auto& c : go.components_) c->life_.reset();
    go.life_.reset();
    size_t slot = go.sceneSlot_;
    if (slot < objects_.size() && objects_[slot].get() == &go) {
        std::unique_ptr<GameObject> dying = std::move(objects_[slot]);
        // The last object fills the gap and learns its new slot: freeing B from A, B, C, D gives
        // A, D, C with D at slot 1. The order of objects_ therefore carries no meaning.
        if (slot + 1 != objects_.size()) {
            objects_[slot] = std::move(objects_.back());
            objects_[slot]->sceneSlot_ = slot;
        }
        objects_.pop_back();
        dying.reset();
    }
}

void Scene::DestroyComponentNow(Component& c) {
    if (c.destroying_) return;
    GameObject& go = *c.owner_;
    c.destroying_ = true;
    go.ComponentsChanged();
    // With destroying_ already set, this turns a live component off, so OnDisable comes before
    // OnDestroy.
    RefreshLive(c);
    if (auto* b = ComponentAs<Behaviour>(&c)) {
        if (b->awoken_) b->OnDestroy();
        if (b->inPasses_) {
            for (PassEntry& e : passes_)
                if (e.behaviour == b) e.behaviour = nullptr;
            for (PassEntry& e : pendingPasses_)
                if (e.behaviour == b) e.behaviour = nullptr;
            passesDirty_ = true;
        }
        if (b->startQueued_) std::replace(startQueue_.begin(), startQueue_.end(), b, (Behaviour*)nullptr);
    }
    c.OnRemoved();
    c.life_.reset();
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != go.components_.end()) {
        // componentTypes_ runs parallel to components_, so the same index is removed from both. It
        // goes first because erasing the component invalidates the iterator and frees c.
        go.componentTypes_.erase(go.componentTypes_.begin() + (it - go.components_.begin()));
        go.components_.erase(it);
        go.ComponentsChanged();
    }
}

void Scene::RunDestroys() {
    // Callbacks may queue more destroys, so this repeats until both queues are empty. Each batch
    // is swapped into a local vector, which lets the queues grow safely during the walk.
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(pendingComponentDestroys_);
        for (auto& ref : comps)
            if (Component* c = ref.get()) DestroyComponentNow(*c);
        std::vector<Ref<GameObject>> objs;
        objs.swap(pendingObjectDestroys_);
        for (auto& ref : objs)
            if (GameObject* go = ref.get()) DestroyNow(*go);
    }
}

void Scene::Clear() {
    // Earlier requests can be dropped because queuing the roots covers their whole trees.
    pendingObjectDestroys_.clear();
    pendingComponentDestroys_.clear();
    std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots) pendingObjectDestroys_.emplace_back(r);
    RunDestroys();
    // Cleared after the destroys, so calls and routines added by the dying objects' callbacks go
    // too.
    calls_.clear();
    routines_.clear();
    MergePending();
}

// ---- the frame -------------------------------------------------------------------------------

void Scene::RunFrame(Time& time) {
    SpawnAll();  // anything built in code and left dormant comes to life now
    // Comes before the update passes, which skip behaviours that have not started. One spawned
    // later in this frame is awoken at once but gets Start and its first Update next frame.
    RunStarts();
    RunFixedSteps(time);
    MergePending();
    for (size_t i = 0; i < passes_.size(); ++i) {
        Behaviour* b = passes_[i].behaviour;
        if (b && b->live_ && b->started_) b->Update();
    }
    // Delayed calls and routines run between Update and LateUpdate, so LateUpdate sees their
    // effects in the same frame.
    RunDelayedCalls(time);
    RunRoutines();
    MergePending();
    for (size_t i = 0; i < passes_.size(); ++i) {
        Behaviour* b = passes_[i].behaviour;
        if (b && b->live_ && b->started_) b->LateUpdate();
    }
    // An object destroyed during Update is still live up to this point and gets its LateUpdate.
    RunDestroys();
    MergePending();
}

}  // namespace es::platform
