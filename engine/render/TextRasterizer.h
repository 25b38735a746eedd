// Text at the raster level: finds the font for a name (a font file among the assets, a system
// family through fontconfig, or the bundled DejaVu Sans) and draws a string with FreeType into
// a premultiplied RGBA image: one colour, size in points = pixels, lines split at '\n' (and
// wrapped at spaces when a width is given), aligned horizontally and vertically.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Image.h"

namespace ve {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextStyle {
    // A font file name ("Marker Felt.ttf", looked up through FileUtils) or a family name
    // ("Arial Rounded MT Bold": "<name>.ttf" among the assets first, then fontconfig).
    std::string font;
    float size = 12;  // points, one point a pixel
    Color4B color = Color4B::WHITE;
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
    // Box the text is laid out in; 0 in a dimension = fit the text.
    Size dimensions;
};

class TextRasterizer {
public:
    // The fallback font when nothing else is found.
    static constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    static TextRasterizer& instance();
    ~TextRasterizer();

    // The font file a name resolves to (empty when not even the fallback exists). A missing
    // font file is reported through Log::missingAsset and falls back.
    std::string resolveFont(const std::string& name);
    // Size of the text's image, without drawing it.
    std::optional<Size> measure(const std::string& utf8, const TextStyle& style);
    // The text drawn; an empty string gives an image of width 0. Nullopt when no font loads.
    std::optional<Image> render(const std::string& utf8, const TextStyle& style);

private:
    TextRasterizer();
    struct Impl;
    struct Layout;
    bool layout(const std::string& utf8, const TextStyle& style, Layout& out);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ve
