#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"

namespace es::platform {

namespace {
// Index lists of scenes that are gone, emptied but with their room, for the next
// scene's entries: a battle loaded again then indexes its objects without the
// heap. A list longer than a few waits for the same name (or tag) in the next
// scene, which in the same battle needs the same room again; the rest wait in a
// common pool, largest last, as the first names a scene sees tend to be its commonest.
using SpareList = std::vector<GameObject*>;
std::vector<SpareList>& SpareLists() {
    static std::vector<SpareList> spares;
    return spares;
}
constexpr size_t kMaxSpareLists = 4096;
constexpr size_t kFewOfAKind = 8;  // the room a list of a name first seen starts with
/// By name number: the tags' lists and the names' lists apart.
std::vector<SpareList>& SpareListsFor(bool tags) {
    static std::vector<SpareList> byTag, byName;
    return tags ? byTag : byName;
}

void KeepSpareLists(std::vector<SpareList>& index, bool tags) {
    auto& spares = SpareLists();
    auto& own = SpareListsFor(tags);
    if (own.size() < index.size()) own.resize(index.size());
    const size_t before = spares.size();
    for (size_t id = 0; id < index.size(); ++id) {
        SpareList& list = index[id];
        if (list.capacity() == 0) continue;
        list.clear();
        // A list of a few waits in the pool, for the names a scene sees first in play.
        if (list.capacity() > kFewOfAKind && list.capacity() > own[id].capacity()) std::swap(list, own[id]);
        if (list.capacity() == 0 || spares.size() >= kMaxSpareLists) continue;
        spares.push_back(std::move(list));
    }
    std::sort(spares.begin() + static_cast<std::ptrdiff_t>(before), spares.end(),
              [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
    index.clear();
}
}  // namespace

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {
    physics_ = std::make_unique<PhysicsWorld>(*this);
    // Room for a crowded battle from the start, so that a battle loaded again does
    // not grow its lists a few enemies at a time all through its first minutes.
    objects_.reserve(2048);
    roots_.reserve(512);
    for (PassList* pass : {&fixedPass_, &updatePass_, &latePass_}) {
        pass->entries.reserve(1024);
        pass->pending.reserve(256);
    }
    startQueue_.reserve(256);
    startScratch_.reserve(256);
    callHeap_.reserve(512);
    calls_.reserve(512);
    freeCallSlots_.reserve(512);
    pendingObjectDestroys_.reserve(64);
    pendingComponentDestroys_.reserve(64);
    // Room for every name the game has used so far and as many again.
    const size_t names = std::max<size_t>(1024, 2 * Names::Count());
    byTag_.reserve(names);
    byName_.reserve(names);
    if (SpareLists().capacity() == 0) SpareLists().reserve(kMaxSpareLists);
}

Scene::~Scene() {
    Clear();
    KeepSpareLists(byTag_, true);
    KeepSpareLists(byName_, false);
}

const Time& Scene::time() const {
    return engine_.time();
}

// ---- creation ------------------------------------------------------------------------

GameObject* Scene::CreateObject(std::string_view name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, name);
    GameObject* go = owned.get();
    go->sceneSlot_ = objects_.size();
    go->creationIndex_ = nextCreationIndex_++;
    objects_.push_back(std::move(owned));
    go->parent_ = parent;
    if (parent) {
        parent->children_.push_back(go);
        parent->ChildrenChanged();
    } else {
        roots_.push_back(go);
        dormantRootsPossible_ = true;
    }
    return go;
}

namespace {
void MarkSpawned(GameObject& go, ChildList& out) {
    out.push_back(&go);
    for (GameObject* c : go.children()) MarkSpawned(*c, out);
}
}  // namespace

void Scene::Spawn(GameObject* root) {
    if (!root || root->spawned_) return;
    ChildList tree;
    MarkSpawned(*root, tree);
    for (GameObject* go : tree) go->spawned_ = true;
    bool parentActive = root->parent_ ? root->parent_->activeInHierarchy_ : true;
    RefreshHierarchy(*root, parentActive);
}

void Scene::SpawnAll() {
    // By index: spawning runs callbacks, which may create more roots (and set the flag again).
    dormantRootsPossible_ = false;
    for (size_t i = 0; i < roots_.size(); ++i)
        if (!roots_[i]->spawned_) Spawn(roots_[i]);
}

GameObject* Scene::Instantiate(const TemplateRef& templ, Vec3 position, Rotation rotation,
                               GameObject* parent) {
    if (!templ) return nullptr;
    GameObject* root = templ->Build(*this);
    if (!root) return nullptr;
    if (parent) root->SetParent(parent, false);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    Spawn(root);
    return root;
}

void Scene::Destroy(GameObject* object, float delay) {
    if (!object || object->destroying_) return;
    if (delay > 0.0f) {
        const uint32_t slot = TakeCallSlot();
        calls_[slot].op = kDestroyObject;
        calls_[slot].object = object;
        PushCall(engine_.time().time + delay, slot);
        return;
    }
    object->destroyAsked_ = true;
    pendingObjectDestroys_.emplace_back(object);
}

void Scene::Destroy(Component* component, float delay) {
    if (!component || component->destroying_) return;
    if (delay > 0.0f) {
        const uint32_t slot = TakeCallSlot();
        calls_[slot].op = kDestroyComponent;
        calls_[slot].component = component;
        PushCall(engine_.time().time + delay, slot);
        return;
    }
    component->destroyAsked_ = true;
    pendingComponentDestroys_.emplace_back(component);
}

// ---- activation and liveness ---------------------------------------------------------------

void Scene::RefreshHierarchy(GameObject& go, bool parentActive) {
    bool active = go.spawned_ && !go.destroying_ && go.activeSelf_ && parentActive;
    if (active != go.activeInHierarchy_) {
        go.activeInHierarchy_ = active;
        if (active) {
            IndexAdd(byTag_, *go.tag_, go, &GameObject::tagSlot_);
            IndexAdd(byName_, *go.name_, go, &GameObject::nameSlot_);
            Awaken(go);
        } else {
            IndexRemove(byTag_, *go.tag_, go, &GameObject::tagSlot_);
            IndexRemove(byName_, *go.name_, go, &GameObject::nameSlot_);
            for (size_t i = 0; i < go.components_.size(); ++i) RefreshLive(*go.components_[i]);
        }
    }
    // Children may be added or removed by the callbacks above: walk a copy.
    if (go.children_.empty()) return;
    ChildList children = go.children_;
    for (GameObject* c : children)
        if (c->parent_ == &go) RefreshHierarchy(*c, go.activeInHierarchy_);
}

void Scene::Awaken(GameObject& go) {
    // Awake then OnEnable, component by component, as long as the object stays active.
    for (size_t i = 0; i < go.components_.size() && go.activeInHierarchy_; ++i) {
        Component& c = *go.components_[i];
        if (auto* b = ComponentAs<Behaviour>(&c); b && !b->awoken_) {
            b->awoken_ = true;
            AddToPasses(*b);
            b->Awake();
        }
        if (go.activeInHierarchy_) RefreshLive(c);
    }
}

void Scene::RefreshLive(Component& c) {
    GameObject& go = *c.owner_;
    bool live = c.enabled_ && go.activeInHierarchy_ && !c.destroying_ && !go.destroying_;
    if (auto* b = ComponentAs<Behaviour>(&c); b && !b->awoken_) live = false;
    if (live == c.live_) return;
    c.live_ = live;
    if (auto* b = ComponentAs<Behaviour>(&c)) b->runs_ = live && b->started_;
    c.OnLiveChanged(live);
    if (auto* b = ComponentAs<Behaviour>(&c)) {
        if (live) {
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
    if (!go.spawned_) return;
    RefreshHierarchy(go, go.parent_ ? go.parent_->activeInHierarchy_ : true);
}

void Scene::OnEnabledChanged(Component& c) {
    if (c.owner_->activeInHierarchy_) RefreshLive(c);
}

void Scene::OnComponentAdded(Component& c) {
    GameObject& go = *c.owner_;
    if (!go.activeInHierarchy_) return;
    if (auto* b = ComponentAs<Behaviour>(&c)) {
        b->awoken_ = true;
        AddToPasses(*b);
        b->Awake();
    }
    if (go.activeInHierarchy_) RefreshLive(c);
}

void Scene::OnTagChanged(GameObject& go, const Name& oldTag) {
    if (!go.activeInHierarchy_) return;
    IndexRemove(byTag_, oldTag, go, &GameObject::tagSlot_);
    IndexAdd(byTag_, *go.tag_, go, &GameObject::tagSlot_);
}

void Scene::OnNameChanged(GameObject& go, const Name& oldName) {
    if (!go.activeInHierarchy_) return;
    IndexRemove(byName_, oldName, go, &GameObject::nameSlot_);
    IndexAdd(byName_, *go.name_, go, &GameObject::nameSlot_);
}

void Scene::OnLayerChanged(GameObject& go) {
    if (go.spawned_) physics_->OnLayerChanged(go);
}

void Scene::IndexAdd(ObjectIndex& index, const Name& key, GameObject& go, size_t GameObject::*slot) {
    if (key.id >= index.size()) index.resize(key.id + 1);
    auto& list = index[key.id];
    if (list.size() == list.capacity()) {
        // Room a scene before had for this very name, or else the most any list of
        // it had, when that is more; new room for a few of a kind else. The room
        // given up waits in the pool.
        auto& own = SpareListsFor(slot == &GameObject::tagSlot_);
        auto& spares = SpareLists();
        auto moveInto = [&](SpareList&& from) {
            SpareList room = std::move(from);
            room.assign(list.begin(), list.end());
            list.swap(room);
            if (room.capacity() > 0 && spares.size() < kMaxSpareLists) {
                room.clear();
                auto at = std::upper_bound(spares.begin(), spares.end(), room.capacity(),
                                           [](size_t n, const auto& l) { return n < l.capacity(); });
                spares.insert(at, std::move(room));
            }
        };
        if (key.id < own.size() && own[key.id].capacity() > list.size()) {
            moveInto(std::move(own[key.id]));
            own[key.id] = SpareList();
        } else if (!spares.empty() && spares.back().capacity() > list.size()) {
            SpareList room = std::move(spares.back());
            spares.pop_back();
            moveInto(std::move(room));
        } else if (list.capacity() == 0) {
            list.reserve(kFewOfAKind);
        }
    }
    go.*slot = list.size();
    list.push_back(&go);
}

void Scene::IndexRemove(ObjectIndex& index, const Name& key, GameObject& go, size_t GameObject::*slot) {
    if (key.id >= index.size()) return;
    auto& list = index[key.id];
    size_t i = go.*slot;
    if (i >= list.size() || list[i] != &go) return;
    // Keep the list in creation order so that "first by tag" is stable and predictable.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    for (size_t k = i; k < list.size(); ++k) list[k]->*slot = k;
}

const std::vector<GameObject*>* Scene::IndexFind(const ObjectIndex& index, std::string_view key) {
    const Name* name = Names::Lookup(key);
    return name && name->id < index.size() ? &index[name->id] : nullptr;
}

// ---- look-ups ----------------------------------------------------------------------------

GameObject* Scene::FindByPath(std::string_view nameOrPath) const {
    if (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    // A name an object has (or had) is answered from the index; the text of one
    // with a '/' in it is read as a path, like any other.
    const Name* name = Names::Lookup(nameOrPath);
    if (name && !name->hasSlash) return FirstIn(byName_, *name);
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) return nullptr;  // no object was ever called that
    std::string_view head = nameOrPath.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name_->text != head || !r->activeInHierarchy_) continue;
        GameObject* found = r->FindChild(nameOrPath.substr(slash + 1));
        if (found && found->activeInHierarchy_) return found;
    }
    return nullptr;
}

GameObject* Scene::FindAnyByPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name_->text != head) continue;
        if (slash == std::string_view::npos) return r;
        if (GameObject* found = r->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    const std::vector<GameObject*>* list = IndexFind(byTag_, tag);
    return !list || list->empty() ? nullptr : list->front();
}

const std::vector<GameObject*>& Scene::FindGameObjectsWithTag(std::string_view tag) const {
    const std::vector<GameObject*>* list = IndexFind(byTag_, tag);
    return list ? *list : empty_;
}

// ---- passes --------------------------------------------------------------------------------

void Scene::AddToPasses(Behaviour& b) {
    if (b.inPasses_) return;
    b.inPasses_ = true;
    b.passSeq_ = nextBehaviourSeq_++;
    const TypeInfo& type = b.Type();
    const PassEntry entry{type.executionOrder, b.passSeq_, &b};
    if (type.hasFixedUpdate) fixedPass_.pending.push_back(entry);
    if (type.hasUpdate) updatePass_.pending.push_back(entry);
    if (type.hasLateUpdate) latePass_.pending.push_back(entry);
}

void Scene::RemoveFromPasses(Behaviour& b) {
    if (!b.inPasses_) return;
    const TypeInfo& type = b.Type();
    const PassEntry key{type.executionOrder, b.passSeq_, &b};
    if (type.hasFixedUpdate) fixedPass_.Remove(key);
    if (type.hasUpdate) updatePass_.Remove(key);
    if (type.hasLateUpdate) latePass_.Remove(key);
}

void Scene::PassList::Remove(const PassEntry& key) {
    auto it = std::lower_bound(entries.begin(), entries.end(), key);
    if (it != entries.end() && it->seq == key.seq && it->order == key.order &&
        it->behaviour == key.behaviour) {
        it->behaviour = nullptr;
        dirty = true;
    }
    for (PassEntry& e : pending)
        if (e.behaviour == key.behaviour) e.behaviour = nullptr;
}

// A scene cleared from inside a pass waits (Merge) until the pass is over.
void Scene::PassList::MergeNow() {
    if (dirty) {
        std::erase_if(entries, [](const PassEntry& e) { return e.behaviour == nullptr; });
        dirty = false;
    }
    if (pending.empty()) return;
    for (const PassEntry& e : pending) {
        if (!e.behaviour) continue;
        if (entries.empty() || entries.back() < e)
            entries.push_back(e);
        else
            entries.insert(std::upper_bound(entries.begin(), entries.end(), e), e);
    }
    pending.clear();
}

void Scene::MergePending() {
    fixedPass_.Merge();
    updatePass_.Merge();
    latePass_.Merge();
}

void Scene::RunStarts() {
    MergePending();
    startScratch_.swap(startQueue_);
    for (Behaviour* b : startScratch_) {
        if (!b) continue;
        b->startQueued_ = false;
        if (!b->live_ || b->started_) continue;  // re-queued when it goes live again
        b->started_ = true;
        b->runs_ = true;
        b->Start();
    }
    startScratch_.clear();
}

void Scene::RunFixedSteps(Time& time) {
    fixedAccumulator_ += time.deltaTime;
    const double step = time.fixedDeltaTime;
    int steps = 0;
    float frameDelta = time.deltaTime;
    // A small tolerance keeps 0.02-second frames from losing a step to rounding.
    while (fixedAccumulator_ >= step - 1e-7 && steps < Time::kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= step;
        ++steps;
        time.deltaTime = time.fixedDeltaTime;
        time.inFixedStep = true;
        RunPass(fixedPass_, [](Behaviour& b) { b.FixedUpdate(); });
        physics_->Step(time.fixedDeltaTime);
        time.inFixedStep = false;
        time.deltaTime = frameDelta;
        MergePending();
    }
    if (steps == Time::kMaxFixedStepsPerFrame && fixedAccumulator_ > step) fixedAccumulator_ = 0.0;
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
}

uint32_t Scene::TakeCallSlot() {
    if (!freeCallSlots_.empty()) {
        const uint32_t slot = freeCallSlots_.back();
        freeCallSlots_.pop_back();
        return slot;
    }
    calls_.emplace_back();
    // Every slot may be freed in one frame: room for all of them now, while the
    // pool grows anyway, so that freeing never allocates.
    if (freeCallSlots_.capacity() < calls_.capacity()) freeCallSlots_.reserve(calls_.capacity());
    return static_cast<uint32_t>(calls_.size() - 1);
}

void Scene::FreeCallSlot(uint32_t slot) {
    Call& c = calls_[slot];
    c.target = nullptr;
    c.life.reset();
    c.op = kCancelled;
    c.period = -1.0;
    c.object.reset();
    c.component.reset();
    freeCallSlots_.push_back(slot);
}

void Scene::PushCall(double due, uint32_t slot) {
    callHeap_.push_back({due, nextCallSeq_++, slot});
    std::push_heap(callHeap_.begin(), callHeap_.end(), CallLater{});
}

void Scene::RunDelayedCalls(const Time& time) {
    const uint64_t limit = nextCallSeq_;
    const double now = time.time + 1e-9;
    while (!callHeap_.empty() && callHeap_.front().due <= now && callHeap_.front().seq < limit) {
        std::pop_heap(callHeap_.begin(), callHeap_.end(), CallLater{});
        const CallKey key = callHeap_.back();
        callHeap_.pop_back();
        // The operation may schedule more calls and move the slots: read what it needs first.
        Call& call = calls_[key.slot];
        switch (call.op) {
            case kCancelled:
                FreeCallSlot(key.slot);
                break;
            case kDestroyObject:
                if (GameObject* go = call.object.get()) {
                    go->destroyAsked_ = true;
                    pendingObjectDestroys_.emplace_back(go);
                }
                FreeCallSlot(key.slot);
                break;
            case kDestroyComponent:
                if (Component* c = call.component.get()) {
                    c->destroyAsked_ = true;
                    pendingComponentDestroys_.emplace_back(c);
                }
                FreeCallSlot(key.slot);
                break;
            default: {
                if (call.life.expired()) {
                    FreeCallSlot(key.slot);
                    break;
                }
                Behaviour* target = call.target;
                const auto op = static_cast<size_t>(call.op);
                if (call.period > 0.0)
                    PushCall(key.due + call.period, key.slot);  // the same slot comes round again
                else
                    FreeCallSlot(key.slot);
                target->Type().ops[op].call(*target, OpArg{});
                break;
            }
        }
    }
}

void Scene::ScheduleCall(Behaviour& target, int op, double delay, double period) {
    if (op < 0) return;
    if (delay < 0.0) delay = 0.0;
    const uint32_t slot = TakeCallSlot();
    Call& c = calls_[slot];
    c.target = &target;
    c.life = target.Life();
    c.op = op;
    c.period = period;
    PushCall(engine_.time().time + delay, slot);
}

void Scene::CancelCalls(const Behaviour& target, int op) {
    for (Call& c : calls_)
        if (c.target == &target && c.op >= 0 && (op < 0 || c.op == op)) c.op = kCancelled;
}

bool Scene::HasCall(const Behaviour& target, int op) const {
    for (const Call& c : calls_)
        if (c.target == &target && c.op == op && !c.life.expired()) return true;
    return false;
}

void Scene::StartRoutine(Behaviour& owner, std::function<bool()> step) {
    (runningRoutines_ ? startedRoutines_ : routines_).push_back({&owner, owner.Life(), std::move(step)});
}

void Scene::RunRoutines() {
    if (routines_.empty()) return;
    // Routines started by these steps wait in startedRoutines_, so the list stays put under them.
    runningRoutines_ = true;
    for (size_t i = 0; i < routines_.size(); ++i) {
        Routine& r = routines_[i];
        if (r.life.expired() || !r.step) continue;
        if (!r.step()) routines_[i].step = nullptr;
    }
    runningRoutines_ = false;
    std::erase_if(routines_, [](const Routine& r) { return r.life.expired() || !r.step; });
    if (startedRoutines_.empty()) return;
    for (Routine& r : startedRoutines_) routines_.push_back(std::move(r));
    startedRoutines_.clear();
    std::erase_if(routines_, [](const Routine& r) { return r.life.expired() || !r.step; });
}

// ---- destruction --------------------------------------------------------------------------

namespace {
void CollectTree(GameObject& go, ChildList& out) {
    out.push_back(&go);
    for (GameObject* c : go.children()) CollectTree(*c, out);
}
}  // namespace

void Scene::DestroyNow(GameObject& root) {
    if (root.destroying_) return;
    ChildList tree;
    CollectTree(root, tree);
    for (GameObject* go : tree) go->destroying_ = true;
    // Deactivation first: OnDisable, and colliders end their contacts with an exit.
    RefreshHierarchy(root, false);
    for (GameObject* go : tree) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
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
    if (root.parent_) {
        std::erase(root.parent_->children_, &root);
        root.parent_->ChildrenChanged();
    } else {
        std::erase(roots_, &root);
    }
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
            RemoveFromPasses(*b);
            if (b->startQueued_) std::replace(startQueue_.begin(), startQueue_.end(), b, (Behaviour*)nullptr);
        }
    }
    for (auto& c : go.components_) c->life_.reset();
    go.life_.reset();
    size_t slot = go.sceneSlot_;
    if (slot < objects_.size() && objects_[slot].get() == &go) {
        std::unique_ptr<GameObject> dying = std::move(objects_[slot]);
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
    RefreshLive(c);
    if (auto* b = ComponentAs<Behaviour>(&c)) {
        if (b->awoken_) b->OnDestroy();
        RemoveFromPasses(*b);
        if (b->startQueued_) std::replace(startQueue_.begin(), startQueue_.end(), b, (Behaviour*)nullptr);
    }
    c.OnRemoved();
    c.life_.reset();
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != go.components_.end()) {
        go.componentTypes_.erase(go.componentTypes_.begin() + (it - go.components_.begin()));
        go.components_.erase(it);
        go.ComponentsChanged();
    }
}

namespace {
/// Hands the worked-through list's room back to `pending` (with whatever was
/// queued meanwhile), so that the next frame's destroys queue without allocating.
template <class T>
void KeepBuffer(std::vector<T>& done, std::vector<T>& pending) {
    done.clear();
    done.insert(done.end(), std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
    pending.swap(done);
}
}  // namespace

void Scene::RunDestroys() {
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(pendingComponentDestroys_);
        for (auto& ref : comps)
            if (Component* c = ref.get()) DestroyComponentNow(*c);
        KeepBuffer(comps, pendingComponentDestroys_);
        std::vector<Ref<GameObject>> objs;
        objs.swap(pendingObjectDestroys_);
        for (auto& ref : objs)
            if (GameObject* go = ref.get()) DestroyNow(*go);
        KeepBuffer(objs, pendingObjectDestroys_);
    }
}

void Scene::BroadcastApplicationPause(bool paused) {
    // A behaviour's answer may switch objects or create new ones: call a list taken first.
    std::vector<Ref<Behaviour>> listeners;
    for (const auto& go : objects_)
        for (const auto& c : go->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsLive()) listeners.emplace_back(b);
    for (const Ref<Behaviour>& b : listeners)
        if (b && b->IsLive()) b->OnApplicationPause(paused);
}

void Scene::Clear() {
    pendingObjectDestroys_.clear();
    pendingComponentDestroys_.clear();
    std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots) pendingObjectDestroys_.emplace_back(r);
    RunDestroys();
    callHeap_.clear();
    calls_.clear();
    freeCallSlots_.clear();
    // A step that changed the scene is still running: its owner is gone now, and
    // the pass drops it once the step has returned.
    if (!runningRoutines_) routines_.clear();
    startedRoutines_.clear();
    MergePending();
}

// ---- the frame -------------------------------------------------------------------------------

void Scene::RunFrame(Time& time) {
    if (dormantRootsPossible_) SpawnAll();  // anything built in code and left dormant comes to life now
    RunStarts();
    RunFixedSteps(time);
    MergePending();
    RunPass(updatePass_, [](Behaviour& b) { b.Update(); });
    RunDelayedCalls(time);
    RunRoutines();
    MergePending();
    RunPass(latePass_, [](Behaviour& b) { b.LateUpdate(); });
    RunDestroys();
    MergePending();
}

}  // namespace es::platform
