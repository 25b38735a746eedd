// GameHarness: the game booted on the engine harness with the simulated phone side.
#include "tests/support/game/GameHarness.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/scene/Sprite.h"
#include "game/root/ModuleProcess.h"
#include "tools/artgen/Manifest.h"

namespace vp::test {

GameHarness::GameHarness() : GameHarness(Options{}) {}

// The base constructor has already made the writable folder and installed its own URL opener,
// which freshProcessState() then replaces.
GameHarness::GameHarness(Options options) : Harness(options), gameOptions_(options) {
    freshProcessState();
}

GameHarness::~GameHarness() {
    // Called while this class's overrides are still in force, so its beforeTeardown() runs.
    teardown();
}

void GameHarness::freshProcessState() {
    // The store reopens in this harness's writable folder on first use.
    if (phone_)
        phone_->uninstall();
    // The new phone has to exist before the module process starts, since the process is given its
    // host and ads.
    phone_ = std::make_unique<vp::host::SimulatedPhone>();
    startFreshModuleProcess(phone_->host, phone_->ads);
    installUrlOpener();
    ve::AudioEngine& audio = ve::AudioEngine::getInstance();
    audio.useRecordingBackend(true);
    audio.end();
    // Cleared last, so anything recorded while the engine was being ended does not show up in the
    // test.
    audio.clearRecords();
}

// From here on URLs are recorded in urls_, and the base class's openedUrls() no longer sees them.
// A relaunch comes through here too and forgets the earlier ones.
void GameHarness::installUrlOpener() {
    urls_.clear();
    urls_.setFailingWhen({});
    urls_.setFailing(false);
    ve::Application::setUrlOpener(urls_.function());
}

// Records that start no sound are dropped, not kept for a later call. Use takeAudioLines() when
// those matter as well.
std::vector<std::string> GameHarness::takeSounds() {
    std::vector<std::string> files;
    for (const ve::AudioRecord& record : ve::AudioEngine::getInstance().takeRecords()) {
        if (!record.startsSound())
            continue;
        expectKnownAsset(record.file);
        files.push_back(record.file);
    }
    return files;
}

std::vector<std::string> GameHarness::takeAudioLines() {
    std::vector<std::string> lines;
    for (const ve::AudioRecord& record : ve::AudioEngine::getInstance().takeRecords()) {
        if (record.startsSound())
            expectKnownAsset(record.file);
        lines.push_back(record.describe());
    }
    return lines;
}

bool GameHarness::readyForFirstLaunch() {
    if (gameApp_) {
        ADD_FAILURE() << "launch called twice; use relaunch for a second process";
        return false;
    }
    return true;
}

void GameHarness::prepareRelaunch() {
    ve::Director* director = ve::Director::getInstance();
    // The director was given a bare pointer to the renderer, so it must let go before renderer_ is
    // destroyed. The writable folder is left alone, so files saved by the first process are there
    // for the second.
    director->reset();  // also drops the renderer: a new process draws only when asked again
    renderer_.reset();
    surface_.reset();
    director->setOpenGLView(ve::HeadlessGLView::create("harness", gameOptions_.frameSize));
    freshProcessState();
}

void GameHarness::beforeLaunch() {}

void GameHarness::afterFrame() {
    // Looks at the stage as each frame leaves it, so a sprite added and removed within one frame
    // is not checked.
    checkStageNames();
}

// Calling it again while drawing is on changes nothing. On failure neither surface nor renderer is
// kept, so a later call tries afresh.
bool GameHarness::enableDrawing() {
    if (renderer_)
        return true;
    ve::Director* director = ve::Director::getInstance();
    ve::Size frame = gameOptions_.frameSize;
    surface_ =
        ve::HeadlessSurface::create(static_cast<int>(frame.width), static_cast<int>(frame.height));
    if (!surface_)
        return false;
    renderer_ = ve::GLRenderer::create();
    if (!renderer_) {
        // Without a renderer the surface would never be drawn to, yet readFrame() would still read
        // it.
        surface_.reset();
        return false;
    }
    renderer_->setFrameTarget(surface_->framebuffer(), surface_->width(), surface_->height());
    renderer_->setDesignSize(director->getWinSize());
    // The director gets a plain pointer; ownership stays with renderer_.
    director->setRenderer(renderer_.get());
    return true;
}

// Harness::readFrame is not virtual, so this one only hides it: a call through a Harness reference
// still asks the director's view instead of this surface.
std::optional<ve::Image> GameHarness::readFrame() const {
    if (!surface_)
        return std::nullopt;
    return surface_->readPixels();
}

// Runs before the base class resets the director or destroys the application it owns. The renderer
// is detached first because it is destroyed below. The phone is uninstalled but not destroyed, so
// hostCalls() can still be read after teardown.
void GameHarness::beforeTeardown() {
    ve::Director::getInstance()->setRenderer(nullptr);
    endModuleProcess();
    if (phone_)
        phone_->uninstall();
    // Closed while the writable folder still exists.
    ve::KeyValueStore::destroyInstance();
    renderer_.reset();
    surface_.reset();
}

ve::KeyValueStore& GameHarness::store() const {
    return ve::KeyValueStore::getInstance();
}

std::string GameHarness::storePath() const {
    // writablePath() already ends in a slash.
    return writablePath() + ve::KeyValueStore::kDefaultFileName;
}

std::vector<std::string> GameHarness::hostCalls() const {
    return phone_->log.lines();
}

std::vector<std::string> GameHarness::takeHostCalls() {
    std::vector<std::string> lines;
    for (const vp::host::HostCall& call : phone_->log.takeSinceLast())
        lines.push_back(call.line());
    return lines;
}

bool GameHarness::hostCallback(std::string_view name, FromThread where) {
    return phone_->host.callNative(name, where);
}

bool GameHarness::hostCallbackFloat(std::string_view name, float value, FromThread where) {
    return phone_->host.callNativeFloat(name, value, where);
}

std::optional<std::string> GameHarness::hostCallbackString(std::string_view name,
                                                           FromThread where) {
    return phone_->host.callNativeString(name, where);
}

bool GameHarness::adEvent(AdEvent event, std::string_view name, FromThread where) {
    return phone_->ads.fire(event, std::string(name), where);
}

void GameHarness::expectKnownAsset(const std::string& name) {
    if (!checkManifest_ || vp::assets::isKnownAsset(name))
        return;
    // The set remembers names already reported. The stage is checked after every frame, so a
    // sprite with an unknown image shown for 60 frames gives one failure, not 60.
    if (unknown_.insert(name).second) {
        ADD_FAILURE() << "the game asked for \"" << name << "\", which the art set does not have";
    }
}

void GameHarness::checkStageNames() {
    if (!checkManifest_)
        return;
    for (ve::Sprite* sprite : findAll<ve::Sprite>()) {
        const std::string& name = sprite->getFileName();
        // A sprite without a file name has nothing to look up and is passed over.
        if (!name.empty())
            expectKnownAsset(name);
    }
}

}  // namespace vp::test
