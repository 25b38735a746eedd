// Drawing toolkit of the generator: cairo surfaces, colours, shapes, patterns, text and the
// deterministic PNG writer. Every recipe draws through these helpers.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb hsv(double hueDegrees, double s, double v);
Rgb hex(std::uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);  // towards white
Rgb darker(Rgb c, double t);   // towards black

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// A fixed-seed random sequence (splitmix64): the same seed always gives the same drawing.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    std::uint32_t next();
    double real(double lo, double hi);  // uniform in [lo, hi)
    int intIn(int lo, int hi);          // uniform in [lo, hi]

private:
    std::uint64_t state_;
};

// An ARGB32 (premultiplied) image surface with its context.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Encodes the surface as an RGBA PNG (straight alpha, no time or text chunks); empty on failure.
std::vector<unsigned char> encodePng(cairo_surface_t* surface);

// A rectangle of a surface's pixels, y down.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The pixels of the surface that are not fully transparent, grown by `margin` on every side
// and clamped to the surface; a 1 x 1 rectangle at the origin when every pixel is transparent.
PixelRect contentRect(cairo_surface_t* surface, int margin);

// encodePng of only the content of the surface plus a 1-pixel transparent margin (so bilinear
// filtering at the edge of the stored pixels samples what it sampled in the whole image), with
// an oFFs chunk (pixel unit) giving the stored pixels' top-left corner in the surface and a
// vpAg virtual page (unit 0) giving the surface's size. A surface whose content fills it is
// written whole, without those chunks.
std::vector<unsigned char> encodeTrimmedPng(cairo_surface_t* surface);

// Where a PNG's stored pixels sit in its whole image (from encodeTrimmedPng's chunks); false
// for a file without a virtual page (its own whole image) or that cannot be read.
bool readPngPlacement(const std::string& path, PixelRect& stored, int& pageWidth, int& pageHeight);

// A PNG file as its whole image: a trimmed file is placed at its offset into a transparent
// surface of its page size. Null when it cannot be read. The caller destroys the surface.
cairo_surface_t* loadWholePng(const std::string& path);

// Writes bytes through a temporary file and a rename. Empty string on success, else the reason.
std::string writeFileAtomic(const std::string& path, const std::vector<unsigned char>& bytes);

// encodePng + writeFileAtomic.
std::string writePng(cairo_surface_t* surface, const std::string& path);

// Shapes: each adds a closed sub-path to the current path.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotationDegrees = -90);
void heart(cairo_t* cr, double cx, double cy, double size);  // size = full width
void flower(cairo_t* cr, double cx, double cy, double radius, int petals);

// Fills the current path with a vertical gradient from top to bottom colour and keeps it.
void fillVertical(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double alpha = 1.0);

// Fills the current path with a glossy candy look (gradient, highlight, outline), consuming it.
void glossy(cairo_t* cr, Rgb base, double x, double y, double w, double h, double outline = 3.0);

// Surface patterns drawn over the current clip, in the colour given.
enum class Pattern { Plain, Dots, Stripes, Checks, Flowers, Hearts, Stars, Waves };
void drawPattern(cairo_t* cr, Pattern p, Rgb ink, double alpha, double scale, double x0, double y0,
                 double x1, double y1);

// Text through FreeType faces loaded once before threads start.
enum class Font { Bold, Playful };
bool initFonts();  // false when no font file is found
void shutdownFonts();
std::string fontPath(Font f);

enum class Align { Left, Center, Right };
struct TextStyle {
    Font font = Font::Bold;
    double size = 24;
    Rgb fill{1, 1, 1};
    Rgb outline{0, 0, 0};
    double outlineWidth = 0;  // 0: no outline
    Align align = Align::Center;
    double shadow = 0;  // drop-shadow offset, 0: none
};
// Draws one line with its baseline centred vertically on y (the visual middle of capitals).
void drawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style);
// Shrinks the size so the text fits maxWidth.
double fitTextSize(cairo_t* cr, const std::string& text, Font f, double size, double maxWidth);

}  // namespace artgen
