// The girls: their looks, the shared body geometry of the full figure (640 x 1136, girl centre
// (320, 568)), the face with its makeup and hair, and the close-up zoom of the same drawing.
#pragma once

#include <cairo.h>

#include <functional>

#include "tools/artgen/Canvas.h"

namespace artgen {

struct GirlLook {
    Rgb skin;
    Rgb hair;
    Rgb iris;
    Rgb lips;
    Rgb underwear;
    double faceWidth;   // half-width of the face
    double eyeWidth;    // half-width of an eye opening
    double eyeTop;      // height of the eye above its centre line
    double eyeBottom;   // depth below it
    double eyeTilt;     // outer corner raised by this much
    double mouthWidth;  // half-width of the mouth
    int baseHair;       // style of the short hair in the body image, 0..4
};

const GirlLook& girlLook(int girl);  // girl 1..5; other numbers give girl 1

// Fixed points of the full figure, in image pixels (y down).
struct FigurePoints {
    static constexpr double faceX = 320, faceY = 200;
    static constexpr double eyeY = 188, eyeDX = 47;  // eyes at faceX -/+ eyeDX
    static constexpr double browY = 152;
    static constexpr double mouthY = 266;
    static constexpr double chinY = 312;
    static constexpr double earY = 204, earDX = 92;
    static constexpr double shoulderY = 362;
    static constexpr double waistY = 505;
    static constexpr double hipY = 585;
};

// The close-up zoom: the full figure's face scaled so that the eyes land on the makeup and spa
// scenes' eye points (208, 489) and (421, 489) in image pixels.
void applyCloseUp(cairo_t* cr);

// Outline colour of a skin or fabric tone.
Rgb inkOf(Rgb c);

// Body paths (sub-paths added to the current path).
void pathTorso(cairo_t* cr, double grow);
void pathArm(cairo_t* cr, int side, double t0, double t1, double grow);  // side -1 left, +1 right
void pathLeg(cairo_t* cr, int side, double y0, double y1, double grow);
void pathFace(cairo_t* cr, const GirlLook& look, double grow);
void pathEye(cairo_t* cr, const GirlLook& look, int side);
// A point on the arm from shoulder (t = 0) to wrist (t = 1).
void armPoint(int side, double t, double& x, double& y, double& halfWidth);
// Centre x and half-width of a leg at height y.
void legAt(int side, double y, double& cx, double& halfWidth);
// Half-width of the torso at height y.
double torsoHalfWidth(double y);

// Runs `draw` (full-figure coordinates) and paints what it drew with everything below the knee
// line kLegHinge squeezed up by kLegSqueeze: the standing figure's feet end above the dress-up's
// bottom bar and the stage's boards, and every layer of a girl (body, clothes, hair) shares the
// same squeeze, so they still fit each other.
inline constexpr double kLegHinge = 660;
inline constexpr double kLegSqueeze = 0.72;
void drawWithShortLegs(cairo_t* cr, const std::function<void(cairo_t*)>& draw);
// Where a full-figure point at image height y ends up after the squeeze.
double squeezedY(double y);

// Whole layers, drawn in full-figure coordinates.
struct BodyOptions {
    bool brows = true;     // the spa draws its brows as separate sprites
    bool baseHair = true;  // the spa hides the hair under its towel
    bool fringe = true;
    bool underwear = true;
    bool robe = false;  // the spa's bathrobe over the shoulders
};
void drawBody(cairo_t* cr, int girl, const BodyOptions& opt = {});
void drawEyeWhites(cairo_t* cr, int girl);
// Makeup category (1 blush, 2 eye shadow, 3 brows, 4 lashes, 6 eyes, 7 lips, 10 liner).
void drawMakeup(cairo_t* cr, int girl, int category, int variant);
void drawBrow(cairo_t* cr, const GirlLook& look, int side, int style, Rgb color, double alpha);
// Clothing category 9: the girl's hair in one of the catalogue's styles.
void drawHair(cairo_t* cr, int girl, int variant);

}  // namespace artgen
