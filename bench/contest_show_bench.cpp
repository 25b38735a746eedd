// The contest show's figures, through the game harness: the whole show (stage, judges, five
// votes, countdown, ceremony: about 50 s of game time) played headless with drawing off and
// with drawing on, as wall time and as game seconds per wall second; and the ceremony's busiest
// frame (three girls walking, smoke, fireworks, squash) drawn on its own.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameGlobals.h"
#include "game/app/SavedKeys.h"
#include "game/contest/ContestRules.h"
#include "game/contest/Contest_View.h"
#include "game/contest/Judge_View.h"
#include "game/contest/Result_View.h"
#include "game/contest/Vote_One.h"
#include "game/menus/Level_Screen.h"
#include "tests/support/game/GameHarness.h"

namespace {

using vp::test::GameHarness;

// The generated art set of this build.
GameHarness::Options benchOptions(bool drawing) {
    GameHarness::Options options;
    options.assetDir = VP_ASSET_DIR;
    options.drawing = drawing;
    return options;
}

template <class L>
L* runningLayer(GameHarness& h) {
    ve::Scene* scene = h.scene();
    if (!scene)
        return nullptr;
    for (ve::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<L*>(child))
            return layer;
    return nullptr;
}

template <class L>
L* waitFor(GameHarness& h, float seconds) {
    for (int i = 0; i <= static_cast<int>(seconds * 60); ++i) {
        if (L* layer = runningLayer<L>(h))
            return layer;
        h.frames(1);
    }
    return nullptr;
}

void dressThePlayer() {
    Which_char_Girl = 2;
    for (int c = 1; c <= 18; ++c) {
        Dressup_int[c] = 1 + c % 5;
        DressUpItemColor[c] = 0.1f * static_cast<float>(c % 7);
    }
    Dressup_int[11] = 0;
}

// The show from the stage's first frame back to the map; false when a step did not come.
bool playTheShow(GameHarness& h) {
    ve::Director::getInstance()->replaceScene(Contest_View::createScene());
    h.frames(1);
    h.advance(22.9f);
    auto* judges = waitFor<Judge_View>(h, 0.5f);
    if (!judges)
        return false;
    h.advance(2.1f);
    h.tapNode(judges->getPopupItem());
    auto* vote = waitFor<Vote_One>(h, 1.0f);
    if (!vote)
        return false;
    h.advance(0.7f);
    for (int round = 1; round <= 5; ++round) {
        h.tapNode(vote->getLikeButton(1 + round % 2));
        if (round < 5)
            h.advance(2.3f);
    }
    if (!waitFor<Judge_View_2>(h, 2.5f) || !waitFor<Result_View>(h, 5.0f))
        return false;
    h.advance(9.9f);
    return waitFor<Level_Screen>(h, 0.5f) != nullptr;
}

void showBench(benchmark::State& state, bool drawing) {
    double gameSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameHarness h(benchOptions(drawing));
        if (!h.launch()) {
            state.SkipWithError("the game did not launch");
            return;
        }
        saved_keys::saveInt(saved_keys::kReviewCancel, 1, h.store());
        dressThePlayer();
        const double t0 = h.time();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = playTheShow(h);
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        gameSeconds += h.time() - t0;
        if (!ok) {
            state.SkipWithError("the show did not run to the map");
            return;
        }
        if (drawing && !h.isDrawing())
            state.SkipWithError("no GL context here");
        h.teardown();
        state.ResumeTiming();
    }
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}

void BM_WholeShowDrawingOff(benchmark::State& state) {
    showBench(state, false);
}
void BM_WholeShowDrawingOn(benchmark::State& state) {
    showBench(state, true);
}

// One ceremony frame at 8.0 s (the third star's smoke, the squash, a volley's bursts, three
// girls), drawn again and again: the frame is held there by stepping a zero-length frame.
void BM_CeremonyBusiestFrame(benchmark::State& state) {
    GameHarness h(benchOptions(true));
    if (!h.launch() || !h.isDrawing()) {
        state.SkipWithError("no GL context here");
        return;
    }
    dressThePlayer();
    contest::fillContestantsTable();
    check_other_char[1] = 1;
    check_other_char[2] = 4;
    which_char_item[1] = 1;
    which_char_item[2] = 4;
    ve::Director::getInstance()->replaceScene(Result_View::createScene());
    h.frames(1);
    h.advance(7.55f);  // a volley at 7.5 s, the third star growing, then smoke at 8.0 s
    h.advance(0.47f);
    for (auto _ : state)
        ve::Director::getInstance()->mainLoop(0);
}

BENCHMARK(BM_WholeShowDrawingOff)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WholeShowDrawingOn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CeremonyBusiestFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
