// The ceremony that ends the show: the winners of voting rounds 1 and 2 and the player's girl
// walk in, a star pops up over each in turn with a smoke burst, a coin and a squash of the
// scene, fireworks go off every 1.5 s, and after 10 s the show fades back to the phase map.
// The outcome is fixed: coin 1 always goes to the player's girl. No game state is written
// except the finalists' column 11, which their outfit rules clear in the contestants table.
#pragma once

#include <array>

#include "game/contest/ContestFrame.h"

namespace ve {
class Sprite;
}
class ComposedGirl;

class Result_View : public ContestFrame {
public:
    static constexpr float kLayerScale = 0.45f;
    static constexpr float kBackToMap = 10.0f;
    static constexpr float kVolleyEvery = 1.5f;
    static constexpr int kVolleys = 6;
    static constexpr int kZFireworks = 120;
    static constexpr int kZSmoke = 20;
    static constexpr const char* kFireworksFile = "starsExplosion.plist";
    static constexpr const char* kFireworksSound = "fireworks.mp3";
    static constexpr const char* kSmokeImage = "Yallow_Smoke.png";

    static ve::Scene* createScene();
    bool init() override;

    // The player's layer, walking in over 7.5 s.
    void create_main_Char();
    // The finalists' layers (winners of rounds 1 and 2), walking in over 1.5 s and 4.5 s.
    void Create_char_layer();
    // One fireworks volley: the sound and three bursts.
    void Particla_Set();
    // A smoke burst at `position` (this layer's coordinates) and the squash of the scene.
    void partical_Create(ve::Vec2 position);

    ComposedGirl* getPlayerLayer() const { return player_; }
    ComposedGirl* getFinalistLayer(int k) const {
        return k == 1 || k == 2 ? finalists_[k - 1] : nullptr;
    }
    ve::Sprite* getStar(int i) const { return i >= 1 && i <= 3 ? stars_[i - 1] : nullptr; }
    ve::Sprite* getCoin(int i) const { return i >= 1 && i <= 3 ? coins_[i - 1] : nullptr; }

private:
    void addStarsAndCoins();
    ComposedGirl* player_ = nullptr;
    std::array<ComposedGirl*, 2> finalists_{};
    std::array<ve::Sprite*, 3> stars_{};
    std::array<ve::Sprite*, 3> coins_{};
};
