// velvet-web, the runner's command line played by the browser build in headless Chromium,
// against the desktop runner: the README's tour prints the same lines and takes the same
// screenshots (within the golden tolerance), bad input gets the same message and status, the
// store saved by one run is read by the next, and a browser killed at random moments of a play
// leaves a store that opens with every key an earlier, finished run saved. Skipped, with one
// line saying why, where emcc, chromium or the browser build (scripts/web.sh --build) is missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"
#include "tests/support/KillRuns.h"

namespace {

namespace fs = std::filesystem;

// The default status of -1 lies outside what finish() can produce: a normal exit gives 0 to 255
// and a death by signal gives 128 plus the signal's number, so -1 marks an Outcome that no run has
// filled in.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads in binary so that the bytes come back unchanged, which matters for the damaged stores
// compared byte for byte and for the NUL-separated command lines under /proc. A file that cannot
// be opened gives an empty string, with no error raised.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program's file on PATH; empty when there is none.
fs::path findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    // Entries are tried in PATH order and the first hit wins. An empty entry, as between two
    // adjacent colons, is skipped and not taken as the current folder.
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0)
            return fs::path(dir) / name;
    }
    return {};
}

bool onPath(const std::string& name) {
    return !findOnPath(name).empty();
}

// VELVET_WEB overrides the usual build folder, and a variable that is set but empty counts as
// unset. Without it VP_SOURCE_DIR has to be set, because a path cannot be made from a null
// pointer.
fs::path velvetWeb() {
    const char* named = std::getenv("VELVET_WEB");
    if (named && *named)
        return named;
    return fs::path(std::getenv("VP_SOURCE_DIR")) / "build-web" / "velvet-web";
}

// Why the browser runs cannot be made here; empty when they can.
std::string missing() {
    if (!onPath("emcc"))
        return "emcc is not on PATH (scripts/web.sh installs emscripten)";
    // A non-empty VELVET_CHROMIUM replaces the search on PATH. The file it names is not looked at
    // here, so a wrong value shows up as a failing run and not as a skip.
    const char* chromium = std::getenv("VELVET_CHROMIUM");
    if (!(chromium && *chromium) && !onPath("chromium"))
        return "chromium is not on PATH (scripts/web.sh installs it)";
    if (::access(velvetWeb().c_str(), X_OK) != 0)
        return velvetWeb().string() + " is missing (scripts/web.sh --build)";
    return {};
}

// This has to be a macro: GTEST_SKIP returns from the function it is expanded in, so inside a
// helper function it would leave the helper and the test body would carry on. The do/while (0)
// makes it one statement and keeps `why` out of the test's scope.
#define SKIP_WITHOUT_BROWSER()                                       \
    do {                                                             \
        std::string why = missing();                                 \
        if (!why.empty())                                            \
            GTEST_SKIP() << "browser runner not available: " << why; \
    } while (0)

// Owns a fresh temporary folder for the length of one test. Everything a test writes, profiles and
// captured output included, goes below it and is removed when the object goes out of scope, also
// after a failed ASSERT.
class Scratch {
public:
    Scratch() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string. The
        // condition on the next line is evaluated first, which is why `tmpl` already holds the
        // final name when the path is made from it.
        std::string tmpl = (fs::temp_directory_path() / "velvet-web-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::path();
    }
    ~Scratch() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing; a folder that cannot be
        // fully removed does not fail the test.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Starts the program and returns its pid without waiting, so a caller can kill it mid-play;
// finish() or waitpid must follow to collect it. The child leads a process group whose id is its
// own pid, which lets kill(-pid, ...) reach it together with the children that stay in its group.
pid_t start(const fs::path& exe, const std::vector<std::string>& args, const fs::path& cwd,
            const fs::path& input) {
    // Made before the fork because the child changes into this folder and keeps its output files
    // there. The path should be absolute: the child opens `cwd / "stdout"` after chdir, so a
    // relative one would be looked up below itself.
    fs::create_directories(cwd);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        // After a fork the child leaves through _exit, here and after a failed execv, so that it
        // does not flush stdio buffers or run exit handlers inherited from the test process.
        // Status 126 means the folder could not be entered, 127 that the program could not be
        // started.
        if (::chdir(cwd.c_str()) != 0)
            _exit(126);
        // With no input file the program reads end of file at once instead of waiting on the
        // terminal of whoever runs the tests.
        int in = ::open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
        // O_TRUNC matters where a folder is used for several runs, as "read" is in the loops
        // below: the files then hold the latest run's output alone.
        int out = ::open((cwd / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open((cwd / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // execv wants writable char pointers and a closing null. The pointers refer into `file`
        // and `copy`, so both must stay alive and unchanged until execv replaces the process.
        std::vector<char*> argv;
        std::string file = exe.string();
        argv.push_back(file.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(file.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for the process to end before reading the two files, so what it wrote up to its exit is in
// them. `cwd` has to be the folder that was given to start().
Outcome finish(pid_t pid, const fs::path& cwd) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome o;
    // A death by signal is mapped the way shells do it: SIGKILL, number 9, becomes 137. A crash
    // can therefore not pass for status 0.
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = readText(cwd / "stdout");
    o.err = readText(cwd / "stderr");
    return o;
}

// Runs the program in `cwd` (created), standard output and error kept there.
Outcome run(const fs::path& exe, const std::vector<std::string>& args, const fs::path& cwd,
            const fs::path& input = {}) {
    return finish(start(exe, args, cwd, input), cwd);
}

// Puts --headless in front of the arguments, so that a test can hand one and the same list to
// desktop() and web(). VELVET_EXE is a macro set by the build.
Outcome desktop(const std::vector<std::string>& args, const fs::path& cwd,
                const fs::path& input = {}) {
    std::vector<std::string> all{"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    return run(VELVET_EXE, all, cwd, input);
}

Outcome web(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& input = {}) {
    return run(velvetWeb(), args, cwd, input);
}

// The runner's own messages ("velvet: ..."), without the engine's log lines and the browser's.
std::vector<std::string> runnerMessages(const std::string& err) {
    std::vector<std::string> lines;
    std::stringstream s(err);
    std::string line;
    while (std::getline(s, line)) {
        // rfind with position 0 tries a match at the start of the line alone. Indented lines are
        // kept whoever printed them, so the two runners have to agree on those as well.
        if (line.rfind("velvet: ", 0) == 0 || line.rfind("  ", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

// The largest difference over the four channels, not their sum: (10, 10, 10, 255) against (14, 13,
// 10, 255) gives 4, which sameShot() still accepts, while a 15 in the first place would give 5 and
// count as a different pixel.
int channelDistance(const uint8_t* a, const uint8_t* b) {
    int worst = 0;
    for (int c = 0; c < 4; ++c)
        worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
    return worst;
}

// The golden images' rule: equal sizes, at most 0.5 % of the pixels with a channel more than 4
// away.
::testing::AssertionResult sameShot(const fs::path& expected, const fs::path& actual) {
    auto want = ve::Image::decodePngFile(expected.string());
    auto got = ve::Image::decodePngFile(actual.string());
    if (!want || !got)
        return ::testing::AssertionFailure() << "cannot read " << (want ? actual : expected);
    // The sizes must be known to be equal before the loop, which walks both pixel buffers with the
    // expected image's coordinates.
    if (want->width != got->width || want->height != got->height)
        return ::testing::AssertionFailure() << actual << " is " << got->width << "x" << got->height
                                             << ", not " << want->width << "x" << want->height;
    size_t different = 0;
    for (int y = 0; y < want->height; ++y) {
        for (int x = 0; x < want->width; ++x) {
            const uint8_t* a = want->pixels.data() + (size_t(y) * want->width + x) * 4;
            const uint8_t* b = got->pixels.data() + (size_t(y) * got->width + x) * 4;
            if (channelDistance(a, b) > 4)
                ++different;
        }
    }
    // For a 640 x 1136 shot there are 727040 pixels and 0.5 % of them is 3635.2, so 3635 differing
    // pixels pass and 3636 fail.
    double fraction = double(different) / (double(want->width) * want->height);
    if (fraction > 0.005)
        return ::testing::AssertionFailure() << actual << ": " << different << " pixels differ";
    return ::testing::AssertionSuccess();
}

fs::path sourceDir() {
    return std::getenv("VP_SOURCE_DIR");
}

TEST(WebRunner, TourPrintsAndShowsWhatTheDesktopRunnerDoes) {
    SKIP_WITHOUT_BROWSER();
    Scratch scratch;
    const std::string tour = (sourceDir() / "apps/velvet/scripts/tour.txt").string();
    const fs::path d = scratch.path() / "desktop", w = scratch.path() / "web";
    // The relative "data" resolves inside each run's own folder, so the two runners start from
    // separate, empty stores. The shared seed is there to give both the same random choices.
    Outcome want = desktop({"--data-dir", "data", "--seed", "1", "--script", tour}, d);
    Outcome got = web({"--data-dir", "data", "--seed", "1", "--script", tour}, w);
    // The desktop run is the reference and is checked first; if it fails, the test stops before
    // the browser's output is measured against it.
    ASSERT_EQ(want.status, 0) << want.err;
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, want.out);
    size_t shots = 0;
    for (const auto& entry : fs::recursive_directory_iterator(d / "out")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png")
            continue;
        ++shots;
        // The same relative place under the other run's folder: desktop/out/a.png is compared with
        // web/out/a.png.
        fs::path twin = w / fs::relative(entry.path(), d);
        ASSERT_TRUE(fs::exists(twin)) << twin << " was not written";
        EXPECT_TRUE(sameShot(entry.path(), twin));
    }
    // Without this a tour that wrote no PNG would pass with nothing compared.
    EXPECT_GT(shots, 0u) << "the tour took no screenshot";
}

// One bad command line. In `args` the word "SCRIPT" becomes the path of the script file and "DIR"
// that of the scratch folder; other words are passed as they stand.
struct BadInput {
    const char* name;
    std::vector<std::string> args;  // "SCRIPT" stands for the script file
    const char* script;             // null: no script file is written
};

class WebRunnerBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(WebRunnerBadInput, GetsTheDesktopRunnersMessageAndStatus) {
    SKIP_WITHOUT_BROWSER();
    Scratch scratch;
    const BadInput& c = GetParam();
    const fs::path scriptFile = scratch.path() / "script.txt";
    if (c.script)
        std::ofstream(scriptFile) << c.script;
    std::vector<std::string> args;
    for (const std::string& a : c.args)
        args.push_back(a == "SCRIPT" ? scriptFile.string()
                       : a == "DIR"  ? scratch.path().string()
                                     : a);
    // Added after the placeholders are replaced. The relative folder again gives each runner a
    // store of its own.
    args.insert(args.begin(), {"--data-dir", "data"});
    Outcome want = desktop(args, scratch.path() / "desktop");
    Outcome got = web(args, scratch.path() / "web");
    // Makes sure that the case is still an error; otherwise two runs that both succeed would count
    // as agreement.
    EXPECT_NE(want.status, 0);
    EXPECT_EQ(got.status, want.status) << got.err;
    EXPECT_EQ(got.out, want.out);
    // Standard error is compared after filtering, as log lines legitimately differ between the two
    // builds. The full text is printed on a mismatch.
    EXPECT_EQ(runnerMessages(got.err), runnerMessages(want.err)) << got.err;
}

// BadInput::name becomes the last part of the test's name, so it has to be unique within the list
// and made of letters and digits. BadOption's script is well formed, which leaves the option as
// the thing at fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebRunnerBadInput,
    ::testing::Values(
        BadInput{"MalformedLine", {"--script", "SCRIPT"}, "scene\nwait soon\n"},
        BadInput{"FailedExpectation", {"--script", "SCRIPT"}, "expect-scene Level_Screen\n"},
        BadInput{"MissingScript", {"--script", "/nonexistent/velvet.txt"}, nullptr},
        BadInput{"ScriptIsAFolder", {"--script", "DIR"}, nullptr},
        BadInput{"BadOption", {"--seed", "many", "--script", "SCRIPT"}, "scene\n"},
        BadInput{"UnknownOption", {"--fast"}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebRunner, AFlushedValueIsReadByTheNextRun) {
    SKIP_WITHOUT_BROWSER();
    Scratch scratch;
    // An absolute path, because the runs below work in different folders and have to find the same
    // store.
    const fs::path data = scratch.path() / "data";
    // The temporary stream is destroyed at the end of the statement, so the script is flushed and
    // closed before a runner opens it.
    std::ofstream(scratch.path() / "set.txt") << "set web.saved int 42\nset web.flag bool true\n";
    std::ofstream(scratch.path() / "read.txt") << "store\n";
    Outcome first =
        web({"--data-dir", data.string(), "--script", (scratch.path() / "set.txt").string()},
            scratch.path() / "a");
    ASSERT_EQ(first.status, 0) << first.err;
    Outcome second =
        web({"--data-dir", data.string(), "--script", (scratch.path() / "read.txt").string()},
            scratch.path() / "b");
    ASSERT_EQ(second.status, 0) << second.err;
    // The newline is part of the search, so a value such as 420 would not be taken for 42.
    EXPECT_NE(second.out.find("web.saved = 42\n"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("web.flag = true\n"), std::string::npos) << second.out;
    // Another data folder is another profile: nothing of it there.
    Outcome other = web({"--data-dir", (scratch.path() / "other").string(), "--script",
                         (scratch.path() / "read.txt").string()},
                        scratch.path() / "c");
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out.find("web.saved"), std::string::npos) << other.out;
}

// tests/web/profile_store.js on a velvet-web profile (with velvet-web's playwright-core).
Outcome profileStore(const std::vector<std::string>& args, const fs::path& cwd) {
    // node takes the script as its first argument and passes on the rest. The setenv below uses
    // overwrite 0, so a VELVET_WEB_MODULES already in the environment is kept; the child inherits
    // it through the fork.
    std::vector<std::string> all{(sourceDir() / "tests/web/profile_store.js").string()};
    all.insert(all.end(), args.begin(), args.end());
    ::setenv("VELVET_WEB_MODULES", (velvetWeb().parent_path() / "node_modules").c_str(), 0);
    // If node is not on PATH the program path is empty, execv fails and the status is 127, which
    // the callers' ASSERT on the status reports.
    return run(findOnPath("node"), all, cwd);
}

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line)) {
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// The store's file in the profile's IndexedDB overwritten from outside (the module's own
// records, changed on a page of the same origin): the next run moves it aside with one log
// line and starts as a first launch does, and the run after that finds a sound store.
TEST(WebRunner, ADamagedStoreInTheProfileIsMovedAsideAndTheGameStartsAfresh) {
    SKIP_WITHOUT_BROWSER();
    Scratch scratch;
    const fs::path data = scratch.path() / "data";
    const fs::path profile = data / "browser-profile";
    std::ofstream(scratch.path() / "set.txt") << "set web.saved int 42\n";
    std::ofstream(scratch.path() / "read.txt") << "scene\nstore\n";
    const std::string read = (scratch.path() / "read.txt").string();
    Outcome saved =
        web({"--data-dir", data.string(), "--script", (scratch.path() / "set.txt").string()},
            scratch.path() / "set");
    ASSERT_EQ(saved.status, 0) << saved.err;
    // The reference for the rest of the test: what the same script prints on a data folder that
    // has not been used before. A recovered store has to print exactly this.
    Outcome fresh = web({"--data-dir", (scratch.path() / "fresh").string(), "--script", read},
                        scratch.path() / "fresh-run");
    ASSERT_EQ(fresh.status, 0) << fresh.err;

    struct Damage {
        const char* name;
        std::string bytes;
    };
    std::string header = "SQLite format 3";
    // SQLite's magic string is 16 bytes long, its closing NUL included. Assigning the literal
    // copies 15 characters, so the NUL is appended by hand.
    header.push_back('\0');
    // Three kinds of damage: no SQLite magic at all; the right magic followed by 84 bytes of 0xff,
    // which together make up the 100 bytes of a database header; and 8192 zero bytes. The cases
    // run in this order on one profile.
    const std::vector<Damage> damages{
        {"text", std::string(3000, 'x') + "not a database"},
        {"a header and nothing else", header + std::string(84, '\xff')},
        {"empty pages", std::string(8192, '\0')},
    };
    for (size_t i = 0; i < damages.size(); ++i) {
        SCOPED_TRACE(damages[i].name);
        const fs::path garbage = scratch.path() / ("garbage" + std::to_string(i));
        std::ofstream(garbage, std::ios::binary) << damages[i].bytes;
        Outcome damaged = profileStore(
            {"damage", profile.string(), data.string(), "ve_store.db", garbage.string()},
            scratch.path() / "damage");
        ASSERT_EQ(damaged.status, 0) << damaged.err;

        Outcome after =
            web({"--data-dir", data.string(), "--script", read}, scratch.path() / "read");
        ASSERT_EQ(after.status, 0) << after.err;
        EXPECT_EQ(after.out, fresh.out) << "not the first launch's store";
        // The files moved aside in earlier rounds stay in the profile, so the number counts up
        // with the loop: the first damage ends in .corrupt-1 and the third in .corrupt-3.
        const std::string aside = (data / "ve_store.db.corrupt-").string() + std::to_string(i + 1);
        std::vector<std::string> reports = linesWith(after.err, "ve_store.db");
        ASSERT_EQ(reports.size(), 1u) << after.err;
        // The trailing space ends the name, so that .corrupt-1 is not found inside .corrupt-12.
        EXPECT_NE(reports[0].find("moved it to " + aside + " "), std::string::npos) << reports[0];

        Outcome kept = profileStore(
            {"cat", profile.string(), data.string(), fs::path(aside).filename().string()},
            scratch.path() / "cat");
        ASSERT_EQ(kept.status, 0) << kept.err;
        // Moving aside must keep the user's bytes: the file read back from the profile is compared
        // with what was written, NUL bytes included.
        EXPECT_EQ(kept.out, damages[i].bytes);

        // A second run on the same store shows that the recovery lasted: the same output, and no
        // further line about the store.
        Outcome again =
            web({"--data-dir", data.string(), "--script", read}, scratch.path() / "again");
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.out, fresh.out);
        EXPECT_TRUE(linesWith(again.err, "ve_store.db").empty()) << again.err;
    }
}

// Every process whose command line names the profile (the browser's own processes run in
// process groups of their own).
void killProfileProcesses(const fs::path& profile) {
    const std::string mark = "--user-data-dir=" + profile.string();
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only the all-digit entries of /proc are processes, which also makes the stoi below well
        // defined. A process that ends between the listing and the read gives an empty command
        // line and does not match.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string cmdline = readText(entry.path() / "cmdline");
        for (char& ch : cmdline)
            if (ch == '\0')
                ch = ' ';
        if (cmdline.find(mark) != std::string::npos)
            ::kill(std::stoi(name), SIGKILL);
    }
}

TEST(WebRunner, ABrowserKilledMidPlayLeavesAStoreThatOpensWithEveryFinishedRunsKeys) {
    SKIP_WITHOUT_BROWSER();
    Scratch scratch;
    const fs::path data = scratch.path() / "data";
    const fs::path profile = data / "browser-profile";
    const fs::path tour = sourceDir() / "apps/velvet/scripts/tour.txt";
    std::mt19937 random(static_cast<uint32_t>(ve::test::killSeed(25)));
    const int rounds = ve::test::killRounds(2);
    std::ofstream(scratch.path() / "read.txt") << "scene\nstore\n";
    for (int round = 0; round < rounds; ++round) {
        // A finished run saves a key of its own; the next run is killed at a random moment.
        const std::string key = "web.round" + std::to_string(round);
        const fs::path set = scratch.path() / ("set" + std::to_string(round) + ".txt");
        // The value is round + 1, so each round's key has its own value: web.round0 holds 1 and
        // web.round1 holds 2.
        std::ofstream(set) << "set " << key << " int " << round + 1 << "\n";
        Outcome saved =
            web({"--data-dir", data.string(), "--script", set.string()}, scratch.path() / "set");
        ASSERT_EQ(saved.status, 0) << saved.err;

        const fs::path cwd = scratch.path() / ("kill" + std::to_string(round));
        // start() and not run(), because the test has to act while the tour is still playing.
        pid_t pid =
            start(velvetWeb(), {"--data-dir", data.string(), "--script", tour.string()}, cwd, {});
        // A wait of 300 to 6299 ms, meant to let the kill land anywhere from the browser's start
        // to deep in the play.
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 6000));
        ::kill(-pid, SIGKILL);
        // The group kill above misses browser processes that sit in groups of their own. They must
        // be gone before the next run opens the same profile.
        killProfileProcesses(profile);
        // Reaps the killed child so that it does not stay behind as a zombie. Its status is
        // ignored, since the play may have ended before the kill.
        int status = 0;
        ::waitpid(pid, &status, 0);

        Outcome after =
            web({"--data-dir", data.string(), "--script", (scratch.path() / "read.txt").string()},
                scratch.path() / "read");
        ASSERT_EQ(after.status, 0) << "round " << round << ": " << after.err;
        EXPECT_EQ(after.out.rfind("scene SplashScreen\n", 0), 0u) << after.out;
        // Looks for the keys of all rounds so far, as a later kill could also damage older data.
        // In round 2 these are web.round0 = 1, web.round1 = 2 and web.round2 = 3.
        for (int earlier = 0; earlier <= round; ++earlier) {
            const std::string line =
                "web.round" + std::to_string(earlier) + " = " + std::to_string(earlier + 1) + "\n";
            EXPECT_NE(after.out.find(line), std::string::npos)
                << "round " << round << " lost " << line << after.out;
        }
    }
}

}  // namespace
