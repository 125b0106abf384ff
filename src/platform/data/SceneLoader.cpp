/*
 * Turns scene JSON into a live Scene plus a list of error texts, and reads the table that maps
 * build indices to scene files. Loading from a file, from text or by index ends in the same Load,
 * which takes a kept tree or compiles a new one, loads the referenced templates, then builds the
 * objects. CheckAssets drives that same path over a whole assets folder and gathers the messages.
 * Content problems are returned as strings, so a result can hold both a scene and errors.
 */
#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "platform/data/AssetDb.h"
#include "platform/data/SceneData.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace es::platform {

namespace fs = std::filesystem;

namespace {
constexpr const char* kBuildTableName = "build.json";

// Call only when the status is not Ok: anything but Missing is worded as a read error.
std::string ReadProblem(const std::string& display, const FileText& text) {
    return display +
           (text.status == FileText::Status::Missing ? ": no such file" : ": cannot read: " + text.error);
}
}  // namespace

SceneLoader::SceneLoader(Engine& engine) : SceneLoader(engine, engine.Get<AssetDb>()) {}

SceneLoader::SceneLoader(Engine& engine, AssetDb& db) : engine_(engine), db_(db) {}

fs::path SceneLoader::BuildTableFile() const {
    return db_.scenesDir() / kBuildTableName;
}

// The scene is named after the file without its extension, so "menu.json" gives "menu". A file
// that cannot be read returns one error and a null scene.
SceneLoadResult SceneLoader::LoadFile(const fs::path& file, int buildIndex) {
    std::string display = AssetDb::DisplayName(file);
    FileText text = db_.Read(file);
    if (text.status != FileText::Status::Ok) {
        SceneLoadResult result;
        result.errors.push_back(ReadProblem(display, text));
        return result;
    }
    return Load(text.text, display, file.stem().string(), buildIndex);
}

SceneLoadResult SceneLoader::LoadText(std::string_view text, const std::string& fileName, int buildIndex) {
    return Load(text, fileName, fs::path(fileName).stem().string(), buildIndex);
}

SceneLoadResult SceneLoader::Load(std::string_view text, const std::string& display,
                                  const std::string& sceneName, int buildIndex) {
    SceneLoadResult result;
    // The same text compiles to the same tree: a scene loaded again (a new battle)
    // is built from the tree kept the first time instead of parsing the file again.
    std::shared_ptr<const CompiledScene> compiled = db_.CompiledSceneFor(text);
    {
        // Writes into result.errors by reference, so the enclosing block ends its life before the
        // template messages are appended and result is returned.
        Problems problems(display, result.errors);
        std::vector<LinkCheck> linkChecks;
        if (!compiled) {
            CompileOutput out = CompileTree(db_, FileKind::Scene, text, problems, 0);
            auto fresh = std::make_shared<CompiledScene>();
            fresh->text = std::string(text);
            fresh->tree = std::move(out.tree);
            fresh->uses = std::move(out.uses);
            fresh->linkChecks = std::move(out.linkChecks);
            // Only a tree compiled without a problem is kept. A kept text skips CompileTree, so
            // keeping a faulty one would lose its messages on the next load.
            if (fresh->tree && problems.count() == 0) db_.KeepCompiledScene(fresh);
            compiled = std::move(fresh);
        }
        // A copy, because the compiled scene is const and may be shared with the database for
        // later loads.
        linkChecks = compiled->linkChecks;
        // Templates the scene refers to are loaded now, so that their problems show at
        // load time rather than in the middle of a battle.
        db_.LoadQueued();
        // Has to follow LoadQueued, since the checks ask about templates that may still have been
        // waiting in the queue.
        AssetDb::RunLinkChecks(linkChecks, result.errors);
        // Without a tree the scene stays null and the errors say why. Binding problems still land
        // in the same report.
        if (compiled->tree) {
            result.scene = std::make_unique<Scene>(engine_, sceneName, buildIndex);
            BuildTree(*compiled->tree, *result.scene, nullptr, &problems);
        }
    }
    // Also done for a kept scene, whose templates may have problems although its own text had
    // none.
    AssetDb::CollectProblems(compiled->uses, result.errors);
    return result;
}

// A problem with the whole file returns an empty scene list; a bad single entry is reported and
// the rest is still read.
BuildTable SceneLoader::ReadBuildTable() {
    BuildTable table;
    fs::path file = BuildTableFile();
    std::string display = AssetDb::DisplayName(file);
    FileText text = db_.Read(file);
    if (text.status != FileText::Status::Ok) {
        table.errors.push_back(ReadProblem(display, text));
        return table;
    }
    const char* kShape = "expected {\"scenes\": [\"menu.json\", ...]}";
    if (std::string err = JsonProblem(text.text); !err.empty()) {
        table.errors.push_back(display + ": " + err);
        return table;
    }
    // The last argument turns exceptions off, so a failed parse comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text.text, nullptr, false);
    if (doc.is_discarded()) {
        table.errors.push_back(display + ": malformed JSON");
        return table;
    }
    // The order matters: indexing a value that is neither object nor null with a key throws, and
    // indexing a missing key would insert it.
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        table.errors.push_back(display + ": " + kShape);
        return table;
    }
    for (const auto& [key, ignored] : doc.items())
        if (key != "scenes")
            table.errors.push_back(display + ": unknown key \"" + key + "\" (" + kShape + ")");
    const auto& scenes = doc["scenes"];
    for (size_t i = 0; i < scenes.size(); ++i) {
        const auto& entry = scenes[i];
        // The type is tested first because get_ref throws on anything but a string.
        if (!entry.is_string() || !IsValidAssetName(entry.get_ref<const std::string&>())) {
            // The entry is quoted on one line in ASCII, with invalid UTF-8 replaced, since dump
            // would otherwise throw on it.
            table.errors.push_back(display + ": scene " + std::to_string(i) +
                                   ": expected a file name under scenes/, got " +
                                   entry.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
            // An empty name holds the place, so later scenes keep their index: in ["a.json", 7,
            // "b.json"], "b.json" stays at 2.
            table.scenes.emplace_back();
            continue;
        }
        table.scenes.push_back(entry.get<std::string>());
    }
    return table;
}

SceneLoadResult SceneLoader::LoadBuildIndex(int buildIndex) {
    SceneLoadResult result;
    BuildTable table = ReadBuildTable();
    std::string display = AssetDb::DisplayName(BuildTableFile());
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= table.scenes.size()) {
        result.errors = std::move(table.errors);
        // The empty case is separate because size() - 1 would wrap around at zero. With three
        // scenes the text reads "it lists 0 to 2".
        std::string range = table.scenes.empty() ? std::string("it lists no scenes")
                                                 : "it lists 0 to " + std::to_string(table.scenes.size() - 1);
        result.errors.push_back(display + ": no scene with build index " + std::to_string(buildIndex) + " (" +
                                range + ")");
        return result;
    }
    const std::string& name = table.scenes[static_cast<size_t>(buildIndex)];
    if (name.empty()) {  // the entry itself was bad
        result.errors = std::move(table.errors);
        return result;
    }
    return LoadFile(db_.scenesDir() / name, buildIndex);
}

// ---- checking every asset -----------------------------------------------------------------

std::vector<std::string> CheckAssets(const fs::path& assetsDir) {
    std::vector<std::string> problems;
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec)) {
        problems.push_back(AssetDb::DisplayName(assetsDir) + ": no such assets folder");
        return problems;
    }
    Engine engine(ProgressStore::InMemory(), std::make_unique<SeededRandom>(1));
    AssetDb& db = engine.Set(std::make_unique<AssetDb>(assetsDir));
    SceneLoader loader(engine, db);

    BuildTable table = loader.ReadBuildTable();
    problems.insert(problems.end(), table.errors.begin(), table.errors.end());
    std::string tableDisplay = AssetDb::DisplayName(loader.BuildTableFile());
    for (size_t i = 0; i < table.scenes.size(); ++i) {
        // ReadBuildTable has already reported this entry.
        if (table.scenes[i].empty()) continue;
        fs::path file = db.scenesDir() / table.scenes[i];
        if (!fs::is_regular_file(file, ec))
            problems.push_back(tableDisplay + ": scene " + std::to_string(i) + ": no file " +
                               AssetDb::DisplayName(file));
    }

    std::vector<fs::path> sceneFiles;
    if (fs::is_directory(db.scenesDir(), ec)) {
        // The error_code forms keep the walk from throwing; an error while advancing ends it with
        // the files found so far.
        for (fs::recursive_directory_iterator
                 it(db.scenesDir(), fs::directory_options::skip_permission_denied, ec),
             end;
             !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            // The build table lies in the same folder with the same extension, but does not have
            // the shape of a scene.
            if (it->path() == loader.BuildTableFile()) continue;
            sceneFiles.push_back(it->path());
        }
    }
    // Directory order is unspecified; sorting keeps the report in the same order from run to run.
    std::sort(sceneFiles.begin(), sceneFiles.end());
    for (const fs::path& file : sceneFiles) {
        // Builds the scene as well as compiling it, so binding problems show up too. The scene is
        // dropped at the end of each pass.
        SceneLoadResult result = loader.LoadFile(file);
        problems.insert(problems.end(), result.errors.begin(), result.errors.end());
    }
    for (const std::string& name : db.TemplateNames()) {
        if (!IsValidAssetName(name)) {
            problems.push_back(AssetDb::DisplayName(db.TemplateFile(name)) +
                               ": not a usable template name (letters, digits, spaces and _-(). only)");
            continue;
        }
        AssetDb::TemplateResult result = db.LoadTemplate(name);
        problems.insert(problems.end(), result.errors.begin(), result.errors.end());
    }

    // A template used by several files reports its problems once.
    std::vector<std::string> unique;
    std::set<std::string> seen;
    // Keeps the first appearance and the order. The set holds its own copy, so moving the string
    // out afterwards does not disturb later lookups.
    for (auto& p : problems)
        if (seen.insert(p).second) unique.push_back(std::move(p));
    return unique;
}

}  // namespace es::platform
