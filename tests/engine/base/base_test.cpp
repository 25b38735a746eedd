// Base layer: reference counting, geometry, the seeded random source, logs and atomic files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/base/FileUtils.h"
#include "engine/base/Geometry.h"
#include "engine/base/ImageInfo.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"

namespace ve {
namespace {

// Checks the base layer through its public calls, comparing results with values worked out by
// hand. Much of what is touched is shared by the whole process: the autorelease pool, the random
// generator, the log sink, the search paths and the writable folder. Tests therefore seed, reset
// or set what they depend on before using it, and a test that captures log lines hands back an
// empty sink afterwards. Counted makes object lifetimes visible by counting live instances, and
// FilesTest gives each file test a folder of its own.
struct Counted : Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    // Returns its argument, so a test chooses whether creation succeeds.
    bool init(bool ok) { return ok; }
};
int Counted::alive = 0;

// Both objects start with one reference, which the pool gives up at the drain. The retain takes
// kept to 2, so the drain leaves it at 1 while dropped goes from 1 to 0 and is destroyed. The last
// release then destroys kept.
TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    auto* kept = makeAutoreleased<Counted>([](Counted& c) { return c.init(true); });
    auto* dropped = makeAutoreleased<Counted>([](Counted& c) { return c.init(true); });
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    kept->retain();
    EXPECT_EQ(Counted::alive, 2);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Ref, FailedInitReturnsNullAndFreesTheObject) {
    EXPECT_EQ(makeAutoreleased<Counted>([](Counted& c) { return c.init(false); }), nullptr);
    EXPECT_EQ(Counted::alive, 0);
    // No entry may remain for the freed object, or a later drain would release a dangling pointer.
    // The count of zero also relies on the pool being empty when the test starts.
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}

TEST(Geometry, RectContainsEdgesAndUnion) {
    // Origin and size, so the rectangle spans x from 10 to 40 and y from 20 to 60.
    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    // The far corner counts as inside: both upper edges are inclusive.
    EXPECT_TRUE(r.containsPoint({40, 60}));
    EXPECT_FALSE(r.containsPoint({40.01f, 30}));
    // Spans 39 to 44 by 59 to 64 and so overlaps the corner by one unit; the next one starts at x
    // = 41, past the right edge at 40.
    EXPECT_TRUE(r.intersectsRect(Rect(39, 59, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(41, 20, 5, 5)));
    // The union reaches from the smaller origin (0, 0) to the larger far corner (40, 60), covering
    // the gap between the two.
    EXPECT_EQ(r.unionWithRect(Rect(0, 0, 5, 5)), Rect(0, 0, 40, 60));
}

TEST(Geometry, AffineComposeAndInvert) {
    AffineTransform t{0, -1, 1, 0, 5, 7};  // a quarter turn clockwise, then a shift
    AffineTransform s{2, 0, 0, 3, 0, 0};
    Vec2 p{1, 2};
    // In a product the right-hand transform acts first: s takes (1, 2) to (2, 6), then t turns and
    // shifts that. Small whole numbers are exact in floating point, so plain equality works here.
    EXPECT_EQ((t * s).apply(p), t.apply(s.apply(p)));
    // The scale by 2 and 3 makes the inverse contain halves and thirds; a third has no exact
    // binary form, hence the tolerance below.
    Vec2 back = (t * s).inverted().apply((t * s).apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-5);
    EXPECT_NEAR(back.y, p.y, 1e-5);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random::seed(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 8; ++i)
        first.push_back(Random::next());
    Random::seed(42);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Random::next(), first[i]);
    // The loop below carries on from this seed, so its draws are the same on every run.
    Random::seed(43);
    EXPECT_NE(Random::next(), first[0]);

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::intIn(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        seen.insert(v);
        float f = Random::real01();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        float g = Random::realIn(5.0f, 6.0f);
        ASSERT_GE(g, 5.0f);
        ASSERT_LT(g, 6.0f);
    }
    // Both ends of intIn are inclusive: -2, -1, 0, 1, 2 and 3 make six values, and each must have
    // turned up. The real-valued ranges exclude their upper end.
    EXPECT_EQ(seen.size(), 6u);
}

TEST(Log, MissingAssetIsReportedOnce) {
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, const std::string&, const std::string& m) { lines.push_back(m); });
    // Forgets names reported earlier in the process, so that a.png counts as new here.
    Log::resetMissingAssets();
    EXPECT_TRUE(Log::missingAsset("a.png"));
    EXPECT_FALSE(Log::missingAsset("a.png"));
    EXPECT_TRUE(Log::missingAsset("b.png"));
    // The sink refers to the local vector, so it has to go before the vector does.
    Log::setSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"missing asset a.png", "missing asset b.png"}));
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs and other tests out of this folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("ve_files_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can be reused, so a folder left by an earlier run is emptied first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNoTemporary) {
    std::string path = (dir_ / "f.bin").string();
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, std::vector<uint8_t>{1, 2, 3}));
    // Shorter than the first content, so bytes left over from the old file would show in the
    // comparison.
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, std::vector<uint8_t>{9}));
    FileUtils::instance().setSearchPaths({dir_.string()});
    auto data = FileUtils::instance().getDataFromFile("f.bin");
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, std::vector<uint8_t>{9});
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir_))
        ++entries;
    EXPECT_EQ(entries, 1);
}

namespace fs = std::filesystem;

// What a killed atomic write leaves ("NAME.tmp-PID-N" of a process that is gone) goes when the
// writable folder is set at start; everything else stays: other names, a live writer's
// temporaries, what is not a regular file, what is in subfolders.
TEST_F(FilesTest, SettingTheWritableFolderRemovesOnlyLeftoversOfDeadWriters) {
    // A child that exits at once supplies a process id that was real and is now gone. It leaves by
    // _exit, which skips the exit handlers and buffered output copied from the test process.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    // Until it is waited for, an exited child remains as a zombie and its id still counts as
    // existing.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    // The parent process is still running, which gives a live id other than the test's own.
    const std::string live = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    auto make = [&](const std::string& name) { std::ofstream(dir_ / name) << "x"; };
    const std::vector<std::string> gone = {"Drawing_Photo_1.png.tmp-" + dead + "-3050334",
                                           "Saved_Image.png.tmp-" + dead + "-1",
                                           "ve_store.db.tmp-" + dead + "-42"};
    // After the finished picture and two live writers, each name breaks the pattern in one place:
    // nothing before ".tmp-", no number part, an empty number, a letter in the process id, a
    // letter in the number, or an extension after it.
    const std::vector<std::string> kept = {"Drawing_Photo_1.png",
                                           "Drawing_Photo_1.png.tmp-" + live + "-7",
                                           "Drawing_Photo_1.png.tmp-" + self + "-7",
                                           ".tmp-" + dead + "-1",
                                           "a.png.tmp-" + dead,
                                           "a.png.tmp-" + dead + "-",
                                           "a.png.tmp-x" + dead + "-1",
                                           "a.png.tmp-" + dead + "-1b",
                                           "a.png.tmp-" + dead + "-1.png"};
    for (const auto& name : gone)
        make(name);
    for (const auto& name : kept)
        make(name);
    // This folder, the file in sub and the link below all have matching names; only their type or
    // place saves them.
    fs::create_directory(dir_ / ("folder.tmp-" + dead + "-1"));
    fs::create_directory(dir_ / "sub");
    make("sub/b.png.tmp-" + dead + "-1");
    fs::create_symlink(dir_ / "Drawing_Photo_1.png", dir_ / ("link.tmp-" + dead + "-1"));

    const std::string saved = FileUtils::instance().getWritablePath();
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, const std::string&, const std::string& m) { lines.push_back(m); });
    // Setting the folder is what triggers the removal.
    FileUtils::instance().setWritablePath(dir_.string());
    // Detached before the saved path is restored, because that call may tidy its folder and log as
    // well.
    Log::setSink({});
    FileUtils::instance().setWritablePath(saved);
    for (const auto& name : gone)
        EXPECT_FALSE(fs::exists(dir_ / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir_ / ("folder.tmp-" + dead + "-1")));
    EXPECT_TRUE(fs::exists(dir_ / ("sub/b.png.tmp-" + dead + "-1")));
    EXPECT_TRUE(fs::is_symlink(dir_ / ("link.tmp-" + dead + "-1")));
    // One summary line covers all three files, and the path in it has gained a trailing slash.
    EXPECT_EQ(lines, std::vector<std::string>{
                         "removed 3 leftover temporary files of interrupted writes in " +
                         dir_.string() + "/"});
}

TEST_F(FilesTest, AtomicWriteThroughASymlinkReplacesItsTargetAndKeepsTheLink) {
    const fs::path target = dir_ / "real.bin", link = dir_ / "link.bin";
    ASSERT_TRUE(FileUtils::writeFileAtomically(target.string(), std::vector<uint8_t>{1}));
    fs::create_symlink("real.bin", link);  // relative: resolved from the link's folder
    ASSERT_TRUE(FileUtils::writeFileAtomically(link.string(), std::vector<uint8_t>{7, 7}));
    // Renaming a temporary over the link itself would have turned it into a regular file and left
    // the target at one byte.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::file_size(target), 2u);

    // A link to nothing yet: the write makes its target.
    const fs::path dangling = dir_ / "dangling.bin";
    fs::create_symlink(dir_ / "made.bin", dangling);
    ASSERT_TRUE(FileUtils::writeFileAtomically(dangling.string(), std::vector<uint8_t>{5}));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(fs::file_size(dir_ / "made.bin"), 1u);
}

// Replacing a FIFO or a folder (or, as root, a device node) would destroy it: refused, with a
// message that says what stands there.
TEST_F(FilesTest, AtomicWriteRefusesWhatIsNotARegularFile) {
    const fs::path fifo = dir_ / "pipe";
    // Opening a FIFO for writing normally waits for a reader, so a write that failed to refuse it
    // could hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir_ / "folder");
    fs::create_symlink(fifo, dir_ / "to-pipe");
    // Two links that point at each other, so following them never reaches a file.
    fs::create_symlink("loop-b", dir_ / "loop-a");
    fs::create_symlink("loop-a", dir_ / "loop-b");
    struct Case {
        fs::path path;
        const char* why;
    };
    for (const Case& c : {Case{fifo, "is a FIFO, not a regular file"},
                          Case{dir_ / "to-pipe", "is a FIFO, not a regular file"},
                          Case{dir_ / "folder", "is a folder, not a regular file"},
                          Case{dir_ / "loop-a", "too many symbolic links"}}) {
        std::string error;
        // An empty target means refusal, with the reason placed in error; the write below must
        // fail for the same reason and log it exactly once.
        EXPECT_EQ(FileUtils::atomicWriteTarget(c.path.string(), error), "") << c.path;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        std::vector<std::string> logged;
        Log::setSink([&](LogLevel, const std::string&, const std::string& message) {
            logged.push_back(message);
        });
        EXPECT_FALSE(FileUtils::writeFileAtomically(c.path.string(), std::vector<uint8_t>{1}));
        Log::setSink({});
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.why), std::string::npos) << logged[0];
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    // A refused write must not leave a temporary behind either.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << entry.path();
}

TEST_F(FilesTest, WriteIntoMissingFolderFails) {
    EXPECT_FALSE(
        FileUtils::writeFileAtomically((dir_ / "no" / "f.bin").string(), std::vector<uint8_t>{1}));
}

// x.txt exists only in b, so the lookup falls through a; y.txt is in both and the earlier path
// wins; z.txt is in neither and gives an empty string.
TEST_F(FilesTest, SearchPathsResolveInOrder) {
    std::filesystem::create_directories(dir_ / "a");
    std::filesystem::create_directories(dir_ / "b");
    std::ofstream(dir_ / "b" / "x.txt") << "b";
    std::ofstream(dir_ / "a" / "y.txt") << "a";
    std::ofstream(dir_ / "b" / "y.txt") << "b";
    FileUtils::instance().setSearchPaths({(dir_ / "a").string(), (dir_ / "b").string()});
    EXPECT_EQ(FileUtils::instance().fullPathForFilename("x.txt"), (dir_ / "b" / "x.txt").string());
    EXPECT_EQ(*FileUtils::instance().getStringFromFile("y.txt"), "a");
    EXPECT_EQ(FileUtils::instance().fullPathForFilename("z.txt"), "");
}

TEST_F(FilesTest, RelativeSearchPathGivesFullPathsThatResolveAgain) {
    std::filesystem::create_directories(dir_ / "rel");
    std::ofstream(dir_ / "rel" / "x.txt") << "x";
    auto cwd = std::filesystem::current_path();
    // The search path must be set while the working directory is dir_, and the directory is put
    // back before any lookup. A path kept in relative form would then no longer lead to the file.
    std::filesystem::current_path(dir_);
    FileUtils::instance().setSearchPaths({"rel"});
    std::filesystem::current_path(cwd);
    std::string full = FileUtils::instance().fullPathForFilename("x.txt");
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full.front(), '/');
    // A full path passed in again comes back unchanged instead of being joined to a search path.
    EXPECT_EQ(FileUtils::instance().fullPathForFilename(full), full);
    EXPECT_EQ(*FileUtils::instance().getStringFromFile(full), "x");
}

TEST_F(FilesTest, PngSizeFromHeader) {
    // Just the first 24 bytes of a PNG: signature, chunk length 13, "IHDR", then width and height
    // with the high byte first. 2 * 256 + 128 = 640 and 4 * 256 + 112 = 1136.
    const uint8_t png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                             'I',  'H', 'D', 'R', 0,    0,    2,    128,  0, 0, 4, 112};
    std::string path = (dir_ / "h.png").string();
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the file is read.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
    auto size = readPngSize(path);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, Size(640, 1136));
    // Long enough to hold a header, so the refusal has to come from the content and not from the
    // length.
    std::ofstream(path, std::ios::binary) << "not a png at all, longer than 24 bytes";
    EXPECT_FALSE(readPngSize(path));
}

}  // namespace
}  // namespace ve
