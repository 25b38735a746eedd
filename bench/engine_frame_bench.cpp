// One frame's update of a busy scene: 10,000 nodes each running Sequence(MoveBy, ScaleTo) and
// 1,000 scheduled jobs. Reports ns per running action per frame (goal: under 100 on one core).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/actions/ActionInterval.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace {

constexpr int kNodes = 10000;
constexpr int kJobs = 1000;
constexpr ve::Size kFrame{640, 1136};  // a phone's portrait frame

// Builds the scene once per benchmark run; durations are long enough never to finish.
ve::Scene* buildScene(int& jobRuns) {
    ve::Director* director = ve::Director::getInstance();
    director->reset();
    director->setOpenGLView(ve::HeadlessGLView::create("bench", kFrame));
    ve::Scene* scene = ve::Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < kNodes; ++i) {
        ve::Node* node = ve::Node::create();
        scene->addChild(node);
        node->runAction(ve::Sequence::create(ve::MoveBy::create(1e6f, ve::Vec2(100, 50)),
                                             ve::ScaleTo::create(1e6f, 2.0f)));
    }
    for (int j = 0; j < kJobs; ++j)
        scene->schedule([&jobRuns](float) { ++jobRuns; }, 0.0f, "job" + std::to_string(j));
    ve::AutoreleasePool::instance().drain();
    return scene;
}

void BM_SchedulerUpdate(benchmark::State& state) {
    int jobRuns = 0;
    buildScene(jobRuns);
    ve::Scheduler* scheduler = ve::Director::getInstance()->getScheduler();
    for (auto _ : state)
        scheduler->update(1.0f / 60);
    benchmark::DoNotOptimize(jobRuns);
    state.counters["ns_per_action"] = benchmark::Counter(
        kNodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["running_actions"] = static_cast<double>(
        ve::Director::getInstance()->getActionManager()->getNumberOfRunningActions());
    ve::Director::getInstance()->reset();
}
BENCHMARK(BM_SchedulerUpdate)->Unit(benchmark::kMicrosecond);

// The whole frame (queue, replacement check, update, no renderer, pool drain).
void BM_MainLoop(benchmark::State& state) {
    int jobRuns = 0;
    buildScene(jobRuns);
    ve::Director* director = ve::Director::getInstance();
    for (auto _ : state)
        director->mainLoop(1.0f / 60);
    benchmark::DoNotOptimize(jobRuns);
    state.counters["ns_per_action"] = benchmark::Counter(
        kNodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    director->reset();
}
BENCHMARK(BM_MainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
