// Scene data, last stage: the builder, which creates a compiled tree's objects in
// a scene and binds their fields, references last.
#include "platform/data/SceneData.h"
#include "platform/scene/Calls.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::platform {

// Returns the objects by node index, so a template's root is entry 0. Nodes without a parent of
// their own go under `parent`, which may be null. With a null `problems` a failed binding goes
// unreported, and building carries on either way.
ChildList BuildTree(const ObjectTree& tree, Scene& scene, GameObject* parent, Problems* problems) {
    // Pooled working lists: a battle builds an enemy's tree every few seconds.
    const size_t n = tree.nodes.size();
    ChildList objects(n, nullptr);
    size_t componentCount = 0;
    for (const ObjectNode& node : tree.nodes) componentCount += node.components.size();
    // One flat list holds the components of all nodes, and firstComponent says where each node's
    // share begins. Nodes with 2, 0 and 3 components give the offsets 0, 2, 2 and the end 5, so
    // component k of node i is at firstComponent[i] + k.
    std::vector<Component*, PoolAllocator<Component*>> components;
    components.reserve(componentCount);
    std::vector<size_t, PoolAllocator<size_t>> firstComponent(n + 1, 0);
    auto report = [&](const ObjectNode& node, GameObject* go, const ComponentNode& comp,
                      const FieldBinding& f, const std::string& what) {
        // Inlined nodes were copied from a template, so their failures are not reported again for
        // each file that places it.
        if (problems && !node.inlined) problems->Add(Where(go->Path(), comp.type->name, f.field->name), what);
    };

    for (size_t i = 0; i < n; ++i) {
        const ObjectNode& node = tree.nodes[i];
        // The parent's object must exist already, so a node's parent must have a smaller index.
        // The compiler keeps to this by appending a parent before its children.
        GameObject* go = scene.CreateObject(
            node.name, node.parent >= 0 ? objects[static_cast<size_t>(node.parent)] : parent);
        objects[i] = go;
        if (node.tag != "Untagged") go->SetTag(node.tag);
        if (node.layer != 0) go->SetLayer(node.layer);
        if (!node.active) go->SetActive(false);
        go->transform().SetLocalPosition(node.position);
        go->transform().SetLocalRotation(node.rotation);
        go->transform().SetLocalScale(node.scale);
        firstComponent[i] = components.size();
        for (const ComponentNode& comp : node.components) {
            Component* c = go->AddComponent(*comp.type);
            // A null is stored too; without it the later components would shift, and the second
            // pass would bind fields to the wrong ones.
            components.push_back(c);
            if (!c) continue;
            if (!comp.enabled) c->SetEnabled(false);
            for (const FieldBinding& f : comp.fields) {
                // Fields that name objects wait for the second pass, since their target may be a
                // node that is not created yet.
                if (f.BindsLate()) continue;
                std::string err;
                if (f.field->kind == FieldKind::Template) {
                    // A field without a link is set to an empty reference.
                    err =
                        f.field->set(*c, f.templates.empty() ? TemplateRef() : f.templates.front().Resolve());
                } else if (f.field->kind == FieldKind::TemplateList) {
                    std::vector<TemplateRef> refs;
                    refs.reserve(f.templates.size());
                    for (const auto& link : f.templates) refs.push_back(link.Resolve());
                    err = f.field->set(*c, std::move(refs));
                } else {
                    err = f.field->set(*c, f.value);
                }
                if (!err.empty()) report(node, go, comp, f, err);
            }
        }
    }
    firstComponent[n] = components.size();

    // References last: every object of the file exists now.
    for (size_t i = 0; i < n; ++i) {
        const ObjectNode& node = tree.nodes[i];
        GameObject* go = objects[i];
        for (size_t k = 0; k < node.components.size(); ++k) {
            Component* c = components[firstComponent[i] + k];
            const ComponentNode& comp = node.components[k];
            if (!c) continue;
            for (const FieldBinding& f : comp.fields) {
                if (!f.BindsLate()) continue;
                auto target = [&](size_t slot) {
                    // A slot that is missing or still -1 gives null, so an unresolved reference is
                    // bound as none.
                    int t = slot < f.objects.size() ? f.objects[slot] : -1;
                    return t >= 0 ? objects[static_cast<size_t>(t)] : nullptr;
                };
                std::string err;
                switch (f.field->kind) {
                    case FieldKind::Object:
                    case FieldKind::Component:
                        err = f.field->set(*c, target(0));
                        if (!err.empty() && !f.objectPaths.empty()) err += " (" + f.objectPaths.front() + ")";
                        break;
                    case FieldKind::ObjectList: {
                        std::vector<GameObject*> gos;
                        gos.reserve(f.objects.size());
                        // Null targets keep their place, so item s of the list is still item s of
                        // the file.
                        for (size_t s = 0; s < f.objects.size(); ++s) gos.push_back(target(s));
                        err = f.field->set(*c, std::move(gos));
                        break;
                    }
                    case FieldKind::Events: {
                        std::vector<EventCall> calls;
                        calls.reserve(f.events.size());
                        for (size_t e = 0; e < f.events.size(); ++e) {
                            const EventDesc& ev = f.events[e];
                            if (ev.target < 0) continue;  // already reported
                            GameObject* t = objects[static_cast<size_t>(ev.target)];
                            // The compiler checked type, operation and argument; here the target
                            // object must carry the type.
                            ResolvedCall resolved;
                            if (std::string why = ResolveCall(*t, ev.component, ev.op, ev.arg, resolved);
                                !why.empty()) {
                                // Only the failing call is left out. The number is its place in
                                // the file, not in `calls`, which may be shorter by then.
                                report(node, go, comp, f, "call " + std::to_string(e) + ": " + why);
                                continue;
                            }
                            calls.push_back({Ref<GameObject>(t), ev.component, ev.op, ev.arg});
                        }
                        err = f.field->set(*c, std::move(calls));
                        break;
                    }
                    default:
                        break;
                }
                // A rejected value stops neither the other fields nor the rest of the tree.
                if (!err.empty()) report(node, go, comp, f, err);
            }
        }
    }
    return objects;
}

}  // namespace es::platform
