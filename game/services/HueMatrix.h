// The hue rotation of colour space around the grey axis: a 3 x 3 row-major matrix built from
// five elementary rotations, in single precision, and its pre-multiplication by opacity.
#pragma once

using HueMat3 = float[3][3];

// Rows (1, 0, 0), (0, c, s), (0, -s, c).
void xRotateMat(HueMat3& R, float s, float c);
// Rows (c, 0, -s), (0, 1, 0), (s, 0, c).
void yRotateMat(HueMat3& R, float s, float c);
// Rows (c, s, 0), (-s, c, 0), (0, 0, 1).
void zRotateMat(HueMat3& R, float s, float c);
// C = B * A (B on the left), through a temporary, so C may be A or B.
void matrixMult(const HueMat3& A, const HueMat3& B, HueMat3& C);
// M = the rotation by `angle` radians about (1, 1, 1); sin and cos are taken in double
// precision and rounded to float, everything else is float.
void hueMatrix(HueMat3& M, float angle);
// Multiplies all nine elements by alpha.
void premultiplyAlpha(HueMat3& M, float alpha);
