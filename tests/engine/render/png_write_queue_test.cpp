// PNG files written on the writer's worker: the bytes are the synchronous encode's, a reader
// after the wait sees the whole latest file, a kill mid-write leaves the old file or the new
// one (never a torn one), pending writes land at exit, and a failure is logged on the waiting
// thread only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/PngWriteQueue.h"

namespace ve {
namespace {

namespace fs = std::filesystem;

// Translucent and opaque pixels, a different picture for each seed.
Image pattern(int w, int h, int seed) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t a = static_cast<uint8_t>(
                (x * 7 + y * 3 + seed) % 3 == 0 ? 255 : (x * 5 + y * 11 + seed) % 256);
            image.setPixel(x, y,
                           {premultiplyChannel(static_cast<uint8_t>(x * 13 + seed), a),
                            premultiplyChannel(static_cast<uint8_t>(y * 5 + seed), a),
                            premultiplyChannel(static_cast<uint8_t>(seed * 11 + x * y), a), a});
        }
    }
    return image;
}

// Pixels no compressor can shrink, so a large file takes a while to write.
Image noise(int w, int h, uint32_t seed) {
    Image image(w, h);
    uint32_t s = seed * 2654435761u + 1;
    for (uint8_t& byte : image.pixels) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        byte = static_cast<uint8_t>(s);
    }
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;  // opaque: the encode keeps every byte as it is
    return image;
}

std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::optional<std::vector<uint8_t>> bytes = Image::readFileBytes(path.string());
    return bytes ? *bytes : std::vector<uint8_t>{};
}

class PngWriteQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ve_png_write_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::setSink([this](LogLevel level, const std::string& tag, const std::string& message) {
            std::lock_guard<std::mutex> lock(linesMutex_);
            if (level >= LogLevel::Warning)
                lines_.push_back({tag + ": " + message, std::this_thread::get_id()});
        });
    }
    void TearDown() override {
        Log::setSink({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    struct Line {
        std::string text;
        std::thread::id thread;
    };
    std::vector<Line> lines() {
        std::lock_guard<std::mutex> lock(linesMutex_);
        return lines_;
    }

    fs::path dir_;
    std::mutex linesMutex_;
    std::vector<Line> lines_;
};

struct BytesCase {
    const char* name;
    int width, height;
    Image::PngCompression compression;
};

class PngWriteQueueBytes : public PngWriteQueueTest,
                           public ::testing::WithParamInterface<BytesCase> {};

TEST_P(PngWriteQueueBytes, TheFileHoldsExactlyTheSynchronousEncode) {
    const BytesCase& c = GetParam();
    PngWriteQueue queue;
    for (int seed = 0; seed < 2; ++seed) {
        const Image image = pattern(c.width, c.height, seed);
        const std::string file = path("photo" + std::to_string(seed) + ".png");
        std::shared_ptr<PngWriteQueue::Write> write = queue.write(image, file, c.compression);
        ASSERT_TRUE(write->wait());
        EXPECT_TRUE(write->done());
        // What Image::savePng writes, byte for byte.
        ASSERT_TRUE(image.savePng(path("sync.png"), c.compression));
        EXPECT_EQ(fileBytes(file), fileBytes(path("sync.png"))) << "seed " << seed;
        std::optional<Image> back = Image::decodePngFile(file);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, c.width);
        EXPECT_EQ(back->height, c.height);
    }
    EXPECT_TRUE(lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngWriteQueueBytes,
    ::testing::Values(BytesCase{"PhotoSizeSmall", 640, 1136, Image::PngCompression::Small},
                      BytesCase{"OddSizeSmall", 37, 5, Image::PngCompression::Small},
                      BytesCase{"OnePixelSmall", 1, 1, Image::PngCompression::Small},
                      BytesCase{"PhotoSizeFast", 640, 1136, Image::PngCompression::Fast}),
    [](const ::testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });

TEST_F(PngWriteQueueTest, AReaderAfterTheWaitSeesTheWholeLatestFile) {
    PngWriteQueue queue;
    const std::string file = path("photo.png");
    for (int round = 0; round < 4; ++round) {
        // Several writes of one file queued at once, of different sizes: the wait returns
        // only once the last has landed, and the file is that one whole.
        std::vector<Image> images;
        for (int i = 0; i < 4; ++i)
            images.push_back(pattern(200 + 50 * i + round, 300 - 40 * i, round * 4 + i));
        for (const Image& image : images)
            queue.write(image, file);
        ASSERT_TRUE(queue.waitFor(file));
        EXPECT_EQ(fileBytes(file), *images.back().encodePng()) << "round " << round;
        std::optional<Image> back = Image::decodePngFile(file);
        ASSERT_TRUE(back) << Image::lastDecodeError();
        EXPECT_EQ(back->pixels.size(), images.back().pixels.size());
    }
    // Nothing queued for a file: the wait returns at once.
    EXPECT_TRUE(queue.waitFor(path("never.png")));
    // No temporary file is left beside it.
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "photo.png");
    }
    EXPECT_EQ(files, 1);
}

TEST_F(PngWriteQueueTest, AFailedWriteIsLoggedOnceOnTheWaitingThread) {
    const std::string file = path("photo.png");
    fs::create_directory(file);  // a folder where the file should go
    PngWriteQueue queue;
    std::shared_ptr<PngWriteQueue::Write> write = queue.write(pattern(8, 8, 1), file);
    // The worker finishes without logging: its lines wait for whoever waits for the write.
    while (!write->done())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(write->wait());
    queue.finish();
    const std::vector<Line> logged = lines();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].text.find("files: cannot write " + file), std::string::npos)
        << logged[0].text;
    EXPECT_EQ(logged[0].thread, std::this_thread::get_id());

    // A failure nobody waited for is logged by the next finish().
    queue.write(pattern(8, 8, 2), file);
    queue.finish();
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines().back().thread, std::this_thread::get_id());
}

TEST_F(PngWriteQueueTest, WithoutThreadsTheFileIsWrittenBeforeWriteReturns) {
    PngWriteQueue queue(/*threaded=*/false);
    const Image image = pattern(31, 17, 4);
    std::shared_ptr<PngWriteQueue::Write> write = queue.write(image, path("photo.png"));
    EXPECT_TRUE(write->done());
    EXPECT_EQ(fileBytes(path("photo.png")), *image.encodePng());
    EXPECT_TRUE(write->wait());
}

// Writes `image` to `file` through a queue in a child process (a fork copies no worker thread,
// so it makes a queue of its own), killed after `killAfter` ms, or waited for to the end when
// negative; with `maxFileBytes` set, the child dies of SIGXFSZ as its write passes that size.
// Returns the wall time from the fork to the child's end.
double inChild(const Image& image, const std::string& file, double killAfter,
               rlim_t maxFileBytes = RLIM_INFINITY) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{maxFileBytes, maxFileBytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        auto* queue = new PngWriteQueue;
        queue->write(image, file, Image::PngCompression::Fast);
        queue->finish();
        ::_exit(0);
    }
    if (killAfter >= 0) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(killAfter));
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// A child process queues a large write over an existing file and is killed at moments spread
// over the write's whole time (measured first): the file is then the old one or the new one,
// byte for byte, and the temporary file a kill left is removed when the folder is next opened
// as the writable folder.
TEST_F(PngWriteQueueTest, AKillMidWriteLeavesTheOldFileOrTheNewNeverATornOne) {
    const std::string file = path("photo.png");
    const Image before = noise(64, 64, 1);
    const std::vector<uint8_t> oldBytes = *before.encodePng();
    const Image after = noise(1400, 1400, 2);  // about 7.5 MB of file
    const std::vector<uint8_t> newBytes = *after.encodePng(Image::PngCompression::Fast);
    ASSERT_TRUE(before.savePng(file));
    const double whole = inChild(after, file, -1);
    ASSERT_GT(whole, 0);
    ASSERT_EQ(fileBytes(file), newBytes);
    int sawOld = 0, sawNew = 0;
    // Spread over the write, and two well after it: under load (or an emulator) a write can
    // take longer than the one timed, and a kill after it must find the new file whole.
    constexpr int kSpread = 12;
    const double late[] = {3.0, 6.0};
    for (int i = 0; i < kSpread + 2; ++i) {
        ASSERT_TRUE(before.savePng(file));
        const double delay =
            whole * (i < kSpread ? 0.3 + 0.8 * i / (kSpread - 1) : late[i - kSpread]);
        inChild(after, file, delay);
        const std::vector<uint8_t> found = fileBytes(file);
        if (found == oldBytes) {
            ++sawOld;
        } else if (found == newBytes) {
            ++sawNew;
        } else {
            ADD_FAILURE() << "killed after " << delay << " of " << whole << " ms: a torn file of "
                          << found.size() << " bytes (old " << oldBytes.size() << ", new "
                          << newBytes.size() << ")";
        }
        FileUtils::removeLeftoverTemporaries(dir_.string());
    }
    EXPECT_GT(sawOld, 0) << "no kill came before the rename";
    EXPECT_GT(sawNew, 0) << "no write finished before its kill";
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename(), "photo.png") << "left over";
}

// The child dies inside the write itself, at a set size of the file written: the target
// keeps the old file whole every time.
TEST_F(PngWriteQueueTest, ACrashInsideTheWriteLeavesTheOldFile) {
    const std::string file = path("photo.png");
    const Image before = noise(64, 64, 1);
    const std::vector<uint8_t> oldBytes = *before.encodePng();
    const Image after = noise(700, 700, 2);
    const std::vector<uint8_t> newBytes = *after.encodePng(Image::PngCompression::Fast);
    ASSERT_GT(newBytes.size(), 100000u);
    for (rlim_t at : {rlim_t{1}, rlim_t{4096}, rlim_t{65536}, rlim_t{newBytes.size() / 2},
                      rlim_t{newBytes.size() - 1}}) {
        ASSERT_TRUE(before.savePng(file));
        inChild(after, file, -1, at);
        EXPECT_EQ(fileBytes(file), oldBytes) << "died with " << at << " bytes written";
        FileUtils::removeLeftoverTemporaries(dir_.string());
    }
    // Room for the whole file: the new one.
    inChild(after, file, -1, newBytes.size());
    EXPECT_EQ(fileBytes(file), newBytes);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename(), "photo.png") << "left over";
}

// The file the exit test writes: the same in the test and in its re-run child.
std::string exitTestPath() {
    return (fs::temp_directory_path() / "ve_png_write_exit_test" / "photo.png").string();
}

TEST(PngWriteQueueExit, PendingWritesLandWhenTheProcessExits) {
    const fs::path dir = fs::path(exitTestPath()).parent_path();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const Image image = noise(900, 700, 3);
    // The process's own queue, given a write, and exit at once. A forked child rather than a
    // death test: gtest's re-run of the binary cannot exec under a user-mode emulator. No
    // other test of this binary touches the process's queue, so the child starts it afresh.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PngWriteQueue::instance().write(image, exitTestPath());
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(fileBytes(exitTestPath()), *image.encodePng());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ve
