// The module's run inside a host process: set-up and teardown around GameApp, the frame, input,
// the background switch and the inspections, each behind its argument and state checks.
#include "apps/module/ModuleRuntime.h"

#include <cmath>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>

#include "apps/inspect/Inspect.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/core/Scene.h"
#include "engine/core/SurfaceGLView.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "game/root/GameApp.h"
#include "game/root/ModuleProcess.h"

namespace vp::module {

namespace {

// Runs one game inside a host process as a small state machine: not created, running, paused, and
// back to not created. A public call first checks the arguments it takes, then locks the shared
// state and marks its thread as inside the module; all but create go through whileRunning, which
// also demands a live module and the creating thread. Only then does the work reach the director,
// the game object or the store. A refusal comes back as a Result with its message, before the
// outputs are touched. create must come first; after destroy it may be called again.
constexpr const char* kTag = "module";
constexpr const char* kViewName = "velvetpageant";

// What the calls share, read and written with `mutex` held. `owner` means something only while
// `created` is true. `touchesDown` holds the ids that have begun and not yet ended or been
// cancelled, so it is empty while the module is paused.
struct State {
    std::mutex mutex;
    bool created = false;
    bool destroyed = false;  // created and destroyed at least once
    bool paused = false;
    std::thread::id owner;
    std::set<int> touchesDown;
    GameApp* app = nullptr;
};

// One state for the whole process, built on the first call; if two threads arrive together, the
// language lets one build it while the other waits.
State& state() {
    static State s;
    return s;
}

// A thread id has no to_string, so it is printed through a stream to reach the messages.
std::string threadName(std::thread::id id) {
    std::ostringstream out;
    out << id;
    return out.str();
}

// The module is running and the caller is its thread. The state's lock is held.
Result checkRunning(const State& s, const char* call) {
    // Asked before the thread check, because `owner` holds an old thread, or none, until create
    // sets it.
    if (!s.created) {
        return Result::badState(std::string(call) + ": the module " +
                                (s.destroyed ? "has been destroyed" : "is not created yet") +
                                "; call create first");
    }
    if (std::this_thread::get_id() != s.owner) {
        return Result::badState(
            std::string(call) + ": called on thread " + threadName(std::this_thread::get_id()) +
            ", but the module runs on thread " + threadName(s.owner) + ", the one that created it");
    }
    return Result::fine();
}

// Used by touch and backKey, after whileRunning has made sure the module runs. step and the
// inspections do not ask, so frames can still run while paused.
Result checkForeground(const State& s, const char* call) {
    if (s.paused)
        return Result::badState(std::string(call) + ": the module is paused; call resume first");
    return Result::fine();
}

// One flag per thread: a second thread finds its own flag clear and waits on the mutex, while the
// thread already inside is refused.
thread_local bool tInsideCall = false;

// Runs `body` with the state locked, unless the calling thread is already inside a call of the
// module: a host method that the frame called, calling back in, would otherwise wait for its
// own lock for ever (or tear the frame down under its feet).
template <typename F>
Result locked(const char* call, F&& body) {
    // Refused before Leave exists, so the return of the inner call cannot clear the flag that the
    // outer call still needs.
    if (tInsideCall) {
        return Result::badState(std::string(call) +
                                ": called from inside another call of the module (a host method "
                                "calling back); make the call once that one has returned");
    }
    tInsideCall = true;
    // Clears the flag on every way out, an exception included. It is declared before the lock, so
    // the mutex is released first and the flag falls after it.
    struct Leave {
        ~Leave() { tInsideCall = false; }
    } leave;
    State& s = state();
    std::lock_guard lock(s.mutex);
    return body(s);
}

// As locked, for a module that must be running and called on its own thread.
template <typename F>
Result whileRunning(const char* call, F&& body) {
    // The checks run under the same lock as the body, so no other thread can destroy the module
    // between the two.
    return locked(call, [&](State& s) {
        if (Result r = checkRunning(s, call); !r.ok())
            return r;
        return body(s);
    });
}

// "data" becomes "data/", "data/" stays as it is, and an empty path stays empty rather than
// turning into the root folder.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// Undoes create: the game, its scenes, the store, the textures (while the context exists), the
// view. Late host callbacks find no handler and are logged.
void tearDown(State& s) {
    ve::Director* director = ve::Director::getInstance();
    endModuleProcess();
    director->reset();  // scenes, textures, then the view and its GL context
    destroyGameApp();
    director->reset();
    ve::KeyValueStore::destroyInstance();
    // `destroyed` is left alone here: a failed launch also comes this way, and only destroy sets
    // it, for the wording in checkRunning.
    s.app = nullptr;
    s.created = false;
    s.paused = false;
    s.touchesDown.clear();
}

}  // namespace

// The argument checks come before the lock, so a bad argument is reported as such even while a
// module is running. After them the set-up goes from folders to audio, process, game and view, and
// the launch comes last, when all of these are in place.
Result ModuleRuntime::create(const CreateOptions& options) {
    if (options.width <= 0 || options.height <= 0 || options.width > kMaxSide ||
        options.height > kMaxSide) {
        return Result::badArgument("create: the surface size " + std::to_string(options.width) +
                                   " x " + std::to_string(options.height) + " is not within 1 to " +
                                   std::to_string(kMaxSide) + " pixels a side");
    }
    if (!options.host || !options.ads)
        return Result::badArgument("create: no host activity or ad plug-in given");
    if (options.writableFolder.empty())
        return Result::badArgument("create: no writable folder given");
    if (options.assetFolder.empty())
        return Result::badArgument("create: no asset folder given");
    std::error_code ec;
    // With an error code passed in, a path that is absent or cannot be read gives false instead of
    // an exception.
    if (!std::filesystem::is_directory(options.assetFolder, ec))
        return Result::badArgument("create: the asset folder " + options.assetFolder +
                                   " is not a folder");

    return locked("create", [&](State& s) {
        if (s.created) {
            return Result::badState("create: the module is already created (on thread " +
                                    threadName(s.owner) + "); destroy it first");
        }
        // Makes missing parents too; a folder that already exists is no error.
        std::filesystem::create_directories(options.writableFolder, ec);
        if (ec || !std::filesystem::is_directory(options.writableFolder, ec)) {
            return Result::badArgument("create: the writable folder " + options.writableFolder +
                                       " cannot be made: " + ec.message());
        }

        ve::Director* director = ve::Director::getInstance();
        // Clears what an earlier run may have left in the director before the new folders, game
        // and view are set.
        director->reset();
        ve::Log::resetMissingAssets();
        ve::FileUtils& files = ve::FileUtils::instance();
        files.setWritablePath(withSlash(options.writableFolder));
        files.setSearchPaths({withSlash(options.assetFolder)});
        // No sound device in the host's process: what would play is recorded.
        ve::AudioEngine& audio = ve::AudioEngine::getInstance();
        audio.useRecordingBackend(true);
        audio.clearRecords();

        startFreshModuleProcess(*options.host, *options.ads);
        GameApp* app = vp_game_main();
        if (!app)
            return Result::badState("create: the game could not be made (out of memory)");
        // Called before either view is made, as the attributes of a GL context count only when it
        // is created.
        app->initGLContextAttrs();
        const ve::Size frame(static_cast<float>(options.width), static_cast<float>(options.height));
        if (options.drawing)
            director->setOpenGLView(ve::SurfaceGLView::createHeadless(kViewName, frame));
        else
            director->setOpenGLView(ve::HeadlessGLView::create(kViewName, frame));
        // Filled in before the launch, so tearDown has a complete state to undo if the launch
        // fails. The lock is still held, so no other thread sees a module that is halfway through
        // launching.
        s.app = app;
        s.owner = std::this_thread::get_id();
        s.created = true;
        s.paused = false;
        s.touchesDown.clear();
        // A failed launch goes back to not created, so create can be tried again.
        if (!app->applicationDidFinishLaunching()) {
            tearDown(s);
            return Result::badState("create: the game's launch failed");
        }
        // Drawing is reported from the renderer that exists, not from the option that was asked
        // for.
        VE_LOGI(kTag, "created: %d x %d pixels, drawing %s, data in %s", options.width,
                options.height, director->getRenderer() ? "on" : "off",
                options.writableFolder.c_str());
        return Result::fine();
    });
}

Result ModuleRuntime::step(float seconds) {
    // The finite test cannot be dropped: a NaN is neither below 0 nor above the limit, so the two
    // comparisons would let it through. Both ends are accepted, 0 s and 10 s alike.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxFrameSeconds) {
        return Result::badArgument("step: a frame of " + std::to_string(seconds) +
                                   " s is not within 0 to " +
                                   std::to_string(static_cast<int>(kMaxFrameSeconds)) + " s");
    }
    return whileRunning("step", [&](State&) {
        ve::Director::getInstance()->mainLoop(seconds);
        return Result::fine();
    });
}

// Keeps each id's touches in matching order. With touch 0 up, BEGAN 0 is taken and a second BEGAN
// 0 refused; MOVED 0 then passes, ENDED 0 takes it off the set, and another ENDED 0 is refused as
// not down.
Result ModuleRuntime::touch(ve::EventTouch::EventCode code, int id, float x, float y) {
    using Code = ve::EventTouch::EventCode;
    const char* call = code == Code::BEGAN   ? "touchBegan"
                       : code == Code::MOVED ? "touchMoved"
                       : code == Code::ENDED ? "touchEnded"
                                             : "touchCancelled";
    if (id < 0)
        return Result::badArgument(std::string(call) + ": touch id " + std::to_string(id) +
                                   " is negative");
    if (!std::isfinite(x) || !std::isfinite(y))
        return Result::badArgument(std::string(call) + ": the point is not a finite number");
    return whileRunning(call, [&](State& s) {
        if (Result r = checkForeground(s, call); !r.ok())
            return r;
        const bool down = s.touchesDown.count(id) > 0;
        if (code == Code::BEGAN && down)
            return Result::badState(std::string(call) + ": touch " + std::to_string(id) +
                                    " is already down");
        if (code != Code::BEGAN && !down)
            return Result::badState(std::string(call) + ": touch " + std::to_string(id) +
                                    " is not down");
        // The set changes before the dispatch. A cancel takes the id off just as an end does, and
        // a move changes nothing.
        if (code == Code::BEGAN)
            s.touchesDown.insert(id);
        else if (code != Code::MOVED)
            s.touchesDown.erase(id);
        ve::Director::getInstance()->getEventDispatcher()->dispatchTouch(code, id, ve::Vec2(x, y));
        return Result::fine();
    });
}

Result ModuleRuntime::backKey() {
    return whileRunning("backKey", [&](State& s) {
        if (Result r = checkForeground(s, "backKey"); !r.ok())
            return r;
        ve::EventDispatcher* dispatcher = ve::Director::getInstance()->getEventDispatcher();
        // Press and release go out in one call, so no frame runs between them.
        dispatcher->dispatchKey(ve::EventKeyboard::KeyCode::KEY_BACK, true);
        dispatcher->dispatchKey(ve::EventKeyboard::KeyCode::KEY_BACK, false);
        return Result::fine();
    });
}

Result ModuleRuntime::pause() {
    return whileRunning("pause", [&](State& s) {
        if (s.paused)
            return Result::badState("pause: the module is already paused");
        // The fingers on the screen are lost when the app goes away.
        ve::EventDispatcher* dispatcher = ve::Director::getInstance()->getEventDispatcher();
        // The cancels go out before the game is told it enters the background. The set cannot
        // change under this loop, because a touch call made from a handler is refused by `locked`.
        // A finger still on the glass after resume must begin again: its MOVED or ENDED is refused
        // as not down.
        for (int id : s.touchesDown)
            dispatcher->dispatchTouch(ve::EventTouch::EventCode::CANCELLED, id, ve::Vec2::ZERO);
        s.touchesDown.clear();
        s.paused = true;
        s.app->applicationDidEnterBackground();
        return Result::fine();
    });
}

Result ModuleRuntime::resume() {
    return whileRunning("resume", [&](State& s) {
        if (!s.paused)
            return Result::badState("resume: the module is not paused");
        s.paused = false;
        s.app->applicationWillEnterForeground();
        return Result::fine();
    });
}

Result ModuleRuntime::sceneLayerName(std::string& name) {
    return whileRunning("sceneLayerName", [&](State&) {
        name = inspect::sceneLayerName(ve::Director::getInstance()->getRunningScene());
        return Result::fine();
    });
}

Result ModuleRuntime::sceneScale(float& scaleX, float& scaleY) {
    return whileRunning("sceneScale", [&](State&) {
        ve::Scene* scene = ve::Director::getInstance()->getRunningScene();
        // No number could stand for a missing scene, so the call is refused and both outputs keep
        // their old values, where sceneLayerName answers "none".
        if (!scene)
            return Result::badState("sceneScale: no scene is running");
        scaleX = scene->getScaleX();
        scaleY = scene->getScaleY();
        return Result::fine();
    });
}

Result ModuleRuntime::storeText(std::string& text) {
    return whileRunning("storeText", [&](State&) {
        // Starts from empty text, so a string used before is not added to and an empty store gives
        // an empty string.
        text.clear();
        for (const std::string& line :
             inspect::storeLines(ve::KeyValueStore::getInstance().entries()))
            text += line + "\n";
        return Result::fine();
    });
}

Result ModuleRuntime::isDrawing(bool& drawing) {
    return whileRunning("isDrawing", [&](State&) {
        drawing = ve::Director::getInstance()->getRenderer() != nullptr;
        return Result::fine();
    });
}

Result ModuleRuntime::destroy() {
    return whileRunning("destroy", [&](State& s) {
        tearDown(s);
        // From here on a refused call says the module has been destroyed, not that it was never
        // created. The state object itself stays, and the next create may come from another
        // thread, which then becomes the owner.
        s.destroyed = true;
        VE_LOGI(kTag, "destroyed");
        return Result::fine();
    });
}

}  // namespace vp::module
