// The game as a phone app runs it inside its own process: created on the app's render thread
// with a surface size, a writable folder and an asset folder, then driven by that thread one
// frame at a time, with touches in surface pixels, the back key and the background switch.
// Every call checks its arguments and the module's state and answers with an error instead of
// doing something undefined; the JNI glue turns those errors into Java exceptions.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/EventTouch.h"

namespace vp::host {
class AdPlugin;
class HostActivity;
}  // namespace vp::host

namespace vp::module {

// Why a call was refused: a bad argument, or a call that does not fit the module's state.
enum class Refusal { None, Argument, State };

struct Result {
    Refusal refusal = Refusal::None;
    std::string message;

    bool ok() const { return refusal == Refusal::None; }
    static Result fine() { return {}; }
    static Result badArgument(std::string m) { return {Refusal::Argument, std::move(m)}; }
    static Result badState(std::string m) { return {Refusal::State, std::move(m)}; }
};

struct CreateOptions {
    int width = 0;  // surface size in pixels
    int height = 0;
    std::string writableFolder;  // the store and captures; created when missing
    std::string assetFolder;     // images, sounds, fonts of the art set
    bool drawing = true;         // false: no GL context at all
    // The phone side the game talks to; both must outlive the module (until destroy).
    vp::host::HostActivity* host = nullptr;
    vp::host::AdPlugin* ads = nullptr;
};

// One module per process, as on a phone; these functions are safe to call from any thread, but
// all but create() must come from the thread that called create() (its GL context is current
// there and the engine is not thread-safe).
class ModuleRuntime {
public:
    // The largest surface side accepted, in pixels.
    static constexpr int kMaxSide = 16384;
    // The longest frame accepted, in seconds (a phone that slept delivers a long first frame).
    static constexpr float kMaxFrameSeconds = 10.0f;

    static Result create(const CreateOptions& options);
    static Result step(float seconds);
    static Result touch(ve::EventTouch::EventCode code, int id, float x, float y);
    static Result backKey();
    static Result pause();
    static Result resume();
    // The running scene's layer class ("Level_Screen"), "none" without a scene.
    static Result sceneLayerName(std::string& name);
    // The running scene's horizontal and vertical scale.
    static Result sceneScale(float& scaleX, float& scaleY);
    // Every saved key as "KEY = VALUE" lines, in key order, each ending in a newline.
    static Result storeText(std::string& text);
    // Whether drawing is on (a GL context was made).
    static Result isDrawing(bool& drawing);
    static Result destroy();
};

}  // namespace vp::module
