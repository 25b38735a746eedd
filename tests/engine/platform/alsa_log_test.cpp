// ALSA's own error lines while SDL probes the sound device: they reach the engine's log at
// debug level, and nothing of them reaches the error stream.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/SdlAudioBackend.h"
#include "tests/engine/platform/TestHelpers.h"

namespace ve {
namespace {

// Sends file descriptor 2 into a file while it lives.
class StderrToFile {
public:
    explicit StderrToFile(const std::string& path) : path_(path) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        FILE* f = std::fopen(path.c_str(), "w");
        if (f) {
            ::dup2(::fileno(f), 2);
            std::fclose(f);
        }
    }
    ~StderrToFile() { restore(); }
    // Restores the stream and gives what was written meanwhile.
    std::string take() {
        restore();
        std::ifstream in(path_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::string path_;
    int saved_ = -1;
};

TEST(AlsaLog, TheLibrarysComplaintsGoToTheLogAtDebugLevelNotToStderr) {
    // An ALSA configuration that cannot be read makes the library complain on any machine.
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("ALSA_CONFIG_PATH", "/nonexistent/velvet-alsa.conf", 1);
    test::ScratchDir dir;
    std::vector<LogLevel> alsaLevels;
    Log::setSink([&](LogLevel level, const std::string& tag, const std::string&) {
        if (tag == "alsa")
            alsaLevels.push_back(level);
    });
    StderrToFile capture(dir.file("stderr.txt"));
    std::string why;
    std::unique_ptr<SdlAudioBackend> backend = SdlAudioBackend::open(why);
    std::string err = capture.take();
    backend.reset();
    Log::setSink({});
    ::unsetenv("ALSA_CONFIG_PATH");
    ::unsetenv("SDL_AUDIODRIVER");

    if (alsaLevels.empty() && err.find("ALSA lib") == std::string::npos)
        GTEST_SKIP() << "SDL has no ALSA driver here (" << why << ")";
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    for (LogLevel level : alsaLevels)
        EXPECT_EQ(level, LogLevel::Debug);
    EXPECT_FALSE(alsaLevels.empty());
}

}  // namespace
}  // namespace ve
