// Drawing toolkit of the generator: colours, shapes, patterns, FreeType text, PNG output.
#include "tools/artgen/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace artgen {

// Gives the generator its drawing and PNG layer on top of cairo. Shape helpers such as roundRect,
// ellipse and star append to the context's current path and leave painting to the caller, while
// glossy, drawPattern and drawText paint. A finished surface goes through encodeRect into PNG
// bytes, either whole or cut to its visible pixels with chunks that record the place, and
// loadWholePng reads those chunks to rebuild the full image. Text relies on the global g_fonts, so
// initFonts must run before text is drawn and shutdownFonts after the last cairo object is gone.
Rgb hsv(double h, double s, double v) {
    // The double fmod brings negative hues into 0..360: -30 becomes 330, which is 5.5 sextants, so
    // i is 5 and f is 0.5.
    h = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0) / 60.0;
    const int i = static_cast<int>(h);
    const double f = h - i;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

Rgb hex(std::uint32_t c) {
    return {((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0};
}

// t goes from 0 (a) to 1 (b) and is not clamped. Through it, lighter(c, 0.35) lifts a 0.2 channel
// to 0.48.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
Rgb darker(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// SplitMix64, returning the upper half of the mixed word. The sequence depends on the seed and the
// number of draws, so an added draw changes the values after it.
std::uint32_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}
double Rng::real(double lo, double hi) {
    return lo + (hi - lo) * (next() / 4294967296.0);
}
int Rng::intIn(int lo, int hi) {
    // Both ends are included: intIn(1, 6) is 1 plus a remainder of 0..5. When hi <= lo nothing is
    // drawn, so the sequence does not advance.
    return hi <= lo ? lo : lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1));
}

// cr_ is created from surface_, so the class must declare surface_ first. ARGB32 matters too: the
// encoders and contentRect read pixels as 32-bit words with alpha on top.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Memory needs no flush, but given a null callback libpng would use its own, which treats the io
// pointer as a FILE.
void flushNothing(png_structp) {}

// Row conversion from cairo's premultiplied native ARGB to straight RGBA.
void unpremultiplyRow(const std::uint32_t* src, unsigned char* out, int w) {
    for (int x = 0; x < w; ++x, out += 4) {
        const std::uint32_t p = src[x];
        const unsigned a = p >> 24;
        // Split off because the division below needs a > 0.
        if (a == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            continue;
        }
        const unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        // Adding a / 2 rounds to nearest: alpha 128 with red 64 gives (16320 + 64) / 128 = 128.
        // The cap covers a channel larger than its alpha.
        out[0] = static_cast<unsigned char>(std::min(255u, (r * 255 + a / 2) / a));
        out[1] = static_cast<unsigned char>(std::min(255u, (g * 255 + a / 2) / a));
        out[2] = static_cast<unsigned char>(std::min(255u, (b * 255 + a / 2) / a));
        out[3] = static_cast<unsigned char>(a);
    }
}

void putBe32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// Writes `rect` of the surface; with `page`, the oFFs and vpAg chunks that place it there.
bool encodeRows(png_structp png, png_infop info, const unsigned char* data, int stride,
                const PixelRect& rect, const PixelRect* page, std::vector<unsigned char>& row) {
    // libpng reports errors by jumping back here. An object with a destructor must not be created
    // after this point, as the jump would skip it; `row` therefore lives in the caller.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, rect.w, rect.h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 4);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    // The offset must be set before png_write_info, which writes it; vpAg follows by hand. Both
    // land ahead of the pixel data, where readPngPlacement stops looking.
    if (page) {
        png_set_oFFs(png, info, rect.x, rect.y, PNG_OFFSET_PIXEL);
    }
    png_write_info(png, info);
    if (page) {
        // ImageMagick's virtual page: width, height, unit 0.
        unsigned char vpAg[9] = {};
        putBe32(vpAg, static_cast<std::uint32_t>(page->w));
        putBe32(vpAg + 4, static_cast<std::uint32_t>(page->h));
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("vpAg"), vpAg, sizeof vpAg);
    }
    for (int y = 0; y < rect.h; ++y) {
        const unsigned char* src = data + (rect.y + y) * stride + rect.x * 4;
        unpremultiplyRow(reinterpret_cast<const std::uint32_t*>(src), row.data(), rect.w);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

std::vector<unsigned char> encodeRect(cairo_surface_t* surface, const PixelRect& rect,
                                      const PixelRect* page) {
    // cairo may still hold drawing back; the flush brings the memory up to date before it is read
    // directly.
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> out;
    if (!data || rect.w <= 0 || rect.h <= 0) {
        return out;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        return out;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<unsigned char> row(static_cast<std::size_t>(rect.w) * 4);
    bool ok = false;
    if (info) {
        png_set_write_fn(png, &out, appendBytes, flushNothing);
        ok = encodeRows(png, info, data, stride, rect, page, row);
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // An empty result means failure, so half-written bytes are cleared and cannot pass for a PNG.
    if (!ok) {
        out.clear();
    }
    return out;
}

PixelRect wholeSurface(cairo_surface_t* surface) {
    return {0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
}

}  // namespace

std::vector<unsigned char> encodePng(cairo_surface_t* surface) {
    return encodeRect(surface, wholeSurface(surface), nullptr);
}

// Bounds of the pixels with non-zero alpha, widened by `margin` and kept inside the surface.
// Content in columns 100..199 with margin 1 gives x = 99 and w = 102.
PixelRect contentRect(cairo_surface_t* surface, int margin) {
    cairo_surface_flush(surface);
    const PixelRect all = wholeSurface(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int x0 = all.w, y0 = all.h, x1 = -1, y1 = -1;
    for (int y = 0; data && y < all.h; ++y) {
        const auto* px = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < all.w; ++x) {
            if (px[x] >> 24) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    }
    // A fully transparent surface becomes one pixel at the origin, because encodeRect refuses an
    // empty rectangle.
    if (x1 < 0) {
        return {0, 0, std::min(all.w, 1), std::min(all.h, 1)};
    }
    x0 = std::max(0, x0 - margin), y0 = std::max(0, y0 - margin);
    x1 = std::min(all.w - 1, x1 + margin), y1 = std::min(all.h - 1, y1 + margin);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::vector<unsigned char> encodeTrimmedPng(cairo_surface_t* surface) {
    const PixelRect all = wholeSurface(surface);
    const PixelRect rect = contentRect(surface, 1);
    // With nothing to cut, the file stays a plain PNG without placement chunks, and loadWholePng
    // returns it as it is.
    if (rect.w == all.w && rect.h == all.h) {
        return encodeRect(surface, all, nullptr);
    }
    return encodeRect(surface, rect, &all);
}

// Returns true when a vpAg chunk gave the page size; without one the page arguments keep their old
// values, though `stored` may still hold the image size.
bool readPngPlacement(const std::string& path, PixelRect& stored, int& pageWidth, int& pageHeight) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return false;
    }
    auto be32 = [](const unsigned char* p) {
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
               (std::uint32_t{p[2]} << 8) | p[3];
    };
    unsigned char head[8];
    bool page = false;
    stored = {};
    // Signature, then chunks up to the first IDAT.
    if (std::fread(head, 1, 8, f) == 8) {
        // At most 64 chunks of up to 16 MiB are read, which bounds the work and memory a damaged
        // file can cause.
        for (int i = 0; i < 64 && std::fread(head, 1, 8, f) == 8; ++i) {
            const std::uint32_t length = be32(head);
            const std::string type(reinterpret_cast<const char*>(head + 4), 4);
            if (type == "IDAT" || type == "IEND" || length > (1u << 24)) {
                break;
            }
            // The extra four bytes are the chunk's CRC, read to reach the next chunk but not
            // checked.
            std::vector<unsigned char> body(length + 4);
            if (std::fread(body.data(), 1, body.size(), f) != body.size()) {
                break;
            }
            if (type == "IHDR" && length >= 8) {
                stored.w = static_cast<int>(be32(body.data()));
                stored.h = static_cast<int>(be32(body.data() + 4));
            } else if (type == "oFFs" && length == 9) {
                stored.x = static_cast<int>(be32(body.data()));
                stored.y = static_cast<int>(be32(body.data() + 4));
            } else if (type == "vpAg" && length == 9) {
                pageWidth = static_cast<int>(be32(body.data()));
                pageHeight = static_cast<int>(be32(body.data() + 4));
                page = true;
            }
        }
    }
    std::fclose(f);
    return page;
}

// The caller owns the surface and must destroy it; null means the PNG could not be loaded. On
// failure cairo returns an error surface rather than null, hence the status check.
cairo_surface_t* loadWholePng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    PixelRect stored;
    int pw = 0, ph = 0;
    if (!readPngPlacement(path, stored, pw, ph) || pw <= 0 || ph <= 0) {
        return s;
    }
    cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(whole);
    // A new image surface is transparent, so the part that was cut away comes back as empty pixels
    // around the stored image at its old offset.
    cairo_set_source_surface(cr, s, stored.x, stored.y);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return whole;
}

// Returns an empty string on success, otherwise a message. The bytes go to a neighbouring file
// that is renamed over the target, so a failure leaves the old file in place. Two writers on one
// path would share the .tmp file.
std::string writeFileAtomic(const std::string& path, const std::vector<unsigned char>& bytes) {
    const std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        return "cannot open " + tmp;
    }
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered data may reach the disk only at fclose, so its result counts as much as the
    // write's.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::remove(tmp.c_str());
        return "cannot write " + tmp;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        return "cannot rename " + tmp + ": " + ec.message();
    }
    return {};
}

std::string writePng(cairo_surface_t* surface, const std::string& path) {
    const std::vector<unsigned char> bytes = encodePng(surface);
    if (bytes.empty()) {
        return "PNG encoding failed for " + path;
    }
    return writeFileAtomic(path, bytes);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half a side would make the arcs overlap: 20 on a 100 by 30 box becomes 15, a
    // pill.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale would put the context into an error state that stops later drawing too.
    if (rx <= 0 || ry <= 0) {
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The path survives the restore but the scaling does not, so a later stroke has an even width.
    cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate 180 / points degrees apart, 36 for five points. y grows
        // downwards, so rot = -90 points the first tip up.
        const double a = (rot + i * 180.0 / points) * M_PI / 180.0;
        const double r = (i % 2) ? inner : outer;
        if (i == 0) {
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        } else {
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double size) {
    const double s = size / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 1.3, cy + s * 0.1, cx - s * 1.0, cy - s * 1.05, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 1.0, cy - s * 1.05, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

void flower(cairo_t* cr, double cx, double cy, double radius, int petals) {
    for (int i = 0; i < petals; ++i) {
        const double a = i * 2 * M_PI / petals;
        // Centres at 0.55 and radii of 0.45 make the petals reach exactly `radius`.
        ellipse(cr, cx + std::cos(a) * radius * 0.55, cy + std::sin(a) * radius * 0.55,
                radius * 0.45, radius * 0.45);
    }
}

// Keeps the path, which glossy needs for its clip, so the caller has to clear it. Above y0 and
// below y1 the end colours continue.
void fillVertical(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
}

void glossy(cairo_t* cr, Rgb base, double x, double y, double w, double h, double outline) {
    // The clip and the highlight use up the path, and cairo_restore does not bring it back, so the
    // outline needs a copy.
    cairo_path_t* path = cairo_copy_path(cr);
    fillVertical(cr, lighter(base, 0.35), darker(base, 0.12), y, y + h);
    cairo_save(cr);
    cairo_clip(cr);
    // Upper highlight band.
    ellipse(cr, x + w / 2, y + h * 0.12, w * 0.55, h * 0.38);
    setColor(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    if (outline > 0) {
        // Stroked outside the clip, so the full line width shows.
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        setColor(cr, darker(base, 0.45));
        cairo_set_line_width(cr, outline);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_path_destroy(path);
}

// Motifs can run past x1 and y1 and nothing here clips them, so set a clip first. The current path
// should be empty, since it would be painted along, and `scale` must be positive for the loops to
// end.
void drawPattern(cairo_t* cr, Pattern p, Rgb ink, double alpha, double scale, double x0, double y0,
                 double x1, double y1) {
    if (p == Pattern::Plain) {
        return;
    }
    setColor(cr, ink, alpha);
    const double step = 22 * scale;
    int row = 0;
    for (double y = y0; y < y1 + step; y += step, ++row) {
        const double off = (row % 2) ? step / 2 : 0;
        switch (p) {
            case Pattern::Stripes:
                cairo_rectangle(cr, x0, y, x1 - x0, step * 0.42);
                break;
            case Pattern::Checks:
                // Odd rows start one step in: with step 22 the squares begin at 0 and 44, then at
                // 22 and 66.
                for (double x = x0 + ((row % 2) ? step : 0); x < x1; x += 2 * step) {
                    cairo_rectangle(cr, x, y, step, step);
                }
                break;
            case Pattern::Waves:
                cairo_move_to(cr, x0, y);
                for (double x = x0; x < x1; x += step) {
                    cairo_curve_to(cr, x + step * 0.25, y - step * 0.3, x + step * 0.75,
                                   y + step * 0.3, x + step, y);
                }
                cairo_set_line_width(cr, 3.5 * scale);
                cairo_stroke(cr);
                break;
            default:
                for (double x = x0 + off; x < x1 + step; x += step) {
                    if (p == Pattern::Dots) {
                        ellipse(cr, x, y, 4.2 * scale, 4.2 * scale);
                    } else if (p == Pattern::Flowers) {
                        flower(cr, x, y, 7 * scale, 5);
                    } else if (p == Pattern::Hearts) {
                        heart(cr, x, y, 11 * scale);
                    } else if (p == Pattern::Stars) {
                        star(cr, x, y, 7 * scale, 3 * scale, 5);
                    }
                }
                break;
        }
    }
    // One fill for the gathered motifs, so overlaps do not get darker when alpha is below 1. Waves
    // were stroked row by row and left no path here.
    cairo_fill(cr);
}

namespace {

// Index 0 serves Font::Bold and 1 the other font. The global has no lock, so opening and closing
// must not overlap with text drawing on another thread.
struct Fonts {
    FT_Library lib = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};
    cairo_font_face_t* cairoFaces[2] = {nullptr, nullptr};
    std::string paths[2];
};
Fonts g_fonts;

const char* const kBoldCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
const char* const kPlayfulCandidates[] = {
    "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
    "/usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

template <std::size_t N>
std::string firstExisting(const char* const (&list)[N]) {
    for (const char* p : list) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) {
            return p;
        }
    }
    return {};
}

}  // namespace

bool initFonts() {
    // lib doubles as the mark that fonts are open; shutdownFonts clears it, so they can be opened
    // again.
    if (g_fonts.lib) {
        return true;
    }
    g_fonts.paths[0] = firstExisting(kBoldCandidates);
    g_fonts.paths[1] = firstExisting(kPlayfulCandidates);
    if (g_fonts.paths[0].empty() || g_fonts.paths[1].empty() || FT_Init_FreeType(&g_fonts.lib)) {
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (FT_New_Face(g_fonts.lib, g_fonts.paths[i].c_str(), 0, &g_fonts.faces[i])) {
            return false;
        }
        g_fonts.cairoFaces[i] = cairo_ft_font_face_create_for_ft_face(g_fonts.faces[i], 0);
    }
    return true;
}

// Releases in reverse order of creation, because cairo does not own the FreeType faces it refers
// to. Resetting cairo's static data requires that no cairo objects are alive, so canvases must be
// gone by then.
void shutdownFonts() {
    for (int i = 0; i < 2; ++i) {
        if (g_fonts.cairoFaces[i]) {
            cairo_font_face_destroy(g_fonts.cairoFaces[i]);
            g_fonts.cairoFaces[i] = nullptr;
        }
    }
    // Cairo keeps scaled fonts in a cache that refers to the faces; empty it first.
    cairo_debug_reset_static_data();
    for (int i = 0; i < 2; ++i) {
        if (g_fonts.faces[i]) {
            FT_Done_Face(g_fonts.faces[i]);
            g_fonts.faces[i] = nullptr;
        }
    }
    if (g_fonts.lib) {
        FT_Done_FreeType(g_fonts.lib);
        g_fonts.lib = nullptr;
    }
}

std::string fontPath(Font f) {
    return g_fonts.paths[f == Font::Bold ? 0 : 1];
}

static void selectFont(cairo_t* cr, Font f, double size) {
    cairo_font_face_t* face = g_fonts.cairoFaces[f == Font::Bold ? 0 : 1];
    // Without a loaded face the context keeps its current font and just changes size.
    if (face) {
        cairo_set_font_face(cr, face);
    }
    cairo_set_font_size(cr, size);
}

// Shrinks but does not enlarge: 400 wide at size 40 with a limit of 300 gives 30. The context
// stays at the size passed in, so the caller must use the result, for example as TextStyle::size.
double fitTextSize(cairo_t* cr, const std::string& text, Font f, double size, double maxWidth) {
    selectFont(cr, f, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    if (ext.x_advance > maxWidth && ext.x_advance > 0) {
        size *= maxWidth / ext.x_advance;
    }
    return size;
}

void drawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& st) {
    cairo_save(cr);
    selectFont(cr, st.font, st.size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // x_bearing is the gap before the first ink, so removing it aligns the visible edge. Centred
    // on 320 with width 80 and bearing 2, tx is 278 and the ink spans 280 to 360.
    double tx = x - ext.x_bearing;
    if (st.align == Align::Center) {
        tx = x - ext.width / 2 - ext.x_bearing;
    } else if (st.align == Align::Right) {
        tx = x - ext.width - ext.x_bearing;
    }
    // Depends on the size and not on the letters, so strings with the same size and y share a
    // baseline: size 40 puts it 14.4 below y.
    const double ty = y + st.size * 0.36;  // about half the cap height below the middle
    // The shadow goes first, under the text, and is stroked as wide as the outline to match the
    // final shape.
    if (st.shadow > 0) {
        cairo_move_to(cr, tx + st.shadow * 0.5, ty + st.shadow);
        cairo_text_path(cr, text.c_str());
        setColor(cr, {0, 0, 0}, 0.3);
        if (st.outlineWidth > 0) {
            cairo_set_line_width(cr, st.outlineWidth * 2);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_move_to(cr, tx, ty);
    cairo_text_path(cr, text.c_str());
    // Half of a stroke lies inside the glyph, where the fill is painted over it, so double width
    // leaves outlineWidth visible outside.
    if (st.outlineWidth > 0) {
        setColor(cr, st.outline);
        cairo_set_line_width(cr, st.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, st.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace artgen
