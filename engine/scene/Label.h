// The text label: a string drawn with a font file or a system font family at a point size, in
// a text colour, aligned in an optional box. Its content size is the measured text (the same
// with drawing on and off); the picture is rasterised when it is next drawn after a change and
// shown as one quad tinted by the node's displayed colour and opacity.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture2D.h"

namespace ve {

class Label : public Node {
public:
    // A family name ("Arial Rounded MT Bold": "<name>.ttf" among the assets, then fontconfig,
    // then the fallback font). `dimensions` 0 in a dimension = fit the text.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName,
                                       float fontSize, const Size& dimensions = Size::ZERO,
                                       TextHAlign hAlign = TextHAlign::Left,
                                       TextVAlign vAlign = TextVAlign::Top);
    // A font file among the assets ("Marker Felt.ttf"); a missing one is reported once
    // (Log::missingAsset) and the fallback font draws.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size::ZERO,
                                TextHAlign hAlign = TextHAlign::Left,
                                TextVAlign vAlign = TextVAlign::Top);

    bool initWithFont(const std::string& text, const std::string& font, float fontSize,
                      const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    // The colour of the glyphs (straight alpha); white by default. setColor / setOpacity tint
    // on top of it.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return style_.color; }

    void setAlignment(TextHAlign hAlign);
    void setAlignment(TextHAlign hAlign, TextVAlign vAlign);
    void setHorizontalAlignment(TextHAlign hAlign) { setAlignment(hAlign, style_.vAlign); }
    void setVerticalAlignment(TextVAlign vAlign) { setAlignment(style_.hAlign, vAlign); }
    TextHAlign getHorizontalAlignment() const { return style_.hAlign; }
    TextVAlign getVerticalAlignment() const { return style_.vAlign; }

    // The box the text is laid out in: a width wraps lines at spaces; 0 = fit the text.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return style_.dimensions; }

    void setFontSize(float size);
    float getFontSize() const { return style_.size; }
    void setSystemFontSize(float size) { setFontSize(size); }
    float getSystemFontSize() const { return style_.size; }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return style_.font; }
    void setSystemFontName(const std::string& font) { setFontName(font); }
    const std::string& getSystemFontName() const { return style_.font; }

    void setBlendFunc(const BlendFunc& blend) { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }

    // The rasterised text (null before the label is first drawn after a change).
    Texture2D* getTexture() const { return texture_.get(); }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

private:
    // Measures the text again (content size) and drops the old picture.
    void relayout();

    std::string text_;
    TextStyle style_;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<Texture2D> texture_;
    bool pictureDirty_ = true;
};

}  // namespace ve
