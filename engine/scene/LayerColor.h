// The colour layer: a layer filled with one colour and opacity, of the window's size or a
// given one, drawn as one untextured quad.
#pragma once

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

namespace ve {

class LayerColor : public Layer {
public:
    // Transparent black, window-sized.
    VE_CREATE_FUNC(LayerColor)
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, contentSize_.height)); }
    void changeHeight(float height) { setContentSize(Size(contentSize_.width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    // The fill as drawn: displayed colour and displayed opacity (not premultiplied).
    Color4B getDisplayedColor4B() const { return Color4B(displayedColor_, displayedOpacity_); }

    void setBlendFunc(const BlendFunc& blend) { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }

    // Fills the content rectangle through `nodeToWorld` with getDisplayedColor4B()
    // (premultiplied), the blend function and the global z.
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

protected:
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace ve
