// Test helper: collects every log line written while it lives, then restores the default sink.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace vp::host::test {

class LogCapture {
public:
    LogCapture() {
        ve::Log::setSink([this](ve::LogLevel, const std::string& tag, const std::string& msg) {
            std::lock_guard lock(mutex_);
            lines_.push_back(tag + ": " + msg);
        });
    }
    ~LogCapture() { ve::Log::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace vp::host::test
