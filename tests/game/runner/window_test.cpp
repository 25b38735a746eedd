// The runner's window: its height fitted to the display's usable height, and a short scripted
// play in a real window on a virtual X display (skipped without xvfb-run).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "apps/velvet/FrameOutput.h"

namespace {

namespace fs = std::filesystem;
using velvet::FrameOutput;

// One table row: the asked height and the usable height go in, the expected window height comes
// out.
struct FitCase {
    const char* name;
    int requested;  // 0: the default
    int usable;     // 0: unknown
    int height;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name << ": asked " << c.requested << ", usable " << c.usable << ", window "
        << c.height;
}

class WindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, TheWindowIsNoTallerThanTheDisplayAllows) {
    const FitCase& c = GetParam();
    EXPECT_EQ(FrameOutput::fitWindowHeight(c.requested, c.usable), c.height);
}

// Each limited row leaves 48 below the usable height: 768 - 32 = 736 gives 688, 800 gives 752, and
// 1080 caps an asked 2000 at 1032. A usable 90 would leave 42, so the floor of 100 wins there.
INSTANTIATE_TEST_SUITE_P(
    Displays, WindowFit,
    ::testing::Values(FitCase{"DefaultOnATallDisplay", 0, 1080, 900},
                      FitCase{"DefaultOnA768Laptop", 0, 768 - 32, 768 - 32 - 48},
                      FitCase{"DefaultOnAn800Laptop", 0, 800, 752},
                      FitCase{"DefaultWhereTheDisplayIsUnknown", 0, 0, 900},
                      FitCase{"AskedHeightThatFits", 500, 1080, 500},
                      FitCase{"AskedHeightTallerThanTheDisplay", 2000, 1080, 1032},
                      FitCase{"NeverBelowAHundred", 0, 90, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// Appends exactly the bytes each read returned, so a short last chunk adds no stale buffer
// content. The loop ends when fread returns 0, at end of file or on an error.
std::string readAll(FILE* pipe) {
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    return text;
}

TEST(WindowSmoke, AScriptPlaysInAWindowThatFitsA768PixelScreen) {
    // The shell command succeeds only if both programs are found; a non-zero status skips the
    // test.
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1"))
        GTEST_SKIP() << "no xvfb-run";
    if (const char* drawing = std::getenv("VE_DRAWING"); drawing && std::string(drawing) == "off")
        GTEST_SKIP() << "drawing is off, so there is no window";
    const char* assets = std::getenv("VP_ASSET_DIR");
    ASSERT_NE(assets, nullptr) << "run through ctest (VP_ASSET_DIR)";
    const fs::path dir = fs::temp_directory_path() / ("velvet-window-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "play.txt";
    // The temporary stream is destroyed at the end of this statement, which closes the file, so
    // the script is on disk before the command starts.
    std::ofstream(script) << "wait 3\nexpect-scene Main_Scrren\nscreenshot "
                          << (dir / "shot.png").string() << "\nquit\n";
    // The -a option picks a free display number, and 2>&1 merges stderr into the pipe so that the
    // checks below see both streams.
    const std::string command = "xvfb-run -a -s '-screen 0 1024x768x24' " +
                                std::string(VELVET_EXE) + " --data-dir " + (dir / "data").string() +
                                " --assets " + assets + " --script " + script.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // The pipe is drained before pclose, which waits for the child: a child blocked on a full pipe
    // would never exit.
    const std::string output = readAll(pipe);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(fs::exists(dir / "shot.png")) << output;
    // "window GL: RENDERER, VERSION, WxH"
    std::smatch size;
    // Group 2 is the window height. This must be an ASSERT, because std::stoi throws on the empty
    // group of a failed match.
    ASSERT_TRUE(std::regex_search(output, size, std::regex(R"(window GL: .*, (\d+)x(\d+))")))
        << output;
    EXPECT_LE(std::stoi(size[2]), 768 - FrameOutput::kWindowDecoration) << output;
    EXPECT_EQ(output.find("running headless"), std::string::npos) << output;
    EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
    // With an error_code, a failed cleanup does not throw and cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
