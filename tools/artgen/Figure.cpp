// The girls: body geometry, skin and face, the makeup layers and the hair styles.
#include "tools/artgen/Figure.h"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

using P = FigurePoints;

// Draws the girls as vector shapes in the coordinates of one 640-wide figure. The tables and
// lookups at the top give body measurements, the path functions turn them into outlines, and the
// drawing functions colour these. The body leaves transparent holes for the eyes, so eye whites
// belong on a layer below it, with makeup and hair above. Layers fit together because they share
// the same points and the same GirlLook. Path functions add to cairo's current path, so a leftover
// path would join the next shape. Side is -1 for the left of the picture and 1 for the right.
const GirlLook kGirls[5] = {
    // skin, hair, iris, lips, underwear, face, eyeW, eyeTop, eyeBottom, tilt, mouth, hair
    {hex(0xFFE3D0), hex(0xF4C95D), hex(0x4A90D9), hex(0xE8707E), hex(0xFFC2D9), 92, 22, 27, 19, 2,
     15, 0},
    {hex(0xF6CDA8), hex(0x8E4B2C), hex(0x4FA35C), hex(0xD9606A), hex(0xC7E8FF), 90, 22, 25, 18, 3,
     14, 1},
    {hex(0xFCDCC4), hex(0x2E2434), hex(0x7A4A2A), hex(0xE5687A), hex(0xFFF1A8), 89, 23, 22, 16, 5,
     13, 2},
    {hex(0x95603F), hex(0x22160F), hex(0x5A3318), hex(0xB8505A), hex(0xC9F2D4), 93, 22, 26, 19, 2,
     16, 3},
    {hex(0xE2AE8A), hex(0xC2472C), hex(0x8E5BC4), hex(0xD8576B), hex(0xE3D0FF), 91, 21, 26, 18, 3,
     14, 4},
};

// Values of t outside 0 to 1 extrapolate.
double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Piecewise-linear lookup in a table of (y, value) pairs.
template <std::size_t N>
double table(const double (&t)[N][2], double y) {
    if (y <= t[0][0]) {
        return t[0][1];
    }
    for (std::size_t i = 1; i < N; ++i) {
        if (y <= t[i][0]) {
            const double f = (y - t[i - 1][0]) / (t[i][0] - t[i - 1][0]);
            return lerp(t[i - 1][1], t[i][1], f);
        }
    }
    return t[N - 1][1];
}

// Half-widths of the torso around the middle line x = 320.
const double kTorso[][2] = {{350, 72}, {372, 80}, {420, 68}, {450, 65},
                            {505, 46}, {585, 69}, {628, 64}};
// Centre line of the left leg; legAt mirrors it for the right. Centre and half-width have their
// own rows because they are interpolated separately.
const double kLegCx[][2] = {{595, 287}, {830, 290}, {1045, 293}};
const double kLegHw[][2] = {{595, 36}, {700, 32}, {830, 22}, {900, 23}, {960, 18}, {1045, 12}};

// Consumes the current path. The fill goes on last and covers the inner half of the outline, so a
// width of 5 shows as about 2.5 px outside the shape. It also hides outlines where several shapes
// of one path overlap, leaving a single contour around the group.
void strokeFill(cairo_t* cr, Rgb fill, double width) {
    setColor(cr, inkOf(fill));
    cairo_set_line_width(cr, width);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
}

}  // namespace

// Girl numbers start at 1. Any number outside 1 to 5 gets the first girl's look instead of reading
// past the table.
const GirlLook& girlLook(int girl) {
    return kGirls[(girl >= 1 && girl <= 5) ? girl - 1 : 0];
}

// Outlines are derived from the fill, so each colour gets a matching dark line instead of one
// common black.
Rgb inkOf(Rgb c) {
    return mix(darker(c, 0.55), hex(0x5A2A3A), 0.35);
}

// Maps figure coordinates to the close-up. Cairo applies the last transform first: the point
// between the eyes moves to the origin, is enlarged, then lands at (314.5, 489). The scale puts
// the eye centres 106.5 px to either side, at x 208 and 421. The matrix stays changed, so a caller
// that needs the old one must save it.
void applyCloseUp(cairo_t* cr) {
    const double z = 106.5 / P::eyeDX;
    cairo_translate(cr, 314.5, 489);
    cairo_scale(cr, z, z);
    cairo_translate(cr, -P::faceX, -P::eyeY);
}

double torsoHalfWidth(double y) {
    return table(kTorso, y);
}

// Gives the leg's centre and half-width at height y. The right leg is the left one mirrored about
// x = 320. Below y 1045 the tables hold their last row, so y = 1050 still gives a left centre of
// 293 and a half-width of 12.
void legAt(int side, double y, double& cx, double& hw) {
    const double x = table(kLegCx, y);
    cx = side < 0 ? x : 640 - x;
    hw = table(kLegHw, y);
}

// Walks down the arm with t from 0 at the shoulder over 0.5 at the elbow to 1 at the wrist. On the
// left, t = 0.25 gives x 237.5, y 438 and a half-width of 15.25; on the right x becomes 402.5.
void armPoint(int side, double t, double& x, double& y, double& hw) {
    // Shoulder (252, 376), elbow (223, 500), wrist (204, 615) on the left.
    double lx;
    if (t < 0.5) {
        const double f = t / 0.5;
        lx = lerp(252, 223, f);
        y = lerp(376, 500, f);
        hw = lerp(18, 12.5, f);
    } else {
        const double f = (t - 0.5) / 0.5;
        lx = lerp(223, 204, f);
        y = lerp(500, 615, f);
        hw = lerp(12.5, 10, f);
    }
    x = side < 0 ? lx : 640 - lx;
}

// Builds the closed torso outline, grown outwards by g on all sides, so clothes can reuse it with
// a margin. It runs down the left side, round the hips and up the right side.
void pathTorso(cairo_t* cr, double g) {
    cairo_new_sub_path(cr);
    // These heights repeat the rows of kTorso so that its corners are kept. A row added to the
    // table also has to be added here to show in the outline.
    const double ys[] = {350, 372, 420, 450, 505, 585, 628};
    for (std::size_t i = 0; i < std::size(ys); ++i) {
        const double w = table(kTorso, ys[i]) + g;
        if (i == 0) {
            cairo_move_to(cr, 320 - w * 0.45, ys[i] - g);
            cairo_curve_to(cr, 320 - w * 0.8, ys[i] - g, 320 - w, ys[i] + 8, 320 - w, ys[i] + 22);
            continue;
        }
        // The shoulder curve already ends at y 350 + 22 = 372, so the row at 372 adds no point of
        // its own.
        if (ys[i] > 372) {
            cairo_line_to(cr, 320 - w, ys[i]);
        }
    }
    cairo_curve_to(cr, 320 - 40, 640 + g, 320 + 40, 640 + g, 320 + table(kTorso, 628) + g, 628);
    // Starts one row above the last because the hip curve has just ended there, and stops before
    // row 0, which the right shoulder curve handles.
    for (int i = static_cast<int>(std::size(ys)) - 2; i >= 1; --i) {
        const double w = table(kTorso, ys[i]) + g;
        if (ys[i] > 372) {
            cairo_line_to(cr, 320 + w, ys[i]);
        }
    }
    const double w0 = table(kTorso, 350) + g;
    cairo_line_to(cr, 320 + w0, 350 + 22);
    cairo_curve_to(cr, 320 + w0, 358 - g, 320 + w0 * 0.8, 350 - g, 320 + w0 * 0.45, 350 - g);
    cairo_close_path(cr);
}

// Covers the stretch of arm from t0 to t1, so a sleeve can stop anywhere. It takes nine samples
// from armPoint; over the full arm the fifth falls exactly on the elbow and keeps its bend. The
// growth g is added to the half-width.
void pathArm(cairo_t* cr, int side, double t0, double t1, double g) {
    const int n = 8;
    double xs[n + 1], ys[n + 1], ws[n + 1];
    for (int i = 0; i <= n; ++i) {
        armPoint(side, lerp(t0, t1, static_cast<double>(i) / n), xs[i], ys[i], ws[i]);
        ws[i] += g;
    }
    cairo_new_sub_path(cr);
    // Outer edge down, inner edge up; the arm leans out so its normal is about horizontal.
    for (int i = 0; i <= n; ++i) {
        cairo_line_to(cr, xs[i] + side * ws[i], ys[i]);
    }
    // A half circle below the last sample, so the shape reaches one half-width lower than t1: the
    // full arm at g = 0 ends at y 615 + 10 = 625.
    cairo_arc(cr, xs[n], ys[n], ws[n], 0, M_PI);
    for (int i = n; i >= 0; --i) {
        cairo_line_to(cr, xs[i] - side * ws[i], ys[i]);
    }
    cairo_close_path(cr);
}

// Traces the leg between y0 and y1, left edge down and right edge up, for both sides alike. The
// ends are flat and g widens the leg sideways without lengthening it.
void pathLeg(cairo_t* cr, int side, double y0, double y1, double g) {
    const int n = 10;
    cairo_new_sub_path(cr);
    for (int i = 0; i <= n; ++i) {
        const double y = lerp(y0, y1, static_cast<double>(i) / n);
        double cx, hw;
        legAt(side, y, cx, hw);
        cairo_line_to(cr, cx - hw - g, y);
    }
    for (int i = n; i >= 0; --i) {
        const double y = lerp(y0, y1, static_cast<double>(i) / n);
        double cx, hw;
        legAt(side, y, cx, hw);
        cairo_line_to(cr, cx + hw + g, y);
    }
    cairo_close_path(cr);
}

// Closed face outline, mirrored about faceX and widest at y 182. A positive g grows it in every
// direction; drawHair passes -1 to stay just inside the outline.
void pathFace(cairo_t* cr, const GirlLook& lk, double g) {
    const double fw = lk.faceWidth + g, cx = P::faceX;
    const double top = 94 - g, chin = P::chinY + g;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, top);
    cairo_curve_to(cr, cx + fw * 0.62, top, cx + fw, 130, cx + fw, 182);
    cairo_curve_to(cr, cx + fw, 215, cx + fw * 0.96, 246, cx + fw * 0.82, 270);
    cairo_curve_to(cr, cx + fw * 0.62, 300, cx + fw * 0.3, chin, cx, chin);
    cairo_curve_to(cr, cx - fw * 0.3, chin, cx - fw * 0.62, 300, cx - fw * 0.82, 270);
    cairo_curve_to(cr, cx - fw * 0.96, 246, cx - fw, 215, cx - fw, 182);
    cairo_curve_to(cr, cx - fw, 130, cx - fw * 0.62, top, cx, top);
    cairo_close_path(cr);
}

// Closed eye shape. The inner corner sits 3 below eyeY and the outer one is raised by the tilt,
// with side mirroring both.
void pathEye(cairo_t* cr, const GirlLook& lk, int side) {
    const double ex = P::faceX + side * P::eyeDX, ey = P::eyeY;
    const double w = lk.eyeWidth, t = lk.eyeTop, b = lk.eyeBottom, tilt = lk.eyeTilt;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, ex - side * w, ey + 3);
    // The control points reach beyond the lid heights because a cubic curve doesn't touch them.
    // For girl 1, with eyeTop 27 and tilt 2, the middle of the upper lid comes out about 25 above
    // eyeY.
    cairo_curve_to(cr, ex - side * w * 0.75, ey - t * 1.2, ex + side * w * 0.75,
                   ey - t * 1.25 - tilt, ex + side * w, ey - tilt);
    cairo_curve_to(cr, ex + side * w * 0.95, ey + b * 1.15, ex - side * w * 0.7, ey + b * 1.3,
                   ex - side * w, ey + 3);
    cairo_close_path(cr);
}

namespace {

// The upper lid line of an eye as an open path.
void pathUpperLid(cairo_t* cr, const GirlLook& lk, int side, double lift) {
    const double ex = P::faceX + side * P::eyeDX, ey = P::eyeY;
    const double w = lk.eyeWidth, t = lk.eyeTop + lift, tilt = lk.eyeTilt;
    cairo_move_to(cr, ex - side * w, ey + 3);
    cairo_curve_to(cr, ex - side * w * 0.75, ey - t * 1.2, ex + side * w * 0.75,
                   ey - t * 1.25 - tilt, ex + side * w, ey - tilt);
}

// Paints both irises with a round pupil, or a star for style 1 and a heart for style 2. The
// current path must be empty on entry, since pathEye adds to it before clipping.
void drawIris(cairo_t* cr, const GirlLook& lk, Rgb iris, int style) {
    for (int side : {-1, 1}) {
        const double ex = P::faceX + side * P::eyeDX, ey = P::eyeY + 2;
        const double r = lk.eyeWidth * 0.74;
        cairo_save(cr);
        pathEye(cr, lk, side);
        // The lids cut the iris because everything up to the restore is clipped to the eye. Clips
        // intersect, so without the restore the second eye would be clipped away.
        cairo_clip(cr);
        // The inner circle of the gradient is set higher than the outer one, which moves the
        // bright spot above the pupil.
        cairo_pattern_t* g = cairo_pattern_create_radial(ex, ey - r * 0.3, r * 0.1, ex, ey, r);
        const Rgb in = lighter(iris, 0.45), out = darker(iris, 0.35);
        cairo_pattern_add_color_stop_rgb(g, 0, in.r, in.g, in.b);
        cairo_pattern_add_color_stop_rgb(g, 0.75, iris.r, iris.g, iris.b);
        cairo_pattern_add_color_stop_rgb(g, 1, out.r, out.g, out.b);
        ellipse(cr, ex, ey, r, r * 1.08);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        if (style == 1) {  // star-shaped pupil
            star(cr, ex, ey, r * 0.5, r * 0.22, 5);
        } else if (style == 2) {  // heart pupil
            heart(cr, ex, ey + 1, r * 0.9);
        } else {
            ellipse(cr, ex, ey, r * 0.42, r * 0.48);
        }
        setColor(cr, darker(iris, 0.75));
        cairo_fill(cr);
        // Ring and catchlights.
        ellipse(cr, ex, ey, r, r * 1.08);
        setColor(cr, darker(iris, 0.6), 0.6);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        // These highlights aren't mirrored by side, so both eyes catch the light from the same
        // direction.
        ellipse(cr, ex - side * 0 - r * 0.35, ey - r * 0.42, r * 0.3, r * 0.3);
        ellipse(cr, ex + r * 0.38, ey + r * 0.38, r * 0.13, r * 0.13);
        setColor(cr, {1, 1, 1}, 0.95);
        cairo_fill(cr);
        // Lid shadow on the top of the eye.
        cairo_new_path(cr);
        cairo_rectangle(cr, ex - 30, ey - 40, 60, 26);
        cairo_pattern_t* s = cairo_pattern_create_linear(0, ey - 28, 0, ey - 12);
        cairo_pattern_add_color_stop_rgba(s, 0, 0.3, 0.15, 0.2, 0.35);
        cairo_pattern_add_color_stop_rgba(s, 1, 0.3, 0.15, 0.2, 0.0);
        cairo_set_source(cr, s);
        cairo_fill(cr);
        cairo_pattern_destroy(s);
        cairo_restore(cr);
    }
}

// Hair behind the head, drawn before the skin so that the body covers its middle. The shapes share
// one path, and strokeFill leaves a single contour around them.
void drawBaseHairBack(cairo_t* cr, const GirlLook& lk) {
    const double fw = lk.faceWidth;
    cairo_new_path(cr);
    switch (lk.baseHair) {
        case 3:  // curly puff
            for (int i = 0; i < 14; ++i) {
                // Fourteen curls from just below the left end, over the top, to just below the
                // right end. Negative sines point upwards because y grows downwards.
                const double a = M_PI * (0.95 + i * 1.1 / 13);
                ellipse(cr, 320 + std::cos(a) * (fw + 14), 168 + std::sin(a) * 96, 30, 30);
            }
            ellipse(cr, 320, 160, fw + 22, 104);
            break;
        case 2:  // straight to the shoulders
            roundRect(cr, 320 - fw - 22, 78, 2 * fw + 44, 262, 70);
            break;
        default:  // bob
            // The length follows the look's hair number: 0, 1 and 4 reach down to y 298, 306 and
            // 330.
            roundRect(cr, 320 - fw - 18, 76, 2 * fw + 36, 222 + lk.baseHair * 8, 80);
            break;
    }
    strokeFill(cr, lk.hair, 4.5);
}

// The fringe over the forehead, in one of five cuts.
void pathFringe(cairo_t* cr, const GirlLook& lk, int cut) {
    const double fw = lk.faceWidth, cx = P::faceX;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - fw - 10, 220);
    cairo_curve_to(cr, cx - fw - 16, 120, cx - fw * 0.6, 70, cx, 70);
    cairo_curve_to(cr, cx + fw * 0.6, 70, cx + fw + 16, 120, cx + fw + 10, 220);
    cairo_line_to(cr, cx + fw - 4, 215);
    switch (cut % 5) {
        case 0:  // side swept
            cairo_curve_to(cr, cx + fw - 6, 160, cx + fw * 0.6, 128, cx + fw * 0.3, 118);
            cairo_curve_to(cr, cx, 132, cx - fw * 0.5, 146, cx - fw * 0.82, 150);
            break;
        case 1:  // blunt bangs with notches
            cairo_curve_to(cr, cx + fw - 4, 170, cx + fw * 0.8, 142, cx + fw * 0.7, 140);
            // Six equal notches from 0.7 of the face width on the right to the same distance on
            // the left. At a face width of 90 each is 21 px wide.
            for (int i = 0; i < 6; ++i) {
                const double x0 = cx + fw * 0.7 - i * fw * 1.4 / 6;
                const double x1 = x0 - fw * 1.4 / 6;
                cairo_curve_to(cr, x0 - 4, 132, x1 + 4, 132, x1, 142);
            }
            break;
        case 2:  // straight princess cut
            cairo_line_to(cr, cx + fw - 4, 150);
            cairo_line_to(cr, cx + fw * 0.75, 146);
            cairo_line_to(cr, cx - fw * 0.75, 146);
            cairo_line_to(cr, cx - fw + 4, 150);
            break;
        case 3:  // curly edge
            cairo_curve_to(cr, cx + fw - 4, 170, cx + fw * 0.8, 140, cx + fw * 0.75, 136);
            // Five scallops of 0.3 face widths each, 27 px at a width of 90, and their control
            // points below the ends make them hang down.
            for (int i = 0; i < 5; ++i) {
                const double x0 = cx + fw * 0.75 - i * fw * 1.5 / 5;
                const double x1 = x0 - fw * 1.5 / 5;
                cairo_curve_to(cr, x0 + 2, 150, x1 - 2, 150, x1, 136);
            }
            break;
        default:  // middle part
            cairo_curve_to(cr, cx + fw - 4, 165, cx + fw * 0.5, 132, cx + 6, 100);
            cairo_curve_to(cr, cx - fw * 0.5, 132, cx - fw - 4, 165, cx - fw + 4, 215);
            break;
    }
    cairo_line_to(cr, cx - fw + 4, 215);
    cairo_close_path(cr);
}

void drawFringe(cairo_t* cr, const GirlLook& lk, int cut, Rgb color) {
    cairo_new_path(cr);
    pathFringe(cr, lk, cut);
    strokeFill(cr, color, 4);
    // Shine band.
    cairo_save(cr);
    // The path is built again because strokeFill used it up. As a clip it keeps the shine on the
    // hair and off the forehead.
    pathFringe(cr, lk, cut);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_arc(cr, P::faceX, 150, lk.faceWidth * 0.72, M_PI * 1.15, M_PI * 1.6);
    setColor(cr, lighter(color, 0.55), 0.5);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The order matters: the eye holes are cut after the cheeks and before the lids, so the lid lines
// stay whole where they overlap a hole.
void drawFaceFeatures(cairo_t* cr, const GirlLook& lk, const BodyOptions& opt) {
    // Cheeks.
    for (int side : {-1, 1}) {
        cairo_pattern_t* g =
            cairo_pattern_create_radial(320 + side * 58, 236, 2, 320 + side * 58, 236, 22);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.45, 0.5, 0.28);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.45, 0.5, 0);
        cairo_set_source(cr, g);
        ellipse(cr, 320 + side * 58, 236, 24, 16);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Nose and mouth.
    cairo_move_to(cr, 318, 228);
    cairo_curve_to(cr, 322, 234, 324, 236, 318, 238);
    setColor(cr, darker(lk.skin, 0.3), 0.8);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    const double mw = lk.mouthWidth;
    // Two curves between the same corners, the lower one sagging further than the upper, give a
    // thin smiling shape. Its colour is mixed towards the skin, which keeps bare lips softer than
    // painted ones.
    cairo_move_to(cr, 320 - mw, P::mouthY - 2);
    cairo_curve_to(cr, 320 - mw * 0.4, P::mouthY + 9, 320 + mw * 0.4, P::mouthY + 9, 320 + mw,
                   P::mouthY - 2);
    cairo_curve_to(cr, 320 + mw * 0.4, P::mouthY + 3, 320 - mw * 0.4, P::mouthY + 3, 320 - mw,
                   P::mouthY - 2);
    setColor(cr, mix(lk.lips, darker(lk.skin, 0.2), 0.35));
    cairo_fill_preserve(cr);
    setColor(cr, darker(lk.lips, 0.45));
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    // Eyes: open the holes the eye whites show through, then the lids and lashes.
    cairo_save(cr);
    // Clearing erases whatever the target holds, not just skin. This is why drawBody calls this on
    // a separate group.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    pathEye(cr, lk, -1);
    pathEye(cr, lk, 1);
    cairo_fill(cr);
    cairo_restore(cr);
    const Rgb lid = hex(0x3A1F2B);
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        pathUpperLid(cr, lk, side, 0);
        setColor(cr, lid);
        cairo_set_line_width(cr, 4.5);
        cairo_stroke(cr);
        // Lower lid hint.
        const double ex = P::faceX + side * P::eyeDX, ey = P::eyeY;
        cairo_move_to(cr, ex - side * lk.eyeWidth * 0.4, ey + lk.eyeBottom + 3);
        cairo_line_to(cr, ex + side * lk.eyeWidth * 0.6, ey + lk.eyeBottom - 1);
        setColor(cr, lid, 0.35);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        // Two short lashes at the outer corner.
        for (int k = 0; k < 2; ++k) {
            // The second lash starts 6 px further in and 4 px higher than the first, following the
            // curve of the lid.
            const double x0 = ex + side * (lk.eyeWidth - 2 - k * 6);
            const double y0 = ey - lk.eyeTilt - 3 - k * 4;
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x0 + side * 7, y0 - 5 - k);
        }
        setColor(cr, lid);
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
        // Lid crease.
        cairo_new_path(cr);
        pathUpperLid(cr, lk, side, 8);
        setColor(cr, darker(lk.skin, 0.25), 0.45);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        if (opt.brows) {
            drawBrow(cr, lk, side, 0, darker(lk.hair, 0.15), 0.85);
        }
    }
}

void drawUnderwear(cairo_t* cr, const GirlLook& lk) {
    const Rgb c = lk.underwear;
    // Camisole.
    cairo_new_path(cr);
    // The side points come from torsoHalfWidth plus 2 px, so they cover the skin's edge. Between y
    // 470 and 540 the edge is straight and skips the waist: at y 505 it is about 59 px from the
    // middle, where the body is 46.
    cairo_move_to(cr, 320 - 62, 410);
    cairo_curve_to(cr, 300, 420, 340, 420, 320 + 62, 410);
    cairo_line_to(cr, 320 + torsoHalfWidth(470) + 2, 470);
    cairo_line_to(cr, 320 + torsoHalfWidth(540) + 2, 540);
    cairo_line_to(cr, 320 - torsoHalfWidth(540) - 2, 540);
    cairo_line_to(cr, 320 - torsoHalfWidth(470) - 2, 470);
    cairo_close_path(cr);
    strokeFill(cr, c, 3);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, 320 + side * 50, 412);
        cairo_line_to(cr, 320 + side * 54, 366);
    }
    setColor(cr, darker(c, 0.25));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Little bow.
    heart(cr, 320, 424, 12);
    setColor(cr, darker(c, 0.2));
    cairo_fill(cr);
    // Shorts.
    cairo_new_path(cr);
    // Starts 2 px above the camisole's lower edge, so the two overlap and no skin shows between
    // them.
    cairo_move_to(cr, 320 - torsoHalfWidth(540) - 2, 538);
    cairo_line_to(cr, 320 + torsoHalfWidth(540) + 2, 538);
    cairo_line_to(cr, 320 + torsoHalfWidth(600) + 4, 600);
    cairo_line_to(cr, 320 + 72, 662);
    cairo_line_to(cr, 328, 650);
    cairo_line_to(cr, 320, 636);
    cairo_line_to(cr, 312, 650);
    cairo_line_to(cr, 320 - 72, 662);
    cairo_line_to(cr, 320 - torsoHalfWidth(600) - 4, 600);
    cairo_close_path(cr);
    strokeFill(cr, lighter(c, 0.35), 3);
    // Ballet flats over the lower half of each foot, with a bow; any shoes cover them.
    for (int side : {-1, 1}) {
        double cx, hw;
        legAt(side, 1050, cx, hw);
        // The same sideways offset as the foot in drawBodyLayer. Foot and shoe have to be moved
        // together.
        cx += side * 2;
        cairo_save(cr);
        // Cuts off the shoe above y 1068, which leaves the top of the foot bare.
        cairo_rectangle(cr, cx - 30, 1068, 60, 50);
        cairo_clip(cr);
        cairo_new_path(cr);
        ellipse(cr, cx, 1079, 17, 26);
        strokeFill(cr, darker(c, 0.1), 3);
        cairo_restore(cr);
        cairo_new_path(cr);
        heart(cr, cx - 5, 1072, 9);
        heart(cr, cx + 5, 1072, 9);
        setColor(cr, lighter(c, 0.5));
        cairo_fill(cr);
    }
}

void drawRobe(cairo_t* cr) {
    const Rgb robe = hex(0xFFFFFF);
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        // The front edges lean towards each other, so the opening narrows from 40 px at y 350 to
        // 16 px at y 640 and the clothes below show through it.
        cairo_move_to(cr, 320 + side * 8, 640);
        cairo_line_to(cr, 320 + side * 20, 350);
        cairo_curve_to(cr, 320 + side * 40, 345, 320 + side * 70, 346, 320 + side * 90, 356);
        cairo_curve_to(cr, 320 + side * 120, 372, 320 + side * 130, 420, 320 + side * 128, 640);
        cairo_close_path(cr);
        // fillVertical keeps the path, and the outline stroke that follows depends on that.
        fillVertical(cr, robe, hex(0xE6EEF6), 340, 640);
        setColor(cr, hex(0x9FB3C8));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // Terry texture.
        for (int k = 0; k < 4; ++k) {
            cairo_move_to(cr, 320 + side * (40 + k * 20), 370 + k * 4);
            cairo_line_to(cr, 320 + side * (42 + k * 20), 640);
        }
        setColor(cr, hex(0xC8D6E5), 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

}  // namespace

// Declared here because drawBody calls it before its definition. It erases the eye areas of its
// target, so it belongs on an empty layer or group.
void drawBodyLayer(cairo_t* cr, int girl, const BodyOptions& opt);

// Draws one brow from xin near the nose to xout, peaking 62 percent of the way out. The style
// picks a thickness and an arch height; bare faces use style 0 and eyebrow makeup passes its
// variant number.
void drawBrow(cairo_t* cr, const GirlLook& lk, int side, int style, Rgb color, double alpha) {
    (void)lk;
    const double xin = P::faceX + side * 26, xout = P::faceX + side * 72;
    const double y = P::browY;
    // Thickness and arch by style.
    static const double kThick[] = {5.5, 8, 3.5, 7, 5, 6, 4.5, 9, 4, 6.5};
    static const double kArch[] = {7, 2, 11, 6, 8, 4, 10, 5, 9, 7};
    // Wraps any style into 0 to 9, negative ones included: 12 becomes 2 and -1 becomes 9. Both
    // tables need ten entries for this.
    const int s = ((style % 10) + 10) % 10;
    const double th = kThick[s], arch = kArch[s];
    const double xpeak = lerp(xin, xout, 0.62);
    cairo_new_path(cr);
    if (s == 4 || s == 8) {  // feathered: many fine hairs
        for (int i = 0; i < 14; ++i) {
            const double t = i / 13.0;
            const double x = lerp(xin, xout, t);
            // The sine stops at 0.85 of a half turn, so the hairs are highest a little past the
            // middle and the outer end stays raised.
            const double yy = y + 2 - arch * std::sin(t * M_PI * 0.85);
            cairo_move_to(cr, x, yy + th * 0.6);
            cairo_line_to(cr, x + side * 5, yy - th * 0.7);
        }
        setColor(cr, color, alpha);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
        return;
    }
    cairo_move_to(cr, xin, y + th * 0.6);
    // The top edge runs out over the peak to a thin tip, and the curves after it come back
    // underneath. The thickness is thus largest towards the nose and gone at the outer end.
    cairo_curve_to(cr, xin + side * 8, y - th * 0.7, xpeak - side * 6, y - arch - th * 0.6, xpeak,
                   y - arch - th * 0.5);
    cairo_curve_to(cr, xpeak + side * 8, y - arch - th * 0.4, xout - side * 4, y - 2, xout, y + 3);
    cairo_curve_to(cr, xout - side * 6, y, xpeak + side * 8, y - arch + th * 0.2, xpeak,
                   y - arch + th * 0.45);
    cairo_curve_to(cr, xpeak - side * 8, y - arch + th * 0.7, xin + side * 6, y + th * 0.6, xin,
                   y + th * 0.6 + 1);
    cairo_close_path(cr);
    setColor(cr, color, alpha);
    cairo_fill(cr);
}

// Draws the layer that lies under the body and shows through its eye holes, with the girl's own
// iris on it. Eye makeup of category 6 is painted above this.
void drawEyeWhites(cairo_t* cr, int girl) {
    const GirlLook& lk = girlLook(girl);
    for (int side : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, P::faceX + side * P::eyeDX, P::eyeY);
        // The white is 8 percent larger than the hole, scaled about the eye's centre, so no gap
        // appears along the soft edge of the hole.
        cairo_scale(cr, 1.08, 1.08);
        cairo_translate(cr, -(P::faceX + side * P::eyeDX), -P::eyeY);
        pathEye(cr, lk, side);
        // The path survives the restore, so the gradient below is placed in plain figure
        // coordinates.
        cairo_restore(cr);
        fillVertical(cr, hex(0xE8E4F0), hex(0xFFFFFF), P::eyeY - 25, P::eyeY + 5);
        // fillVertical leaves the path behind. Without this it would join the next eye, and after
        // the loop it would widen the clip in drawIris.
        cairo_new_path(cr);
    }
    drawIris(cr, lk, darker(lk.iris, 0.25), 0);
}

// Gives the height at which drawWithShortLegs places a point: unchanged down to the hinge, with
// the distance below it multiplied by kLegSqueeze. Both must use the same mapping, or positions
// computed here miss the drawn legs.
double squeezedY(double y) {
    return y <= kLegHinge ? y : kLegHinge + (y - kLegHinge) * kLegSqueeze;
}

// Renders draw into a group once, then paints it in two pieces: unchanged above the hinge and
// squashed vertically below it. The callback works in ordinary figure coordinates and needs no
// knowledge of the squeeze.
void drawWithShortLegs(cairo_t* cr, const std::function<void(cairo_t*)>& draw) {
    cairo_push_group(cr);
    draw(cr);
    cairo_pattern_t* layer = cairo_pop_group(cr);
    cairo_pattern_set_filter(layer, CAIRO_FILTER_GOOD);
    // Two pixel-exact halves (clips without antialiasing), so no seam shows at the hinge.
    const cairo_antialias_t antialias = cairo_get_antialias(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_save(cr);
    cairo_rectangle(cr, -4000, -4000, 8000, 4000 + kLegHinge);
    cairo_clip(cr);
    cairo_set_source(cr, layer);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_rectangle(cr, -4000, kLegHinge, 8000, 4000);
    cairo_clip(cr);
    cairo_translate(cr, 0, kLegHinge);
    cairo_scale(cr, 1, kLegSqueeze);
    cairo_translate(cr, 0, -kLegHinge);
    // Cairo ties a source to the transform in force when it is set. Setting it before the scale
    // would leave the legs at full length.
    cairo_set_source(cr, layer);
    cairo_paint(cr);
    cairo_restore(cr);
    // The setting was changed outside the save and restore pairs, so it has to be put back by
    // hand.
    cairo_set_antialias(cr, antialias);
    cairo_pattern_destroy(layer);
}

// Eye whites must be on cr before this call. Painted afterwards, they would lie over the lids and
// lashes.
void drawBody(cairo_t* cr, int girl, const BodyOptions& opt) {
    // On a group of its own: opening the eyes clears only the body, not what lies below it.
    cairo_push_group(cr);
    drawBodyLayer(cr, girl, opt);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Paints from back to front: rear hair, skin, underwear, robe, face, features and fringe. The face
// follows the robe so the chin stays above the collar and the neck.
void drawBodyLayer(cairo_t* cr, int girl, const BodyOptions& opt) {
    const GirlLook& lk = girlLook(girl);
    if (opt.baseHair) {
        drawBaseHairBack(cr, lk);
    }
    // Skin silhouette: outline every part first, then fill them one by one (their windings
    // differ), so the joints merge without seams.
    auto part = [&](cairo_t* c, int i) {
        cairo_new_path(c);
        const int side = (i % 2) ? 1 : -1;
        double cx, hw, hx, hy, hhw;
        switch (i / 2) {
            case 0:
                pathLeg(c, side, 590, 1050, 0);
                break;
            case 1:
                legAt(side, 1050, cx, hw);
                ellipse(c, cx + side * 2, 1078, 15, 26);
                break;
            case 2:
                pathArm(c, side, 0, 1, 0);
                break;
            case 3:
                armPoint(side, 1, hx, hy, hhw);
                // At the wrist t = 1, so the left hand is centred at x 205, y 635 and overlaps the
                // end of the arm.
                ellipse(c, hx - side * 1, hy + 20, 13, 18);
                break;
            case 4:
                ellipse(c, 320 + side * (lk.faceWidth - 3), P::earY, 11, 17);
                // Centred 3 px inside the edge of the face, which is painted later and hides the
                // inner half of the ear.
                break;
            case 5:
                // A round joint that fills the corner between arm and torso.
                ellipse(c, 320 + side * 62, 386, 20, 20);
                break;
            case 6:
                pathTorso(c, 0);
                break;
            default:
                // Reaches from behind the face down into the torso, so both ends are covered by
                // neighbouring shapes.
                cairo_rectangle(c, 303, 270, 34, 90);
                break;
        }
    };
    constexpr int kParts = 16;
    for (int i = 0; i < kParts; ++i) {
        part(cr, i);
        setColor(cr, inkOf(lk.skin));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
    for (int i = 0; i < kParts; ++i) {
        part(cr, i);
        setColor(cr, lk.skin);
        cairo_fill(cr);
    }
    // Soft shading: under the chin, inner arms, knees.
    cairo_pattern_t* neck = cairo_pattern_create_linear(0, 300, 0, 330);
    cairo_pattern_add_color_stop_rgba(neck, 0, 0.45, 0.2, 0.2, 0.28);
    cairo_pattern_add_color_stop_rgba(neck, 1, 0.45, 0.2, 0.2, 0);
    cairo_rectangle(cr, 303, 296, 34, 40);
    cairo_set_source(cr, neck);
    cairo_fill(cr);
    cairo_pattern_destroy(neck);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, 320 + side * 6, 372);
        cairo_curve_to(cr, 320 + side * 20, 368, 320 + side * 34, 370, 320 + side * 44, 376);
        double cx, hw;
        // Takes the knee's centre from the leg tables, x 290 on the left and 350 on the right, so
        // the crease follows a change of the leg.
        legAt(side, 830, cx, hw);
        cairo_move_to(cr, cx - 8, 832);
        cairo_curve_to(cr, cx - 3, 838, cx + 3, 838, cx + 8, 832);
    }
    setColor(cr, darker(lk.skin, 0.3), 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (opt.underwear) {
        drawUnderwear(cr, lk);
    }
    if (opt.robe) {
        drawRobe(cr);
    }
    // Face over the neck.
    cairo_new_path(cr);
    pathFace(cr, lk, 0);
    strokeFill(cr, lk.skin, 5);
    drawFaceFeatures(cr, lk, opt);
    // Needs both options: baseHair without fringe gives just the hair behind the head.
    if (opt.baseHair && opt.fringe) {
        drawFringe(cr, lk, lk.baseHair, lk.hair);
    }
}

// Paints one makeup layer in figure coordinates; variant 0 or less means none, and categories
// without a case draw nothing. Palettes hold nine colours and wrap, so variant 10 takes the first
// again. The special shapes test the variant number itself and don't wrap with them.
void drawMakeup(cairo_t* cr, int girl, int category, int variant) {
    if (variant <= 0) {
        return;
    }
    const GirlLook& lk = girlLook(girl);
    const int v = variant;
    switch (category) {
        case 1: {  // blush
            static const std::uint32_t kBlush[] = {0xFF6F91, 0xFF9A76, 0xFF5E62, 0xE85D9E, 0xFFB3C6,
                                                   0xC86BFA, 0xFF8A5C, 0xF25C8A, 0xFF7AB8};
            const Rgb c = hex(kBlush[(v - 1) % 9]);
            for (int side : {-1, 1}) {
                const double x = 320 + side * 58, y = 238;
                if (v == 5) {  // hearts
                    heart(cr, x, y, 24);
                    setColor(cr, c, 0.75);
                    cairo_fill(cr);
                    continue;
                }
                cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 1, x, y, 25);
                cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.7);
                cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
                cairo_set_source(cr, g);
                ellipse(cr, x, y, 28, 19);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
                if (v == 3 || v == 8) {  // freckles or sparkles on the cheek
                    // Seeding from the variant and side gives each cheek its own scatter. Variant
                    // 3 uses seeds 31 and 33.
                    Rng rng(static_cast<std::uint64_t>(v * 10 + side + 2));
                    for (int k = 0; k < 5; ++k) {
                        const double fx = x + rng.real(-14, 14), fy = y + rng.real(-8, 8);
                        if (v == 3) {
                            ellipse(cr, fx, fy, 1.6, 1.6);
                            setColor(cr, hex(0x8A4A3A), 0.7);
                        } else {
                            star(cr, fx, fy, 3.5, 1.4, 4);
                            setColor(cr, {1, 1, 1}, 0.9);
                        }
                        cairo_fill(cr);
                    }
                }
                if (v == 9) {  // diagonal stripes
                    for (int k = -1; k <= 1; ++k) {
                        cairo_move_to(cr, x - 8 + k * 8, y + 6);
                        cairo_line_to(cr, x + k * 8, y - 6);
                    }
                    setColor(cr, darker(c, 0.1), 0.8);
                    cairo_set_line_width(cr, 2.2);
                    cairo_stroke(cr);
                }
            }
            break;
        }
        case 2: {  // eye shadow on the lids
            static const std::uint32_t kShadow[] = {0xB06AD9, 0x4FA3E0, 0xE0708F,
                                                    0x5BBF8A, 0xE8A04A, 0x7A5BE0,
                                                    0xD94AA8, 0x3FC4C4, 0xC9A25E};
            const Rgb c = hex(kShadow[(v - 1) % 9]);
            for (int side : {-1, 1}) {
                const double ex = P::faceX + side * P::eyeDX, ey = P::eyeY;
                // The shadow's height above the lid is 22, 28 or 34 px, repeating every three
                // variants.
                const double reach = 22 + (v % 3) * 6;
                // The group lets the eye be cut out of the shadow without erasing what is already
                // on cr.
                cairo_push_group(cr);
                cairo_new_path(cr);
                cairo_move_to(cr, ex - side * (lk.eyeWidth + 2), ey + 3);
                cairo_curve_to(cr, ex - side * lk.eyeWidth, ey - lk.eyeTop - reach, ex,
                               ey - lk.eyeTop - reach * 1.2,
                               ex + side * (lk.eyeWidth + 8 + (v % 2) * 6),
                               ey - lk.eyeTilt - 6 - (v % 2) * 4);
                cairo_line_to(cr, ex + side * lk.eyeWidth, ey - lk.eyeTilt + 4);
                cairo_line_to(cr, ex - side * lk.eyeWidth, ey + 6);
                cairo_close_path(cr);
                // Fades from nothing at the upper edge to its strongest at the eye line.
                cairo_pattern_t* g = cairo_pattern_create_linear(0, ey - lk.eyeTop - reach, 0, ey);
                cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.0);
                cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, 0.65);
                cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.85);
                cairo_set_source(cr, g);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
                // Never over the eye itself.
                cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
                pathEye(cr, lk, side);
                cairo_fill(cr);
                // Switches back to normal painting, since the glitter would otherwise punch holes.
                cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                if (v >= 7) {  // glitter
                    Rng rng(static_cast<std::uint64_t>(v * 7 + side + 5));
                    for (int k = 0; k < 7; ++k) {
                        star(cr, ex + rng.real(-18, 18), ey - lk.eyeTop - rng.real(0, 10), 2.6, 1,
                             4);
                    }
                    setColor(cr, {1, 1, 1}, 0.9);
                    cairo_fill(cr);
                }
                cairo_pop_group_to_source(cr);
                cairo_paint(cr);
            }
            break;
        }
        case 3: {  // eyebrows
            // Variants up to 6 follow the girl's hair, darkened by 0.18, 0.26 or 0.10 in turn.
            // Higher ones have a fixed colour for any girl.
            const Rgb base = v <= 6 ? darker(lk.hair, 0.1 + 0.08 * (v % 3))
                                    : hex(v == 7   ? 0x3A2418
                                          : v == 8 ? 0x6B3E26
                                                   : 0x1E1414);
            for (int side : {-1, 1}) {
                drawBrow(cr, lk, side, v, base, 1.0);
            }
            break;
        }
        case 4: {  // eyelashes
            const Rgb c = v == 6 ? hex(0x5B2A86) : v == 9 ? hex(0x2A4D8F) : hex(0x1E1018);
            // Variants differ in number and length: variant 3 has 10 lashes with a base length of
            // 12.6, variant 4 has 4 with 14.8.
            const int count = 4 + (v % 4) * 2;
            const double len = 6 + (v % 5) * 2.2;
            for (int side : {-1, 1}) {
                const double ex = P::faceX + side * P::eyeDX, ey = P::eyeY;
                for (int k = 0; k < count; ++k) {
                    // t runs from 0.25 to 1. Its start lies a little to the nose side of the eye's
                    // centre, at 0.475 of the half-width.
                    const double t = 0.25 + 0.75 * k / std::max(1, count - 1);
                    // Along the upper lid from the middle to the outer corner.
                    const double x = ex + side * (t * 2 - 1) * lk.eyeWidth * 0.95;
                    const double y =
                        ey - lk.eyeTop * std::sin(M_PI * (0.15 + t * 0.7)) * 1.0 - t * lk.eyeTilt;
                    // Measured from straight up and turned outwards, from about 24 degrees at the
                    // first lash to 63 at the outer corner. The length grows along with it, from
                    // 0.75 to 1.2 times len.
                    const double ang = -M_PI / 2 + side * (0.2 + t * 0.9);
                    cairo_move_to(cr, x, y);
                    cairo_line_to(cr, x + std::cos(ang) * len * (0.6 + t * 0.6),
                                  y + std::sin(ang) * len * (0.6 + t * 0.6));
                }
                if (v % 3 == 0) {  // lower lashes
                    for (int k = 0; k < 4; ++k) {
                        const double x = ex + side * (-6 + k * 7);
                        const double y = ey + lk.eyeBottom + 1;
                        cairo_move_to(cr, x, y);
                        cairo_line_to(cr, x + side * 2, y + 5);
                    }
                }
                setColor(cr, c);
                cairo_set_line_width(cr, v >= 7 ? 3.0 : 2.2);
                cairo_stroke(cr);
            }
            break;
        }
        case 6: {  // eyes (iris colour and pupil)
            static const std::uint32_t kIris[] = {0x3F8FE0, 0x3DB36B, 0x8A5BD6, 0xB0762E, 0xE0A030,
                                                  0x7D8A99, 0xE25D9B, 0x2CB5B0, 0xD2433F};
            // Variants 5 and 7 get the star and heart pupils.
            drawIris(cr, lk, hex(kIris[(v - 1) % 9]), v == 5 ? 1 : v == 7 ? 2 : 0);
            break;
        }
        case 7: {  // lips
            static const std::uint32_t kLips[] = {0xE0264B, 0xFF6F91, 0xFF7F50, 0xA3214E, 0xD99A8A,
                                                  0x9B4DCA, 0xFF4FA3, 0xC2185B, 0xF2546E};
            const Rgb c = hex(kLips[(v - 1) % 9]);
            // At least 2 px wider on either side than the bare mouth, so the painted lips cover
            // its corners.
            const double mw = lk.mouthWidth + 2 + (v % 3), y = P::mouthY;
            cairo_new_path(cr);
            cairo_move_to(cr, 320 - mw, y);
            // Two curves meet at a dip in the middle, 4 px above the mouth line, and form the bow
            // of the upper lip.
            cairo_curve_to(cr, 320 - mw * 0.6, y - 8, 320 - 4, y - 8, 320, y - 4);
            cairo_curve_to(cr, 320 + 4, y - 8, 320 + mw * 0.6, y - 8, 320 + mw, y);
            cairo_curve_to(cr, 320 + mw * 0.55, y + 13, 320 - mw * 0.55, y + 13, 320 - mw, y);
            cairo_close_path(cr);
            fillVertical(cr, c, darker(c, 0.2), y - 8, y + 12);
            setColor(cr, darker(c, 0.4));
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
            cairo_move_to(cr, 320 - mw + 2, y);
            cairo_curve_to(cr, 320 - mw * 0.4, y + 4, 320 + mw * 0.4, y + 4, 320 + mw - 2, y);
            setColor(cr, darker(c, 0.5));
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
            // Gloss.
            ellipse(cr, 320 + 3, y + 6, mw * 0.3, 2.2);
            setColor(cr, {1, 1, 1}, v % 2 ? 0.75 : 0.4);
            cairo_fill(cr);
            break;
        }
        case 10: {  // eyeliner
            static const std::uint32_t kLiner[] = {0x140A10, 0x3B2416, 0x1F3A8A, 0x5B2A86, 0x0F6B5C,
                                                   0x140A10, 0xB0207A, 0x2A2A2A, 0x8A1C1C};
            const Rgb c = hex(kLiner[(v - 1) % 9]);
            // Every third variant has no wing. The others get 6 to 15 px: variant 2 has 6 + 2 * 3
            // = 12.
            const double wing = (v % 3 == 0) ? 0 : 6 + (v % 4) * 3;
            for (int side : {-1, 1}) {
                const double ex = P::faceX + side * P::eyeDX, ey = P::eyeY;
                cairo_new_path(cr);
                pathUpperLid(cr, lk, side, 1.5);
                const double ox = ex + side * lk.eyeWidth, oy = ey - lk.eyeTilt;
                if (wing > 0) {
                    // Continues from the outer corner, where pathUpperLid stopped, and rises 0.7
                    // px for each px outwards.
                    cairo_line_to(cr, ox + side * wing, oy - wing * 0.7);
                }
                setColor(cr, c);
                cairo_set_line_width(cr, 3 + (v % 2) * 2);
                cairo_stroke(cr);
                if (v == 4 || v == 8) {  // dotted lower line
                    for (int k = 0; k < 4; ++k) {
                        ellipse(cr, ex + side * (-8 + k * 7), ey + lk.eyeBottom + 2, 1.5, 1.5);
                    }
                    cairo_fill(cr);
                }
            }
            break;
        }
        default:
            break;
    }
}

namespace {

// One hair style drawn as outlined masses; the face is kept clear afterwards.
void hairMasses(cairo_t* cr, const GirlLook& lk, int style) {
    const double fw = lk.faceWidth, cx = P::faceX;
    cairo_new_path(cr);
    // The cap around the head is part of every style.
    ellipse(cr, cx, 160, fw + 20, 98);
    switch (style) {
        case 1:  // long straight
            for (int side : {-1, 1}) {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, cx + side * (fw + 20), 150);
                cairo_curve_to(cr, cx + side * (fw + 34), 260, cx + side * (fw + 30), 420,
                               cx + side * (fw + 18), 520);
                cairo_line_to(cr, cx + side * (fw - 40), 505);
                cairo_curve_to(cr, cx + side * (fw - 34), 420, cx + side * (fw - 22), 320,
                               cx + side * (fw - 30), 230);
                cairo_close_path(cr);
            }
            break;
        case 2:  // twin tails
            for (int side : {-1, 1}) {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, cx + side * (fw + 5), 110);
                cairo_curve_to(cr, cx + side * (fw + 90), 150, cx + side * (fw + 80), 350,
                               cx + side * (fw + 40), 470);
                cairo_curve_to(cr, cx + side * (fw + 30), 380, cx + side * (fw + 20), 250,
                               cx + side * (fw - 5), 165);
                cairo_close_path(cr);
            }
            break;
        case 3:  // high ponytail
            cairo_new_sub_path(cr);
            cairo_move_to(cr, cx + 20, 70);
            cairo_curve_to(cr, cx + 150, 40, cx + 170, 250, cx + 135, 400);
            cairo_curve_to(cr, cx + 120, 300, cx + 110, 160, cx + 40, 110);
            cairo_close_path(cr);
            break;
        case 4:  // bun on top
            ellipse(cr, cx, 62, 48, 42);
            break;
        case 5:  // long waves
            for (int side : {-1, 1}) {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, cx + side * (fw + 20), 150);
                // Four waves of 95 px take the outer edge from y 200 down to 580. The loop after
                // it climbs back along the inner edge in reverse order, which keeps the outline
                // closed without crossing strands.
                for (int k = 0; k < 4; ++k) {
                    const double y0 = 200 + k * 95;
                    cairo_curve_to(cr, cx + side * (fw + 45), y0, cx + side * (fw + 10), y0 + 45,
                                   cx + side * (fw + 35), y0 + 95);
                }
                cairo_line_to(cr, cx + side * (fw - 30), 560);
                for (int k = 3; k >= 0; --k) {
                    const double y0 = 200 + k * 95;
                    cairo_curve_to(cr, cx + side * (fw - 20), y0 + 60, cx + side * (fw - 45),
                                   y0 + 30, cx + side * (fw - 25), y0);
                }
                cairo_close_path(cr);
            }
            break;
        case 6:  // side braid over the right shoulder
            // Eight overlapping ovals, 32 px apart from y 240 to 464, drift outwards and get
            // slightly narrower.
            for (int k = 0; k < 8; ++k) {
                ellipse(cr, cx + fw - 5 + k * 3, 240 + k * 32, 22 - k * 0.8, 22);
            }
            break;
        case 7:  // pixie: a tight cap with spikes
            for (int k = 0; k < 7; ++k) {
                // Seven spikes spread over the upper half of the head. Each is turned by its own
                // angle, converted to degrees for star.
                const double a = M_PI * (1.05 + k * 0.9 / 6);
                star(cr, cx + std::cos(a) * (fw + 10), 160 + std::sin(a) * 95, 26, 12, 3,
                     a * 180 / M_PI);
            }
            break;
        case 8:  // space buns
            ellipse(cr, cx - 70, 80, 40, 38);
            ellipse(cr, cx + 70, 80, 40, 38);
            break;
        case 9:  // long curls
            for (int side : {-1, 1}) {
                for (int k = 0; k < 10; ++k) {
                    const double y = 170 + k * 34;
                    // Odd curls sit 10 px further out than even ones, which makes the edge uneven.
                    ellipse(cr, cx + side * (fw + 18 + (k % 2) * 10), y, 26, 24);
                    ellipse(cr, cx + side * (fw - 8 + (k % 2) * 6), y + 14, 20, 20);
                }
            }
            break;
        default:  // 10: shoulder bob with flipped ends
            for (int side : {-1, 1}) {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, cx + side * (fw + 20), 150);
                cairo_curve_to(cr, cx + side * (fw + 30), 250, cx + side * (fw + 30), 300,
                               cx + side * (fw + 60), 340);
                cairo_curve_to(cr, cx + side * (fw + 20), 350, cx + side * (fw - 10), 330,
                               cx + side * (fw - 20), 300);
                cairo_line_to(cr, cx + side * (fw - 10), 200);
                cairo_close_path(cr);
            }
            break;
    }
}

}  // namespace

// Draws the whole hair layer for a girl: masses, strands, a cleared face, fringe and bows, in that
// order. The ten shapes repeat, so variant 11 has the shape of 1, while the fringe and the ribbon
// hue follow the variant number itself.
void drawHair(cairo_t* cr, int girl, int variant) {
    if (variant <= 0) {
        return;
    }
    const GirlLook& lk = girlLook(girl);
    const int style = ((variant - 1) % 10) + 1;
    Rgb color = lk.hair;
    if (variant == 7) {
        color = mix(lk.hair, hex(0xFF7EB6), 0.45);
    } else if (variant == 9) {
        color = lighter(lk.hair, 0.12);
    }
    // Draw on a group so the face can be cleared without touching what lies below.
    cairo_push_group(cr);
    hairMasses(cr, lk, style);
    setColor(cr, inkOf(color));
    cairo_set_line_width(cr, 4.5);
    cairo_stroke_preserve(cr);
    setColor(cr, color);
    cairo_fill(cr);
    // Strand lines.
    hairMasses(cr, lk, style);
    cairo_save(cr);
    cairo_clip(cr);
    // Seven strands fan out downwards: the outermost goes from x 410 at the top to x 506 at y 560.
    for (int k = -3; k <= 3; ++k) {
        cairo_move_to(cr, 320 + k * 30, 70);
        cairo_curve_to(cr, 320 + k * 45, 200, 320 + k * 60, 380, 320 + k * 62, 560);
    }
    setColor(cr, darker(color, 0.25), 0.35);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Keep the face (below the hairline) and the neck clear.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // Limits the clearing to y 128 and below, so the cap of hair above the forehead survives.
    cairo_rectangle(cr, 0, 128, 640, 1136);
    cairo_clip(cr);
    pathFace(cr, lk, -1);
    cairo_rectangle(cr, 300, 280, 40, 90);
    cairo_fill(cr);
    // Brings back normal painting before the fringe, which hangs below y 128. Drawn any earlier,
    // it would have been erased together with the face.
    cairo_restore(cr);
    // Fringe of the style and a ribbon or band where the style has one.
    drawFringe(cr, lk, variant + 1, color);
    // Just the tied-up styles get bows: twin tails, ponytail, bun and space buns.
    if (style == 2 || style == 3 || style == 4 || style == 8) {
        const Rgb ribbon = hsv(variant * 47.0, 0.65, 0.95);
        auto bow = [&](double x, double y) {
            heart(cr, x - 9, y, 18);
            heart(cr, x + 9, y, 18);
            ellipse(cr, x, y, 6, 6);
            strokeFill(cr, ribbon, 2.5);
        };
        if (style == 2) {
            // Placed where the tails leave the head, moving with the width of the face. The bows
            // of the other styles have fixed positions, like the hair they hold.
            bow(320 - lk.faceWidth - 8, 125);
            bow(320 + lk.faceWidth + 8, 125);
        } else if (style == 3) {
            bow(352, 78);
        } else if (style == 4) {
            bow(320, 100);
        } else {
            bow(250, 110);
            bow(390, 110);
        }
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

}  // namespace artgen
