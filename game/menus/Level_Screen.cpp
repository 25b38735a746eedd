// The phase map: layout from the saved phase keys, the ad request, taps, home and back.
#include "game/menus/Level_Screen.h"

#include <cstdio>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameGlobals.h"
#include "game/app/Navigation.h"
#include "game/app/Phases.h"
#include "game/menus/Level_Screen_Girl.h"
#include "game/services/CommanBridge.h"
#include "game/services/helper_class.h"

namespace {

// Opacity is what this screen changes to lock or open a piece. It keeps no separate flag, and the
// tap handler asks isActiveControl about the sprite itself.
constexpr uint8_t kOpen = 255;
constexpr uint8_t kLocked = 150;

// Design coordinates, stored at index n - 1 for piece n: piece 1 stands at (272, 167) and piece 7
// at (112, 877).
constexpr ve::Vec2 kPieceAt[Level_Screen::kPieces] = {
    {272, 167}, {86, 488}, {518, 299}, {481, 558}, {306, 656}, {525, 824}, {112, 877}};

}  // namespace

ve::Scene* Level_Screen::createScene() {
    return createSceneWith<Level_Screen>();
}

bool Level_Screen::init() {
    if (!SceneFrame::init())
        return false;
    initFrameSteps();
    addBackground();
    addMapPieces();
    addPhaseNames();
    // Must follow addMapPieces, which fills pieces_ and dims the new sprites. Run earlier,
    // getPiece would give null and no phase would open.
    openDonePhases();
    home_ = ve::Sprite::create("setting_Home.png");
    if (home_) {
        home_->setPosition(designFactors().at(64, 1075));
        addChild(home_, kZButtons);
    }
    // No rate popup can be showing on a fresh map.
    isReviewRunning = 0;
    // The full-screen ad request (home within 0.7 s cancels it).
    runAction(ve::Sequence::create(ve::DelayTime::create(kAdDelay), ve::CallFunc::create([] {
                                       CommanBridge::getInstance()->showFullAd();
                                   })));
    return true;
}

void Level_Screen::addBackground() {
    const DesignFactors f = designFactors();
    if (ve::Sprite* background = ve::Sprite::create("Level_Bg.png")) {
        background->setPosition(f.at(320, 568));
        addChild(background);
    }
    if (ve::Sprite* light = ve::Sprite::create("Level_Bg_Light.png")) {
        light->setPosition(f.at(320, 568));
        addChild(light);
        // One round lasts 1.5 s: Show leaves the light on for 0.75 s, then Hide leaves it off
        // through the first wait of the next round.
        light->runAction(ve::RepeatForever::create(
            ve::Sequence::create(ve::DelayTime::create(0.75f), ve::Show::create(),
                                 ve::DelayTime::create(0.75f), ve::Hide::create())));
    }
}

void Level_Screen::addMapPieces() {
    // The pieces of phases dimmed, the decorations open.
    const DesignFactors f = designFactors();
    for (int n = 1; n <= kPieces; ++n) {
        char file[32];
        std::snprintf(file, sizeof file, "Level_Map_%d.png", n);
        // A picture that cannot be made leaves its slot in pieces_ null and the loop goes on, so
        // code that reads the array has to check for null.
        ve::Sprite* piece = ve::Sprite::create(file);
        if (!piece)
            continue;
        piece->setPosition(f.at(kPieceAt[n - 1]));
        piece->setOpacity(kLocked);
        addChild(piece);
        pieces_[n - 1] = piece;
    }
    // A second pass finds the decorations: piece n is one when no entry of kPhases names n as its
    // mapPiece. If a phase uses piece 3, ofPhase ends true for n = 3 and that piece stays at 150.
    for (int n = 1; n <= kPieces; ++n) {
        bool ofPhase = false;
        for (const phases::Phase& phase : phases::kPhases)
            ofPhase = ofPhase || phase.mapPiece == n;
        if (!ofPhase && pieces_[n - 1])
            pieces_[n - 1]->setOpacity(kOpen);
    }
}

void Level_Screen::addPhaseNames() {
    const DesignFactors f = designFactors();
    // Name pictures are numbered by phase.number, map pieces by phase.mapPiece. These are separate
    // numbers and must not be swapped.
    for (const phases::Phase& phase : phases::kPhases) {
        char file[32];
        std::snprintf(file, sizeof file, "Level_Map_name_%d.png", phase.number);
        if (ve::Sprite* name = ve::Sprite::create(file)) {
            name->setPosition(f.at(phase.nameAt));
            addChild(name);
        }
    }
}

void Level_Screen::openDonePhases() {
    // A phase is open only when its own key is exactly 1.
    ve::KeyValueStore& store = ve::KeyValueStore::getInstance();
    for (const phases::Phase& phase : phases::kPhases) {
        // The key comes from the phase's number, the sprite from its mapPiece. A stored 2 fails
        // the test just as 0 does, and the piece stays dimmed.
        if (store.getIntegerForKey(phases::savedKey(phase.number)) == 1) {
            if (ve::Sprite* piece = getPiece(phase.mapPiece))
                piece->setOpacity(kOpen);
        }
    }
}

void Level_Screen::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*) {
    const ve::Vec2 point = touchPoint(touches);
    if (isInputGuarded())
        return;

    // Home is tested before the map, so it takes the tap where it overlaps a piece.
    if (hits(home_, point)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(home_);
        leaveAfterPulse([] { return Level_Screen_Girl::createScene(); });
        return;
    }
    for (const phases::Phase& phase : phases::kPhases) {
        const int n = phase.mapPiece;
        ve::Sprite* piece = getPiece(n);
        // A locked piece lets the touch go on to the later pieces.
        if (!hits(piece, point) || !isActiveControl(piece))
            continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(piece);
        if (helper_)
            helper_->parti_main(piece->getPosition(), 0);
        // Holds the piece number, not the phase number; Navigate_main turns it back into a phase
        // through mapPiece.
        selected_ = n;
        // The same 0.5 s is used for the input pause and for the delay of the fade, which leaves
        // time for the pulse and the particles.
        setToucheOff(kNavigateDelay);
        scheduleOnce([this](float) { Navigate_main(); }, kNavigateDelay, "Navigate_main");
        return;
    }
}

void Level_Screen::Navigate_main() {
    // The first phase with a matching mapPiece wins. Before a piece has been tapped selected_ is
    // 0, which getPiece does not accept as a piece number either.
    for (const phases::Phase& phase : phases::kPhases) {
        if (phase.mapPiece == selected_) {
            replaceWithFade(navigation::createScene(phase.scene));
            return;
        }
    }
}

void Level_Screen::onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event*) {
    if (!isBackKey(code))
        return;
    // Passes a function instead of a finished scene, so the girl selection is built only if the
    // back key rule calls it.
    applyBackKeyRule([] { return Level_Screen_Girl::createScene(); });
}
