// The photo shoot: building the scene around the composed girl, the backdrop cycle, the photo
// drawn without the controls into its file, and the framed photo spinning in and out.
#include "game/phases/dressup_photo/Photo_shoot.h"
#include "game/app/Navigation.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/app/Phases.h"
#include "game/app/SavedKeys.h"
#include "game/services/ComposedGirl.h"
#include "game/services/GameAudio.h"
#include "game/services/SettingPanel.h"
#include "game/services/helper_class.h"

namespace {

constexpr const char* kTag = "photo";
constexpr const char* kCreatePhotoLayerJob = "Create_Photo_Layer";

// The photo animation.
constexpr float kSpinSeconds = 1.0f;
constexpr float kSpinInDegrees = -725.0f;
constexpr float kShownScale = 0.9f;
constexpr float kRestSeconds = 3.0f;
constexpr float kSpinOutDegrees = -720.0f;
// The emitter's place, in unconverted points: above the top of the screen.
constexpr float kParticlesX = 320;
constexpr float kParticlesY = 1200;

// Hides nodes for the length of a scope and gives each back the visibility it had.
class HiddenWhile {
public:
    void hide(ve::Node* node) {
        if (!node)
            return;
        nodes_.emplace_back(node, node->isVisible());
        node->setVisible(false);
    }
    ~HiddenWhile() {
        for (auto& [node, visible] : nodes_)
            node->setVisible(visible);
    }

private:
    std::vector<std::pair<ve::Node*, bool>> nodes_;
};

// The scene at full vertical scale for the length of a scope (the banner shrink undone for the
// picture), then exactly the scale it had: the banner's, or the bridge's own resize.
class FullScaleWhile {
public:
    explicit FullScaleWhile(ve::Node* scene) : scene_(scene) {
        if (scene_) {
            scaleY_ = scene_->getScaleY();
            scene_->setScaleY(1.0f);
        }
    }
    ~FullScaleWhile() {
        if (scene_)
            scene_->setScaleY(scaleY_);
    }

private:
    ve::Node* scene_;
    float scaleY_ = 1.0f;
};

}  // namespace

ve::Scene* Photo_shoot::createScene() {
    return createSceneWith<Photo_shoot>();
}

std::string Photo_shoot::backdropImage(int number) {
    char name[64];
    std::snprintf(name, sizeof name, kBackdropPattern, number);
    return name;
}

std::string Photo_shoot::photoPath() {
    return ve::FileUtils::instance().getWritablePath() + kPhotoFile;
}

bool Photo_shoot::init() {
    if (!SceneFrame::init())
        return false;
    const DesignFactors f = designFactors();
    settingPanel_ = SettingPanel::addTo(this, kZSettingPanel, {-320, 570});
    initFrameSteps();

    // The shoot always opens on backdrop 1, whatever the dress-up phase chose.
    backdropNumber_ = 1;
    backdrop_ = ve::Sprite::create(backdropImage(backdropNumber_));
    if (backdrop_) {
        backdrop_->setPosition(f.at(320, 568));
        addChild(backdrop_, kZBackdrop);
    }
    backdropButton_ = ve::Sprite::create(kBackdropButtonImage);
    if (backdropButton_) {
        backdropButton_->setPosition(f.at(kBackdropButtonX, kButtonY));
        addChild(backdropButton_, kZButtons);
    }
    cameraButton_ = ve::Sprite::create(kCameraButtonImage);
    if (cameraButton_) {
        cameraButton_->setPosition(f.at(kCameraButtonX, kButtonY));
        addChild(cameraButton_, kZButtons);
    }

    // The player's girl, only hidden by the rules: the shoot never writes her state.
    girl_ = ComposedGirl::addTo(this, GirlLook::player(), ComposedGirl::Options{},
                                ComposedGirl::kZOrder);
    if (!girl_)
        VE_LOGE(kTag, "the girl could not be composed; the shoot shows the backdrop alone");
    return true;
}

void Photo_shoot::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*) {
    if (isInputGuarded())
        return;
    const ve::Vec2 point = touchPoint(touches);
    if (hits(backdropButton_, point)) {
        changeBackdrop();
    } else if (hits(cameraButton_, point)) {
        takePhoto();
    }
}

void Photo_shoot::onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event*) {
    if (!isBackKey(code))
        return;
    applyBackKeyRule(navigation::createMapScene);
}

void Photo_shoot::changeBackdrop() {
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(backdropButton_);
    setToucheOff(kAfterTapGate);
    backdropNumber_ += 1;
    if (backdrop_)
        backdrop_->setTexture(backdropImage(backdropNumber_));
    if (backdropNumber_ == kBackdropCount)
        backdropNumber_ = 0;
}

void Photo_shoot::takePhoto() {
    GameAudio::playEffect(kCameraSound);
    helper_class::Scale_in_out_once(cameraButton_);
    setToucheOff(kAfterTapGate);

    bool queued = false;
    {
        const FullScaleWhile fullScale(getParent());
        // Textures still shown stay alive through their sprites.
        ve::TextureCache::instance().removeAllTextures();
        queued = drawPhotoFile();
    }
    if (queued) {
        scheduleOnce([this](float) { Create_Photo_Layer(); }, kPhotoDelay, kCreatePhotoLayerJob);
    }
    // The contest opens with every photo, even one whose picture could not be kept.
    saved_keys::saveInt(phases::successorKey(phases::SceneId::PhotoShoot), 1);
}

bool Photo_shoot::drawPhotoFile() {
    ve::RenderTexture* target = ve::RenderTexture::create(kPhotoWidth, kPhotoHeight);
    if (!target) {
        VE_LOGE(kTag, "no %d x %d render target for the photo; no photo taken", kPhotoWidth,
                kPhotoHeight);
        return false;
    }
    target->setPosition(designFactors().at(320, 568));
    target->beginWithClear(0, 0, 0, 0);
    {
        HiddenWhile hidden;
        hidden.hide(settingPanel_);
        hidden.hide(backdropButton_);
        hidden.hide(cameraButton_);
        hidden.hide(photoParticles_);
        visit();
    }
    target->end();
    // Encoded and written on the PNG writer's worker; Create_Photo_Layer waits for it. An
    // earlier photo's write (long done by now) is finished first, its failure logged.
    finishPhotoWrite();
    photoWrite_ = target->saveToFileLater(kPhotoFile, true);
    if (!photoWrite_) {
        VE_LOGE(kTag, "the photo could not be saved as %s; nothing shown", kPhotoFile);
        return false;
    }
    return true;
}

bool Photo_shoot::finishPhotoWrite() {
    if (!photoWrite_)
        return true;
    const bool written = photoWrite_->wait();
    photoWrite_.reset();
    if (!written)
        VE_LOGE(kTag, "the photo could not be saved as %s; nothing shown", kPhotoFile);
    return written;
}

void Photo_shoot::onExit() {
    // A photo still being written is finished with its scene, its failure logged as here.
    finishPhotoWrite();
    SceneFrame::onExit();
}

void Photo_shoot::Create_Photo_Layer() {
    const DesignFactors f = designFactors();
    const std::string path = photoPath();
    if (!finishPhotoWrite())
        return;
    // Read straight from the file (not through the cache, which may hold an earlier photo).
    std::optional<ve::Image> picture = ve::Image::decodePngFile(path);
    ve::Texture2D* texture = picture ? ve::Texture2D::createWithImage(*picture) : nullptr;
    if (!texture) {
        VE_LOGE(kTag, "the photo %s could not be read back (%s); nothing shown", path.c_str(),
                ve::Image::lastDecodeError().c_str());
        return;
    }

    // One emitter at a time: the previous photo's stops falling with the new one.
    if (photoParticles_) {
        photoParticles_->removeFromParent();
        photoParticles_ = nullptr;
    }
    const char* particleFile = kParticleFiles[ve::Random::intIn(0, 1)];
    photoParticles_ = ve::ParticleSystem::create(particleFile);
    if (photoParticles_) {
        photoParticles_->setPosition(kParticlesX, kParticlesY);
        photoParticles_->setScaleX(f.sx);
        photoParticles_->setScaleY(f.sy);
        addChild(photoParticles_, kZPhotoParticles);
        photoParticles_->stopSystem();
    }

    ve::Layer* photoLayer = ve::Layer::create();
    if (!photoLayer) {
        VE_LOGE(kTag, "no layer for the photo; nothing shown");
        return;
    }
    photoLayer->setName(kPhotoLayerName);
    photoLayer->setScale(0);
    addChild(photoLayer, kZPhotoLayer);
    setToucheOff(kPhotoShowGate);

    ve::RefPtr<ve::ParticleSystem> particles(photoParticles_);
    photoLayer->runAction(ve::Sequence::create(
        ve::Spawn::create(ve::RotateBy::create(kSpinSeconds, kSpinInDegrees),
                          ve::ScaleTo::create(kSpinSeconds, kShownScale, kShownScale)),
        ve::CallFunc::create([particles] {
            if (particles)
                particles->resetSystem();
        }),
        ve::DelayTime::create(kRestSeconds),
        ve::Spawn::create(ve::RotateBy::create(kSpinSeconds, kSpinOutDegrees),
                          ve::ScaleTo::create(kSpinSeconds, 0)),
        ve::RemoveSelf::create()));

    if (ve::Sprite* photo = ve::Sprite::createWithTexture(texture)) {
        photo->setName(kPhotoName);
        photo->setPosition(f.at(320, 568));
        photoLayer->addChild(photo);
    }
    if (ve::Sprite* frame = ve::Sprite::create(kFrameImage)) {
        frame->setPosition(f.at(320, 568));
        photoLayer->addChild(frame);
    }
}
