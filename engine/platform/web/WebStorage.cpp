// The request to the page to save the writable folder into IndexedDB.
#include "engine/platform/web/WebStorage.h"

#include <emscripten.h>

namespace ve::web {

void persistWritableFolder() {
    EM_ASM({
        if (Module.vpPersist)
            Module.vpPersist();
    });
}

}  // namespace ve::web
