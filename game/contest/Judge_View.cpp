// The judges' scenes: table, popup drop, the button to the voting and the countdown to the result.
#include "game/contest/Judge_View.h"

#include <cstdio>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "game/contest/Result_View.h"
#include "game/contest/Vote_One.h"
#include "game/services/helper_class.h"

namespace {
constexpr const char* kPopupJob = "Create_layer_popup";
}

// Keeps the itemImage pointer, not a copy of the text, and reads it 1.5 s later in
// Create_layer_popup. The string must therefore live that long; both scenes pass constants.
bool JudgeScene::initJudges(const char* itemImage) {
    if (!initContestFrame())
        return false;
    itemImage_ = itemImage;
    const DesignFactors f = designFactors();
    for (const char* image : {"Judges_bg.png", "Judges_Main.png"}) {
        if (ve::Sprite* sprite = ve::Sprite::create(image)) {
            sprite->setPosition(f.at(320, 568));
            addChild(sprite, 0);
        }
    }
    scheduleOnce([this](float) { Create_layer_popup(); }, kPopupDelay, kPopupJob);
    return true;
}

void JudgeScene::Create_layer_popup() {
    // An existing popup makes a second call do nothing, so the drop and the countdown cannot start
    // twice.
    if (popup_)
        return;
    popup_ = ve::Layer::create();
    if (!popup_)
        return;
    addChild(popup_, kZPopupLayer, kTagPopupLayer);
    popup_->setPosition(0, 1136);
    popup_->stopAllActions();
    popup_->runAction(ve::EaseBackInOut::create(ve::MoveTo::create(kDropSeconds, {0, 0})));

    const DesignFactors f = designFactors();
    if (ve::Sprite* table = ve::Sprite::create("Conset_table_popup.png")) {
        table->setPosition(f.at(kTableAt));
        // The table and the item are children of the popup layer, so the single move on the layer
        // carries both down.
        popup_->addChild(table);
    }
    item_ = ve::Sprite::create(itemImage_ ? itemImage_ : "");
    if (item_) {
        item_->setPosition(f.at(kItemAt));
        popup_->addChild(item_);
        // Called only once item_ exists and has its parent, which lets Judge_View_2 use the item
        // without a null check.
        popupShown();
    }
    setToucheOff(kTouchBlock);
}

// --- Judge_View ---

ve::Scene* Judge_View::createScene() {
    return createSceneWith<Judge_View>();
}

bool Judge_View::init() {
    return initJudges(kButtonImage);
}

// Unlike Vote_One, which ignores touches while a popup layer is open, this scene accepts them only
// then. Before the popup has been built there is no button, and the touch is dropped.
void Judge_View::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*) {
    const ve::Vec2 point = touchPoint(touches);
    if (!isPopupLayerOpen() || isLeaving() || isLeavingForMap())
        return;
    ve::Sprite* button = getPopupItem();
    if (!button || !hits(button, point))
        return;
    // One tap per scene: the voting is asked for once, however the gate is timed.
    if (tapped_)
        return;
    tapped_ = true;
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(button);
    setToucheOff(kTouchBlock);
    stopAllActions();
    replaceAfter(kLeaveDelay, [] { return Vote_One::createScene(); });
}

// --- Judge_View_2 ---

ve::Scene* Judge_View_2::createScene() {
    return createSceneWith<Judge_View_2>();
}

bool Judge_View_2::init() {
    return initJudges(kCountFirstImage);
}

// The count starts together with the drop, so the first 0.5 s of the 3 is spent falling. The 2
// appears after 1 s, the 1 after 2 s, and the result is asked for after 3 s, about 4.5 s into the
// scene.
void Judge_View_2::popupShown() {
    ve::Sprite* count = getPopupItem();
    count->stopAllActions();
    // The callbacks run long after this method has returned, so the sprite pointer and the number
    // are captured by value.
    auto image = [count](int n) {
        return ve::CallFunc::create([count, n] {
            char file[40];
            std::snprintf(file, sizeof file, kCountImage, n);
            count->setTexture(file);
        });
    };
    count->runAction(ve::Sequence::create(
        ve::DelayTime::create(kCountStep), image(2), ve::DelayTime::create(kCountStep), image(1),
        ve::DelayTime::create(kCountStep),
        ve::CallFunc::create([this] { replaceNow([] { return Result_View::createScene(); }); })));
}
