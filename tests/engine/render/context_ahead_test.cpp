// A headless context made ahead on a worker: taken, it is current on the taking thread with the
// built-in programs it linked in the program cache, and draws what a context made here draws;
// one that cannot be made is logged when taken, as a context made here is (and, as one made
// here, not when drawing is forced off); one never taken is
// released, and contexts are made as before afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/ContextAhead.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GLSurface.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace ve {
namespace {

constexpr int kSize = 32;

// Lines of warning level and above, with the thread that wrote them.
class Lines {
public:
    Lines() {
        Log::setSink([this](LogLevel level, const std::string& tag, const std::string& message) {
            std::lock_guard<std::mutex> lock(mutex_);
            all_.push_back({level, tag + ": " + message, std::this_thread::get_id()});
        });
    }
    ~Lines() { Log::setSink({}); }
    struct Line {
        LogLevel level;
        std::string text;
        std::thread::id thread;
    };
    std::vector<Line> all() {
        std::lock_guard<std::mutex> lock(mutex_);
        return all_;
    }

private:
    std::mutex mutex_;
    std::vector<Line> all_;
};

// A frame drawn by a renderer in the current context: a translucent image over a tinted quad,
// with both the premultiplied and the additive blend.
std::optional<Image> drawAFrame() {
    std::unique_ptr<GLRenderer> gl = GLRenderer::create();
    if (!gl)
        return std::nullopt;
    gl->setDesignSize(Size(kSize, kSize));
    gl->setClearColor(Color4F(0, 0, 0, 1));
    Image image(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(
                x, y, test::premul(uint8_t(60 * x), 200, uint8_t(50 * y), uint8_t(60 * x + 40)));
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
    gl->beginFrame();
    gl->addQuad(0, test::rectQuad(2, 2, 20, 20, test::premul(255, 0, 0, 200)), nullptr, nullptr,
                BlendFunc::ALPHA_PREMULTIPLIED);
    gl->addQuad(1, test::rectQuad(6, 6, 20, 20), texture.get(), nullptr,
                BlendFunc::ALPHA_PREMULTIPLIED);
    gl->addQuad(2, test::rectQuad(10, 1, 12, 30), texture.get(), nullptr, BlendFunc::ADDITIVE);
    gl->endFrame();
    std::optional<Image> frame = gl->readFrame();
    texture.reset();
    AutoreleasePool::instance().drain();
    return frame;
}

TEST(ContextAhead, TakenItIsCurrentHereWithItsProgramsAndDrawsAsAContextMadeHere) {
    ASSERT_EQ(GLSurface::current(), nullptr);
    std::optional<Image> here;
    {
        auto surface = HeadlessSurface::create(kSize, kSize);
        if (!surface)
            GTEST_SKIP() << "no headless GL context on this machine";
        here = drawAFrame();
    }
    ASSERT_TRUE(here);
    ASSERT_EQ(GLSurface::current(), nullptr);

    Lines lines;
    std::unique_ptr<ContextAhead> ahead = ContextAhead::start(kSize, kSize);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(GLSurface::current(), nullptr) << "nothing is current here until it is taken";
    std::unique_ptr<HeadlessSurface> surface = ahead->take();
    ASSERT_TRUE(surface);
    EXPECT_TRUE(ahead->isReady());
    EXPECT_EQ(GLSurface::current(), surface.get());
    EXPECT_EQ(ahead->take(), nullptr) << "taken once";
    // The built-in programs are the worker's, ready in this context without a build here.
    for (const char* name :
         {ProgramCache::kPositionTextureColor, ProgramCache::kPositionTextureColorNoMvp}) {
        GLProgram* program = ProgramCache::instance().getProgram(name);
        ASSERT_TRUE(program) << name;
        EXPECT_TRUE(program->isReady()) << name;
        EXPECT_NE(program->getUniformLocation(GLProgram::kUniformTexture), -1) << name;
    }
    std::optional<Image> taken = drawAFrame();
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->pixels == here->pixels) << "the frames differ";
    // The usual line, written by the taking thread.
    std::vector<Lines::Line> all = lines.all();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().text.rfind("gl: headless GL: ", 0), 0u) << all.front().text;
    for (const Lines::Line& line : all)
        EXPECT_EQ(line.thread, std::this_thread::get_id()) << line.text;
}

TEST(ContextAhead, OneThatCannotBeMadeIsLoggedWhenTaken) {
    ASSERT_EQ(GLSurface::current(), nullptr);
    Lines lines;
    std::unique_ptr<ContextAhead> ahead = ContextAhead::start(0, kSize);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(ahead->take(), nullptr);
    EXPECT_EQ(GLSurface::current(), nullptr);
    std::vector<Lines::Line> all = lines.all();
    if (GLSurface::drawingForcedOff()) {
        // Said once in the process (here, if this is its first context), never as a warning.
        for (const Lines::Line& line : all) {
            EXPECT_LT(line.level, LogLevel::Warning) << line.text;
            EXPECT_EQ(line.thread, std::this_thread::get_id()) << line.text;
        }
        return;
    }
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].level, LogLevel::Warning);
    EXPECT_EQ(all[0].text, "gl: no headless GL context: bad frame size 0x32; drawing is off");
    EXPECT_EQ(all[0].thread, std::this_thread::get_id());
}

TEST(ContextAhead, OnesNeverTakenAreReleasedAndContextsAreMadeAfterwards) {
    ASSERT_EQ(GLSurface::current(), nullptr);
    for (int round = 0; round < 3; ++round) {
        auto ahead = ContextAhead::start(kSize, kSize);
        ASSERT_TRUE(ahead);
        if (round == 1) {
            // One dropped while a surface of this thread is current: that one stays current.
            auto surface = HeadlessSurface::create(kSize, kSize);
            if (!surface)
                GTEST_SKIP() << "no headless GL context on this machine";
            ahead.reset();
            EXPECT_EQ(GLSurface::current(), surface.get());
            EXPECT_TRUE(drawAFrame());
        }
    }
    EXPECT_EQ(GLSurface::current(), nullptr);
    auto surface = HeadlessSurface::create(kSize, kSize);
    if (!surface)
        GTEST_SKIP() << "no headless GL context on this machine";
    EXPECT_TRUE(drawAFrame());
}

}  // namespace
}  // namespace ve
