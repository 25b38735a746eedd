// Harness: engine set-up and teardown, frame stepping, input at design points, node search
// and log capture.
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/core/Scene.h"
#include "engine/core/SurfaceGLView.h"
#include "engine/render/PngWriteQueue.h"
#include "engine/scene/Sprite.h"

namespace ve::test {

namespace fs = std::filesystem;

namespace {

// Only a message that starts with this text counts as a missing-asset line. The trailing space
// belongs to it, because missingAssets() cuts off exactly this length: "missing asset ui/a.png"
// gives "ui/a.png".
constexpr std::string_view kMissingAsset = "missing asset ";
// Set by the constructor and cleared at the end of teardown(), so a test may build a second
// harness once it has torn down the first, even if that object still lives.
bool gHarnessAlive = false;

// The returned path ends in a slash, so file names can be appended to it directly.
std::string makeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vp-harness-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy of
    // the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        ADD_FAILURE() << "cannot create a temporary writable folder";
        return fs::temp_directory_path().string() + "/";
    }
    return std::string(buffer.data()) + "/";
}

// Puts a node before its children, so the searches that return a first match prefer an ancestor to
// its descendants. The cast lets a search from a const root hand out nodes the test can change.
void collect(const Node* node, std::vector<Node*>& out) {
    out.push_back(const_cast<Node*>(node));
    for (Node* child : node->getChildren())
        collect(child, out);
}

}  // namespace

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : options_(std::move(options)) {
    if (gHarnessAlive)
        ADD_FAILURE() << "two harnesses at once: the engine is process-wide";
    gHarnessAlive = true;
    // An asset folder given in the options wins over the environment. With neither, the search
    // path list below stays empty.
    if (options_.assetDir.empty())
        if (const char* env = std::getenv("VP_ASSET_DIR"))
            options_.assetDir = env;
    allowMissing_ = options_.allowMissingAssets;

    Director* director = Director::getInstance();
    director->reset();
    Log::resetMissingAssets();
    // The sink captures this harness, so teardown() has to replace it before the members it writes
    // to are destroyed.
    Log::setSink([this](LogLevel level, const std::string& tag, const std::string& message) {
        onLog(level, tag, message);
    });

    writablePath_ = makeTempFolder();
    FileUtils& files = FileUtils::instance();
    files.setWritablePath(writablePath_);
    files.setSearchPaths(options_.assetDir.empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{options_.assetDir});
    Random::seed(options_.seed);
    // The result is read when a URL is opened, so setUrlOpenResult also affects an application
    // that is already running.
    Application::setUrlOpener([this](const std::string& url) {
        openedUrls_.push_back(url);
        return urlOpenResult_;
    });
    if (options_.drawing) {
        director->setOpenGLView(SurfaceGLView::createHeadless("harness", options_.frameSize));
    } else {
        director->setOpenGLView(HeadlessGLView::create("harness", options_.frameSize));
    }
}

Harness::~Harness() {
    // Virtual calls made from here reach only Harness's own empty hooks. When a derived destructor
    // has already called teardown(), this call returns at once.
    teardown();
}

void Harness::teardown() {
    if (tornDown_)
        return;
    // Set before the hook and the resets run, so a nested call does not start a second teardown.
    tornDown_ = true;
    beforeTeardown();
    Director* director = Director::getInstance();
    // Scenes go while the application still exists; then again once it is gone, because an
    // application's destructor may still release nodes or schedule work and the next test must
    // start from nothing.
    director->reset();
    app_.reset();
    director->reset();
    // Photos still being written land (or log their failure) before the folder goes.
    PngWriteQueue::instance().finish();
    Application::setUrlOpener({});
    FileUtils& files = FileUtils::instance();
    files.setSearchPaths({});
    files.setWritablePath(fs::temp_directory_path().string());
    std::error_code ec;
    // The error_code overload reports a failure instead of throwing, which matters because this
    // also runs inside a destructor.
    fs::remove_all(writablePath_, ec);
    // The sink stays until here so that lines logged by the resets and the photo writes are still
    // judged. Only then are the counts of expected errors final.
    Log::setSink({});
    Log::resetMissingAssets();
    checkExpectedErrors();
    gHarnessAlive = false;
}

bool Harness::boot(std::unique_ptr<Application> app) {
    if (!app) {
        ADD_FAILURE() << "boot without an application";
        return false;
    }
    // Ownership passes before the hook, so app() already works in beforeLaunch(). An application
    // whose launch returns false is also kept until teardown.
    app_ = std::move(app);
    beforeLaunch();
    app_->initGLContextAttrs();
    return app_->applicationDidFinishLaunching();
}

// --- Time ---

void Harness::advance(float seconds) {
    // Rounding absorbs the inexact 1/60: 0.5 s gives 30 frames. Less than half a frame gives none:
    // 0.008 s is 0.48 of a frame and rounds to 0.
    frames(static_cast<int>(std::lround(seconds / static_cast<double>(kFrame))));
}

void Harness::frames(int count) {
    Director* director = Director::getInstance();
    for (int i = 0; i < count; ++i) {
        director->mainLoop(kFrame);
        // Counted before the hook, so frameCount() inside afterFrame() includes the frame just
        // run.
        ++frames_;
        afterFrame();
    }
}

// --- Input ---

void Harness::touch(EventTouch::EventCode code, const Vec2& point, int finger) {
    Director* director = Director::getInstance();
    director->getEventDispatcher()->dispatchTouch(code, finger, director->convertToUI(point));
}

void Harness::press(const Vec2& point, int finger) {
    touch(EventTouch::EventCode::BEGAN, point, finger);
}

void Harness::move(const Vec2& point, int finger) {
    touch(EventTouch::EventCode::MOVED, point, finger);
}

void Harness::release(const Vec2& point, int finger) {
    touch(EventTouch::EventCode::ENDED, point, finger);
}

void Harness::cancel(const Vec2& point, int finger) {
    touch(EventTouch::EventCode::CANCELLED, point, finger);
}

void Harness::tap(const Vec2& point) {
    press(point);
    release(point);
}

void Harness::tapNode(const Node* node) {
    if (!node) {
        ADD_FAILURE() << "tapNode with a null node";
        return;
    }
    // The tap is sent to a point, not to the node, so another node lying over that centre may take
    // it.
    Rect box = worldBox(node);
    tap(Vec2(box.getMidX(), box.getMidY()));
}

// With 10 steps from x = 0 to x = 100 the moves land on 10, 20 and so on to 100, each after one
// frame. The last move is at the release point, and no frame runs between them. With 0 steps it is
// a press at one point and a release at the other.
void Harness::drag(const Vec2& from, const Vec2& to, int steps) {
    press(from);
    for (int i = 1; i <= steps; ++i) {
        frames(1);
        float t = static_cast<float>(i) / static_cast<float>(steps);
        move(from + (to - from) * t);
    }
    release(to);
}

void Harness::pressKey(EventKeyboard::KeyCode code) {
    Director::getInstance()->getEventDispatcher()->dispatchKey(code, true);
}

void Harness::releaseKey(EventKeyboard::KeyCode code) {
    Director::getInstance()->getEventDispatcher()->dispatchKey(code, false);
}

void Harness::back() {
    pressKey(EventKeyboard::KeyCode::KEY_BACK);
    releaseKey(EventKeyboard::KeyCode::KEY_BACK);
}

// --- Stage ---

Scene* Harness::scene() const {
    return Director::getInstance()->getRunningScene();
}

// A null root means the running scene, and without one the list is empty. The pointers are a
// snapshot that keeps no node alive, so search again after stepping frames.
std::vector<Node*> Harness::allNodes(const Node* root) const {
    std::vector<Node*> out;
    if (!root)
        root = scene();
    if (root)
        collect(root, out);
    return out;
}

// When several nodes share the name, the first in allNodes() order is returned.
Node* Harness::findByName(const std::string& name, const Node* root) const {
    for (Node* n : allNodes(root))
        if (n->getName() == name)
            return n;
    return nullptr;
}

Node* Harness::findByTag(int tag, const Node* root) const {
    for (Node* n : allNodes(root))
        if (n->getTag() == tag)
            return n;
    return nullptr;
}

std::vector<Node*> Harness::findAllByTag(int tag, const Node* root) const {
    std::vector<Node*> found;
    for (Node* n : allNodes(root))
        if (n->getTag() == tag)
            found.push_back(n);
    return found;
}

std::vector<Sprite*> Harness::findByImage(const std::string& fileName, const Node* root) const {
    std::vector<Sprite*> found;
    for (Sprite* s : findAll<Sprite>(root))
        if (s->getFileName() == fileName)
            found.push_back(s);
    return found;
}

Sprite* Harness::findImage(const std::string& fileName, const Node* root) const {
    auto found = findByImage(fileName, root);
    return found.empty() ? nullptr : found.front();
}

// The node is used unchecked, so callers must rule out null first, as tapNode does.
Rect Harness::worldBox(const Node* node) {
    return node->getNodeToWorldTransform().applyToRect(Rect(Vec2::ZERO, node->getContentSize()));
}

bool Harness::isShown(const Node* node) {
    if (!node || !node->isRunning() || node->getDisplayedOpacity() == 0)
        return false;
    // Hiding a parent leaves the child's own visible flag as it was, so each ancestor has to be
    // asked.
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

// --- Drawing ---

bool Harness::isDrawing() const {
    // Asks the director rather than the options, so a renderer attached after construction counts
    // too.
    return Director::getInstance()->getRenderer() != nullptr;
}

std::optional<Image> Harness::readFrame() const {
    // The cast gives null for a view of another kind or for no view, and both end as nullopt.
    auto* view = dynamic_cast<SurfaceGLView*>(Director::getInstance()->getOpenGLView());
    return view ? view->readFrame() : std::nullopt;
}

// --- Log ---

void Harness::onLog(LogLevel level, const std::string& tag, const std::string& message) {
    bool missing = message.rfind(kMissingAsset, 0) == 0;
    // The verdicts are reached under the lock but reported after it is released, so echoing and
    // test failures never run while logMutex_ is held.
    bool failMissing;
    bool unexpectedError = false;
    {
        std::lock_guard lock(logMutex_);
        logs_.push_back({level, tag, message});
        failMissing = missing && !allowMissing_;
        // A missing-asset line is left out even at error level: allowMissing_ alone decides about
        // it.
        if (level >= LogLevel::Error && !missing) {
            unexpectedError = true;
            // The loop does not stop at the first match: with "disk" and "disk full" both
            // expected, the line "disk full" counts for both.
            for (ExpectedError& expected : expectedErrors_) {
                if (message.find(expected.text) != std::string::npos) {
                    ++expected.seen;
                    unexpectedError = false;
                }
            }
        }
    }
    if (level >= options_.echoLevel)
        std::fprintf(stderr, "[log %s] %s\n", tag.c_str(), message.c_str());
    if (failMissing)
        ADD_FAILURE() << message << " (a test that expects it calls allowMissingAssets)";
    if (unexpectedError)
        ADD_FAILURE() << "error logged [" << tag << "] " << message
                      << " (a test that provokes it calls expectErrorLog)";
}

void Harness::expectErrorLog(std::string_view text) {
    std::lock_guard lock(logMutex_);
    // Expecting the same text twice does not demand two lines, since one matching line raises both
    // counts.
    expectedErrors_.push_back({std::string(text), 0});
}

void Harness::checkExpectedErrors() {
    std::lock_guard lock(logMutex_);
    for (const ExpectedError& expected : expectedErrors_)
        if (expected.seen == 0)
            ADD_FAILURE() << "the expected error line \"" << expected.text << "\" was not logged";
    expectedErrors_.clear();
}

std::vector<LogLine> Harness::logs() const {
    std::lock_guard lock(logMutex_);
    return logs_;
}

size_t Harness::countLogs(std::string_view text) const {
    std::lock_guard lock(logMutex_);
    size_t n = 0;
    for (const LogLine& line : logs_)
        if (line.message.find(text) != std::string::npos)
            ++n;
    return n;
}

// The counts of expected errors are kept, so an announced error logged before the clearing still
// satisfies teardown. missingAssets() does start again from nothing, as it reads these lines.
void Harness::clearLogs() {
    std::lock_guard lock(logMutex_);
    logs_.clear();
}

// Names come in the order logged, and a name logged twice is listed twice.
std::vector<std::string> Harness::missingAssets() const {
    std::lock_guard lock(logMutex_);
    std::vector<std::string> names;
    for (const LogLine& line : logs_)
        if (line.message.rfind(kMissingAsset, 0) == 0)
            names.push_back(line.message.substr(kMissingAsset.size()));
    return names;
}

// Affects only lines logged from now on; a failure already reported stays.
void Harness::allowMissingAssets(bool allow) {
    std::lock_guard lock(logMutex_);
    allowMissing_ = allow;
}

}  // namespace ve::test
