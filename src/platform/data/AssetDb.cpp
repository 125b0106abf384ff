/*
 * Finds and reads asset files, and turns template files into templates that scenes can build from,
 * keeping the results until the cache is cleared. The first mention of a template makes an entry
 * with an empty slot and queues it; loading it later compiles the text, tries a build in a scratch
 * scene and fills the slot. LoadNow loads one entry at once, while LoadQueued drains the rest and
 * then checks the links between them. LoadTemplate runs both in that order before it gathers the
 * problems of the entry and of the templates it uses.
 */
#include "platform/data/AssetDb.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/data/SceneData.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

#ifndef ES_ASSETS_DIR
#define ES_ASSETS_DIR "assets"
#endif

namespace es::platform {

namespace fs = std::filesystem;

namespace {

// Layer names in scene and template files are the physics layer table's.
int DefaultLayerOf(std::string_view name) {
    return PhysicsLayers::NameToLayer(name);
}

FileText ReadFromDisk(const fs::path& file) {
    FileText out;
    std::error_code ec;
    auto status = fs::status(file, ec);
    if (ec || !fs::exists(status)) {
        out.status = FileText::Status::Missing;
        return out;
    }
    // Set ahead of the checks, so that each early return below reports a file that exists but
    // cannot be read; the last lines turn it to Ok.
    out.status = FileText::Status::Unreadable;
    if (fs::is_directory(status)) {
        out.error = "is a folder, not a file";
        return out;
    }
    auto size = fs::file_size(file, ec);
    if (ec) {
        out.error = ec.message();
        return out;
    }
    // Asked before any text is read, so an oversized file costs no memory; a file of exactly the
    // limit passes.
    if (size > AssetDb::kMaxFileBytes) {
        out.error = "file too large (" + std::to_string(size) + " bytes, at most " +
                    std::to_string(AssetDb::kMaxFileBytes) + ")";
        return out;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out.error = "cannot open the file";
        return out;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        out.error = "read error";
        return out;
    }
    out.text = std::move(text).str();
    out.status = FileText::Status::Ok;
    return out;
}

}  // namespace

fs::path DefaultAssetsDir() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("EMBERSTAFF_ASSETS"); env && *env) return fs::path(env);
    return fs::path(ES_ASSETS_DIR);
}

AssetDb::AssetDb() : AssetDb(DefaultAssetsDir()) {}

AssetDb::AssetDb(fs::path assetsDir) : assetsDir_(std::move(assetsDir)), layers_(DefaultLayerOf) {}

AssetDb::~AssetDb() {
    // The scratch scene goes before its engine.
    scratchScene_.reset();
    scratchEngine_.reset();
}

// A slash in the name becomes a folder: "ui/button" gives ui/button.json under the templates
// folder.
fs::path AssetDb::TemplateFile(std::string_view name) const {
    return templatesDir() / (std::string(name) + ".json");
}

void AssetDb::SetAssetsDir(fs::path dir) {
    assetsDir_ = std::move(dir);
    // Entries hold paths worked out from the old folder, so none may stay.
    ClearCache();
}

void AssetDb::SetLayerResolver(LayerResolver resolver) {
    layers_ = std::move(resolver);
    compiledScenes_.clear();
}

int AssetDb::LayerOf(std::string_view name) const {
    return layers_ ? layers_(name) : DefaultLayerOf(name);
}

void AssetDb::SetFileReader(FileReader reader) {
    reader_ = std::move(reader);
    ClearCache();
}

FileText AssetDb::Read(const fs::path& file) const {
    FileText text = reader_ ? reader_(file) : ReadFromDisk(file);
    // Repeats the limit for text from a custom reader, which does not pass through the disk check.
    if (text.status == FileText::Status::Ok && text.text.size() > kMaxFileBytes) {
        text.status = FileText::Status::Unreadable;
        text.error = "file too large";
        text.text.clear();
    }
    return text;
}

std::string AssetDb::DisplayName(const fs::path& file) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    if (ec) return file.generic_string();
    absolute = absolute.lexically_normal();
    fs::path cwd = fs::current_path(ec);
    if (!ec) {
        fs::path rel = absolute.lexically_relative(cwd);
        // An empty result means no relative path exists, and a leading ".." means the file lies
        // outside the working folder; both show the absolute path instead.
        if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    }
    return absolute.generic_string();
}

// Entries are shared, so one held elsewhere lives on, but weak links to an entry nobody else holds
// resolve to null from here on.
void AssetDb::ClearCache() {
    templates_.clear();
    queue_.clear();
    compiledScenes_.clear();
}

std::shared_ptr<const CompiledScene> AssetDb::CompiledSceneFor(std::string_view text) const {
    for (const auto& scene : compiledScenes_)
        if (scene->text == text) return scene;
    return nullptr;
}

void AssetDb::KeepCompiledScene(std::shared_ptr<const CompiledScene> scene) {
    // Dropping the same text first keeps a replacement from pushing out another scene. The list
    // runs from oldest kept to newest, and a look-up does not change that order.
    std::erase_if(compiledScenes_, [&](const auto& kept) { return kept->text == scene->text; });
    if (compiledScenes_.size() >= kMaxCompiledScenes) compiledScenes_.erase(compiledScenes_.begin());
    compiledScenes_.push_back(std::move(scene));
}

// The reverse of TemplateFile: paths below the templates folder, without ".json", sorted because
// directory order is unspecified. A missing folder gives an empty list, and an error in stepping
// through the folders ends the walk with the names found so far.
std::vector<std::string> AssetDb::TemplateNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    fs::path root = templatesDir();
    if (!fs::is_directory(root, ec)) return names;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        fs::path rel = it->path().lexically_relative(root);
        rel.replace_extension();
        names.push_back(rel.generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ---- the template cache --------------------------------------------------------------------

std::shared_ptr<TemplateEntry> AssetDb::Reference(std::string_view name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    // Nothing is read here, so templates may refer to each other in a circle: each finds the
    // other's entry, loaded or not.
    auto entry = std::make_shared<TemplateEntry>();
    entry->name = std::string(name);
    entry->file = TemplateFile(name);
    entry->display = DisplayName(entry->file);
    entry->slot = std::make_shared<TemplateSlot>();
    // The builder captures the slot rather than the entry, so the entry does not own itself
    // through its template. It reads the slot at each call, and so sees a tree that arrives later;
    // until then it returns null.
    entry->templ = MakeTemplate(entry->name, [slot = entry->slot](Scene& scene) -> GameObject* {
        std::shared_ptr<const ObjectTree> tree = slot->tree;
        if (!tree || tree->nodes.empty()) return nullptr;
        return BuildTree(*tree, scene, nullptr, nullptr).front();
    });
    templates_.emplace(entry->name, entry);
    queue_.push_back(entry);
    return entry;
}

std::shared_ptr<TemplateEntry> AssetDb::LoadNow(std::string_view name, int nesting, std::string& error) {
    std::shared_ptr<TemplateEntry> entry = Reference(name);
    if (entry->state == TemplateEntry::State::Loading) {
        std::string chain;
        bool inCircle = false;
        // The chain starts at the first appearance of the name: with X, A, B loading and A asked
        // for again, the message reads "A -> B -> A" and leaves X out.
        for (const auto& n : loadingChain_) {
            if (n == name) inCircle = true;
            if (inCircle) chain += n + " -> ";
        }
        error = "template \"" + std::string(name) + "\" is used inside itself (" + chain + std::string(name) +
                ")";
        return nullptr;
    }
    if (entry->state == TemplateEntry::State::Queued) {
        // Applies to entries still to be loaded; one already loaded is returned at any depth. A
        // refused entry stays queued, and LoadQueued can still load it from depth 0.
        if (nesting > TreeLimits::kMaxTemplateNesting) {
            error = "templates used in place nest deeper than " +
                    std::to_string(TreeLimits::kMaxTemplateNesting) + " levels";
            return nullptr;
        }
        LoadEntry(*entry, nesting);
    }
    return entry;
}

void AssetDb::LoadEntry(TemplateEntry& entry, int nesting) {
    entry.state = TemplateEntry::State::Loading;
    loadingChain_.push_back(entry.name);
    FileText text = Read(entry.file);
    if (text.status == FileText::Status::Ok) {
        entry.fileFound = true;
        Problems problems(entry.display, entry.errors);
        CompileOutput out = CompileTree(*this, FileKind::Template, text.text, problems, nesting);
        entry.uses = std::move(out.uses);
        entry.linkChecks = std::move(out.linkChecks);
        if (out.tree && !out.tree->nodes.empty()) {
            // A first build finds what only a built copy can tell (a referenced object
            // lacking the component a field wants, an event's operation).
            Scene& scratch = ScratchScene();
            BuildTree(*out.tree, scratch, nullptr, &problems);
            scratch.Clear();
            entry.slot->tree = std::move(out.tree);
        }
    } else if (text.status == FileText::Status::Unreadable) {
        entry.fileFound = true;
        entry.errors.push_back(entry.display + ": cannot read: " + text.error);
    }
    // A missing file is reported by whoever refers to it.
    loadingChain_.pop_back();
    // Set after a failure too, so a bad file is read and reported once until the cache is cleared.
    entry.state = TemplateEntry::State::Loaded;
}

void AssetDb::LoadQueued() {
    if (draining_) return;  // the outermost call finishes the queue
    draining_ = true;
    std::vector<std::shared_ptr<TemplateEntry>> loaded;
    // Loading can add entries to the queue, hence the loop until it is empty and the pop before
    // the load.
    while (!queue_.empty()) {
        std::shared_ptr<TemplateEntry> entry = std::move(queue_.front());
        queue_.pop_front();
        // An entry LoadNow has already loaded is not loaded twice, but still joins the list so
        // that its links are checked.
        if (entry->state == TemplateEntry::State::Queued) LoadEntry(*entry, 0);
        loaded.push_back(std::move(entry));
    }
    // Waits until the queue is empty, because fileFound means nothing for an entry not yet loaded.
    for (auto& entry : loaded) RunLinkChecks(entry->linkChecks, entry->errors);
    draining_ = false;
}

void AssetDb::RunLinkChecks(std::vector<LinkCheck>& checks, std::vector<std::string>& errors) {
    for (const LinkCheck& check : checks) {
        std::shared_ptr<TemplateEntry> target = check.entry.lock();
        if (!target || target->fileFound) continue;
        errors.push_back(check.where + ": template \"" + target->name + "\" not found (no file " +
                         target->display + ")");
    }
    // Emptied so that a second run cannot report the same missing template again.
    checks.clear();
}

void AssetDb::CollectProblems(const std::vector<std::weak_ptr<TemplateEntry>>& uses,
                              std::vector<std::string>& out) {
    std::set<const TemplateEntry*> seen;
    std::vector<std::shared_ptr<TemplateEntry>> todo;
    for (const auto& w : uses)
        if (auto e = w.lock()) todo.push_back(std::move(e));
    // Breadth first, so that the templates a file uses directly come first.
    for (size_t i = 0; i < todo.size(); ++i) {
        // A copy, not a reference: the push_back below may move the vector's storage.
        std::shared_ptr<TemplateEntry> entry = todo[i];
        // Two templates may both queue a third before it is visited; the second visit stops here,
        // which also ends circles.
        if (!seen.insert(entry.get()).second) continue;
        out.insert(out.end(), entry->errors.begin(), entry->errors.end());
        for (const auto& w : entry->uses)
            if (auto e = w.lock(); e && !seen.count(e.get())) todo.push_back(std::move(e));
    }
}

AssetDb::TemplateResult AssetDb::LoadTemplate(std::string_view name) {
    TemplateResult result;
    if (!IsValidAssetName(name)) {
        result.errors.push_back("template \"" + std::string(name) + "\": not a valid template name");
        return result;
    }
    std::string error;
    std::shared_ptr<TemplateEntry> entry = LoadNow(name, 0, error);
    // Runs even when LoadNow failed, and before the problems are collected, so that errors in
    // referenced templates are known by then.
    LoadQueued();
    if (!entry) {
        result.errors.push_back(error);
        return result;
    }
    if (!entry->fileFound) {
        result.errors.push_back("template \"" + entry->name + "\" not found (no file " + entry->display +
                                ")");
        return result;
    }
    CollectProblems({entry}, result.errors);
    // Usable() alone decides this; errors collected from other templates are reported beside the
    // template.
    if (entry->Usable()) result.templ = entry->templ;
    return result;
}

Scene& AssetDb::ScratchScene() {
    if (!scratchScene_) {
        // Made on first use, with progress kept in memory and a fixed random seed, so trial builds
        // start from the same state in each run.
        scratchEngine_ =
            std::make_unique<Engine>(ProgressStore::InMemory(), std::make_unique<SeededRandom>(1));
        scratchScene_ = std::make_unique<Scene>(*scratchEngine_, "template check");
    }
    return *scratchScene_;
}

// ---- template links ----------------------------------------------------------------------------

TemplateRef TemplateLink::Resolve() const {
    // The link is weak, so it gives null once its entry is gone, as well as while the entry is not
    // usable.
    std::shared_ptr<TemplateEntry> e = entry.lock();
    return e && e->Usable() ? e->templ : nullptr;
}

}  // namespace es::platform
