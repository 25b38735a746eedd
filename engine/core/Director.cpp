// Director: scene replacement and transitions, the frame, the view and the engine reset.
#include "engine/core/Director.h"

#include <cmath>

#include "engine/base/FrameTime.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TransitionScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace ve {

Director* Director::getInstance() {
    // Never destroyed: nodes that outlive main still reach the managers.
    static Director* director = new Director;
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      animationInterval_(kDefaultFrameInterval) {
    // The scheduler gets a raw pointer because it steps the actions inside its own update, so a
    // frame calls only the scheduler. The director keeps ownership of both.
    scheduler_->setActionManager(actionManager_.get());
}

// Defaulted here and not in the header, where the managers are only forward declared: unique_ptr
// needs the complete types to delete them.
Director::~Director() = default;

// --- Scenes ---

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        VE_LOGE("director", "runWithScene with a null scene");
        return;
    }
    if (runningScene_ || transition_) {
        VE_LOGW("director", "runWithScene while a scene runs; replacing it");
        replaceScene(scene);
        return;
    }
    // Retained before the old request is released. If both are the same scene, releasing first
    // could drop its last reference and delete it.
    scene->retain();
    if (pendingScene_) {
        pendingScene_->release();
        pendingScene_ = nullptr;
    }
    pendingScene_ = scene;
    // Applied at once, so the first scene has entered when this returns. The reference taken above
    // passes on to the running scene.
    applyPendingScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        VE_LOGE("director", "replaceScene with a null scene");
        return;
    }
    scene->retain();
    if (pendingScene_)
        pendingScene_->release();
    pendingScene_ = scene;
}

// Consumes the reference held by the pending slot: it moves to the running scene or the
// transition, or is released when the request is ignored.
void Director::applyPendingScene() {
    if (!pendingScene_)
        return;
    if (transition_)
        finishTransition();
    // Read only after finishTransition, whose scene callbacks may call replaceScene and put a
    // newer request in the slot.
    Scene* next = pendingScene_;
    // Emptied before any scene callback runs, so a replaceScene made from onEnter or onExit is
    // kept for the next frame and cannot release the scene being applied here.
    pendingScene_ = nullptr;
    Scene* outgoing = runningScene_;

    if (auto* transition = dynamic_cast<TransitionScene*>(next)) {
        Scene* incoming = transition->getInScene();
        if (incoming == outgoing) {
            VE_LOGW("director", "transition to the running scene ignored");
            next->release();
            return;
        }
        if (replaceHook_)
            replaceHook_(outgoing, incoming);
        transition_ = transition;  // takes the pending reference
        // The running slot needs a reference of its own: the transition is released when it
        // finishes, while its incoming scene goes on running.
        incoming->retain();
        runningScene_ = incoming;
        lookAheadDue_ = true;
        transition->start(outgoing);
        if (outgoing)
            outgoing->release();  // the transition holds it until it finishes
        return;
    }

    if (next == outgoing) {
        VE_LOGW("director", "replacement by the running scene ignored");
        // Drops only the pending reference; the running slot still holds its own, so the scene
        // carries on without exiting or entering again.
        next->release();
        return;
    }
    if (replaceHook_)
        replaceHook_(outgoing, next);
    // The outgoing scene is gone before the incoming one enters.
    if (outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
        outgoing->release();
        sceneLeft_ = true;
    }
    // Set before onEnter, so code called from there already gets this scene from
    // getRunningScene().
    runningScene_ = next;
    lookAheadDue_ = true;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// Reached when the effect has ended, or early when a new replacement arrives during it. The member
// is cleared first, so callbacks see no running transition, and the local pointer keeps the
// reference until the last line.
void Director::finishTransition() {
    TransitionScene* transition = transition_;
    transition_ = nullptr;
    if (Scene* out = transition->takeOutScene()) {
        out->onExit();
        out->cleanup();
        out->release();
        sceneLeft_ = true;
    }
    // Input comes back before the incoming scene is told, so a scene that keeps its own input
    // gate closed past the fade can switch the dispatcher off again.
    eventDispatcher_->setEnabled(true);
    transition->getInScene()->onEnterTransitionDidFinish();
    transition->onExit();
    transition->cleanup();
    transition->release();
}

// A pending scene never entered, so it is just released. Unlike finishTransition, the incoming
// scene is not told that its transition finished, since it is torn down next.
void Director::teardownScenes() {
    if (pendingScene_) {
        pendingScene_->release();
        pendingScene_ = nullptr;
    }
    if (transition_) {
        TransitionScene* transition = transition_;
        transition_ = nullptr;
        if (Scene* out = transition->takeOutScene()) {
            out->onExit();
            out->cleanup();
            out->release();
        }
        transition->onExit();
        transition->cleanup();
        transition->release();
    }
    if (runningScene_) {
        Scene* scene = runningScene_;
        runningScene_ = nullptr;
        if (scene->isRunning())
            scene->onExit();
        scene->cleanup();
        scene->release();
    }
}

// --- Frame ---

void Director::runOnGameThread(std::function<void()> fn) {
    // Calling an empty std::function throws, so one is dropped here rather than failing later in
    // runQueue.
    if (!fn)
        return;
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

// The queue is swapped out under the lock but run without it, so a queued function may call
// runOnGameThread itself without deadlocking on the non-recursive mutex.
void Director::runQueue() {
    {
        std::lock_guard lock(queueMutex_);
        if (queue_.empty())
            return;
        draining_.swap(queue_);
    }
    // Functions queued by these run next frame.
    for (auto& fn : draining_)
        fn();
    draining_.clear();
}

// The test !(dt > 0) also catches NaN, for which every ordered comparison is false; isfinite
// catches positive infinity. A dt of -0.5 therefore becomes 0.
void Director::mainLoop(float dt) {
    if (ended_)
        return;
    // A clock that went backwards or broke counts as no time.
    if (!(dt > 0) || !std::isfinite(dt))
        dt = 0;
    // Runs before the end request is tested, so a queued function that calls end() ends the engine
    // in this same frame.
    runQueue();
    if (endRequested_) {
        teardownScenes();
        if (view_) {
            view_->end();
            view_->release();
            view_ = nullptr;
        }
        AutoreleasePool::instance().drain();
        ended_ = true;
        return;
    }
    if (animating_) {
        applyPendingScene();
        scheduler_->update(dt);
        // Checked after the scheduler's update, so a transition that ends in this step is gone
        // before drawing and the frame shows the incoming scene itself.
        if (transition_ && transition_->isFinished())
            finishTransition();
        if (!drawOnDemand_ || !frameReaders_.empty() || !renderer_)
            drawScene();
        ++totalFrames_;
    }
    AutoreleasePool::instance().drain();
    // Once a left scene is gone for good, the textures only it used leave the cache and the GL.
    if (sceneLeft_) {
        // Must follow the drain: objects waiting in the pool can still hold textures, which would
        // then count as used and stay cached.
        sceneLeft_ = false;
        TextureCache::instance().removeUnusedTextures();
    }
}

void Director::readNextFrame(std::function<void(const Image* frame)> fn) {
    if (fn)
        frameReaders_.push_back(std::move(fn));
}

void Director::handOutFrame(const Image* frame) {
    // Readers added by these wait for the next frame.
    std::vector<std::function<void(const Image*)>> readers;
    // The swap means each reader is called once, and a reader that calls readNextFrame grows the
    // member, not the vector being looped over.
    readers.swap(frameReaders_);
    for (auto& fn : readers)
        fn(frame);
}

void Director::setDrawOnDemand(bool onDemand) {
    drawOnDemand_ = onDemand;
}

// Counts as a drawn frame but not in the total, which only mainLoop advances.
bool Director::drawForReading() {
    if (!renderer_)
        return false;
    renderSceneGraph();
    return true;
}

namespace {

// Takes nothing: a scene visited through it only asks for the textures it would draw.
class LookAheadRenderer : public Renderer {
public:
    // Takes the real renderer's pass rectangle, so nodes that ask for it during the look-ahead get
    // the same answer as in the draw.
    explicit LookAheadRenderer(std::optional<Rect> pass) : pass_(pass) {}
    void beginFrame() override {}
    void endFrame() override {}
    void addQuad(float, const Quad&, Texture2D*, ProgramState*, BlendFunc) override {}
    void pushScissor(float, const Rect&) override {}
    void popScissor(float) override {}
    void addCustom(float, std::function<void()>) override {}
    std::optional<Rect> passWorld() const override { return pass_; }

private:
    std::optional<Rect> pass_;
};

}  // namespace

void Director::decodeAhead() {
    // Cleared even when the checks below return early, so a scene that came in gets one attempt,
    // not one per frame.
    lookAheadDue_ = false;
    TextureCache& cache = TextureCache::instance();
    if (!runningScene_ || !renderer_ || !cache.canDecodeAhead())
        return;
    LookAheadRenderer look(renderer_->passWorld());
    // Switched on only around the visit, so that texture requests made elsewhere are not treated
    // as look-ahead.
    cache.setDecodingAhead(true);
    runningScene_->visit(&look, AffineTransform::IDENTITY, 0);
    cache.setDecodingAhead(false);
}

// Callers must have checked that a renderer is set; it is used here without a test.
void Director::renderSceneGraph() {
    // A scene's first frame, or a frame drawn to be read: what it shows is decoded on the
    // workers, all at once, while this thread draws what it can.
    if (lookAheadDue_ || drawOnDemand_)
        decodeAhead();
    ++drawnFrames_;
    renderer_->beginFrame();
    if (transition_) {
        transition_->visit(renderer_, AffineTransform::IDENTITY, 0);
    } else if (runningScene_) {
        runningScene_->visit(renderer_, AffineTransform::IDENTITY, 0);
    }
    renderer_->endFrame();
}

void Director::drawScene() {
    if (!renderer_) {
        if (!frameReaders_.empty())
            handOutFrame(nullptr);
        return;
    }
    renderSceneGraph();
    if (!frameReaders_.empty()) {
        std::optional<Image> frame = renderer_->readFrame();
        // The pointer refers to a local image that dies with this block, so a reader must copy
        // whatever it wants to keep. Readers run before the swap, and get null when the read
        // fails.
        handOutFrame(frame ? &*frame : nullptr);
    }
    if (view_)
        view_->swapBuffers();
}

// --- View ---

void Director::setOpenGLView(GLView* view) {
    if (view == view_)
        return;
    if (view)
        view->retain();
    if (view_) {
        // Only a renderer that came from the old view is taken out; one installed through
        // setRenderer stays.
        if (renderer_ && renderer_ == view_->getRenderer())
            renderer_ = nullptr;
        view_->release();
    }
    view_ = view;
    if (view_ && view_->getRenderer())
        renderer_ = view_->getRenderer();
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size::ZERO;
}

Size Director::getWinSizeInPixels() const {
    return view_ ? view_->getFrameSize() : Size::ZERO;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2::ZERO;
}

Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    return view_ ? view_->viewToDesign(viewPoint) : viewPoint;
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
    return view_ ? view_->designToView(glPoint) : glPoint;
}

// --- Reset ---

void Director::reset() {
    // Scenes go first, while the scheduler, actions and dispatcher still work, because their exit
    // and cleanup callbacks may use them.
    teardownScenes();
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    eventDispatcher_->reset();
    {
        std::lock_guard lock(queueMutex_);
        queue_.clear();
    }
    replaceHook_ = nullptr;
    frameReaders_.clear();
    // These caches may hold textures, so they are emptied before the texture cache itself.
    for (const std::function<void()>& step : resetSteps_)
        step();
    TextureCache::instance().removeAllTextures();
    // Objects released by the drain may autorelease others; a few rounds settle it.
    for (int round = 0; round < 8 && AutoreleasePool::instance().size() > 0; ++round)
        AutoreleasePool::instance().drain();
    setOpenGLView(nullptr);
    // Also clears a renderer set directly, which setOpenGLView leaves in place.
    renderer_ = nullptr;
    contentScaleFactor_ = 1;
    animationInterval_ = kDefaultFrameInterval;
    displayStats_ = false;
    animating_ = true;
    drawOnDemand_ = false;
    TextureCache::instance().setDecodeWhenDrawn(true);
    sceneLeft_ = false;
    lookAheadDue_ = false;
    // Clearing both flags lets mainLoop run again after an earlier end().
    endRequested_ = false;
    ended_ = false;
    totalFrames_ = 0;
}

}  // namespace ve
