/*
 * Composes world transforms up the parent chain and carries out edits to an object's name, tag,
 * layer, active flag, parent and components. An edit updates the object's own fields, renews the
 * stamp that outdates remembered look-ups where children or components are concerned, and tells
 * the scene last, so the scene finds the object in its new state. Behaviour calls go on to the
 * scene or engine, with operation names turned into indices first. World values are not cached:
 * each read under a parent consults the chain again.
 */
#include "platform/scene/GameObject.h"

#include <cmath>
#include <numbers>

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace es::platform {

namespace {
const Name& UntaggedName() {
    static const Name& untagged = Names::Intern("Untagged");
    return untagged;
}
// Turns x and y about the z axis and passes z through: 90 degrees takes (1, 0) to about (0, 1). An
// angle of zero skips the trigonometry.
Vec3 Rotate(float degrees, Vec3 v) {
    if (degrees == 0.0f) return v;
    float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(rad), s = std::sin(rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
Vec3 Mul(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// Divides per axis, giving 0 for a zero divisor, so a parent flattened on one axis puts no
// infinity or NaN from that division into local values.
Vec3 Div(Vec3 a, Vec3 b) {
    auto d = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

// ---- Transform ----------------------------------------------------------------------

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Transform::World Transform::WorldOf() const {
    const Transform* p = parent();
    if (!p) return {localPosition_, localRotation_, localScale_};
    // Recurses to the root, one level per ancestor. Angles are summed without wrapping, so 350
    // under 20 reads 370, and only the z angle turns positions.
    const World w = p->WorldOf();
    return {
        w.position + Rotate(w.rotation.z, Mul(w.scale, localPosition_)),
        {w.rotation.x + localRotation_.x, w.rotation.y + localRotation_.y, w.rotation.z + localRotation_.z},
        Mul(w.scale, localScale_)};
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const World w = WorldOf();
    return w.position + Rotate(w.rotation.z, Mul(w.scale, local));
}

// Needs a parent; position() checks for one before coming here.
Vec3 Transform::ChildPosition() const {
    const GameObject& up = *owner_.parent();
    const Transform& p = up.transform_;
    // Under a top-level object (most children) the parent's world values are its own.
    if (!up.parent_) return p.localPosition_ + Rotate(p.localRotation_.z, Mul(p.localScale_, localPosition_));
    return p.TransformPoint(localPosition_);
}

// Undoes ChildPosition in reverse order: offset, rotation, then scale. With a parent at (10, 0),
// turned 90 degrees and scaled by 2, world (10, 6) gives offset (0, 6), turned back to (6, 0), so
// local (3, 0). SetPosition has already counted the change.
void Transform::SetChildPosition(Vec3 world) {
    const Transform* p = parent();
    Vec3 rel = Rotate(-p->rotation().z, world - p->position());
    localPosition_ = Div(rel, p->lossyScale());
}

Rotation Transform::ChildRotation() const {
    Rotation pr = parent()->rotation();
    return {pr.x + localRotation_.x, pr.y + localRotation_.y, pr.z + localRotation_.z};
}

void Transform::SetChildRotation(Rotation world) {
    Rotation pr = parent()->rotation();
    localRotation_ = {world.x - pr.x, world.y - pr.y, world.z - pr.z};
}

Vec3 Transform::ChildScale() const {
    return Mul(parent()->lossyScale(), localScale_);
}

// ---- GameObject ----------------------------------------------------------------------

GameObject::GameObject(Scene& scene, std::string_view name)
    : scene_(scene),
      time_(&scene.engine().time()),
      name_(&Names::Intern(name)),
      tag_(&UntaggedName()),
      transform_(*this),
      life_(NewLifeToken()) {}

GameObject::~GameObject() = default;

// The first stamp is 1, which leaves 0 free to mean a memo that holds no reusable answer.
uint64_t GameObject::NextStamp() {
    static uint64_t last = 0;
    return ++last;
}

void GameObject::SetName(std::string_view name) {
    if (name == name_->text) return;
    const Name& old = *name_;
    name_ = &Names::Intern(name);
    // A memo made for the old name would otherwise go on answering with this child.
    if (parent_) parent_->ChildrenChanged();
    scene_.OnNameChanged(*this, old);
}

void GameObject::SetTag(std::string_view tag) {
    if (tag == tag_->text) return;
    const Name& old = *tag_;
    tag_ = &Names::Intern(tag);
    scene_.OnTagChanged(*this, old);
}

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    scene_.OnLayerChanged(*this);
}

// Sets only the object's own flag; activeInHierarchy_ also depends on the ancestors and is not
// written here.
void GameObject::ChangeActive(bool active) {
    activeSelf_ = active;
    scene_.OnActiveChanged(*this);
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    // Parent walks such as WorldOf and IsDestroying end only at a null parent, so putting an
    // object under its own descendant would make them endless.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before parent_ changes, since these values are composed through the old parent.
    Vec3 worldPos = transform_.position();
    Rotation worldRot = transform_.rotation();
    Vec3 worldScale = transform_.lossyScale();
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_->ChildrenChanged();
    } else {
        std::erase(scene_.roots_, this);
    }
    parent_ = parent;
    // Without keepWorld no transform setter runs, yet the world values may differ under the new
    // parent, so the change is counted here.
    ++transform_.changes_;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->ChildrenChanged();
    } else {
        scene_.roots_.push_back(this);
        scene_.dormantRootsPossible_ = true;
    }
    if (keepWorld) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        // A root has no parent scale to divide out, hence the ones. World scale 6 under a parent
        // of scale 2 becomes local 3.
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3{1, 1, 1};
        transform_.SetLocalScale(Div(worldScale, ps));
    }
    // The new ancestors may be active where the old ones were not, or the reverse, even though
    // activeSelf_ is unchanged.
    scene_.OnActiveChanged(*this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    size_t slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (GameObject* c : children_) {
        if (c->name_->text != head) continue;
        if (slash == std::string_view::npos) return c;
        // A miss below one match goes on to the next sibling of the same name: with two children
        // "A", "A/B" is found even if only the second has a "B".
        if (GameObject* deeper = c->FindChild(name.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

GameObject* GameObject::FindChildAgain(std::string_view name, ChildMemo& memo) const {
    memo.child_ = FindChild(name);
    // Only this object's stamp is watched: a path's deeper levels are not.
    memo.stamp_ = name.find('/') == std::string_view::npos ? childrenStamp_ : 0;
    return memo.child_.get();
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_->text : name_->text;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component* raw = component.get();
    // Pushed together with the component, because GetComponent<T> pairs the two lists by index.
    componentTypes_.push_back(raw->Type().id);
    components_.push_back(std::move(component));
    // Comes before the scene is told, so a memo used during that call does not repeat an answer
    // from before the component was added.
    ComponentsChanged();
    scene_.OnComponentAdded(*raw);
    return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    return AttachComponent(type.create());
}

// Asks each component in order of attachment and, unlike GetComponent<T>, does not skip those
// being destroyed.
Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (type.isInstance(*c)) return c.get();
    return nullptr;
}

Component* GetComponentOfType(GameObject* go, const TypeInfo& type) {
    return go ? go->GetComponent(type) : nullptr;
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->Type().name == typeName) return c.get();
    return nullptr;
}

// ---- Component / Behaviour ------------------------------------------------------------

Component::Component() : life_(NewLifeToken()) {}
Component::~Component() = default;

Engine& Component::engine() const {
    return owner_->scene().engine();
}
bool Component::IsDestroying() const {
    return destroying_ || destroyAsked_ || owner_->IsDestroying();
}

bool GameObject::IsDestroying() const {
    // A child counts as going as soon as an ancestor is, even while its own flags are still clear.
    for (const GameObject* go = this; go; go = go->parent_)
        if (go->destroying_ || go->destroyAsked_) return true;
    return false;
}

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    owner_->scene().OnEnabledChanged(*this);
}

void Behaviour::FixedUpdate() {}
void Behaviour::Update() {}
void Behaviour::LateUpdate() {}

void Behaviour::Invoke(std::string_view op, float delay) {
    int index = Type().FindOp(op);
    // An operation name the type does not know schedules nothing. The -1.0 stands where
    // InvokeRepeating passes its period.
    if (index >= 0) scene().ScheduleCall(*this, index, delay, -1.0);
}

void Behaviour::InvokeRepeating(std::string_view op, float delay, float period) {
    int index = Type().FindOp(op);
    if (index >= 0) scene().ScheduleCall(*this, index, delay, period);
}

void Behaviour::CancelInvoke() {
    // No operation has a negative index, so -1 can stand for all of this behaviour's calls.
    scene().CancelCalls(*this, -1);
}

void Behaviour::CancelInvoke(std::string_view op) {
    int index = Type().FindOp(op);
    // The check matters here: a negative index passed on could be taken for the request to cancel
    // everything.
    if (index >= 0) scene().CancelCalls(*this, index);
}

bool Behaviour::IsInvoking(std::string_view op) const {
    int index = Type().FindOp(op);
    return index >= 0 && scene().HasCall(*this, index);
}

GameObject* Behaviour::Find(std::string_view name) const {
    return scene().Find(name);
}
GameObject* Behaviour::FindWithTag(std::string_view tag) const {
    return scene().FindWithTag(tag);
}
GameObject* Behaviour::Instantiate(const TemplateRef& templ, Vec3 position, Rotation rotation,
                                   GameObject* parent) const {
    return scene().Instantiate(templ, position, rotation, parent);
}
void Behaviour::DestroyObject(GameObject* object, float delay) const {
    scene().Destroy(object, delay);
}
void Behaviour::DestroyComponent(Component* component, float delay) const {
    scene().Destroy(component, delay);
}
// Fetched from the engine on each call, so a store replaced through SetStore is picked up; a
// reference kept across that would dangle.
ProgressStore& Behaviour::store() const {
    return engine().store();
}
Random& Behaviour::random() const {
    return engine().random();
}

}  // namespace es::platform
