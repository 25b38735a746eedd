// URL opening: the desktop opener passes the URL as one argument with no shell in between and
// reports programs that cannot start; the recording opener records and fails on request.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/RecordingUrlOpener.h"
#include "engine/platform/UrlOpener.h"
#include "tests/engine/platform/TestHelpers.h"

namespace ve {
namespace {

using test::LogRecorder;
using test::ScratchDir;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Waits (up to 10 s) for a file the opener writes after it has started.
bool waitForFile(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        if (std::filesystem::exists(path))
            return true;
        ::usleep(10000);
    }
    return false;
}

// A stand-in for xdg-open that writes its argument count and first argument beside itself.
std::string writeFakeOpener(const ScratchDir& dir) {
    std::string path = dir.file("fake-open");
    std::ofstream(path) << "#!/bin/sh\n"
                           "out=\"$(dirname \"$0\")/args\"\n"
                           "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
                           "printf '%s' \"$1\" >> \"$out.tmp\"\n"
                           "mv \"$out.tmp\" \"$out\"\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(UrlOpener, DesktopOpenerGetsTheUrlAsOneArgumentWithoutAShell) {
    ScratchDir dir;
    LogRecorder log;
    UrlOpener::Function open = UrlOpener::desktop(writeFakeOpener(dir));
    const std::string url = "https://example.com/a b?x=1&y='2'\"; touch " + dir.file("pwned") +
                            " $(touch " + dir.file("pwned2") + ") `id` | cat";
    ASSERT_TRUE(open(url));
    ASSERT_TRUE(waitForFile(dir.file("args")));
    EXPECT_EQ(readFile(dir.file("args")), "1\n" + url);
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned2")));
    EXPECT_TRUE(log.lines().empty());
}

TEST(UrlOpener, ProgramsThatCannotStartAndRefusedUrlsReportFailure) {
    ScratchDir dir;
    LogRecorder log;
    std::string notExecutable = dir.file("not-executable");
    std::ofstream(notExecutable) << "#!/bin/sh\ntouch \"$0.ran\"\n";
    ::chmod(notExecutable.c_str(), 0644);  // root too needs an execute bit

    struct Case {
        std::string program;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"ve-no-such-opener", "https://example.com"},       // not in PATH
        {dir.file("missing"), "https://example.com"},       // no such path
        {notExecutable, "https://example.com"},             // exec fails: EACCES via the pipe
        {writeFakeOpener(dir), ""},                         // empty
        {writeFakeOpener(dir), "--help"},                   // would read as an option
        {writeFakeOpener(dir), "https://example.com/\nx"},  // control character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + " " + c.url);
        log.clear();
        EXPECT_FALSE(UrlOpener::openWith(c.program, c.url));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    ::usleep(100000);
    EXPECT_FALSE(std::filesystem::exists(dir.file("args")));
    EXPECT_FALSE(std::filesystem::exists(notExecutable + ".ran"));
}

TEST(RecordingUrlOpener, RecordsUrlsAndFailsWhenToldTo) {
    RecordingUrlOpener recorder;
    UrlOpener::Function open = recorder.function();
    EXPECT_TRUE(open("https://store.example/app"));
    recorder.setFailingWhen([](const std::string& url) { return url.rfind("mailto:", 0) == 0; });
    EXPECT_FALSE(open("mailto:support@example.com"));
    EXPECT_TRUE(open("https://store.example/dev"));
    recorder.setFailing(true);
    EXPECT_FALSE(open("https://store.example/app"));
    EXPECT_EQ(recorder.opened(),
              (std::vector<std::string>{"https://store.example/app", "https://store.example/dev"}));
    EXPECT_EQ(recorder.attempts().size(), 4u);
    EXPECT_EQ(recorder.attempts()[1], "mailto:support@example.com");
    recorder.setFailing(false);
    recorder.setFailingWhen({});
    recorder.clear();
    EXPECT_TRUE(open("mailto:support@example.com"));
    EXPECT_EQ(recorder.opened(), std::vector<std::string>{"mailto:support@example.com"});
}

}  // namespace
}  // namespace ve
