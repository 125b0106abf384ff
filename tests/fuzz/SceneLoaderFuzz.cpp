// Coverage-guided fuzzing of the scene and template loader. Each input is loaded
// as a scene file and as a template file (templates it names come from the loader
// fixtures); nothing may crash, hang or trip a sanitizer, and a file that gives
// nothing usable must say why.
//
// With Clang this is a libFuzzer target:
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DES_SANITIZE=ON
//         -DES_BUILD_TESTS=OFF -DES_BUILD_FUZZ=ON
//   cmake --build build/fuzz --target scene_loader_fuzz
//   build/fuzz/scene_loader_fuzz tests/fixtures/loader/good/scenes tests/fixtures/loader/good/templates
// With GCC it builds as a replayer that runs the files or folders given to it once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "support/LoaderBehaviours.h"

namespace {

using namespace es::platform;
namespace fs = std::filesystem;

void Fail(const char* what) {
    std::fprintf(stderr, "scene_loader_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

using es::test::LoaderProbe;
using es::test::LoaderTarget;
ES_REGISTER(LoaderProbe)
ES_REGISTER(LoaderTarget)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine(ProgressStore::InMemory(), std::make_unique<SeededRandom>(1));
    std::string text(reinterpret_cast<const char*>(data), size);
    const fs::path assets = fs::path(ES_FUZZ_ASSETS);

    AssetDb db(assets);
    const fs::path inputTemplate = db.TemplateFile("fuzz/Input");
    db.SetFileReader([&](const fs::path& file) {
        FileText out;
        if (file == inputTemplate) {
            out.status = FileText::Status::Ok;
            out.text = text;
            return out;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) return out;
        std::ostringstream s;
        s << in.rdbuf();
        out.status = FileText::Status::Ok;
        out.text = std::move(s).str();
        return out;
    });

    SceneLoader loader(engine, db);
    SceneLoadResult scene = loader.LoadText(text, "input.json");
    if (!scene.scene && scene.errors.empty()) Fail("a scene failed without a message");
    if (scene.scene) {
        engine.SetScene(std::move(scene.scene));
        engine.RunFrame(1.0f / 60.0f);
    }
    AssetDb::TemplateResult templ = db.LoadTemplate("fuzz/Input");
    if (!templ.templ && templ.errors.empty()) Fail("a template failed without a message");
    if (templ.templ && engine.scene()) engine.scene()->Instantiate(templ.templ, {}, {});
    engine.SetScene(nullptr);
    return 0;
}

#ifdef ES_FUZZ_REPLAY_MAIN
#include "FuzzReplayMain.h"

int main(int argc, char** argv) {
    return es::test::RunFuzzReplay(argc, argv, "scene_loader_fuzz");
}
#endif
