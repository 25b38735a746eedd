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

namespace {

namespace fs = std::filesystem;

void require(bool ok) {
    if (!ok)
        __builtin_trap();
}

const fs::path& folder() {
    static const fs::path dir = [] {
        // Memory-backed when the machine has it: the store fsyncs every commit.
        fs::path d =
            (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
            ("ve-store-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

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
    // Quiet unless VE_FUZZ_LOG is set (to read why one input fails).
    if (!std::getenv("VE_FUZZ_LOG"))
        ve::Log::setSink([](ve::LogLevel, const std::string&, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int descriptorsBefore = openDescriptors();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder(), ec))
        fs::remove_all(entry.path(), ec);
    const fs::path db = folder() / "store.db";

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
        require(store.open(db.string()));
        require(store.isOpen());
        // Every loaded entry reads through each typed getter without harm.
        for (const char* key : {"isMusicOn", "AdScaleRatio", "Which_Phase_Done_1", "k"}) {
            (void)store.getBoolForKey(key);
            (void)store.getIntegerForKey(key);
            (void)store.getFloatForKey(key);
        }
        store.setIntegerForKey("fuzz_probe", 4242);
        store.setFloatForKey("fuzz_ratio", 0.5f);
        require(store.flush());
        require(store.close());
    }
    ve::KeyValueStore again;
    require(again.open(db.string()));
    require(!again.recoveredFromDamage());
    require(again.getIntegerForKey("fuzz_probe") == 4242);
    require(again.getFloatForKey("fuzz_ratio") == 0.5f);
    require(again.integrityCheck() == "ok");
    require(again.close());
    require(openDescriptors() == descriptorsBefore);
    return 0;
}
