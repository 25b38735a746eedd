// Font lookup (assets, fontconfig, fallback), FreeType layout and glyph drawing.
#include "engine/render/TextRasterizer.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace ve {
namespace {

// Turns UTF-8 text and a style into a pixel size or a premultiplied image. Both measure() and
// render() go through TextRasterizer::layout(), which resolves the font to a file, takes the
// cached face for it, sets the size and has Impl::layout() break the decoded text into lines of
// positioned glyphs. render() then gathers glyph coverage in a single-channel buffer and colours
// it at the end. Faces are shared by all styles using the same file and carry the size set last,
// so glyphs must be loaded before another layout changes it.
std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the number of continuation bytes, 0 to 3. A stray
        // continuation byte (0x80 to 0xBF) or a byte from 0xF8 up gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Catches a sequence cut off by the end of the string: a three-byte lead with one byte
        // after it has i + 2 == size. The added 1 keeps a final ASCII byte from being caught too.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);  // malformed byte
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
        // bytes. For C3 A9 that is 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so the bytes after it are decoded afresh: E2 41 42
            // gives U+FFFD, 'A', 'B'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

bool hasFontExtension(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    return strcasecmp(ext.c_str(), ".ttf") == 0 || strcasecmp(ext.c_str(), ".otf") == 0 ||
           strcasecmp(ext.c_str(), ".ttc") == 0;
}

// A file of exactly this family known to fontconfig; empty when fontconfig only has a
// substitute.
std::string fontconfigFamily(const std::string& family) {
#ifdef __EMSCRIPTEN__
    (void)family;
    return {};  // no system fonts in the browser: the art set's own
#else
    if (!FcInit())
        return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // fontconfig expects both substitution steps on a pattern before it is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    if (match) {
        FcChar8* matchedFamily = nullptr;
        FcChar8* file = nullptr;
        // FcFontMatch returns the nearest font even when the family is not installed, so the
        // family of the match is compared with the one asked for, ignoring case.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0) {
            // The string belongs to the match pattern, so it is copied before the pattern is
            // destroyed.
            path = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
#endif
}

// Positions count from the start of the glyph's own line, so a glyph that wraps to another line
// has to be shifted.
struct Glyph {
    FT_UInt index;
    long x;  // pen position in 26.6
};

struct Line {
    std::vector<Glyph> glyphs;
    int width = 0;  // pixels
};

}  // namespace

struct TextRasterizer::Impl {
    FT_Library library = nullptr;
    std::unordered_map<std::string, std::string> families;  // family -> file ('' none)
    std::unordered_map<std::string, FT_Face> faces;         // file -> face
    bool fallbackMissingLogged = false;

    ~Impl() {
        // Faces go before the library: FT_Done_FreeType would free them itself and leave these
        // handles dangling. Files that failed to load are kept as null entries.
        for (auto& [path, face] : faces) {
            if (face)
                FT_Done_Face(face);
        }
        if (library)
            FT_Done_FreeType(library);
    }

    FT_Face face(const std::string& path) {
        if (path.empty() || !library)
            return nullptr;
        if (auto it = faces.find(path); it != faces.end())
            return it->second;
        FT_Face f = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &f) != 0) {
            VE_LOGE("font", "cannot load font %s", path.c_str());
            f = nullptr;
        }
        // Failures are cached as well, so a broken file is tried and logged once, not on each
        // render.
        faces.emplace(path, f);
        return f;
    }

    // Advance of one glyph in 26.6, and its right ink edge from the pen position.
    void glyphMetrics(FT_Face f, FT_UInt index, long& advance, long& inkRight) {
        advance = 0, inkRight = 0;
        if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) != 0)
            return;
        advance = f->glyph->advance.x;
        // The ink can end beyond the advance, as in slanted letters, so callers take the larger of
        // the two to keep it from being cut off. When the glyph does not load, both stay 0 and it
        // takes no room.
        inkRight = f->glyph->metrics.horiBearingX + f->glyph->metrics.width;
    }

    std::vector<Line> layout(FT_Face f, const std::vector<char32_t>& text, float maxWidth) {
        // Starts with one line, so empty text still yields a line, of width 0.
        std::vector<Line> lines(1);
        long pen = 0, right = 0;
        FT_UInt previous = 0;
        size_t lastSpaceGlyph = 0;  // glyphs before the last space of the line (0: none)
        long penAtSpace = 0;
        auto finish = [&](Line& line, long inkRight) {
            // Converts 26.6 units to pixels, rounding up so that the last partly covered column
            // fits: 650 / 64 = 10.16 becomes 11.
            line.width = static_cast<int>(std::ceil(std::max(inkRight, 0L) / 64.0));
        };
        for (size_t i = 0; i < text.size(); ++i) {
            char32_t cp = text[i];
            if (cp == '\n') {
                finish(lines.back(), right);
                lines.emplace_back();
                pen = right = 0, previous = 0, lastSpaceGlyph = 0;
                continue;
            }
            FT_UInt index = FT_Get_Char_Index(f, cp);
            // Index 0 means the face has no such character, and `previous` is 0 at the start of
            // the text and after a newline, so no kerning is applied in those cases.
            if (previous && index && FT_HAS_KERNING(f)) {
                FT_Vector kern;
                if (FT_Get_Kerning(f, previous, index, FT_KERNING_DEFAULT, &kern) == 0)
                    pen += kern.x;
            }
            long advance, inkRight;
            glyphMetrics(f, index, advance, inkRight);
            Line& line = lines.back();
            // Breaks only at a space. With a limit of 100, a pen at 95 and an advance of 8 reach
            // 103 and wrap. A word with no space before it on its line runs past the limit, and a
            // limit of 0 turns wrapping off.
            if (maxWidth > 0 && cp != ' ' && lastSpaceGlyph > 0 &&
                (pen + std::max(advance, inkRight)) / 64.0 > maxWidth) {
                // Wrap: move the word after the last space to a new line.
                Line next;
                // Moves the word back to the start of a line: with the space ending at 60 pixels,
                // a glyph at 60 goes to 0 and a pen at 95 to 35.
                long shift = penAtSpace;
                for (size_t g = lastSpaceGlyph; g < line.glyphs.size(); ++g)
                    next.glyphs.push_back({line.glyphs[g].index, line.glyphs[g].x - shift});
                // For "ab cd" overflowing at 'd', lastSpaceGlyph is 3: 'c' moves down, "ab" stays,
                // and 'd' is added to the new line below.
                line.glyphs.resize(lastSpaceGlyph - 1);  // drop the space itself
                long lineRight = 0;
                for (const Glyph& g : line.glyphs) {
                    long a, r;
                    glyphMetrics(f, g.index, a, r);
                    lineRight = std::max(lineRight, g.x + std::max(a, r));
                }
                // `line` refers into `lines`, so it must be finished before push_back, which may
                // move the elements.
                finish(line, lineRight);
                lines.push_back(std::move(next));
                pen -= shift;
                right = 0;
                for (const Glyph& g : lines.back().glyphs) {
                    long a, r;
                    glyphMetrics(f, g.index, a, r);
                    right = std::max(right, g.x + std::max(a, r));
                }
                lastSpaceGlyph = 0;
                glyphMetrics(f, index, advance, inkRight);
            }
            Line& current = lines.back();
            current.glyphs.push_back({index, pen});
            if (cp == ' ') {
                // Taken after the space was pushed, so it counts the space and is the index of the
                // next word's first glyph.
                lastSpaceGlyph = current.glyphs.size();
                penAtSpace = pen + advance;
            } else {
                // Spaces do not advance `right`, so trailing spaces before a newline or the end of
                // the text do not widen the line.
                right = std::max(right, pen + std::max(advance, inkRight));
            }
            pen += advance;
            previous = index;
        }
        finish(lines.back(), right);
        return lines;
    }
};

TextRasterizer& TextRasterizer::instance() {
    static TextRasterizer rasterizer;
    return rasterizer;
}

TextRasterizer::TextRasterizer() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        VE_LOGE("font", "FreeType does not start: no text");
        // With a null library, face() returns null for every path, so measure() and render() give
        // nullopt.
        impl_->library = nullptr;
    }
}

// Defined here, where Impl is complete, as deleting it requires.
TextRasterizer::~TextRasterizer() = default;

std::string TextRasterizer::resolveFont(const std::string& name) {
    // Asset lookups are redone each time (search paths may change); fontconfig answers are kept.
    FileUtils& files = FileUtils::instance();
    std::string path;
    // A name with a font extension is looked up only among the assets. Any other name is tried as
    // an asset with ".ttf" added, then as a system family. Whatever is not found ends at the
    // fallback font.
    if (hasFontExtension(name)) {
        path = files.fullPathForFilename(name);
        if (path.empty())
            Log::missingAsset(name);
    } else if (!name.empty()) {
        path = files.fullPathForFilename(name + ".ttf");
        if (path.empty()) {
            auto it = impl_->families.find(name);
            // An empty answer is kept too, so fontconfig is asked once for each family it lacks.
            if (it == impl_->families.end())
                it = impl_->families.emplace(name, fontconfigFamily(name)).first;
            path = it->second;
        }
    }
    if (path.empty()) {
        path = files.fullPathForFilename(kFallbackFont);
        if (path.empty() && !impl_->fallbackMissingLogged) {
            VE_LOGE("font", "fallback font %s is missing (fonts-dejavu-core)", kFallbackFont);
            impl_->fallbackMissingLogged = true;
        }
    }
    return path;
}

// The laid-out text of one render or measure.
struct TextRasterizer::Layout {
    FT_Face face = nullptr;
    std::vector<Line> lines;
    // contentH is the height of the text block alone; h is that of the image, which differs when
    // the style fixes it.
    int ascent = 0, lineGap = 0, contentH = 0;
    int w = 0, h = 0;
};

bool TextRasterizer::layout(const std::string& utf8, const TextStyle& style, Layout& out) {
    out.face = impl_->face(resolveFont(style.font));
    FT_Face f = out.face;
    if (!f)
        return false;
    float size = std::clamp(style.size, 1.0f, 1024.0f);
    // At 72 dpi a point is a pixel, so size 20 is passed as 1280 in 26.6 units. The size is set
    // each time because the cached face may hold another style's.
    if (FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72) != 0)
        return false;
    std::vector<char32_t> text = decodeUtf8(utf8);
    out.lines = impl_->layout(f, text, style.dimensions.width);
    const FT_Size_Metrics& m = f->size->metrics;
    out.ascent = static_cast<int>(std::ceil(m.ascender / 64.0));
    // The descender is negative below the baseline: -300 gives 4.69, rounded up to 5.
    int descent = static_cast<int>(std::ceil(-m.descender / 64.0));
    out.lineGap = static_cast<int>(std::ceil(m.height / 64.0));
    int contentW = 0;
    for (const Line& l : out.lines)
        contentW = std::max(contentW, l.width);
    // Three lines with ascent 15, descent 4 and gap 19 make 15 + 4 + 2 * 19 = 57. Empty text has
    // height 0 despite its one line.
    out.contentH =
        text.empty() ? 0
                     : out.ascent + descent + static_cast<int>(out.lines.size() - 1) * out.lineGap;
    out.w =
        style.dimensions.width > 0 ? static_cast<int>(std::ceil(style.dimensions.width)) : contentW;
    out.h = style.dimensions.height > 0 ? static_cast<int>(std::ceil(style.dimensions.height))
                                        : out.contentH;
    // Bounds the image; render() cuts off text beyond it.
    out.w = std::clamp(out.w, 0, Image::kMaxSide);
    out.h = std::clamp(out.h, 0, Image::kMaxSide);
    return true;
}

std::optional<Size> TextRasterizer::measure(const std::string& utf8, const TextStyle& style) {
    Layout l;
    if (!layout(utf8, style, l))
        return std::nullopt;
    // render() returns an empty image under the same condition, so the two agree.
    if (l.w <= 0 || l.h <= 0)
        return Size::ZERO;
    return Size(static_cast<float>(l.w), static_cast<float>(l.h));
}

std::optional<Image> TextRasterizer::render(const std::string& utf8, const TextStyle& style) {
    Layout l;
    if (!layout(utf8, style, l))
        return std::nullopt;
    FT_Face f = l.face;
    const int w = l.w, h = l.h, contentH = l.contentH, ascent = l.ascent, lineGap = l.lineGap;
    const std::vector<Line>& lines = l.lines;
    if (w <= 0 || h <= 0)
        return Image();

    std::vector<uint8_t> coverage(static_cast<size_t>(w) * h, 0);
    // Negative when the text is taller than the box: height 20 with 57 of text centres at -18, and
    // the rows outside are skipped below.
    int blockY = style.vAlign == TextVAlign::Top      ? 0
                 : style.vAlign == TextVAlign::Bottom ? h - contentH
                                                      : (h - contentH) / 2;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        int lineX = style.hAlign == TextHAlign::Left    ? 0
                    : style.hAlign == TextHAlign::Right ? w - line.width
                                                        : (w - line.width) / 2;
        int baseline = blockY + ascent + static_cast<int>(li) * lineGap;
        for (const Glyph& g : line.glyphs) {
            if (FT_Load_Glyph(f, g.index, FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot slot = f->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            // Also skips glyphs with nothing to draw, such as spaces.
            if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.buffer == nullptr)
                continue;
            // The pen is rounded to whole pixels: 650 / 64 lands on 10. bitmap_top counts up from
            // the baseline while y grows downwards, hence the subtraction on the next line.
            int x0 = lineX + static_cast<int>(std::lround(g.x / 64.0)) + slot->bitmap_left;
            int y0 = baseline - slot->bitmap_top;
            for (unsigned row = 0; row < bm.rows; ++row) {
                int y = y0 + static_cast<int>(row);
                if (y < 0 || y >= h)
                    continue;
                // With a negative pitch the rows are stored bottom first, so of 10 rows the top
                // one is read from stored row 9.
                const uint8_t* src = bm.pitch >= 0 ? bm.buffer + row * bm.pitch
                                                   : bm.buffer + (bm.rows - 1 - row) * -bm.pitch;
                for (unsigned col = 0; col < bm.width; ++col) {
                    int x = x0 + static_cast<int>(col);
                    if (x < 0 || x >= w)
                        continue;
                    uint8_t& dst = coverage[static_cast<size_t>(y) * w + x];
                    // The maximum, not the sum, so overlapping glyphs do not overflow the byte or
                    // look heavier where they meet.
                    dst = std::max(dst, src[col]);
                }
            }
        }
    }

    Image image(w, h);
    const Color4B c = style.color;
    for (size_t i = 0; i < coverage.size(); ++i) {
        if (coverage[i] == 0)
            continue;
        // Full coverage gives exactly the style's alpha. Colour 128 at coverage 128 gives (16384 +
        // 127) / 255 = 64, and the channels are premultiplied by this combined alpha, not by the
        // style's.
        uint8_t a = static_cast<uint8_t>((c.a * coverage[i] + 127) / 255);
        uint8_t* p = &image.pixels[i * 4];
        p[0] = premultiplyChannel(c.r, a);
        p[1] = premultiplyChannel(c.g, a);
        p[2] = premultiplyChannel(c.b, a);
        p[3] = a;
    }
    return image;
}

}  // namespace ve
