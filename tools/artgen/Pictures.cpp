// Every image of the set, drawn from its manifest entry: girls and their layers, thumbnails,
// spa pieces, buttons, icons, panels, scene backdrops and particle textures.
#include "tools/artgen/Pictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/app/Phases.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/Clothing.h"
#include "tools/artgen/Figure.h"

namespace artgen {
namespace {

using vp::assets::AssetEntry;
using vp::assets::Pic;
using vp::assets::Recipe;

// Draws one picture per manifest entry with cairo. drawImage is the way in: it saves the cairo
// state, branches on the entry's recipe and restores the state, so the helpers below may move,
// scale and clip without undoing it. Plain screen pictures go on to scene, which seeds one random
// source and offers the entry to a chain of per-screen functions until one accepts it. The rest is
// built from small shape, icon and label helpers and from the figure and clothing drawers, whose
// 640 x 1136 coordinates the thumbnails crop through inkBounds and focus. The helpers talk through
// cairo's current path and source, so the order of path, colour, fill and stroke matters
// throughout.
const Rgb kPink = hex(0xFF6FA8);
const Rgb kPurple = hex(0x9B5DE5);
const Rgb kGreen = hex(0x4CD17A);
const Rgb kOrange = hex(0xFFA53D);
const Rgb kGold = hex(0xFFC83D);
const Rgb kBlue = hex(0x4DA8FF);
const Rgb kRed = hex(0xF2545B);
const Rgb kInk = hex(0x5A2A3A);

// Paints the path the caller has just built: fill_preserve keeps that path alive so that the
// stroke can run along the same edge in an ink derived from the fill colour. The stroke is centred
// on the edge, so half of `width` falls outside the shape. Afterwards the path is empty, and the
// ink colour and line width stay set for whatever comes next.
void outlined(cairo_t* cr, Rgb fill, double width = 3) {
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, inkOf(fill));
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Outline and shadow are worked out from the size fitTextSize returns, not from the size asked
// for, so they shrink along with a long text. A fitted size of 50 gives an outline of 4.5 and a
// shadow of 3; below about 16.7 the outline stays at its floor of 1.5 so that small lettering
// keeps an edge.
void label(cairo_t* cr, const std::string& text, double x, double y, double size, double maxW,
           Font font = Font::Bold, Rgb fill = {1, 1, 1}, Rgb outline = kInk) {
    TextStyle st;
    st.font = font;
    st.size = fitTextSize(cr, text, font, size, maxW);
    st.fill = fill;
    st.outline = outline;
    st.outlineWidth = std::max(1.5, st.size * 0.09);
    st.shadow = st.size * 0.06;
    drawText(cr, text, x, y, st);
}

// A glossy pill or rounded-rectangle button filling most of w x h.
void pillButton(cairo_t* cr, double w, double h, Rgb base, const std::string& text,
                double radius = -1) {
    // The path leaves 4 pixels at the sides and bottom and 6 at the top, which gives the 3.5
    // outline room inside the image. With h = 60 the shape runs from y 6 to 56. A negative radius,
    // the default, asks for round ends: (60 - 8) / 2 = 26.
    const double m = 4;
    roundRect(cr, m, m + 2, w - 2 * m, h - 2 * m - 2, radius < 0 ? (h - 2 * m) / 2 : radius);
    glossy(cr, base, m, m, w - 2 * m, h - 2 * m, 3.5);
    // An empty text skips the label and leaves a bare pill; the unlock and like buttons use that
    // to place their own icon and lettering off centre.
    if (!text.empty()) {
        label(cr, text, w / 2, h / 2, h * 0.42, w - 30);
    }
}

// The smaller side decides the radius, so an image that is not square still gets a circle. The
// final stroke is a faint white ring 6 pixels inside the rim; it also uses up the path, so an icon
// drawn next starts from an empty one.
void roundButton(cairo_t* cr, double w, double h, Rgb base) {
    const double r = std::min(w, h) / 2 - 4;
    ellipse(cr, w / 2, h / 2, r, r);
    glossy(cr, base, w / 2 - r, h / 2 - r, 2 * r, 2 * r, 3.5);
    ellipse(cr, w / 2, h / 2, r - 6, r - 6);
    setColor(cr, {1, 1, 1}, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Icons, drawn white in a box of size s centred on (cx, cy).
void iconHome(cairo_t* cr, double cx, double cy, double s) {
    // Builds the path and stops there, unlike the other icons: the caller has to set the colour
    // and fill. The outline is one closed line that runs in along the base to cut the doorway, a
    // gap 0.16 s wide and 0.24 s high, so the button's own colour shows through it.
    cairo_move_to(cr, cx - s * 0.42, cy - s * 0.02);
    cairo_line_to(cr, cx, cy - s * 0.42);
    cairo_line_to(cr, cx + s * 0.42, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.3, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.3, cy + s * 0.38);
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.38);
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.14);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.14);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.38);
    cairo_line_to(cr, cx - s * 0.3, cy + s * 0.38);
    cairo_line_to(cr, cx - s * 0.3, cy - s * 0.02);
    cairo_close_path(cr);
}
// The body is filled white, and the same white then carries over to the stroke, either two sound
// waves or a cross. The line width is a fraction of s, so the strokes keep their weight relative
// to the body at any size.
void iconSpeaker(cairo_t* cr, double cx, double cy, double s, bool on) {
    cairo_move_to(cr, cx - s * 0.4, cy - s * 0.14);
    cairo_line_to(cr, cx - s * 0.18, cy - s * 0.14);
    cairo_line_to(cr, cx + s * 0.06, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.06, cy + s * 0.36);
    cairo_line_to(cr, cx - s * 0.18, cy + s * 0.14);
    cairo_line_to(cr, cx - s * 0.4, cy + s * 0.14);
    cairo_close_path(cr);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
    cairo_set_line_width(cr, s * 0.07);
    if (on) {
        for (int k = 1; k <= 2; ++k) {
            // cairo_arc joins its start to the current point with a straight line. Starting a new
            // sub-path for each wave prevents a stray line from the end of the first arc to the
            // start of the second. The radii come out as 0.17 s and 0.34 s.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + s * 0.06, cy, s * 0.17 * k, -0.8, 0.8);
        }
        cairo_stroke(cr);
    } else {
        cairo_move_to(cr, cx + s * 0.16, cy - s * 0.16);
        cairo_line_to(cr, cx + s * 0.42, cy + s * 0.16);
        cairo_move_to(cr, cx + s * 0.42, cy - s * 0.16);
        cairo_line_to(cr, cx + s * 0.16, cy + s * 0.16);
        cairo_stroke(cr);
    }
}
// The viewfinder bump reaches from 0.36 s to 0.22 s above the centre, 0.02 s into the body whose
// top is at 0.24 s, so no gap shows between them. Lens and highlight come after the body because
// they are painted over it.
void iconCamera(cairo_t* cr, double cx, double cy, double s) {
    roundRect(cr, cx - s * 0.42, cy - s * 0.24, s * 0.84, s * 0.56, s * 0.1);
    cairo_rectangle(cr, cx - s * 0.16, cy - s * 0.36, s * 0.32, s * 0.14);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
    ellipse(cr, cx, cy + s * 0.04, s * 0.17, s * 0.17);
    setColor(cr, kInk, 0.7);
    cairo_fill(cr);
    ellipse(cr, cx - s * 0.05, cy - s * 0.01, s * 0.05, s * 0.05);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
}
// The points are offsets from the centre as fractions of s. The connecting lines are stroked first
// and the three dots go into one path filled over their ends, using the white that is already set.
void iconShare(cairo_t* cr, double cx, double cy, double s) {
    const double pts[3][2] = {{0.25, -0.28}, {-0.25, 0}, {0.25, 0.28}};
    cairo_move_to(cr, cx + pts[0][0] * s, cy + pts[0][1] * s);
    cairo_line_to(cr, cx + pts[1][0] * s, cy + pts[1][1] * s);
    cairo_line_to(cr, cx + pts[2][0] * s, cy + pts[2][1] * s);
    setColor(cr, {1, 1, 1});
    cairo_set_line_width(cr, s * 0.08);
    cairo_stroke(cr);
    for (const auto& p : pts) {
        ellipse(cr, cx + p[0] * s, cy + p[1] * s, s * 0.12, s * 0.12);
    }
    cairo_fill(cr);
}
// Eight star points with radii 0.42 s and 0.3 s serve as the teeth. The hub goes on last, as ink
// at 0.6 opacity over the white, so it reads as a hole without cutting through to the button.
void iconGear(cairo_t* cr, double cx, double cy, double s) {
    star(cr, cx, cy, s * 0.42, s * 0.3, 8, 0);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
    ellipse(cr, cx, cy, s * 0.24, s * 0.24);
    cairo_fill(cr);
    ellipse(cr, cx, cy, s * 0.11, s * 0.11);
    setColor(cr, kInk, 0.6);
    cairo_fill(cr);
}
// The zigzag edges suggest a folded sheet. The top alternates between 0.3 s and 0.4 s above the
// centre and the bottom between 0.3 s and 0.4 s below it, in opposite step, so the sheet is 0.7 s
// high at each fold line. Moving one corner alone breaks that constant height.
void iconMap(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.4, cy - s * 0.3);
    cairo_line_to(cr, cx - s * 0.13, cy - s * 0.4);
    cairo_line_to(cr, cx + s * 0.13, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.4, cy - s * 0.4);
    cairo_line_to(cr, cx + s * 0.4, cy + s * 0.3);
    cairo_line_to(cr, cx + s * 0.13, cy + s * 0.4);
    cairo_line_to(cr, cx - s * 0.13, cy + s * 0.3);
    cairo_line_to(cr, cx - s * 0.4, cy + s * 0.4);
    cairo_close_path(cr);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
    ellipse(cr, cx, cy - s * 0.06, s * 0.1, s * 0.1);
    setColor(cr, kRed);
    cairo_fill(cr);
}
void iconPicture(cairo_t* cr, double cx, double cy, double s) {
    roundRect(cr, cx - s * 0.4, cy - s * 0.3, s * 0.8, s * 0.6, s * 0.08);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
    cairo_move_to(cr, cx - s * 0.34, cy + s * 0.24);
    cairo_line_to(cr, cx - s * 0.1, cy - s * 0.06);
    cairo_line_to(cr, cx + s * 0.06, cy + s * 0.1);
    cairo_line_to(cr, cx + s * 0.18, cy);
    cairo_line_to(cr, cx + s * 0.34, cy + s * 0.24);
    cairo_close_path(cr);
    setColor(cr, kGreen);
    cairo_fill(cr);
    ellipse(cr, cx + s * 0.18, cy - s * 0.14, s * 0.07, s * 0.07);
    setColor(cr, kGold);
    cairo_fill(cr);
}
// The triangle reaches 0.25 s to the left and 0.35 s to the right. A triangle's weight sits nearer
// its broad side, so this shift puts its centroid at about -0.05 s and it looks centred in a round
// or square badge.
void iconPlay(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.25, cy - s * 0.32);
    cairo_line_to(cr, cx + s * 0.35, cy);
    cairo_line_to(cr, cx - s * 0.25, cy + s * 0.32);
    cairo_close_path(cr);
    setColor(cr, {1, 1, 1});
    cairo_fill(cr);
}
// `dir` is a sign and multiplies the horizontal offsets: 1 points right, -1 points left, and 0
// would collapse the shape to a line. The shape is symmetric about cy, so y needs no flipping.
// With s = 50 and dir = -1 the tip lies 19 left of cx and the tail 15 right of it.
void iconArrow(cairo_t* cr, double cx, double cy, double s, int dir) {
    cairo_move_to(cr, cx - dir * s * 0.3, cy - s * 0.14);
    cairo_line_to(cr, cx, cy - s * 0.14);
    cairo_line_to(cr, cx, cy - s * 0.36);
    cairo_line_to(cr, cx + dir * s * 0.38, cy);
    cairo_line_to(cr, cx, cy + s * 0.36);
    cairo_line_to(cr, cx, cy + s * 0.14);
    cairo_line_to(cr, cx - dir * s * 0.3, cy + s * 0.14);
    cairo_close_path(cr);
    setColor(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    setColor(cr, kInk, 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}
void iconCross(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.25, cy - s * 0.25);
    cairo_line_to(cr, cx + s * 0.25, cy + s * 0.25);
    cairo_move_to(cr, cx + s * 0.25, cy - s * 0.25);
    cairo_line_to(cr, cx - s * 0.25, cy + s * 0.25);
    setColor(cr, {1, 1, 1});
    cairo_set_line_width(cr, s * 0.14);
    cairo_stroke(cr);
}
// Angles from pi to 2 pi are the upper half of the circle, because y grows downwards. The shackle
// is stroked before the body so that the body hides its ends. The path must be empty on entry, or
// cairo_arc would first draw a line from the old point to the shackle.
void iconLock(cairo_t* cr, double cx, double cy, double s) {
    cairo_arc(cr, cx, cy - s * 0.1, s * 0.18, M_PI, 2 * M_PI);
    setColor(cr, {1, 1, 1});
    cairo_set_line_width(cr, s * 0.08);
    cairo_stroke(cr);
    roundRect(cr, cx - s * 0.28, cy - s * 0.1, s * 0.56, s * 0.42, s * 0.06);
    cairo_fill(cr);
}
// The inner radius is 0.48 of the outer one, which makes a plump star. The outline is 0.07 r but
// never under 2, so stars with r below about 28.6 share the same line. The colour is a parameter
// so that an unlit star can have exactly the lit one's shape.
void goldStar(cairo_t* cr, double cx, double cy, double r, Rgb c = kGold) {
    star(cr, cx, cy, r, r * 0.48, 5);
    cairo_path_t* p = cairo_copy_path(cr);
    fillVertical(cr, lighter(c, 0.45), darker(c, 0.1), cy - r, cy + r);
    setColor(cr, darker(c, 0.45));
    cairo_set_line_width(cr, std::max(2.0, r * 0.07));
    cairo_stroke(cr);
    cairo_append_path(cr, p);
    cairo_path_destroy(p);
    cairo_new_path(cr);
    ellipse(cr, cx - r * 0.2, cy - r * 0.25, r * 0.14, r * 0.1);
    setColor(cr, {1, 1, 1}, 0.7);
    cairo_fill(cr);
}
// `size` is the full extent, so the gradient runs from size / 2 above the centre to size / 2 below
// it. The outline is 0.04 of the size with a floor of 2: a heart of 44 gets 2, one of 64 gets
// 2.56.
void bigHeart(cairo_t* cr, double cx, double cy, double size, Rgb c) {
    heart(cr, cx, cy, size);
    fillVertical(cr, lighter(c, 0.35), darker(c, 0.1), cy - size / 2, cy + size / 2);
    setColor(cr, darker(c, 0.45));
    cairo_set_line_width(cr, std::max(2.0, size * 0.04));
    cairo_stroke(cr);
    ellipse(cr, cx - size * 0.2, cy - size * 0.18, size * 0.1, size * 0.07);
    setColor(cr, {1, 1, 1}, 0.7);
    cairo_fill(cr);
}
// Both stops carry the same colour and differ in alpha alone, so the disc fades out without a
// tinted or dark fringe. cairo_set_source takes its own reference to the pattern, so it can be
// destroyed right after the fill. The path should be empty on entry, since cairo_arc would connect
// to an existing point.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}
void sparkles(cairo_t* cr, Rng& rng, int n, double x0, double y0, double x1, double y1, double rmax,
              double alpha = 0.85) {
    for (int k = 0; k < n; ++k) {
        star(cr, rng.real(x0, x1), rng.real(y0, y1), rng.real(rmax * 0.4, rmax), rmax * 0.18, 4);
    }
    setColor(cr, {1, 1, 1}, alpha);
    cairo_fill(cr);
}
// The border is 6 wide and centred on the rectangle, so it reaches 3 pixels beyond x, y, w and h;
// callers have to leave that margin. With x = 6 it covers 3 to 9, and the white hairline, 8
// further in and 2 wide, covers 13 to 15. The hairline's radius is held at 2 or more for panels
// with small corners.
void panel(cairo_t* cr, double x, double y, double w, double h, double r, Rgb base, Rgb border) {
    roundRect(cr, x, y, w, h, r);
    fillVertical(cr, lighter(base, 0.3), base, y, y + h);
    setColor(cr, border);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    roundRect(cr, x + 8, y + 8, w - 16, h - 16, std::max(2.0, r - 6));
    setColor(cr, {1, 1, 1}, 0.55);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}
// The two notched tails are painted first and darker, then the band goes over their inner ends.
// With w = 400 a tail runs from 4 to 48, its notch reaches in to 24 and the band starts at 32, so
// the notch stays visible and the join is hidden. The text sits at 0.41 h, the middle of the band,
// not of the image.
void ribbon(cairo_t* cr, double w, double h, Rgb c, const std::string& text) {
    cairo_move_to(cr, 4, h * 0.25);
    cairo_line_to(cr, w * 0.12, h * 0.25);
    cairo_line_to(cr, w * 0.12, h * 0.85);
    cairo_line_to(cr, 4, h * 0.85);
    cairo_line_to(cr, w * 0.06, h * 0.55);
    cairo_close_path(cr);
    cairo_move_to(cr, w - 4, h * 0.25);
    cairo_line_to(cr, w * 0.88, h * 0.25);
    cairo_line_to(cr, w * 0.88, h * 0.85);
    cairo_line_to(cr, w - 4, h * 0.85);
    cairo_line_to(cr, w * 0.94, h * 0.55);
    cairo_close_path(cr);
    outlined(cr, darker(c, 0.2));
    roundRect(cr, w * 0.08, h * 0.1, w * 0.84, h * 0.62, 10);
    glossy(cr, c, w * 0.08, h * 0.1, w * 0.84, h * 0.62);
    label(cr, text, w / 2, h * 0.41, h * 0.4, w * 0.74, Font::Playful);
}
// The border is 4 wide around a rectangle set in by 3, so it takes up pixels 1 to 5 along each
// side. The thumbnails clip their contents 6 or 7 pixels in, which keeps the drawing off the
// border; a wider border needs a deeper clip there.
void card(cairo_t* cr, double w, double h, Rgb tint) {
    roundRect(cr, 3, 3, w - 6, h - 6, 14);
    fillVertical(cr, hex(0xFFFFFF), lighter(tint, 0.75), 3, h - 3);
    setColor(cr, tint);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// --- Girls and layers --------------------------------------------------------------------

// Renders `draw` once at a quarter scale and returns the bounding box of what it drew.
template <typename F>
bool inkBounds(F&& draw, double& x0, double& y0, double& x1, double& y1) {
    // A quarter of the 640 x 1136 figure space, so that the per-pixel scan below stays short.
    // Whatever `draw` puts outside that space is cut off by the probe and does not count towards
    // the box.
    const int w = 160, h = 284;
    Canvas probe(w, h);
    cairo_scale(probe.cr(), 0.25, 0.25);
    draw(probe.cr());
    // cairo may still hold pending drawing; the surface has to be flushed before its pixels are
    // read directly.
    cairo_surface_flush(probe.surface());
    const unsigned char* d = cairo_image_surface_get_data(probe.surface());
    const int stride = cairo_image_surface_get_stride(probe.surface());
    int minx = w, miny = h, maxx = -1, maxy = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(d + y * stride);
        for (int x = 0; x < w; ++x) {
            // The top byte of a 32-bit pixel is its alpha. Values up to 8 of 255 count as empty,
            // so a nearly invisible soft edge does not widen the box.
            if ((row[x] >> 24) > 8) {
                minx = std::min(minx, x);
                maxx = std::max(maxx, x);
                miny = std::min(miny, y);
                maxy = std::max(maxy, y);
            }
        }
    }
    // Nothing visible was drawn: the outputs keep what the caller put in them. clothingThumb
    // relies on this by starting them at the full figure and ignoring the result.
    if (maxx < 0) {
        return false;
    }
    // Back to figure units with a margin of 4 on each side. Probe column 10 starts at 40 and gives
    // x0 = 36; column 20 covers 80 to 84 and gives x1 = 88, which is why the far side adds 8 and
    // not 4.
    x0 = minx * 4.0 - 4;
    y0 = miny * 4.0 - 4;
    x1 = maxx * 4.0 + 8;
    y1 = maxy * 4.0 + 8;
    return true;
}

// Maps the full-figure square around (cx, cy) of side `side` onto a box.
void focus(cairo_t* cr, double bx, double by, double bw, double bh, double cx, double cy,
           double side) {
    // cairo applies the last transform to a point first, so read these upwards: move (cx, cy) to
    // the origin, scale, move to the middle of the box. With a box of 100 at (6, 6), cx = 320 and
    // side = 200, x 320 lands on 56 and x 220 on 6. The smaller box side sets the scale, so the
    // whole square fits. Nothing is clipped or restored here; that is up to the caller.
    const double s = std::min(bw, bh) / side;
    cairo_translate(cr, bx + bw / 2, by + bh / 2);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -cx, -cy);
}

// Draws the eye whites and then the body over them, and no makeup: callers add the item they want
// to show afterwards. The order matters, since the whites belong underneath.
void figureWithMakeup(cairo_t* cr, int girl) {
    drawEyeWhites(cr, girl);
    drawBody(cr, girl);
}

// Reads the entry as category, item and girl, with girl 0 standing for girl 1. The picture is
// clipped inside the card's border, then either a backdrop is squeezed in or the item is measured
// with inkBounds and enlarged to fill the card.
void clothingThumb(cairo_t* cr, const AssetEntry& e) {
    const int c = e.a, v = e.b, girl = e.c ? e.c : 1;
    const double w = e.width, h = e.height;
    card(cr, w, h, hsv(c * 40.0, 0.35, 0.95));
    cairo_save(cr);
    roundRect(cr, 7, 7, w - 14, h - 14, 11);
    cairo_clip(cr);
    // Category 1 is a full-screen backdrop, so there is nothing to measure: the 640 x 1136 scene
    // is scaled to the card's inside. The two axes scale independently, so a square card shows the
    // whole scene squashed in height.
    if (c == 1) {
        cairo_translate(cr, 7, 7);
        cairo_scale(cr, (w - 14) / 640.0, (h - 14) / 1136.0);
        drawBackdrop(cr, v);
    } else {
        double x0 = 0, y0 = 0, x1 = 640, y1 = 1136;
        inkBounds([&](cairo_t* p) { drawClothing(p, c, v, girl); }, x0, y0, x1, y1);
        // The longer side of the measured box plus 8 percent, so the item does not touch the clip
        // edge. An item 100 x 50 gives a square of 108.
        double side = std::max(x1 - x0, y1 - y0) * 1.08;
        // In these categories the girl is drawn behind the item for reference. Since such items
        // can be tiny, the view is kept at 150 figure units or more; otherwise the enlarged crop
        // would show skin with no recognisable feature.
        const bool withFace = c == 7 || c == 9 || c == 13 || c == 17 || c == 6;
        if (withFace) {
            side = std::max(side, 150.0);
        }
        focus(cr, 7, 7, w - 14, h - 14, (x0 + x1) / 2, (y0 + y1) / 2, side);
        if (withFace) {
            // The figure is collected in a group and painted with one alpha. Fading its parts one
            // by one would let the layers underneath show through each other. The item is drawn
            // afterwards at full strength, so it stands out from the faded figure.
            cairo_push_group(cr);
            figureWithMakeup(cr, girl);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, c == 9 ? 1.0 : 0.55);
        }
        drawClothing(cr, c, v, girl);
    }
    cairo_restore(cr);
}

// Makeup thumbnails: a close crop of the girl with the item on.
void makeupFocus(int cat, double& cx, double& cy, double& side) {
    // Gives the centre and side of the crop in figure units; a smaller side means a closer view.
    // Lips at 64 are enlarged more than five times as much as hair at 360. The default takes the
    // categories that share the eye: 2, 4, 6 and 10. makeupThumb and categoryButton both use this,
    // so a change shows in both places.
    switch (cat) {
        case 1:
            cx = 320, cy = 236, side = 200;
            break;
        case 3:
            cx = 320, cy = 165, side = 150;
            break;
        case 5:
            cx = 320, cy = 210, side = 360;
            break;
        case 7:
            cx = 320, cy = 266, side = 64;
            break;
        case 8:
            cx = 230, cy = 222, side = 80;
            break;
        case 9:
            cx = 320, cy = 360, side = 120;
            break;
        default:
            cx = 274, cy = 180, side = 78;
            break;  // one eye
    }
}

// Makeup categories do not map one to one onto the drawers: 5 is hair, and 8 and 9 are clothing
// categories 7 and 13. The close-up layers, thumbnails and category buttons go through here so
// that they agree on the numbering. The full-figure makeup recipe calls drawMakeup directly and
// does not get this translation.
void drawMakeupLayer(cairo_t* cr, int girl, int cat, int v) {
    if (cat == 5) {
        drawHair(cr, girl, v);
    } else if (cat == 8) {
        drawClothing(cr, 7, v, girl);
    } else if (cat == 9) {
        drawClothing(cr, 13, v, girl);
    } else {
        drawMakeup(cr, girl, cat, v);
    }
}

// The entry's fields are in a different order from clothingThumb's: here `a` is the girl (0
// meaning girl 1), `b` the category and `c` the item. The crop depends on the category alone, so
// the items of one category can be compared at the same scale.
void makeupThumb(cairo_t* cr, const AssetEntry& e) {
    const int girl = e.a ? e.a : 1, cat = e.b, item = e.c;
    const double w = e.width, h = e.height;
    card(cr, w, h, hsv(300 + cat * 12.0, 0.35, 0.95));
    cairo_save(cr);
    roundRect(cr, 6, 6, w - 12, h - 12, 10);
    cairo_clip(cr);
    double cx, cy, side;
    makeupFocus(cat, cx, cy, side);
    focus(cr, 6, 6, w - 12, h - 12, cx, cy, side);
    figureWithMakeup(cr, girl);
    drawMakeupLayer(cr, girl, cat, item);
    cairo_restore(cr);
}

// The bare face the spa works on, in the close-up that the mask, dirt and towel also use, so those
// images lie exactly over it. The brows are left out because spaBrow draws them as images of their
// own. The inner save and restore keep the close-up from leaking to the caller.
void spaFace(cairo_t* cr, int girl) {
    cairo_save(cr);
    applyCloseUp(cr);
    drawEyeWhites(cr, girl);
    BodyOptions opt;
    opt.brows = false;
    opt.fringe = false;
    opt.robe = true;
    drawBody(cr, girl, opt);
    cairo_restore(cr);
}

// `kind` indexes a table of four, with real paste colours at 1 to 3 and a filler at 0. The outline
// comes from girl 1's face whichever girl is treated, so there is a single mask shape per kind.
void faceMask(cairo_t* cr, int kind) {
    static const std::uint32_t kColors[] = {0, 0x9BD67A, 0xFFB0C8, 0xEAF4FF};
    const Rgb c = hex(kColors[kind]);
    const GirlLook& lk = girlLook(1);
    cairo_save(cr);
    applyCloseUp(cr);
    // The mask is built in a group of its own because holes are punched in it later with the CLEAR
    // operator. Applied straight to the canvas, that would also wipe out whatever was already
    // painted under the eyes and mouth.
    cairo_push_group(cr);
    pathFace(cr, lk, 3);
    fillVertical(cr, lighter(c, 0.2), darker(c, 0.08), 90, 320);
    cairo_new_path(cr);
    pathFace(cr, lk, 3);
    cairo_clip(cr);
    // A fixed seed per kind makes the speckles come out the same on every run, while the three
    // masks still differ from one another.
    Rng rng(static_cast<std::uint64_t>(77 + kind));
    for (int k = 0; k < 90; ++k) {
        ellipse(cr, rng.real(220, 420), rng.real(90, 320), rng.real(1.5, 4), rng.real(1.5, 4));
    }
    setColor(cr, kind == 3 ? hex(0xC9DDF0) : darker(c, 0.15), 0.6);
    cairo_fill(cr);
    // The clip kept the speckles on the face. It has to go before the outline is stroked, or the
    // outer half of that 2.5 wide line would be cut away.
    cairo_reset_clip(cr);
    // Holes for the eyes and the mouth.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // Under CLEAR the colour is irrelevant: the filled ellipses become fully transparent. The two
    // eye holes mirror each other about faceX and sit 2 above the eye line. The operator is set
    // back to OVER right after, since the outline would otherwise erase instead of paint.
    for (int side : {-1, 1}) {
        ellipse(cr, FigurePoints::faceX + side * FigurePoints::eyeDX, FigurePoints::eyeY - 2, 30,
                26);
    }
    ellipse(cr, 320, FigurePoints::mouthY + 2, 24, 13);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    pathFace(cr, lk, 3);
    setColor(cr, darker(c, 0.3), 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Seventy blotches clipped to the face, so one that lands near the edge is cut at the skin's
// outline. Layer 1 has brown spots with a radius up to 9; other layers have smaller grey-green
// ones up to 5. The seed depends on the layer, so two layers laid over each other do not repeat
// the same spots.
void faceDirt(cairo_t* cr, int layer) {
    const GirlLook& lk = girlLook(1);
    cairo_save(cr);
    applyCloseUp(cr);
    pathFace(cr, lk, -4);
    cairo_clip(cr);
    Rng rng(static_cast<std::uint64_t>(500 + layer));
    for (int k = 0; k < 70; ++k) {
        const double x = rng.real(230, 410), y = rng.real(100, 305);
        const double r = rng.real(2, layer == 1 ? 9 : 5);
        // Each blotch is filled on its own because it has its own opacity, and overlapping ones
        // build up into darker patches. The height is 0.6 to 1 of the width, which keeps them from
        // looking like neat dots.
        ellipse(cr, x, y, r, r * rng.real(0.6, 1));
        setColor(cr, layer == 1 ? hex(0x8A6A4A) : hex(0x6E6E52), rng.real(0.2, 0.5));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The closed outline goes up over the head and back along the hairline. It shares the spa face's
// close-up, so its coordinates are figure units and its lower edge has to follow the forehead of
// that face.
void spaTowel(cairo_t* cr) {
    cairo_save(cr);
    applyCloseUp(cr);
    const Rgb c = hex(0xFFF4F8);
    cairo_move_to(cr, 196, 170);
    cairo_curve_to(cr, 180, 30, 460, 30, 444, 170);
    cairo_curve_to(cr, 420, 128, 380, 112, 320, 116);
    cairo_curve_to(cr, 260, 112, 220, 128, 196, 170);
    cairo_close_path(cr);
    fillVertical(cr, c, hex(0xF5D3E2), 40, 170);
    setColor(cr, hex(0xD98AAE));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Six folds that draw together towards the forehead: the first runs from x 230 to 256, the
    // last from 410 to 386. The outer two start 30 lower because the towel's arched top is lower
    // at its sides.
    for (int k = 0; k < 6; ++k) {
        cairo_move_to(cr, 230 + k * 36, 60 + (k == 0 || k == 5 ? 30 : 0));
        cairo_curve_to(cr, 240 + k * 34, 90, 250 + k * 30, 110, 256 + k * 26, 124);
    }
    setColor(cr, hex(0xF0BFD4), 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Knot on top.
    ellipse(cr, 372, 58, 34, 24);
    fillVertical(cr, c, hex(0xF5D3E2), 34, 82);
    setColor(cr, hex(0xD98AAE));
    // No width is set for the knot, so it is stroked with the 2 left over from the folds, a little
    // finer than the towel's own edge of 3.
    cairo_stroke(cr);
    cairo_restore(cr);
}

// `b` selects the side, 0 for the left of the picture and anything else for the right. Everything
// is placed relative to the image centre, so the picture holds one brow. The transforms are not
// undone here; drawImage's restore does that.
void spaBrow(cairo_t* cr, const AssetEntry& e) {
    const GirlLook& lk = girlLook(e.a);
    const int side = e.b == 0 ? -1 : 1;
    // Scales the figure so that the distance from the face's middle to an eye becomes 106.5
    // pixels. The brow is drawn separately from the face, so this scale has to agree with that of
    // the spa close-up or the brow will look too big or too small on it.
    const double z = 106.5 / FigurePoints::eyeDX;
    // Read upwards: the point 49 to the side of the face's middle and 5 above browY goes to the
    // origin, is scaled, and lands at the image centre, 3 pixels down.
    cairo_translate(cr, e.width / 2.0, e.height / 2.0 + 3);
    cairo_scale(cr, z, z);
    cairo_translate(cr, -(FigurePoints::faceX + side * 49), -(FigurePoints::browY - 5));
    drawBrow(cr, lk, side, 7, darker(lk.hair, 0.15), 1.0);
}

// --- Spa tools ---------------------------------------------------------------------------

void drawTool(cairo_t* cr, int tool, int alt, double w, double h) {
    const double cx = w / 2;
    switch (tool) {
        case 1:
        case 3: {  // mask brushes
            // The paste on the brush repeats the colour of the mask it spreads: brush 1 matches
            // mask 1 and brush 3 matches mask 2. The spatula's head has the colour of mask 3.
            // faceMask keeps its own table, so a colour changed here has to be changed there too.
            const Rgb paste = tool == 1 ? hex(0x9BD67A) : hex(0xFFB0C8);
            roundRect(cr, cx - 9, h * 0.42, 18, h * 0.54, 9);
            outlined(cr, tool == 1 ? hex(0xC98F5E) : hex(0xB98AE0));
            roundRect(cr, cx - 26, h * 0.3, 52, h * 0.16, 4);
            outlined(cr, hex(0xD9D9E0));
            cairo_move_to(cr, cx - 26, h * 0.31);
            cairo_curve_to(cr, cx - 30, h * 0.12, cx - 10, h * 0.02, cx, h * 0.03);
            cairo_curve_to(cr, cx + 10, h * 0.02, cx + 30, h * 0.12, cx + 26, h * 0.31);
            cairo_close_path(cr);
            outlined(cr, paste);
            break;
        }
        case 5: {  // spatula
            roundRect(cr, cx - 8, h * 0.45, 16, h * 0.52, 8);
            outlined(cr, hex(0x7FC8F8));
            ellipse(cr, cx, h * 0.24, w * 0.3, h * 0.22);
            outlined(cr, hex(0xEAF4FF));
            break;
        }
        case 2:
        case 4:
        case 6: {  // shower heads
            const Rgb c = tool == 2 ? kBlue : tool == 4 ? hex(0x4FD1C5) : hex(0xB98AE0);
            cairo_move_to(cr, w * 0.62, h * 0.95);
            cairo_curve_to(cr, w * 0.7, h * 0.7, w * 0.55, h * 0.55, w * 0.45, h * 0.42);
            setColor(cr, darker(c, 0.2));
            cairo_set_line_width(cr, w * 0.11);
            cairo_stroke(cr);
            ellipse(cr, w * 0.36, h * 0.3, w * 0.3, h * 0.22);
            outlined(cr, c);
            // A 3 x 3 grid of holes counted by one index: k % 3 - 1 is the column and k / 3 - 1
            // the row, both from -1 to 1. For k = 5 that gives column 1, row 0, the hole to the
            // right of the middle.
            for (int k = 0; k < 9; ++k) {
                ellipse(cr, w * 0.36 + (k % 3 - 1) * w * 0.11, h * 0.3 + (k / 3 - 1) * h * 0.08,
                        w * 0.025, w * 0.025);
            }
            setColor(cr, {1, 1, 1});
            cairo_fill(cr);
            break;
        }
        case 7: {  // tweezers, open or closed
            // The distance of each tip from the centre line: 12 when open, 2 when closed. The
            // other end stays 4 from the centre in both states, so switching between the two
            // images looks like a squeeze and the handle does not jump.
            const double spread = alt ? 2 : 12;
            for (int side : {-1, 1}) {
                cairo_move_to(cr, cx + side * 4, h * 0.96);
                cairo_line_to(cr, cx + side * spread, h * 0.08);
            }
            setColor(cr, hex(0x8A8FA8));
            cairo_set_line_width(cr, 9);
            // The same two lines are stroked twice, 9 wide and dark, then 5 wide and light, which
            // leaves a 2-pixel dark edge on either side of each arm.
            cairo_stroke_preserve(cr);
            setColor(cr, hex(0xE0E4F0));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            break;
        }
        case 8: {  // pimple tool
            roundRect(cr, cx - 7, h * 0.3, 14, h * 0.66, 7);
            outlined(cr, hex(0xFF8FB8));
            // The ring has a fixed radius of 11 while the stem runs from 0.22 h to 0.32 h. The
            // handle begins at 0.3 h, so the stem overlaps it and stays joined whatever the
            // height.
            cairo_arc(cr, cx, h * 0.14, 11, 0, 2 * M_PI);
            setColor(cr, hex(0x8A8FA8));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            cairo_move_to(cr, cx, h * 0.22);
            cairo_line_to(cr, cx, h * 0.32);
            cairo_stroke(cr);
            break;
        }
        case 9: {  // cucumber slice
            const double r = std::min(w, h) / 2 - 4;
            ellipse(cr, w / 2, h / 2, r, r);
            outlined(cr, hex(0x3E9B4F), 3);
            ellipse(cr, w / 2, h / 2, r * 0.84, r * 0.84);
            setColor(cr, hex(0xCDEFA8));
            cairo_fill(cr);
            for (int k = 0; k < 8; ++k) {
                // Eight seeds, 45 degrees apart. With `alt` the ring of seeds is turned by 0.3
                // radians, about 17 degrees, so a second slice does not look like a copy of the
                // first.
                const double a = k * M_PI / 4 + (alt ? 0.3 : 0);
                ellipse(cr, w / 2 + std::cos(a) * r * 0.45, h / 2 + std::sin(a) * r * 0.45,
                        r * 0.08, r * 0.13);
            }
            setColor(cr, hex(0xF4FBE6));
            cairo_fill(cr);
            break;
        }
        default: {  // 10: steamer
            ellipse(cr, w * 0.55, h * 0.62, w * 0.32, h * 0.3);
            outlined(cr, hex(0x7FC8F8));
            cairo_move_to(cr, w * 0.3, h * 0.52);
            cairo_line_to(cr, w * 0.08, h * 0.28);
            setColor(cr, hex(0x4DA8FF));
            cairo_set_line_width(cr, w * 0.1);
            cairo_stroke(cr);
            for (int k = 0; k < 3; ++k) {
                cairo_move_to(cr, w * (0.05 + k * 0.06), h * 0.2);
                cairo_curve_to(cr, w * (0.0 + k * 0.06), h * 0.13, w * (0.1 + k * 0.06), h * 0.09,
                               w * (0.05 + k * 0.06), h * 0.02);
            }
            setColor(cr, {1, 1, 1}, 0.9);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            roundRect(cr, w * 0.45, h * 0.36, w * 0.2, h * 0.08, 4);
            outlined(cr, hex(0xFFFFFF));
            break;
        }
    }
}

// --- Scenes ------------------------------------------------------------------------------

void dressedGirl(cairo_t* cr, int girl, int dress, int hair, int shoes) {
    drawWithShortLegs(cr, [&](cairo_t* c) {
        drawEyeWhites(c, girl);
        drawBody(c, girl);
        drawMakeup(c, girl, 6, girl + 1);
        drawMakeup(c, girl, 7, girl + 2);
        drawMakeup(c, girl, 4, 2);
        drawMakeup(c, girl, 1, 1);
        drawClothing(c, 16, shoes, girl);
        drawClothing(c, 14, dress, girl);
        drawClothing(c, 13, girl, girl);
        drawHair(c, girl, hair);
        drawClothing(c, 17, girl, girl);
    });
}

// Puts the point between girl k's eyes at a fixed place on the title screen, k from 0 to 2. The
// heights are written as 1136 minus a distance from the bottom, because cairo counts from the top:
// 762 becomes 374. The blink images call this as well and keep a copy of the eye table, so the two
// tables must stay equal.
void titleGirlsTransform(cairo_t* cr, int k) {
    static const double kEyes[3][2] = {{131, 1136 - 762}, {314, 1136 - 755}, {496, 1136 - 751}};
    cairo_translate(cr, kEyes[k][0], kEyes[k][1]);
    // The outer two stand a step behind, a little smaller: their feet end above the menu and
    // sound buttons (their tops at y 319 and 317 of the screen).
    const double s = k == 1 ? 0.62 : 0.54;
    cairo_scale(cr, s, s);
    cairo_translate(cr, -FigurePoints::faceX, -FigurePoints::eyeY);
}

// Clears the path at the end so that the next shape drawn on the background does not pick up the
// full-size rectangle. The default size is the whole 640 x 1136 screen.
void skyGradient(cairo_t* cr, Rgb top, Rgb bottom, double w = 640, double h = 1136) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, top, bottom, 0, h);
    cairo_new_path(cr);
}

// One loop draws both sides: x0 is the wall the curtain hangs from and `dir` points into the
// stage, so side 1 is the mirror image of side 0. `depth` is how far the cloth reaches in at the
// top; at the floor it is half of that.
void curtains(cairo_t* cr, double w, double h, Rgb c, double depth) {
    for (int side : {0, 1}) {
        cairo_new_path(cr);
        const double x0 = side ? w : 0, dir = side ? -1 : 1;
        cairo_move_to(cr, x0, 0);
        cairo_line_to(cr, x0 + dir * depth, 0);
        cairo_curve_to(cr, x0 + dir * depth * 0.6, h * 0.35, x0 + dir * depth * 0.9, h * 0.6,
                       x0 + dir * depth * 0.5, h);
        cairo_line_to(cr, x0, h);
        cairo_close_path(cr);
        fillVertical(cr, c, darker(c, 0.3), 0, h);
        setColor(cr, darker(c, 0.45));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The folds lean towards the wall to stay inside the narrowing cloth. With depth 70 the
        // third runs from 46.7 in at the top to 32.3 at the floor, where the curtain's edge is at
        // 35.
        for (int k = 1; k <= 3; ++k) {
            cairo_move_to(cr, x0 + dir * depth * k / 4.5, 0);
            cairo_line_to(cr, x0 + dir * depth * k / 6.5, h);
        }
        setColor(cr, darker(c, 0.35), 0.5);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    // Valance.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, 70);
    // Eight scallops from right to left, each starting where the last one ended. With w = 640 they
    // are 80 wide. Control points at 120 pull the curve down from 70 to about 107, which is why
    // the gradient ends at 110.
    for (int k = 0; k < 8; ++k) {
        const double x0 = w - k * w / 8, x1 = x0 - w / 8;
        cairo_curve_to(cr, x0 - 8, 120, x1 + 8, 120, x1, 70);
    }
    cairo_close_path(cr);
    fillVertical(cr, c, darker(c, 0.2), 0, 110);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

// Piece numbers 1, 2, 3, 6 and 7 are phase buttons, while 4 and 5 are scenery, handled first and
// returned from early. The colour and number tables below therefore hold zeros at 4 and 5, and a
// piece number above 7 would read past their ends.
void mapPiece(cairo_t* cr, const AssetEntry& e) {
    const double w = e.width, h = e.height, cx = w / 2, cy = h / 2;
    Rng rng(static_cast<std::uint64_t>(e.a * 13));
    if (e.a == 4 || e.a == 5) {  // decorations: a blossom tree and a fountain
        if (e.a == 4) {
            cairo_rectangle(cr, cx - 10, cy, 20, h * 0.45);
            outlined(cr, hex(0x9A6A4A));
            // Six overlapping ellipses around an oval make the crown; 1.05 radians is close to 60
            // degrees, so they go once round. They are in one path and are filled before the
            // stroke, so the inner outlines also show and look like clumps of blossom.
            for (int k = 0; k < 6; ++k) {
                ellipse(cr, cx + std::cos(k * 1.05) * 34, cy - 20 + std::sin(k * 1.05) * 26, 34,
                        30);
            }
            outlined(cr, hex(0xFFB7D5), 2.5);
            sparkles(cr, rng, 6, 20, 10, w - 20, cy + 10, 8);
        } else {
            ellipse(cr, cx, h * 0.74, w * 0.44, h * 0.17);
            outlined(cr, hex(0xC9D6E8));
            ellipse(cr, cx, h * 0.72, w * 0.36, h * 0.11);
            setColor(cr, hex(0x7FD3F5));
            cairo_fill(cr);
            roundRect(cr, cx - 10, h * 0.35, 20, h * 0.36, 6);
            outlined(cr, hex(0xC9D6E8));
            for (int side : {-1, 1}) {
                cairo_move_to(cr, cx, h * 0.34);
                cairo_curve_to(cr, cx + side * 40, h * 0.1, cx + side * 55, h * 0.3, cx + side * 52,
                               h * 0.62);
            }
            setColor(cr, hex(0x7FD3F5), 0.9);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
        }
        return;
    }
    // Phase buttons: a round island with the phase's emblem.
    static const std::uint32_t kColor[] = {0, 0x5EC8F2, 0xFF6FA8, 0xB266FF,
                                           0, 0,        0xFFA53D, 0xFFC83D};
    const Rgb c = hex(kColor[e.a]);
    // A translucent black oval 8 pixels lower and slightly wider than the island serves as its
    // shadow, so it has to be painted first.
    ellipse(cr, cx, cy + 8, w * 0.46, h * 0.4);
    setColor(cr, {0, 0, 0}, 0.18);
    cairo_fill(cr);
    ellipse(cr, cx, cy, w * 0.45, h * 0.42);
    glossy(cr, c, cx - w * 0.45, cy - h * 0.42, w * 0.9, h * 0.84, 5);
    ellipse(cr, cx, cy, w * 0.34, h * 0.32);
    setColor(cr, {1, 1, 1}, 0.9);
    cairo_fill(cr);
    // The emblems are laid out in units of half the image width around the centre, so they stay
    // inside the white oval, whose half-width is 0.34 w.
    const double s = w * 0.5;
    switch (e.a) {
        case 1:  // spa: a drop and a flower
            cairo_move_to(cr, cx, cy - s * 0.45);
            cairo_curve_to(cr, cx + s * 0.4, cy, cx + s * 0.3, cy + s * 0.4, cx, cy + s * 0.4);
            cairo_curve_to(cr, cx - s * 0.3, cy + s * 0.4, cx - s * 0.4, cy, cx, cy - s * 0.45);
            outlined(cr, kBlue);
            flower(cr, cx + s * 0.32, cy - s * 0.22, s * 0.22, 5);
            outlined(cr, kPink, 1.5);
            break;
        case 2:  // makeup: a lipstick
            roundRect(cr, cx - s * 0.16, cy, s * 0.32, s * 0.4, 4);
            outlined(cr, kGold);
            cairo_move_to(cr, cx - s * 0.12, cy);
            cairo_line_to(cr, cx - s * 0.12, cy - s * 0.3);
            cairo_line_to(cr, cx + s * 0.12, cy - s * 0.45);
            cairo_line_to(cr, cx + s * 0.12, cy);
            cairo_close_path(cr);
            outlined(cr, kRed);
            break;
        case 3:  // dress-up: a dress
            cairo_move_to(cr, cx - s * 0.14, cy - s * 0.42);
            cairo_line_to(cr, cx + s * 0.14, cy - s * 0.42);
            cairo_line_to(cr, cx + s * 0.12, cy - s * 0.08);
            cairo_line_to(cr, cx + s * 0.4, cy + s * 0.42);
            cairo_line_to(cr, cx - s * 0.4, cy + s * 0.42);
            cairo_line_to(cr, cx - s * 0.12, cy - s * 0.08);
            cairo_close_path(cr);
            outlined(cr, kPurple);
            break;
        case 6: {  // photo shoot: a camera
            roundRect(cr, cx - s * 0.42, cy - s * 0.24, s * 0.84, s * 0.56, s * 0.1);
            outlined(cr, hex(0x5A5A70));
            ellipse(cr, cx, cy + s * 0.04, s * 0.2, s * 0.2);
            outlined(cr, kBlue);
            break;
        }
        default:  // contest: a crown
            cairo_move_to(cr, cx - s * 0.4, cy + s * 0.3);
            cairo_line_to(cr, cx - s * 0.42, cy - s * 0.3);
            cairo_line_to(cr, cx - s * 0.18, cy - s * 0.05);
            cairo_line_to(cr, cx, cy - s * 0.42);
            cairo_line_to(cr, cx + s * 0.18, cy - s * 0.05);
            cairo_line_to(cr, cx + s * 0.42, cy - s * 0.3);
            cairo_line_to(cr, cx + s * 0.4, cy + s * 0.3);
            cairo_close_path(cr);
            outlined(cr, kGold);
            break;
    }
    // Phase number badge.
    ellipse(cr, w * 0.8, h * 0.2, 20, 20);
    outlined(cr, kPink);
    // Turns the piece number into the number the player sees. Pieces 6 and 7 become 4 and 5, since
    // the two scenery pieces in between do not count as phases.
    static const int kNumber[] = {0, 1, 2, 3, 0, 0, 4, 5};
    label(cr, std::to_string(kNumber[e.a]), w * 0.8, h * 0.2, 24, 30);
}

// `a` picks both the colour and the icon and must lie within 1 to 7. Number 5 is the crossed-out
// speaker in grey, the counterpart of the blue speaker at 3. The icon box is 0.62 of the width,
// which keeps it inside the ring that roundButton draws.
void settingButton(cairo_t* cr, const AssetEntry& e) {
    const double w = e.width, h = e.height;
    static const std::uint32_t kColor[] = {0,        0xB266FF, 0x4CD17A, 0x4DA8FF,
                                           0xFFA53D, 0x9A9AB0, 0xFF6FA8, 0xFF6FA8};
    roundButton(cr, w, h, hex(kColor[e.a]));
    const double s = w * 0.62;
    switch (e.a) {
        case 1:
            iconGear(cr, w / 2, h / 2, s);
            break;
        case 2:
            iconMap(cr, w / 2, h / 2, s);
            break;
        case 3:
            iconSpeaker(cr, w / 2, h / 2, s, true);
            break;
        case 4:
            iconShare(cr, w / 2, h / 2, s);
            break;
        case 5:
            iconSpeaker(cr, w / 2, h / 2, s, false);
            break;
        case 6:
            iconCamera(cr, w / 2, h / 2, s);
            break;
        default:
            // iconHome leaves an unfilled path, so this branch sets the white and fills it itself.
            iconHome(cr, w / 2, h / 2, s);
            setColor(cr, {1, 1, 1});
            cairo_fill(cr);
            break;
    }
}

void judges(cairo_t* cr) {
    // Three judges behind the table, drawn from the girls' figure at a small scale.
    const int who[3] = {4, 2, 5};
    const double xs[3] = {150, 320, 490};
    for (int k = 0; k < 3; ++k) {
        cairo_save(cr);
        // Low enough that the popup (its bottom at y 671 of the screen) clears their hair.
        cairo_translate(cr, xs[k], 612);
        cairo_scale(cr, 0.72, 0.72);
        cairo_translate(cr, -320, -200);
        drawEyeWhites(cr, who[k]);
        drawBody(cr, who[k]);
        drawMakeup(cr, who[k], 7, k + 1);
        drawClothing(cr, 4, k + 1, who[k]);
        drawHair(cr, who[k], k == 1 ? 4 : 10);
        if (k == 1) {
            drawClothing(cr, 17, 1, who[k]);
        }
        cairo_restore(cr);
    }
    // The table covers them from the chest down: a draped front with a scalloped valance,
    // their score cards, a rosette and a row of stars.
    constexpr double top = 772;
    // Starts 10 below the table's top, where the gold bar drawn later covers its upper edge. It
    // ends at 782 + 364 = 1146, past the 1136 bottom of the screen, so the lower border is out of
    // sight and the cloth seems to reach the floor.
    cairo_rectangle(cr, 20, top + 10, 600, 1136 - top);
    fillVertical(cr, hex(0xC9344E), hex(0x7A1F35), top, 1136);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    for (int k = 0; k < 8; ++k) {  // folds of the drape
        const double x = 58 + k * 75;
        cairo_move_to(cr, x, top + 60);
        cairo_curve_to(cr, x + 10, top + 160, x - 10, top + 260, x, 1136);
    }
    setColor(cr, hex(0x5E1328), 0.35);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Ten scallops of 60 cover the table from x 20 to 620. cairo_close_path then adds the straight
    // upper edge at top + 14, which the gold bar, from top to top + 26, covers.
    cairo_move_to(cr, 20, top + 14);
    for (int k = 0; k < 10; ++k) {
        const double x0 = 20 + k * 60;
        cairo_curve_to(cr, x0 + 8, top + 60, x0 + 52, top + 60, x0 + 60, top + 14);
    }
    cairo_close_path(cr);
    fillVertical(cr, hex(0xFFD1DC), hex(0xFF8FB1), top + 14, top + 60);
    cairo_rectangle(cr, 10, top, 620, 26);
    outlined(cr, kGold);
    for (int k = 0; k < 3; ++k) {
        roundRect(cr, xs[k] - 60, top + 76, 120, 60, 10);
        outlined(cr, hex(0xFFFFFF));
        // The sum gives the three cards 8, 9 and 9: for k = 0 it is 8, for k = 1 the remainder
        // adds 1, and for k = 2 the comparison does.
        label(cr, std::to_string(8 + k % 2 + (k == 2)), xs[k], top + 106, 40, 80, Font::Bold, kPink,
              {1, 1, 1});
    }
    // Stars every 112 pixels from x 96 to 544. The middle one, at x 320, is left out because the
    // rosette's tails hang there.
    for (int k = 0; k < 5; ++k)
        if (k != 2)
            goldStar(cr, 96 + k * 112, 1080, 20);
    for (int side : {-1, 1}) {  // the rosette's tails
        cairo_move_to(cr, 320 + side * 8, 1010);
        cairo_line_to(cr, 320 + side * 34, 1100);
        cairo_line_to(cr, 320 + side * 14, 1090);
        cairo_line_to(cr, 320, 1020);
        cairo_close_path(cr);
        outlined(cr, hex(0x4DA8FF));
    }
    // Twelve petals 30 degrees apart on a circle of 30. They cover the upper ends of the tails,
    // and the gold disc of 28 drawn next hides where the petals meet.
    for (int k = 0; k < 12; ++k) {
        const double a = k * M_PI / 6;
        ellipse(cr, 320 + std::cos(a) * 30, 990 + std::sin(a) * 30, 16, 16);
    }
    outlined(cr, hex(0x7FC3FF), 2);
    ellipse(cr, 320, 990, 28, 28);
    outlined(cr, kGold, 3);
    label(cr, "1", 320, 990, 30, 40, Font::Bold);
}

// Inside the result's frame (its 640 x 760 image, drawn here into the background under the
// girls, as the frame itself is drawn over them): a pale stage, spotlights on the three places,
// bunting along the top and the floor they stand on (their feet near y 620), so the frame is
// not empty while the winners come in.
void resultStage(cairo_t* cr, Rng& rng) {
    // The coordinates are those of the frame image, and the caller moves the origin to where the
    // frame sits. The card is inset by 20 because ResultFrame's gold line, 12 wide and centred on
    // 14, covers 8 to 20; the two meet without a gap.
    const double w = 640, h = 760;
    roundRect(cr, 20, 20, w - 40, h - 40, 36);
    fillVertical(cr, hex(0xFFF3FA), hex(0xFFD6EA), 20, h - 20, 0.55);
    // Beams centred on x 100, 312 and 524, 60 wide at the top and 220 at y 640. Their spacing is
    // 212, so neighbours overlap by 8 at the floor and no dark strip is left between the places.
    for (int k = 0; k < 3; ++k) {
        const double x = 100 + k * 212;
        cairo_move_to(cr, x - 30, 30);
        cairo_line_to(cr, x + 30, 30);
        cairo_line_to(cr, x + 110, 640);
        cairo_line_to(cr, x - 110, 640);
        cairo_close_path(cr);
        fillVertical(cr, hex(0xFFFBE0), hex(0xFFF3B0), 30, 640, 0.35);
    }
    ellipse(cr, w / 2, 650, w / 2 - 40, 56);
    fillVertical(cr, hex(0xFFB3D1), hex(0xE06A9A), 594, 706);
    ellipse(cr, w / 2, 650, w / 2 - 40, 56);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    ellipse(cr, w / 2, 640, w / 2 - 70, 34);
    setColor(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
    cairo_move_to(cr, 40, 40);
    for (int k = 0; k < 8; ++k) {  // bunting
        const double x0 = 40 + k * 70;
        cairo_curve_to(cr, x0 + 20, 70, x0 + 50, 70, x0 + 70, 40);
    }
    setColor(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The flags hang at the lowest point of each swag. The string goes from 40 with control points
    // at 70, so it sags to 40 + 0.75 x 30 = 62.5, and the flags start at 62. The hue steps by 45,
    // so the eight flags go once round the colour circle.
    for (int k = 0; k < 8; ++k) {
        const double x0 = 40 + k * 70 + 35;
        cairo_move_to(cr, x0 - 14, 62);
        cairo_line_to(cr, x0 + 14, 62);
        cairo_line_to(cr, x0, 92);
        cairo_close_path(cr);
        setColor(cr, hsv(k * 45.0, 0.5, 1));
        cairo_fill(cr);
    }
    sparkles(cr, rng, 16, 40, 100, w - 40, 560, 7, 0.8);
}

// The splash and the title screen. False when `e` is none of them.
bool titlePictures(cairo_t* cr, const AssetEntry& e, [[maybe_unused]] Rng& rng) {
    [[maybe_unused]] const double w = e.width, h = e.height;
    switch (static_cast<Pic>(e.a)) {
        case Pic::Splash: {
            skyGradient(cr, hex(0xFF9EC7), hex(0x9B5DE5));
            for (int k = 0; k < 12; ++k) {
                glow(cr, rng.real(0, 640), rng.real(0, 1136), rng.real(60, 160), {1, 1, 1}, 0.25);
            }
            sparkles(cr, rng, 60, 0, 0, 640, 1136, 9);
            cairo_save(cr);
            // The middle of the figure, (320, 568), goes to (320, 700) at 0.55. The full figure
            // height of 1136 becomes about 625, from y 388 to 1012, which leaves room for the two
            // title lines above and the subtitle at 1060.
            cairo_translate(cr, 320, 700);
            cairo_scale(cr, 0.55, 0.55);
            cairo_translate(cr, -320, -568);
            dressedGirl(cr, 1, 3, 5, 2);
            cairo_restore(cr);
            label(cr, "Velvet", 320, 250, 120, 560, Font::Playful, {1, 1, 1}, hex(0xC2185B));
            label(cr, "Pageant", 320, 370, 110, 560, Font::Playful, hex(0xFFE066), hex(0xC2185B));
            label(cr, "Beauty Salon & Contest", 320, 1060, 34, 540, Font::Bold);
            break;
        }
        case Pic::TitleBg: {
            skyGradient(cr, hex(0xFFC7E0), hex(0xE4D4FF));
            // Castle silhouette.
            setColor(cr, hex(0xF3E3FF));
            // Walls, three towers and their roofs go into one path with one flat colour, so they
            // merge into a silhouette without seams. The roofs are 100 wide over towers of 80, an
            // overhang of 10 on either side.
            cairo_rectangle(cr, 150, 380, 340, 400);
            for (int k = 0; k < 3; ++k) {
                cairo_rectangle(cr, 120 + k * 160, 300, 80, 480);
                cairo_move_to(cr, 110 + k * 160, 300);
                cairo_line_to(cr, 160 + k * 160, 200);
                cairo_line_to(cr, 210 + k * 160, 300);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
            for (int k = 0; k < 18; ++k) {
                heart(cr, rng.real(0, 640), rng.real(0, 700), rng.real(14, 34));
            }
            setColor(cr, {1, 1, 1}, 0.5);
            cairo_fill(cr);
            cairo_rectangle(cr, 0, 880, 640, 256);
            fillVertical(cr, hex(0xFF8CC6), hex(0xC2185B), 880, 1136);
            cairo_new_path(cr);
            break;
        }
        case Pic::TitleGirls: {
            // Girls 1 to 3 stand from left to right with dresses 2, 4 and 6 and hair 1, 3 and 5.
            // TitleBlink addresses them by the same numbers, so reordering them here would put the
            // closed eyes on the wrong face.
            const int hairs[3] = {1, 3, 5};
            for (int k = 0; k < 3; ++k) {
                cairo_save(cr);
                titleGirlsTransform(cr, k);
                dressedGirl(cr, k + 1, k * 2 + 2, hairs[k], k + 1);
                cairo_restore(cr);
            }
            break;
        }
        case Pic::TitleLogo: {
            star(cr, w / 2, 40, 34, 16, 5);
            outlined(cr, kGold);
            label(cr, "Velvet", w / 2, 95, 86, w - 40, Font::Playful, {1, 1, 1}, hex(0xC2185B));
            label(cr, "Pageant", w / 2, 185, 92, w - 40, Font::Playful, hex(0xFFE066),
                  hex(0xC2185B));
            sparkles(cr, rng, 10, 20, 10, w - 20, h - 10, 10);
            break;
        }
        case Pic::TitlePlay:
            pillButton(cr, w, h, kGreen, "PLAY");
            break;
        case Pic::TitleSound:
        case Pic::TitleSoundOff:
            roundButton(cr, w, h, static_cast<Pic>(e.a) == Pic::TitleSound ? kBlue : hex(0x9A9AB0));
            iconSpeaker(cr, w / 2, h / 2, w * 0.6, static_cast<Pic>(e.a) == Pic::TitleSound);
            break;
        case Pic::TitleMore:
            roundButton(cr, w, h, kOrange);
            // Four squares in two columns (k % 2) and two rows (k / 2). Two squares of 22 with a
            // gap of 4 make 48, so starting 24 before the centre centres the group.
            for (int k = 0; k < 4; ++k) {
                roundRect(cr, w / 2 - 24 + (k % 2) * 26, h / 2 - 24 + (k / 2) * 26, 22, 22, 5);
            }
            setColor(cr, {1, 1, 1});
            cairo_fill(cr);
            break;
        case Pic::SelectionBg:
        case Pic::JudgesBg:
        case Pic::ResultBg: {
            const Pic p = static_cast<Pic>(e.a);
            // The three backgrounds share the beams and differ in colour and in what follows: the
            // result is bright, with its stage and confetti, while the selection and the judges
            // are dark, with sparkles and an audience.
            skyGradient(cr, p == Pic::ResultBg ? hex(0xFFB3D9) : hex(0x4A1F6E),
                        p == Pic::ResultBg ? hex(0xFFE9A8) : hex(0xC45CA8));
            for (int k = 0; k < 3; ++k) {
                cairo_move_to(cr, 120 + k * 200, 0);
                cairo_line_to(cr, 20 + k * 240, 1136);
                cairo_line_to(cr, 220 + k * 200, 1136);
                cairo_close_path(cr);
                setColor(cr, hex(0xFFF6C8), 0.12);
                cairo_fill(cr);
            }
            if (p == Pic::ResultBg) {
                cairo_save(cr);
                // The frame's centre, (325, 532), counts y from the bottom of the screen. Half of
                // 640 x 760 gives the left edge 325 - 320 = 5 and the top 1136 - 532 - 380 = 224.
                // The stage has to move with the frame if the scene places it elsewhere.
                cairo_translate(cr, 5, 224);  // where the scene centres the frame, (325, 532)
                resultStage(cr, rng);
                cairo_restore(cr);
                for (int k = 0; k < 120; ++k) {
                    // Saved and restored for each piece; otherwise the shifts and turns would add
                    // up and the confetti would drift off the picture.
                    cairo_save(cr);
                    cairo_translate(cr, rng.real(0, 640), rng.real(0, 1136));
                    cairo_rotate(cr, rng.real(0, M_PI));
                    cairo_rectangle(cr, -6, -3, 12, 6);
                    setColor(cr, hsv(rng.real(0, 360), 0.6, 1), 0.85);
                    cairo_fill(cr);
                    cairo_restore(cr);
                }
            } else {
                sparkles(cr, rng, 50, 0, 0, 640, 800, 7, 0.7);
                // Audience heads along the bottom.
                for (int k = 0; k < 14; ++k) {
                    ellipse(cr, k * 48 + 10, 1090 + (k % 2) * 14, 30, 34);
                }
                setColor(cr, hex(0x2A0F3A), 0.85);
                cairo_fill(cr);
            }
            if (p == Pic::SelectionBg) {
                // The title bar carries the game's name (the home button sits on its left tail).
                ribbon(cr, 640, 140, kPink, "Velvet Pageant");
                cairo_save(cr);
                // ribbon draws from its own origin, so the smaller one has to be shifted: (640 -
                // 400) / 2 = 120 centres it under the title bar.
                cairo_translate(cr, 120, 120);
                ribbon(cr, 400, 100, kPink, "Choose Your Girl");
                cairo_restore(cr);
            }
            break;
        }
        default:
            return false;
    }
    return true;
}

// The girl selection, the shared arrows and the phase map. False when `e` is none of them.
bool selectionPictures(cairo_t* cr, const AssetEntry& e, [[maybe_unused]] Rng& rng) {
    [[maybe_unused]] const double w = e.width, h = e.height;
    switch (static_cast<Pic>(e.a)) {
        case Pic::SelectionStage: {
            ellipse(cr, w / 2, h * 0.55, w / 2 - 6, h * 0.4);
            fillVertical(cr, hex(0xFFD1E8), hex(0xE27BB5), 0, h);
            setColor(cr, kGold);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            ellipse(cr, w / 2, h * 0.45, w / 2 - 26, h * 0.28);
            setColor(cr, {1, 1, 1}, 0.45);
            cairo_fill(cr);
            break;
        }
        case Pic::SelectionWheel: {
            const double r = w / 2 - 4;
            // Twenty-four rays, each filling half of a 15-degree step, so rays and gaps are both
            // 7.5 degrees wide. Starting at the centre makes cairo_arc draw the first edge of the
            // wedge, and closing the path draws the other.
            for (int k = 0; k < 24; ++k) {
                cairo_move_to(cr, w / 2, h / 2);
                cairo_arc(cr, w / 2, h / 2, r, k * M_PI / 12, (k + 0.5) * M_PI / 12);
                cairo_close_path(cr);
            }
            setColor(cr, hex(0xFFF3B0), 0.35);
            cairo_fill(cr);
            glow(cr, w / 2, h / 2, r, {1, 1, 1}, 0.5);
            break;
        }
        case Pic::NextArrow:
        case Pic::PrevArrow:
        case Pic::SpaPageArrow:
            // Three arrows share one drawing. The spa's is blue, the other two pink, and PrevArrow
            // is the one that points left.
            roundButton(cr, w, h, static_cast<Pic>(e.a) == Pic::SpaPageArrow ? kBlue : kPink);
            iconArrow(cr, w / 2, h / 2, w * 0.62, static_cast<Pic>(e.a) == Pic::PrevArrow ? -1 : 1);
            break;
        case Pic::MakeupArrow:
            // The makeup centres its arrows 30 from the frame's edges, over the tool panel's
            // border (4..7 in from each edge): the tab keeps 10 pixels in, inside that border.
            roundRect(cr, 10, 8, w - 20, h - 16, 14);
            glossy(cr, kPink, 10, 8, w - 20, h - 16);
            iconArrow(cr, w / 2, h / 2, w * 0.66, -1);
            break;
        case Pic::MapBg: {
            skyGradient(cr, hex(0xA8E6A1), hex(0x7CCB73));
            for (int k = 0; k < 50; ++k) {
                flower(cr, rng.real(0, 640), rng.real(0, 1136), rng.real(6, 11), 5);
                setColor(cr, hsv(rng.real(0, 360), 0.45, 1), 0.8);
                cairo_fill(cr);
            }
            // River and the path between the phases (image coordinates).
            cairo_move_to(cr, 0, 420);
            cairo_curve_to(cr, 200, 380, 400, 470, 640, 430);
            setColor(cr, hex(0x7FD3F5));
            cairo_set_line_width(cr, 46);
            cairo_stroke(cr);
            // The phase places in the order they are played, in image coordinates counted from the
            // top. The road and the paved squares both use them, so moving a place here moves both
            // together.
            const double pts[][2] = {{272, 969}, {86, 648}, {518, 837}, {525, 312}, {112, 259}};
            cairo_move_to(cr, pts[0][0], pts[0][1]);
            for (int k = 1; k < 5; ++k) {
                // Both control points lie halfway across, at the heights of the two ends, so the
                // road leaves and reaches each place horizontally and has no kink where legs meet.
                // The first leg, (272, 969) to (86, 648), uses (179, 969) and (179, 648).
                const double mx = (pts[k - 1][0] + pts[k][0]) / 2;
                cairo_curve_to(cr, mx, pts[k - 1][1], mx, pts[k][1], pts[k][0], pts[k][1]);
            }
            setColor(cr, hex(0xF6E1B5));
            cairo_set_line_width(cr, 40);
            // The path is kept so that the dashed centre line follows exactly the road just laid
            // under it.
            cairo_stroke_preserve(cr);
            setColor(cr, hex(0xFFFFFF), 0.8);
            cairo_set_line_width(cr, 5);
            const double dash[] = {14, 16};
            cairo_set_dash(cr, dash, 2, 0);
            cairo_stroke(cr);
            // The dash pattern is part of the cairo state and would otherwise also break up the
            // rims of the paved squares stroked below.
            cairo_set_dash(cr, nullptr, 0, 0);
            // A round paved square under each phase button: the road ends at its rim, so a
            // locked (half-transparent) button shows plain paving, not the road's dashes.
            for (const auto& p : pts) {
                ellipse(cr, p[0], p[1], 84, 80);
                fillVertical(cr, hex(0xFFF4DA), hex(0xF3DDAF), p[1] - 80, p[1] + 80);
                ellipse(cr, p[0], p[1], 84, 80);
                setColor(cr, hex(0xE2C48C));
                cairo_set_line_width(cr, 4);
                cairo_stroke(cr);
            }
            break;
        }
        case Pic::MapLight:
            for (int k = 0; k < 26; ++k) {
                const double x = rng.real(20, 620), y = rng.real(20, 1116);
                glow(cr, x, y, rng.real(18, 40), hex(0xFFF6C8), 0.55);
                star(cr, x, y, rng.real(8, 14), 2.5, 4);
                setColor(cr, {1, 1, 1}, 0.9);
                cairo_fill(cr);
            }
            break;
        default:
            return false;
    }
    return true;
}

// The rate popup. False when `e` is none of them.
bool ratePictures(cairo_t* cr, const AssetEntry& e, [[maybe_unused]] Rng& rng) {
    [[maybe_unused]] const double w = e.width, h = e.height;
    switch (static_cast<Pic>(e.a)) {
        case Pic::RateBg:
            cairo_rectangle(cr, 0, 0, w, h);
            setColor(cr, hex(0x1A0A20), 0.85);
            cairo_fill(cr);
            break;
        case Pic::RatePanel:
            panel(cr, 10, 30, w - 20, h - 40, 36, hex(0xFFE4F0), kPink);
            // The popup puts its stars at 0.55 h and its title at 0.83 h (from the bottom): the
            // question sits in the free band between the star tips and the ribbon, at 0.70 h.
            label(cr, "Do you like the game?", w / 2, h * 0.30, 26, w - 80, Font::Bold, kPink,
                  {1, 1, 1});
            break;
        case Pic::RateTitle:
            ribbon(cr, w, h, kPink, "Rate Us!");
            break;
        case Pic::RateClose:
            roundButton(cr, w, h, kRed);
            iconCross(cr, w / 2, h / 2, w * 0.7);
            break;
        case Pic::RateStarOff:
            // Same centre and size as the lit star, with a grey colour, so replacing one image by
            // the other changes the colour without the star moving.
            goldStar(cr, w / 2, h / 2 + 2, w * 0.46, hex(0xC9C2D6));
            break;
        case Pic::RateStarOn:
            goldStar(cr, w / 2, h / 2 + 2, w * 0.46);
            break;
        case Pic::RateContact:
            pillButton(cr, w, h, kBlue, "CONTACT US");
            break;
        case Pic::RateRate:
            pillButton(cr, w, h, kGreen, "RATE NOW");
            break;
        default:
            return false;
    }
    return true;
}

// The spa. False when `e` is none of them.
bool spaPictures(cairo_t* cr, const AssetEntry& e, [[maybe_unused]] Rng& rng) {
    [[maybe_unused]] const double w = e.width, h = e.height;
    switch (static_cast<Pic>(e.a)) {
        case Pic::SpaBg: {
            skyGradient(cr, hex(0xD6F3F0), hex(0xB8E6E2));
            // Rows of tiles with a side of 58 on a grid of 64, so 6 pixels of wall show between
            // them. Odd rows start 32 further right, like brickwork. The tiles form one path and
            // are filled once.
            for (int y = 0; y < 1136; y += 64) {
                for (int x = (y / 64) % 2 * 32; x < 640; x += 64) {
                    roundRect(cr, x + 3, y + 3, 58, 58, 8);
                }
            }
            setColor(cr, {1, 1, 1}, 0.35);
            cairo_fill(cr);
            for (int side : {0, 1}) {  // plants in pots
                const double x = side ? 570 : 70;
                for (int k = 0; k < 5; ++k) {
                    // Leaves 1 and 3 stand 20 higher than the others. The lower ones reach down to
                    // 750 and the pot, drawn afterwards, starts at 740, so it hides the stems.
                    ellipse(cr, x + (k - 2) * 14, 700 - k % 2 * 20, 14, 50);
                }
                setColor(cr, hex(0x5DBB63));
                cairo_fill(cr);
                roundRect(cr, x - 40, 740, 80, 70, 10);
                outlined(cr, hex(0xF2A65A));
            }
            for (int k = 0; k < 3; ++k) {  // candles
                // Each candle is 8 taller than the one before and starts 8 higher, so they share a
                // base: 900 + 50, 892 + 58 and 884 + 66 are all 950. The flame's glow follows, 10
                // above each top.
                roundRect(cr, 40 + k * 26, 900 - k * 8, 20, 50 + k * 8, 4);
                outlined(cr, hex(0xFFF6E0), 2);
                glow(cr, 50 + k * 26, 890 - k * 8, 16, hex(0xFFD25A), 0.9);
            }
            break;
        }
        case Pic::SpaHairCover:
            spaTowel(cr);
            break;
        case Pic::Pimple:
            glow(cr, w / 2, h / 2, w / 2, hex(0xE8606A), 0.45);
            ellipse(cr, w / 2, h / 2, w * 0.24, w * 0.24);
            fillVertical(cr, hex(0xFF9A9A), hex(0xD0404A), h * 0.25, h * 0.75);
            cairo_new_path(cr);
            ellipse(cr, w / 2 - 2, h / 2 - 2, 2.5, 2.5);
            setColor(cr, {1, 1, 1}, 0.8);
            cairo_fill(cr);
            break;
        case Pic::WaterDrops:
            // Each drop is finished, with its body, rim and highlight, before the next is begun,
            // so a drop that overlaps an earlier one covers it properly. The tip is 1.6 r above
            // the centre and the bottom r below it.
            for (int k = 0; k < 34; ++k) {
                const double x = rng.real(60, 380), y = rng.real(60, 470);
                const double r = rng.real(6, 13);
                cairo_move_to(cr, x, y - r * 1.6);
                cairo_curve_to(cr, x + r, y - r * 0.4, x + r, y + r, x, y + r);
                cairo_curve_to(cr, x - r, y + r, x - r, y - r * 0.4, x, y - r * 1.6);
                cairo_close_path(cr);
                setColor(cr, hex(0xBFE8FF), 0.75);
                cairo_fill_preserve(cr);
                setColor(cr, hex(0x5AAAD8), 0.8);
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
                ellipse(cr, x - r * 0.3, y - r * 0.2, r * 0.25, r * 0.35);
                setColor(cr, {1, 1, 1}, 0.9);
                cairo_fill(cr);
            }
            break;
        case Pic::BrushDot: {
            // The spa erases its mask cover with this stamp a pixel apart. A small solid core
            // clears the stroke's line for good; around it a faint rim falls off smoothly to
            // nothing, so the stamps add up to a soft edge (a strong rim would add up to a hard
            // one, whatever its shape).
            constexpr double kCore = 0.25, kRim = 0.25;
            cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
            cairo_pattern_add_color_stop_rgba(g, kCore, 1, 1, 1, 1);
            // Thirteen stops imitate a smooth S-shaped fall-off, since cairo blends linearly
            // between stops. f = 0 gives alpha 0.25, f = 0.5 gives 0.125 and f = 1 gives 0. The
            // first of them sits at the same offset as the core's last stop, and cairo keeps such
            // stops in the order they were added, which makes the sharp step from 1 to 0.25;
            // adding them earlier would reverse it.
            for (int k = 0; k <= 12; ++k) {
                const double f = k / 12.0;
                const double a = kRim * (1 - f * f * (3 - 2 * f));
                cairo_pattern_add_color_stop_rgba(g, kCore + (1 - kCore) * f, 1, 1, 1, a);
            }
            cairo_arc(cr, w / 2, h / 2, w / 2, 0, 2 * M_PI);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            break;
        }
        case Pic::DoneButton:
            pillButton(cr, w, h, kGreen, "DONE");
            break;
        case Pic::FallingHair:
            cairo_move_to(cr, w * 0.3, 3);
            cairo_curve_to(cr, w * 0.9, h * 0.3, w * 0.1, h * 0.7, w * 0.6, h - 3);
            setColor(cr, hex(0x5A3A2A));
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            break;
        case Pic::SpaPanel:
        case Pic::MakeupToolPanel: {
            // The shape is 40 taller than the image allows, so its bottom border and lower rounded
            // corners fall outside. What shows is a panel that rises from the lower edge with two
            // round corners at the top. The inner line does the same.
            roundRect(cr, 4, 14, w - 8, h + 40, 40);
            fillVertical(cr, hex(0xFFE4F0), hex(0xFFB3D1), 14, h);
            setColor(cr, kPink);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            roundRect(cr, 14, 26, w - 28, h + 40, 32);
            setColor(cr, {1, 1, 1}, 0.6);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            break;
        }
        case Pic::CucumberOnPanel:
            // The spa lays two of these 79 apart over the 150-wide cucumber bubble: slices 54
            // across stay inside its disc.
            cairo_translate(cr, w / 2, h / 2);
            cairo_scale(cr, 0.7, 0.7);
            cairo_translate(cr, -w / 2, -h / 2);
            drawTool(cr, 9, 0, w, h);
            break;
        case Pic::Clock: {
            for (int side : {-1, 1}) {  // bells
                ellipse(cr, 112 + side * 70, 30, 26, 22);
                outlined(cr, kPink);
            }
            ellipse(cr, 112, 117, 104, 104);
            outlined(cr, kPink, 5);
            ellipse(cr, 112, 117, 90, 90);
            fillVertical(cr, hex(0xFFFFFF), hex(0xFFF0F6), 27, 207);
            cairo_new_path(cr);
            // Twelve marks at 30-degree steps, from 78 inwards. Those at multiples of 3 end at 62
            // and are 16 long, the others end at 70 and are 8 long. The centre (112, 117) is fixed
            // in pixels, so it does not follow a different image size.
            for (int k = 0; k < 12; ++k) {
                const double a = k * M_PI / 6;
                cairo_move_to(cr, 112 + std::cos(a) * 78, 117 + std::sin(a) * 78);
                cairo_line_to(cr, 112 + std::cos(a) * (k % 3 ? 70 : 62),
                              117 + std::sin(a) * (k % 3 ? 70 : 62));
            }
            setColor(cr, kInk);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            break;
        }
        case Pic::ClockSmall:
        case Pic::ClockBig:
        case Pic::ClockSecond: {
            const Pic p = static_cast<Pic>(e.a);
            cairo_move_to(cr, w / 2, 2);
            // The three hands differ in how far they reach down: the second hand runs almost the
            // full height, the other two stop half a width short of the bottom. The line is 0.7 of
            // the width, which leaves 0.15 free on each side.
            cairo_line_to(cr, w / 2, h - (p == Pic::ClockSecond ? 2 : w / 2));
            setColor(cr, p == Pic::ClockSecond ? kRed : kInk);
            cairo_set_line_width(cr, w * 0.7);
            cairo_stroke(cr);
            break;
        }
        case Pic::ClockRound:
            ellipse(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2);
            outlined(cr, kGold, 2);
            break;
        default:
            return false;
    }
    return true;
}

// Makeup and dress-up: panels, thumbnails, colour slider, unlock and apply badges. False when `e`
// is none of them.
bool makeupPictures(cairo_t* cr, const AssetEntry& e, [[maybe_unused]] Rng& rng) {
    [[maybe_unused]] const double w = e.width, h = e.height;
    switch (static_cast<Pic>(e.a)) {
        case Pic::MakeupBg:
            skyGradient(cr, hex(0xFFE0EC), hex(0xF7C6DC));
            drawPattern(cr, Pattern::Stripes, hex(0xFFFFFF), 0.35, 2.4, 0, 0, 640, 1136);
            // Angles from pi to 2 pi are the upper half, so the ten lights make an arch from (20,
            // 560) over the top to (620, 560). Dividing by 9 and not 10 is what puts a light on
            // both ends.
            for (int k = 0; k < 10; ++k) {  // vanity lights around the mirror
                const double a = M_PI * (1.0 + k / 9.0);
                glow(cr, 320 + std::cos(a) * 300, 560 + std::sin(a) * 470, 26, hex(0xFFF3B0), 0.9);
            }
            break;
        case Pic::MakeupThumbPanel:
            // The makeup centres it at x 575, so its right 10 pixels lie past the frame: the
            // panel is drawn in the 140 on screen, around its list (35..130).
            panel(cr, 6, 6, w - 20, h - 12, 30, hex(0xFFF0F7), kPink);
            break;
        case Pic::SidePanel:
            // The dress-up centres it at x 585, so its right 45 pixels lie past the frame: the
            // panel is drawn in the 150 on screen, around the thumbnails (30..130).
            panel(cr, 6, 6, 144, h - 12, 30, hex(0xFFF0F7), kPink);
            break;
        case Pic::ThumbNone:
        case Pic::CloseThumb:
            card(cr, w, h, kRed);
            // A ring with a slash across it. The slash ends 0.2 w away from the centre on both
            // axes, about 0.283 w along the diagonal, so it just meets the ring of radius 0.28 w.
            ellipse(cr, w / 2, h / 2, w * 0.28, w * 0.28);
            setColor(cr, kRed);
            cairo_set_line_width(cr, w * 0.07);
            cairo_stroke(cr);
            cairo_move_to(cr, w / 2 - w * 0.2, h / 2 + w * 0.2);
            cairo_line_to(cr, w / 2 + w * 0.2, h / 2 - w * 0.2);
            cairo_stroke(cr);
            break;
        case Pic::ColorPanelBg:
            roundRect(cr, 4, 4, w - 8, h - 8, (h - 8) / 2);
            fillVertical(cr, hex(0xFFFFFF), hex(0xFFD6E8), 4, h - 4);
            setColor(cr, kPink);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            break;
        case Pic::ColorTrack:
        case Pic::ColorFill: {
            cairo_pattern_t* g = cairo_pattern_create_linear(4, 0, w - 4, 0);
            // Seven stops of 60 degrees go once round the colour circle, with red at both ends.
            // Track and fill share the shape and the stops and differ in saturation, 0.55 against
            // 0.8, so the fill can lie on the track and the hues still line up.
            for (int k = 0; k <= 6; ++k) {
                const Rgb c =
                    hsv(k * 60.0, static_cast<Pic>(e.a) == Pic::ColorFill ? 0.8 : 0.55, 1.0);
                cairo_pattern_add_color_stop_rgb(g, k / 6.0, c.r, c.g, c.b);
            }
            roundRect(cr, 4, 4, w - 8, h - 8, (h - 8) / 2);
            cairo_set_source(cr, g);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(g);
            setColor(cr, {1, 1, 1});
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        }
        case Pic::ColorKnob:
            ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
            glossy(cr, hex(0xFFFFFF), 4, 4, w - 8, h - 8, 4);
            ellipse(cr, w / 2, h / 2, 7, 7);
            setColor(cr, kPink);
            cairo_fill(cr);
            break;
        case Pic::VideoBadge:
            roundRect(cr, 3, 3, w - 6, h - 6, 10);
            glossy(cr, kRed, 3, 3, w - 6, h - 6, 2.5);
            iconPlay(cr, w / 2, h / 2, h * 0.7);
            break;
        case Pic::Apply1:
            pillButton(cr, w, h, kGreen, "APPLY");
            break;
        case Pic::Apply2:
            pillButton(cr, w, h, kOrange, "");
            // The lock takes the left end, about x 20 to 40. Moving the label 16 to the right and
            // limiting it to w - 62 keeps the text between x 47 and w - 15, clear of the lock.
            iconLock(cr, 30, h / 2, 34);
            label(cr, "UNLOCK", w / 2 + 16, h / 2, h * 0.36, w - 62);
            break;
        case Pic::Apply3:
            pillButton(cr, w, h, kPurple, "");
            // A red badge 34 wide with its right edge 16 from the image's; the play mark is placed
            // at its middle, w - 50 + 17 = w - 33. The rest of the pill is left without lettering.
            roundRect(cr, w - 50, h / 2 - 14, 34, 28, 6);
            setColor(cr, kRed);
            cairo_fill(cr);
            iconPlay(cr, w - 33, h / 2, 22);
            break;
        default:
            return false;
    }
    return true;
}

// The photo shoot. False when `e` is none of them.
bool photoPictures(cairo_t* cr, const AssetEntry& e, [[maybe_unused]] Rng& rng) {
    [[maybe_unused]] const double w = e.width, h = e.height;
    switch (static_cast<Pic>(e.a)) {
        case Pic::PhotoBgChange:
            roundButton(cr, w, h, kPurple);
            iconPicture(cr, w / 2, h / 2, w * 0.62);
            break;
        case Pic::PhotoCamera:
            roundButton(cr, w, h, kPink);
            iconCamera(cr, w / 2, h / 2, w * 0.62);
            break;
        case Pic::PhotoFrame: {
            // The outer rectangle and the rounded window are in one path. Under the even-odd rule
            // the area inside both is left unpainted, so the middle of the frame stays
            // transparent. The rule is part of the cairo state and is set back to winding, or
            // overlapping shapes drawn later would get holes.
            cairo_rectangle(cr, 0, 0, w, h);
            roundRect(cr, 44, 44, w - 88, h - 88, 24);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            fillVertical(cr, hex(0xFFE08A), hex(0xE0A030), 0, h);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_new_path(cr);
            roundRect(cr, 44, 44, w - 88, h - 88, 24);
            setColor(cr, hex(0xB07A1A));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            for (int k = 0; k < 4; ++k) {
                // Bit by bit, k % 2 picks right or left and k / 2 bottom or top, so the four
                // values visit the four corners.
                bigHeart(cr, k % 2 ? w - 44 : 44, k / 2 ? h - 44 : 44, 64, kPink);
            }
            break;
        }
        default:
            return false;
    }
    return true;
}

// The contest: stage, judges, voting and result. False when `e` is none of them.
bool contestPictures(cairo_t* cr, const AssetEntry& e, [[maybe_unused]] Rng& rng) {
    [[maybe_unused]] const double w = e.width, h = e.height;
    switch (static_cast<Pic>(e.a)) {
        case Pic::ContestStage: {
            curtains(cr, w, h, hex(0xC9344E), 70);
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 1040, 640, 96);
            fillVertical(cr, hex(0xB07A4A), hex(0x6A3E20), 1040, 1136);
            cairo_new_path(cr);
            for (int k = 0; k < 12; ++k) {
                glow(cr, 30 + k * 53, 1060, 16, hex(0xFFE9A6), 0.9);
            }
            break;
        }
        case Pic::ContestVs:
            star(cr, w / 2, h / 2, h / 2 - 4, h / 2 - 24, 12, 0);
            outlined(cr, kGold, 4);
            label(cr, "VS", w / 2, h / 2, 64, w - 50, Font::Playful, kRed, {1, 1, 1});
            break;
        case Pic::ContestLine: {
            // A strip that is transparent at its top and bottom and brightest at half height, so
            // its two edges never show as hard lines.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
            cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.95, 0.7, 0.9);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            break;
        }
        case Pic::ContestBoard:
            roundRect(cr, 4, 4, w - 8, h - 8, 26);
            fillVertical(cr, hex(0xFFFFFF), hex(0xFFD6E8), 4, h - 4);
            setColor(cr, kPink);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            bigHeart(cr, 46, h / 2 + 2, 56, kRed);
            break;
        case Pic::JudgesMain:
            judges(cr);
            break;
        case Pic::JudgeTable:
            panel(cr, 8, 8, w - 16, h - 16, 40, hex(0xFFE4F0), kPurple);
            label(cr, "Judges' Table", w / 2, 60, 44, w - 80, Font::Playful, kPurple, {1, 1, 1});
            for (int k = 0; k < 3; ++k) {
                goldStar(cr, w / 2 + (k - 1) * 80, 130, 30);
            }
            break;
        case Pic::JudgeButton:
            pillButton(cr, w, h, kGreen, "VOTE!");
            break;
        case Pic::VoteSpot: {
            // A beam 60 wide at the top that widens to 4 pixels from either side. The curve at the
            // foot has its control points at h but starts 60 higher, so it rounds off at about h -
            // 15 and stays inside the image. Its alpha drops from 0.7 to 0.15 on the way down.
            cairo_move_to(cr, w / 2 - 30, 0);
            cairo_line_to(cr, w / 2 + 30, 0);
            cairo_line_to(cr, w - 4, h - 60);
            cairo_curve_to(cr, w - 4, h, 4, h, 4, h - 60);
            cairo_close_path(cr);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.98, 0.85, 0.7);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.95, 0.15);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            break;
        }
        case Pic::VoteFrame: {
            cairo_rectangle(cr, 0, 0, w, h);
            // The window, from y 150 to 980, is cut out with the even-odd rule so that what lies
            // behind shows through it. The divider is fixed at x 320, the middle of a 640 image,
            // and the sparkles stay above 140 so that none falls into the window.
            roundRect(cr, 18, 150, w - 36, 830, 30);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            fillVertical(cr, hex(0xB266FF), hex(0xFF6FA8), 0, h);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_new_path(cr);
            roundRect(cr, 18, 150, w - 36, 830, 30);
            setColor(cr, kGold);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            cairo_move_to(cr, 320, 170);
            cairo_line_to(cr, 320, 960);
            setColor(cr, {1, 1, 1}, 0.6);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            sparkles(cr, rng, 20, 0, 0, 640, 140, 8);
            break;
        }
        case Pic::VoteTitle:
            ribbon(cr, w, h, kPurple, "Who Is The Best?");
            break;
        case Pic::VoteLike:
            pillButton(cr, w, h, kPink, "", 30);
            bigHeart(cr, 40, h / 2 + 2, 44, kRed);
            label(cr, "LIKE", w / 2 + 18, h / 2, 34, w - 76);
            break;
        case Pic::VoteMarkOn:
            bigHeart(cr, w / 2, h / 2 + 3, w * 0.85, kRed);
            break;
        case Pic::VoteMarkOff:
            // Same place and size as the lit mark, so switching between them does not shift the
            // heart. It is drawn by hand because bigHeart always paints an opaque gradient, and
            // this one has to be half transparent.
            heart(cr, w / 2, h / 2 + 3, w * 0.85);
            setColor(cr, {1, 1, 1}, 0.5);
            cairo_fill_preserve(cr);
            setColor(cr, hex(0xB0A0C0));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            break;
        case Pic::HeartLoser:
            bigHeart(cr, w / 2, h / 2 + 4, w * 0.9, hex(0xE8A0C0));
            break;
        case Pic::HeartWinner:
            glow(cr, w / 2, h / 2, w / 2, hex(0xFFE066), 0.6);
            bigHeart(cr, w / 2, h / 2 + 4, w * 0.9, kRed);
            break;
        case Pic::ResultTitle:
            ribbon(cr, w, h, kGold, "Results");
            break;
        case Pic::ResultFrame: {
            // Strokes alone and no fill: the inside has to stay transparent because the frame lies
            // over the girls and over the stage that resultStage paints into the background.
            roundRect(cr, 14, 14, w - 28, h - 28, 40);
            setColor(cr, kGold);
            cairo_set_line_width(cr, 12);
            cairo_stroke(cr);
            roundRect(cr, 26, 26, w - 52, h - 52, 32);
            setColor(cr, {1, 1, 1}, 0.8);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            for (int k = 0; k < 4; ++k) {
                goldStar(cr, k % 2 ? w - 30 : 30, k / 2 ? h - 30 : 30, 30);
            }
            break;
        }
        case Pic::ResultStarBoard:
            ribbon(cr, w, h, kPink, "");
            // Pale star shapes at x 94, 287 and 480 mark three slots on an empty ribbon, at fixed
            // pixel distances that do not scale with w.
            for (int k = 0; k < 3; ++k) {
                star(cr, 94 + k * 193, h * 0.42, 44, 21, 5);
                setColor(cr, {1, 1, 1}, 0.45);
                cairo_fill(cr);
            }
            break;
        case Pic::ResultStar:
            goldStar(cr, w / 2, h / 2 + 3, w * 0.47);
            break;
        default:
            return false;
    }
    return true;
}

// Effects over every screen: smoke and the hint. False when `e` is none of them.
bool effectPictures(cairo_t* cr, const AssetEntry& e, [[maybe_unused]] Rng& rng) {
    [[maybe_unused]] const double w = e.width, h = e.height;
    switch (static_cast<Pic>(e.a)) {
        case Pic::Smoke:
            glow(cr, w / 2, h / 2, w / 2, hex(0xFFE066), 0.9);
            glow(cr, w * 0.4, h * 0.4, w * 0.3, {1, 1, 1}, 0.6);
            break;
        case Pic::HintHand: {
            roundRect(cr, w * 0.3, h * 0.08, w * 0.2, h * 0.55, w * 0.1);
            roundRect(cr, w * 0.3, h * 0.42, w * 0.55, h * 0.5, w * 0.2);
            outlined(cr, hex(0xFFE3D0), 4);
            break;
        }
        case Pic::HintGlow:
            glow(cr, w / 2, h / 2, w / 2, hex(0xFFF3B0), 0.95);
            break;
        default:
            return false;
    }
    return true;
}

// Offers the entry to each screen's function in turn and stops at the first that returns true. A
// picture no function knows draws nothing and is not reported. Functions that decline take no
// numbers from the random source, so the order of the chain does not affect how a picture looks;
// adding a random draw before one of their switches would.
void scene(cairo_t* cr, const AssetEntry& e) {
    // One random source per picture, seeded from its number, shared by the screen it is on.
    Rng rng(static_cast<std::uint64_t>(e.a * 101 + 17));
    (void)(titlePictures(cr, e, rng) || selectionPictures(cr, e, rng) || ratePictures(cr, e, rng) ||
           spaPictures(cr, e, rng) || makeupPictures(cr, e, rng) || photoPictures(cr, e, rng) ||
           contestPictures(cr, e, rng) || effectPictures(cr, e, rng));
}

// The shapes are drawn in plain white with varying opacity, so any colour has to come from whoever
// uses the texture. Sizes are fractions of w, for a square image. A value without a case of its
// own gets the heart.
void particleTexture(cairo_t* cr, int t, double w, double h) {
    using vp::assets::ParticleTex;
    const double cx = w / 2, cy = h / 2;
    switch (static_cast<ParticleTex>(t)) {
        case ParticleTex::Sparkle:
            glow(cr, cx, cy, w * 0.3, {1, 1, 1}, 0.7);
            star(cr, cx, cy, w * 0.48, w * 0.07, 4);
            setColor(cr, {1, 1, 1});
            cairo_fill(cr);
            break;
        case ParticleTex::Snow:
            for (int k = 0; k < 3; ++k) {
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                cairo_rotate(cr, k * M_PI / 3);
                cairo_move_to(cr, -w * 0.42, 0);
                cairo_line_to(cr, w * 0.42, 0);
                for (int s : {-1, 1}) {
                    cairo_move_to(cr, s * w * 0.25, 0);
                    cairo_line_to(cr, s * w * 0.36, -w * 0.1);
                    cairo_move_to(cr, s * w * 0.25, 0);
                    cairo_line_to(cr, s * w * 0.36, w * 0.1);
                }
                // cairo transforms points as they are added to the path, and restore does not drop
                // the path. The three bars, turned by 60 degrees each, therefore survive to the
                // single stroke after the loop, which runs with the untouched scale and makes six
                // equal arms.
                cairo_restore(cr);
            }
            setColor(cr, {1, 1, 1});
            cairo_set_line_width(cr, w * 0.06);
            cairo_stroke(cr);
            break;
        case ParticleTex::Smoke:
        case ParticleTex::Steam:
            glow(cr, cx, cy, w / 2, {1, 1, 1},
                 static_cast<ParticleTex>(t) == ParticleTex::Smoke ? 0.9 : 0.55);
            glow(cr, cx - w * 0.12, cy - w * 0.1, w * 0.3, {1, 1, 1}, 0.5);
            break;
        case ParticleTex::Spark:
            glow(cr, cx, cy, w / 2, {1, 1, 1}, 0.6);
            glow(cr, cx, cy, w * 0.18, {1, 1, 1}, 1.0);
            break;
        case ParticleTex::Drop:
            cairo_move_to(cr, cx, h * 0.08);
            cairo_curve_to(cr, cx + w * 0.32, h * 0.45, cx + w * 0.3, h * 0.9, cx, h * 0.9);
            cairo_curve_to(cr, cx - w * 0.3, h * 0.9, cx - w * 0.32, h * 0.45, cx, h * 0.08);
            cairo_close_path(cr);
            setColor(cr, {1, 1, 1}, 0.85);
            cairo_fill(cr);
            break;
        case ParticleTex::Glitter:
            cairo_move_to(cr, cx, h * 0.06);
            cairo_line_to(cr, w * 0.8, cy);
            cairo_line_to(cr, cx, h * 0.94);
            cairo_line_to(cr, w * 0.2, cy);
            cairo_close_path(cr);
            setColor(cr, {1, 1, 1});
            cairo_fill(cr);
            glow(cr, cx, cy, w / 2, {1, 1, 1}, 0.4);
            break;
        default:
            heart(cr, cx, cy, w * 0.86);
            setColor(cr, {1, 1, 1});
            cairo_fill(cr);
            break;
    }
}

// `makeup` chooses between two layouts: a disc with a round close-up and a name ribbon, or a
// rounded square with a small clothing thumbnail over its label. In the first, `a` is a makeup
// category and indexes eleven names, so it must stay within 0 to 10; in the second it is a
// clothing category.
void categoryButton(cairo_t* cr, const AssetEntry& e, bool makeup) {
    const double w = e.width, h = e.height;
    const Rgb tint = makeup ? hsv(300 + e.a * 12.0, 0.45, 0.95) : hsv(e.a * 40.0, 0.45, 0.95);
    if (makeup) {
        ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
        glossy(cr, tint, 4, 4, w - 8, h - 8, 4);
        // The close-up in the upper part, its name on a ribbon over the lower rim, clear of it.
        const double r = w * 0.29, cy = h * 0.40;
        // The white disc stands behind the figure, then the same circle becomes the clip. focus
        // gets the square around it, so the crop fills the circle. For a 150 x 150 image r is 43.5
        // and cy 60, and the ribbon starts at 107.5, 4 below the circle.
        ellipse(cr, w / 2, cy, r, r);
        setColor(cr, {1, 1, 1});
        cairo_fill(cr);
        cairo_save(cr);
        ellipse(cr, w / 2, cy, r, r);
        cairo_clip(cr);
        double fx, fy, side;
        makeupFocus(e.a, fx, fy, side);
        focus(cr, w / 2 - r, cy - r, 2 * r, 2 * r, fx, fy, side);
        figureWithMakeup(cr, 1);
        drawMakeupLayer(cr, 1, e.a, 3);
        cairo_restore(cr);
        static const char* const kNames[] = {"",        "Blush",    "Shadow", "Brows",
                                             "Lashes",  "Hair",     "Eyes",   "Lips",
                                             "Earring", "Necklace", "Liner"};
        const double ribbonY = cy + r + 4, ribbonH = 26;
        roundRect(cr, 12, ribbonY, w - 24, ribbonH, ribbonH / 2);
        setColor(cr, darker(tint, 0.35));
        cairo_fill_preserve(cr);
        setColor(cr, {1, 1, 1}, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        label(cr, kNames[e.a], w / 2, ribbonY + ribbonH / 2, 17, w - 40);
        return;
    }
    roundRect(cr, 4, 4, w - 8, h - 8, 20);
    glossy(cr, tint, 4, 4, w - 8, h - 8, 4);
    // Works on a copy, so the caller's entry stays as it is. The thumbnail is laid out at 124 and
    // then shrunk to 76, which also shrinks its border and insets in proportion: the 4-pixel
    // border ends up about 2.5. Starting at w / 2 - 38 centres those 76 pixels.
    AssetEntry thumb = e;
    thumb.recipe = Recipe::ClothingThumb;
    thumb.b = 2;
    thumb.c = e.a == 9 ? 1 : 0;
    cairo_save(cr);
    cairo_translate(cr, w / 2 - 38, 10);
    cairo_scale(cr, 76.0 / 124, 76.0 / 124);
    thumb.width = thumb.height = 124;
    clothingThumb(cr, thumb);
    cairo_restore(cr);
    label(cr, clothingCategoryLabel(e.a), w / 2, h - 20, 20, w - 20);
}

}  // namespace

// What `a`, `b` and `c` mean depends on the recipe: `a` can be a girl, a category, a tool, a phase
// or a plain number. The save here and the restore at the end undo whatever the branches do to the
// transform, clip and colours, so a new branch may change them freely as long as it leaves with
// break. An unknown recipe draws nothing.
void drawImage(cairo_t* cr, const AssetEntry& e) {
    cairo_save(cr);
    switch (e.recipe) {
        case Recipe::Body:
            // Body and worn clothing go through the same leg shortening, so the separate images
            // fit when they are stacked. A garment drawn without it would not line up with the
            // legs.
            drawWithShortLegs(cr, [&](cairo_t* c) { drawBody(c, e.a); });
            break;
        case Recipe::BodyUnderlay:
            drawEyeWhites(cr, e.a);
            break;
        case Recipe::Clothing:
            if (e.a == 1)  // a backdrop, not worn
                drawClothing(cr, e.a, e.b, e.c);
            else
                drawWithShortLegs(cr, [&](cairo_t* c) { drawClothing(c, e.a, e.b, e.c); });
            break;
        case Recipe::ClothingThumb:
            clothingThumb(cr, e);
            break;
        case Recipe::FullMakeup:
            drawMakeup(cr, e.a ? e.a : 1, e.b, e.c);
            break;
        case Recipe::FaceMakeup:
            // The body, eye whites and makeup of the face view are separate images; each applies
            // the same close-up first, which is what makes them match when laid over one another.
            applyCloseUp(cr);
            drawMakeupLayer(cr, e.a ? e.a : 1, e.b, e.c);
            break;
        case Recipe::MakeupThumb:
            makeupThumb(cr, e);
            break;
        case Recipe::FaceBody:
            applyCloseUp(cr);
            drawBody(cr, e.a);
            break;
        case Recipe::FaceEyeWhites:
            applyCloseUp(cr);
            drawEyeWhites(cr, e.a);
            break;
        case Recipe::SpaFace:
            spaFace(cr, e.a);
            break;
        case Recipe::SpaBrow:
            spaBrow(cr, e);
            break;
        case Recipe::SpaDirt:
            faceDirt(cr, e.a);
            break;
        case Recipe::SpaMask:
            faceMask(cr, e.a);
            break;
        case Recipe::SpaToolIcon:
            roundButton(cr, e.width, e.height, hsv(170 + e.a * 19.0, 0.35, 0.95));
            // Shifts the tool into the middle of the button: 0.2 + 0.6 + 0.2 of the width and 0.14
            // + 0.72 + 0.14 of the height. It has to follow roundButton, which draws from the
            // image's own corner.
            cairo_translate(cr, e.width * 0.2, e.height * 0.14);
            drawTool(cr, e.a, 0, e.width * 0.6, e.height * 0.72);
            break;
        case Recipe::SpaToolInHand:
            if (e.b == 0 && (e.a == 3 || e.a == 5)) {
                // Brush 3 and spatula 5 rest on the panel (their centres at y 254 and 234, its
                // border at 313..319): drawn shorter, from the handle's end, their heads stay
                // under the border.
                const double k = e.a == 3 ? 0.8 : 0.9;
                // Scales about the middle of the lower edge: that point goes to the origin, is
                // scaled and goes back, so the handle's end stays put while the head comes down.
                // At 0.8 the upper fifth of the image is left empty.
                cairo_translate(cr, e.width / 2.0, e.height);
                cairo_scale(cr, k, k);
                cairo_translate(cr, -e.width / 2.0, -e.height);
            }
            drawTool(cr, e.a, e.b, e.width, e.height);
            break;
        case Recipe::SelectionGirl:
            // Puts figure point (320, 575) at the image centre at scale 0.68. The outfit follows
            // from the girl's number: girl 3 wears dress 8, hair 6 and shoes 3, so adding a girl
            // needs items with those numbers.
            cairo_translate(cr, e.width / 2.0, e.height / 2.0);
            cairo_scale(cr, 0.68, 0.68);
            cairo_translate(cr, -320, -575);
            dressedGirl(cr, e.a, e.a + 5, e.a * 2, e.a);
            break;
        case Recipe::TitleBlink: {
            const GirlLook& lk = girlLook(e.a);
            static const double kEyes[3][2] = {
                {131, 1136 - 762}, {314, 1136 - 755}, {496, 1136 - 751}};
            // Cancels the screen position that titleGirlsTransform adds, so the girl keeps her
            // title size but her eyes land in the middle of this small image. For girl 1 in a 100
            // x 60 image the shift is (50 - 131, 30 - 374), and adding (131, 374) gives (50, 30).
            // `a` must be 1 to 3.
            cairo_translate(cr, e.width / 2.0 - kEyes[e.a - 1][0],
                            e.height / 2.0 - kEyes[e.a - 1][1]);
            titleGirlsTransform(cr, e.a - 1);
            pathFace(cr, lk, -2);
            cairo_clip(cr);
            // Skin-coloured patches, 5 wider and 6 higher than the eye's own measures, cover the
            // open eyes of the picture underneath. The clip to the face keeps them from spilling
            // over its edge. The lashes are drawn after the patches, as a curve that dips 9 units
            // below the eye line in its middle.
            for (int side : {-1, 1}) {
                ellipse(cr, FigurePoints::faceX + side * FigurePoints::eyeDX, FigurePoints::eyeY,
                        lk.eyeWidth + 5, lk.eyeTop + 6);
            }
            setColor(cr, lk.skin);
            cairo_fill(cr);
            for (int side : {-1, 1}) {
                const double ex = FigurePoints::faceX + side * FigurePoints::eyeDX;
                cairo_move_to(cr, ex - lk.eyeWidth, FigurePoints::eyeY);
                cairo_curve_to(cr, ex - lk.eyeWidth * 0.5, FigurePoints::eyeY + 12,
                               ex + lk.eyeWidth * 0.5, FigurePoints::eyeY + 12, ex + lk.eyeWidth,
                               FigurePoints::eyeY);
            }
            setColor(cr, hex(0x3A1F2B));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            break;
        }
        case Recipe::MapPiece:
            mapPiece(cr, e);
            break;
        case Recipe::MapName: {
            // The lookup may come back empty; the ribbon is then still drawn, without a title.
            // ribbon starts at its own origin, so the place given by the art entry is applied as a
            // shift first.
            const phases::Phase* phase = phases::phase(e.a);
            const vp::assets::MapNameArt& art = vp::assets::mapNameArt(e.a);
            cairo_translate(cr, art.ribbonX, art.ribbonY);
            ribbon(cr, art.ribbonWidth, art.ribbonHeight, hsv(e.a * 60.0 + 300, 0.55, 0.95),
                   phase ? phase->title : "");
            break;
        }
        case Recipe::SettingButton:
            settingButton(cr, e);
            break;
        case Recipe::DressupCategoryButton:
            categoryButton(cr, e, false);
            break;
        case Recipe::MakeupCategoryButton:
            categoryButton(cr, e, true);
            break;
        case Recipe::ResultCoin:
            // The inner ring lies 10 inside the coin's edge, in a darker gold, and looks like a
            // stamped rim. The number is limited to 60 pixels across, so more digits are fitted by
            // a smaller type.
            ellipse(cr, e.width / 2.0, e.height / 2.0, e.width / 2.0 - 4, e.height / 2.0 - 4);
            glossy(cr, kGold, 4, 4, e.width - 8, e.height - 8, 4);
            ellipse(cr, e.width / 2.0, e.height / 2.0, e.width / 2.0 - 14, e.height / 2.0 - 14);
            setColor(cr, darker(kGold, 0.3));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            label(cr, std::to_string(e.a), e.width / 2.0, e.height / 2.0, 50, 60);
            break;
        case Recipe::JudgeCount:
            ellipse(cr, e.width / 2.0, e.height / 2.0, e.width / 2.0 - 6, e.height / 2.0 - 6);
            glossy(cr, kPink, 6, 6, e.width - 12, e.height - 12, 5);
            label(cr, std::to_string(e.a), e.width / 2.0, e.height / 2.0, 96, 100, Font::Playful);
            break;
        case Recipe::ParticleTexture:
            particleTexture(cr, e.a, e.width, e.height);
            break;
        case Recipe::Picture:
            scene(cr, e);
            break;
        default:
            break;
    }
    cairo_restore(cr);
}

}  // namespace artgen
