// The director: the one running scene and its replacement (directly or through a transition),
// the frame loop, the GL view and window size, the game-thread queue, and the engine's
// scheduler, action manager and event dispatcher.
//
// A frame, mainLoop(dt):
//   0. run the functions queued with runOnGameThread (every frame, even while stopped);
//   1. apply the pending scene replacement (only the latest request since the last frame);
//   2. the scheduler: due jobs, then the action manager's step; a transition whose effect
//      ended in this step is finished at once (the dispatcher is switched on again);
//   3. draw, when a renderer is set: beginFrame, visit the transition or the running scene,
//      endFrame, hand the frame to those waiting for it (screen captures), then the view's
//      swapBuffers. Drawing on demand (headless), the frame is drawn here only when someone
//      waits for its pixels; a reader of the scene as it stands (a screenshot) has it drawn
//      by drawForReading();
//   4. drain the autorelease pool; when a replaced scene was released in this frame, the
//      textures nothing holds any more leave the texture cache (and the GL).
// While the animation is stopped, a frame is only steps 0 and 4: no replacement, no time, no
// drawing. After end(), the next frame tears the scenes down and later frames do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/Geometry.h"

namespace ve {

class ActionManager;
class EventDispatcher;
class GLView;
class Image;
class Renderer;
class Scene;
class Scheduler;
class TransitionScene;

class Director {
public:
    using ReplaceSceneHook = std::function<void(Scene* outgoing, Scene* incoming)>;

    static Director* getInstance();

    // --- Scenes ---
    // The first scene: entered at once (no frame needed); with a scene already running it acts
    // as replaceScene. The hook is called with a null outgoing scene.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame; a later request before that
    // frame wins and the earlier scene is dropped without ever entering. A TransitionScene is
    // run as the effect between the two; a new replacement while one runs finishes it first.
    void replaceScene(Scene* scene);
    // The scene being run. During a transition this is already the incoming scene (it has
    // entered); the transition itself is getRunningTransition().
    Scene* getRunningScene() const { return runningScene_; }
    TransitionScene* getRunningTransition() const { return transition_; }
    // Called on every applied replacement, before the outgoing scene exits and the incoming
    // one enters, with the real incoming scene (a transition's scene, not the transition).
    void setReplaceSceneHook(ReplaceSceneHook hook) { replaceHook_ = std::move(hook); }

    // --- Frame ---
    void mainLoop(float dt);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Ends the engine at the next frame: scenes exit and are released, the view ends.
    void end() { endRequested_ = true; }
    bool isEnded() const { return ended_; }
    // Frames that ran steps 1 to 3.
    uint64_t getTotalFrames() const { return totalFrames_; }
    // Headless runs draw only what is looked at: with `onDemand`, a frame is drawn only when a
    // frame reader waits for it (readNextFrame, screen captures); everything else of the frame
    // runs as always. Off by default and after reset().
    void setDrawOnDemand(bool onDemand);
    bool isDrawOnDemand() const { return drawOnDemand_; }
    // Draws the running scene (or transition) as it stands now into the renderer's frame
    // target, for a reader of those pixels (a screenshot), drawing every frame or on demand
    // alike: no time passes, frame readers are not served and nothing is presented. False
    // when there is no renderer.
    bool drawForReading();
    // Frames actually drawn (for tests and benchmarks).
    uint64_t getDrawnFrames() const { return drawnFrames_; }
    // Thread-safe: `fn` runs on the game thread at the start of the next frame.
    void runOnGameThread(std::function<void()> fn);
    // `fn` gets the pixels of the next frame drawn (top row first, premultiplied), after it is
    // drawn and before it is presented, on the game thread; null when that frame is not drawn
    // (drawing off) or cannot be read back. Dropped uncalled by reset().
    void readNextFrame(std::function<void(const Image* frame)> fn);

    // --- View ---
    // Retained; the previous view is released. A view that carries its own renderer
    // (GLView::getRenderer) installs it; replacing such a view takes its renderer out again.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }
    // The design size once a design resolution is set, the frame size before; zero without
    // a view.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // View point (pixels, origin top-left) <-> design point (origin bottom-left).
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
    float getContentScaleFactor() const { return contentScaleFactor_; }
    // The runner's frame pacing; the engine itself only stores it.
    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    float getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }

    // Not owned; null switches drawing off. RenderTexture and Node::visit() draw through it.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    Scheduler* getScheduler() { return scheduler_.get(); }
    ActionManager* getActionManager() { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() { return eventDispatcher_.get(); }

    // Back to a fresh engine, between frames: scenes exit and are released; every job, action,
    // listener, touch, queued function, frame reader, cached sprite frame and cached texture
    // goes; the hook, view and renderer are cleared; settings return to their defaults; the
    // pool is drained.
    void reset();
    // A cache of a layer above the director (the sprite frames) that empties itself on every
    // reset, before the textures go. Steps are kept across resets.
    void addResetStep(std::function<void()> step) { resetSteps_.push_back(std::move(step)); }

private:
    Director();
    ~Director();
    void applyPendingScene();
    void finishTransition();
    void teardownScenes();
    void drawScene();
    // beginFrame, the visit of the transition or the running scene, endFrame.
    void renderSceneGraph();
    // Visits the running scene (the incoming one of a transition) without drawing, so the images
    // its frame shows that still wait for their pixels are queued on the decode workers; the
    // draw that follows takes them.
    void decodeAhead();
    void handOutFrame(const Image* frame);
    void runQueue();

    // Held by pointer so that this header stays light for its many includers.
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;

    Scene* runningScene_ = nullptr;
    Scene* pendingScene_ = nullptr;
    TransitionScene* transition_ = nullptr;
    ReplaceSceneHook replaceHook_;

    GLView* view_ = nullptr;
    Renderer* renderer_ = nullptr;
    float contentScaleFactor_ = 1;
    float animationInterval_;
    bool displayStats_ = false;
    bool animating_ = true;
    bool endRequested_ = false;
    bool ended_ = false;
    bool drawOnDemand_ = false;
    bool sceneLeft_ = false;
    bool lookAheadDue_ = false;  // a scene came in: its images are decoded ahead of its draw
    uint64_t totalFrames_ = 0;
    uint64_t drawnFrames_ = 0;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> draining_;
    std::vector<std::function<void(const Image*)>> frameReaders_;
    std::vector<std::function<void()>> resetSteps_;
};

}  // namespace ve
