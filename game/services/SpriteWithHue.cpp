// The hue sprite: its creation variants, the shared "hue_program", its own program state and
// the colour matrix rebuilt whenever the hue or the displayed opacity changes.
#include "game/services/SpriteWithHue.h"

#include <new>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

template <typename Init>
SpriteWithHue* make(Init&& init) {
    return ve::makeAutoreleased<SpriteWithHue>(std::forward<Init>(init));
}

}  // namespace

SpriteWithHue* SpriteWithHue::create(const std::string& filename) {
    return make([&](SpriteWithHue& s) { return s.initWithFile(filename); });
}

SpriteWithHue* SpriteWithHue::create(const std::string& filename, const ve::Rect& rect) {
    return make([&](SpriteWithHue& s) { return s.initWithFile(filename, rect); });
}

SpriteWithHue* SpriteWithHue::createWithTexture(ve::Texture2D* texture) {
    return make([&](SpriteWithHue& s) { return s.initWithTexture(texture); });
}

SpriteWithHue* SpriteWithHue::createWithTexture(ve::Texture2D* texture, const ve::Rect& rect,
                                                bool rotated) {
    return make([&](SpriteWithHue& s) { return s.initWithTexture(texture, rect, rotated); });
}

SpriteWithHue* SpriteWithHue::createWithSpriteFrame(ve::SpriteFrame* spriteFrame) {
    return make([&](SpriteWithHue& s) { return s.initWithSpriteFrame(spriteFrame); });
}

SpriteWithHue* SpriteWithHue::createWithSpriteFrameName(const std::string& spriteFrameName) {
    return make([&](SpriteWithHue& s) { return s.initWithSpriteFrameName(spriteFrameName); });
}

SpriteWithHue::~SpriteWithHue() {
    // The state may outlive this sprite in a renderer's queue: its callback must not.
    if (programState_)
        programState_->setUniformCallback("u_hue", nullptr);
}

bool SpriteWithHue::initWithTexture(ve::Texture2D* texture) {
    ve::Rect rect;
    if (texture)
        rect.size = texture->getContentSize();
    return initWithTexture(texture, rect, false);
}

bool SpriteWithHue::initWithTexture(ve::Texture2D* texture, const ve::Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool SpriteWithHue::initWithTexture(ve::Texture2D* texture, const ve::Rect& rect, bool rotated) {
    if (!Sprite::initWithTexture(texture, rect, rotated))
        return false;
    setupDefaultSettings();
    initShader();
    return true;
}

bool SpriteWithHue::initWithSpriteFrame(ve::SpriteFrame* spriteFrame) {
    if (!spriteFrame)
        return false;
    // The engine's frame path measures, names and shows the frame, ending in initWithTexture.
    return Sprite::initWithSpriteFrame(spriteFrame);
}

void SpriteWithHue::setHue(float hue) {
    hue_ = hue;
    updateColorMatrix();
}

float SpriteWithHue::getAlpha() const {
    return getDisplayedOpacity() / 255.0f;
}

void SpriteWithHue::updateColor() {
    Sprite::updateColor();
    updateColorMatrix();
    updateAlpha();
}

void SpriteWithHue::setupDefaultSettings() {
    hue_ = 0;
}

void SpriteWithHue::initShader() {
    ve::ProgramCache& cache = ve::ProgramCache::instance();
    ve::GLProgram* program = cache.getProgram(kProgramName);
    if (!program) {
        program = ve::GLProgram::createWithSources(ve::shaders::kPositionTextureColorNoMvpVert,
                                                   shaderBody());
        if (program) {
            cache.addProgram(program, kProgramName);
        } else {
            VE_LOGE("hue", "%s failed to build; the sprite draws without its hue", kProgramName);
        }
    }
    setProgramState(ve::ProgramState::create(program));
    updateColor();
}

void SpriteWithHue::updateAlpha() {
    if (programState_)
        programState_->setUniformFloat("u_alpha", getAlpha());
}

void SpriteWithHue::updateColorMatrix() {
    hueMatrix(mat_, hue_);
    premultiplyAlpha(mat_, getAlpha());
    if (programState_) {
        programState_->setUniformCallback("u_hue", [this](ve::GLProgram* program, int location) {
            hueUniformCallback(program, location);
        });
    }
}

void SpriteWithHue::hueUniformCallback(ve::GLProgram* program, int location) {
    if (location < 0)
        return;
    // Sprites of one hue share the program: the matrix goes up only when it differs.
    if (program && !program->uniformNeedsUpload(location, &mat_[0][0], sizeof mat_))
        return;
    glUniformMatrix3fv(location, 1, GL_FALSE, &mat_[0][0]);
}

const char* SpriteWithHue::shaderBody() {
    // The texel's RGB through the matrix as GL reads it (column by column, so component j is
    // the sum over i of texel_i * M[i][j]); alpha carries the opacity too, so the output stays
    // premultiplied. The vertex colour is not used.
    return R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform mat3 u_hue;
uniform float u_alpha;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(u_hue * texel.rgb, texel.a * u_alpha);
}
)";
}
