// What the fuzz targets share: a broken contract traps, a scratch folder of the process's own
// (memory-backed where the machine has one), and a log kept quiet unless VE_FUZZ_LOG is set.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"

namespace fuzz {

inline void require(bool ok) {
    if (!ok)
        __builtin_trap();
}

// Made once per process under /dev/shm (or the temporary folder) as PREFIX-PID.
inline const std::filesystem::path& scratchFolder(const char* prefix) {
    static const std::filesystem::path dir = [prefix] {
        namespace fs = std::filesystem;
        fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / (std::string(prefix) + "-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Quiet unless VE_FUZZ_LOG is set (to read why one input fails).
inline void quietLog() {
    if (!std::getenv("VE_FUZZ_LOG"))
        ve::Log::setSink([](ve::LogLevel, const std::string&, const std::string&) {});
}

}  // namespace fuzz
