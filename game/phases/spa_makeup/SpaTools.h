// The spa's tools, one class per kind: the masks painted through the face snapshot, the showers
// that rinse them, the tweezers, the pimple tool, the cucumber icon and its two slices, and the
// steamer. They work on the scene's parts (SpaParts) and ask the scene (SpaToolHost) for what
// is the scene's: the done marks and the completion, the sparkle, the clock, sounds and jobs.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/phases/spa_makeup/SpaToolTable.h"

namespace ve {
class Node;
class ParticleSystem;
class RenderTexture;
class Sprite;
}  // namespace ve

namespace spa {

// Node marks (tags).
inline constexpr int kMarkDone = 10;      // mask painted, target finished, slice on an eye
inline constexpr int kMarkReset = 100;    // mask rinsed or reset, slice back on the panel
inline constexpr int kMarkUntouched = 1;  // a coverage checkpoint not yet painted over

inline constexpr int kCheckpointCount = 25;
inline constexpr int kPimpleCount = 7;

inline constexpr const char* kMaskImages[3] = {"mask_1.png", "mask_2.png", "mask_3.png"};
inline constexpr const char* kRubSound = "soap rub.mp3";

// The eye targets of the slices and the slices' places on the panel (page 4 coordinates).
inline constexpr ve::Vec2 kEyeA{208, 646};
inline constexpr ve::Vec2 kEyeB{421, 648};
inline constexpr ve::Vec2 kSlicePlaces[2] = {{179, 169}, {258, 169}};

// Global z-orders.
inline constexpr float kGzIcon = 250;
inline constexpr float kGzInHandRest = 275;
inline constexpr float kGzHeld = 400;
inline constexpr float kGzHeldLow = 300;
inline constexpr float kGzSliceOnEye = 250;
inline constexpr float kGzSliceRest = 100;

// Opacities of the panel's controls.
inline constexpr unsigned char kActive = 255;
inline constexpr unsigned char kInactive = 254;
inline constexpr unsigned char kDimmed = 150;
inline constexpr unsigned char kRinsedFloor = 25;  // a rinse or a steam ends at this opacity

void setOpacityIf(ve::Node* node, unsigned char opacity);
void setVisibleIf(ve::Node* node, bool visible);

// The nodes of the scene the tools work on, and the state they share with it (null when not
// made).
struct SpaParts {
    ve::Sprite* mask = nullptr;
    ve::RenderTexture* snapshot = nullptr;
    ve::Sprite* waterDrops = nullptr;
    ve::Sprite* brush = nullptr;  // the mask stamp
    ve::Sprite* probe = nullptr;  // the box a tool's working point is tested with
    ve::Sprite* fallingHair = nullptr;
    std::array<ve::Sprite*, 2> brows{};
    std::array<ve::Sprite*, 2> dirt{};
    std::array<ve::Sprite*, kPimpleCount> pimples{};
    std::array<ve::Sprite*, kCheckpointCount> checkpoints{};
    ve::ParticleSystem* toolSparkle = nullptr;
    ve::ParticleSystem* pimpleBurst = nullptr;
    ve::ParticleSystem* showerSpray = nullptr;
    ve::ParticleSystem* steam = nullptr;
    std::array<ve::Sprite*, kToolCount + 1> icons{};  // [tool]
    std::array<ve::Sprite*, kToolCount + 1> hands{};  // [tool]; [kCucumbers] is the right slice
    std::array<ve::Sprite*, 2> panelSlices{};
    std::array<ve::Sprite*, 2> sliceImages{};  // "use_tool_9_1.png", "use_tool_9.png"

    int checkpointsTouched = 0;
    int cucumbersPlaced = 0;
    std::array<ve::Vec2, 2> eyeTargets{kEyeA, kEyeB};
    bool rubSoundPlaying = false;
    bool pluckCooling = false;

    void setProbe(float scale, const ve::Vec2& at);
    bool probeHits(const ve::Node* target) const;
    // The slices off the eyes and the panel, the panel's slices shown, the eyes free again.
    void takeSlicesBack();
};

// Off screen.
void park(ve::Node* node);
// Off screen and no longer emitting.
void parkEmitter(ve::ParticleSystem* emitter);

// What the tools ask of the scene.
class SpaToolHost {
public:
    // No tool in hand any more.
    virtual void putDown() = 0;
    virtual void markDone(ToolId tool) = 0;
    // Marked done, then the completion check.
    virtual void finish(ToolId tool) = 0;
    // The sparkle with its sound and praise.
    virtual void sparkle() = 0;
    virtual void pimpleBurst() = 0;
    virtual void startClock() = 0;
    // The face snapshot taken again over the mask.
    virtual void retakeSnapshot() = 0;
    virtual void startShowerSound() = 0;
    // The looping shower sound was stopped with every effect.
    virtual void forgetShowerSound() = 0;
    // The rub sound's and the pluck cooldown's ends, scheduled.
    virtual void endRubSoundSoon() = 0;
    virtual void endPluckCooldownSoon() = 0;
    virtual void blockTouches(float seconds) = 0;
    // A scene point in the space of `node`'s parent.
    virtual ve::Vec2 inParentOf(const ve::Node* node, const ve::Vec2& p) const = 0;

protected:
    ~SpaToolHost() = default;
};

// A tool in hand gets the touches: picked (on its icon, a brush or a panel slice), dragged,
// released.
class SpaTool {
public:
    SpaTool(ToolId id, SpaParts& parts, SpaToolHost& host) : id_(id), parts_(parts), host_(host) {}
    virtual ~SpaTool() = default;
    SpaTool(const SpaTool&) = delete;
    SpaTool& operator=(const SpaTool&) = delete;

    ToolId id() const { return id_; }
    virtual void pick(const ve::Vec2&) {}
    virtual void drag(const ve::Vec2&) {}
    // False when the tool stays in hand.
    virtual bool release() { return false; }
    // Its page became the current one (its icon is already active).
    virtual void pageShown() {}

protected:
    // The tool's icon and in-hand image (null for the slices).
    ve::Sprite* icon() const;
    ve::Sprite* hand() const;
    // The in-hand image back at its resting z-order.
    void lowerHand();
    // The in-hand image parked and the icon shown again.
    void backToPanel();

    const ToolId id_;
    SpaParts& parts_;
    SpaToolHost& host_;
};

// Tool `id`'s class; the two slices are made with the slice ids.
std::unique_ptr<SpaTool> makeTool(ToolId id, SpaParts& parts, SpaToolHost& host);

// Where a mask stamp lands relative to the stroke point.
ve::Vec2 strokeOffset(int tool);

}  // namespace spa
