// Decoding ahead on worker threads: the workers' pixels are the game thread's, what they
// decline is decoded and logged on the game thread as before, a texture decoded ahead is
// filled in place by its draw, and with no workers nothing is queued.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/DecodePool.h"
#include "engine/render/GLSurface.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Image.h"
#include "engine/render/PngFastDecode.h"
#include "engine/render/TextureCache.h"

namespace ve {
namespace {

namespace fs = std::filesystem;

// Alpha is worked out first because the colour channels are premultiplied by it. The sums wrap at
// 256: at x 39, y 29, seed 0 alpha is 273 + 87 = 360, stored as 104. Different seeds give
// different pixels, so one image's result cannot pass for another's.
Image pattern(int w, int h, int seed) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t a = static_cast<uint8_t>((x * 7 + y * 3 + seed) % 256);
            image.setPixel(x, y,
                           {premultiplyChannel(static_cast<uint8_t>(x * 13 + seed), a),
                            premultiplyChannel(static_cast<uint8_t>(y * 5), a),
                            premultiplyChannel(static_cast<uint8_t>(seed * 11), a), a});
        }
    }
    return image;
}

// Files go into a directory named after the process id, so test processes running at once do not
// share them. The search path, texture cache and log sink belong to the whole process, which is
// why TearDown puts each of them back.
class DecodeAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ve_decode_ahead_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Widths run from 40 to 51, so a result handed to the wrong image shows in its size as
        // well.
        for (int i = 0; i < kImages; ++i)
            ASSERT_TRUE(pattern(40 + i, 30, i).savePng(file(i)));
        // A good header over a cut-off body: only decoding finds the fault.
        std::optional<std::vector<uint8_t>> bytes = pattern(9, 9, 1).encodePng();
        ASSERT_TRUE(bytes);
        // 40 bytes cover the 8-byte PNG signature, the 25-byte IHDR chunk and 7 bytes of the next
        // chunk: the size can be read, the pixels cannot. The temporary stream closes at the end
        // of the statement, so the file is complete before it is used.
        std::ofstream((dir_ / "broken.png").string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), 40);
        savedPaths_ = FileUtils::instance().getSearchPaths();
        FileUtils::instance().setSearchPaths({dir_.string()});
        TextureCache::instance().removeAllTextures();
        Log::setSink([this](LogLevel level, const std::string&, const std::string& message) {
            if (level >= LogLevel::Warning)
                lines_.push_back(message);
        });
    }
    void TearDown() override {
        TextureCache& cache = TextureCache::instance();
        cache.setDecodeThreads(-1);
        cache.removeAllTextures();
        // The sink captures this fixture, so it has to go before the fixture is destroyed.
        Log::setSink({});
        AutoreleasePool::instance().drain();
        FileUtils::instance().setSearchPaths(savedPaths_);
        fs::remove_all(dir_);
    }
    std::string file(int i) const {
        return (dir_ / ("image" + std::to_string(i) + ".png")).string();
    }
    static std::string name(int i) { return "image" + std::to_string(i) + ".png"; }

    static constexpr int kImages = 12;
    fs::path dir_;
    std::vector<std::string> savedPaths_;
    std::vector<std::string> lines_;
};

TEST_F(DecodeAheadTest, WorkersGiveTheGameThreadsPixelsAndLeaveWhatTheyDeclineToIt) {
    if (!hasFastPngDecode())
        GTEST_SKIP() << "built without the fast decode: workers decline everything";
    DecodePool pool(3);
    ASSERT_EQ(pool.threads(), 3);
    std::vector<std::shared_ptr<DecodePool::Job>> jobs;
    // Twelve jobs for three workers, all submitted before the first wait, so that jobs queue up
    // behind one another.
    for (int i = 0; i < kImages; ++i)
        jobs.push_back(pool.submit(file(i)));
    std::shared_ptr<DecodePool::Job> broken = pool.submit((dir_ / "broken.png").string());
    std::shared_ptr<DecodePool::Job> missing = pool.submit((dir_ / "none.png").string());
    for (int i = 0; i < kImages; ++i) {
        ASSERT_TRUE(jobs[i]);
        pool.wait(*jobs[i]);
        // A job's fields are read under its mutex, and only after wait() has returned.
        std::lock_guard<std::mutex> lock(jobs[i]->mutex);
        ASSERT_TRUE(jobs[i]->done && jobs[i]->decoded) << i;
        std::optional<Image> here = Image::decodePngFile(file(i));
        ASSERT_TRUE(here);
        EXPECT_EQ(jobs[i]->image.width, here->width) << i;
        EXPECT_EQ(jobs[i]->image.pixels, here->pixels) << i;
    }
    // A declined job still becomes done, so wait() returns for it too; decoded staying false is
    // what tells the caller to decode the file itself.
    for (auto& job : {broken, missing}) {
        pool.wait(*job);
        std::lock_guard<std::mutex> lock(job->mutex);
        EXPECT_TRUE(job->done);
        EXPECT_FALSE(job->decoded);
    }
    EXPECT_TRUE(lines_.empty()) << "workers log nothing";
    EXPECT_EQ(DecodePool(0).submit(file(0)), nullptr) << "no workers: no job";
}

TEST_F(DecodeAheadTest, ATextureDecodedAheadIsFilledInPlaceByItsDrawAndFailuresLoggedOnce) {
    auto surface = HeadlessSurface::create(8, 8);
    if (!surface)
        GTEST_SKIP() << "no headless GL context here";
    TextureCache& cache = TextureCache::instance();
    cache.setDecodeThreads(2);
    ASSERT_TRUE(cache.canDecodeAhead());
    std::vector<RefPtr<Texture2D>> shown;
    for (int i = 0; i < kImages; ++i)
        shown.emplace_back(cache.addImageToShow(name(i)));
    RefPtr<Texture2D> broken = cache.addImageToShow("broken.png");
    ASSERT_NE(broken.get(), cache.placeholder()) << "its header alone reads";

    // While this is on, addImage queues a decode and hands back the texture still waiting. Once it
    // is off, addImage acts as a draw does and needs the pixels at once.
    cache.setDecodingAhead(true);
    for (int i = 0; i < kImages; ++i)
        EXPECT_EQ(cache.addImage(name(i)), shown[i].get()) << "still waiting";
    cache.addImage("broken.png");
    cache.setDecodingAhead(false);
    EXPECT_EQ(cache.decodesAhead(), static_cast<size_t>(kImages + 1));
    // The state stays Waiting even if a worker has already finished: the pixels go in when this
    // thread next asks for the image.
    for (int i = 0; i < kImages; ++i)
        EXPECT_EQ(shown[i]->state(), Texture2D::State::Waiting) << i;

    // The same pointer comes back, now Live, so whoever already holds the texture sees its pixels
    // without fetching it again.
    for (int i = 0; i < kImages; ++i) {
        EXPECT_EQ(cache.addImage(name(i)), shown[i].get()) << i;
        EXPECT_EQ(shown[i]->state(), Texture2D::State::Live) << i;
        EXPECT_EQ(shown[i]->getPixelsWide(), 40 + i);
    }
    EXPECT_EQ(cache.addImage("broken.png"), cache.placeholder());
    // Asked for twice, so that the count below shows the failure is not logged again.
    EXPECT_EQ(cache.addImage("broken.png"), cache.placeholder());
    EXPECT_EQ(cache.decodesAhead(), 0u);
    int logged = 0;
    for (const auto& line : lines_)
        logged += line.find("cannot load image") != std::string::npos;
    EXPECT_EQ(logged, 1) << "the damaged file logged once, by the game thread, as before";

    // No workers (a build without threads): nothing queued, the draw decodes.
    shown.clear();
    // Both the references held here and the cache's own must go, or image0 would come back already
    // live instead of waiting.
    broken.reset();
    cache.setDecodeThreads(0);
    cache.removeAllTextures();
    EXPECT_FALSE(cache.canDecodeAhead());
    RefPtr<Texture2D> single = cache.addImageToShow(name(0));
    cache.setDecodingAhead(true);
    cache.addImage(name(0));
    cache.setDecodingAhead(false);
    EXPECT_EQ(cache.decodesAhead(), 0u);
    EXPECT_EQ(cache.addImage(name(0)), single.get());
    EXPECT_EQ(single->state(), Texture2D::State::Live);
    // The cache outlives this test's surface, so its textures are let go here while the context is
    // still current; TearDown runs after the surface is gone.
    single.reset();
    cache.removeAllTextures();
}

// The default pool has one thread fewer than the usable cores: 8 cores give 7 workers, and a
// single core gives none, in which case submit() returns null.
TEST(DecodePoolCores, ThePoolIsSizedToTheCoresTheProcessMayUse) {
    const int cores = DecodePool::usableCores();
    EXPECT_GE(cores, 1);
    EXPECT_EQ(DecodePool().threads(), cores > 1 ? cores - 1 : 0);
}

}  // namespace
}  // namespace ve
