// ScriptRunner: line reading, error messages and each command's effect and output.
#include "apps/velvet/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "apps/velvet/Session.h"
#include "engine/base/FrameTime.h"

namespace velvet {

namespace {

// Counted in 64 bits: the longest time a line may ask for is a day, 5 184 000 frames.
int64_t framesFor(float seconds) {
    // Rounds to the nearest frame instead of cutting. At 60 frames a second, 0.7 as a float is
    // slightly below 0.7 and gives 41.9999..., which must become 42. Less than half a frame gives
    // 0.
    return std::llround(static_cast<double>(seconds) * ve::kFramesPerSecond);
}

}  // namespace

ScriptRunner::ScriptRunner(Session& session, std::ostream& out, std::ostream& err)
    : session_(session), out_(out), err_(err) {}

void ScriptRunner::print(const std::string& line) {
    out_ << line << '\n';
}

void ScriptRunner::fail(const std::string& where, const std::string& message) {
    // Output printed so far goes out before the message, which keeps the two in order when both
    // streams end in the same place.
    out_.flush();
    err_ << "velvet: " << where << ": " << message << std::endl;
}

int ScriptRunner::run(std::istream& in, const std::string& source) {
    // The whole script is read and checked first: every malformed line is reported and none
    // runs, so a typo far down stops the run before anything happened.
    const CheckedScript script = checkScript(in, source);
    for (const ScriptError& e : script.errors)
        fail(e.where, e.message);
    if (!script.errors.empty())
        return kMalformed;

    for (const ScriptLine& l : script.commands) {
        int status = execute(l.command, l.where);
        // Flushed after each command, so whoever reads the output sees its result before the next
        // command starts.
        out_.flush();
        // Covers a failed expectation and also `quit`, for which execute returns kOk; only kGoOn
        // lets the loop continue.
        if (status != kGoOn)
            return status;
        // The game can ask to quit while a command runs its frames. That counts as success, and
        // the remaining lines are not run.
        if (session_.quitRequested()) {
            quit_ = true;
            return kOk;
        }
    }
    return kOk;
}

// Indexes `numbers` without checks; this relies on commands coming from parseLine, which has
// already matched the counts to the kind.
int ScriptRunner::execute(const Command& c, const std::string& where) {
    using Code = ve::EventTouch::EventCode;
    // Takes the index of the X, not of the point: a drag's end is point(2), numbers 2 and 3.
    auto point = [&](size_t i) { return ve::Vec2(c.numbers[i], c.numbers[i + 1]); };
    switch (c.kind) {
        case CommandKind::Wait:
            session_.frames(framesFor(c.numbers[0]));
            break;
        case CommandKind::Tap:
            session_.touch(Code::BEGAN, point(0));
            // The frame in between lets the game run once with the finger down before it is
            // lifted.
            session_.frames(1);
            session_.touch(Code::ENDED, point(0));
            break;
        case CommandKind::Press:
            session_.touch(Code::BEGAN, point(0));
            break;
        case CommandKind::Move:
            session_.touch(Code::MOVED, point(0));
            break;
        case CommandKind::Release:
            session_.touch(Code::ENDED, point(0));
            break;
        case CommandKind::Drag: {
            ve::Vec2 from = point(0), to = point(2);
            // At least one step, so a drag of 0 seconds still moves to its end before the release.
            const int64_t steps = std::max<int64_t>(1, framesFor(c.numbers[4]));
            session_.touch(Code::BEGAN, from);
            // Stops early once the game asks to quit; the touch is still ended below, so it is not
            // left open.
            for (int64_t i = 1; i <= steps && !session_.quitRequested(); ++i) {
                session_.frames(1);
                // Computed afresh from the step number, so rounding errors do not add up and the
                // last step gives exactly 1. A drag from x 0 to 100 in 0.05 s has 3 steps: about
                // 33.3, 66.7 and 100.
                const double along = static_cast<double>(i) / static_cast<double>(steps);
                session_.touch(Code::MOVED, from + (to - from) * static_cast<float>(along));
            }
            session_.touch(Code::ENDED, to);
            break;
        }
        case CommandKind::Back:
            session_.back();
            break;
        case CommandKind::Scene:
            print("scene " + session_.sceneName());
            break;
        case CommandKind::Tree:
            for (const std::string& line : session_.tree())
                print(line);
            break;
        case CommandKind::Store:
            for (const std::string& line : session_.store())
                print(line);
            break;
        case CommandKind::Set:
            session_.set(c);
            break;
        case CommandKind::Sounds:
            for (const std::string& line : session_.takeSounds())
                print(line);
            break;
        case CommandKind::Host:
            for (const std::string& line : session_.takeHostCalls())
                print(line);
            break;
        case CommandKind::Fire: {
            std::string error;
            // A refused event is a warning on the error stream: the script goes on and the exit
            // status is unaffected, unlike a failed expectation. Screenshots are treated the same
            // way.
            if (!session_.fire(c, error))
                fail(where, "warning: " + error);
            break;
        }
        case CommandKind::Screenshot: {
            std::string error;
            if (!session_.screenshot(c.text, error))
                fail(where, "warning: " + error);
            break;
        }
        case CommandKind::Background:
            session_.enterBackground();
            break;
        case CommandKind::Foreground:
            session_.enterForeground();
            break;
        case CommandKind::ExpectScene: {
            std::string running = session_.sceneName();
            // The names must match exactly, including case.
            if (running != c.text) {
                fail(where, "expected scene " + c.text + ", but the running scene is " + running);
                return kExpectationFailed;
            }
            break;
        }
        case CommandKind::ExpectImage:
            if (!session_.showsImage(c.text)) {
                fail(where, "expected image " + c.text + " on screen in " + session_.sceneName());
                return kExpectationFailed;
            }
            break;
        case CommandKind::Quit:
            // Set here as well as in run, so that quit() is true whether the script or the game
            // ended the run.
            quit_ = true;
            return kOk;
    }
    return kGoOn;
}

}  // namespace velvet
