// Test helpers of the platform tests: a scratch folder removed at the end, and a log recorder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace ve::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ve-platform-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        EXPECT_NE(made, nullptr);
        path_ = tmpl + "/";
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    // The folder, ending in '/'.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Collects every log line ("tag: message") written while it lives.
class LogRecorder {
public:
    LogRecorder() {
        Log::setSink([this](LogLevel, const std::string& tag, const std::string& message) {
            std::lock_guard lock(mutex_);
            lines_.push_back(tag + ": " + message);
        });
    }
    ~LogRecorder() { Log::setSink({}); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Lines that contain TEXT.
    std::vector<std::string> matching(const std::string& text) const {
        std::vector<std::string> out;
        for (const std::string& line : lines()) {
            if (line.find(text) != std::string::npos)
                out.push_back(line);
        }
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace ve::test
