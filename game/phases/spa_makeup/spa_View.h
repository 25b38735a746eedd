// The spa, the first beauty phase: the girl's face with ten tools on a five-page tool panel
// (masks painted through a face snapshot, showers, brow and pimple tools, cucumber slices with
// the waiting clock, a steamer), the completion check that opens the makeup phase, and the
// settings panel (which also owns the back key here).
#pragma once

#include <array>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/services/SceneFrame.h"

namespace ve {
class LayerColor;
class ParticleSystem;
class RenderTexture;
class Sprite;
}  // namespace ve

class SettingPanel;

class spa_View : public SceneFrame {
public:
    // Images, particle files and sounds of the scene.
    static constexpr const char* kBackground = "spa_bg.png";
    static constexpr const char* kMaskImages[3] = {"mask_1.png", "mask_2.png", "mask_3.png"};
    static constexpr const char* kRubSound = "soap rub.mp3";
    static constexpr const char* kShowerSound = "Shower.mp3";
    static constexpr const char* kSparkleSound = "particle_sparkle.mp3";

    // Node marks (tags).
    static constexpr int kMarkDone = 10;      // mask painted, target finished, slice on an eye
    static constexpr int kMarkReset = 100;    // mask rinsed or reset, slice back on the panel
    static constexpr int kMarkUntouched = 1;  // a coverage checkpoint not yet painted over

    // Current-tool values of the two cucumber slices.
    static constexpr int kSliceLeft = 100;   // "use_tool_9_1.png", panel place (179, 169)
    static constexpr int kSliceRight = 201;  // "use_tool_9.png", panel place (258, 169)

    static constexpr int kPageCount = 5;
    static constexpr float kPageWidth = 768;
    static constexpr int kCheckpointCount = 25;
    static constexpr int kPimpleCount = 7;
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
    SettingPanel* getSettingPanel() const { return settingPanel_; }
    int getCurrentPage() const { return page_; }
    int getCurrentTool() const { return tool_; }
    bool isToolDone(int tool) const { return tool >= 1 && tool <= 10 && done_[tool - 1] != 0; }
    bool isClockRunning() const { return clockRunning_; }
    ve::Sprite* getBackground() const { return background_; }
    ve::Sprite* getIcon(int tool) const { return tool >= 1 && tool <= 10 ? icons_[tool] : nullptr; }
    ve::Sprite* getInHand(int tool) const {
        return tool >= 1 && tool <= 10 ? inHand_[tool] : nullptr;
    }
    ve::Sprite* getMask() const { return mask_; }
    ve::Sprite* getDirt(int layer) const {
        return layer == 1 || layer == 2 ? dirt_[layer - 1] : nullptr;
    }
    ve::Sprite* getBrow(int side) const { return side == 0 || side == 1 ? brows_[side] : nullptr; }
    ve::Sprite* getPimple(int i) const {
        return i >= 0 && i < kPimpleCount ? pimples_[i] : nullptr;
    }
    ve::Sprite* getWaterDrops() const { return waterDrops_; }
    ve::Sprite* getCheckpoint(int i) const {
        return i >= 0 && i < kCheckpointCount ? checkpoints_[i] : nullptr;
    }
    ve::Sprite* getPanelSlice(int i) const { return i == 0 || i == 1 ? panelSlices_[i] : nullptr; }
    ve::Sprite* getSliceImage(int i) const { return i == 0 || i == 1 ? sliceImages_[i] : nullptr; }
    ve::Sprite* getNextArrow() const { return nextArrow_; }
    ve::Sprite* getPreviousArrow() const { return previousArrow_; }
    ve::Node* getPageContainer() const { return container_; }
    ve::RenderTexture* getSnapshot() const { return snapshot_; }
    ve::LayerColor* getClockOverlay() const { return clockOverlay_; }
    ve::ParticleSystem* getCompletionBurst() const { return completeBurst_; }
    ve::ParticleSystem* getShowerSpray() const { return showerSpray_; }
    ve::ParticleSystem* getSteam() const { return steam_; }
    ve::Vec2 getEyeTarget(int i) const { return eyeTargets_[i == 0 ? 0 : 1]; }

    // Layout the game and its tests share (design points).
    static ve::Vec2 checkpointAt(int i);
    static ve::Vec2 pimpleAt(int i);
    // Left (side 0) or right brow of a girl; girl-1 places for any number outside 2..5.
    static ve::Vec2 browAt(int girl, int side);
    static ve::Vec2 iconAt(int tool);
    static int pageOf(int tool);
    static constexpr ve::Vec2 kEyeA{208, 646};
    static constexpr ve::Vec2 kEyeB{421, 648};
    static constexpr ve::Vec2 kSlicePlaces[2] = {{179, 169}, {258, 169}};
    static constexpr ve::Vec2 kNextArrowAt{590, 250};
    static constexpr ve::Vec2 kPreviousArrowAt{50, 250};
    // Where a mask stamp lands relative to the stroke point, by mask tool (1, 3, 5).
    static ve::Vec2 strokeOffset(int tool);

private:
    // --- Building ---
    void buildFace();
    void buildEffects();
    void buildPanel();
    void buildClock();

    // --- Touch began, case by case ---
    bool tapArrow(const ve::Vec2& p, bool next);
    bool tapPanelSlice(const ve::Vec2& p, int which);
    bool tapMaskBrush(const ve::Vec2& p);
    bool tapIcon(const ve::Vec2& p);
    void pickMask(int tool, const ve::Vec2& p);

    // --- Touch moved, by tool ---
    void moveMask(const ve::Vec2& p);
    void paintStroke();
    void markCheckpoints();
    void finishMask();
    void moveShower(const ve::Vec2& p);
    void moveBrowTool(const ve::Vec2& p);
    void pluck(ve::Sprite* brow);
    void movePimpleTool(const ve::Vec2& p);
    void moveSteamer(const ve::Vec2& p);
    void moveSlice(const ve::Vec2& p);
    bool landSlice(ve::Sprite* slice, int eye);
    void releaseSlice();
    void resetCucumbers();

    // --- Small steps ---
    void setProbe(float scale, const ve::Vec2& at);
    bool probeHits(const ve::Node* target) const;
    void park(ve::Node* node);
    // Off screen and no longer emitting.
    void parkEmitter(ve::ParticleSystem* emitter);
    void setDone(int tool) { done_[tool - 1] = 1; }
    void stopShowerSound();
    // The scene's last touch in this layer's space.
    ve::Vec2 lastTouchPoint(const std::vector<ve::Touch*>& touches) const;

    SettingPanel* settingPanel_ = nullptr;

    ve::Sprite* background_ = nullptr;
    ve::Sprite* face_ = nullptr;
    std::array<ve::Sprite*, 2> brows_{};
    std::array<ve::Sprite*, kPimpleCount> pimples_{};
    std::array<ve::Sprite*, 2> dirt_{};
    ve::Sprite* mask_ = nullptr;
    ve::RenderTexture* snapshot_ = nullptr;
    ve::Sprite* waterDrops_ = nullptr;
    ve::Sprite* brush_ = nullptr;
    ve::Sprite* probe_ = nullptr;
    ve::Sprite* fallingHair_ = nullptr;
    std::array<ve::Sprite*, kCheckpointCount> checkpoints_{};
    ve::ParticleSystem* toolSparkle_ = nullptr;
    ve::ParticleSystem* pimpleBurst_ = nullptr;
    ve::ParticleSystem* showerSpray_ = nullptr;
    ve::ParticleSystem* steam_ = nullptr;
    ve::ParticleSystem* completeBurst_ = nullptr;

    ve::Node* container_ = nullptr;
    std::array<ve::Node*, kPageCount> pages_{};
    ve::Sprite* nextArrow_ = nullptr;
    ve::Sprite* previousArrow_ = nullptr;
    std::array<ve::Sprite*, 11> icons_{};   // [tool]
    std::array<ve::Sprite*, 11> inHand_{};  // [tool]; [9] is the right slice
    std::array<ve::Sprite*, 2> panelSlices_{};
    std::array<ve::Sprite*, 2> sliceImages_{};  // "use_tool_9_1.png", "use_tool_9.png"

    ve::LayerColor* clockOverlay_ = nullptr;
    ve::Sprite* clockFace_ = nullptr;
    ve::Sprite* smallHand_ = nullptr;
    ve::Sprite* bigHand_ = nullptr;
    ve::Sprite* secondHand_ = nullptr;

    int page_ = 0;
    int tool_ = 0;
    std::array<unsigned char, 10> done_{};
    int checkpointsTouched_ = 0;
    int pimplesRemoved_ = 0;
    int browProgress_ = 0;
    int cucumbersPlaced_ = 0;
    std::array<ve::Vec2, 2> eyeTargets_{kEyeA, kEyeB};
    ve::Vec2 strokeCurrent_;
    ve::Vec2 strokePrevious_;
    bool rubSoundPlaying_ = false;
    bool pluckCooling_ = false;
    bool clockRunning_ = false;
    bool leaving_ = false;
    unsigned showerEffect_ = 0;  // id of the looping shower sound, 0 when none
};
