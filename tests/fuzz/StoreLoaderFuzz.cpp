// Coverage-guided fuzzing of the progress file loader. Each input becomes a
// progress file and its journal (the input's first byte says where the file
// ends); opening it with the game's key rules must not crash, hang or trip a
// sanitizer, must leave a usable store, and a file the store replaced must open
// cleanly the next time (damage never stops saving).
//
// With Clang this is a libFuzzer target, and the library itself is built with
// -fsanitize=fuzzer-no-link so that the loader's own branches guide the search:
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DES_SANITIZE=ON
//         -DES_BUILD_TESTS=OFF -DES_BUILD_FUZZ=ON
//   cmake --build build/fuzz --target store_loader_fuzz
//   build/fuzz/store_loader_fuzz -max_len=65536 corpus-folder
// A few real store files make a good start for the corpus. With GCC it builds
// as a replayer that runs the files or folders given to it once.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/PageScan.h"
#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"

namespace {

using namespace es::platform;
namespace fs = std::filesystem;

void Fail(const std::string& what) {
    std::fprintf(stderr, "store_loader_fuzz: %s\n", what.c_str());
    std::abort();
}

void Write(const fs::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir =
        fs::temp_directory_path() / ("emberstaff-store-fuzz-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / "progress.sqlite";
    // The first byte splits the rest into the file and its journal.
    const size_t split = size == 0 ? 0 : 1 + (size - 1) * data[0] / 255;
    if (size > 0) Write(file, data + 1, split - 1);
    if (split < size) Write(fs::path(file.string() + "-wal"), data + split, size - split);

    ScanStoreBytes(std::string(reinterpret_cast<const char*>(data), size), {});
    {
        ProgressStore::OpenResult opened = ProgressStore::Open(file, es::game::StoreRules());
        if (!opened.store) Fail("no store");
        opened.store->SetInt("lvl", 2);
        if (!opened.error.empty())
            return 0;  // left as it was (a newer game's file, say): nothing more to check
        if (!opened.store->Flush()) Fail("cannot save: " + opened.store->lastError());
    }
    ProgressStore::OpenResult again = ProgressStore::Open(file, es::game::StoreRules());
    if (!again.warning.empty() || !again.error.empty())
        Fail("still not clean after the first open: " + again.warning + again.error);
    if (again.store->GetInt("lvl", 0) != 2) Fail("the saved level did not come back");
    return 0;
}

#ifdef ES_FUZZ_REPLAY_MAIN
#include "FuzzReplayMain.h"

int main(int argc, char** argv) {
    return es::test::RunFuzzReplay(argc, argv, "store_loader_fuzz");
}
#endif
