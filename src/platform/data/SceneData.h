// Authored object trees, between the JSON text and the scene: what a scene or
// template file says, parsed and checked once (types, fields, values, paths
// already resolved to node indices), so that building a copy in a scene is a
// plain loop. Internal to the loader and the asset database. Three stages, a file
// each: SceneValues.cpp (messages and value readers), SceneCompiler.cpp (file text
// to tree), SceneBuilder.cpp (tree to objects).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "platform/scene/Types.h"

namespace es::platform {

class AssetDb;
class GameObject;
class Scene;
struct ObjectTree;

/// Collects the problems of one file as "file: where: what", up to a limit, so that
/// an adversarial file cannot flood the report.
class Problems {
  public:
    static constexpr size_t kMaxPerFile = 100;

    Problems(std::string file, std::vector<std::string>& out) : file_(std::move(file)), out_(out) {}
    ~Problems();
    Problems(const Problems&) = delete;
    Problems& operator=(const Problems&) = delete;

    void Add(std::string_view where, std::string_view what);
    const std::string& file() const { return file_; }
    size_t count() const { return count_; }

  private:
    std::string file_;
    std::vector<std::string>& out_;
    size_t count_ = 0;
};

/// "object "Canvas/LvlText", component Text, field "fontSize"" (the parts that are known).
std::string Where(std::string_view objectPath, std::string_view component = {}, std::string_view field = {});

// ---- templates in the cache -----------------------------------------------------------

struct TemplateEntry;

/// A check to make once every queued template has been looked at: that the file of a
/// lazily referenced template exists.
struct LinkCheck {
    std::string where;
    std::weak_ptr<TemplateEntry> entry;
};

/// The tree a Template builds. The Template owns it; the cache entry shares it.
struct TemplateSlot {
    std::shared_ptr<const ObjectTree> tree;
};

struct TemplateEntry {
    enum class State { Queued, Loading, Loaded };

    std::string name;  ///< "enemies/Knight"
    std::filesystem::path file;
    std::string display;  ///< the file as messages name it
    State state = State::Queued;
    bool fileFound = false;
    std::shared_ptr<TemplateSlot> slot;
    TemplateRef templ;  ///< handed out to fields; builds nothing until loaded
    std::vector<std::string> errors;
    std::vector<std::weak_ptr<TemplateEntry>> uses;  ///< templates this one refers to
    std::vector<LinkCheck> linkChecks;

    bool Usable() const { return fileFound && slot && slot->tree; }
};

/// A template reference inside a tree. Weak, so that templates may refer to each
/// other in a circle without keeping each other alive; the asset database holds them.
struct TemplateLink {
    std::string name;
    std::weak_ptr<TemplateEntry> entry;

    TemplateRef Resolve() const;
};

// ---- the tree ---------------------------------------------------------------------------

struct EventDesc {
    int target = -1;  ///< node index; -1 after a reported dangling path
    std::string path;
    std::string component;
    std::string op;
    OpArg arg;
};

struct FieldBinding {
    const FieldInfo* field = nullptr;
    FieldValue value;          ///< plain kinds (bool, int, float, string, Vec3, Color, lists of those)
    std::vector<int> objects;  ///< Object, Component, ObjectList: node indices, -1 for none
    std::vector<std::string> objectPaths;  ///< as written, for messages
    std::vector<TemplateLink> templates;   ///< Template, TemplateList
    std::vector<EventDesc> events;

    /// Bound after every object of the file exists.
    bool BindsLate() const;
};

struct ComponentNode {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldBinding> fields;
};

struct ObjectNode {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position;
    Rotation rotation;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    int parent = -1;  ///< node index; parents come before their children
    std::vector<ComponentNode> components;
    /// Copied from a template used in place: its problems were reported with the template.
    bool inlined = false;
};

/// Nodes in file order, every parent before its children.
struct ObjectTree {
    std::vector<ObjectNode> nodes;
};

// ---- parsing and building -----------------------------------------------------------------

enum class FileKind {
    Scene,     ///< {"objects": [object, ...]}
    Template,  ///< {"root": object}
};

/// Limits that keep adversarial files from exhausting the stack or memory.
struct TreeLimits {
    static constexpr int kMaxJsonDepth = 200;
    static constexpr int kMaxHierarchyDepth = 64;
    static constexpr int kMaxTemplateNesting = 16;
    static constexpr size_t kMaxObjects = 50000;
};

struct CompileOutput {
    std::shared_ptr<ObjectTree> tree;  ///< null when the file gave nothing usable
    std::vector<std::weak_ptr<TemplateEntry>> uses;
    std::vector<LinkCheck> linkChecks;
};

/// A scene file's text compiled without a problem, kept by the asset database so
/// that loading the same text again (a new battle after a lost one) builds the same
/// objects straight from the tree. The templates it uses and the checks of their
/// files are asked again at each load, as a fresh compile would.
struct CompiledScene {
    std::string text;
    std::shared_ptr<const ObjectTree> tree;
    std::vector<std::weak_ptr<TemplateEntry>> uses;
    std::vector<LinkCheck> linkChecks;
};

/// Parses and checks a file's text. `nesting` counts templates being used in place
/// around this one (the loader's guard against endless in-place chains).
CompileOutput CompileTree(AssetDb& db, FileKind kind, std::string_view text, Problems& problems, int nesting);

/// Creates the tree's objects dormant in `scene` (roots at the scene root, or under
/// `parent`) and binds their fields, references last. Problems found while binding go
/// to `problems` when given. Returns the objects in node order.
ChildList BuildTree(const ObjectTree& tree, Scene& scene, GameObject* parent, Problems* problems);

/// Empty when `text` is well-formed JSON of sane depth; else what is wrong and where.
std::string JsonProblem(std::string_view text);

/// Whether `name` is a usable template name: '/'-separated parts of letters, digits,
/// spaces and "_-()." with no "." or ".." part (a name never leaves the templates folder).
bool IsValidAssetName(std::string_view name);

}  // namespace es::platform
