// The photo shoot, the fourth beauty phase: the player's dressed girl before one of eight
// backdrops, a button that cycles them and a camera button that draws the scene without its
// controls into "Drawing_Photo_1.png", opens the contest on the map and shows the framed photo
// spinning in and out under falling particles. Left through the settings panel or the back key.
#pragma once

#include <memory>
#include <string>

#include "engine/render/PngWriteQueue.h"

#include "game/services/SceneFrame.h"

namespace ve {
class ParticleSystem;
class Sprite;
}  // namespace ve
class ComposedGirl;
class SettingPanel;

class Photo_shoot : public SceneFrame {
public:
    // Layout (design points) and z-orders.
    static constexpr float kButtonY = 84;
    static constexpr float kBackdropButtonX = 566;
    static constexpr float kCameraButtonX = 459;
    static constexpr int kZBackdrop = 0;
    static constexpr int kZButtons = 40;
    static constexpr int kZPhotoLayer = 50;
    static constexpr int kZPhotoParticles = 60;
    static constexpr int kBackdropCount = 8;
    // The picture: its size in pixels and its file in the writable folder.
    static constexpr int kPhotoWidth = 640;
    static constexpr int kPhotoHeight = 1136;
    static constexpr const char* kPhotoFile = "Drawing_Photo_1.png";
    // Timings, in seconds.
    static constexpr float kAfterTapGate = 0.5f;   // input off after either button
    static constexpr float kPhotoDelay = 0.5f;     // shot -> Create_Photo_Layer
    static constexpr float kPhotoShowGate = 8.0f;  // input off while the photo is shown
    // Assets.
    static constexpr const char* kBackdropPattern = "dressup_use_item_1_%d.png";
    static constexpr const char* kBackdropButtonImage = "Photo_Shoot_BG_Change.png";
    static constexpr const char* kCameraButtonImage = "Photo_Shoot_Camera.png";
    static constexpr const char* kFrameImage = "Photo_Shoot_Frame.png";
    static constexpr const char* kCameraSound = "camera.mp3";
    static constexpr const char* kParticleFiles[2] = {"Photo_Shoot_1.plist", "Photo_Shoot_2.plist"};
    // Name of the photo layer and of the photo sprite in it (tests and the runner find them).
    static constexpr const char* kPhotoLayerName = "photo layer";
    static constexpr const char* kPhotoName = "photo";

    static ve::Scene* createScene();
    bool init() override;

    void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event) override;
    void onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event* event) override;
    void onExit() override;

    // Shows the photo just taken: waits for its write to finish (a failed write is logged and
    // nothing is shown), reads "Drawing_Photo_1.png" back, spins it in inside its frame
    // (-725 degrees, to 0.9 in 1 s), lets one of the two photo emitters fall for 3 s, spins it
    // away (-720 degrees, to 0 in 1 s) and removes it; input is off for 8 s. A photo that cannot
    // be read back is logged and nothing is shown (input comes back with the shot's gate).
    void Create_Photo_Layer();

    // The file name of backdrop n (1..8).
    static std::string backdropImage(int number);
    // The full path of the photo file.
    static std::string photoPath();

    SettingPanel* getSettingPanel() const { return settingPanel_; }
    ComposedGirl* getGirl() const { return girl_; }
    int getBackdropNumber() const { return backdropNumber_; }

private:
    // The backdrop button: the next of 2, 3, ..., 8, 1, ...
    void changeBackdrop();
    // The camera button: the picture, the contest opened, the photo shown half a second later.
    void takePhoto();
    // Draws the scene without its controls into a 640 x 1136 target and queues it to be saved
    // with alpha (written on the PNG writer's worker). False (logged) when the target cannot be
    // made or read back.
    bool drawPhotoFile();
    // Waits for the photo's write, if one is pending; false (logged) when it failed.
    bool finishPhotoWrite();

    SettingPanel* settingPanel_ = nullptr;
    ve::Sprite* backdrop_ = nullptr;
    ve::Sprite* backdropButton_ = nullptr;
    ve::Sprite* cameraButton_ = nullptr;
    ComposedGirl* girl_ = nullptr;
    // The emitter of the latest photo (a child of this layer), or null.
    ve::ParticleSystem* photoParticles_ = nullptr;
    // Shown number 1..8; after 8 it holds 0 so the next tap shows 1.
    int backdropNumber_ = 1;
    // The latest photo's write until it is waited for.
    std::shared_ptr<ve::PngWriteQueue::Write> photoWrite_;
};
