// The contest stage: badge, both girls, the rival's changes, the like steps and the 23 s show.
#include "game/contest/Contest_View.h"

#include <string>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameGlobals.h"
#include "game/contest/Judge_View.h"

namespace {
constexpr const char* kChangeJob = "Girl_rendom_Change";
constexpr const char* kLikeJob = "Create_like";
}  // namespace

ve::Scene* Contest_View::createScene() {
    return createSceneWith<Contest_View>();
}

bool Contest_View::init() {
    // Nothing is built unless the shared frame setup succeeds. In this method a missing image
    // costs only its own sprite, not the scene.
    if (!initContestFrame())
        return false;
    addBackdropAndBadge();
    playerLayer_ = contest::addPlayer(this, {kPlayerAt, kGirlScale, kGirlScale, 2});
    if (ve::Sprite* stage = ve::Sprite::create("Context_BG.png")) {
        stage->setPosition(designFactors().at(320, 568));
        addChild(stage, 3);
    }
    addRival();
    addLikeBoards();
    startShow();
    return true;
}

void Contest_View::addBackdropAndBadge() {
    const DesignFactors f = designFactors();
    if (ve::Sprite* backdrop = ve::Sprite::create("dressup_use_item_1_7.png")) {
        backdrop->setPosition(f.at(320, 568));
        addChild(backdrop, 0);
    }

    badge_ = ve::Sprite::create("Context_vs.png");
    if (badge_) {
        badge_->setPosition(f.at(331, 1028));
        badge_->setScale(0);
        addChild(badge_, 20);
        badge_->stopAllActions();
        // The pop and the pulse run side by side on the badge. The pop ends at 1.0 + 0.5 = 1.5 s,
        // before the pulse first touches the scale at 2.5 s, so they never fight over it. The 2.5
        // s wait sits inside the repeat, so one pulse cycle lasts 2.5 + 0.35 + 0.35 = 3.2 s.
        badge_->runAction(
            ve::Sequence::create(ve::DelayTime::create(1.0f),
                                 ve::EaseBackInOut::create(ve::ScaleTo::create(0.5f, 1.0f))));
        badge_->runAction(ve::RepeatForever::create(
            ve::Sequence::create(ve::DelayTime::create(2.5f), ve::ScaleTo::create(0.35f, 0.9f),
                                 ve::ScaleTo::create(0.35f, 1.0f))));
    }
}

void Contest_View::addRival() {
    // The look must be filled before the layer is built from it. The negative x scale below
    // mirrors the girl so that she faces the other way.
    makeRival();
    rivalLayer_ =
        contest::addGenerated(this, rivalLook_, {kRivalAt, -kGirlScale, kGirlScale, 3}, true);
    // This sets the starting visibility; each later change edits the same set in place.
    rivalShown_ = contest::rivalShownAtStart(rival_);
    contest::showOnly(rivalLayer_, rivalShown_);
}

void Contest_View::addLikeBoards() {
    const DesignFactors f = designFactors();
    if (ve::Sprite* line = ve::Sprite::create("Context_line.png")) {
        line->setPosition(f.at(325, 568));
        line->setScaleX(1.5f);
        addChild(line, 10);
    }
    auto board = [&](ve::Vec2 at) {
        if (ve::Sprite* sprite = ve::Sprite::create("Context_bord.png")) {
            sprite->setPosition(f.at(at));
            addChild(sprite, 10);
        }
    };
    auto label = [&](ve::Vec2 at) -> ve::Label* {
        // "50000" stands only until the first like step at 2 s, which replaces it with a number
        // from 0 to 10000.
        ve::Label* l = ve::Label::createWithSystemFont("50000", kLikeFont, 45);
        if (!l)
            return nullptr;
        l->setColor(ve::Color3B::BLACK);
        l->setPosition(f.at(at));
        addChild(l, 10);
        return l;
    };
    board({152, 57});
    likeLeft_ = label({186, 54});
    board({482, 57});
    likeRight_ = label({512, 54});
}

void Contest_View::startShow() {
    // Both jobs first fire after 2 s. The like job's first run plus nine repeats end at 20 s,
    // inside the 23 s show, while the outfit changes go on until the scene goes.
    schedule([this](float dt) { Girl_rendom_Change(dt); }, kChangeEvery,
             ve::Scheduler::REPEAT_FOREVER, kChangeEvery, kChangeJob);
    schedule([this](float) { Create_like(); }, kChangeEvery, kLikeSteps - 1, kChangeEvery,
             kLikeJob);

    stopAllActions();
    replaceAfter(kShowSeconds, [] { return Judge_View::createScene(); });
}

// The draws run girl, outfit, makeup. Reordering them would give a different rival from the same
// seed.
void Contest_View::makeRival() {
    rivalGirl_ = ve::Random::intIn(1, contest::kGirls);
    rival_ = contest::makeRivalOutfit(Dressup_int);
    rivalLook_ = GirlLook{};
    rivalLook_.girl = rivalGirl_;
    // Category 9's images carry the player's girl number, not the rival's.
    rivalLook_.category9Girl = Which_char_Girl;
    // The look is a copy for building the layer. Later changes go to `rival_` and to the layer, so
    // `rivalLook_` keeps the starting outfit.
    for (int c = 1; c <= contest::kCategories; ++c)
        rivalLook_.clothing[c] = rival_[c];
    // Each makeup image takes a variant of its own, 1..9, drawn in the order they are stacked.
    for (int m : {6, 2, 10, 4, 3, 1, 7})
        rivalLook_.makeup[m] = static_cast<int>(ve::Random::next() % 9u) + 1;
}

void Contest_View::Girl_rendom_Change(float) {
    // The new variant is already in `rival_[c]` when this returns, so the layer below only has to
    // follow: first visibility, then the image of that one category.
    const int c = contest::changeRival(rival_, rivalShown_);
    ++changes_;
    if (rivalLayer_) {
        contest::showOnly(rivalLayer_, rivalShown_);
        rivalLayer_->setClothingVariant(c, rival_[c]);
    }
}

void Contest_View::Create_like() {
    // Ten steps only, however the job is timed.
    if (likeStep_ >= kLikeSteps)
        return;
    // Both sides draw from the same band, for example 30000 to 40000 at step 3. Neighbouring bands
    // share only their end value, so a counter never falls from one step to the next, and either
    // side may lead.
    const int left = contest::drawLike(likeStep_);
    const int right = contest::drawLike(likeStep_);
    if (likeLeft_)
        likeLeft_->setString(std::to_string(left));
    if (likeRight_)
        likeRight_->setString(std::to_string(right));
    ++likeStep_;
}
