// Log sink, level filter and the missing-asset report. The sink may be called from any thread.
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

namespace ve {
namespace {

// Filters log messages by level and hands them to a replaceable sink, or to stderr when none is
// set. One LogState, built on first use, holds the sink, the level and the names already reported
// missing, and its mutex guards all of them. The printf form and the missing-asset report both end
// in write, which takes that mutex itself, so callers must not hold it.
struct LogState {
    std::mutex mutex;
    Log::Sink sink;
    LogLevel minLevel = LogLevel::Debug;
    std::set<std::string, std::less<>> missing;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "D";
        case LogLevel::Info:
            return "I";
        case LogLevel::Warning:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "?";
}

}  // namespace

void Log::setSink(Sink sink) {
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

void Log::setMinLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().minLevel = level;
}

void Log::write(LogLevel level, std::string_view tag, std::string_view message) {
    LogState& s = state();
    // The sink is copied under the lock and called after it is released. The mutex is not
    // recursive, so a sink that logs or replaces itself would otherwise deadlock.
    Sink sink;
    {
        std::lock_guard lock(s.mutex);
        if (level < s.minLevel)
            return;
        sink = s.sink;
    }
    if (sink) {
        sink(level, std::string(tag), std::string(message));
    } else {
        std::fprintf(stderr, "%s/%.*s: %.*s\n", levelName(level), static_cast<int>(tag.size()),
                     tag.data(), static_cast<int>(message.size()), message.data());
    }
}

void Log::printf(LogLevel level, const char* tag, const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return;
    // vsnprintf returns the length the full text needs, not what it stored: a 3000-character
    // message gives n = 3000 and is cut to the 2047 characters that fit.
    write(level, tag, std::string_view(buffer, std::min<size_t>(n, sizeof buffer - 1)));
}

bool Log::missingAsset(std::string_view name) {
    {
        std::lock_guard lock(state().mutex);
        if (!state().missing.emplace(name).second)
            return false;
    }
    write(LogLevel::Error, "asset", "missing asset " + std::string(name));
    return true;
}

void Log::resetMissingAssets() {
    std::lock_guard lock(state().mutex);
    state().missing.clear();
}

}  // namespace ve
