// The voting: table, pairs, votes, hearts, winners and the way on to the second judges' scene.
#include "game/contest/Vote_One.h"

#include <cstdio>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameGlobals.h"
#include "game/contest/ContestGirl.h"
#include "game/contest/Judge_View.h"
#include "game/services/GameAudio.h"
#include "game/services/NodeHelpers.h"
#include "game/services/helper_class.h"

namespace {

constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr const char* kNextPairJob = "Create_char_layer";
// Entry i is the mark of round i + 1.
constexpr ve::Vec2 kMarkAt[Vote_One::kRounds] = {
    {125, 82}, {225, 82}, {325, 82}, {425, 82}, {525, 82}};
// The left layer enters from and leaves to this same point. The right one has a separate exit
// point, 3 units higher than its entry.
constexpr ve::Vec2 kLeftOff{-250, 566};
constexpr ve::Vec2 kLeftOn{167, 566};
constexpr ve::Vec2 kRightOffIn{900, 563};
constexpr ve::Vec2 kRightOn{486, 563};
constexpr ve::Vec2 kRightOffOut{900, 566};

// A sprite placed at a design point.
ve::Sprite* addSprite(ve::Node* parent, const char* image, ve::Vec2 designAt, int z) {
    return nodes::addSprite(parent, image, designFactors().at(designAt), z);
}

}  // namespace

ve::Scene* Vote_One::createScene() {
    return createSceneWith<Vote_One>();
}

bool Vote_One::init() {
    if (!initContestFrame())
        return false;
    // Round r shows rows 2r - 1 and 2r, so five rounds use rows 1 to 10, exactly the rows that are
    // filled. More rounds would need more contestants in the table.
    round_ = 0;
    rowCounter_ = 1;
    // The table must be filled before the first pair is created at the end of this method, since
    // the looks are read from its rows.
    contest::fillContestantsTable();

    const DesignFactors f = designFactors();
    addSprite(this, "Vote_one_BG_2.png", {162, 590}, 0);
    addSprite(this, "Vote_one_BG_2.png", {478, 590}, 0);
    addSprite(this, "Vote_one_Bg.png", {320, 568}, kZButtons);
    addSprite(this, "Vote_one_text.png", {322, 1058}, kZButtons);
    // The tags equal the side numbers of the verdict (1 left, 2 right). `castVote` compares the
    // two directly, so they must stay the same.
    likeLeft_ = addSprite(this, "Vote_one_Like_Big.png", {161, 215}, kZButtons);
    if (likeLeft_)
        likeLeft_->setTag(kTagLeftLike);
    likeRight_ = addSprite(this, "Vote_one_Like_Big.png", {480, 215}, kZButtons);
    if (likeRight_)
        likeRight_->setTag(kTagRightLike);
    for (int i = 0; i < kRounds; ++i)
        marks_[i] = addSprite(this, kMarkOff, kMarkAt[i], kZButtons);

    heartLeft_ = addSprite(this, "hart_1.png", {242, 912}, 3);
    heartRight_ = addSprite(this, "hart_2.png", {396, 911}, 3);
    for (ve::Sprite* heart : {heartLeft_, heartRight_}) {
        if (!heart)
            continue;
        heart->setScale(f.sx, f.sy);
        heart->setVisible(false);
        // The label is a child of the heart, so it is shown and hidden with it. Its "50%" is
        // replaced by the verdict before the heart first appears.
        if (ve::Label* label = ve::Label::createWithSystemFont("50%", kFont, 30)) {
            label->setColor(ve::Color3B::WHITE);
            label->setScale(1.0f);
            const ve::Size size = heart->getContentSize();
            label->setPosition(size.width / 2, size.height / 2);
            heart->addChild(label, 0, kTagHeartLabel);
        }
    }
    Create_char_layer();
    return true;
}

ve::Node* Vote_One::getPairLayer(int side) const {
    return getChildByName(side == 1 ? kLeftLayerName : kRightLayerName);
}

// Layers are found by name, so the old pair has to go before new layers take the same names.
// Normally it is already gone: it leaves 1.5 s after the vote, and this runs at 1.6 s. The 0.6 s
// touch block covers the 0.5 s slide in.
void Vote_One::Create_char_layer() {
    setToucheOff(kPairBlock);
    // A pair that has not left yet goes now.
    for (int side : {1, 2})
        if (ve::Node* old = getPairLayer(side))
            old->removeFromParent();

    // The two draws are independent, so the same girl can stand on both sides; the clothes still
    // come from two different rows.
    leftGirl_ = ve::Random::intIn(1, 5);
    rightGirl_ = ve::Random::intIn(1, 5);

    addContestant(kLeftLayerName, rowCounter_, leftGirl_, kLeftOff, kLeftOn);
    addContestant(kRightLayerName, rowCounter_ + 1, rightGirl_, kRightOffIn, kRightOn);
}

void Vote_One::addContestant(const char* name, int row, int girl, ve::Vec2 from, ve::Vec2 to) {
    ComposedGirl* layer = contest::addGenerated(this, contest::rowLook(row, girl),
                                                {from, kLayerScale, kLayerScale, 2});
    // Without a layer this side stays empty, but the vote still works, as it uses only the girl
    // numbers and the row counter.
    if (!layer)
        return;
    layer->setName(name);
    layer->runAction(
        ve::EaseBackInOut::create(ve::MoveTo::create(kSlideSeconds, designFactors().at(to))));
    contest::showOnly(layer, contest::applyRowRules(row, false));
}

void Vote_One::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*) {
    const ve::Vec2 point = touchPoint(touches);
    if (isPopupLayerOpen() || isLeaving() || isLeavingForMap())
        return;
    // Five votes and no more: a tap that slips in after the last one is no sixth round.
    if (round_ >= kRounds)
        return;
    // The left button is tested first and the right one only if it misses, so one tap casts at
    // most one vote.
    if (likeLeft_ && hits(likeLeft_, point)) {
        castVote(likeLeft_);
    } else if (likeRight_ && hits(likeRight_, point)) {
        castVote(likeRight_);
    }
}

ve::Label* Vote_One::heartLabel(ve::Sprite* heart) const {
    return heart ? dynamic_cast<ve::Label*>(heart->getChildByTag(kTagHeartLabel)) : nullptr;
}

// Both counters move on first, so the rows of the pair on stage are now `rowCounter_ - 2` and
// `rowCounter_ - 1`. In round 1 the counter goes from 1 to 3, which gives row 1 for the left girl
// and row 2 for the right.
void Vote_One::castVote(ve::Sprite* button) {
    GameAudio::playEffect(kPressSound);
    helper_class::Scale_in_out_once(button);
    round_ += 1;
    rowCounter_ += 2;

    // The share is drawn without looking at the button. The player's tap decides only which sound
    // follows, not who wins.
    const contest::Verdict verdict = contest::verdictFor(contest::drawShare());
    winnerSide_ = verdict.winnerSide;
    showVerdict(verdict);

    // Entries are indexed by round, 1 to 5; the round check in `onTouchesBegan` keeps the index in
    // that range. The ceremony later reads entries 1 and 2.
    check_other_char[round_] = winnerSide_ == 1 ? leftGirl_ : rightGirl_;
    which_char_item[round_] = winnerSide_ == 1 ? rowCounter_ - 2 : rowCounter_ - 1;

    // The sound waits 0.8 s, so it comes after the hearts have appeared at 0.5 s and does not give
    // the result away.
    const char* sound = button->getTag() == winnerSide_ ? kSuccessSound : kFailSound;
    runAction(
        ve::Sequence::create(ve::DelayTime::create(kSoundDelay),
                             ve::CallFunc::create([sound] { GameAudio::playEffect(sound); })));

    if (ve::Sprite* mark = getMark(round_)) {
        mark->setTexture(kMarkOn);
        helper_class::Scale_in_out_once(mark);
    }
    sendPairOff();
}

// The sides are taken from `winnerSide_`, not from the argument, so the caller must set that
// member first. Both textures are set on each vote because the winning side can change between
// rounds.
void Vote_One::showVerdict(const contest::Verdict& verdict) {
    ve::Sprite* winnerHeart = winnerSide_ == 1 ? heartLeft_ : heartRight_;
    ve::Sprite* loserHeart = winnerSide_ == 1 ? heartRight_ : heartLeft_;
    if (winnerHeart)
        winnerHeart->setTexture("hart_2.png");
    if (loserHeart)
        loserHeart->setTexture("hart_1.png");
    char text[16];
    if (ve::Label* label = heartLabel(heartLeft_)) {
        std::snprintf(text, sizeof text, "%d%s", verdict.leftPercent, "%");
        label->setString(text);
    }
    if (ve::Label* label = heartLabel(heartRight_)) {
        std::snprintf(text, sizeof text, "%d%s", verdict.rightPercent, "%");
        label->setString(text);
    }
    for (ve::Sprite* heart : {heartLeft_, heartRight_}) {
        if (!heart)
            continue;
        // The hearts are visible from 0.5 to 1.5 s after the vote, so they are hidden again before
        // the next pair slides in at 1.6 s.
        heart->runAction(ve::Sequence::create(ve::DelayTime::create(0.5f), ve::Show::create(),
                                              ve::DelayTime::create(1.0f), ve::Hide::create()));
    }
}

void Vote_One::sendPairOff() {
    const DesignFactors f = designFactors();
    const ve::Vec2 outAt[2] = {f.at(kLeftOff), f.at(kRightOffOut)};
    for (int side : {1, 2}) {
        ve::Node* layer = getPairLayer(side);
        if (!layer)
            continue;
        // The pair stays for 1 s while the verdict shows, slides out in 0.5 s and then removes
        // itself, after which `getPairLayer` returns null.
        layer->runAction(ve::Sequence::create(
            ve::DelayTime::create(1.0f),
            ve::EaseBackInOut::create(ve::MoveTo::create(kSlideSeconds, outAt[side - 1])),
            ve::RemoveSelf::create()));
    }

    // Touches are blocked for as long as the wait for the next step. After the fifth vote no pair
    // is scheduled, and the 2.1 s wait lets the slide out finish before the scene is replaced.
    if (round_ < kRounds) {
        setToucheOff(kNextPair);
        scheduleOnce([this](float) { Create_char_layer(); }, kNextPair, kNextPairJob);
    } else {
        setToucheOff(kLastLeave);
        replaceAfter(kLastLeave, [] { return Judge_View_2::createScene(); });
    }
}
