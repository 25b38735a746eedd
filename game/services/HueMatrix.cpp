// The hue rotation matrix, step by step as the hue sprite's shader expects it.
#include "game/services/HueMatrix.h"

#include <cmath>
#include <cstring>

// Builds the colour matrix for a hue angle by tilting the grey axis onto z, turning about z and
// undoing the tilt. Opacity is multiplied in afterwards, since hueMatrix overwrites whatever M
// held.
void xRotateMat(HueMat3& R, float s, float c) {
    R[0][0] = 1, R[0][1] = 0, R[0][2] = 0;
    R[1][0] = 0, R[1][1] = c, R[1][2] = s;
    R[2][0] = 0, R[2][1] = -s, R[2][2] = c;
}

void yRotateMat(HueMat3& R, float s, float c) {
    R[0][0] = c, R[0][1] = 0, R[0][2] = -s;
    R[1][0] = 0, R[1][1] = 1, R[1][2] = 0;
    R[2][0] = s, R[2][1] = 0, R[2][2] = c;
}

void zRotateMat(HueMat3& R, float s, float c) {
    R[0][0] = c, R[0][1] = s, R[0][2] = 0;
    R[1][0] = -s, R[1][1] = c, R[1][2] = 0;
    R[2][0] = 0, R[2][1] = 0, R[2][2] = 1;
}

void matrixMult(const HueMat3& A, const HueMat3& B, HueMat3& C) {
    HueMat3 T;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            T[row][col] = B[row][0] * A[0][col] + B[row][1] * A[1][col] + B[row][2] * A[2][col];
        }
    }
    std::memcpy(C, T, sizeof T);
}

void hueMatrix(HueMat3& M, float angle) {
    HueMat3 R;
    xRotateMat(M, 0.70710677f, 0.70710677f);
    yRotateMat(R, -0.57735026f, 0.8164966f);
    // M is passed as B, so each step appends R on the right: M = M * R. Taken as a row vector,
    // grey (1, 1, 1) is now at about (0, 0, 1.732), so the z turn leaves it alone. The last two
    // rotations reverse the first two in opposite order.
    matrixMult(R, M, M);
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    zRotateMat(R, s, c);
    matrixMult(R, M, M);
    yRotateMat(R, 0.57735026f, 0.8164966f);
    matrixMult(R, M, M);
    xRotateMat(R, -0.70710677f, 0.70710677f);
    matrixMult(R, M, M);
}

void premultiplyAlpha(HueMat3& M, float alpha) {
    for (auto& row : M) {
        for (float& v : row)
            v *= alpha;
    }
}
