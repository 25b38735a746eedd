// The headless harness: boots an Application (drawing off, or into a headless GL target when
// asked) with a fresh temporary writable folder, a seed and an asset folder, then drives it as
// a player would (time in frames of 1/60 s, taps / drags / releases at design points, the back
// key) and looks at what is on stage (nodes by class, name, tag or image; world bounding
// boxes), at the frames drawn and at the log.
//
// A test fails when a "missing asset" line is logged, unless it opts out, and when an
// error-level line is logged that it did not announce with expectErrorLog. One harness at a
// time (the engine is process-wide). A game-level harness derives from this class and uses the
// hooks (beforeLaunch, afterFrame, beforeTeardown) to plug in its own services.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/EventTouch.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"

namespace ve {
class Scene;
class Sprite;
}  // namespace ve

namespace ve::test {

struct LogLine {
    LogLevel level;
    std::string tag;
    std::string message;
};

class Harness {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    struct Options {
        // Default: the environment's VP_ASSET_DIR (set by ctest); empty = no search path.
        std::string assetDir;
        uint64_t seed = 1;
        Size frameSize{640, 1136};
        bool allowMissingAssets = false;
        // Log lines at this level and above are echoed to stderr as well.
        LogLevel echoLevel = LogLevel::Warning;
        // Draw every frame into a headless GL target of the frame size (when a context can be
        // made here and VE_DRAWING is not "off"; otherwise drawing stays off: see isDrawing).
        bool drawing = false;
    };

    // Resets the engine, creates the writable folder, sets search path, seed and log capture,
    // and gives the director a headless view of the frame size.
    Harness();
    explicit Harness(Options options);
    virtual ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Launches `app`: GL context attributes, then applicationDidFinishLaunching. Returns its
    // result. The harness owns the application until teardown.
    bool boot(std::unique_ptr<Application> app);
    template <typename App, typename... Args>
    App* boot(Args&&... args) {
        auto app = std::make_unique<App>(std::forward<Args>(args)...);
        App* raw = app.get();
        return boot(std::move(app)) ? raw : nullptr;
    }
    Application* app() const { return app_.get(); }

    // --- Time ---
    // Whole frames of 1/60 s (rounded to the nearest frame count).
    void advance(float seconds);
    void frames(int count);
    uint64_t frameCount() const { return frames_; }
    // Virtual seconds since boot.
    double time() const { return frames_ * static_cast<double>(kFrame); }

    // --- Input (design points; one finger, id 0, unless given) ---
    void press(const Vec2& point, int finger = 0);
    void move(const Vec2& point, int finger = 0);
    void release(const Vec2& point, int finger = 0);
    void cancel(const Vec2& point, int finger = 0);
    // Press and release at the same point, with no frame between.
    void tap(const Vec2& point);
    // The centre of the node's world bounding box.
    void tapNode(const Node* node);
    // Press, moves in `steps` frames, release.
    void drag(const Vec2& from, const Vec2& to, int steps = 10);
    void pressKey(EventKeyboard::KeyCode code);
    void releaseKey(EventKeyboard::KeyCode code);
    // Press and release of the back key (code 6).
    void back();

    // --- What is on stage ---
    Scene* scene() const;
    // Depth-first in drawing order, from the running scene (or `root`).
    std::vector<Node*> allNodes(const Node* root = nullptr) const;
    template <typename T>
    std::vector<T*> findAll(const Node* root = nullptr) const {
        std::vector<T*> found;
        for (Node* n : allNodes(root))
            if (auto* t = dynamic_cast<T*>(n))
                found.push_back(t);
        return found;
    }
    template <typename T>
    T* find(const Node* root = nullptr) const {
        auto all = findAll<T>(root);
        return all.empty() ? nullptr : all.front();
    }
    Node* findByName(const std::string& name, const Node* root = nullptr) const;
    Node* findByTag(int tag, const Node* root = nullptr) const;
    std::vector<Node*> findAllByTag(int tag, const Node* root = nullptr) const;
    // Sprites showing this image file.
    std::vector<Sprite*> findByImage(const std::string& fileName, const Node* root = nullptr) const;
    Sprite* findImage(const std::string& fileName, const Node* root = nullptr) const;
    // The content rectangle through the node-to-world transform.
    static Rect worldBox(const Node* node);
    // Running, visible with every ancestor, and with a displayed opacity above 0.
    static bool isShown(const Node* node);

    // --- Drawing ---
    // True when frames are drawn (Options::drawing and a GL context).
    bool isDrawing() const;
    // The last frame drawn, top row first, premultiplied; nullopt when not drawing.
    std::optional<Image> readFrame() const;

    // --- Log ---
    std::vector<LogLine> logs() const;
    // Lines whose message contains `text`.
    size_t countLogs(std::string_view text) const;
    bool logged(std::string_view text) const { return countLogs(text) > 0; }
    void clearLogs();
    std::vector<std::string> missingAssets() const;
    void allowMissingAssets(bool allow);
    // Announces an error-level line the test provokes: error lines whose message contains
    // `text` are accepted from now on, and the test fails at teardown when none came. Any other
    // error-level line fails the test where it is logged ("missing asset" lines follow
    // allowMissingAssets instead).
    void expectErrorLog(std::string_view text);

    // --- Environment ---
    const std::string& writablePath() const { return writablePath_; }
    const std::string& assetDir() const { return options_.assetDir; }
    // URLs the application asked to open (the harness's opener records them).
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    void setUrlOpenResult(bool opened) { urlOpenResult_ = opened; }

    // Ends the application and resets the engine (the destructor does it when not called).
    // Derived harnesses call it from their destructor so their hooks still run.
    void teardown();

protected:
    // After the engine is set up, before the application launches.
    virtual void beforeLaunch() {}
    // After every frame.
    virtual void afterFrame() {}
    // Before the engine is reset at teardown.
    virtual void beforeTeardown() {}

private:
    void onLog(LogLevel level, const std::string& tag, const std::string& message);
    // Fails the test for every announced error line that never came.
    void checkExpectedErrors();
    void touch(EventTouch::EventCode code, const Vec2& point, int finger);

    Options options_;
    std::unique_ptr<Application> app_;
    std::string writablePath_;
    uint64_t frames_ = 0;
    bool tornDown_ = false;
    std::vector<std::string> openedUrls_;
    bool urlOpenResult_ = true;

    mutable std::mutex logMutex_;
    std::vector<LogLine> logs_;
    bool allowMissing_ = false;
    struct ExpectedError {
        std::string text;
        size_t seen = 0;
    };
    std::vector<ExpectedError> expectedErrors_;
};

}  // namespace ve::test
