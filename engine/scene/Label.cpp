// Label: text measurement on change, rasterisation when drawn, and its quad.
#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/render/GLSurface.h"

namespace ve {

// Measures text as soon as it or its layout changes, but rasterises it only when it is drawn.
// Setters that can alter the size go through relayout, while colour and alignment only mark the
// picture dirty. draw then rebuilds the texture if needed and submits one tinted quad covering the
// content rectangle. Several changes between two draws therefore cost a single rasterisation.
Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                   float fontSize, const Size& dimensions, TextHAlign hAlign,
                                   TextVAlign vAlign) {
    return makeAutoreleased<Label>([&](Label& l) {
        return l.initWithFont(text, fontName, fontSize, dimensions, hAlign, vAlign);
    });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    // The rasteriser tells a file from a family by its extension.
    return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

bool Label::initWithFont(const std::string& text, const std::string& font, float fontSize,
                         const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    text_ = text;
    style_.font = font;
    style_.size = fontSize;
    style_.dimensions = dimensions;
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    relayout();
    return true;
}

void Label::relayout() {
    pictureDirty_ = true;
    std::optional<Size> size = TextRasterizer::instance().measure(text_, style_);
    if (!size) {
        VE_LOGE("label", "no font for \"%s\" (%s): the label stays empty", text_.c_str(),
                style_.font.c_str());
        // A zero size makes draw return early, so a label without a usable font draws nothing
        // until a later change measures successfully.
        size = Size::ZERO;
    }
    setContentSize(*size);
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == style_.color)
        return;
    style_.color = color;
    // Colour does not affect the measured size, so the content size stands and only the picture is
    // made again.
    pictureDirty_ = true;
}

void Label::setAlignment(TextHAlign hAlign) {
    setAlignment(hAlign, style_.vAlign);
}

void Label::setAlignment(TextHAlign hAlign, TextVAlign vAlign) {
    if (hAlign == style_.hAlign && vAlign == style_.vAlign)
        return;
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    pictureDirty_ = true;
}

void Label::setDimensions(float width, float height) {
    // Clamped before the comparison, so passing -5 where the stored dimension is already 0 counts
    // as no change.
    Size dimensions(std::max(0.0f, width), std::max(0.0f, height));
    if (dimensions == style_.dimensions)
        return;
    style_.dimensions = dimensions;
    relayout();
}

void Label::setFontSize(float size) {
    if (size == style_.size)
        return;
    style_.size = size;
    relayout();
}

void Label::setFontName(const std::string& font) {
    if (font == style_.font)
        return;
    style_.font = font;
    relayout();
}

void Label::draw(Renderer* renderer, const AffineTransform& m, uint32_t) {
    if (!renderer || contentSize_.width <= 0 || contentSize_.height <= 0)
        return;
    uint8_t opacity = displayedOpacity_;
    // Returning here leaves pictureDirty_ set, so a fully transparent label puts off its
    // rasterisation until it becomes visible.
    if (opacity == 0 && zeroFragmentKeepsDestination(blendFunc_))
        return;
    // A picture made while drawing was off has no GL object: made again once it can be drawn.
    bool stale = texture_ && texture_->getName() == 0 && GLSurface::current() != nullptr;
    if (pictureDirty_ || stale) {
        // Cleared before rendering, so text that fails to render is not retried every frame; the
        // next change to the label sets it again.
        pictureDirty_ = false;
        texture_.reset();
        if (std::optional<Image> image = TextRasterizer::instance().render(text_, style_);
            image && !image->empty()) {
            texture_ = Texture2D::createWithImage(*image);
        }
    }
    if (!texture_)
        return;

    const Color3B& c = displayedColor_;
    // The tint is premultiplied by opacity to match the texture's premultiplied pixels: white at
    // opacity 128 becomes about 128 in each channel, with alpha 128.
    Color4B colour(premultiplyChannel(c.r, opacity), premultiplyChannel(c.g, opacity),
                   premultiplyChannel(c.b, opacity), opacity);
    auto corner = [&](float x, float y, float u, float v) {
        Vertex out;
        // Corners are transformed here rather than by the renderer, so the quad it receives
        // already has the node's transform applied.
        Vec2 p = m.apply(Vec2(x, y));
        out.x = p.x, out.y = p.y, out.u = u, out.v = v;
        out.r = colour.r, out.g = colour.g, out.b = colour.b, out.a = colour.a;
        return out;
    };
    // The picture's top row (v = 0) at the top of the content rectangle.
    float w = contentSize_.width, h = contentSize_.height;
    // Corners go bottom left, bottom right, top left, top right. The two null-free essentials are
    // the texture, checked above, and the blend function that the zero-opacity test also used.
    renderer->addQuad(
        globalZOrder_,
        {corner(0, 0, 0, 1), corner(w, 0, 1, 1), corner(0, h, 0, 0), corner(w, h, 1, 0)},
        texture_.get(), nullptr, blendFunc_);
}

}  // namespace ve
