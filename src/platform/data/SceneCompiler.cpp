// Scene data, second stage: the compiler, which reads a whole scene or template
// file into an ObjectTree, checking every type, field, value, path and call once, so
// that building a copy of it (SceneBuilder.cpp) is a plain loop.
#include <unordered_map>

#include "platform/data/AssetDb.h"
#include "platform/data/SceneValues.h"
#include "platform/scene/Calls.h"

namespace es::platform {

using namespace values;

namespace {

// Compiles one file and is then spent, as Run moves its results out. Objects are read depth first
// into a flat node list, each parent before its children. References to objects are only noted on
// the way, because a path may name an object further down the file, and are resolved at the end.
// Problems are collected rather than ending the run, so one pass can report many of them.
class TreeCompiler {
  public:
    TreeCompiler(AssetDb& db, FileKind kind, Problems& problems, int nesting)
        : db_(db), kind_(kind), problems_(problems), nesting_(nesting) {}

    CompileOutput Run(std::string_view text);

  private:
    // Entry i describes node i of tree_.nodes; the two lists must grow together.
    struct NodeInfo {
        std::string key;      // how references name it
        std::string display;  // how messages name it
        int depth = 1;
    };
    // A reference still to be resolved, held as indices because the vectors it points into keep
    // growing and would leave pointers dangling. `slot` counts within the binding's events when
    // `event` is set, else within its objects.
    struct PendingRef {
        int node;
        size_t component;
        size_t field;
        size_t slot;
        bool event;
        std::string path;
        std::string where;
    };

    void AddObject(const Json& desc, int parent, size_t siblingIndex);
    void AddInstance(const Json& desc, int parent, const std::string& display);
    void ReadComponent(const Json& desc, int node, size_t index);
    bool ReadField(const Json& v, const FieldInfo& field, FieldBinding& b, int node, size_t comp,
                   size_t fieldIndex, const std::string& where);
    std::optional<TemplateLink> Link(const std::string& name, const std::string& where);
    int Register(int parent, const std::string& name);
    std::string ChildDisplay(int parent, const std::string& name) const;
    int Depth(int parent) const { return parent < 0 ? 1 : info_[static_cast<size_t>(parent)].depth + 1; }
    bool RoomFor(size_t count, const std::string& where);
    void ResolveReferences();
    int Lookup(std::string_view path) const;

    AssetDb& db_;
    FileKind kind_;
    Problems& problems_;
    // How many in-place templates enclose this file; AddInstance passes one more to LoadNow, which
    // uses it to refuse nesting that goes too deep.
    int nesting_;
    ObjectTree tree_;
    std::vector<NodeInfo> info_;
    std::unordered_map<std::string, int> byPath_;
    std::vector<PendingRef> pending_;
    CompileOutput out_;
    bool reportedFull_ = false;
};

// Text that does not parse, or whose top is not an object, gives an empty output. In the other
// cases a tree comes back even if problems were added, so the caller must look at `problems` and
// not just at the tree.
CompileOutput TreeCompiler::Run(std::string_view text) {
    Json doc;
    if (std::string err = ParseJson(text, doc); !err.empty()) {
        problems_.Add({}, err);
        return {};
    }

    const char* shape =
        kind_ == FileKind::Scene ? "a scene {\"objects\": [...]}" : "a template {\"root\": {...}}";
    const char* key = kind_ == FileKind::Scene ? "objects" : "root";
    if (!doc.is_object()) {
        problems_.Add({}, Expected(shape, doc));
        return {};
    }
    // Unknown keys are reported, but the known one is still read, so its problems show up in the
    // same run.
    for (const auto& [k, ignored] : doc.items()) {
        if (k == key) continue;
        if (kind_ == FileKind::Template && k == "objects")
            problems_.Add({}, "a template file holds one tree: {\"root\": {...}}, not \"objects\"");
        else
            problems_.Add({}, "unknown key " + Quoted(k) + " (expected " + shape + ")");
    }
    auto top = doc.find(key);
    if (top == doc.end()) {
        problems_.Add({}, std::string("missing \"") + key + "\" (expected " + shape + ")");
    } else if (kind_ == FileKind::Scene) {
        if (!top->is_array()) {
            problems_.Add({}, std::string("\"objects\": ") + Expected("a list of objects", *top));
        } else {
            for (size_t i = 0; i < top->size(); ++i) AddObject((*top)[i], -1, i);
        }
    } else {
        AddObject(*top, -1, 0);
    }
    // Must follow the last AddObject: only now does byPath_ hold the whole file.
    ResolveReferences();
    out_.tree = std::make_shared<ObjectTree>(std::move(tree_));
    return std::move(out_);
}

std::string TreeCompiler::ChildDisplay(int parent, const std::string& name) const {
    return parent < 0 ? name : info_[static_cast<size_t>(parent)].display + "/" + name;
}

// Enters the node just appended to tree_.nodes, so it must be called once after each append, or
// the indices of the two lists drift apart. In a template with root "Knight", the child "Body"
// gets the key "Body" but the display name "Knight/Body"; in a scene both would be "Knight/Body".
int TreeCompiler::Register(int parent, const std::string& name) {
    NodeInfo info;
    if (kind_ == FileKind::Template && parent < 0) {
        info.key = "";  // a template's own paths start below its root
    } else {
        const std::string& parentKey = parent < 0 ? std::string() : info_[static_cast<size_t>(parent)].key;
        info.key = parentKey.empty() ? name : parentKey + "/" + name;
    }
    info.display = ChildDisplay(parent, name);
    info.depth = Depth(parent);
    int index = static_cast<int>(info_.size());
    byPath_.emplace(info.key, index);  // the first of equal paths wins, as Find does
    info_.push_back(std::move(info));
    return index;
}

// Asks before anything is added, so a whole instance can be refused at once. Exactly kMaxObjects
// still fits. The problem is named once per file, however many objects are turned away after it.
bool TreeCompiler::RoomFor(size_t count, const std::string& where) {
    if (tree_.nodes.size() + count <= TreeLimits::kMaxObjects) return true;
    if (!reportedFull_) {
        problems_.Add(where, "more than " + std::to_string(TreeLimits::kMaxObjects) + " objects in one file");
        reportedFull_ = true;
    }
    return false;
}

// Reads one object and, through recursion, its children. A bad key costs only that key: it is
// reported and the object is still added. An object that is no JSON object, lies too deep or finds
// no room is dropped together with its children, and references to them then fail as well.
void TreeCompiler::AddObject(const Json& desc, int parent, size_t siblingIndex) {
    std::string fallbackName = "#" + std::to_string(siblingIndex);
    if (desc.is_object()) {
        // An unnamed template instance is called after its template until its root's name is known.
        if (auto t = desc.find("template"); t != desc.end() && t->is_string() && !desc.contains("name")) {
            const auto& templateName = t->get_ref<const std::string&>();
            // "enemies/Knight" gives "Knight". Without a slash rfind returns npos, and npos + 1
            // wraps to 0, so the whole name is kept. A name ending in a slash leaves nothing, and
            // the "#" name stays.
            std::string last = templateName.substr(templateName.rfind('/') + 1);
            if (!last.empty()) fallbackName = last;
        }
    }
    if (!desc.is_object()) {
        problems_.Add(Where(ChildDisplay(parent, fallbackName)), Expected("an object {\"name\": ...}", desc));
        return;
    }
    // With a bad or missing name the object is still read under its fallback, "#2" for the third
    // in its list, so that the rest of its problems can be reported.
    std::string name = fallbackName;
    std::string nameError;
    if (auto it = desc.find("name"); it != desc.end()) {
        if (!it->is_string())
            nameError = Expected("a name", *it);
        else if (it->get_ref<const std::string&>().empty())
            nameError = "the name is empty";
        else if (it->get_ref<const std::string&>().find('/') != std::string::npos)
            nameError = "names may not contain '/' (it separates the parts of a path)";
        else
            name = it->get<std::string>();
    } else if (!desc.contains("template")) {
        nameError = "missing \"name\"";
    }
    std::string display = ChildDisplay(parent, name);
    if (!nameError.empty()) problems_.Add(Where(display, {}, "name"), nameError);
    if (desc.contains("template")) {
        AddInstance(desc, parent, display);
        return;
    }
    // Checked before the children are read, which also bounds the recursion of AddObject.
    if (Depth(parent) > TreeLimits::kMaxHierarchyDepth) {
        problems_.Add(Where(display), "objects nested deeper than " +
                                          std::to_string(TreeLimits::kMaxHierarchyDepth) + " levels");
        return;
    }
    if (!RoomFor(1, Where(display))) return;

    ObjectNode node;
    node.name = name;
    node.parent = parent;
    // Only noted during the loop and read after it: components and children need this node's
    // index, which exists once the node is appended.
    const Json* components = nullptr;
    const Json* children = nullptr;
    for (const auto& [key, value] : desc.items()) {
        std::string err;
        if (key == "name") {
            continue;
        } else if (key == "tag") {
            err = ReadString(value, node.tag);
            if (err.empty() && node.tag.empty()) err = "the tag is empty";
        } else if (key == "layer") {
            std::string layer;
            err = ReadString(value, layer);
            if (err.empty()) {
                node.layer = db_.LayerOf(layer);
                if (node.layer < 0) {
                    err = "unknown layer " + Quoted(layer);
                    // Back to layer 0, since -1 is no index the builder could set.
                    node.layer = 0;
                }
            }
        } else if (key == "active") {
            err = ReadBool(value, node.active);
        } else if (key == "position") {
            err = ReadVec(value, node.position, 0.0f);
        } else if (key == "rotation") {
            Vec3 r;
            // A single number turns about z: 90 becomes {0, 0, 90}.
            if (value.is_number()) {
                err = ReadFloat(value, r.z);
            } else if (value.is_array() && value.size() == 3) {
                err = ReadVec(value, r, 0.0f);
            } else {
                err = Expected("degrees about z, or [x, y, z]", value);
            }
            if (err.empty()) node.rotation = {r.x, r.y, r.z};
        } else if (key == "scale") {
            err = ReadVec(value, node.scale, 1.0f);
        } else if (key == "components") {
            if (value.is_array())
                components = &value;
            else
                err = Expected("a list of components", value);
        } else if (key == "children") {
            if (value.is_array())
                children = &value;
            else
                err = Expected("a list of objects", value);
        } else {
            err =
                "unknown key (an object has name, tag, layer, active, position, rotation, scale, components, "
                "children, or template)";
        }
        if (!err.empty()) problems_.Add(Where(display, {}, key), err);
    }

    int index = static_cast<int>(tree_.nodes.size());
    // `node` is moved from here on; what follows must reach it through `index`, as reading
    // children can move the node list in memory.
    tree_.nodes.push_back(std::move(node));
    Register(parent, name);
    if (components)
        for (size_t i = 0; i < components->size(); ++i) ReadComponent((*components)[i], index, i);
    if (children)
        for (size_t i = 0; i < children->size(); ++i) AddObject((*children)[i], index, i);
}

// Copies the compiled tree of a template into this one, so the builder sees ordinary nodes and
// needs no template for them. The caller has made sure that "template" is present. Each refusal
// comes before the first node is appended.
void TreeCompiler::AddInstance(const Json& desc, int parent, const std::string& display) {
    std::string where = Where(display, {}, "template");
    const Json& nameValue = *desc.find("template");
    if (!nameValue.is_string()) {
        problems_.Add(where, Expected("a template name", nameValue));
        return;
    }
    std::string templateName = nameValue.get<std::string>();
    if (!IsValidAssetName(templateName)) {
        problems_.Add(where, Quoted(templateName) + " is not a valid template name");
        return;
    }

    // What an instance may change about the template's root.
    std::optional<std::string> name;
    // A value left unset keeps what the template says; an empty optional is thus different from a
    // zero position or an `active` of false.
    std::optional<Vec3> position, scale;
    std::optional<Rotation> rotation;
    std::optional<bool> active;
    for (const auto& [key, value] : desc.items()) {
        std::string err;
        if (key == "template") {
            continue;
        } else if (key == "name") {
            // A bad name is passed over without a message because AddObject has already reported
            // it.
            if (value.is_string() && !value.get_ref<const std::string&>().empty() &&
                value.get_ref<const std::string&>().find('/') == std::string::npos)
                name = value.get<std::string>();
        } else if (key == "position") {
            Vec3 p;
            err = ReadVec(value, p, 0.0f);
            if (err.empty()) position = p;
        } else if (key == "scale") {
            Vec3 s;
            err = ReadVec(value, s, 1.0f);
            if (err.empty()) scale = s;
        } else if (key == "rotation") {
            Vec3 r;
            if (value.is_number())
                err = ReadFloat(value, r.z);
            else if (value.is_array() && value.size() == 3)
                err = ReadVec(value, r, 0.0f);
            else
                err = Expected("degrees about z, or [x, y, z]", value);
            if (err.empty()) rotation = Rotation{r.x, r.y, r.z};
        } else if (key == "active") {
            bool a = true;
            err = ReadBool(value, a);
            if (err.empty()) active = a;
        } else {
            err =
                "cannot be used with \"template\" (an instance sets only name, position, rotation, scale and "
                "active)";
        }
        if (!err.empty()) problems_.Add(Where(display, {}, key), err);
    }

    std::string loadError;
    // The tree is copied below, so the template has to be loaded at once and not queued. This can
    // start another compiler for the template's file, with its nesting one higher.
    std::shared_ptr<TemplateEntry> entry = db_.LoadNow(templateName, nesting_ + 1, loadError);
    if (!entry) {
        problems_.Add(where, loadError);
        return;
    }
    // Noted before the checks below, so that the problems of a template that is missing or cannot
    // be built are still collected for this file.
    out_.uses.push_back(entry);
    if (!entry->fileFound) {
        problems_.Add(where,
                      "template " + Quoted(templateName) + " not found (no file " + entry->display + ")");
        return;
    }
    if (!entry->Usable()) {
        problems_.Add(where, "template " + Quoted(templateName) + " cannot be built (see the problems of " +
                                 entry->display + ")");
        return;
    }
    // Holding the tree keeps its nodes alive while they are copied.
    std::shared_ptr<const ObjectTree> source = entry->slot->tree;
    const auto& src = source->nodes;

    // Depth and size first, so that an instance is placed whole or not at all.
    std::vector<int> depth(src.size(), 1);
    int deepest = 1;
    // One pass is enough because a parent comes before its children, so its depth is already
    // known.
    for (size_t i = 1; i < src.size(); ++i) {
        // A template tree has one root, node 0; anything else would have been refused.
        if (src[i].parent < 0 || static_cast<size_t>(src[i].parent) >= i) return;
        depth[i] = depth[static_cast<size_t>(src[i].parent)] + 1;
        deepest = std::max(deepest, depth[i]);
    }
    // The template's root takes the level Depth(parent), hence the - 1. Under a parent at depth 3,
    // a template of 4 levels reaches 4 + 4 - 1 = 7.
    if (Depth(parent) + deepest - 1 > TreeLimits::kMaxHierarchyDepth) {
        problems_.Add(where, "objects nested deeper than " + std::to_string(TreeLimits::kMaxHierarchyDepth) +
                                 " levels");
        return;
    }
    if (!RoomFor(src.size(), where)) return;

    // Indices inside the template count from 0 and are shifted by the nodes already here. With an
    // offset of 10, node 2 with parent 1 becomes node 12 with parent 11, and a reference to node 3
    // becomes 13.
    int offset = static_cast<int>(tree_.nodes.size());
    for (size_t i = 0; i < src.size(); ++i) {
        // A copy, since the template's tree is shared with its other users and must stay as it is.
        ObjectNode node = src[i];
        node.inlined = true;
        node.parent = i == 0 ? parent : node.parent + offset;
        for (auto& comp : node.components) {
            for (auto& f : comp.fields) {
                // These references were resolved when the template was compiled, so they need no
                // entry in pending_, and renaming the root does not break them. A target of -1
                // means none and must not be shifted, or it would name a real node.
                for (int& target : f.objects)
                    if (target >= 0) target += offset;
                for (auto& ev : f.events)
                    if (ev.target >= 0) ev.target += offset;
            }
        }
        if (i == 0) {
            if (name) node.name = *name;
            if (position) node.position = *position;
            if (rotation) node.rotation = *rotation;
            if (scale) node.scale = *scale;
            if (active) node.active = *active;
        }
        // Taken before the move and after the overrides, so paths in this file go through the
        // instance's own name.
        std::string nodeName = node.name;
        int nodeParent = node.parent;
        tree_.nodes.push_back(std::move(node));
        Register(nodeParent, nodeName);
    }
}

// Reads one component of a node that is already appended. A bad type drops the component whole,
// while a bad field drops only that field and leaves it at the default of the type.
void TreeCompiler::ReadComponent(const Json& desc, int node, size_t index) {
    const std::string& display = info_[static_cast<size_t>(node)].display;
    std::string label = "#" + std::to_string(index);
    if (!desc.is_object()) {
        problems_.Add(Where(display, label), Expected("a component {\"type\": ...}", desc));
        return;
    }
    auto typeIt = desc.find("type");
    if (typeIt == desc.end() || !typeIt->is_string()) {
        problems_.Add(Where(display, label), typeIt == desc.end() ? std::string("missing \"type\"")
                                                                  : Expected("a type name", *typeIt));
        return;
    }
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        problems_.Add(Where(display, Quoted(typeName)), "unknown component type");
        return;
    }
    if (!type->create) {
        problems_.Add(Where(display, type->name),
                      "cannot be added to an object (it is only a base of others)");
        return;
    }

    ObjectNode& target = tree_.nodes[static_cast<size_t>(node)];
    // Not the same as `index`, which counts the entries in the file: if entry 0 had an unknown
    // type, entry 1 becomes component 0. Pending references must use this one.
    size_t compIndex = target.components.size();
    target.components.push_back({type, true, {}});
    for (const auto& [key, value] : desc.items()) {
        if (key == "type") continue;
        std::string where = Where(display, type->name, key);
        if (key == "enabled") {
            bool enabled = true;
            if (auto err = ReadBool(value, enabled); !err.empty()) problems_.Add(where, err);
            tree_.nodes[static_cast<size_t>(node)].components[compIndex].enabled = enabled;
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (!field) {
            std::string known;
            for (const auto& f : type->fields) known += (known.empty() ? "" : ", ") + f.name;
            problems_.Add(where, "unknown field (" + type->name +
                                     (known.empty() ? std::string(" has no fields") : " has: " + known) +
                                     ")");
            continue;
        }
        FieldBinding binding;
        binding.field = field;
        // The size is the place this binding takes if it is accepted. It is handed to ReadField
        // beforehand because the pending references need it.
        auto& fields = tree_.nodes[static_cast<size_t>(node)].components[compIndex].fields;
        // A list may note some references before a later item fails. If they stayed,
        // ResolveReferences would write through an index that belongs to the next accepted field
        // or to none.
        size_t pendingBefore = pending_.size();
        if (ReadField(value, *field, binding, node, compIndex, fields.size(), where))
            fields.push_back(std::move(binding));
        else
            pending_.resize(pendingBefore);  // a rejected field keeps its default: nothing to resolve
    }
}

// A lazy use, in contrast to AddInstance: the template is only queued, so templates may refer to
// each other in a circle, such as an enemy and what it spawns. Whether it can be built is left to
// the link check, which carries the file and place along because it runs after this compiler is
// done.
std::optional<TemplateLink> TreeCompiler::Link(const std::string& name, const std::string& where) {
    if (!IsValidAssetName(name)) {
        problems_.Add(where, Quoted(name) + " is not a valid template name");
        return std::nullopt;
    }
    std::shared_ptr<TemplateEntry> entry = db_.Reference(name);
    out_.uses.push_back(entry);
    out_.linkChecks.push_back({problems_.file() + ": " + where, entry});
    return TemplateLink{name, entry};
}

// Fills `b` and returns whether to keep it; on false the problem has been reported. Plain values
// go into b.value, templates into b.templates, and objects and calls into slots whose targets
// ResolveReferences fills in later.
bool TreeCompiler::ReadField(const Json& v, const FieldInfo& field, FieldBinding& b, int node, size_t comp,
                             size_t fieldIndex, const std::string& where) {
    std::string err;
    auto fail = [&](const std::string& e) {
        problems_.Add(where, e);
        return false;
    };
    // Each accepted item takes a slot, with -1 for "no object". An item without a path keeps that
    // -1 and is not noted as pending, so it is bound as none without a complaint.
    auto objectRef = [&](const Json& item, size_t slot, const std::string& itemWhere) {
        std::optional<std::string> path;
        if (auto e = ReadRef(item, "object", path); !e.empty()) {
            problems_.Add(itemWhere, e);
            return false;
        }
        b.objects.push_back(-1);
        b.objectPaths.push_back(path.value_or(""));
        if (path) pending_.push_back({node, comp, fieldIndex, slot, false, *path, itemWhere});
        return true;
    };
    auto templateRef = [&](const Json& item, const std::string& itemWhere) {
        std::optional<std::string> name;
        if (auto e = ReadRef(item, "template", name); !e.empty()) {
            problems_.Add(itemWhere, e);
            return false;
        }
        if (!name) {
            // The empty link holds the place, so the items after it keep their positions in the
            // list.
            b.templates.push_back({});
            return true;
        }
        auto link = Link(*name, itemWhere);
        if (!link) return false;
        b.templates.push_back(std::move(*link));
        return true;
    };
    auto list = [&](auto readItem) {
        if (!v.is_array()) return fail(Expected(FieldKindName(field.kind), v));
        bool ok = true;
        // The item is read before `ok` is looked at. The other way round, && would skip the items
        // after the first bad one, and their problems would stay hidden.
        for (size_t i = 0; i < v.size(); ++i)
            ok = readItem(v[i], i, where + ", item " + std::to_string(i)) && ok;
        return ok;
    };
    // A list of plain values, each read by `read`; every bad item is reported.
    auto valueList = [&](auto xs, auto read) {
        // The item type comes from the empty vector passed as `xs`, so one helper serves floats,
        // ints and strings.
        bool ok = list([&](const Json& item, size_t, const std::string& w) {
            typename decltype(xs)::value_type x{};
            if (auto e = read(item, x); !e.empty()) {
                problems_.Add(w, e);
                return false;
            }
            xs.push_back(std::move(x));
            return true;
        });
        b.value = std::move(xs);
        return ok;
    };

    // The plain kinds leave their error in `err` for the check after the switch. References and
    // lists return directly, as they report each bad item at its own place.
    switch (field.kind) {
        case FieldKind::Bool: {
            bool x = false;
            err = ReadBool(v, x);
            b.value = x;
            break;
        }
        case FieldKind::Int: {
            int x = 0;
            err = ReadInt(v, x);
            b.value = x;
            break;
        }
        case FieldKind::Float: {
            float x = 0.0f;
            err = ReadFloat(v, x);
            b.value = x;
            break;
        }
        case FieldKind::String: {
            std::string x;
            err = ReadString(v, x);
            b.value = std::move(x);
            break;
        }
        case FieldKind::Vec3: {
            Vec3 x;
            err = ReadVec(v, x, 0.0f);
            b.value = x;
            break;
        }
        case FieldKind::Color: {
            Color x;
            err = ReadColor(v, x);
            b.value = x;
            break;
        }
        case FieldKind::Object:
        case FieldKind::Component:
            return objectRef(v, 0, where);
        case FieldKind::Template:
            return templateRef(v, where);
        case FieldKind::FloatList:
            return valueList(std::vector<float>{},
                             [](const Json& item, float& x) { return ReadFloat(item, x); });
        case FieldKind::IntList:
            return valueList(std::vector<int>{}, [](const Json& item, int& x) { return ReadInt(item, x); });
        case FieldKind::StringList:
            return valueList(std::vector<std::string>{},
                             [](const Json& item, std::string& x) { return ReadString(item, x); });
        case FieldKind::ObjectList:
            return list([&](const Json& item, size_t, const std::string& w) {
                // The slot is the size before objectRef appends, which is the index the new entry
                // gets.
                return objectRef(item, b.objects.size(), w);
            });
        case FieldKind::TemplateList:
            return list([&](const Json& item, size_t, const std::string& w) { return templateRef(item, w); });
        case FieldKind::Events:
            return list([&](const Json& item, size_t i, const std::string&) {
                std::string w = where + ", call " + std::to_string(i);
                if (!item.is_object()) {
                    problems_.Add(
                        w, Expected("a call {\"object\": path, \"component\": type, \"op\": name}", item));
                    return false;
                }
                EventDesc ev;
                bool ok = true;
                // Set only when the value was read well, so a missing key can be told from a bad
                // one.
                bool haveObject = false, haveComponent = false, haveOp = false;
                for (const auto& [key, value] : item.items()) {
                    std::string e;
                    if (key == "object") {
                        e = ReadString(value, ev.path);
                        haveObject = e.empty();
                    } else if (key == "component") {
                        e = ReadString(value, ev.component);
                        haveComponent = e.empty();
                    } else if (key == "op") {
                        e = ReadString(value, ev.op);
                        haveOp = e.empty();
                    } else if (key == "arg") {
                        e = ReadOpArg(value, ev.arg);
                    } else {
                        e = "unknown key (a call has object, component, op and arg)";
                    }
                    if (!e.empty()) {
                        problems_.Add(w + ", key " + Quoted(key), e);
                        ok = false;
                    }
                }
                for (auto [have, key] : {std::pair{haveObject, "object"},
                                         std::pair{haveComponent, "component"}, std::pair{haveOp, "op"}}) {
                    // A key that is there but unreadable has had its message already: with "op": 5
                    // only the wrong type is named, not a missing "op" as well.
                    if (!have && !item.contains(key)) {
                        problems_.Add(w, std::string("missing \"") + key + "\"");
                        ok = false;
                    }
                }
                if (!ok) return false;
                // Type, operation and argument are checked here, once for the file; that the
                // target object carries the type is checked when the tree is built.
                ResolvedOp resolved;
                // Only the verdict counts; `resolved` is thrown away, and the builder resolves the
                // call again against the real object.
                if (std::string e = ResolveOp(ev.component, ev.op, ev.arg, resolved); !e.empty()) {
                    problems_.Add(where, "call " + std::to_string(i) + ": " + Printable(e, 200));
                    return false;
                }
                // Must come before the push, as the size is then the slot the call is about to
                // take.
                pending_.push_back({node, comp, fieldIndex, b.events.size(), true, ev.path, w});
                b.events.push_back(std::move(ev));
                return true;
            });
    }
    if (!err.empty()) return fail(err);
    return true;
}

// Gives the node index for a path, or -1. In a template "./Body" and "Body" are the same, and "."
// or an empty path is the root, whose key is empty. In a scene one leading slash is dropped, so
// "/Hall/Door" finds "Hall/Door"; in a template a leading slash is kept and finds nothing.
int TreeCompiler::Lookup(std::string_view path) const {
    if (kind_ == FileKind::Template) {
        while (path.starts_with("./")) path.remove_prefix(2);
        if (path == ".") path = {};
    } else if (path.starts_with('/')) {
        path.remove_prefix(1);
    }
    auto it = byPath_.find(std::string(path));
    return it == byPath_.end() ? -1 : it->second;
}

// Turns the noted paths into node indices. A path that finds nothing is reported and its target
// stays -1, which the builder binds as none for an object field and skips for a call.
void TreeCompiler::ResolveReferences() {
    for (const PendingRef& ref : pending_) {
        int target = -1;
        // In a scene no object has an empty path, so this gets a message of its own; in a template
        // it means the root and goes to Lookup.
        if (kind_ == FileKind::Scene && ref.path.empty()) {
            problems_.Add(ref.where, "empty object path");
        } else {
            target = Lookup(ref.path);
            if (target < 0)
                problems_.Add(ref.where,
                              "no object " + Quoted(ref.path) +
                                  (kind_ == FileKind::Scene
                                       ? std::string(" in this scene")
                                       : std::string(" in this template (paths start below its root)")));
        }
        if (target < 0) continue;
        // Looked up afresh through the indices, which hold because accepted nodes, components and
        // fields are only appended, never removed or reordered.
        FieldBinding& b =
            tree_.nodes[static_cast<size_t>(ref.node)].components[ref.component].fields[ref.field];
        if (ref.event)
            b.events[ref.slot].target = target;
        else
            b.objects[ref.slot] = target;
    }
}

}  // namespace

// Splits the fields between the builder's two passes. A new kind that points at objects must be
// listed here and handled in the switch of BuildTree; otherwise the first pass would set it from
// `value`.
bool FieldBinding::BindsLate() const {
    switch (field->kind) {
        case FieldKind::Object:
        case FieldKind::Component:
        case FieldKind::ObjectList:
        case FieldKind::Events:
            return true;
        default:
            return false;
    }
}

// Each call has a compiler of its own, so a template compiled in the middle of another file shares
// no paths or pending references with it.
CompileOutput CompileTree(AssetDb& db, FileKind kind, std::string_view text, Problems& problems,
                          int nesting) {
    return TreeCompiler(db, kind, problems, nesting).Run(text);
}

}  // namespace es::platform
