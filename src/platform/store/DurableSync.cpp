#include "platform/store/DurableSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace es::platform {

void PersistStoreFiles() {
#ifdef __EMSCRIPTEN__
    // The page mounts IDBFS and keeps the sync state (Module.esSync); a page
    // without it (node, tests) has nothing to copy into.
    EM_ASM({
        if (Module.esSync) Module.esSync();
    });
#endif
}

}  // namespace es::platform
