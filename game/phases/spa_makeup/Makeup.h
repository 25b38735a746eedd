// Makeup, the second beauty phase: the girl's close-up face with ten makeup categories, their
// paged buttons, a scrolling thumbnail list per category, the tint slider, and the completion
// that opens the dress-up on the map. No key handler: the settings panel takes the back key.
//
// The face is drawn from the shared globals (variants and tints) and writes them back as the
// player chooses; categories 5, 8 and 9 are the clothing categories 9, 7 and 13 of the dress-up.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/services/CategoryBar.h"
#include "game/services/ItemPicker.h"
#include "game/services/SceneFrame.h"

namespace ve {
class ControlSlider;
class Layer;
class Node;
class ParticleSystem;
class ScrollView;
class Sprite;
}  // namespace ve

class SettingPanel;
class SpriteWithHue;

class Makeup : public SceneFrame {
public:
    static constexpr const char* kBackground = "MV_BG.png";
    static constexpr const char* kNoneThumb = "thumb_none.png";
    static constexpr const char* kArrowImage = "MV_next_arrow.png";
    static constexpr const char* kCategoryBackdrop = "MV_tool_panel.png";
    static constexpr const char* kThumbPanelImage = "MV_thumb_panel.png";
    static constexpr const char* kColourPanelImage = picker::kTintPanelImage;
    static constexpr const char* kSliderTrack = picker::kTintTrack;
    static constexpr const char* kSliderFill = picker::kTintFill;
    static constexpr const char* kSliderKnob = picker::kTintKnob;
    static constexpr const char* kTwinkleFile = "dressblink.plist";
    static constexpr const char* kHighlightFile = "earings.plist";
    static constexpr const char* kSparkleFile = "glassesparticles.plist";
    static constexpr const char* kBurstFile = "Complete_Particle.plist";
    static constexpr const char* kSetSoundFlagJob = "setSoundFlag";
    static constexpr const char* kTouchOnJob = "set_touch_on";

    static constexpr int kCategories = 10;
    static constexpr int kPages = 5;
    static constexpr int kEntries = 10;  // items 1..9, then the none entry
    static constexpr int kNoneEntry = 10;
    static constexpr float kPageWidth = 640;
    static constexpr float kTapDistance = picker::kTapDistance;  // nearer its press: a tap
    static constexpr float kEntryGap = 15;                       // between list entries
    static constexpr float kStartTouchOff = 1.5f;
    static constexpr float kPraiseCooldown = 5;  // seconds between two praise voices
    static constexpr int kHighlightParticles = 35;
    static constexpr ve::Vec2 kListShown{35, 70};     // the current list, in the panel
    static constexpr ve::Vec2 kListAtStart{300, 70};  // the others at creation
    static constexpr ve::Vec2 kListAway{300, 45};     // a list switched away from
    static constexpr ve::Size kListView{95, 570};
    static constexpr ve::Vec2 kThumbPanelFrom{800, 625};
    static constexpr ve::Vec2 kThumbPanelTo{575, 625};

    static ve::Scene* createScene();
    bool init() override;

    // --- The input gate of this scene ---
    void set_touch_on();
    void set_touch_off();
    // Activates the current page's two category buttons (the others to 254) and brings the
    // highlight back when the current category is on that page. Runs when a page slide ends.
    void setLayerEnabled();

    // The slider's handler (also run when the scene sets the value): stores the tint of the
    // current category (mirrored into the clothing tints for 5, 8 and 9) and turns its face image.
    void valueChangedCallback(ve::ControlSlider* sender);
    // A praise voice unless the 5 s cooldown is on; setSoundFlag ends the cooldown.
    void randomSound();
    void setSoundFlag();

    // Leaving: nothing scheduled runs against this scene any more and input stays off.
    void onExitTransitionDidStart() override;

    // --- The makeup categories (1..10) and their names ---
    // The variant global of a category (5, 8, 9: Dressup_int entries 9, 7, 13).
    static int& variantGlobal(int category);
    // The clothing category that mirrors a makeup category's tint (9, 7, 13), or 0.
    static int mirroredClothing(int category);
    // The face image of a variant ("MV" set) for the chosen girl.
    static std::string faceImageName(int category, int variant);
    // The face image to show: faceImageName, or the category's variant-0 image (with one log
    // line) when the art set has no image for that variant.
    static std::string shownFaceImage(int category, int variant);
    // The list thumbnail of item 1..9, or the none entry for 10.
    static std::string thumbImageName(int category, int entry);
    // The page (0..4) of a category.
    static int pageOf(int category) { return (category - 1) / 2; }

    // --- What is on stage ---
    SettingPanel* getSettingPanel() const { return settingPanel_; }
    ve::Sprite* getBackground() const { return background_; }
    SpriteWithHue* getFaceImage(int category) const;
    ve::Sprite* getCategoryButton(int category) const { return bar_.button(category); }
    ve::ScrollView* getList(int category) const;
    ve::Sprite* getEntry(int category, int entry) const;
    ve::Sprite* getNextArrow() const { return bar_.nextArrow(); }
    ve::Sprite* getPreviousArrow() const { return bar_.previousArrow(); }
    ve::Sprite* getThumbPanel() const { return thumbPanel_; }
    ve::Sprite* getColourPanel() const { return colourPanel_; }
    ve::ControlSlider* getSlider() const { return slider_; }
    ve::Node* getPageContainer() const;
    ve::ParticleSystem* getHighlight() const { return highlight_; }
    ve::ParticleSystem* getSparkle() const { return sparkle_; }
    ve::ParticleSystem* getBurst() const { return burst_; }
    int getCurrentCategory() const { return current_; }
    int getCurrentPage() const { return bar_.page(); }
    int getSelectedEntry() const { return selected_; }
    bool isApplied(int category) const;

    void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event) override;
    void onTouchesEnded(const std::vector<ve::Touch*>& touches, ve::Event* event) override;

private:
    // Building steps.
    void buildFace();
    void buildPages();
    void buildThumbPanel();
    ve::ScrollView* buildList(int category);
    void buildColourPanel();
    void buildEffects();

    // Touch steps.
    bool isTapOnList(const ve::Vec2& point) const;
    void chooseFromList(const ve::Vec2& point);
    void chooseEntry(int entry);
    void switchCategory(const ve::Vec2& point);
    void checkCompletion();

    void placeHighlightOnCurrent();
    void setFaceVariant(int category, int variant);

    SettingPanel* settingPanel_ = nullptr;
    ve::Sprite* background_ = nullptr;
    ve::Layer* faceLayer_ = nullptr;
    SpriteWithHue* face_[kCategories + 1] = {};
    picker::CategoryBar bar_;  // the category pages and their arrows
    ve::Sprite* thumbPanel_ = nullptr;
    ve::ScrollView* lists_[kCategories + 1] = {};
    ve::Sprite* entries_[kCategories + 1][kEntries + 1] = {};
    ve::Sprite* colourPanel_ = nullptr;
    ve::ControlSlider* slider_ = nullptr;
    ve::ParticleSystem* highlight_ = nullptr;
    ve::ParticleSystem* sparkle_ = nullptr;
    ve::ParticleSystem* burst_ = nullptr;

    int current_ = 1;   // current category, 1..10
    int selected_ = 0;  // selected entry of the current list, 0 = none chosen
    unsigned char applied_[kCategories + 1] = {};
    ve::Vec2 began_{-1e9f, -1e9f};
    bool praiseCooling_ = false;
    bool creating_ = false;  // the slider's first value, set while building
    bool leaving_ = false;
};
