// The velvet executable run as a tester would: a script on standard input or from a file, the
// commands' output alone on standard output, messages on standard error, the exit statuses, the
// options, the choice of headless without a display, and saved progress between runs.
#include <gtest/gtest.h>

#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/runner/RunVelvet.h"

namespace {

namespace fs = std::filesystem;

using runner_test::lines;
using runner_test::Outcome;
using runner_test::runVelvet;

// Launches the program through runVelvet and judges each run by its exit status, standard output
// and standard error. SetUp makes a temporary folder for the test and reads the art folder from
// VP_ASSET_DIR; headless() turns the two into the argument list that most cases start from, with
// the script fed through standard input. Two runs inside one test share the data folder, which is
// how saved progress is checked, while TearDown deletes it before the next test. Status 0 means
// success, 1 a failed expectation or display probe, 2 a refused option, folder or script.
class VelvetExe : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = runner_test::tempFolder("velvet-exe");
        ASSERT_FALSE(folder_.empty());
        const char* assets = std::getenv("VP_ASSET_DIR");
        // A fatal failure in SetUp skips the test body, and it comes before the assignment because
        // building a std::string from a null pointer is undefined.
        ASSERT_NE(assets, nullptr) << "run through ctest (VP_ASSET_DIR)";
        assets_ = assets;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // The script's "-" comes last unless more is given, so a test can swap in a script path
    // through args.back().
    std::vector<std::string> headless(std::vector<std::string> more = {}) {
        std::vector<std::string> args = {
            "--headless", "--data-dir", folder_ + "data", "--assets", assets_, "--script", "-"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Paths are built by plain joining, as in folder_ + "data", so the value must end in a slash
    // or they would land beside the folder instead of in it.
    std::string folder_;
    std::string assets_;
};

TEST_F(VelvetExe, StandardOutputHoldsOnlyWhatTheCommandsPrint) {
    Outcome r = runVelvet(headless(), "scene\nwait 0.5\nhost\nsounds\nstore\nscene\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> out = lines(r.out);
    ASSERT_GE(out.size(), 3u) << r.out;
    EXPECT_EQ(out.front().rfind("scene ", 0), 0u);
    EXPECT_EQ(out.back().rfind("scene ", 0), 0u);
    // Every line is a command's: a scene, a store entry, a host call or a sound.
    std::regex commandLine(R"(scene \S+|\S+ = \S+|(music|effect) .+ volume=\S+|[A-Za-z_.]+( .+)?)");
    for (const std::string& line : out) {
        // regex_match must cover the whole line, but its last form takes one word followed by
        // anything: "scene velvet: x" would pass. The two searches below catch log text inside
        // such a line.
        EXPECT_TRUE(std::regex_match(line, commandLine)) << line;
        EXPECT_EQ(line.find("velvet:"), std::string::npos) << line;
        EXPECT_EQ(line.find("/gl:"), std::string::npos)
            << "a log line on standard output: " << line;
    }
    EXPECT_NE(r.out.find("Which_Phase_Done_1 = 1\n"), std::string::npos);
}

TEST_F(VelvetExe, AMalformedLineIsNamedOnStandardErrorAndExitsWithTwo) {
    Outcome r = runVelvet(headless(), "scene\ndrag 1 2 3\nscene\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "") << "checked whole before the first line runs";
    EXPECT_NE(r.err.find("velvet: stdin:2: usage: drag X1 Y1 X2 Y2 S in \"drag 1 2 3\""),
              std::string::npos)
        << r.err;
}

TEST_F(VelvetExe, AFailedExpectationExitsWithOne) {
    // This script is well formed and fails only while running, hence 1 and not the 2 of a script
    // that is refused.
    Outcome r = runVelvet(headless(), "expect-scene No_Such_Screen\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("expected scene No_Such_Screen"), std::string::npos) << r.err;
}

TEST_F(VelvetExe, AScriptFileIsNamedInItsMessages) {
    std::string script = folder_ + "probe.txt";
    std::ofstream(script) << "# probe\n\nwait 0.1\nwiat 1\n";
    std::vector<std::string> args = {
        "--headless", "--data-dir", folder_ + "data", "--assets", assets_, "--script", script};
    Outcome r = runVelvet(args, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(script + ":4: unknown command 'wiat'"), std::string::npos) << r.err;

    args.back() = folder_ + "absent.txt";
    r = runVelvet(args, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read the script"), std::string::npos) << r.err;
}

TEST_F(VelvetExe, AFolderAsTheScriptIsAnErrorNotAnEmptyScript) {
    std::vector<std::string> args = {"--headless", "--data-dir", folder_ + "data", "--assets",
                                     assets_,      "--script",   folder_};
    // On Linux a folder can be opened for reading and fails only when read, so a reader that
    // ignored the error would see an empty script and finish with 0.
    Outcome r = runVelvet(args, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the script " + folder_ + " is a folder, not a file"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(VelvetExe, AMalformedLineIsEchoedOnceShortAndEscaped) {
    // A megabyte of one token, and a line of binary bytes.
    Outcome r = runVelvet(headless(), std::string(1 << 20, 'z') + "\n");
    EXPECT_EQ(r.status, 2);
    // The token is 1,048,576 bytes long. The echo keeps 80 of them and adds three dots, which
    // leaves room for the rest of the message under 400 bytes.
    EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 400);
    EXPECT_NE(r.err.find("in \"" + std::string(80, 'z') + "...\""), std::string::npos)
        << r.err.substr(0, 400);

    // The length 8 takes in escape, "[2J", 0x07, 0x01, 0xff and the newline. Sent raw, the first
    // four bytes would clear a terminal's screen.
    r = runVelvet(headless(), std::string("\x1b[2J\x07\x01\xff\n", 8));
    EXPECT_EQ(r.status, 2);
    // Where char is signed, 0xff reads as -1 and fails the lower bound; where it is unsigned it
    // fails the upper one. The cast in the message prints it as 255 either way.
    for (char c : r.err)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f))
            << "byte " << static_cast<int>(static_cast<unsigned char>(c)) << " in " << r.err;
    EXPECT_NE(r.err.find("\\x1b[2J\\x07\\x01\\xff"), std::string::npos) << r.err;
}

TEST_F(VelvetExe, HelpGivesEveryOptionItsMeaningAndDefaultAndTheScriptCommands) {
    Outcome help = runVelvet({"--help"}, "");
    EXPECT_EQ(help.status, 0);
    const std::vector<std::string> out = lines(help.out);
    // An option's line: its name, a meaning after it, and its default in brackets on it or on
    // the lines that continue it.
    for (const char* option :
         {"--headless", "--window-height N", "--data-dir DIR", "--assets DIR", "--seed N",
          "--script FILE|-", "--ads", "--banner HEIGHT", "--verbose"}) {
        auto at = std::find_if(out.begin(), out.end(), [&](const std::string& line) {
            return line.rfind(std::string("  ") + option, 0) == 0;
        });
        ASSERT_NE(at, out.end()) << option << "\n" << help.out;
        std::string entry = *at;
        // Continuation lines are indented by at least six spaces. The next option's line has two
        // and then a dash, so the entry ends there.
        for (auto next = at + 1; next != out.end() && next->rfind("      ", 0) == 0; ++next)
            entry += *next;
        EXPECT_NE(entry.find('['), std::string::npos) << "no default: " << entry;
    }
    EXPECT_NE(help.out.find("[900, or less to fit the display]"), std::string::npos);
    EXPECT_NE(help.out.find("[1]"), std::string::npos) << "the seed's default";
    // The space that ends each pattern makes a command's form alone on its line fail.
    for (const char* command :
         {"  wait S ", "  tap X Y ", "  drag X1 Y1 X2 Y2 S ", "  set KEY bool|int|float VALUE ",
          "  fire EVENT [ARG] ", "  screenshot FILE ", "  expect-scene NAME ", "  quit "}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    }
    EXPECT_NE(help.out.find("admob-banner H"), std::string::npos);
    for (const std::string& line : out)
        EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(VelvetExe, BadOptionsPrintTheUsageAndExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // A seed is an unsigned 64-bit number. Parsed with strtoull, -1 would wrap to
    // 18446744073709551615, and 18446744073709551616 is 2^64, one past the top; both have to be
    // refused, not turned into some other seed.
    for (const Case& c : {Case{{"--frobnicate"}, "unknown option --frobnicate"},
                          Case{{"--ads", "maybe"}, "--ads wants reward, fail or none"},
                          Case{{"--seed"}, "--seed needs a value"},
                          Case{{"--seed", "-3"}, "--seed wants a whole number"},
                          Case{{"--window-height", "12"}, "--window-height wants"},
                          Case{{"--banner", "2000"}, "--banner wants"},
                          Case{{"--seed", "-1"}, "from 0 to 18446744073709551615 (2^64 - 1)"},
                          Case{{"--seed=18446744073709551616"}, "(2^64 - 1), not '1844"},
                          Case{{"--verbose=1"}, "--verbose takes no value"},
                          Case{{"tour.txt"}, "stray argument 'tour.txt'"}}) {
        Outcome r = runVelvet(c.args, "");
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // After a mistake the usage goes to standard error and standard output stays empty; asked
        // for with --help, below, it is the output and the status is 0.
        EXPECT_NE(r.err.find("usage: velvet"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    Outcome help = runVelvet({"--help"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: velvet", 0), 0u);
}

TEST_F(VelvetExe, OptionsTakeTheirValueAfterAnEqualsSign) {
    Outcome r = runVelvet({"--headless", "--data-dir=" + folder_ + "data", "--assets=" + assets_,
                           "--seed=5", "--script=-"},
                          "scene\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("scene ", 0), 0u) << r.out;
}

TEST_F(VelvetExe, WrongFoldersStopWithTwoNamingWhatIsWrong) {
    fs::create_directories(folder_ + "empty");
    std::ofstream(folder_ + "file") << "x";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : {
             Case{{"--data-dir", folder_ + "file"},
                  "velvet: the data folder " + folder_ + "file is a file, not a folder\n"},
             Case{{"--assets", folder_ + "missing"},
                  "velvet: the asset folder " + folder_ + "missing does not exist\n"},
             Case{{"--assets", folder_ + "file"},
                  "velvet: the asset folder " + folder_ + "file is not a folder\n"},
         }) {
        std::vector<std::string> args = headless();
        // The case's options follow the defaults from headless(), so the later of two --data-dir
        // or --assets values must win.
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome r = runVelvet(args, "scene\n");
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
    Outcome r = runVelvet(headless({"--assets", folder_ + "empty"}), "scene\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the asset folder " + folder_ + "empty holds none of the art set's"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;

    // A partial set plays, with one warning naming what is missing.
    fs::create_directories(folder_ + "partial");
    // Links spare copying the art. Leaving out one entry gives the "lacks 1" below. A relative
    // link target is resolved from the link's own folder, so assets_ has to be an absolute path.
    for (const auto& entry : fs::directory_iterator(assets_))
        if (entry.path().filename() != "Default1.png")
            fs::create_symlink(entry.path(),
                               folder_ + "partial/" + entry.path().filename().string());
    r = runVelvet(headless({"--assets", folder_ + "partial"}), "scene\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("lacks 1 of the"), std::string::npos) << r.err;
}

TEST_F(VelvetExe, UnreadableScriptsStopWithTwo) {
    struct Case {
        std::string script;
        std::string message;
    };
    // /dev/zero never ends and holds no newline, so the 4096-byte line limit has to stop the read.
    // /proc/self/mem opens but its first read fails, since nothing is mapped at address 0.
    for (const Case& c : {
             Case{"/dev/zero", "velvet: the script /dev/zero: line 1 longer than 4096 bytes\n"},
             Case{"/proc/self/mem", "velvet: the script /proc/self/mem: read error: "},
             Case{folder_ + "none.txt", "velvet: cannot read the script " + folder_ + "none.txt"},
             Case{folder_, "is a folder, not a file"},
         }) {
        std::vector<std::string> args = headless();
        args.back() = c.script;
        Outcome r = runVelvet(args, "");
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(VelvetExe, ScriptsAreCheckedWholeBeforeTheFirstCommand) {
    Outcome r = runVelvet(headless(), "scene\nwait x\nscene\n\xEF\xBB\xBFscene\ntap\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "") << "nothing ran";
    for (const char* line : {"velvet: stdin:2: not a number: 'x'",
                             "velvet: stdin:4: unknown command", "velvet: stdin:5: usage: tap X Y"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;

    // At the very start of a script the same mark is skipped.
    r = runVelvet(headless(), "\xEF\xBB\xBFscene\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("scene ", 0), 0u) << r.out;
}

TEST_F(VelvetExe, ADisplayThatCannotBeReachedMeansHeadlessSaidOnce) {
    // A display number no server listens on.
    const std::vector<std::string> env = {"DISPLAY=:93", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    // An entry with "=" sets a variable and a bare name removes it. SDL_VIDEODRIVER has to go
    // because it could make SDL pick a driver that needs no display.
    Outcome r = runVelvet({"--data-dir", folder_ + "data", "--assets", assets_, "--script", "-"},
                          "scene\n", env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("scene ", 0), 0u);
    EXPECT_NE(r.err.find("velvet: the display cannot be reached ("), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("); running headless\n"), std::string::npos) << r.err;
    size_t said = 0;
    for (const std::string& line : lines(r.err))
        said += line.find("display") != std::string::npos ? 1 : 0;
    EXPECT_EQ(said, 1u) << "one line: " << r.err;
    EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;

    // The probe needs no script or folders. It exits with 1 both for a display that does not
    // answer and for none set, and the message tells the two apart.
    Outcome probe = runVelvet({"--probe-display"}, "", env);
    EXPECT_EQ(probe.status, 1);
    EXPECT_NE(probe.err.find("the display cannot be reached"), std::string::npos) << probe.err;
    probe = runVelvet({"--probe-display"}, "", {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(probe.status, 1);
    EXPECT_EQ(probe.err, "velvet: no display\n");
}

TEST_F(VelvetExe, WithoutADisplayItRunsHeadless) {
    std::vector<std::string> args = {"--data-dir", folder_ + "data", "--assets",
                                     assets_,      "--script",       "-"};
    Outcome r = runVelvet(args, "scene\n", {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("no display; running headless"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.rfind("scene ", 0), 0u);

    r = runVelvet({"--headless", "--data-dir", folder_ + "data"}, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("headless needs a script"), std::string::npos) << r.err;
}

TEST_F(VelvetExe, WhereEglFailsItRunsWithDrawingOffAndScreenshotsFailWithAMessage) {
    // No EGL vendor at all: the headless context cannot be made.
    std::string shot = folder_ + "shot.png";
    Outcome r = runVelvet(headless(), "wait 0.5\nscreenshot " + shot + "\nscene\n",
                          {"__EGL_VENDOR_LIBRARY_FILENAMES=" + folder_ + "no-vendor.json"});
    // A screenshot that cannot be taken is a warning, not a failed command: the status stays 0 and
    // the scene command after it still prints.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("scene ", 0), 0u) << r.out;
    EXPECT_NE(r.err.find("drawing is off"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("stdin:2: warning: drawing is off"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(shot));
}

TEST_F(VelvetExe, ProgressSurvivesTheNextRunButTheBannerRoomDoesNot) {
    Outcome first = runVelvet(headless(), "set Total_Chips int 999\nset AdScaleRatio float 0.5\n");
    ASSERT_EQ(first.status, 0) << first.err;
    Outcome second = runVelvet(headless(), "store\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("Total_Chips = 999\n"), std::string::npos);
    // The first run stored 0.5, yet the next one must start from 1, the ratio with no room kept
    // for a banner.
    EXPECT_NE(second.out.find("AdScaleRatio = 1\n"), std::string::npos);
}

}  // namespace
