// Textures and their cache with drawing off: sizes from PNG headers, sharing by name, the
// placeholder for missing or broken images, lifetimes while sprites hold textures, and the
// textures made again once drawing comes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/GLSurface.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramState.h"
#include "engine/render/TextureCache.h"

namespace ve {
namespace {

namespace fs = std::filesystem;

// Checks which texture the cache hands out, when its pixels are decoded and what is logged, as GL
// contexts come and go. The cache, the log and the search paths are shared by the whole process,
// so SetUp empties or redirects them to a scratch folder holding one good and one unreadable PNG,
// and TearDown puts them back. Each test starts with no GL context. Those that need one create a
// HeadlessSurface as a local, so it is gone again before TearDown runs. Warnings and errors are
// collected in lines_, which lets a test tell a single report from a repeated one.
class TextureCacheTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running side by side out of each
    // other's files.
    void SetUp() override {
        ASSERT_EQ(GLSurface::current(), nullptr);
        dir_ = fs::temp_directory_path() / ("ve_texcache_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ASSERT_TRUE(Image(30, 12, {255, 0, 0, 255}).savePng((dir_ / "wide.png").string()));
        std::ofstream((dir_ / "broken.png").string()) << "not a png at all";
        savedPaths_ = FileUtils::instance().getSearchPaths();
        FileUtils::instance().setSearchPaths({dir_.string()});
        TextureCache::instance().removeAllTextures();
        // Missing files are reported once per name, so that memory is cleared here; otherwise a
        // name reported by an earlier test would stay silent in this one.
        Log::resetMissingAssets();
        Log::setSink([this](LogLevel level, const std::string&, const std::string& message) {
            if (level >= LogLevel::Warning)
                lines_.push_back(message);
        });
    }
    // Each test may change the decode setting, so it is put back here whatever the test did. The
    // sink captures this and must be removed before the fixture is destroyed.
    void TearDown() override {
        TextureCache::instance().setDecodeWhenDrawn(true);
        Log::setSink({});
        Log::resetMissingAssets();
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
        FileUtils::instance().setSearchPaths(savedPaths_);
        fs::remove_all(dir_);
    }
    // Counts the captured lines that contain the text, not its occurrences: a line naming a file
    // twice still adds one.
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines_)
            n += l.find(text) != std::string::npos;
        return n;
    }

    fs::path dir_;
    std::vector<std::string> savedPaths_;
    std::vector<std::string> lines_;
};

// With no context the texture has its size but no GL name. A relative name and the full path of
// the same file must lead to one cached texture, or the image would be held twice.
TEST_F(TextureCacheTest, DrawingOffTextureHasTheHeaderSizeAndNoGLObject) {
    Texture2D* t = TextureCache::instance().addImage("wide.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 30);
    EXPECT_EQ(t->getPixelsHigh(), 12);
    EXPECT_EQ(t->getContentSize(), Size(30, 12));
    EXPECT_EQ(t->getName(), 0u);
    EXPECT_EQ(TextureCache::instance().addImage("wide.png"), t);
    EXPECT_EQ(TextureCache::instance().addImage((dir_ / "wide.png").string()), t);
    EXPECT_EQ(TextureCache::instance().getTextureForKey("wide.png"), t);
    // Looking up an unknown key gives null rather than the placeholder and logs nothing, as the
    // empty lines_ below confirms.
    EXPECT_EQ(TextureCache::instance().getTextureForKey("other.png"), nullptr);
    EXPECT_TRUE(lines_.empty());
}

// A failed load still returns something drawable, so callers need no null check. Both requests get
// the one shared 64 x 64 placeholder, and only the first is logged.
TEST_F(TextureCacheTest, MissingImageIsReportedOnceAndGetsThePlaceholder) {
    Texture2D* a = TextureCache::instance().addImage("nope.png");
    Texture2D* b = TextureCache::instance().addImage("nope.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, TextureCache::instance().placeholder());
    EXPECT_EQ(a->getContentSize(), Size(64, 64));
    EXPECT_EQ(count("missing asset nope.png"), 1);
}

// A damaged image is told in one line naming the file and saying what is wrong with it, in
// libpng's words where libpng found it.
TEST_F(TextureCacheTest, ADamagedImageIsLoggedInOneLineWithTheReason) {
    std::vector<uint8_t> good = *Image(40, 40, {10, 20, 30, 255}).encodePng();
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> flipped = good;
    // The file ends with the 12-byte IEND chunk, and the 4 bytes before it are the CRC of the
    // chunk ahead. Byte size - 20 is therefore the fourth byte from the end of that chunk's data,
    // clear of the CRC itself.
    flipped[flipped.size() - 20] ^= 0x5a;  // inside the last IDAT: its CRC no longer holds
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
        // The start of the expected explanation, compared right after the path; anything beyond it
        // is left open because libpng's wording may differ.
        const char* reason;
    };
    std::vector<Case> cases = {
        {"text.png",
         {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'},
         "not a PNG file (no PNG signature)"},
        {"tiny.png", {0x89, 'P', 'N'}, "not a PNG file (3 bytes)"},
        {"half.png", truncated, "bad PNG data: libpng: "},
        {"flipped.png", flipped, "bad PNG data: libpng: "},
    };
    // Without a GL context only the header is read: the damage past it is left out then.
    auto surface = HeadlessSurface::create(8, 8);
    // Keeps text.png and tiny.png, whose faults show in the signature or the length. The other two
    // start like a proper PNG and fail only when decoded.
    if (!surface)
        cases.resize(2);
    TextureCache& cache = TextureCache::instance();
    cache.setDecodeWhenDrawn(false);  // decoded at once, where a context is
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream out((dir_ / c.file).string(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(c.bytes.data()),
                  static_cast<std::streamsize>(c.bytes.size()));
        // Closed by hand because the stream lives until the end of the loop body, and addImage
        // must find all the bytes on disk.
        out.close();
        lines_.clear();
        EXPECT_EQ(cache.addImage(c.file), cache.placeholder());
        ASSERT_EQ(lines_.size(), 1u) << testing::PrintToString(lines_);
        const std::string head = "cannot load image " + (dir_ / c.file).string() + ": " + c.reason;
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test.
        EXPECT_EQ(lines_[0].rfind(head, 0), 0u) << lines_[0];
        if (std::string(c.reason).ends_with("libpng: ")) {
            EXPECT_GT(lines_[0].size(), head.size()) << "libpng's own words follow";
        }
    }
}

// A failure is remembered for the file rather than for the spelling used: two requests by name and
// one by full path give a single log line.
TEST_F(TextureCacheTest, UnreadableImageIsReadAndLoggedOnceAndGetsThePlaceholder) {
    TextureCache& cache = TextureCache::instance();
    EXPECT_EQ(cache.addImage("broken.png"), cache.placeholder());
    EXPECT_EQ(cache.addImage("broken.png"), cache.placeholder());
    EXPECT_EQ(cache.addImage((dir_ / "broken.png").string()), cache.placeholder());
    EXPECT_EQ(count("broken.png"), 1);

    // Remembered, not read again: a file mended meanwhile is seen after the cache is emptied.
    ASSERT_TRUE(Image(3, 2, {0, 255, 0, 255}).savePng((dir_ / "broken.png").string()));
    EXPECT_EQ(cache.addImage("broken.png"), cache.placeholder());
    // Emptying the cache also forgets failed loads, so the next request reads the mended file. The
    // count stays at 1 because that load succeeds.
    cache.removeAllTextures();
    Texture2D* mended = cache.addImage("broken.png");
    EXPECT_NE(mended, cache.placeholder());
    EXPECT_EQ(mended->getContentSize(), Size(3, 2));
    EXPECT_EQ(count("broken.png"), 1);
}

TEST_F(TextureCacheTest, HeldTexturesOutliveTheCache) {
    RefPtr<Texture2D> held = TextureCache::instance().addImage("wide.png");
    ASSERT_TRUE(Image(4, 4, {0, 0, 255, 255}).savePng((dir_ / "small.png").string()));
    TextureCache::instance().addImage("small.png");
    AutoreleasePool::instance().drain();  // the frame's end drops the creation references
    // With the pool drained, wide.png is still kept by held, while small.png has no holder outside
    // the cache and so counts as unused.
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().getTextureForKey("small.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().getTextureForKey("wide.png"), held.get());
    TextureCache::instance().removeAllTextures();
    EXPECT_EQ(TextureCache::instance().size(), 0u);
    // Only held's own reference is left, which shows that the cache gave up its reference without
    // deleting a texture still in use.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    EXPECT_EQ(held->getPixelsWide(), 30);
}

TEST_F(TextureCacheTest, ImagesFromMemoryAreCachedUnderTheirKey) {
    Image image(5, 7, {1, 2, 3, 255});
    Texture2D* t = TextureCache::instance().addImage(image, "embedded:star");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getContentSize(), Size(5, 7));
    EXPECT_EQ(TextureCache::instance().getTextureForKey("embedded:star"), t);
    // An image without pixels is treated like a failed load: the caller gets the placeholder, not
    // null.
    EXPECT_EQ(TextureCache::instance().addImage(Image(), "empty"),
              TextureCache::instance().placeholder());
}

TEST_F(TextureCacheTest, TexturesMadeWhileDrawingWasOffGetTheirPixelsOnceItIsOn) {
    TextureCache& cache = TextureCache::instance();
    RefPtr<Texture2D> early = cache.addImage("wide.png");
    cache.addImage(Image(5, 7, {1, 2, 3, 255}), "embedded:star");
    ASSERT_EQ(early->getName(), 0u);
    auto surface = HeadlessSurface::create(8, 8);
    if (!surface)
        GTEST_SKIP() << "no headless GL context here";
    // Both entries were made without a context and have nothing to draw, so once one is current
    // the lookup answers null and the caller goes through addImage again.
    EXPECT_EQ(cache.getTextureForKey("wide.png"), nullptr) << "stale: the caller loads it again";
    EXPECT_EQ(cache.getTextureForKey("embedded:star"), nullptr);
    // Filled in place, so whoever held it draws the image too.
    Texture2D* again = cache.addImage("wide.png");
    EXPECT_EQ(again, early.get());
    EXPECT_NE(again->getName(), 0u);
    EXPECT_EQ(again->getPixelsWide(), 30);
    EXPECT_EQ(cache.getTextureForKey("wide.png"), again);
    // This image came from memory, so there is no file to read again and the caller passes the
    // pixels a second time.
    Texture2D* star = cache.addImage(Image(5, 7, {1, 2, 3, 255}), "embedded:star");
    EXPECT_NE(star->getName(), 0u);
    EXPECT_EQ(cache.getTextureForKey("embedded:star"), star);
    // TearDown runs after the surface has gone, and early, declared before the surface, would
    // outlive it too. Everything is released here while the textures' context still exists.
    early.reset();
    cache.removeAllTextures();
    AutoreleasePool::instance().drain();
}

// Drawing only what is looked at: an image shown by a sprite is sized from its header and
// decoded when first drawn, into the texture every holder already has.
TEST_F(TextureCacheTest, WhileDecodingWaitsForDrawingAShownImageGetsItsPixelsWhenFirstDrawn) {
    {
        // A good header over a cut-off body: only decoding finds the fault.
        std::optional<std::vector<uint8_t>> bytes = Image(9, 9, {0, 0, 255, 255}).encodePng();
        ASSERT_TRUE(bytes);
        // A PNG opens with an 8-byte signature and a 25-byte IHDR chunk, so 40 bytes hold the full
        // size information and only 7 bytes of what follows. The temporary stream closes at the
        // end of the statement.
        std::ofstream((dir_ / "cut.png").string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), 40);
    }
    auto surface = HeadlessSurface::create(8, 8);
    if (!surface)
        GTEST_SKIP() << "no headless GL context here";
    TextureCache& cache = TextureCache::instance();
    cache.setDecodeWhenDrawn(true);
    // addImageToShow settles for the header, while addImage, called further down, wants pixels and
    // decodes into the same texture. Sprites holding it need no new pointer.
    RefPtr<Texture2D> shown = cache.addImageToShow("wide.png");
    EXPECT_EQ(shown->getName(), 0u);
    EXPECT_TRUE(shown->isAwaitingPixels());
    EXPECT_EQ(shown->getContentSize(), Size(30, 12));
    EXPECT_EQ(cache.addImageToShow("wide.png"), shown.get());
    EXPECT_EQ(cache.getKeyForTexture(shown.get()), "wide.png");

    Texture2D* drawn = cache.addImage("wide.png");
    EXPECT_EQ(drawn, shown.get());
    EXPECT_NE(shown->getName(), 0u);
    // The file was saved with alpha 255 throughout, which the texture reports once its pixels are
    // in.
    EXPECT_TRUE(shown->isOpaque());
    EXPECT_EQ(cache.addImageToShow("wide.png"), shown.get());

    // This file fails at the header already, so no waiting texture is made. cut.png passes that
    // stage and turns into the placeholder only when addImage decodes it.
    EXPECT_EQ(cache.addImageToShow("broken.png"), cache.placeholder());
    EXPECT_EQ(count("cannot load image"), 1);
    Texture2D* cut = cache.addImageToShow("cut.png");
    EXPECT_NE(cut, cache.placeholder());
    EXPECT_EQ(cut->getContentSize(), Size(9, 9));
    EXPECT_EQ(cache.addImage("cut.png"), cache.placeholder());
    EXPECT_EQ(cache.addImage("cut.png"), cache.placeholder());
    EXPECT_EQ(count("cannot load image"), 2) << "each broken file is logged once";

    cache.setDecodeWhenDrawn(false);
    // wide.png already has its pixels, so without emptying the cache the next check would hold
    // whatever the setting.
    cache.removeAllTextures();
    EXPECT_NE(cache.addImageToShow("wide.png")->getName(), 0u) << "otherwise decoded at once";
    shown.reset();
    cache.removeAllTextures();
    AutoreleasePool::instance().drain();
}

// A shown image handed to something other than its sprite before that sprite is drawn (a
// program's second sampler) gets its pixels there.
TEST_F(TextureCacheTest, AShownImageGivenToAProgramsSamplerIsDecodedThere) {
    auto surface = HeadlessSurface::create(8, 8);
    if (!surface)
        GTEST_SKIP() << "no headless GL context here";
    TextureCache& cache = TextureCache::instance();
    cache.setDecodeWhenDrawn(true);
    ASSERT_TRUE(Image(5, 20, {0, 0, 255, 255}).savePng((dir_ / "tall.png").string()));
    RefPtr<Texture2D> shown = cache.addImageToShow("wide.png");
    ASSERT_TRUE(shown->isAwaitingPixels());
    RefPtr<ProgramState> state = ProgramState::create(nullptr);
    // Nothing is drawn and addImage is not called between the two waiting checks, so it is this
    // call that brings the pixels in.
    state->setUniformTexture("u_mask", shown.get(), 1);
    EXPECT_FALSE(shown->isAwaitingPixels());
    EXPECT_NE(shown->getName(), 0u);
    EXPECT_TRUE(shown->isOpaque());
    EXPECT_TRUE(cache.ensurePixels(shown.get())) << "already there";
    EXPECT_FALSE(cache.ensurePixels(nullptr));

    // The reference keeps the texture alive after the cache drops it, but the link to its file
    // goes with the cache entry. It stays waiting and keeps its size.
    RefPtr<Texture2D> dropped = cache.addImageToShow("tall.png");
    cache.removeAllTextures();
    EXPECT_FALSE(cache.ensurePixels(dropped.get())) << "no longer cached: no file to decode";
    EXPECT_TRUE(dropped->isAwaitingPixels());
    dropped.reset();
    shown.reset();
    state.reset();
    cache.removeAllTextures();
    AutoreleasePool::instance().drain();
}

// A texture's state through its life: waiting for its first decode, live, stale once the
// context it was uploaded in has gone, and live again in the new context with its holders
// keeping the same texture.
TEST_F(TextureCacheTest, ATextureIsWaitingThenLiveThenStaleAfterALostContextAndFilledAgainInPlace) {
    using State = Texture2D::State;
    TextureCache& cache = TextureCache::instance();
    cache.setDecodeWhenDrawn(true);
    RefPtr<Texture2D> held = cache.addImageToShow("wide.png");
    EXPECT_EQ(held->state(), State::Waiting) << "drawing off: size only";
    {
        auto first = HeadlessSurface::create(8, 8);
        if (!first)
            GTEST_SKIP() << "no headless GL context here";
        EXPECT_EQ(held->state(), State::Waiting);
        EXPECT_EQ(cache.addImage("wide.png"), held.get());
        EXPECT_EQ(held->state(), State::Live);
        EXPECT_NE(held->getName(), 0u);
    }
    // Staleness is judged against the context that is current. With none, the state stays as it
    // was, and it changes only when a different context appears.
    EXPECT_EQ(held->state(), State::Live) << "no context: nothing to draw it in";
    auto second = HeadlessSurface::create(8, 8);
    ASSERT_TRUE(second);
    EXPECT_EQ(held->state(), State::Stale);
    // Names belong to the context that issued them, and the old number could mean another texture
    // in the new one, so 0 is reported until the refill.
    EXPECT_EQ(held->getName(), 0u);
    EXPECT_EQ(cache.getTextureForKey("wide.png"), nullptr) << "not drawable as it is";
    EXPECT_TRUE(cache.ensurePixels(held.get()));
    EXPECT_EQ(held->state(), State::Live);
    EXPECT_NE(held->getName(), 0u);
    EXPECT_EQ(held->getContentSize(), Size(30, 12));
    EXPECT_EQ(cache.addImage("wide.png"), held.get()) << "the holders' texture, filled again";
    // 30 x 12 pixels at 4 bytes each make 1440, one copy's worth, although the image was decoded
    // once in each context.
    EXPECT_EQ(cache.bytesDecoded(), 30u * 12 * 4);
    EXPECT_TRUE(lines_.empty());
    held.reset();
    cache.removeAllTextures();
    AutoreleasePool::instance().drain();
}

// Memory as held: nothing decoded or uploaded while drawing is off or an image waits for its
// draw; once drawn its GL storage counts until the texture is deleted (render targets too),
// the decode buffer stays on the CPU side, and a new context starts its own count.
TEST_F(TextureCacheTest, MemoryCountsWhatIsDecodedAndUploadedCpuAndGlApart) {
    TextureCache& cache = TextureCache::instance();
    cache.setDecodeWhenDrawn(true);
    cache.setDecodeThreads(0);
    RefPtr<Texture2D> early = cache.addImage("wide.png");
    EXPECT_EQ(cache.cpuPixelBytes(), 0u) << "drawing off: only the header is read";
    EXPECT_EQ(Texture2D::glBytesInCurrentContext(), 0u) << "no context";
    // This figure follows from the size alone, 1440 bytes, even though both counters above are
    // still at zero.
    EXPECT_EQ(cache.bytesHeld(), 30u * 12 * 4) << "the size figure counts it anyway";
    early.reset();
    cache.removeAllTextures();
    AutoreleasePool::instance().drain();
    RefPtr<Texture2D> kept;
    size_t base = 0;  // the surface's own
    {
        auto surface = HeadlessSurface::create(8, 8);
        if (!surface)
            GTEST_SKIP() << "no headless GL context here";
        // Later checks are made relative to this, so whatever the surface allocates for itself
        // does not matter.
        base = Texture2D::glBytesInCurrentContext();
        RefPtr<Texture2D> shown = cache.addImageToShow("wide.png");
        EXPECT_EQ(shown->state(), Texture2D::State::Waiting);
        EXPECT_EQ(Texture2D::glBytesInCurrentContext(), base);
        EXPECT_EQ(cache.cpuPixelBytes(), 0u);
        EXPECT_TRUE(cache.ensurePixels(shown.get()));
        EXPECT_EQ(Texture2D::glBytesInCurrentContext(), base + 30u * 12 * 4);
        // Only a lower bound, since a reused buffer may be larger than this image needs.
        EXPECT_GE(cache.cpuPixelBytes(), 30u * 12 * 4) << "the reused decode buffer";
        RefPtr<Texture2D> target = Texture2D::createRenderable(16, 8);
        ASSERT_TRUE(target);
        // The 16 x 8 target adds 512 bytes to the image's 1440, so the count stands 1952 above
        // base.
        EXPECT_EQ(Texture2D::glBytesInCurrentContext(), base + 30u * 12 * 4 + 16u * 8 * 4);
        target.reset();
        shown.reset();
        cache.removeAllTextures();
        // The pool may still hold references from creation, and storage is counted until the
        // texture is really deleted, so the drain comes before the check.
        AutoreleasePool::instance().drain();
        EXPECT_EQ(Texture2D::glBytesInCurrentContext(), base);
        EXPECT_EQ(cache.cpuPixelBytes(), 0u) << "the buffer goes with the cache";
        // Left alive on purpose past the end of its context, to see how its 64 bytes are treated
        // in the next one.
        kept = Texture2D::createRenderable(4, 4);
        ASSERT_TRUE(kept);
    }
    auto second = HeadlessSurface::create(8, 8);
    ASSERT_TRUE(second);
    const size_t secondBase = Texture2D::glBytesInCurrentContext();
    // Both surfaces are 8 x 8 and cost the same, so a count that still included kept would read
    // base + 64.
    EXPECT_EQ(secondBase, base) << "the gone context's textures are not counted";
    // Deleting kept now must not take its 64 bytes off a count that never included them.
    kept.reset();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Texture2D::glBytesInCurrentContext(), secondBase)
        << "a gone context's texture does not change this one's count";
    second.reset();
    // TearDown does not touch this setting, so the 0 chosen at the start is replaced here.
    cache.setDecodeThreads(-1);
    cache.removeAllTextures();
}

}  // namespace
}  // namespace ve
