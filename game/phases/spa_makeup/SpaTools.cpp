// The spa's tool classes: each kind's pick, drag and release, and the parts' small steps (the
// probe, parking, taking the slices back).
#include "game/phases/spa_makeup/SpaTools.h"

#include <cmath>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Animate.h"
#include "engine/scene/Animation.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/app/DesignSpace.h"
#include "game/services/GameAudio.h"
#include "game/services/SceneFrame.h"

namespace spa {

// The parts may be null when the scene did not make them, so this helper and the ones below skip a
// null node and let a tool's other steps go on.
void setOpacityIf(ve::Node* node, unsigned char opacity) {
    if (node)
        node->setOpacity(opacity);
}

void setVisibleIf(ve::Node* node, bool visible) {
    if (node)
        node->setVisible(visible);
}

// The node is moved away but keeps its actions, visibility and tag. A movement still running would
// carry it back, so callers that may interrupt one stop the actions first.
void park(ve::Node* node) {
    if (node)
        node->setPosition(SceneFrame::parkingPoint());
}

void parkEmitter(ve::ParticleSystem* emitter) {
    if (!emitter)
        return;
    // Emission has to be started again with resetSystem, which the shower and the steamer do when
    // picked.
    emitter->stopSystem();
    park(emitter);
}

ve::Vec2 strokeOffset(int tool) {
    // Ids that are not masks, the slices included, get (-30, 110), the stamp offset of masks 2 and
    // 3; mask 1 gives (-30, 65).
    const ToolRow* row = rowOf(tool);
    return row && row->kind == ToolKind::Mask ? row->stamp : ve::Vec2(-30, 110);
}

// --- The parts ---

void SpaParts::setProbe(float scale, const ve::Vec2& at) {
    if (!probe)
        return;
    // The scale sets how large an area counts as touched. All tools share this one probe, so each
    // drag places it before testing anything against it.
    probe->setScale(scale);
    probe->setPosition(at);
}

bool SpaParts::probeHits(const ve::Node* target) const {
    // The two boxes are compared as they stand, with no conversion between spaces. A missing probe
    // or target counts as no hit.
    return probe && target && probe->getBoundingBox().intersectsRect(target->getBoundingBox());
}

void SpaParts::takeSlicesBack() {
    for (ve::Sprite* slice : sliceImages) {
        if (!slice)
            continue;
        // A slice may still be sliding back after a release; without this the running move would
        // pull it away from the parking point.
        slice->stopAllActions();
        park(slice);
        // Landing refuses a slice marked done, so this mark is what allows the slice to be laid on
        // an eye again.
        slice->setTag(kMarkReset);
        slice->setOpacity(255);
    }
    // A landing moves the taken eye's target to the parking point. Restoring both, with the count
    // back at 0, makes a full new round possible even if one slice had been placed.
    eyeTargets = {kEyeA, kEyeB};
    for (ve::Sprite* slice : panelSlices)
        setVisibleIf(slice, true);
    cucumbersPlaced = 0;
}

// --- Every tool ---

ve::Sprite* SpaTool::icon() const {
    // The row check guards the index: the arrays hold entries 0 to 10, while the slice ids are 100
    // and 201. Slices therefore get null here and in hand().
    return rowOf(id_) ? parts_.icons[id_] : nullptr;
}

ve::Sprite* SpaTool::hand() const {
    return rowOf(id_) ? parts_.hands[id_] : nullptr;
}

void SpaTool::lowerHand() {
    if (ve::Sprite* h = hand())
        h->setGlobalZOrder(kGzInHandRest);
}

void SpaTool::backToPanel() {
    // The order resting z, parked, icon shown leaves the panel as it was before the pick. Each
    // step tolerates a missing image, so the slices' null icon and hand do no harm.
    lowerHand();
    park(hand());
    setVisibleIf(icon(), true);
}

namespace {

// --- Masks: painted through the snapshot until every checkpoint is covered ---

class MaskTool : public SpaTool {
public:
    MaskTool(const ToolRow& row, SpaParts& parts, SpaToolHost& host)
        : SpaTool(row.id, parts, host), row_(row) {}

    void pick(const ve::Vec2& p) override {
        // One mask sprite serves all three masks, so the texture is switched at the pick, before
        // any of it is uncovered.
        if (parts_.mask)
            parts_.mask->setTexture(kMaskImages[row_.mask]);
        // The stroke starts under the finger, not where the last one ended.
        strokePrevious_ = p;
        strokeCurrent_ = p;
    }

    void drag(const ve::Vec2& p) override {
        // The probe starts at the finger for the rub test; paintStroke then moves it along the
        // stamps, so the checkpoint test after the stroke uses the last stamp's place.
        parts_.setProbe(0.2f * designFactors().s, p);
        if (ve::Sprite* h = hand()) {
            h->setPosition(p);
            h->setGlobalZOrder(kGzHeld);
        }
        strokeCurrent_ = p;
        // The flag keeps the sound from restarting on each move; the host clears it later through
        // the job requested here.
        if (parts_.probeHits(parts_.mask) && !parts_.rubSoundPlaying) {
            parts_.rubSoundPlaying = true;
            GameAudio::playEffect(kRubSound);
            host_.endRubSoundSoon();
        }
        paintStroke();
        strokePrevious_ = strokeCurrent_;
        markCheckpoints();
        // The count must reach 25, that is all checkpoints, since each one adds to it once.
        if (parts_.checkpointsTouched > kCheckpointCount - 1)
            finish();
    }

    bool release() override {
        lowerHand();
        putHandToRest();
        ve::AudioEngine::getInstance().stopAllEffects();
        return true;
    }

    void pageShown() override {
        setOpacityIf(hand(), kActive);
        // The count restarts with the page, and the mask is made opaque beneath the fresh
        // snapshot, so erasing the snapshot is what brings the mask into view.
        parts_.checkpointsTouched = 0;
        host_.retakeSnapshot();
        setOpacityIf(parts_.mask, 255);
    }

private:
    // One erasing stamp per unit of the stroke's length, each painting over the checkpoints
    // under it.
    void paintStroke() {
        const ve::Vec2 from = strokePrevious_;
        const ve::Vec2 delta = strokeCurrent_ - strokePrevious_;
        // Moves of 2 units or less paint nothing. The negated comparison also turns away a length
        // that is not a number.
        const float d = std::sqrt(delta.x * delta.x + delta.y * delta.y);
        if (!(d > 2))
            return;
        const ve::Vec2 offset = row_.stamp;
        ve::Sprite* stamp = makeStamp();
        ve::RenderTexture* snapshot = parts_.snapshot;
        // Drawing between begin and end goes into the snapshot, so the two must stay paired: a
        // return added inside the loop would leave the texture open.
        if (snapshot)
            snapshot->begin();
        // A move from (100, 200) to (103, 204) has length 5 and gives five stamps at t = 0, 0.2,
        // 0.4, 0.6 and 0.8. With mask 1's offset the first lands at (70, 265) and the last at
        // (72.4, 268.2). The end point itself is left to a following stroke, which starts there.
        const int stamps = static_cast<int>(d);
        for (int i = 0; i < stamps; ++i) {
            const float t = static_cast<float>(i) / d;
            const ve::Vec2 at = from + delta * t + offset;
            if (stamp && snapshot) {
                stamp->setPosition(at);
                stamp->visit();
            }
            if (parts_.probe)
                parts_.probe->setPosition(at);
            // Testing at each stamp, not just at the touch point, keeps a fast stroke from jumping
            // over checkpoints. Coverage is counted even when there is no stamp or snapshot to
            // draw with.
            markCheckpoints();
        }
        if (snapshot)
            snapshot->end();
    }

    // One stamp sprite, moved and drawn per stamp: the quads batch into one draw.
    ve::Sprite* makeStamp() const {
        ve::Sprite* brush = parts_.brush;
        ve::Sprite* stamp = brush ? ve::Sprite::createWithTexture(brush->getTexture()) : nullptr;
        if (stamp) {
            // The stamp takes the brush's texture, colour and scale, so changing the brush changes
            // the painted shape. A missing brush gives null, and the stroke then draws nothing.
            stamp->setColor(brush->getColor());
            stamp->setScale(brush->getScaleX(), brush->getScaleY());
            stamp->setBlendFunc(ve::BlendFunc::ERASE);
        }
        return stamp;
    }

    void markCheckpoints() {
        if (!parts_.probe)
            return;
        const ve::Rect probe = parts_.probe->getBoundingBox();
        for (ve::Sprite* c : parts_.checkpoints) {
            // The done mark makes a checkpoint count once however often the probe crosses it;
            // without it, rubbing one spot would complete the mask.
            if (!c || c->getTag() == kMarkDone || !probe.intersectsRect(c->getBoundingBox()))
                continue;
            ++parts_.checkpointsTouched;
            c->setOpacity(0);
            c->setTag(kMarkDone);
        }
    }

    void finish() {
        parts_.checkpointsTouched = 0;
        // Clearing the snapshot removes what the strokes left of it, so the whole mask shows.
        if (parts_.snapshot)
            parts_.snapshot->clear(0, 0, 0, 0);
        if (parts_.mask) {
            parts_.mask->setOpacity(255);
            // This mark is the shower's permission to rinse: ShowerTool ignores a mask that does
            // not carry it.
            parts_.mask->setTag(kMarkDone);
        }
        host_.finish(id_);
        host_.sparkle();
        strokePrevious_ = strokeCurrent_ = ve::Vec2();
        lowerHand();
        putHandToRest();
        host_.putDown();
    }

    // Brushes that lie on the panel go back to their place; the others are parked.
    void putHandToRest() {
        ve::Sprite* h = hand();
        if (!h)
            return;
        // By the table, mask 1's brush is parked, while those of masks 2 and 3 return to (225,
        // 254) and (240, 234).
        if (row_.restsOnPanel)
            h->setPosition(row_.rest);
        else
            park(h);
    }

    // Refers to a row of the constant tool table, which lives as long as the program.
    const ToolRow& row_;
    ve::Vec2 strokeCurrent_;
    // End point of the previous move; pick sets both points to the finger, so a new stroke is not
    // joined to the last one.
    ve::Vec2 strokePrevious_;
};

// --- Showers: rinse a painted mask (and a dirt layer) one opacity step per move ---

class ShowerTool : public SpaTool {
public:
    ShowerTool(const ToolRow& row, SpaParts& parts, SpaToolHost& host)
        : SpaTool(row.id, parts, host), row_(row) {}

    void pick(const ve::Vec2&) override {
        host_.startShowerSound();
        // The spray was stopped when it was last parked, so it has to be restarted here.
        if (parts_.showerSpray)
            parts_.showerSpray->resetSystem();
    }

    void drag(const ve::Vec2& p) override {
        const DesignFactors f = designFactors();
        if (ve::Sprite* h = hand()) {
            // The image, the spray and the probe each have their own offset from the finger,
            // scaled to the screen. The probe sits 125 design units left of the finger and 50
            // above it, so that is where rinsing happens.
            h->setPosition(p + ve::Vec2(-40 * f.sx, 50 * f.sy));
            h->setGlobalZOrder(kGzHeld);
        }
        if (parts_.showerSpray)
            parts_.showerSpray->setPosition(p + ve::Vec2(-30 * f.sx, 165 * f.sy));
        setVisibleIf(icon(), false);
        parts_.setProbe(0.5f * f.s, p + ve::Vec2(-125 * f.sx, 50 * f.sy));

        ve::Sprite* mask = parts_.mask;
        // Requiring the done mark means an unpainted or already rinsed mask is left alone.
        if (!mask || !parts_.probeHits(mask) || mask->getTag() != kMarkDone)
            return;
        // A finished mask starts at 255, so 230 hitting moves bring it down to 25 and the next one
        // ends the rinse. The floor spares the player the last, barely visible steps.
        if (mask->getOpacity() > kRinsedFloor) {
            mask->setOpacity(mask->getOpacity() - 1);
            ve::Sprite* dirt = row_.dirt >= 0 ? parts_.dirt[row_.dirt] : nullptr;
            // The dirt fades in step with the mask; the check stops it at 0 instead of letting the
            // value go below.
            if (dirt && dirt->getOpacity() > 0)
                dirt->setOpacity(dirt->getOpacity() - 1);
            return;
        }
        mask->setOpacity(0);
        // Replacing the done mark closes this branch to further moves until a mask has been
        // painted again.
        mask->setTag(kMarkReset);
        lowerHand();
        park(hand());
        parkEmitter(parts_.showerSpray);
        setVisibleIf(icon(), true);
        host_.finish(id_);
        host_.sparkle();  // stops every effect, the looping shower too
        host_.putDown();
    }

    bool release() override {
        backToPanel();
        parkEmitter(parts_.showerSpray);
        ve::AudioEngine::getInstance().stopAllEffects();
        host_.forgetShowerSound();
        return true;
    }

private:
    const ToolRow& row_;
};

// --- Tweezers: pluck each brow down to bare, one pluck per cooldown ---

class TweezersTool : public SpaTool {
public:
    using SpaTool::SpaTool;

    void drag(const ve::Vec2& p) override {
        const DesignFactors f = designFactors();
        if (ve::Sprite* h = hand()) {
            h->setPosition(p + ve::Vec2(-40 * f.sx, 1 * f.sy));
            h->setGlobalZOrder(kGzHeldLow);
        }
        setVisibleIf(icon(), false);
        parts_.setProbe(0.1f * f.s, p + ve::Vec2(-100 * f.sx, 55 * f.sy));
        // The cooldown is tested again for each brow and pluck() sets it, so one move plucks at
        // most one brow even when the probe touches both.
        for (ve::Sprite* brow : parts_.brows)
            if (brow && parts_.probeHits(brow) && brow->getTag() != kMarkDone &&
                !parts_.pluckCooling)
                pluck(brow);
        // Each bare brow adds 5: both make 10, then 11 once finished.
        if (progress_ == 10) {
            host_.finish(id_);
            // The value 11 no longer matches the test above, so later moves cannot finish the tool
            // a second time.
            progress_ = 11;
            backToPanel();
            host_.putDown();
        }
    }

    bool release() override {
        backToPanel();
        ve::AudioEngine::getInstance().stopAllEffects();
        return true;
    }

private:
    void pluck(ve::Sprite* brow) {
        dropHair();
        // A brow at 255 loses 10 per pluck and stands at 5 after 25 plucks; the 26th marks it
        // done. Steps of 10 from 255 go from 15 to 5, so the subtraction does not pass below zero.
        if (brow->getOpacity() < 6) {
            brow->setTag(kMarkDone);
            if (parts_.toolSparkle)
                parts_.toolSparkle->setPosition(brow->getPosition());
            progress_ += 5;
            host_.sparkle();
        } else {
            brow->setOpacity(brow->getOpacity() - 10);
        }
        snap();
        // Set before the end is requested; until the host clears it, drag plucks nothing.
        parts_.pluckCooling = true;
        host_.endPluckCooldownSoon();
    }

    // A hair falls from the probe point.
    void dropHair() {
        ve::Sprite* hair = parts_.fallingHair;
        if (!hair || !parts_.probe)
            return;
        const ve::Vec2 from = parts_.probe->getPosition();
        // One hair sprite is reused, so a fall still running is cut off before the hair starts
        // again from the probe.
        hair->stopAllActions();
        hair->setPosition(from);
        hair->runAction(ve::Sequence::create(
            ve::Show::create(),
            ve::MoveTo::create(0.5f, from - ve::Vec2(0, 100 * designFactors().sy)),
            ve::Hide::create()));
    }

    // The closed tool shows for 0.2 s, then the open one again.
    void snap() {
        ve::Sprite* h = hand();
        if (!h)
            return;
        h->setTexture("use_tool_7_1.png");
        // Drops a reopening left from an earlier pluck, which would otherwise open the tool before
        // its 0.2 s are over.
        h->stopAllActions();
        ve::Animation* open = ve::Animation::create();
        if (open) {
            open->addSpriteFrameWithFile("use_tool_7.png");
            open->setDelayPerUnit(0.1f);
            h->runAction(
                ve::Sequence::create(ve::DelayTime::create(0.2f), ve::Animate::create(open)));
        }
    }

    // Goes 0, 5, 10, 11 and is not reset on release, so the brows may be done in separate picks.
    int progress_ = 0;
};

// --- The pimple tool: takes each pimple within 12 units of its point ---

class PimpleTool : public SpaTool {
public:
    using SpaTool::SpaTool;

    void drag(const ve::Vec2& p) override {
        const DesignFactors f = designFactors();
        if (ve::Sprite* h = hand()) {
            h->setPosition(p + ve::Vec2(0, 40));
            h->setGlobalZOrder(kGzHeld);
        }
        setVisibleIf(icon(), false);
        parts_.setProbe(0.1f * f.s, p + ve::Vec2(-25 * f.sx, 125 * f.sy));
        // The distance is measured from the probe, up and to the left of the finger; without a
        // probe the finger itself is used.
        const ve::Vec2 at = parts_.probe ? parts_.probe->getPosition() : p;
        for (ve::Sprite* pimple : parts_.pimples) {
            if (!pimple || pimple->getTag() == kMarkDone)
                continue;
            const ve::Vec2 q = pimple->getPosition();
            // Each axis is tested alone, so the reach is a square. From (100, 200) a pimple at
            // (111, 189) is taken, one at (113, 200) is not, and exactly 12 still counts.
            if (std::fabs(q.x - at.x) > 12 || std::fabs(q.y - at.y) > 12)
                continue;
            // The mark keeps a removed pimple from being counted again, which the exact comparison
            // with the total relies on. One move may take several.
            pimple->setTag(kMarkDone);
            pimple->setOpacity(0);
            if (parts_.pimpleBurst)
                parts_.pimpleBurst->setPosition(q);
            host_.pimpleBurst();
            ++removed_;
        }
        if (removed_ == kPimpleCount) {
            host_.finish(id_);
            // One past the total, so the finish runs once.
            removed_ = kPimpleCount + 1;
            // More steps follow on this same object, so the host's putDown must not destroy the
            // tool.
            host_.putDown();
            backToPanel();
            host_.sparkle();
        }
    }

    bool release() override {
        backToPanel();
        ve::AudioEngine::getInstance().stopAllEffects();
        return true;
    }

private:
    int removed_ = 0;
};

// --- The cucumber icon: its page shows the panel's slices; it stays in hand ---

class CucumberTool : public SpaTool {
public:
    using SpaTool::SpaTool;

    void pageShown() override {
        // This is the icon's whole part: its pick and drag do nothing and the inherited release
        // returns false. SliceTool does the placing and marks the cucumbers done.
        for (ve::Sprite* slice : parts_.panelSlices)
            setVisibleIf(slice, true);
    }
};

// --- A slice dragged from the panel onto a free eye; both eyes start the clock ---

class SliceTool : public SpaTool {
public:
    // The side, 0 or 1, picks the matching entry of the panel slices, the loose images and the
    // panel places, so those three must keep the same order.
    SliceTool(ToolId id, SpaParts& parts, SpaToolHost& host)
        : SpaTool(id, parts, host), side_(id == kSliceLeft ? 0 : 1) {}

    void pick(const ve::Vec2& p) override {
        // The panel's slice is hidden while the loose image takes its place under the finger. The
        // point is converted because positions are relative to the image's parent.
        if (ve::Sprite* panelSlice = parts_.panelSlices[side_])
            panelSlice->setVisible(false);
        if (ve::Sprite* image = parts_.sliceImages[side_])
            image->setPosition(host_.inParentOf(image, p));
    }

    void drag(const ve::Vec2& p) override {
        ve::Sprite* slice = parts_.sliceImages[side_];
        if (!slice)
            return;
        slice->setPosition(host_.inParentOf(slice, p));
        slice->setGlobalZOrder(kGzHeldLow);
        parts_.setProbe(0.5f * designFactors().s, p);
        // The second eye is tried if the first did not take the slice, so one move lands it once
        // at most.
        if (!land(slice, 0))
            land(slice, 1);
        if (parts_.cucumbersPlaced == 2) {
            // Unlike the other tools this marks without a completion check, and starts the clock
            // instead. Resetting the count keeps later moves from starting it again.
            host_.markDone(kCucumbers);
            host_.startClock();
            parts_.cucumbersPlaced = 0;
        }
    }

    // Let go short of a free eye: the slice slides back and touches wait for it.
    bool release() override {
        ve::Sprite* slice = parts_.sliceImages[side_];
        ve::Sprite* panelSlice = parts_.panelSlices[side_];
        if (slice) {
            slice->stopAllActions();
            slice->setTag(kMarkReset);
            // The slide, the delayed return of the panel's slice and the touch block all last 0.5
            // s. They should change together, or the slice could be seen twice or picked while
            // still moving.
            slice->runAction(ve::Sequence::create(ve::MoveTo::create(0.5f, kSlicePlaces[side_]),
                                                  ve::CallFunc::create([slice] { park(slice); })));
        }
        if (panelSlice)
            panelSlice->runAction(
                ve::Sequence::create(ve::DelayTime::create(0.5f), ve::Show::create()));
        host_.blockTouches(0.5f);
        return true;
    }

private:
    bool land(ve::Sprite* slice, int eye) {
        const DesignFactors f = designFactors();
        // Held by reference, because the landing rewrites the shared target to mark the eye as
        // taken.
        ve::Vec2& target = parts_.eyeTargets[eye];
        // The target is the box's corner, not its centre: at scale 1 the first eye covers x 208 to
        // 218 and y 646 to 656.
        const ve::Rect box(target.x, target.y, 10 * f.sx, 10 * f.sy);
        if (!parts_.probe || !parts_.probe->getBoundingBox().intersectsRect(box) ||
            slice->getTag() == kMarkDone)
            return false;
        host_.putDown();
        slice->setPosition(host_.inParentOf(slice, target));
        slice->setTag(kMarkDone);
        slice->setOpacity(255);
        if (parts_.toolSparkle)
            parts_.toolSparkle->setPosition(target);
        host_.sparkle();
        ++parts_.cucumbersPlaced;
        // Must come after the slice and the sparkle have been placed, as both read the target. Off
        // screen, it can no longer be hit by the other slice.
        target = SceneFrame::parkingPoint();
        slice->setGlobalZOrder(kGzSliceOnEye);
        return true;
    }

    const int side_;
};

// --- The steamer: takes the slices back when picked, clears the water drops ---

class SteamerTool : public SpaTool {
public:
    using SpaTool::SpaTool;

    void pick(const ve::Vec2&) override {
        // Frees the eyes before steaming, and also ends any slide still under way.
        parts_.takeSlicesBack();
        if (parts_.steam)
            parts_.steam->resetSystem();
    }

    void drag(const ve::Vec2& p) override {
        const DesignFactors f = designFactors();
        // The working point lies 150 design units above the finger, near the steam's outlet, so
        // the drops are tested there and not under the hand.
        parts_.setProbe(0.2f * f.s, p + ve::Vec2(-1 * f.sx, 150 * f.sy));
        if (ve::Sprite* h = hand()) {
            h->setPosition(p);
            h->setGlobalZOrder(kGzHeldLow);
        }
        setVisibleIf(icon(), false);
        if (parts_.steam)
            parts_.steam->setPosition(p + ve::Vec2(-20 * f.sx, 100 * f.sy));
        ve::Sprite* drops = parts_.waterDrops;
        if (!drops || !parts_.probeHits(drops) || drops->getTag() == kMarkDone)
            return;
        // Works as the rinse does: one step per hitting move. From 255, 230 moves reach 25 and the
        // next clears the drops.
        if (drops->getOpacity() > kRinsedFloor) {
            drops->setOpacity(drops->getOpacity() - 1);
            return;
        }
        drops->setOpacity(0);
        // With this mark the test above turns later moves away, so the steamer finishes once.
        drops->setTag(kMarkDone);
        host_.finish(id_);
        host_.putDown();
        setVisibleIf(icon(), true);
        parkEmitter(parts_.steam);
        lowerHand();
        park(hand());
        host_.sparkle();
    }

    bool release() override {
        lowerHand();
        park(hand());
        parkEmitter(parts_.steam);
        setVisibleIf(icon(), true);
        return true;
    }
};

}  // namespace

std::unique_ptr<SpaTool> makeTool(ToolId id, SpaParts& parts, SpaToolHost& host) {
    // Handled first because the slices have no table row and would come out as null below. The
    // tools keep references to parts and host, so both must outlive them.
    if (id == kSliceLeft || id == kSliceRight)
        return std::make_unique<SliceTool>(id, parts, host);
    const ToolRow* row = rowOf(id);
    // No tool, and any id outside the table, gives null, which the caller has to expect.
    if (!row)
        return nullptr;
    // Masks and showers receive the row itself because they read its mask, stamp, rest or dirt
    // values; the others need just the id. A new kind needs a case here, or it falls through to
    // null.
    switch (row->kind) {
        case ToolKind::Mask:
            return std::make_unique<MaskTool>(*row, parts, host);
        case ToolKind::Shower:
            return std::make_unique<ShowerTool>(*row, parts, host);
        case ToolKind::Tweezers:
            return std::make_unique<TweezersTool>(id, parts, host);
        case ToolKind::Pimple:
            return std::make_unique<PimpleTool>(id, parts, host);
        case ToolKind::Cucumbers:
            return std::make_unique<CucumberTool>(id, parts, host);
        case ToolKind::Steamer:
            return std::make_unique<SteamerTool>(id, parts, host);
    }
    return nullptr;
}

}  // namespace spa
