// The result ceremony: walks, stars with smoke and coins, fireworks, squash, back to the map.
#include "game/contest/Result_View.h"
#include "game/app/Navigation.h"

#include <cstdio>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/app/GameGlobals.h"
#include "game/contest/ContestGirl.h"
#include "game/contest/ContestRules.h"
#include "game/services/GameAudio.h"

namespace {

constexpr const char* kTag = "Result_View";
constexpr const char* kVolleyJob = "Particla_Set";

// Both points are in design units and are scaled by `designFactors` where they are used.
struct Walk {
    ve::Vec2 from;
    ve::Vec2 to;
    float seconds;
};
// The three walks last 7.5, 1.5 and 4.5 s, the same values as the star delays, so each star starts
// to grow as the girl below it arrives. A change to one of these times needs the same change in
// the other table.
constexpr Walk kPlayerWalk{{900, 506}, {513, 506}, 7.5f};
constexpr Walk kFinalistWalk[2] = {{{-250, 505}, {130, 505}, 1.5f}, {{900, 507}, {320, 507}, 4.5f}};

constexpr ve::Vec2 kStarAt[3] = {{124, 868}, {317, 868}, {512, 868}};
// Coin i's place: coin 1 under the player's girl on the right, coin 3 on the left.
constexpr ve::Vec2 kCoinAt[3] = {{517, 198}, {319, 198}, {125, 198}};
// Star i's delay and the coin it uncovers.
constexpr float kStarDelay[3] = {1.5f, 4.5f, 7.5f};
// These are coin numbers from 1, so the lookup subtracts 1. Star 1 at x 124 uncovers coin 3 at x
// 125, and star 3 at x 512 uncovers coin 1 at x 517, under the player's girl.
constexpr int kCoinOfStar[3] = {3, 2, 1};

}  // namespace

ve::Scene* Result_View::createScene() {
    return createSceneWith<Result_View>();
}

bool Result_View::init() {
    if (!initContestFrame())
        return false;
    const DesignFactors f = designFactors();
    for (auto [image, at] : {std::pair{"Result_BG.png", ve::Vec2{320, 568}},
                             std::pair{"Result_Text.png", ve::Vec2{320, 1012}}}) {
        if (ve::Sprite* sprite = ve::Sprite::create(image)) {
            sprite->setPosition(f.at(at));
            addChild(sprite, 0);
        }
    }

    create_main_Char();
    Create_char_layer();

    for (auto [image, at] : {std::pair{"Result_Popup.png", ve::Vec2{325, 532}},
                             std::pair{"Result_Star_popup.png", ve::Vec2{320, 849}}}) {
        if (ve::Sprite* sprite = ve::Sprite::create(image)) {
            sprite->setPosition(f.at(at));
            addChild(sprite, kZButtons);
        }
    }
    addStarsAndCoins();

    // Six volleys, at 1.5, 3.0 and so on up to 9.0 s, all start before the scene leaves at 10 s.
    schedule([this](float) { Particla_Set(); }, kVolleyEvery, kVolleys - 1, kVolleyEvery,
             kVolleyJob);

    // This clears actions on this layer only, so the walks and stars started above keep running.
    // The squashes run on this layer, but the first comes at about 2 s, well after this call.
    stopAllActions();
    replaceAfter(kBackToMap, navigation::createMapScene);
    return true;
}

// Three stars and their coins, at scale 0: each star grows at its own delay, then its burst and
// its coin show.
void Result_View::addStarsAndCoins() {
    const DesignFactors f = designFactors();
    for (int i = 1; i <= 3; ++i) {
        if ((stars_[i - 1] = ve::Sprite::create("Result_Star.png"))) {
            stars_[i - 1]->setScale(0);
            addChild(stars_[i - 1], kZButtons);
        }
        char coin[32];
        // The image number is the coin's number, so slot `i - 1` always holds coin i.
        std::snprintf(coin, sizeof coin, "Result_Coin_%d.png", i);
        if ((coins_[i - 1] = ve::Sprite::create(coin))) {
            coins_[i - 1]->setScale(0);
            addChild(coins_[i - 1], kZButtons);
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (stars_[i])
            stars_[i]->setPosition(f.at(kStarAt[i]));
        if (coins_[i])
            coins_[i]->setPosition(f.at(kCoinAt[i]));
    }
    for (int i = 0; i < 3; ++i) {
        ve::Sprite* star = stars_[i];
        if (!star)
            continue;
        // A missing star takes its burst and its coin with it, as the coin is shown only by the
        // star's callback. A missing coin still leaves the star and the burst.
        ve::Sprite* coin = coins_[kCoinOfStar[i] - 1];
        const ve::Vec2 at = star->getPosition();
        // The callback runs once the star is fully grown, at 2.0, 5.0 and 8.0 s. The coin does not
        // grow; it jumps from scale 0 to 1.
        star->runAction(
            ve::Sequence::create(ve::DelayTime::create(kStarDelay[i]),
                                 ve::EaseBackInOut::create(ve::ScaleTo::create(0.5f, 1.0f)),
                                 ve::CallFunc::create([this, at, coin] {
                                     partical_Create(at);
                                     if (coin)
                                         coin->setScale(1.0f);
                                 })));
    }
}

void Result_View::create_main_Char() {
    player_ = contest::addPlayer(this, {kPlayerWalk.from, kLayerScale, kLayerScale, 2});
    if (player_)
        player_->runAction(
            ve::MoveTo::create(kPlayerWalk.seconds, designFactors().at(kPlayerWalk.to)));
}

// Finalist k is the winner of voting round k, so rounds 3 to 5 have no effect here. The vote
// stores the girl and her table row separately: if the right side won round 1, the row is 2.
void Result_View::Create_char_layer() {
    for (int k = 1; k <= 2; ++k) {
        const Walk& walk = kFinalistWalk[k - 1];
        const int girl = check_other_char[k];
        const int row = which_char_item[k];
        // Only a voting fills these; a ceremony reached without one has no finalist to show.
        if (girl < 1 || girl > contest::kGirls || row < 1 || row > contest::kContestants) {
            VE_LOGW(kTag, "no winner of round %d recorded; finalist %d not drawn", k, k);
            continue;
        }
        ComposedGirl* layer = contest::addGenerated(this, contest::rowLook(row, girl),
                                                    {walk.from, kLayerScale, kLayerScale, 2});
        finalists_[k - 1] = layer;
        if (!layer)
            continue;
        layer->runAction(ve::MoveTo::create(walk.seconds, designFactors().at(walk.to)));
        // The look was read from the table before this call, which may clear column 11 there, so
        // hiding the covered clothes is left to the visibility set. The rules make a new draw
        // here, so a finalist can show other clothes than she did in the voting.
        contest::showOnly(layer, contest::applyRowRules(row, true));
    }
}

void Result_View::Particla_Set() {
    GameAudio::playEffect(kFireworksSound);
    const DesignFactors f = designFactors();
    for (int i = 0; i < 3; ++i) {
        ve::ParticleSystem* burst = ve::ParticleSystem::create(kFireworksFile);
        if (!burst)
            continue;
        addChild(burst, kZFireworks);
        // Each burst draws x and then y, in design units. It is removed after 0.5 s, so a volley
        // is gone before the next one 1.5 s later.
        const float x = static_cast<float>(ve::Random::intIn(100, 500));
        const float y = static_cast<float>(ve::Random::intIn(100, 1000));
        burst->setPosition(f.at(x, y));
        burst->setScale(f.s);
        burst->runAction(
            ve::Sequence::create(ve::DelayTime::create(0.5f), ve::RemoveSelf::create()));
    }
}

// The star passes its own position, which is already scaled, so only the random offsets are
// multiplied by the factors here. Scaling `position` again would move the burst away from the
// star.
void Result_View::partical_Create(ve::Vec2 position) {
    const DesignFactors f = designFactors();
    const int n = ve::Random::intIn(20, 30);
    for (int i = 0; i < n; ++i) {
        ve::Sprite* puff = ve::Sprite::create(kSmokeImage);
        if (!puff)
            continue;
        const float dx = ve::Random::realIn(-100 * f.sx, 100 * f.sx);
        const float dy = ve::Random::realIn(-100 * f.sy, 100 * f.sy);
        puff->setPosition(position.x + dx, position.y + dy);
        // The factor is 0, 1 or 2, so puffs differ in size, and one that draws 0 is not seen at
        // all.
        puff->setScale(f.s * static_cast<float>(ve::Random::intIn(0, 2)));
        addChild(puff, kZSmoke);
        puff->runAction(
            ve::Sequence::create(ve::ScaleTo::create(0.5f, 0), ve::RemoveSelf::create()));
    }
    // The squash runs on this layer: the engine scene keeps the banner's vertical scale.
    auto squash = [] {
        // Each call builds a new sequence, because one action object cannot serve as both halves
        // of the outer sequence.
        return ve::Sequence::create(ve::ScaleTo::create(0.05f, 1.1f, 0.95f),
                                    ve::ScaleTo::create(0.05f, 1.0f, 0.84f),
                                    ve::ScaleTo::create(0.05f, 1.0f, 1.0f));
    };
    // Two squashes of 0.15 s take 0.3 s and end at scale 1, so the layer is back to normal long
    // before the next star's burst 3 s later.
    runAction(ve::Sequence::create(squash(), squash()));
}
