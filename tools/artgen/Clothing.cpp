// The dress-up catalogue: skirts, tops, dresses, jackets, costumes, legwear, shoes, jewellery,
// hats, hair pieces, gloves, bags, hand-held accessories, bows, belts and the backdrops.
#include "tools/artgen/Clothing.h"

#include <cmath>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Figure.h"

namespace artgen {
namespace {

using P = FigurePoints;

Rgb fabricColor(int category, int variant) {
    const double hue = std::fmod(category * 53.0 + variant * 67.0, 360.0);
    const double sat = 0.5 + 0.08 * (variant % 4);
    return hsv(hue, sat, 0.93);
}

// Since 5 and 9 share no factor, nine consecutive variants of a category visit all nine table
// entries, Plain twice among them. Category 2, variant 1 gives index 7, Stars; variant 2 gives 12
// % 9 = 3, Flowers. Both arguments must not be negative, or the index would be too.
Pattern fabricPattern(int category, int variant) {
    static const Pattern kPatterns[] = {Pattern::Plain,   Pattern::Dots,  Pattern::Stripes,
                                        Pattern::Flowers, Pattern::Plain, Pattern::Hearts,
                                        Pattern::Checks,  Pattern::Stars, Pattern::Waves};
    return kPatterns[(variant * 5 + category) % 9];
}

// Fills the current path as fabric: shaded base, pattern, folds, outline. Consumes the path.
void fabric(cairo_t* cr, Rgb base, Pattern pat, double y0, double y1, double outline = 3.5) {
    // The clip below consumes the current path and drawPattern builds paths of its own, so the
    // outline needs a copy to stroke afterwards. cairo_save does not help here: the path is not
    // part of the state it saves. The copy must be destroyed at the end.
    cairo_path_t* path = cairo_copy_path(cr);
    fillVertical(cr, lighter(base, 0.18), darker(base, 0.1), y0, y1);
    cairo_save(cr);
    cairo_clip(cr);
    // Stripes and checks cover more of the cloth than scattered motifs do, and get an ink closer
    // to the base colour.
    const Rgb ink = (pat == Pattern::Stripes || pat == Pattern::Checks) ? lighter(base, 0.6)
                                                                        : lighter(base, 0.75);
    // The pattern is laid over the full 640 units of width between y0 and y1, and the clip cuts it
    // to the garment. Parts of a shape outside y0..y1 rely on the base gradient alone.
    drawPattern(cr, pat, ink, 0.75, 1.0, 0, y0, 640, y1);
    cairo_restore(cr);
    // Drops whatever drawPattern may have left behind before the saved outline is put back;
    // otherwise it would be stroked as well.
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    setColor(cr, inkOf(base));
    cairo_set_line_width(cr, outline);
    cairo_stroke(cr);
    cairo_path_destroy(path);
}

// Fills, then strokes the same path and consumes it. The stroke is centred on the edge, so half
// its width lies outside the shape and the other half covers the fill.
void outlineFill(cairo_t* cr, Rgb c, double width = 3) {
    setColor(cr, c);
    cairo_fill_preserve(cr);
    setColor(cr, inkOf(c));
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Skirt from the waist to hem y with hem half-width w; shape 0..4.
void pathSkirt(cairo_t* cr, double top, double hem, double w, int shape) {
    // Four units wider than the torso on each side, so that the cloth covers the body's edge. The
    // same margin is used for the waistband in drawSkirt.
    const double wt = torsoHalfWidth(top) + 4;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 320 - wt, top);
    cairo_line_to(cr, 320 + wt, top);
    if (shape == 3) {  // tutu: zigzag layers
        cairo_curve_to(cr, 320 + wt + 20, top + 30, 320 + w, hem - 30, 320 + w, hem);
        const int n = 12;
        // Walks the hem from right to left in twelve steps. With w = 150 a step is 25 units: the
        // first goes to (457.5, hem + 14) and back up to (445, hem). Odd steps make a tooth, even
        // ones a flat stretch, so six teeth hang below the hem.
        for (int i = 1; i <= n; ++i) {
            const double x = 320 + w - 2 * w * i / n;
            cairo_line_to(cr, x + w / n, hem + ((i % 2) ? 14 : 0));
            cairo_line_to(cr, x, hem);
        }
    } else if (shape == 2) {  // pencil
        cairo_curve_to(cr, 320 + wt + 18, top + 60, 320 + w, hem - 60, 320 + w, hem);
        cairo_line_to(cr, 320 - w, hem);
    } else {
        cairo_curve_to(cr, 320 + wt + 10, top + (hem - top) * 0.3, 320 + w, hem - 40, 320 + w, hem);
        // Scalloped or wavy hem.
        const int n = shape == 1 ? 8 : 5;
        for (int i = 1; i <= n; ++i) {
            const double x0 = 320 + w - 2 * w * (i - 1) / n, x1 = 320 + w - 2 * w * i / n;
            cairo_curve_to(cr, x0 - 4, hem + 14, x1 + 4, hem + 14, x1, hem);
        }
    }
    // The hem branches all end at (320 - w, hem), which is where this shared left side has to
    // begin. It climbs back to the waist, and closing the path draws nothing new.
    cairo_curve_to(cr, 320 - w, hem - 40, 320 - wt - 10, top + (hem - top) * 0.3, 320 - wt, top);
    cairo_close_path(cr);
}

// Bodice over the torso from y0 to y1 (neckline style 0..3), sleeves to arm fraction sleeve.
void pathBodice(cairo_t* cr, double y0, double y1, int neck) {
    cairo_new_sub_path(cr);
    // The outline follows the torso in thirteen points a side: down the left, then up the right.
    // The first line_to after new_sub_path acts as a move_to. The walk ends at the top right, so
    // each neckline below has to run from right to left to meet the start.
    const int n = 12;
    for (int i = 0; i <= n; ++i) {
        const double y = y0 + (y1 - y0) * i / n;
        cairo_line_to(cr, 320 - torsoHalfWidth(y) - 4, y);
    }
    for (int i = n; i >= 0; --i) {
        const double y = y0 + (y1 - y0) * i / n;
        cairo_line_to(cr, 320 + torsoHalfWidth(y) + 4, y);
    }
    // Neckline.
    const double hw0 = torsoHalfWidth(y0) + 4;
    // The neckline follows the variant modulo 4: variants 1, 2, 3 and 4 get V, square, sweetheart
    // and round. In drawTop the sleeves repeat every five variants, so the combination of both
    // repeats only after twenty.
    switch (neck % 4) {
        case 0:  // round
            cairo_line_to(cr, 320 + 26, y0);
            cairo_curve_to(cr, 320 + 20, y0 + 26, 320 - 20, y0 + 26, 320 - 26, y0);
            break;
        case 1:  // V
            cairo_line_to(cr, 320 + 28, y0);
            cairo_line_to(cr, 320, y0 + 48);
            cairo_line_to(cr, 320 - 28, y0);
            break;
        case 2:  // square
            cairo_line_to(cr, 320 + 34, y0);
            cairo_line_to(cr, 320 + 34, y0 + 30);
            cairo_line_to(cr, 320 - 34, y0 + 30);
            cairo_line_to(cr, 320 - 34, y0);
            break;
        default:  // sweetheart
            // This neckline scales with the torso's width at y0, while the other three have fixed
            // widths. Its middle dips to y0 + 14 and the control points above y0 raise the two
            // rounded halves.
            cairo_line_to(cr, 320 + hw0 * 0.7, y0);
            cairo_curve_to(cr, 320 + 30, y0 - 10, 320 + 6, y0 + 4, 320, y0 + 14);
            cairo_curve_to(cr, 320 - 6, y0 + 4, 320 - 30, y0 - 10, 320 - hw0 * 0.7, y0);
            break;
    }
    cairo_close_path(cr);
}

// Draws one sleeve per arm. A puff sleeve ignores `len` and is an ellipse placed 0.12 of the way
// along the arm, sized from the arm's half-width there; otherwise the sleeve follows the arm from
// the shoulder to the fraction `len`.
void sleeves(cairo_t* cr, Rgb c, Pattern pat, double len, bool puff) {
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        if (puff) {
            double x, y, hw;
            armPoint(side, 0.12, x, y, hw);
            ellipse(cr, x, y, hw + 12, hw + 14);
        } else {
            pathArm(cr, side, 0, len, 4);
        }
        // The shading range is the same for every sleeve length, so a short sleeve shows just the
        // upper part of the gradient that a long one runs through.
        fabric(cr, c, pat, 360, 640);
    }
}

void drawTop(cairo_t* cr, int v, Rgb c, Pattern pat, bool dress) {
    // Five sleeve and strap styles, repeated from variant 6 on. The variant must be at least 1, as
    // (0 - 1) % 5 is negative in C++; drawClothing() returns earlier for lower ones.
    const int shape = (v - 1) % 5;
    // As part of a dress the bodice stops at 520, twenty units below the point where drawDress
    // starts the skirt, so no gap opens at the waist. A separate top reaches 548, or 480 in the
    // cropped shape 4.
    const double bottom = dress ? 520 : (shape == 4 ? 480 : 548);
    // Shape 2 starts 36 units lower than the others, which bares the shoulders.
    const double y0 = shape == 2 ? 392 : 356;
    // Sleeves go first so the bodice covers their seam.
    if (shape == 0) {
        sleeves(cr, c, pat, 0.3, false);
    } else if (shape == 3) {
        sleeves(cr, c, pat, 0.95, false);
    } else if (shape == 4) {
        sleeves(cr, c, pat, 0, true);
    } else if (shape == 2) {
        sleeves(cr, c, pat, 0, true);  // off-shoulder ruffles
    }
    cairo_new_path(cr);
    pathBodice(cr, y0, bottom, v);
    fabric(cr, c, pat, y0, bottom);
    if (shape == 1) {  // straps
        // Shape 1 is the sleeveless one: it took no branch above and has two short straps instead.
        // Both are collected in one path and stroked together.
        for (int side : {-1, 1}) {
            cairo_move_to(cr, 320 + side * 44, y0 + 4);
            cairo_line_to(cr, 320 + side * 52, 350);
        }
        setColor(cr, darker(c, 0.2));
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
    }
    // A dress skips the band, as the skirt drawn next covers the bodice's lower edge. The buttons
    // and the star below are left out of dresses too.
    if (!dress) {
        // Hem band.
        cairo_rectangle(cr, 320 - torsoHalfWidth(bottom) - 4, bottom - 8,
                        2 * torsoHalfWidth(bottom) + 8, 8);
        setColor(cr, darker(c, 0.15));
        cairo_fill(cr);
    }
    // Buttons or a print on some.
    if (v % 3 == 0 && !dress) {
        // With y0 at 356 the buttons sit at 416, 452 and 488. Variants divisible by 3 get them,
        // those with remainder 1 get the star, and those with remainder 2 stay plain.
        for (int k = 0; k < 3; ++k) {
            ellipse(cr, 320, y0 + 60 + k * 36, 4, 4);
        }
        setColor(cr, lighter(c, 0.7));
        cairo_fill(cr);
    } else if (v % 3 == 1 && !dress) {
        star(cr, 320, 455, 22, 10, 5);
        setColor(cr, lighter(c, 0.65));
        cairo_fill(cr);
    }
}

void drawSkirt(cairo_t* cr, int v, Rgb c, Pattern pat, double top) {
    // One index selects the hem, the half-width and the outline that pathSkirt draws, so the
    // tables must keep five entries in the same order. Variant 5 gives shape 4, the long skirt
    // with its hem at 960.
    const int shape = (v - 1) % 5;
    static const double kHem[] = {700, 650, 730, 660, 960};
    static const double kWidth[] = {120, 130, 78, 150, 150};
    cairo_new_path(cr);
    pathSkirt(cr, top, kHem[shape], kWidth[shape], shape);
    fabric(cr, c, pat, top, kHem[shape]);
    // Waistband and folds.
    const double wt = torsoHalfWidth(top) + 4;
    // Painted over the finished fabric, from two units above the waistline to ten below, to hide
    // the skirt's upper outline.
    cairo_rectangle(cr, 320 - wt, top - 2, 2 * wt, 12);
    setColor(cr, darker(c, 0.2));
    cairo_fill(cr);
    // Five fold lines fan out from 18 units apart at the waist to 0.38 of the half-width apart at
    // the hem. For shape 0 that is 45.6, so the outermost end at 91.2, inside the half-width of
    // 120. They are mostly transparent and let the pattern show through.
    for (int k = -2; k <= 2; ++k) {
        cairo_move_to(cr, 320 + k * 18, top + 20);
        cairo_line_to(cr, 320 + k * kWidth[shape] * 0.38, kHem[shape] - 10);
    }
    setColor(cr, darker(c, 0.25), 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawDress(cairo_t* cr, int v, Rgb c, Pattern pat) {
    drawTop(cr, v, c, pat, true);
    // Offset by two from the shape that drawTop works out from the same variant: variant 1 joins
    // bodice shape 0 to skirt shape 2. The tables differ from those in drawSkirt, with longer hems
    // throughout.
    const int shape = (v + 1) % 5;
    static const double kHem[] = {760, 690, 800, 700, 1000};
    static const double kWidth[] = {140, 140, 90, 165, 170};
    // The skirt comes after the bodice and covers its last twenty units, from 500 to 520. The
    // ribbon, from 496 to 510, then hides the line where the two meet.
    cairo_new_path(cr);
    pathSkirt(cr, 500, kHem[shape], kWidth[shape], shape);
    fabric(cr, c, pat, 500, kHem[shape]);
    // Waist ribbon.
    cairo_rectangle(cr, 320 - torsoHalfWidth(505) - 5, 496, 2 * torsoHalfWidth(505) + 10, 14);
    setColor(cr, darker(c, 0.3));
    cairo_fill(cr);
    // Two hearts of width 18, 24 units apart, sit on the ribbon on either side of the centre line
    // and are filled in one go.
    heart(cr, 308, 503, 18);
    heart(cr, 332, 503, 18);
    setColor(cr, lighter(c, 0.5));
    cairo_fill(cr);
}

void drawJacket(cairo_t* cr, int v, Rgb c, Pattern pat) {
    const bool cropped = v % 2 == 0;
    // The sleeves come first so that the front panels lie over their upper ends. Variant 3 has
    // sleeves to just under half the arm; the others reach almost to the hand.
    sleeves(cr, c, pat, v == 3 ? 0.45 : 0.93, false);
    const double bottom = cropped ? 470 : 600;
    // Each front panel is drawn on its own and mirrored by `side`. Below y 430 the inner edges
    // stand 30 units from the centre, which leaves a gap of 60 through which whatever is
    // underneath shows.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        const int n = 10;
        cairo_move_to(cr, 320 + side * 24, 352);
        for (int i = 0; i <= n; ++i) {
            const double y = 356 + (bottom - 356) * i / n;
            // The margin of 8 is twice that of pathBodice, so a jacket reaches past the sides of a
            // top.
            cairo_line_to(cr, 320 + side * (torsoHalfWidth(y) + 8), y);
        }
        cairo_line_to(cr, 320 + side * 30, bottom);
        cairo_line_to(cr, 320 + side * 30, 430);
        cairo_close_path(cr);
        fabric(cr, c, pat, 350, bottom);
        // Lapel.
        cairo_move_to(cr, 320 + side * 24, 354);
        cairo_line_to(cr, 320 + side * 52, 372);
        cairo_line_to(cr, 320 + side * 32, 430);
        cairo_close_path(cr);
        outlineFill(cr, darker(c, 0.15), 2.5);
    }
}

void drawCostume(cairo_t* cr, int v) {
    // Six costumes, repeated from variant 7 on. `kind` picks the main colour, the gown's outline
    // and pattern, and the headdress, so a new costume needs an entry in each of these places.
    const int kind = (v - 1) % 6;
    // The bride's gown is champagne rather than white, so a tint changes its colour too.
    static const std::uint32_t kMain[] = {0xFF8CC6, 0x2EC4B6, 0x8BD17C,
                                          0x9AD0F5, 0xF7C98E, 0xB266FF};
    // The colour comes from this table and not from fabricColor(). The bodice below is drawn as
    // variant 4 of drawTop: long sleeves, a round neck and, being part of a dress, no hem band or
    // print.
    const Rgb c = hex(kMain[kind]);
    // Gown.
    drawTop(cr, 4, c, Pattern::Plain, true);
    cairo_new_path(cr);
    if (kind == 1) {  // mermaid tail
        // The tail narrows from 52 units either side of the centre at the waist to 30 at y 960,
        // then spreads into a fin 110 units out at y 1100. Left and right mirror each other, so a
        // change on one side has to be made on the other.
        cairo_move_to(cr, 320 - 52, 500);
        cairo_line_to(cr, 320 + 52, 500);
        cairo_curve_to(cr, 320 + 80, 700, 320 + 40, 900, 320 + 30, 960);
        cairo_curve_to(cr, 320 + 120, 1010, 320 + 150, 1090, 320 + 110, 1100);
        cairo_curve_to(cr, 320 + 60, 1060, 320 - 60, 1060, 320 - 110, 1100);
        cairo_curve_to(cr, 320 - 150, 1090, 320 - 120, 1010, 320 - 30, 960);
        cairo_curve_to(cr, 320 - 40, 900, 320 - 80, 700, 320 - 52, 500);
        cairo_close_path(cr);
        fabric(cr, c, Pattern::Waves, 500, 1100);
    } else {
        // Kind 4 has the widest skirt and kind 2 the zigzag hem of shape 3; the others use the
        // scalloped shape 0. Starting at 498 puts the skirt over the bodice's end at 520.
        pathSkirt(cr, 498, 1070, kind == 4 ? 210 : 190, kind == 2 ? 3 : 0);
        fabric(cr, c,
               kind == 5   ? Pattern::Stars
               : kind == 0 ? Pattern::Hearts
                           : Pattern::Plain,
               498, 1070);
    }
    // Sparkles over the gown.
    Rng rng(static_cast<std::uint64_t>(v * 31 + 7));
    // The random sequence is seeded from the variant, so a costume looks the same whenever it is
    // drawn. The 18 stars are gathered in one path and filled once, which keeps overlapping ones
    // from adding up their opacity.
    for (int k = 0; k < 18; ++k) {
        star(cr, 320 + rng.real(-120, 120), rng.real(560, 1020), rng.real(3, 6), 1.5, 4);
    }
    setColor(cr, {1, 1, 1}, 0.85);
    cairo_fill(cr);
    // Headdress.
    switch (kind) {
        case 0:  // princess crown
        case 3:  // ice tiara
            cairo_new_path(cr);
            cairo_move_to(cr, 262, 92);
            // Five points, 29 units apart from x 262 to 378, alternate between y 40 and y 66. That
            // makes three peaks and two dips, closed along the lower edge at y 92.
            for (int k = 0; k <= 4; ++k) {
                cairo_line_to(cr, 262 + k * 29, k % 2 ? 66 : 40);
            }
            cairo_line_to(cr, 378, 92);
            cairo_close_path(cr);
            outlineFill(cr, kind == 0 ? hex(0xFFD54A) : hex(0xCFF3FF));
            ellipse(cr, 320, 72, 8, 8);
            setColor(cr, kind == 0 ? hex(0xFF3D7F) : hex(0x5AC8FA));
            cairo_fill(cr);
            break;
        case 1:  // shell clip
            star(cr, 380, 96, 26, 12, 5);
            outlineFill(cr, hex(0xFFD1DC));
            break;
        case 2:  // fairy wings and a flower wreath
            for (int side : {-1, 1}) {
                // The wings are painted after the gown, so their inner parts lie over it; the
                // opacity of 0.55 lets the sleeves show through.
                ellipse(cr, 320 + side * 150, 400, 70, 110);
                setColor(cr, hex(0xC8F7E8), 0.55);
                cairo_fill_preserve(cr);
                setColor(cr, hex(0x5FBF9A));
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
            for (int k = 0; k < 7; ++k) {
                // The angle runs from 1.1 to 1.9 pi in seven steps. The sine is negative there and
                // y grows downwards, so the flowers arch over the top of the head. Each has its
                // own hue and so is filled inside the loop.
                const double a = M_PI * (1.1 + k * 0.8 / 6);
                flower(cr, 320 + std::cos(a) * 96, 170 + std::sin(a) * 90, 14, 5);
                outlineFill(cr, hsv(k * 50.0, 0.5, 1), 1.5);
            }
            break;
        case 4:  // bridal veil
            cairo_new_path(cr);
            cairo_move_to(cr, 240, 110);
            cairo_curve_to(cr, 320, 40, 400, 40, 420, 110);
            cairo_curve_to(cr, 480, 300, 470, 500, 460, 610);
            // Seven scallops of 40 units lead from x 460 back to x 180 at y 610, the point where
            // the left edge's curve takes over. Changing the count or the width means moving that
            // curve's start.
            for (int k = 0; k < 7; ++k) {  // a scalloped hem, not a straight cut
                const double x0 = 460 - k * 40, x1 = x0 - 40;
                cairo_curve_to(cr, x0 - 8, 640, x1 + 8, 640, x1, 610);
            }
            cairo_curve_to(cr, 170, 500, 160, 300, 240, 110);
            cairo_close_path(cr);
            {
                // Sheer, fading out towards the hem.
                cairo_pattern_t* g = cairo_pattern_create_linear(0, 110, 0, 640);
                cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.45);
                cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, 0.3);
                cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.06);
                cairo_set_source(cr, g);
                // The fill keeps the path because the outline needs it again. The pattern can be
                // destroyed straight after, as the context holds a reference of its own to its
                // current source.
                cairo_fill_preserve(cr);
                cairo_pattern_destroy(g);
                // The outline has its own gradient with higher opacity than the fill, 0.8 down to
                // 0.15, so the veil's edge stays visible where the cloth has almost faded out.
                g = cairo_pattern_create_linear(0, 110, 0, 640);
                cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.8);
                cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.15);
                cairo_set_source(cr, g);
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
                cairo_pattern_destroy(g);
            }
            flower(cr, 320, 80, 16, 6);
            outlineFill(cr, hex(0xFFFFFF), 1.5);
            break;
        default:  // pop-star headset
            cairo_new_path(cr);
            // Angles from 1.05 to 1.95 pi give the upper part of the circle, as y grows downwards:
            // a band across the head. The earpiece sits near its left end and the microphone arm
            // starts from there.
            cairo_arc(cr, 320, 180, 102, M_PI * 1.05, M_PI * 1.95);
            setColor(cr, hex(0x333344));
            cairo_set_line_width(cr, 8);
            cairo_stroke(cr);
            ellipse(cr, 222, 200, 16, 22);
            outlineFill(cr, c);
            cairo_move_to(cr, 226, 218);
            cairo_curve_to(cr, 240, 270, 270, 280, 292, 276);
            setColor(cr, hex(0x333344));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            break;
    }
}

void drawLegwear(cairo_t* cr, int v, Rgb c, Pattern pat) {
    // Every third variant is a pair of socks starting at y 930; the rest are tights from the hips
    // at y 600. Socks are opaque, lightened and always striped, while tights use the variant's
    // pattern at 0.8 opacity so that the skin shows through.
    const bool socks = v % 3 == 0;
    const double top = socks ? 930 : 600;
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        pathLeg(cr, side, top, 1052, 3);
        double cx, hw;
        legAt(side, 1050, cx, hw);
        // The foot joins the leg's path before anything is painted, so both get the same fill,
        // clip and pattern. The shift of two units outwards is the one drawShoes applies.
        ellipse(cr, cx + side * 2, 1078, 17, 28);
        const Rgb col = socks ? lighter(c, 0.3) : c;
        // Save and restore bracket the clip; without them the second leg, the cuffs and the
        // waistband would be cut to the first leg's shape.
        cairo_save(cr);
        setColor(cr, col, socks ? 1.0 : 0.8);
        cairo_fill_preserve(cr);
        cairo_clip_preserve(cr);
        drawPattern(cr, socks ? Pattern::Stripes : pat, lighter(col, 0.6), 0.7, 0.9, 0, top, 640,
                    1110);
        cairo_restore(cr);
        setColor(cr, inkOf(col));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // Cuff.
        cairo_rectangle(cr, cx - 26, top, 52, 10);
        setColor(cr, darker(col, 0.15));
        cairo_fill(cr);
    }
    if (!socks) {  // waistband so the two legs read as tights
        // The band runs from y 594 to 624, across the place where both legs start at 600, and uses
        // the same opacity as the tights.
        cairo_rectangle(cr, 320 - torsoHalfWidth(600) - 3, 594, 2 * torsoHalfWidth(600) + 6, 30);
        setColor(cr, c, 0.8);
        cairo_fill(cr);
    }
}

void drawShoes(cairo_t* cr, int v, Rgb c) {
    // The kinds combine three features: 2 and 4 are boots, 1 and 3 have a heel and an ankle strap,
    // and 0 and 3 carry a bow where the rest carry a star.
    const int kind = (v - 1) % 5;
    for (int side : {-1, 1}) {
        double cx, hw;
        legAt(side, 1050, cx, hw);
        cx += side * 2;
        // The shaft is painted before the foot so that the shoe's ellipse covers its lower end.
        // Kind 2 reaches up to y 880, kind 4 to 960.
        if (kind == 2 || kind == 4) {  // boots
            cairo_new_path(cr);
            pathLeg(cr, side, kind == 2 ? 880 : 960, 1055, 5);
            outlineFill(cr, c);
        }
        cairo_new_path(cr);
        ellipse(cr, cx, 1082, 19, 26);
        // fillVertical keeps the path, which lets the stroke that follows outline the same
        // ellipse.
        fillVertical(cr, lighter(c, 0.3), darker(c, 0.15), 1056, 1108);
        setColor(cr, inkOf(c));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        if (kind == 1 || kind == 3) {  // heel and ankle strap
            cairo_rectangle(cr, cx - 5, 1100, 10, 12);
            setColor(cr, darker(c, 0.35));
            cairo_fill(cr);
            cairo_move_to(cr, cx - 14, 1048);
            cairo_line_to(cr, cx + 14, 1048);
            setColor(cr, darker(c, 0.2));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
        }
        // Bow or gem on the toe.
        if (kind == 0 || kind == 3) {
            heart(cr, cx - 6, 1072, 12);
            heart(cr, cx + 6, 1072, 12);
            setColor(cr, lighter(c, 0.6));
            cairo_fill(cr);
        } else {
            star(cr, cx, 1074, 7, 3, 5);
            setColor(cr, {1, 1, 1}, 0.9);
            cairo_fill(cr);
        }
    }
}

// Jewellery variants 6..10 repeat the five shapes of 1..5: in silver, their stones turned half
// way round the colour wheel, so that no two variants look alike.
bool secondRound(int v) {
    return v > 5;
}
// Uses fabricColor's hue formula with 180 degrees added. For the necklace, category 13, variant 6
// this gives 1271 % 360 = 191 degrees, where fabricColor would give 11. If the factors there
// change, these have to follow to stay opposite.
Rgb secondRoundStone(int category, int v) {
    return hsv(std::fmod(category * 53.0 + v * 67.0 + 180.0, 360.0), 0.62, 0.9);
}
Rgb jewelMetal(int v) {
    return secondRound(v) ? hex(0xC4CAD6) : hex(0xE8B84A);
}

void drawNecklace(cairo_t* cr, int v, Rgb c) {
    const int kind = (v - 1) % 5;
    // Replaces the colour passed in. The 13 must stay the category number under which drawClothing
    // calls this method, as the stone's hue is worked out from it.
    if (secondRound(v))
        c = secondRoundStone(13, v);
    cairo_new_path(cr);
    if (kind == 2) {  // pearls
        // Thirteen pearls from 0.12 to 0.88 pi. The sine is positive there, so they hang below the
        // centre, the middle one at (320, 374). All go into one path and share a fill and a rim.
        for (int k = 0; k <= 12; ++k) {
            const double a = M_PI * (0.12 + 0.76 * k / 12.0);
            ellipse(cr, 320 + std::cos(a) * 44, 330 + std::sin(a) * 44, 5.5, 5.5);
        }
        // Pastel pearls of the variant's colour, so a tint shows on them; the second round
        // paler, with a silver rim.
        if (secondRound(v)) {
            fillVertical(cr, lighter(c, 0.4), c, 340, 390);
            setColor(cr, hex(0xB8A8C8));
        } else {
            fillVertical(cr, lighter(c, 0.55), lighter(c, 0.15), 340, 390);
            setColor(cr, inkOf(c));
        }
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // The pearls have no chain or pendant, so kind 2 does not reach the switch below.
        return;
    }
    // The chain uses the same span of angles as the pearls. Its lowest point is at y 322 + 46 =
    // 368, and the pendant's centre at 376 hangs just under it. Kind 4 is a thick band in the
    // variant's own colour instead of metal.
    cairo_arc(cr, 320, 322, 46, M_PI * 0.12, M_PI * 0.88);
    setColor(cr, kind == 4 ? c : jewelMetal(v));
    cairo_set_line_width(cr, kind == 4 ? 7 : 2.5);
    cairo_stroke(cr);
    const double py = 376;
    // Each case only lays down the pendant's path; the shared code after the switch fills and
    // outlines it. The default is reached by kind 4, a round stone.
    switch (kind) {
        case 0:
            heart(cr, 320, py, 24);
            break;
        case 1:
            star(cr, 320, py, 15, 7, 5);
            break;
        case 3:
            cairo_move_to(cr, 320, py - 14);
            cairo_line_to(cr, 332, py);
            cairo_line_to(cr, 320, py + 16);
            cairo_line_to(cr, 308, py);
            cairo_close_path(cr);
            break;
        default:
            ellipse(cr, 320, py, 10, 10);
            break;
    }
    fillVertical(cr, lighter(c, 0.45), c, py - 15, py + 15);
    setColor(cr, inkOf(c));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    ellipse(cr, 316, py - 4, 3, 3);
    setColor(cr, {1, 1, 1}, 0.8);
    cairo_fill(cr);
}

void drawEarrings(cairo_t* cr, int v, Rgb c) {
    const int kind = (v - 1) % 5;
    // As in drawNecklace, the number is the category, here 7, and has to match the one in
    // drawClothing.
    if (secondRound(v))
        c = secondRoundStone(7, v);
    for (int side : {-1, 1}) {
        const double x = 320 + side * 90, y = 220;
        cairo_new_path(cr);
        switch (kind) {
            case 0:  // hoops (the second round's in its stone colour, so a tint shows)
                cairo_arc(cr, x, y + 14, 12, 0, 2 * M_PI);
                setColor(cr, secondRound(v) ? c : jewelMetal(v));
                cairo_set_line_width(cr, 3.5);
                cairo_stroke(cr);
                // Hoops are a bare stroke with nothing to fill, so this goes straight on to the
                // other ear. The `break` in the other cases leaves just the switch and carries on
                // with the shared fill.
                continue;
            case 1:
                heart(cr, x, y + 12, 16);
                break;
            case 2:
                star(cr, x, y + 12, 11, 5, 5);
                break;
            case 3:  // drops
                // The wire is stroked first, which clears the path, so the stone added after it is
                // the sole shape the shared fill gets.
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x, y + 10);
                setColor(cr, jewelMetal(v));
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
                ellipse(cr, x, y + 20, 7, 10);
                break;
            default:
                ellipse(cr, x, y + 4, 7, 7);
                break;
        }
        fillVertical(cr, lighter(c, 0.5), c, y, y + 30);
        setColor(cr, inkOf(c));
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
}

void drawHat(cairo_t* cr, int v, Rgb c, Pattern pat) {
    cairo_save(cr);
    cairo_translate(cr, 0, 10);  // the scenes draw category 6 ten units higher
    const int kind = (v - 1) % 5;
    cairo_new_path(cr);
    switch (kind) {
        case 0:  // wide sun hat
            // Brim first, then the crown, then the band and flower, so that each layer hides the
            // lower edge of the one beneath. The brim is kept plain and the variant's pattern goes
            // on the crown.
            ellipse(cr, 320, 108, 160, 30);
            fabric(cr, c, Pattern::Plain, 78, 138);
            cairo_new_path(cr);
            cairo_move_to(cr, 240, 108);
            cairo_curve_to(cr, 240, 20, 400, 20, 400, 108);
            cairo_close_path(cr);
            fabric(cr, c, pat, 30, 108);
            cairo_rectangle(cr, 242, 90, 156, 14);
            setColor(cr, darker(c, 0.35));
            cairo_fill(cr);
            flower(cr, 390, 94, 16, 5);
            outlineFill(cr, hsv(v * 40.0 + 180, 0.5, 1), 1.5);
            break;
        case 1:  // beret
            ellipse(cr, 300, 86, 112, 42);
            fabric(cr, c, pat, 44, 128);
            ellipse(cr, 300, 44, 8, 8);
            outlineFill(cr, darker(c, 0.2));
            break;
        case 2:  // cat-ear headband
            cairo_arc(cr, 320, 170, 100, M_PI * 1.08, M_PI * 1.92);
            setColor(cr, darker(c, 0.2));
            cairo_set_line_width(cr, 10);
            cairo_stroke(cr);
            // Each ear is an outlined triangle with a smaller, lighter one inside. They are drawn
            // after the band and cover it where they stand on it.
            for (int side : {-1, 1}) {
                cairo_move_to(cr, 320 + side * 40, 86);
                cairo_line_to(cr, 320 + side * 78, 28);
                cairo_line_to(cr, 320 + side * 92, 110);
                cairo_close_path(cr);
                outlineFill(cr, c);
                cairo_move_to(cr, 320 + side * 54, 88);
                cairo_line_to(cr, 320 + side * 76, 50);
                cairo_line_to(cr, 320 + side * 82, 98);
                cairo_close_path(cr);
                setColor(cr, lighter(c, 0.6));
                cairo_fill(cr);
            }
            break;
        case 3:  // top hat
            ellipse(cr, 320, 96, 110, 20);
            fabric(cr, c, Pattern::Plain, 76, 116);
            // The cylinder reaches down to y 100, past the brim's centre at 96, so the two join
            // without a gap; the ribbon is drawn last.
            roundRect(cr, 262, 10, 116, 90, 8);
            fabric(cr, c, pat, 10, 100);
            cairo_rectangle(cr, 262, 74, 116, 16);
            setColor(cr, hsv(v * 70.0, 0.7, 0.9));
            cairo_fill(cr);
            break;
        default:  // knitted beanie with pompom
            cairo_move_to(cr, 222, 120);
            cairo_curve_to(cr, 222, 20, 418, 20, 418, 120);
            cairo_close_path(cr);
            fabric(cr, c, Pattern::Stripes, 30, 120);
            // The cuff, from y 104 to 130, covers the flat lower edge of the cap at 120. The
            // pompom comes last, over the cap's top.
            roundRect(cr, 218, 104, 204, 26, 10);
            outlineFill(cr, darker(c, 0.15));
            ellipse(cr, 320, 30, 22, 22);
            outlineFill(cr, lighter(c, 0.5));
            break;
    }
    // Ends the ten-unit shift made at the start. Each case has to leave the switch with `break`,
    // as returning early would move everything drawn later on this context.
    cairo_restore(cr);
}

void drawHairPiece(cairo_t* cr, int v, Rgb c) {
    const int kind = (v - 1) % 5;
    cairo_new_path(cr);
    switch (kind) {
        case 0:  // tiara
            // The lower edge is a curve from left to right, and the points come back from right to
            // left, with the tallest at (320, 46). The metal has a fixed colour; only the stone
            // shows the variant's.
            cairo_move_to(cr, 256, 100);
            cairo_curve_to(cr, 290, 60, 350, 60, 384, 100);
            cairo_line_to(cr, 370, 96);
            cairo_line_to(cr, 350, 70);
            cairo_line_to(cr, 335, 84);
            cairo_line_to(cr, 320, 46);
            cairo_line_to(cr, 305, 84);
            cairo_line_to(cr, 290, 70);
            cairo_line_to(cr, 270, 96);
            cairo_close_path(cr);
            outlineFill(cr, hex(0xF2D17A), 2);
            ellipse(cr, 320, 74, 7, 9);
            setColor(cr, c);
            cairo_fill(cr);
            break;
        case 1:  // big bow
            // Two hearts of width 40 end at x 396 and start at x 400, and the knot centred at 398
            // closes the gap between them.
            heart(cr, 376, 104, 40);
            heart(cr, 420, 104, 40);
            outlineFill(cr, c);
            ellipse(cr, 398, 104, 10, 10);
            outlineFill(cr, darker(c, 0.2));
            break;
        case 2:  // flower clip
            flower(cr, 392, 110, 26, 5);
            outlineFill(cr, c, 2);
            ellipse(cr, 392, 110, 8, 8);
            setColor(cr, hex(0xFFE066));
            cairo_fill(cr);
            break;
        case 3:  // headband
            cairo_arc(cr, 320, 172, 102, M_PI * 1.05, M_PI * 1.95);
            setColor(cr, c);
            cairo_set_line_width(cr, 12);
            cairo_stroke(cr);
            break;
        default:  // star pins
            // Three stars stepping down to the right by 18 and 16 units, collected in one path and
            // painted together after the loop.
            for (int k = 0; k < 3; ++k) {
                star(cr, 372 + k * 18, 96 + k * 16, 12, 5, 5);
            }
            outlineFill(cr, c, 1.8);
            break;
    }
}

void drawGloves(cairo_t* cr, int v, Rgb c, Pattern pat) {
    // Odd variants are long gloves from just past the middle of the arm, even ones short gloves
    // covering the last 18 %.
    const double from = v % 2 ? 0.55 : 0.82;
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        pathArm(cr, side, from, 1, 3);
        double hx, hy, hw;
        armPoint(side, 1, hx, hy, hw);
        // The arm's path ends at the wrist, so the hand is added as an ellipse centred 20 units
        // below that point. drawBag and drawHandHeld shift by the same 20 units to place things in
        // the hand.
        ellipse(cr, hx - side * 1, hy + 20, 15, 20);
        fabric(cr, c, pat, 440, 660, 2.5);
        // Every third variant also gets a bracelet, sized from the arm's half-width at that point
        // and drawn over the glove.
        if (v % 3 == 0) {  // bracelet
            double x, y, w;
            armPoint(side, 0.93, x, y, w);
            ellipse(cr, x, y, w + 6, 5);
            setColor(cr, hex(0xF2D17A));
            cairo_fill(cr);
        }
    }
}

void drawBag(cairo_t* cr, int v, Rgb c, Pattern pat) {
    const int kind = (v - 1) % 5;
    double hx, hy, hw;
    // Side -1 is the figure's arm on the left of the picture; drawHandHeld uses side 1, so a bag
    // and a hand-held item can be worn together.
    armPoint(-1, 1, hx, hy, hw);
    hy += 20;
    cairo_new_path(cr);
    // The upper half of a circle around the middle of the bag's top edge. It is drawn before the
    // bag, whose fabric then covers the handle's ends.
    cairo_arc(cr, hx, hy + 24, 20, M_PI, 2 * M_PI);
    setColor(cr, darker(c, 0.35));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    const double top = hy + 24;
    // Only the outline differs from kind to kind. The fabric and the clasp below are common, so a
    // new shape should start near `top` and stay centred on `hx`.
    switch (kind) {
        case 0:
            roundRect(cr, hx - 44, top, 88, 66, 10);
            break;
        case 1:
            heart(cr, hx, top + 34, 86);
            break;
        case 2:
            ellipse(cr, hx, top + 34, 40, 36);
            break;
        case 3:  // bucket
            cairo_move_to(cr, hx - 34, top);
            cairo_line_to(cr, hx + 34, top);
            cairo_line_to(cr, hx + 42, top + 76);
            cairo_line_to(cr, hx - 42, top + 76);
            cairo_close_path(cr);
            break;
        default:
            roundRect(cr, hx - 52, top + 8, 104, 46, 18);
            break;
    }
    fabric(cr, c, pat, top, top + 80, 3);
    // Clasp.
    ellipse(cr, hx, top + 14, 6, 6);
    setColor(cr, hex(0xF2D17A));
    cairo_fill(cr);
}

void drawHandHeld(cairo_t* cr, int v, Rgb c, Pattern pat) {
    const int kind = (v - 1) % 5;
    double hx, hy, hw;
    armPoint(1, 1, hx, hy, hw);
    hy += 20;
    cairo_new_path(cr);
    switch (kind) {
        case 0: {  // parasol raised beside the head
            // Small and high: the canopy stays above the dress-up's item panel (x 491 on,
            // below y 211 of the image) and inside the vote's and the result's frames.
            cairo_move_to(cr, hx, hy + 10);
            cairo_line_to(cr, 486, 66);
            setColor(cr, hex(0x8A5A3A));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            cairo_move_to(cr, 410, 196);
            cairo_curve_to(cr, 410, 76, 562, 76, 562, 196);
            // Four scallops of 38 units lead from x 562 back to 410, where the dome began. Their
            // control points are at y 180, above the rim at 196, so the edge curves upwards
            // between the ribs.
            for (int k = 0; k < 4; ++k) {
                const double x0 = 562 - k * 38, x1 = x0 - 38;
                cairo_curve_to(cr, x0 - 8, 180, x1 + 8, 180, x1, 196);
            }
            cairo_close_path(cr);
            fabric(cr, c, pat, 90, 196);
            ellipse(cr, 486, 70, 6, 6);
            outlineFill(cr, hex(0xFFE066));
            break;
        }
        case 1:  // balloon
            cairo_move_to(cr, hx, hy);
            // The string ends at (hx + 40, 330), under the balloon centred at the same x and y
            // 280, and the balloon painted after it covers the end.
            cairo_curve_to(cr, hx + 30, 500, hx - 10, 400, hx + 40, 330);
            setColor(cr, hex(0x777777));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            heart(cr, hx + 40, 280, 110);
            fillVertical(cr, lighter(c, 0.4), c, 230, 340);
            setColor(cr, inkOf(c));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case 2:  // star wand
            cairo_move_to(cr, hx, hy + 10);
            cairo_line_to(cr, hx + 34, hy - 130);
            setColor(cr, hex(0xFFFFFF));
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            star(cr, hx + 38, hy - 150, 32, 14, 5);
            outlineFill(cr, hex(0xFFE066));
            break;
        case 3:  // bouquet
            cairo_move_to(cr, hx - 14, hy + 20);
            cairo_line_to(cr, hx + 14, hy + 20);
            cairo_line_to(cr, hx + 30, hy - 40);
            cairo_line_to(cr, hx - 30, hy - 40);
            cairo_close_path(cr);
            outlineFill(cr, hex(0x7BC47F));
            // The flowers stand 14 units apart over the wrapper's upper edge, every second one 14
            // units higher. Their hues start from the red part of the variant's colour and move on
            // by 30 degrees each, so bouquets differ between variants.
            for (int k = 0; k < 5; ++k) {
                flower(cr, hx - 28 + k * 14, hy - 50 - (k % 2) * 14, 16, 5);
                outlineFill(cr, hsv(c.r * 300 + k * 30, 0.55, 1), 1.5);
            }
            break;
        default:  // folding fan
            cairo_move_to(cr, hx, hy);
            // cairo_arc draws a line from the current point, the hand, to the arc's start, and
            // closing the path returns to the hand: a wedge opening upwards.
            cairo_arc(cr, hx, hy, 90, -M_PI * 0.85, -M_PI * 0.25);
            cairo_close_path(cr);
            fabric(cr, c, Pattern::Stripes, hy - 90, hy);
            break;
    }
}

void drawBrooch(cairo_t* cr, int v, Rgb c) {
    // Four kinds, unlike the five of most other items. Kinds 0 and 2 are bows worn on the centre
    // line; the corsage and the gem sit about 40 units to the left of it.
    const int kind = (v - 1) % 4;
    cairo_new_path(cr);
    const double x = 320, y = 410;
    if (kind == 0 || kind == 2) {  // bow
        heart(cr, x - 18, y, 34);
        heart(cr, x + 18, y, 34);
        outlineFill(cr, c);
        ellipse(cr, x, y, 8, 8);
        outlineFill(cr, darker(c, 0.2));
        if (kind == 2) {
            // The two ribbon tails are separate lines in one path, so a single stroke draws both.
            cairo_move_to(cr, x - 4, y + 6);
            cairo_line_to(cr, x - 16, y + 46);
            cairo_move_to(cr, x + 4, y + 6);
            cairo_line_to(cr, x + 16, y + 46);
            setColor(cr, c);
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
        }
    } else if (kind == 1) {  // rose corsage
        flower(cr, x - 40, y - 6, 24, 6);
        outlineFill(cr, c, 2);
        ellipse(cr, x - 40, y - 6, 8, 8);
        setColor(cr, lighter(c, 0.5));
        cairo_fill(cr);
    } else {  // gem brooch
        star(cr, x - 36, y, 18, 9, 8);
        outlineFill(cr, hex(0xF2D17A), 2);
        ellipse(cr, x - 36, y, 8, 8);
        setColor(cr, c);
        cairo_fill(cr);
    }
}

void drawBelt(cairo_t* cr, int v, Rgb c, Pattern pat) {
    // The belt lies from y 498 to 520, over the waistline at 500 where skirts begin, and is eight
    // units wider than the torso on each side.
    const double y = 498;
    const double hw = torsoHalfWidth(y) + 8;
    cairo_new_path(cr);
    roundRect(cr, 320 - hw, y, 2 * hw, 22, 6);
    // Odd variants are sashes in the variant's pattern with a tail hanging at the right; even ones
    // are plain with a metal buckle.
    fabric(cr, c, v % 2 ? pat : Pattern::Plain, y, y + 22, 2.5);
    if (v % 2) {  // sash tails
        cairo_move_to(cr, 320 + hw - 20, y + 18);
        cairo_line_to(cr, 320 + hw + 10, y + 90);
        cairo_line_to(cr, 320 + hw - 14, y + 86);
        cairo_close_path(cr);
        outlineFill(cr, c, 2);
    } else {  // buckle
        roundRect(cr, 308, y + 2, 24, 18, 4);
        setColor(cr, hex(0xF2D17A));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
}

}  // namespace

// The empty first entry lets the category number index the table directly. Numbers outside 1 to 18
// give an empty string and not null. The order has to match the switch in drawClothing().
const char* clothingCategoryLabel(int c) {
    static const char* const kLabels[] = {"",       "Scene",   "Skirt",   "Parasol",  "Jacket",
                                          "Bow",    "Hat",     "Earring", "Bag",      "Hair",
                                          "Gloves", "Costume", "Tights",  "Necklace", "Dress",
                                          "Belt",   "Shoes",   "Tiara",   "Top"};
    return (c >= 1 && c <= 18) ? kLabels[c] : "";
}

void drawClothing(cairo_t* cr, int category, int v, int girl) {
    if (category == 1) {  // variant 0 too: the scene always stands in front of a backdrop
        drawBackdrop(cr, v);
        return;
    }
    // Variant 0 means that nothing is worn in this category. The test also keeps the (v - 1) % n
    // choices in the methods above from going negative, and it must come after category 1, whose
    // variant 0 is a real picture.
    if (v <= 0) {
        return;
    }
    const Rgb c = fabricColor(category, v);
    const Pattern pat = fabricPattern(category, v);
    switch (category) {
        case 2:
            // 500 is the waistline that drawDress also uses for its skirt.
            drawSkirt(cr, v, c, pat, 500);
            break;
        case 3:
            drawHandHeld(cr, v, c, pat);
            break;
        case 4:
            drawJacket(cr, v, c, pat);
            break;
        case 5:
            drawBrooch(cr, v, c);
            break;
        case 6:
            drawHat(cr, v, c, pat);
            break;
        case 7:
            drawEarrings(cr, v, c);
            break;
        case 8:
            drawBag(cr, v, c, pat);
            break;
        case 9:
            // Hair is the one category that depends on `girl`. The colour and pattern worked out
            // above are not passed on here, nor to the costume.
            drawHair(cr, girl, v);
            break;
        case 10:
            drawGloves(cr, v, c, pat);
            break;
        case 11:
            drawCostume(cr, v);
            break;
        case 12:
            drawLegwear(cr, v, c, pat);
            break;
        case 13:
            drawNecklace(cr, v, c);
            break;
        case 14:
            drawDress(cr, v, c, pat);
            break;
        case 15:
            drawBelt(cr, v, c, pat);
            break;
        case 16:
            drawShoes(cr, v, c);
            break;
        case 17:
            drawHairPiece(cr, v, c);
            break;
        case 18:
            // The same method makes the upper half of a dress; false asks for the separate top
            // with its full length, hem band and print.
            drawTop(cr, v, c, pat, false);
            break;
        default:
            break;
    }
}

void drawBackdrop(cairo_t* cr, int v) {
    // The seed depends on the backdrop alone, so flowers, stars and windows fall in the same
    // places on every run.
    Rng rng(static_cast<std::uint64_t>(1000 + v));
    cairo_new_path(cr);
    // The whole 640 x 1136 picture is the first path, and each case begins by filling it.
    // fillVertical keeps the path, which is why a cairo_new_path follows each call: without it the
    // next fill would cover this rectangle again.
    cairo_rectangle(cr, 0, 0, 640, 1136);
    switch (v) {
        case 1: {  // bedroom
            fillVertical(cr, hex(0xFFD6E8), hex(0xFFEFF6), 0, 800);
            cairo_new_path(cr);
            drawPattern(cr, Pattern::Hearts, hex(0xFFFFFF), 0.5, 1.6, 0, 0, 640, 800);
            cairo_rectangle(cr, 0, 800, 640, 336);
            fillVertical(cr, hex(0xE8B98A), hex(0xC98F5E), 800, 1136);
            cairo_new_path(cr);
            roundRect(cr, 60, 180, 200, 260, 20);
            outlineFill(cr, hex(0xBEE7FF), 8);
            // The two bars are one path and one stroke, drawn over the pane; they cross at its
            // centre, (160, 310).
            cairo_move_to(cr, 160, 180);
            cairo_line_to(cr, 160, 440);
            cairo_move_to(cr, 60, 310);
            cairo_line_to(cr, 260, 310);
            setColor(cr, hex(0xFFFFFF));
            cairo_set_line_width(cr, 8);
            cairo_stroke(cr);
            roundRect(cr, 420, 560, 190, 250, 16);
            outlineFill(cr, hex(0xFF9EC7), 5);
            ellipse(cr, 515, 540, 60, 40);
            outlineFill(cr, hex(0xFFF3C4), 4);
            break;
        }
        case 2: {  // garden
            fillVertical(cr, hex(0x9EDCFF), hex(0xE6F7FF), 0, 760);
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 740, 640, 396);
            fillVertical(cr, hex(0x9BE08A), hex(0x5DBB63), 740, 1136);
            cairo_new_path(cr);
            for (int k = 0; k < 3; ++k) {
                ellipse(cr, 120 + k * 200, 150 + (k % 2) * 50, 80, 34);
            }
            setColor(cr, {1, 1, 1}, 0.9);
            cairo_fill(cr);
            // Each flower has its own random hue and so needs its own fill inside the loop, unlike
            // the clouds, which share one.
            for (int k = 0; k < 40; ++k) {
                flower(cr, rng.real(0, 640), rng.real(780, 1130), rng.real(8, 16), 5);
                setColor(cr, hsv(rng.real(0, 360), 0.5, 1));
                cairo_fill(cr);
            }
            break;
        }
        case 3: {  // beach
            fillVertical(cr, hex(0x5EC8F2), hex(0xC9F0FF), 0, 640);
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 620, 640, 200);
            fillVertical(cr, hex(0x2BA7D9), hex(0x7FD8F0), 620, 820);
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 800, 640, 336);
            fillVertical(cr, hex(0xFFE3A3), hex(0xF2C879), 800, 1136);
            cairo_new_path(cr);
            ellipse(cr, 500, 180, 70, 70);
            setColor(cr, hex(0xFFE066));
            cairo_fill(cr);
            break;
        }
        case 4: {  // city at night
            fillVertical(cr, hex(0x1B1848), hex(0x6A3F8F), 0, 900);
            cairo_new_path(cr);
            // Nine towers, 66 wide and 72 apart, stand on the line at y 900 and are 250 to 520
            // high.
            for (int k = 0; k < 9; ++k) {
                const double h = rng.real(250, 520), x = k * 72;
                cairo_rectangle(cr, x, 900 - h, 66, h);
                setColor(cr, hsv(250 + k * 8, 0.45, 0.3));
                cairo_fill(cr);
                // Twelve windows in three columns and four rows: w = 7 is column 1, row 2, at x +
                // 27 and 100 below the roof. The last row ends 156 units below the roof, which
                // fits even the lowest tower of 250.
                for (int w = 0; w < 12; ++w) {
                    cairo_rectangle(cr, x + 8 + (w % 3) * 19, 900 - h + 20 + (w / 3) * 40, 10, 16);
                }
                setColor(cr, hex(0xFFE9A6), 0.8);
                cairo_fill(cr);
            }
            cairo_rectangle(cr, 0, 900, 640, 236);
            fillVertical(cr, hex(0x3A2E5A), hex(0x221A38), 900, 1136);
            cairo_new_path(cr);
            // Star centres stay above y 380, the height of the tallest possible roof (900 - 520),
            // so the stars can be drawn after the towers without landing on them.
            for (int k = 0; k < 40; ++k) {
                star(cr, rng.real(0, 640), rng.real(0, 380), rng.real(2, 4), 1, 4);
            }
            setColor(cr, {1, 1, 1}, 0.85);
            cairo_fill(cr);
            break;
        }
        case 5: {  // castle hall
            fillVertical(cr, hex(0xF6E2C8), hex(0xE2C29C), 0, 860);
            cairo_new_path(cr);
            for (int k = 0; k < 3; ++k) {
                const double x = 60 + k * 200;
                cairo_move_to(cr, x, 820);
                cairo_line_to(cr, x, 260);
                // From pi to 2 pi the arc passes over the top, from the left side at (x, 260) to
                // the right side at (x + 120, 260), and continues the outline without a break.
                cairo_arc(cr, x + 60, 260, 60, M_PI, 2 * M_PI);
                cairo_line_to(cr, x + 120, 820);
                cairo_close_path(cr);
                setColor(cr, hex(0xB7E1FF));
                cairo_fill_preserve(cr);
                setColor(cr, hex(0xB08A5A));
                cairo_set_line_width(cr, 8);
                cairo_stroke(cr);
            }
            cairo_rectangle(cr, 0, 860, 640, 276);
            fillVertical(cr, hex(0xC9344E), hex(0x8E1F35), 860, 1136);
            cairo_new_path(cr);
            break;
        }
        case 6: {  // cherry blossom park
            fillVertical(cr, hex(0xFFE4EF), hex(0xFFF8E8), 0, 820);
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 800, 640, 336);
            fillVertical(cr, hex(0xB8E39E), hex(0x86C46F), 800, 1136);
            cairo_new_path(cr);
            for (int side : {0, 1}) {
                const double x = side ? 560 : 80;
                cairo_rectangle(cr, x - 18, 300, 36, 520);
                setColor(cr, hex(0x8A5A44));
                cairo_fill(cr);
                // The nine overlapping ellipses of a tree are filled as one path, after the trunk,
                // so the crown hides the trunk's upper end.
                for (int k = 0; k < 9; ++k) {
                    ellipse(cr, x + rng.real(-120, 120), rng.real(120, 380), 70, 55);
                }
                setColor(cr, hex(0xFFB7D5));
                cairo_fill(cr);
            }
            for (int k = 0; k < 60; ++k) {
                flower(cr, rng.real(0, 640), rng.real(0, 1136), rng.real(4, 7), 5);
            }
            setColor(cr, hex(0xFF9EC7), 0.8);
            cairo_fill(cr);
            break;
        }
        case 7: {  // stage with curtains and spotlights
            fillVertical(cr, hex(0x3B1450), hex(0x7A2C7A), 0, 860);
            cairo_new_path(cr);
            // Each beam is filled separately, so their faint light adds up where they cross. The
            // floor drawn next covers their lower ends from y 860 to 900.
            for (int side : {-1, 1}) {
                cairo_move_to(cr, 320 + side * 60, 0);
                cairo_line_to(cr, 320 + side * 260, 900);
                cairo_line_to(cr, 320 - side * 140, 900);
                cairo_close_path(cr);
                setColor(cr, hex(0xFFF6C8), 0.16);
                cairo_fill(cr);
            }
            cairo_rectangle(cr, 0, 860, 640, 276);
            fillVertical(cr, hex(0xB07A4A), hex(0x7A4E2C), 860, 1136);
            cairo_new_path(cr);
            for (int k = 0; k < 60; ++k) {
                star(cr, rng.real(0, 640), rng.real(0, 800), rng.real(2, 5), 1, 4);
            }
            setColor(cr, {1, 1, 1}, 0.7);
            cairo_fill(cr);
            break;
        }
        case 8: {  // starry night sky over hills
            fillVertical(cr, hex(0x0E1A4A), hex(0x4A3A8A), 0, 900);
            cairo_new_path(cr);
            // The stars come first because the moon and the hills, painted later, have to hide
            // those that fall behind them.
            for (int k = 0; k < 90; ++k) {
                star(cr, rng.real(0, 640), rng.real(0, 880), rng.real(2, 6), 1, 4);
            }
            setColor(cr, {1, 1, 1}, 0.85);
            cairo_fill(cr);
            ellipse(cr, 470, 200, 60, 60);
            setColor(cr, hex(0xFFF3B0));
            cairo_fill(cr);
            // A second, slightly smaller disc in a dark sky colour, moved right and up, covers
            // most of the moon and leaves a crescent at the lower left.
            ellipse(cr, 495, 185, 55, 55);
            setColor(cr, hex(0x142458));
            cairo_fill(cr);
            // Both ellipses are centred near the bottom edge, so just their upper parts are seen,
            // rising to y 840 and y 900.
            ellipse(cr, 150, 1100, 420, 260);
            ellipse(cr, 560, 1120, 360, 220);
            setColor(cr, hex(0x2E5A6A));
            cairo_fill(cr);
            break;
        }
        // Serves variant 0, where no scene has been chosen, and any number without a case of its
        // own.
        default: {  // plain soft room: pastel wall with faint stripes, skirting, pale floor
            fillVertical(cr, hex(0xFBE3EE), hex(0xEEE2FA), 0, 880);
            cairo_new_path(cr);
            for (int k = 0; k < 16; ++k) {
                cairo_rectangle(cr, k * 40 + 14, 0, 12, 880);
            }
            setColor(cr, {1, 1, 1}, 0.22);
            cairo_fill(cr);
            // A soft glow behind the girl, so she stands out without a busy picture.
            cairo_pattern_t* glow = cairo_pattern_create_radial(320, 520, 40, 320, 520, 420);
            cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.55);
            cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
            // The glow is painted through a rectangle the height of the wall, so it stops at y 880
            // and does not tint the floor.
            cairo_rectangle(cr, 0, 0, 640, 880);
            cairo_set_source(cr, glow);
            cairo_fill(cr);
            cairo_pattern_destroy(glow);
            cairo_rectangle(cr, 0, 880, 640, 256);
            fillVertical(cr, hex(0xF3DCCB), hex(0xE4C4B0), 880, 1136);
            cairo_new_path(cr);
            // The skirting runs from y 862 to 884 and is drawn after the floor, over the line at
            // 880 where wall and floor meet.
            cairo_rectangle(cr, 0, 862, 640, 22);
            outlineFill(cr, hex(0xFFF6FA), 2);
            cairo_new_path(cr);
            // Floor lines at y 906, 972 and 1082: the squared step widens the gaps towards the
            // viewer, which makes the floor look flat and receding.
            for (int k = 1; k < 4; ++k) {
                cairo_move_to(cr, 0, 884 + k * k * 22);
                cairo_line_to(cr, 640, 884 + k * k * 22);
            }
            setColor(cr, hex(0xD9B39C), 0.6);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            break;
        }
    }
    // Some cases may end with a path still set, as fillVertical keeps it; clearing it here stops
    // the next thing drawn on this context from including it.
    cairo_new_path(cr);
}

}  // namespace artgen
