// The hue-shifted sprite: a sprite whose colours are rotated about the grey axis by a hue angle
// on the GPU (the shared "hue_program"), with its opacity kept in premultiplied form.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/ProgramState.h"
#include "engine/scene/Sprite.h"
#include "game/services/HueMatrix.h"

namespace ve {
class GLProgram;
class SpriteFrame;
class Texture2D;
}  // namespace ve

class SpriteWithHue : public ve::Sprite {
public:
    // Name of the shared program in the engine's program cache.
    static constexpr const char* kProgramName = "hue_program";

    // Each is null when the sprite fails to initialise; createWithSpriteFrame(nullptr) fails.
    static SpriteWithHue* create(const std::string& filename);
    static SpriteWithHue* create(const std::string& filename, const ve::Rect& rect);
    static SpriteWithHue* createWithTexture(ve::Texture2D* texture);
    static SpriteWithHue* createWithTexture(ve::Texture2D* texture, const ve::Rect& rect,
                                            bool rotated = false);
    static SpriteWithHue* createWithSpriteFrame(ve::SpriteFrame* spriteFrame);
    static SpriteWithHue* createWithSpriteFrameName(const std::string& spriteFrameName);

    SpriteWithHue() = default;
    ~SpriteWithHue() override;

    // Every path ends in the three-argument form: the sprite's own initialisation, then hue 0
    // and the shader.
    bool initWithTexture(ve::Texture2D* texture);
    bool initWithTexture(ve::Texture2D* texture, const ve::Rect& rect);
    bool initWithTexture(ve::Texture2D* texture, const ve::Rect& rect, bool rotated) override;
    bool initWithSpriteFrame(ve::SpriteFrame* spriteFrame) override;

    // Radians; rebuilds the colour matrix.
    void setHue(float hue);
    float getHue() const { return hue_; }
    // Displayed opacity / 255.
    float getAlpha() const;

    // The colour matrix as uploaded to "u_hue" (row-major, already multiplied by the alpha).
    const HueMat3& getColorMatrix() const { return mat_; }
    // The sprite's own program state (shared program, own uniforms), drawn with the sprite.
    ve::ProgramState* getHueProgramState() const { return getProgramState(); }

    // The fragment stage of "hue_program".
    static const char* shaderBody();

protected:
    // The engine's colour update, then the matrix and the alpha.
    void updateColor() override;

    void setupDefaultSettings();
    void initShader();
    void updateAlpha();
    void updateColorMatrix();
    // Uploads the matrix at draw time as one mat3, transpose off.
    void hueUniformCallback(ve::GLProgram* program, int location);

private:
    float hue_ = 0;
    HueMat3 mat_ = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
