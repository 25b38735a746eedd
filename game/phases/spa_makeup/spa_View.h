// The spa, the first beauty phase: the girl's face, the five-page tool panel whose tools (the
// table in SpaToolTable.h, the classes in SpaTools.h) get the touches while in hand, the
// cucumber clock, the completion check that opens the makeup phase, and the settings panel
// (which also owns the back key here).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/phases/spa_makeup/SpaTools.h"
#include "game/services/SceneFrame.h"

namespace ve {
class LayerColor;
class ParticleSystem;
class RenderTexture;
class Sprite;
}  // namespace ve

class SettingPanel;

class spa_View : public SceneFrame, private spa::SpaToolHost {
public:
    // Images, particle files and sounds of the scene.
    static constexpr const char* kBackground = "spa_bg.png";
    static constexpr const char* kShowerSound = "Shower.mp3";
    static constexpr const char* kSparkleSound = "particle_sparkle.mp3";

    // Node marks (tags).
    static constexpr int kMarkDone = spa::kMarkDone;
    static constexpr int kMarkReset = spa::kMarkReset;
    static constexpr int kMarkUntouched = spa::kMarkUntouched;

    static constexpr int kPageCount = spa::kPageCount;
    static constexpr float kPageWidth = 768;
    static constexpr int kCheckpointCount = spa::kCheckpointCount;
    static constexpr int kPimpleCount = spa::kPimpleCount;
    static constexpr float kClockSeconds = 6.5f;

    static ve::Scene* createScene();
    bool init() override;
    ~spa_View() override;
    // Leaving stops the looping shower sound and every pending job of the scene.
    void onExitTransitionDidStart() override;
    void onExit() override;

    // --- The panel ---
    // Activates the current page: its icons, its mask and snapshot, its slices.
    void layer_opacity();
    // Before a page change: the cucumber step and the mask's painted state are lost.
    void resetView();
    // Retakes the face snapshot at scene scale 1, then puts the banner scale back.
    void resetTexture();
    // The banner scale ("AdScaleRatio" when below 1) on the scene.
    void scale_Change();

    // --- Clock and completion ---
    void visibleClock(bool show);
    void chack_View();
    void showToolParticle();
    void pimple_partical();
    // The scheduled ends of the rub-sound and pluck-cooldown flags.
    void rub_Sound(float dt);
    void textur_chnge(float dt);

    void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event) override;
    void onTouchesMoved(const std::vector<ve::Touch*>& touches, ve::Event* event) override;
    void onTouchesEnded(const std::vector<ve::Touch*>& touches, ve::Event* event) override;

    // --- What the scene shows (tests and the runner read it; null when not made) ---
    // Tools by id (spa::ToolId); the slices and 0 have no icon, image or done mark.
    SettingPanel* getSettingPanel() const { return settingPanel_; }
    int getCurrentPage() const { return page_; }
    int getCurrentTool() const { return tool_; }
    bool isToolDone(int tool) const { return spa::rowOf(tool) && done_[tool - 1] != 0; }
    bool isClockRunning() const { return clockRunning_; }
    ve::Sprite* getBackground() const { return background_; }
    ve::Sprite* getIcon(int tool) const { return spa::rowOf(tool) ? parts_.icons[tool] : nullptr; }
    ve::Sprite* getInHand(int tool) const {
        return spa::rowOf(tool) ? parts_.hands[tool] : nullptr;
    }
    ve::Sprite* getMask() const { return parts_.mask; }
    ve::Sprite* getDirt(int layer) const {
        return layer == 1 || layer == 2 ? parts_.dirt[layer - 1] : nullptr;
    }
    ve::Sprite* getBrow(int side) const {
        return side == 0 || side == 1 ? parts_.brows[side] : nullptr;
    }
    ve::Sprite* getPimple(int i) const {
        return i >= 0 && i < kPimpleCount ? parts_.pimples[i] : nullptr;
    }
    ve::Sprite* getWaterDrops() const { return parts_.waterDrops; }
    ve::Sprite* getCheckpoint(int i) const {
        return i >= 0 && i < kCheckpointCount ? parts_.checkpoints[i] : nullptr;
    }
    ve::Sprite* getPanelSlice(int i) const {
        return i == 0 || i == 1 ? parts_.panelSlices[i] : nullptr;
    }
    ve::Sprite* getSliceImage(int i) const {
        return i == 0 || i == 1 ? parts_.sliceImages[i] : nullptr;
    }
    ve::Sprite* getNextArrow() const { return nextArrow_; }
    ve::Sprite* getPreviousArrow() const { return previousArrow_; }
    ve::Node* getPageContainer() const { return container_; }
    ve::RenderTexture* getSnapshot() const { return parts_.snapshot; }
    ve::LayerColor* getClockOverlay() const { return clockOverlay_; }
    ve::ParticleSystem* getCompletionBurst() const { return completeBurst_; }
    ve::ParticleSystem* getShowerSpray() const { return parts_.showerSpray; }
    ve::ParticleSystem* getSteam() const { return parts_.steam; }
    ve::Vec2 getEyeTarget(int i) const { return parts_.eyeTargets[i == 0 ? 0 : 1]; }

    // Layout the game and its tests share (design points).
    static ve::Vec2 checkpointAt(int i);
    static ve::Vec2 pimpleAt(int i);
    // Left (side 0) or right brow of a girl; girl-1 places for any number outside 2..5.
    static ve::Vec2 browAt(int girl, int side);
    static ve::Vec2 iconAt(int tool);
    static int pageOf(int tool);
    static constexpr ve::Vec2 kEyeA = spa::kEyeA;
    static constexpr ve::Vec2 kEyeB = spa::kEyeB;
    static constexpr const ve::Vec2 (&kSlicePlaces)[2] = spa::kSlicePlaces;
    static constexpr ve::Vec2 kNextArrowAt{590, 250};
    static constexpr ve::Vec2 kPreviousArrowAt{50, 250};
    // Where a mask stamp lands relative to the stroke point, by mask tool (1, 3, 5).
    static ve::Vec2 strokeOffset(int tool) { return spa::strokeOffset(tool); }

private:
    // --- Building ---
    void buildFace();
    void buildFaceTools();
    void buildEffects();
    void buildPanel();
    void buildPanelTools();
    void buildPanelSlices();
    void buildClock();

    // --- Touch began, case by case ---
    bool tapArrow(const ve::Vec2& p, bool next);
    bool tapPanelSlice(const ve::Vec2& p, int which);
    bool tapMaskBrush(const ve::Vec2& p);
    bool tapIcon(const ve::Vec2& p);
    // `tool` in hand, picked at p.
    void pickUp(spa::ToolId tool, const ve::Vec2& p);
    spa::SpaTool* toolInHand() const;

    // --- The clock ---
    void startClockHands();
    void slicesBackAfterClock();

    // --- What the tools ask of the scene ---
    void putDown() override { tool_ = spa::kNoTool; }
    void markDone(spa::ToolId tool) override { done_[tool - 1] = 1; }
    void finish(spa::ToolId tool) override;
    void sparkle() override { showToolParticle(); }
    void pimpleBurst() override { pimple_partical(); }
    void startClock() override { visibleClock(true); }
    void retakeSnapshot() override { resetTexture(); }
    void startShowerSound() override;
    void forgetShowerSound() override { showerEffect_ = 0; }
    void endRubSoundSoon() override;
    void endPluckCooldownSoon() override;
    void blockTouches(float seconds) override { setToucheOff(seconds); }
    ve::Vec2 inParentOf(const ve::Node* node, const ve::Vec2& p) const override;

    void stopShowerSound();
    // The scene's last touch in this layer's space.
    ve::Vec2 lastTouchPoint(const std::vector<ve::Touch*>& touches) const;

    SettingPanel* settingPanel_ = nullptr;
    spa::SpaParts parts_;
    std::vector<std::unique_ptr<spa::SpaTool>> tools_;  // the table's, then the two slices

    ve::Sprite* background_ = nullptr;
    ve::Sprite* face_ = nullptr;
    ve::ParticleSystem* completeBurst_ = nullptr;

    ve::Node* container_ = nullptr;
    std::array<ve::Node*, kPageCount> pages_{};
    ve::Sprite* nextArrow_ = nullptr;
    ve::Sprite* previousArrow_ = nullptr;

    ve::LayerColor* clockOverlay_ = nullptr;
    ve::Sprite* clockFace_ = nullptr;
    ve::Sprite* smallHand_ = nullptr;
    ve::Sprite* bigHand_ = nullptr;
    ve::Sprite* secondHand_ = nullptr;

    int page_ = 0;
    int tool_ = spa::kNoTool;
    std::array<unsigned char, spa::kToolCount> done_{};
    bool clockRunning_ = false;
    bool leaving_ = false;
    unsigned showerEffect_ = 0;  // id of the looping shower sound, 0 when none
};
