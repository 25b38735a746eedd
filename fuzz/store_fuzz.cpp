// libFuzzer target for the key-value store opening a damaged file: the input becomes the
// database file (and, split by its first bytes, its write-ahead log). Whatever the bytes, open
// must leave a working store: a value written and flushed is read back after a reopen, and the
// entries that were loaded can all be read. Broken contracts trap.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Descriptors open in this process: a store that leaves a database handle open after close
// keeps SQLite's lock state on an inode that a later file may reuse.
int openDescriptors() {
    int n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int descriptorsBefore = openDescriptors();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fuzz::scratchFolder("ve-store-fuzz"), ec))
        fs::remove_all(entry.path(), ec);
    const fs::path db = fuzz::scratchFolder("ve-store-fuzz") / "store.db";

    // Byte 0 odd: bytes 1-2 give where the database ends and the log begins.
    size_t dbSize = size;
    size_t offset = 0;
    if (size >= 3 && (data[0] & 1)) {
        dbSize = (static_cast<size_t>(data[1]) << 8 | data[2]);
        offset = 3;
        dbSize = std::min(dbSize, size - offset);
        writeFile(fs::path(db.string() + "-wal"), data + offset + dbSize, size - offset - dbSize);
    }
    writeFile(db, data + offset, dbSize);

    {
        ve::KeyValueStore store;
        fuzz::require(store.open(db.string()));
        fuzz::require(store.isOpen());
        // Every loaded entry reads through each typed getter without harm.
        for (const char* key : {"isMusicOn", "AdScaleRatio", "Which_Phase_Done_1", "k"}) {
            (void)store.getBoolForKey(key);
            (void)store.getIntegerForKey(key);
            (void)store.getFloatForKey(key);
        }
        store.setIntegerForKey("fuzz_probe", 4242);
        store.setFloatForKey("fuzz_ratio", 0.5f);
        fuzz::require(store.flush());
        fuzz::require(store.close());
    }
    ve::KeyValueStore again;
    fuzz::require(again.open(db.string()));
    fuzz::require(!again.recoveredFromDamage());
    fuzz::require(again.getIntegerForKey("fuzz_probe") == 4242);
    fuzz::require(again.getFloatForKey("fuzz_ratio") == 0.5f);
    fuzz::require(again.integrityCheck() == "ok");
    fuzz::require(again.close());
    fuzz::require(openDescriptors() == descriptorsBefore);
    return 0;
}
