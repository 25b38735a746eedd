// Session: engine set-up and teardown around GameApp, frames, input and the inspections.
#include "apps/velvet/Session.h"

#include <filesystem>

#include "apps/inspect/Inspect.h"
#include "apps/velvet/DesktopHost.h"
#include "apps/velvet/FrameOutput.h"
#include "apps/velvet/Overlay.h"
#include "apps/velvet/RunnerView.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TextureCache.h"
#include "game/root/GameApp.h"
#include "game/root/ModuleProcess.h"
#include "host/sim/SimulatedPhone.h"

namespace velvet {

namespace {

// Builds one complete run of the game on the process-wide engine, drives it frame by frame and
// takes it down again. create() admits one Session at a time and leaves a half-built one to the
// destructor, so failed set-up and normal teardown share the same path. A step advances the
// simulated phone's clock and the director by the same interval, while touches and the back key
// are offered to the overlay before the game. The scene and store inspections read the engine's
// singletons, whereas sounds and host calls are taken from their logs and so are reported once.
constexpr const char* kTag = "velvet";
constexpr const char* kTitle = "Velvet Pageant";
bool gSessionAlive = false;

// "data" becomes "data/" and "data/" stays as it is, so a file name can be appended directly. An
// empty path becomes "/".
std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

}  // namespace

Session::Session(Config config) : config_(std::move(config)) {}

std::unique_ptr<Session> Session::create(const Config& config, std::string& error) {
    // This exit builds no Session, so no destructor runs and the running session keeps its hold on
    // the flag.
    if (gSessionAlive) {
        error = "a session is already running";
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<Session> session(new Session(config));
    // Claimed before setUp() because the destructor clears it either way: after a failed set-up
    // the flag is false again and create() can be called once more, as main.cpp does when it falls
    // back to headless.
    gSessionAlive = true;
    if (!session->setUp(error))
        return nullptr;  // the destructor undoes what was done
    return session;
}

// The order matters: paths and seed before the game's module starts, the output before the view
// that takes it, the phone and overlay before the desktop host built on them, and the launch last.
// On false, members not reached yet are still null, which the destructor allows for.
bool Session::setUp(std::string& error) {
    config_.dataDir = withSlash(config_.dataDir);
    ve::Director* director = ve::Director::getInstance();
    director->reset();
    ve::Log::resetMissingAssets();

    // Folders and seed.
    std::error_code ec;
    // An existing folder is not an error for create_directories, so a later run can use the same
    // data folder again.
    std::filesystem::create_directories(config_.dataDir, ec);
    if (ec) {
        error = "cannot create the data folder " + config_.dataDir + ": " + ec.message();
        return false;
    }
    ve::FileUtils& files = ve::FileUtils::instance();
    files.setWritablePath(config_.dataDir);
    // Unlike a data folder that cannot be created, this does not stop the set-up.
    if (!std::filesystem::is_directory(config_.assetDir, ec))
        VE_LOGW(kTag, "no asset folder at %s: every image and sound will be missing",
                config_.assetDir.c_str());
    files.setSearchPaths({withSlash(config_.assetDir)});
    ve::Random::seed(config_.seed);

    // Sound: a real device only in a window; headless runs record what would play.
    ve::AudioEngine& audio = ve::AudioEngine::getInstance();
    audio.useRecordingBackend(!config_.window);
    audio.clearRecords();

    // Frames.
    if (config_.window) {
        output_ = FrameOutput::createWindow(kTitle, config_.windowHeight);
        if (!output_) {
            error = "cannot open a window";
            return false;
        }
    } else if (config_.drawing) {
        // Drawn only when looked at: the context waits for the first frame or read-back.
        output_ = FrameOutput::createHeadless(/*whenFirstNeeded=*/!config_.drawEveryFrame);
    } else {
        VE_LOGI(kTag, "drawing is off");
    }
    overlay_ = std::make_unique<Overlay>();
    director->setOpenGLView(RunnerView::create(output_.get(), overlay_->root()));
    // With drawing off output_ is null: the view above is still created, with a null output, and
    // no renderer is set here.
    if (output_ && output_->isDrawing())
        director->setRenderer(output_->renderer());
    // Headless, most frames are never looked at: they are drawn only when read.
    director->setDrawOnDemand(!config_.window && !config_.drawEveryFrame);

    // A fresh process: the store reopens in the data folder, globals and bridge start over.
    phone_ = std::make_unique<vp::host::SimulatedPhone>();
    // Needs the phone's host and ad plug-in, so the phone is made first. The writable path must
    // also be set by now, or the store would not open in this session's folder.
    startFreshModuleProcess(phone_->host, phone_->ads);
    desktop_ = std::make_unique<DesktopHost>(
        *phone_, *overlay_,
        DesktopHost::Config{config_.ads, config_.bannerHeight, config_.dataDir, config_.window});

    // The module's entry point, then the launch.
    app_ = vp_game_main();
    // app_ is a plain pointer that Session does not delete itself; the destructor ends the game
    // through destroyGameApp().
    if (!app_) {
        error = "the game could not be created";
        return false;
    }
    app_->initGLContextAttrs();
    if (!app_->applicationDidFinishLaunching()) {
        error = "the game's launch failed";
        return false;
    }
    return true;
}

// Also runs after a failed setUp(), when desktop_, phone_, overlay_ and output_ may be null.
// Resetting a null pointer does nothing; phone_ is the one dereferenced here, hence its check.
Session::~Session() {
    ve::Director* director = ve::Director::getInstance();
    endModuleProcess();
    // The desktop host goes before the phone and the overlay it was built on.
    desktop_.reset();
    if (phone_)
        phone_->uninstall();
    // Scenes go while the game still exists; then again once it is gone, because an
    // application's destructor may still release nodes or schedule work (the game's does not
    // today) and the next session must start from nothing.
    director->reset();
    destroyGameApp();
    director->reset();
    // The store stays open until the game is gone, so a save made while the game is being
    // destroyed still has a store to go to.
    ve::KeyValueStore::destroyInstance();
    // GL objects go while the context exists.
    overlay_.reset();
    ve::TextureCache::instance().removeAllTextures();
    output_.reset();
    phone_.reset();
    // Released last, so that a new session can start only after this one has left the engine.
    gSessionAlive = false;
}

// --- Time ---

void Session::step() {
    if (beforeFrame_)
        beforeFrame_();
    // The host and the director move by the same fixed kFrame whatever the wall time, so game time
    // depends on the number of frames and not on the machine's speed.
    desktop_->tick(kFrame);
    ve::Director::getInstance()->mainLoop(kFrame);
    // Counted before the after-frame hook: on the first step the before-frame hook sees
    // frameCount() as 0 and the after-frame hook sees 1.
    ++frames_;
    if (afterFrame_)
        afterFrame_();
}

void Session::frames(int64_t count) {
    // The quit test comes before each frame: a quit raised during frame 3 of 10 lets that frame
    // finish and skips the other 7. A zero or negative count plays nothing.
    for (int64_t i = 0; i < count && !quitRequested(); ++i)
        step();
}

// --- Input ---

void Session::touch(ve::EventTouch::EventCode code, const ve::Vec2& point) {
    using Code = ve::EventTouch::EventCode;
    // BEGAN settles who owns the touch until it ends, wherever the finger moves. If the overlay
    // takes it, the game sees none of its events; if not, the flag is false and the later events
    // fall through to the game's dispatcher.
    if (code == Code::BEGAN) {
        touchOnOverlay_ = overlay_->touchBegan(point);
        if (touchOnOverlay_)
            return;
    } else if (touchOnOverlay_) {
        // CANCELLED takes the else branch along with ENDED, so the overlay is told the touch is
        // over and the flag is cleared.
        if (code == Code::MOVED)
            overlay_->touchMoved(point);
        else
            overlay_->touchEnded(point);
        if (code != Code::MOVED)
            touchOnOverlay_ = false;
        return;
    }
    ve::Director* director = ve::Director::getInstance();
    director->getEventDispatcher()->dispatchTouch(code, 0, director->convertToUI(point));
}

void Session::back() {
    // A press the overlay uses stops here. Otherwise the game gets the press and the release
    // within this call, with no frame between them.
    if (overlay_->backKey())
        return;
    ve::EventDispatcher* dispatcher = ve::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKey(ve::EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher->dispatchKey(ve::EventKeyboard::KeyCode::KEY_BACK, false);
}

void Session::enterBackground() {
    // Repeated calls are not filtered: each one notifies the game, so a caller that may repeat
    // itself tests isInBackground() first.
    background_ = true;
    app_->applicationDidEnterBackground();
}

void Session::enterForeground() {
    background_ = false;
    app_->applicationWillEnterForeground();
}

// --- Inspection ---

std::string Session::sceneName() const {
    return inspect::sceneLayerName(ve::Director::getInstance()->getRunningScene());
}

std::vector<std::string> Session::tree() const {
    return inspect::treeLines(ve::Director::getInstance()->getRunningScene());
}

bool Session::showsImage(const std::string& file) const {
    return inspect::showsImage(ve::Director::getInstance()->getRunningScene(), file);
}

std::vector<std::string> Session::store() const {
    return inspect::storeLines(ve::KeyValueStore::getInstance().entries());
}

void Session::set(const Command& command) {
    ve::KeyValueStore& store = ve::KeyValueStore::getInstance();
    // command.text is the key; the type picks both the field that is read and the setter that
    // stores it.
    switch (command.valueType) {
        case ValueType::Bool:
            store.setBoolForKey(command.text, command.boolValue);
            break;
        case ValueType::Int:
            store.setIntegerForKey(command.text, command.intValue);
            break;
        case ValueType::Float:
            store.setFloatForKey(command.text, command.floatValue);
            break;
    }
    // Flushed at once, so the value does not wait for the game's next save. A failure is only
    // logged; the caller is not told.
    if (!store.flush())
        VE_LOGE(kTag, "the store could not be flushed after setting %s", command.text.c_str());
}

std::vector<std::string> Session::takeSounds() {
    using Call = ve::AudioRecord::Call;
    std::vector<std::string> lines;
    for (const ve::AudioRecord& record : ve::AudioEngine::getInstance().takeRecords()) {
        switch (record.call) {
            // A start keeps its "KIND FILE volume=V" head; " loop" follows it for a loop.
            case Call::PlayMusic:
                lines.push_back(record.describe() + (record.loop ? " loop" : ""));
                break;
            case Call::PlayEffect:
                // Kept across calls, since an effect may stop in a later batch: if id 7 starts as
                // tap.ogg now, its stop still reads "stop effect tap.ogg" when taken next time. An
                // id not in the map falls back to the record's own description.
                effectFiles_[record.id] = record.file;
                lines.push_back(record.describe() + (record.loop ? " loop" : ""));
                break;
            // A stop names the stopped effect's file (its id counts on across sessions of one
            // process, so it would not repeat).
            case Call::StopEffect: {
                auto it = effectFiles_.find(record.id);
                lines.push_back(it != effectFiles_.end() ? "stop effect " + it->second
                                                         : record.describe());
                break;
            }
            case Call::StopMusic:
            case Call::StopAllEffects:
                lines.push_back(record.describe());
                break;
            // Other kinds of record are taken from the log too, but give no line.
            default:
                break;
        }
    }
    return lines;
}

std::vector<std::string> Session::takeHostCalls() {
    std::vector<std::string> lines;
    for (const vp::host::HostCall& call : phone_->log.takeSinceLast())
        lines.push_back(call.line());
    return lines;
}

bool Session::fire(const Command& command, std::string& error) {
    using vp::host::AdEvent;
    using vp::host::FromThread;
    vp::host::SimulatedHost& host = phone_->host;
    vp::host::SimulatedAdPlugin& ads = phone_->ads;
    const std::string home = "home", gameover = "gameover";
    // Used by Banner and AdmobBanner; a command without a number passes 0.
    float arg = command.numbers.empty() ? 0.0f : command.numbers[0];
    // Starts false, so an event without a case below ends in the error branch.
    bool delivered = false;
    switch (command.event) {
        case FireEvent::RewardSuccess:
            delivered = host.callNative("rewardAdSuccessCallback", FromThread::Separate);
            break;
        case FireEvent::RewardFailed:
            delivered = host.callNative("rewardAdFailedCallback", FromThread::Separate);
            break;
        case FireEvent::Banner:
            delivered = host.callNativeFloat("resetviewscale", arg, FromThread::Separate);
            break;
        case FireEvent::BannerReset:
            delivered = host.callNative("resetviewscale1", FromThread::Separate);
            break;
        case FireEvent::ShareDone:
            // The desktop host hears of the share first, even if the game then turns out to have
            // no handler.
            desktop_->shareReported();
            delivered = host.callNative("saveShareCallback", FromThread::Separate);
            break;
        case FireEvent::VolumeOff:
            delivered = host.callNative("volumeOff", FromThread::Separate);
            break;
        case FireEvent::VolumeOn:
            delivered = host.callNative("volumeOn", FromThread::Separate);
            break;
        case FireEvent::AdmobBanner:
            // Height and availability are stored before the event goes out, so a handler that asks
            // the plug-in about the banner finds the new state.
            ads.setBannerHeight(home, arg);
            ads.setAvailable(home, true);
            delivered = ads.fire(AdEvent::BannerReceived, home, FromThread::Separate);
            break;
        case FireEvent::AdmobBannerFailed:
            ads.setAvailable(home, false);
            delivered = ads.fire(AdEvent::BannerFailed, home, FromThread::Separate);
            break;
        case FireEvent::AdmobPresented:
            delivered = ads.fire(AdEvent::FullScreenWillPresent, gameover, FromThread::Separate);
            break;
        case FireEvent::AdmobDismissed:
            delivered = ads.fire(AdEvent::FullScreenDismissed, gameover, FromThread::Separate);
            break;
    }
    if (!delivered) {
        // Relies on the enum's order: values from AdmobBanner on count as plug-in events. A plain
        // host callback added after it would get the wrong message.
        bool plugin = command.event >= FireEvent::AdmobBanner;
        error = std::string(fireEventName(command.event)) + ": " +
                (plugin ? "the game has not set the ad plug-in's listener yet"
                        : "the game has no handler for this callback");
    }
    return delivered;
}

// Takes no step: the scene is drawn for reading and frameCount() stays the same.
bool Session::screenshot(const std::string& path, std::string& error) const {
    if (!output_) {
        error = "drawing is off, so no screenshot: " + path;
        return false;
    }
    // The game as it stands after every command before this one, drawn every frame or not.
    ve::Director::getInstance()->drawForReading();
    return output_->saveFrame(path, overlay_->root(), error);
}

// --- The end ---

bool Session::quitRequested() const {
    // desktop_ is null until setUp() creates it and again during teardown, hence the test. A quit
    // from either the session or the desktop host is enough.
    return quit_ || (desktop_ && desktop_->quitRequested());
}

void Session::requestQuit() {
    // Nothing clears this flag, so the request holds for the rest of the session; a frame already
    // under way still finishes.
    quit_ = true;
}

}  // namespace velvet
