// The particle emitter on stage: lifecycles driven by the virtual clock (counts after t
// seconds, stop, restart, duration, pool size, self-removal), where living particles are drawn
// for each position type and under a transformed parent, colours and blend on premultiplied
// textures, textures decoded once per file, broken files at creation, and the built-in snow.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/widgets/Base64.h"
#include "engine/widgets/Compression.h"
#include "engine/widgets/ParticleSnow.h"
#include "engine/widgets/ParticleSystem.h"
#include "engine/widgets/ParticleTexture.h"
#include "tests/engine/widgets/ParticleFixtures.h"
#include "tests/engine/widgets/RecordingRenderer.h"
#include "tests/support/CaseNames.h"
#include "tests/support/Harness.h"
#include "tests/support/TestImages.h"

namespace ve {
namespace {

namespace fs = std::filesystem;
using test::Harness;
using test::PlistBuilder;
using test::RecordingRenderer;

constexpr float kSecond = 1.0f;

// A gravity-mode file whose particles all live exactly `life` seconds.
PlistBuilder steadyFile(int maxParticles, double life, double duration) {
    PlistBuilder b;
    // The emission rate is not written here. It follows from pool over life, so 100 particles of 2
    // s give 50 a second, and the expected counts below rest on that. Keys not set here keep the
    // builder's own values.
    b.set("maxParticles", "<integer>" + std::to_string(maxParticles) + "</integer>")
        .set("emitterType", "<integer>0</integer>")
        .real("particleLifespan", life)
        .real("particleLifespanVariance", 0)
        .real("duration", duration);
    return b;
}

// One still particle of size 10 that stays where it started (no speed, no accelerations).
PlistBuilder stillFile() {
    // A pool of 1 with a life of 100 s emits only one particle per 100 s, so tests that need it at
    // once raise the emission rate after creation. A duration of -1 keeps the emitter going
    // without end.
    PlistBuilder b = steadyFile(1, 100, -1);
    // The speeds, accelerations and variances must all be zeroed, because the builder starts with
    // values of its own and one left over would move, turn or resize the particle the tests
    // measure.
    for (const char* key :
         {"speed", "speedVariance", "gravityx", "gravityy", "radialAcceleration",
          "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance",
          "sourcePositionVariancex", "sourcePositionVariancey", "startParticleSizeVariance",
          "finishParticleSizeVariance", "rotationStartVariance", "rotationEndVariance",
          "angleVariance"})
        b.real(key, 0);
    b.real("startParticleSize", 10).real("finishParticleSize", 10);
    return b;
}

// Checks the corner positions only, not the texture coordinates or colours. One NaN or infinite
// coordinate in any corner fails the quad.
bool finite(const Quad& q) {
    for (const Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr})
        if (!std::isfinite(v->x) || !std::isfinite(v->y))
            return false;
    return true;
}

// Shared stage for the tests: an empty temporary asset directory, a harness that owns the clock,
// and a running scene. Tests write a particle file, create an emitter by its name, add it to the
// scene and advance the clock.
class ParticleSystemTest : public ::testing::Test {
protected:
    static Harness::Options options(test::TempAssetDir& dir) {
        Harness::Options o;
        o.assetDir = dir.path();
        return o;
    }
    void SetUp() override {
        // The tests and their parameter cases reuse file names such as broken.plist with different
        // contents, so a configuration parsed earlier under the same name must not be found again.
        ParticleConfig::purgeCache();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // Runs before the fixture's members are destroyed, so the harness still exists while the
    // cached configurations are dropped.
    void TearDown() override { ParticleConfig::purgeCache(); }

    // The name is relative to the temporary asset directory and may contain folders, as in
    // "fx/a.plist".
    void write(const std::string& name, const std::string& text) {
        fs::path p = fs::path(assets.path()) / name;
        fs::create_directories(p.parent_path());
        // Binary mode keeps bytes such as \r\n as given. The stream is a temporary, so it is
        // closed and flushed at the end of this statement and the file is complete before an
        // emitter reads it.
        std::ofstream(p, std::ios::binary) << text;
    }
    // Returns null when creation fails and then leaves the scene unchanged, so callers assert on
    // the result before they use it.
    ParticleSystem* onStage(const std::string& name, const std::string& text) {
        write(name, text);
        ParticleSystem* p = ParticleSystem::create(name);
        if (p)
            scene->addChild(p);
        return p;
    }
    // Must be called before the frames whose quads a test reads, since the recorder sees only what
    // is drawn after it is installed. Tests that look only at counts and state do without it.
    void drawFrames() { Director::getInstance()->setRenderer(&renderer); }

    // Order matters for these members. They are destroyed from the last to the first, so the
    // harness goes before the asset directory and before the recorder whose address the director
    // may hold.
    RecordingRenderer renderer;
    test::TempAssetDir assets;
    // Built from the asset directory's path, so `assets` has to be declared above it.
    Harness h{options(assets)};
    Scene* scene = nullptr;
};

// --- Lifecycles ---

enum class Act { None, Stop, Reset };
// One stretch of time: do the act, let the seconds pass, then compare the count and the active
// state.
struct LifeStep {
    Act act;  // done before the time passes
    float seconds;
    int count;
    bool active;
};
struct LifeCase {
    const char* what;
    int maxParticles;
    // Seconds of emission, or -1 for an emitter that does not end by itself.
    double duration;
    int total;  // setTotalParticles when >= 0
    std::vector<LifeStep> steps;
};
// GoogleTest finds this overload by argument type and prints the description instead of the raw
// bytes of the struct.
void PrintTo(const LifeCase& c, std::ostream* os) {
    *os << c.what;
}

class EmitterLifecycle : public ParticleSystemTest,
                         public ::testing::WithParamInterface<LifeCase> {};

// 100 particles of 2 s: 50 started per second, one every 1/50 s.
TEST_P(EmitterLifecycle, CountsFollowTheClock) {
    const LifeCase& c = GetParam();
    ParticleSystem* p = onStage("life.plist", steadyFile(c.maxParticles, 2, c.duration).xml());
    ASSERT_NE(p, nullptr);
    // Changes the pool after the file has been read but before any frame. The rate stays that of
    // the file: with a pool of 35 it is still 50 a second, giving 25 after 0.5 s and the full 35
    // from 0.7 s on.
    if (c.total >= 0)
        p->setTotalParticles(c.total);
    EXPECT_TRUE(p->isActive());
    float t = 0;
    for (const LifeStep& s : c.steps) {
        if (s.act == Act::Stop)
            p->stopSystem();
        if (s.act == Act::Reset) {
            p->resetSystem();
            // Checked before the clock moves, so a reset that emptied the pool only on the next
            // frame would fail here.
            EXPECT_EQ(p->getParticleCount(), 0) << "reset empties at once";
        }
        // A step may last 0 seconds, as in the reset row, which then checks the state left by the
        // act alone.
        h.advance(s.seconds);
        t += s.seconds;
        EXPECT_EQ(p->getParticleCount(), s.count) << "at " << t << " s";
        EXPECT_EQ(p->isActive(), s.active) << "at " << t << " s";
        EXPECT_LE(p->getParticleCount(), p->getTotalParticles());
    }
}

// Counts are 50 a second times the elapsed time, in frames of 1/60 s. For the stopped emitter, the
// first particle starts at about 0.02 s and lives until 2.02 s, so all 50 are still there at 2 s.
// The last starts at 1 s and dies at 3 s, so the next 1.05 s empties the pool. For the finite
// duration, 32 frames are 0.533 s, and 0.533 * 50 = 26.7 gives 26 whole particles.
INSTANTIATE_TEST_SUITE_P(
    Emitter, EmitterLifecycle,
    ::testing::Values(LifeCase{"an endless emitter fills its pool",
                               100,
                               -1,
                               -1,
                               {{Act::None, kSecond, 50, true}, {Act::None, kSecond, 100, true}}},
                      LifeCase{"a stopped emitter lets its particles live out their lives",
                               100,
                               -1,
                               -1,
                               {{Act::None, kSecond, 50, true},
                                {Act::Stop, kSecond, 50, false},
                                {Act::None, 1.05f, 0, false}}},
                      LifeCase{"a reset starts again from empty",
                               100,
                               -1,
                               -1,
                               {{Act::None, kSecond, 50, true},
                                {Act::Reset, 0, 0, true},
                                {Act::None, 0.5f, 25, true}}},
                      // 0.525 s ends in the 32nd frame, after its emission: 26 particles.
                      LifeCase{"a finite duration ends the emission",
                               100,
                               0.525,
                               -1,
                               {{Act::None, 0.5f, 25, true},
                                {Act::None, 0.5f, 26, false},
                                {Act::None, 2.0f, 0, false}}},
                      LifeCase{"a reset after the duration emits again",
                               100,
                               0.525,
                               -1,
                               {{Act::None, kSecond, 26, false}, {Act::Reset, 0.5f, 25, true}}},
                      LifeCase{"a smaller pool fills sooner at the file's rate",
                               100,
                               -1,
                               35,
                               {{Act::None, 0.5f, 25, true}, {Act::None, 0.5f, 35, true}}},
                      LifeCase{"stopped at once, it never emits",
                               100,
                               -1,
                               -1,
                               {{Act::Stop, kSecond, 0, false}, {Act::Reset, 0.5f, 25, true}}}),
    vp::test::PrintedName());

// What a scene tunes on an emitter made from a file: the rate, the gravity, the life.
TEST_F(ParticleSystemTest, SettersChangeWhatTheEmitterMakesFromThenOn) {
    // The pool is raised from 1 to 50 so that it does not limit the count: the rate and life set
    // below need room for about ten particles.
    ParticleSystem* p = onStage("tuned.plist", stillFile().real("maxParticles", 50).xml());
    ASSERT_NE(p, nullptr);
    p->setEmissionRate(0);
    h.advance(kSecond);
    EXPECT_EQ(p->getParticleCount(), 0) << "a rate of 0 emits nothing";

    p->setEmissionRate(20);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 20);
    // Set while no particle is alive, so each one counted below was started with this life and
    // moves under the gravity set next.
    p->setLife(0.5f);
    EXPECT_FLOAT_EQ(p->getLife(), 0.5f);
    p->setGravity(Vec2(0, -400));
    EXPECT_EQ(p->getGravity(), Vec2(0, -400));
    drawFrames();
    // Two seconds are four lifetimes, long enough for births and deaths to balance at 20 * 0.5 =
    // 10. The bounds allow one either way for where births and deaths fall within a frame.
    h.advance(2 * kSecond);
    // 20 a second living 0.5 s: about ten alive at any time; the oldest have fallen (0.4 s of
    // 400 a second squared is 32 points) where a still particle would never go.
    EXPECT_GE(p->getParticleCount(), 9);
    EXPECT_LE(p->getParticleCount(), 11);
    ASSERT_FALSE(renderer.quads().empty());
    // Takes the top edge, which is 5 above the centre for a particle of size 10. One that has
    // fallen 32 points has its top edge 27 below the emitter and passes the limit of 20, while a
    // still one would have it 5 above.
    float lowest = renderer.quads().front().tl.y;
    for (const Quad& q : renderer.quads())
        lowest = std::min(lowest, q.tl.y);
    EXPECT_LT(lowest, p->getPosition().y - 20) << "gravity pulls them down";
}

TEST_F(ParticleSystemTest, RemovesItselfWhenFinishedOnlyWhenAskedTo) {
    // Emits for 0.1 s and each particle lives 0.5 s, so the last ones die at about 0.6 s. The
    // check at 0.3 s finds emission over but particles alive, and the one at 0.8 s finds none
    // left.
    std::string file = steadyFile(100, 0.5, 0.1).xml();
    ParticleSystem* kept = onStage("burst.plist", file);
    ParticleSystem* removed = ParticleSystem::create("burst.plist");
    ASSERT_TRUE(kept && removed);
    scene->addChild(removed);
    removed->setAutoRemoveOnFinish(true);
    // Keeps the emitter alive after it leaves the scene, so that its count and parent can still be
    // read.
    RefPtr<ParticleSystem> watch(removed);

    h.advance(0.3f);
    EXPECT_GT(removed->getParticleCount(), 0);
    // The end of emission alone must not remove the emitter: it stays until its last particle is
    // gone.
    EXPECT_EQ(removed->getParent(), scene);
    h.advance(0.5f);
    EXPECT_EQ(removed->getParticleCount(), 0);
    EXPECT_EQ(removed->getParent(), nullptr);
    EXPECT_EQ(kept->getParent(), scene);
    EXPECT_FALSE(kept->isActive());
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ParticleSystemTest, RunsOnlyWhileOnStage) {
    ParticleSystem* p = ParticleSystem::create(
        (write("steady.plist", steadyFile(100, 2, -1).xml()), "steady.plist"));
    ASSERT_NE(p, nullptr);
    // Holds the emitter through the periods in which it has no parent.
    RefPtr<ParticleSystem> keep(p);
    h.advance(kSecond);
    EXPECT_EQ(p->getParticleCount(), 0) << "not added yet";
    scene->addChild(p);
    h.advance(kSecond);
    EXPECT_EQ(p->getParticleCount(), 50);
    p->removeFromParent();
    h.advance(kSecond);
    EXPECT_EQ(p->getParticleCount(), 50) << "frozen off stage";
    scene->addChild(p);
    h.advance(kSecond);
    // The oldest particles have now seen 3 s of clock time but only 2 s on stage. Had they aged
    // while the emitter was away, they would have died and the count would be below 100.
    EXPECT_EQ(p->getParticleCount(), 100);
}

TEST_F(ParticleSystemTest, OverridesStayWithTheEmitterNotTheFile) {
    write("shared.plist", steadyFile(100, 2, -1).xml());
    ParticleSystem* a = ParticleSystem::create("shared.plist");
    ParticleSystem* b = ParticleSystem::create("shared.plist");
    ASSERT_TRUE(a && b);
    a->setSpeed(50);
    a->setTotalParticles(35);
    a->setDuration(3);
    // Both emitters point at one parsed configuration even after the setters. The checks below
    // show that the overrides reached neither the other emitter nor that shared object.
    EXPECT_EQ(a->getConfig(), b->getConfig());
    // steadyFile sets no speed, so 140 is the builder's own value.
    EXPECT_EQ(b->getSpeed(), 140);
    EXPECT_EQ(b->getTotalParticles(), 100);
    EXPECT_EQ(b->getDuration(), -1);
    EXPECT_EQ(a->getConfig()->speed, 140);
    EXPECT_EQ(a->getFileName(), "shared.plist");
    EXPECT_EQ(a->getPosition(), Vec2(160, 240)) << "the file's source position";
}

// --- Drawing ---

struct PlaceCase {
    const char* what;
    ParticleSystem::PositionType type;
    // Expected centre of the quad in world coordinates after both the emitter and its parent have
    // moved.
    Vec2 drawnAt;
};
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.what;
}
class ParticlePlacement : public ParticleSystemTest,
                          public ::testing::WithParamInterface<PlaceCase> {};

// Started with the emitter at (100, 100) in a parent at the origin; then the emitter moves to
// (200, 100) and the parent to (0, 50).
TEST_P(ParticlePlacement, LivingParticlesFollowThePositionType) {
    drawFrames();
    Node* parent = Node::create();
    scene->addChild(parent);
    write("still.plist", stillFile().xml());
    ParticleSystem* p = ParticleSystem::create("still.plist");
    ASSERT_NE(p, nullptr);
    // The type, rate and position are set before the emitter joins the stage, so the particle
    // started in the first frame already uses them.
    p->setPositionType(GetParam().type);
    // At 1000 a second one frame asks for about 16 particles and the pool of 1 admits one. The
    // file's own rate would need 100 s to give the first.
    p->setEmissionRate(1000);
    p->setPosition(100, 100);
    parent->addChild(p);
    h.frames(1);
    ASSERT_EQ(p->getParticleCount(), 1);
    ASSERT_EQ(renderer.quads().size(), 1u);
    EXPECT_EQ(RecordingRenderer::centre(renderer.quads()[0]), Vec2(100, 100));

    // Both nodes move after the particle has started at (100, 100). FREE ignores both moves,
    // RELATIVE adds the parent's (0, 50) for (100, 150), and GROUPED adds the emitter's shift too
    // for (200, 150).
    p->setPosition(200, 100);
    parent->setPosition(0, 50);
    h.frames(1);
    ASSERT_EQ(renderer.quads().size(), 1u);
    Vec2 c = RecordingRenderer::centre(renderer.quads()[0]);
    EXPECT_NEAR(c.x, GetParam().drawnAt.x, 1e-3);
    EXPECT_NEAR(c.y, GetParam().drawnAt.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Emitter, ParticlePlacement,
                         ::testing::Values(PlaceCase{"free: where it started in the world",
                                                     ParticleSystem::PositionType::FREE,
                                                     {100, 100}},
                                           PlaceCase{"relative: where it started in the parent",
                                                     ParticleSystem::PositionType::RELATIVE,
                                                     {100, 150}},
                                           PlaceCase{"grouped: with the emitter",
                                                     ParticleSystem::PositionType::GROUPED,
                                                     {200, 150}}),
                         vp::test::PrintedName());

TEST_F(ParticleSystemTest, QuadsGoThroughTheParentsTransformAndScale) {
    drawFrames();
    // Moving at 60 units a second along +x, turned 90 degrees clockwise itself.
    PlistBuilder file = stillFile();
    // These replace the values stillFile left. Start and end rotation are equal, so the particle
    // keeps its 90 degrees for its whole life and does not spin.
    file.real("speed", 60).real("angle", 0).real("rotationStart", 90).real("rotationEnd", 90);
    write("mover.plist", file.xml());
    Node* parent = Node::create();
    parent->setPosition(300, 300);
    parent->setRotation(90);
    parent->setScale(2);
    scene->addChild(parent);
    ParticleSystem* p = ParticleSystem::create("mover.plist");
    ASSERT_NE(p, nullptr);
    p->setPositionType(ParticleSystem::PositionType::GROUPED);
    p->setEmissionRate(1000);
    // Puts the emitter on the parent's origin, so distances in the drawn result are measured from
    // (300, 300).
    p->setPosition(0, 0);
    p->setGlobalZOrder(7);
    parent->addChild(p);
    h.frames(1);  // started
    // The starting frame does not move the particle, so it takes 60 more frames of 1/60 s to cover
    // exactly 60 units.
    h.frames(60);
    ASSERT_EQ(renderer.commands.size(), 1u);
    const RecordingRenderer::Command& cmd = renderer.commands[0];
    EXPECT_EQ(cmd.globalZ, 7);
    EXPECT_EQ(cmd.texture, p->getTexture());
    // 60 units along the parent's x (scaled by 2, turned clockwise): 120 units down.
    Vec2 c = RecordingRenderer::centre(cmd.quad);
    EXPECT_NEAR(c.x, 300, 1e-2);
    EXPECT_NEAR(c.y, 180, 1e-2);
    // Size 10, doubled; the particle's 90 degrees and the parent's add up to a half turn, so
    // the image's bottom-left corner lands at the top right.
    EXPECT_NEAR(cmd.quad.bl.x, 310, 1e-2);
    EXPECT_NEAR(cmd.quad.bl.y, 190, 1e-2);
    EXPECT_NEAR(cmd.quad.tr.x, 290, 1e-2);
    EXPECT_NEAR(cmd.quad.tr.y, 170, 1e-2);
    EXPECT_EQ(cmd.quad.bl.u, 0);
    EXPECT_EQ(cmd.quad.bl.v, 1);  // v = 0 is the image's top row
}

TEST_F(ParticleSystemTest, ColoursArePremultipliedAndStraightAlphaBlendBecomesOne) {
    drawFrames();
    PlistBuilder file = stillFile();
    const char* channels[] = {"Red", "Green", "Blue", "Alpha"};
    const double colour[] = {1, 0.5, 0, 0.5};
    for (int i = 0; i < 4; ++i) {
        // Start and finish colours are equal and have no variance, so the result depends neither
        // on the particle's age nor on chance.
        for (const char* prefix : {"startColor", "finishColor"}) {
            file.real(std::string(prefix) + channels[i], colour[i]);
            file.real(std::string(prefix) + "Variance" + channels[i], 0);
        }
    }
    file.real("blendFuncSource", 0x0302).real("blendFuncDestination", 1);
    ParticleSystem* p = onStage("tinted.plist", file.xml());
    ASSERT_NE(p, nullptr);
    p->setEmissionRate(1000);
    // Premultiplied colours already contain their alpha. Keeping source alpha as the factor would
    // apply it a second time and darken the particles, so it is replaced by 1.
    EXPECT_EQ(p->getBlendFunc(), (BlendFunc{1, 1}));
    h.frames(2);
    ASSERT_EQ(renderer.commands.size(), 1u);
    const Vertex& v = renderer.commands[0].quad.tl;
    EXPECT_EQ(renderer.commands[0].blend, (BlendFunc{1, 1}));
    // Red is 1 * 0.5 * 255 = 127.5, rounded to 128. Green is 0.5 * 0.5 * 255 = 63.75, rounded to
    // 64. Alpha itself is 128.
    EXPECT_EQ((std::vector<int>{v.r, v.g, v.b, v.a}), (std::vector<int>{128, 64, 0, 128}));

    p->setOpacity(128);  // the node's opacity fades its particles too
    h.frames(1);
    // The quad is read again because each frame is recorded afresh. With premultiplied colours the
    // opacity of 128/255 scales all four channels, not alpha alone: 128 becomes 64 and 64 becomes
    // 32.
    const Vertex& faded = renderer.commands[0].quad.tl;
    EXPECT_EQ((std::vector<int>{faded.r, faded.g, faded.b, faded.a}),
              (std::vector<int>{64, 32, 0, 64}));
}

TEST(ParticleBlend, SourceAlphaMapsToOneOnPremultipliedTextures) {
    // There is no expected destination, because the destination factor must come back unchanged in
    // each row. Only the source factor can be replaced.
    struct Case {
        uint32_t src, dst, wantSrc;
    } cases[] = {
        {0x0302, 1, 1},            // additive written for straight alpha
        {0x0302, 0x0303, 1},       // alpha blending written for straight alpha
        {1, 0x0303, 1},            // already premultiplied
        {0x0306, 0x0303, 0x0306},  // other factors are kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(particleBlendFor(c.src, c.dst, nullptr), (BlendFunc{c.wantSrc, c.dst}))
            << c.src << "/" << c.dst;
    }
}

TEST_F(ParticleSystemTest, DrawsEveryLivingParticleAndNothingWhenEmpty) {
    drawFrames();
    ParticleSystem* p = onStage("count.plist", steadyFile(100, 2, -1).xml());
    ASSERT_NE(p, nullptr);
    h.advance(0.5f);
    // Half a second at 50 a second, with a life of 2 s, so none has died yet.
    EXPECT_EQ(renderer.quads().size(), 25u);
    for (const Quad& q : renderer.quads())
        EXPECT_TRUE(finite(q));
    p->resetSystem();
    // The stop has to follow the reset, because a reset turns emission back on.
    p->stopSystem();
    h.frames(1);
    EXPECT_TRUE(renderer.quads().empty());
}

// --- Textures ---

TEST_F(ParticleSystemTest, EmbeddedImagesAreDecodedOncePerFile) {
    // Both files have identical contents, so only their paths can lead to different textures.
    write("fx/a.plist", PlistBuilder().xml());
    write("fx/b.plist", PlistBuilder().xml());
    TextureCache& cache = TextureCache::instance();
    // Compared as a difference, so textures already in the cache do not matter.
    size_t before = cache.size();
    ParticleSystem* a1 = ParticleSystem::create("fx/a.plist");
    ParticleSystem* a2 = ParticleSystem::create("fx/a.plist");
    ParticleSystem* b = ParticleSystem::create("fx/b.plist");
    ASSERT_TRUE(a1 && a2 && b);
    ASSERT_NE(a1->getTexture(), nullptr);
    EXPECT_EQ(a1->getTexture(), a2->getTexture());
    EXPECT_NE(a1->getTexture(), b->getTexture());
    // Three emitters add only two textures, one per particle file, stored under the file's full
    // path as the next check shows.
    EXPECT_EQ(cache.size(), before + 2);
    EXPECT_EQ(cache.getTextureForKey(a1->getConfig()->fullPath), a1->getTexture());
    EXPECT_EQ(a1->getTexture()->getPixelsWide(), 8);
    EXPECT_NE(a1->getTexture(), cache.placeholder());
}

TEST_F(ParticleSystemTest, TextureFilesAreLookedUpBesideTheParticleFileFirst) {
    // The two images share a name and differ in width, so the width tells which one was picked.
    assets.addPng("spark.png", 2, 2);
    assets.addPng("fx/spark.png", 4, 4);
    PlistBuilder file;
    // The embedded image must go, because it is used in preference to the named file.
    file.remove("textureImageData").string("textureFileName", "spark.png");
    write("fx/near.plist", file.xml());
    write("far.plist", file.xml());
    ParticleSystem* near = ParticleSystem::create("fx/near.plist");
    ParticleSystem* far = ParticleSystem::create("far.plist");
    ASSERT_TRUE(near && far);
    EXPECT_EQ(near->getTexture()->getPixelsWide(), 4);
    EXPECT_EQ(far->getTexture()->getPixelsWide(), 2);
    // A texture found by plain name is the same object the cache returns for that name, not a
    // second copy.
    EXPECT_EQ(far->getTexture(), TextureCache::instance().addImage("spark.png"));
}

TEST_F(ParticleSystemTest, AnEmbeddedImageThatDoesNotDecodeFallsBackOnceToTheFile) {
    assets.addPng("spark.png", 2, 2);
    std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I'};
    PlistBuilder file;
    file.string("textureFileName", "spark.png")
        .string("textureImageData", PlistBuilder::gzipBase64(junk));
    write("junk.plist", file.xml());
    // Clears earlier lines so that the count at the end covers only the two creations below.
    h.clearLogs();
    h.expectErrorLog("the embedded image does not decode");
    ParticleSystem* a = ParticleSystem::create("junk.plist");
    ParticleSystem* b = ParticleSystem::create("junk.plist");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 2);
    EXPECT_EQ(b->getTexture(), a->getTexture());
    // One line for two emitters: the second creation gets the fallback texture without reporting
    // the failure again.
    EXPECT_EQ(h.countLogs("embedded image does not decode"), 1u);
}

// --- Broken files ---

struct BrokenCase {
    const char* what;
    std::string text;  // empty: no file at all
    // Whether create is expected to return an emitter. When false, the case ends once null has
    // been confirmed.
    bool created;
    const char* error = nullptr;  // the error line it logs, if any
};
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.what;
}
class BrokenParticleFile : public ParticleSystemTest,
                           public ::testing::WithParamInterface<BrokenCase> {};

// Creation gives null or a working emitter; two seconds on stage with drawing on never crash,
// hang, overfill the pool or draw outside the finite numbers.
TEST_P(BrokenParticleFile, NeverCrashesOrHangs) {
    const BrokenCase& c = GetParam();
    h.allowMissingAssets(true);
    if (c.error)
        h.expectErrorLog(c.error);
    drawFrames();
    if (!c.text.empty())
        write("broken.plist", c.text);
    ParticleSystem* p = ParticleSystem::create(c.text.empty() ? "absent.plist" : "broken.plist");
    // Checks both directions: a file that should be refused must give null, and a strange but
    // readable one must still give an emitter.
    ASSERT_EQ(p != nullptr, c.created);
    if (!p)
        return;
    EXPECT_NE(p->getTexture(), nullptr) << "a placeholder at least";
    scene->addChild(p);
    // 120 frames of 1/60 s make the two seconds. The limits are checked after each frame, so an
    // overfull pool is caught even if it shrinks again later.
    for (int frame = 0; frame < 120; ++frame) {
        h.frames(1);
        ASSERT_LE(p->getParticleCount(), p->getTotalParticles());
        // Fewer quads than particles is accepted, more is not.
        ASSERT_LE(renderer.quads().size(), static_cast<size_t>(p->getParticleCount()));
    }
    // Looks at the quads of the last frame only.
    for (const Quad& q : renderer.quads())
        EXPECT_TRUE(finite(q));
}

std::vector<BrokenCase> brokenCases() {
    // Takes the builder by value, so the caller's is not altered. The keys cover both gravity and
    // radius mode, which lets one helper serve files of either type.
    auto big = [](PlistBuilder b) {
        for (const char* key :
             {"speed", "gravityx", "gravityy", "radialAcceleration", "tangentialAcceleration",
              "startParticleSize", "maxRadius", "rotatePerSecond", "sourcePositionVariancex"})
            b.real(key, 1e6);
        return b.real("particleLifespan", 1e6).xml();
    };
    // Only the first four cases expect null: no file, no XML, XML cut short, and XML without
    // emitter keys. Bad values alone must still give an emitter. Tiny lives strain the rate, which
    // is pool over life: 10000 / 2e-6 s is 5e9 a second, or about 83 million per frame for a pool
    // of 10000.
    return {
        {"no file", "", false},
        {"not XML", "\x89PNG\r\n\x1a\n", false, "malformed XML"},
        {"truncated", PlistBuilder().xml().substr(0, 200), false, "malformed XML"},
        {"no emitter keys", "<plist><dict><key>x</key><real>1</real></dict></plist>", false,
         "none of the emitter keys is present"},
        {"absurd pool and no life",
         PlistBuilder().real("maxParticles", 1e9).real("particleLifespan", 0).xml(), true},
        {"a full pool every frame",
         PlistBuilder()
             .real("maxParticles", 10000)
             .real("particleLifespan", 2e-6)
             .real("particleLifespanVariance", 0)
             .xml(),
         true},
        {"lives too short to start",
         PlistBuilder().real("particleLifespan", 1e-9).real("particleLifespanVariance", 0).xml(),
         true},
        {"not numbers",
         PlistBuilder()
             .set("angle", "<real>nan</real>")
             .set("speed", "<real>inf</real>")
             .set("gravityy", "<string>down</string>")
             .xml(),
         true},
        {"negative sizes and lives",
         PlistBuilder()
             .real("startParticleSize", -50)
             .real("finishParticleSize", -7)
             .real("particleLifespan", -1)
             .xml(),
         true},
        {"huge gravity-mode values", big(steadyFile(500, 1, -1)), true},
        {"huge radius-mode values", big(PlistBuilder()), true},
        {"no texture", PlistBuilder().remove("textureImageData").remove("textureFileName").xml(),
         true},
        {"missing texture file", PlistBuilder().remove("textureImageData").xml(), true},
        {"zero particles", PlistBuilder().real("maxParticles", 0).xml(), true},
    };
}

INSTANTIATE_TEST_SUITE_P(Emitter, BrokenParticleFile, ::testing::ValuesIn(brokenCases()),
                         vp::test::PrintedName());

TEST_F(ParticleSystemTest, TheFuzzSeedsMakeEmittersOrNothing) {
    // The source tree from the environment, else from where this file was compiled.
    const char* env = std::getenv("VP_SOURCE_DIR");
    // This file lies three folders below the source root, in tests/engine/widgets, hence the three
    // steps up.
    fs::path source = env ? fs::path(env) : fs::path(__FILE__).parent_path() / "../../..";
    fs::path corpus = source / "fuzz" / "corpus" / "particle";
    // Without the corpus the test is skipped rather than failed, so it can run where the source
    // tree is not available.
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no fuzz corpus at " << corpus;
    h.allowMissingAssets(true);
    h.expectErrorLog("not a usable particle file");
    drawFrames();
    int files = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        ++files;
        // Adds the seed's file name to any failure message inside the loop.
        SCOPED_TRACE(entry.path().filename().string());
        ParticleSystem* p = ParticleSystem::create(entry.path().string());
        // Null is a valid answer for a seed. Only emitters that were created go on stage.
        if (!p)
            continue;
        scene->addChild(p);
        h.advance(0.5f);
        EXPECT_LE(p->getParticleCount(), p->getTotalParticles());
        for (const Quad& q : renderer.quads())
            EXPECT_TRUE(finite(q));
        // Taken off before the next seed, so that the quads checked then belong to one emitter
        // only.
        p->removeFromParent();
    }
    // An empty folder would otherwise pass without having tested anything.
    EXPECT_GT(files, 0);
}

// --- Snow ---

TEST_F(ParticleSystemTest, SnowFallsAtItsSetSpeedAcrossTheWindow) {
    ParticleSnow* snow = ParticleSnow::create();
    ASSERT_NE(snow, nullptr);
    // x = 320 is the middle of the 640-wide window, so flakes should spread equally far to both
    // sides.
    snow->setPosition(320, 1200);
    // Set before the first frame, so every flake counted below started at this speed.
    snow->setSpeed(50);
    scene->addChild(snow);
    EXPECT_EQ(snow->getSpeed(), 50);
    EXPECT_NE(snow->getTexture(), nullptr);
    EXPECT_EQ(snow->getTexture(), ParticleSnow::create()->getTexture()) << "made once";
    h.advance(4.0f);
    // A full 40 also shows that no flake has died within the 4 s.
    EXPECT_EQ(snow->getParticleCount(), 40);  // 10 flakes a second
    float lowest = 0, left = 0, right = 0;
    // Positions are read relative to the emitter: y is 0 where a flake starts and negative below,
    // although the emitter itself stands at 1200.
    for (const Particle& p : snow->getParticles()) {
        EXPECT_LE(p.pos.y, 0) << "falling (the newest has just started)";
        lowest = std::min(lowest, p.pos.y);
        left = std::min(left, p.pos.x);
        right = std::max(right, p.pos.x);
    }
    // The oldest flake fell for about 4 s at 50 +- 1 units a second, plus a little gravity.
    EXPECT_GT(lowest, -4 * 51 - 12);
    EXPECT_LT(lowest, -4 * 49 * 0.99f);
    // The window reaches 320 to each side of the emitter, so at least one flake must lie in the
    // outer half of each side.
    EXPECT_LT(left, -160);  // spread along the window's width (640)
    EXPECT_GT(right, 160);
}

}  // namespace
}  // namespace ve
