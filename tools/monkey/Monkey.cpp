// The monkey's play and its rules: events drawn from one seeded source, delivered through the
// runner's headless session, and the checks after each of them.
#include "tools/monkey/Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>

#include "apps/velvet/Script.h"
#include "apps/velvet/Session.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItem.h"
#include "game/app/GameGlobals.h"
#include "game/app/Phases.h"
#include "game/app/SavedKeys.h"
#include "tools/artgen/Manifest.h"
#include "tools/monkey/HostThread.h"

namespace monkey {

namespace {

using velvet::Command;
using velvet::CommandKind;
using velvet::FireEvent;
using velvet::Session;
using Code = ve::EventTouch::EventCode;

// Random points and the boxes offered as targets are kept within this width and the height below.
constexpr float kWidth = 640;
constexpr float kHeight = 1136;
constexpr double kFrame = Session::kFrame;
// A scene that neither changes nor answers for this long has no way out.
constexpr double kStuckSeconds = 60;
// The map with nothing pending: no countdown flag, no share flag after this long.
constexpr double kSettledOnMap = 3;

const std::vector<FireEvent> kCallbacks = {
    FireEvent::RewardSuccess,  FireEvent::RewardFailed,   FireEvent::Banner,
    FireEvent::BannerReset,    FireEvent::ShareDone,      FireEvent::VolumeOff,
    FireEvent::VolumeOn,       FireEvent::AdmobBanner,    FireEvent::AdmobBannerFailed,
    FireEvent::AdmobPresented, FireEvent::AdmobDismissed,
};

// Keys a launch rewrites on purpose: not "lost" when they differ after a restart.
bool rewrittenAtLaunch(const std::string& key) {
    return key == saved_keys::kAdScaleRatio || key == saved_keys::kReviewCancel;
}

// One run from first launch to report. play() alternates oneEvent() and check(); the events move
// time through advance(), which also watches for scene changes, and the first fail() ends the loop
// through report_.ok().
class Monkey {
public:
    explicit Monkey(const Config& config) : config_(config), random_(config.seed) {}

    Report play() {
        installLogCheck();
        if (!start())
            return report_;
        while (report_.eventsRun < config_.events && report_.ok()) {
            // A quit may have come during the last event, so it is dealt with before the next one
            // is drawn. The relaunch itself does not count as an event.
            if (session_->quitRequested()) {
                restart();
                if (!report_.ok())
                    break;
            }
            ++report_.eventsRun;
            oneEvent();
            check();
        }
        // Lifts a finger still down at the end. After a relaunch that failed there is no session,
        // though pressed_ may still be set, hence the second test.
        if (pressed_ && session_)
            session_->touch(Code::ENDED, pressPoint_);
        // The host thread ends before its count is read, which makes the count final, and before
        // the session goes, so no native call arrives while it is torn down.
        host_.stop();
        report_.hostThreadCalls = host_.calls();
        session_.reset();
        ve::Log::setSink({});
        return report_;
    }

private:
    // --- Session ---
    bool start() {
        Session::Config c;
        c.dataDir = config_.dataDir;
        c.assetDir = config_.assetDir;
        // Every relaunch gets a different but repeatable game seed: with seed 7 the second restart
        // runs on 9.
        c.seed = config_.seed + static_cast<uint64_t>(report_.restarts);
        c.drawing = config_.drawing;
        // Ten equal draws: 0 to 5 reward the player, 6 to 8 fail, 9 gives no answer. The choice
        // holds until the next launch.
        const int answer = pick(0, 9);
        c.ads = answer < 6   ? velvet::AdAnswer::Reward
                : answer < 9 ? velvet::AdAnswer::Fail
                             : velvet::AdAnswer::None;
        std::string error;
        session_ = Session::create(c, error);
        if (!session_) {
            fail("the session could not start: " + error);
            return false;
        }
        // A finger held when the last session quit does not carry over to this one.
        pressed_ = false;
        // Clearing the name lets noteScene() count the first scene and restart its clocks even
        // when the old session ended on a scene of the same name.
        scene_.clear();
        noteScene();
        // The factor keeps the host's seeds of neighbouring runs apart: seed 7 uses 7000, 7001 and
        // so on, seed 8 starts at 8000.
        if (config_.hostThread)
            host_.start(config_.seed * 1000 + static_cast<uint64_t>(report_.restarts));
        return true;
    }

    // The game quit (the exit dialog): a new process on the same data, and every saved value
    // must have survived.
    void restart() {
        const auto before = ve::KeyValueStore::getInstance().entries();
        host_.stop();  // a process ends with its host
        session_.reset();
        ++report_.restarts;
        if (!start())
            return;
        // Indexed by key because the order of the entries may differ after the relaunch; values
        // are compared as text.
        std::map<std::string, std::string> after;
        for (const auto& e : ve::KeyValueStore::getInstance().entries())
            after[e.key] = e.text();
        // Goes through the old keys, so ones the new launch adds are no failure.
        for (const auto& e : before) {
            if (rewrittenAtLaunch(e.key))
                continue;
            auto it = after.find(e.key);
            if (it == after.end() || it->second != e.text()) {
                fail("the saved key " + e.key + " = " + e.text() + " was " +
                     (it == after.end() ? std::string("lost") : "changed to " + it->second) +
                     " by a restart");
                return;
            }
        }
    }

    // --- Events ---
    void oneEvent() {
        // With no finger down, the thousand rolls split into 56% taps, 12% drags, 8% presses and
        // 24% for otherEvent(). With one down it is 55% moves, 35% releases and 10% other events.
        const int roll = pick(0, 999);
        if (pressed_) {
            // A finger is down: move it, lift it, or do something else meanwhile.
            if (roll < 550) {
                movePressed();
            } else if (roll < 900) {
                say("release");
                session_->touch(Code::ENDED, pressPoint_);
                pressed_ = false;
                advance(pickFrames());
            } else {
                // A fresh roll is needed: the present one is 900 or more and could never reach the
                // waits and back presses in otherEvent().
                otherEvent(pick(0, 999));
            }
            return;
        }
        if (roll < 560) {
            tap(target());
        } else if (roll < 680) {
            drag();
        } else if (roll < 760) {
            press();
        } else {
            otherEvent(roll);
        }
    }

    // The thresholds continue those of oneEvent(), which passes on rolls from 760: 80 in a
    // thousand wait, 50 go back, 60 fire a callback, 25 visit the background and 25 open a phase.
    // Changing a limit there shifts the share of waits here. A fresh roll from a held finger
    // mostly waits, 840 times in a thousand.
    void otherEvent(int roll) {
        if (roll < 840) {
            say("wait");
            advance(pick(30, 360));
        } else if (roll < 890) {
            // A player gives a scene some time before backing out of it.
            if (report_.gameSeconds - sceneSince_ < 30 && pick(0, 3) != 0) {
                // In a scene's first 30 game seconds three of four back presses turn into a tap.
                tap(target());
                return;
            }
            say("back");
            session_->back();
            // Counted before time advances: if the press changes the scene, noteScene() sets the
            // count back to 0 during the steps below.
            ++backsSinceChange_;
            advance(pickFrames());
        } else if (roll < 950) {
            fireCallback();
        } else if (roll < 975) {
            say("background");
            session_->enterBackground();
            // The session is still stepped while in the background, so what the game does with
            // those frames is exercised too.
            advance(pick(1, 120));
            session_->enterForeground();
            advance(pickFrames());
        } else {
            openPhase();
        }
    }

    // The frame between the two touches lets the game run once with the finger down.
    void tap(ve::Vec2 p) {
        say("tap " + point(p));
        session_->touch(Code::BEGAN, p);
        advance(1);
        session_->touch(Code::ENDED, p);
        advance(pickFrames());
    }

    void drag() {
        const ve::Vec2 from = target();
        // One drag in three ends at any point of the screen, the others on a second target.
        const ve::Vec2 to = pick(0, 2) == 0 ? anywhere() : target();
        const int steps = pick(2, 60);
        say("drag " + point(from) + " " + point(to));
        session_->touch(Code::BEGAN, from);
        for (int i = 1; i <= steps; ++i) {
            advance(1);
            // Runs from 1/steps to 1, so the last move reaches the point where the finger lifts:
            // four steps give 0.25, 0.5, 0.75 and 1.
            const float t = static_cast<float>(i) / steps;
            session_->touch(Code::MOVED, from + (to - from) * t);
        }
        session_->touch(Code::ENDED, to);
        advance(pickFrames());
    }

    // Leaves the finger down on purpose. pressed_ sends the following events to the other half of
    // oneEvent(), until a release or a relaunch clears it.
    void press() {
        pressPoint_ = target();
        say("press " + point(pressPoint_));
        session_->touch(Code::BEGAN, pressPoint_);
        pressed_ = true;
        advance(pick(1, 10));
    }

    // One move in four jumps anywhere; the rest shift by up to 60 on each axis, clamped to the
    // screen. The new point is kept because the release has to happen where the finger last was.
    void movePressed() {
        pressPoint_ = pick(0, 3) == 0
                          ? anywhere()
                          : ve::Vec2(std::clamp(pressPoint_.x + pickF(-60, 60), 0.f, kWidth),
                                     std::clamp(pressPoint_.y + pickF(-60, 60), 0.f, kHeight));
        say("move " + point(pressPoint_));
        session_->touch(Code::MOVED, pressPoint_);
        advance(pick(1, 4));
    }

    void fireCallback() {
        Command c;
        c.kind = CommandKind::Fire;
        // pick() includes its upper end, hence the size less one.
        c.event = kCallbacks[static_cast<size_t>(pick(0, static_cast<int>(kCallbacks.size()) - 1))];
        // These two events carry a height. Seven in eight lie between 0 and 180; the eighth is
        // drawn up to 1400, which can exceed the whole screen's 1136.
        if (c.event == FireEvent::Banner || c.event == FireEvent::AdmobBanner)
            c.numbers.push_back(static_cast<float>(pick(0, 7) == 0 ? pick(0, 1400) : pick(0, 180)));
        say(std::string("fire ") + std::string(velvet::fireEventName(c.event)));
        std::string error;
        session_->fire(c, error);  // refused before the game set its listener: fine
        advance(pickFrames());
    }

    // A phase opened as if the one before had been finished (the map reads it when built).
    void openPhase() {
        Command c;
        c.kind = CommandKind::Set;
        // Starts at phase 2, so phase 1's key is not set here. The value 1 is one of the two that
        // check() accepts for these keys.
        c.text = phases::savedKey(pick(2, phases::kPhaseCount));
        c.valueType = velvet::ValueType::Int;
        c.intValue = 1;
        say("set " + c.text + " 1");
        session_->set(c);
        advance(pickFrames());
    }

    // The one place where the session is stepped and game time grows. It stops as soon as the game
    // asks to quit, leaving the relaunch to play(). Looking at the scene after every step catches
    // scenes that come and go within a single event.
    void advance(int frames) {
        for (int i = 0; i < frames && !session_->quitRequested(); ++i) {
            session_->step();
            report_.gameSeconds += kFrame;
            noteScene();
        }
    }

    // --- Where to touch ---
    // Mostly a visible sprite or menu item of the running scene, so buttons are really hit;
    // nodes near the top of the tree (buttons, panels) more often than deep ones (the many
    // parts of a composed girl).
    struct Box {
        // The part of the node that lies on the screen, in world coordinates.
        ve::Rect rect;
        double weight;
    };

    // Two touches in ten ignore the scene altogether. The others choose a box with a chance in
    // proportion to its weight, then a random point inside it. With no box to offer, as when no
    // scene is running, the point is again anywhere.
    ve::Vec2 target() {
        if (pick(0, 9) < 2)
            return anywhere();
        std::vector<Box> boxes;
        collect(ve::Director::getInstance()->getRunningScene(), 0, boxes);
        double total = 0;
        for (const Box& b : boxes)
            total += b.weight;
        if (boxes.empty() || total <= 0)
            return anywhere();
        double at = std::uniform_real_distribution<double>(0, total)(random_);
        // The fallback in case rounding leaves a small positive rest after the last weight.
        const Box* chosen = &boxes.back();
        // Walks the weights until the drawn amount is used up. With weights 0.5, 0.25 and 0.25 and
        // a draw of 0.6, the first leaves 0.1, the second goes below zero and is chosen.
        for (const Box& b : boxes) {
            if ((at -= b.weight) <= 0) {
                chosen = &b;
                break;
            }
        }
        const ve::Rect& r = chosen->rect;
        return {r.origin.x + pickF(0, r.size.width), r.origin.y + pickF(0, r.size.height)};
    }

    // A hidden or fully transparent node is skipped with its whole subtree. Other nodes pass on to
    // their children even when they add no box themselves.
    static void collect(const ve::Node* node, int depth, std::vector<Box>& boxes) {
        if (!node || !node->isVisible() || node->getDisplayedOpacity() == 0)
            return;
        if (dynamic_cast<const ve::Sprite*>(node) || dynamic_cast<const ve::MenuItem*>(node)) {
            const ve::Size& size = node->getContentSize();
            if (size.width > 0 && size.height > 0) {
                ve::Rect box = node->getNodeToWorldTransform().applyToRect(
                    ve::Rect(0, 0, size.width, size.height));
                // Clipped to the screen before the size is judged, so a wide node that mostly
                // hangs outside can still be a target. The limit of half a screen is 363520 square
                // units. The weight halves with each level: depth 0 counts 1, depth 3 counts
                // 0.125.
                const float x0 = std::max(box.origin.x, 0.f);
                const float y0 = std::max(box.origin.y, 0.f);
                const float x1 = std::min(box.origin.x + box.size.width, kWidth);
                const float y1 = std::min(box.origin.y + box.size.height, kHeight);
                // Full-screen pictures are backdrops, not buttons.
                if (x1 > x0 && y1 > y0 && (x1 - x0) * (y1 - y0) < 0.5f * kWidth * kHeight)
                    boxes.push_back({ve::Rect(x0, y0, x1 - x0, y1 - y0), std::ldexp(1.0, -depth)});
            }
        }
        for (const ve::Node* child : node->getChildren())
            collect(child, depth + 1, boxes);
    }

    ve::Vec2 anywhere() { return {pickF(0, kWidth), pickF(0, kHeight)}; }

    // --- Rules ---
    void noteScene() {
        // Scenes are told apart by name alone, so one replaced by another of the same name keeps
        // its clocks and its count of back presses.
        const std::string name = session_->sceneName();
        if (name != scene_) {
            scene_ = name;
            ++report_.scenes[name];
            sceneSince_ = report_.gameSeconds;
            backsSinceChange_ = 0;
            treeSince_ = report_.gameSeconds;
            lastTree_.clear();
        }
    }

    // Runs after each event and stops at the first broken rule.
    void check() {
        if (!report_.ok())
            return;
        ve::KeyValueStore& store = ve::KeyValueStore::getInstance();
        for (const phases::Phase& phase : phases::kPhases) {
            const std::string key = phases::savedKey(phase.number);
            const int v = store.getIntegerForKey(key);
            if (v != 0 && v != 1)
                return fail(key + " is " + std::to_string(v));
        }
        for (int c = 1; c <= 18; ++c) {
            // 0 and the variant count itself are both allowed, so a category with 5 variants
            // accepts 0 to 5.
            if (Dressup_int[c] < 0 || Dressup_int[c] > vp::assets::clothingVariantCount(c))
                return fail("Dressup_int[" + std::to_string(c) + "] is " +
                            std::to_string(Dressup_int[c]) + ", beyond the category's " +
                            std::to_string(vp::assets::clothingVariantCount(c)) + " variants");
        }
        for (int c = 1; c <= 18; ++c) {
            // The make-up tints are read for categories 1 to 10; above that a harmless 0 takes
            // their place.
            for (float tint : {DressUpItemColor[c], c <= 10 ? MakeUpItemColor[c] : 0.f}) {
                // Written as a negation so that NaN fails as well: both comparisons are false for
                // it.
                if (!(tint >= 0 && tint <= 1))
                    return fail("a tint of category " + std::to_string(c) + " is " +
                                std::to_string(tint));
            }
        }
        const double onScene = report_.gameSeconds - sceneSince_;
        // The delay gives flags left from the previous scene time to clear, and a held finger
        // suspends the rule.
        if (scene_ == "Level_Screen" && onScene > kSettledOnMap && !pressed_) {
            if (isPoppupOpen)
                return fail("isPoppupOpen is set on the phase map");
            if (isShareRunning && report_.gameSeconds - lastShareCheck_ > kSettledOnMap)
                return fail("isShareRunning stays set on the phase map");
        }
        // Holds the last time the share flag was seen clear, so the difference tested above is how
        // long it has stayed set. Last clear at 100 s and still set at 103.5 s on the map makes
        // 3.5, over the limit of 3.
        if (!isShareRunning)
            lastShareCheck_ = report_.gameSeconds;
        if (!missing_.empty())
            return fail("missing asset " + missing_);
        // No way out: the scene neither changed nor answered (its tree stood still) for a
        // minute of game time, though the back key was pressed.
        const std::vector<std::string> tree = session_->tree();
        // The tree is compared once per event, so a change that came and went between two checks
        // goes unnoticed.
        if (tree != lastTree_) {
            lastTree_ = tree;
            treeSince_ = report_.gameSeconds;
        }
        if (onScene > kStuckSeconds && report_.gameSeconds - treeSince_ > kStuckSeconds &&
            backsSinceChange_ >= 3)
            return fail("no way out of " + scene_ + " for " + std::to_string(int(onScene)) +
                        " s of game time");
    }

    // Missing assets are reported through the log, so the sink keeps the first one in missing_ and
    // check() turns it into a failure after the event. 14 is the length of the prefix cut off.
    // Errors are printed even without verbose.
    void installLogCheck() {
        ve::Log::setSink([this](ve::LogLevel level, const std::string& tag, const std::string& m) {
            if (m.rfind("missing asset ", 0) == 0 && missing_.empty())
                missing_ = m.substr(14);
            if (level == ve::LogLevel::Error)
                ++errorLines_;
            if (config_.verbose || level >= ve::LogLevel::Error)
                std::fprintf(stderr, "[%s] %s\n", tag.c_str(), m.c_str());
        });
    }

    // The first failure wins; later ones are often just its consequences. The seed and event
    // number tell which run to repeat and how far.
    void fail(const std::string& why) {
        if (!report_.ok())
            return;
        std::ostringstream out;
        out << why << " (seed " << config_.seed << ", event " << report_.eventsRun << ", scene "
            << scene_ << ", game time " << report_.gameSeconds << " s)";
        report_.failure = out.str();
    }

    // --- Random draws (the monkey's own source; the game has its own seeded one) ---
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    float pickF(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random_);
    }
    // Mostly a few frames, sometimes a second or two.
    int pickFrames() { return pick(0, 4) == 0 ? pick(20, 150) : pick(1, 12); }

    void say(const std::string& what) {
        if (config_.verbose)
            std::fprintf(stderr, "monkey %d %s: %s\n", report_.eventsRun, scene_.c_str(),
                         what.c_str());
    }
    static std::string point(ve::Vec2 p) {
        return std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(p.y));
    }

    Config config_;
    HostThread host_;
    // Every draw moves this generator on, so adding, removing or reordering one changes all events
    // that follow for the same seed.
    std::mt19937_64 random_;
    std::unique_ptr<Session> session_;
    Report report_;
    std::string scene_;
    // This and the two times below are in game seconds, on the clock of report_.gameSeconds, which
    // runs on across relaunches.
    double sceneSince_ = 0;
    double treeSince_ = 0;
    double lastShareCheck_ = 0;
    int backsSinceChange_ = 0;
    std::vector<std::string> lastTree_;
    bool pressed_ = false;
    // Meaningful while pressed_ is true.
    ve::Vec2 pressPoint_;
    std::string missing_;
    int errorLines_ = 0;
};

}  // namespace

// Built on the first call, in the order of the kScenes table, and kept for the life of the
// program, so the reference stays valid.
const std::vector<std::string>& everyScene() {
    static const std::vector<std::string> scenes = [] {
        std::vector<std::string> names;
        for (const phases::SceneRow& row : phases::kScenes)
            names.push_back(row.name);
        return names;
    }();
    return scenes;
}

Report run(const Config& config) {
    // A new Monkey for every run, so no counters, clocks or random state carry over.
    return Monkey(config).play();
}

}  // namespace monkey
