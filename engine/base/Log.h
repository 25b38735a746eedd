// The engine's debug log: levels, a replaceable sink (stderr by default), and the one-time
// "missing asset NAME" report that tests treat as a failure.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ve {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string& tag, const std::string& message)>;

    // Replaces the sink; an empty sink restores the default (stderr).
    static void setSink(Sink sink);
    // Messages below this level are dropped.
    static void setMinLevel(LogLevel level);
    static void write(LogLevel level, std::string_view tag, std::string_view message);
    // printf-style convenience.
    static void printf(LogLevel level, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));

    // Logs "missing asset NAME" (Error) the first time a name is reported; later reports of the
    // same name are silent. Returns true when this call logged.
    static bool missingAsset(std::string_view name);
    // Forgets which assets were reported (tests start from a clean slate).
    static void resetMissingAssets();
};

}  // namespace ve

#define VE_LOGD(tag, ...) ::ve::Log::printf(::ve::LogLevel::Debug, tag, __VA_ARGS__)
#define VE_LOGI(tag, ...) ::ve::Log::printf(::ve::LogLevel::Info, tag, __VA_ARGS__)
#define VE_LOGW(tag, ...) ::ve::Log::printf(::ve::LogLevel::Warning, tag, __VA_ARGS__)
#define VE_LOGE(tag, ...) ::ve::Log::printf(::ve::LogLevel::Error, tag, __VA_ARGS__)
