// The hue rotation as the shader applies it: out_j = sum_i texel_i * M[i][j].
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "game/services/HueMatrix.h"

namespace {

using Rgb = std::array<float, 3>;

// Treats the texel as a row vector, so row i of M says where input channel i goes. Pure red {1, 0,
// 0} simply returns row 0. Using columns instead would turn the hue the opposite way.
Rgb rotate(const HueMat3& M, const Rgb& t) {
    Rgb out{};
    for (int j = 0; j < 3; ++j)
        out[j] = t[0] * M[0][j] + t[1] * M[1][j] + t[2] * M[2][j];
    return out;
}

void expectRgb(const Rgb& got, const Rgb& want, float tolerance = 1e-5f) {
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(got[j], want[j], tolerance) << "component " << j;
}

constexpr float kPi = std::numbers::pi_v<float>;

// An input colour, an angle in radians and the colour expected after the turn.
struct HueCase {
    const char* what;
    float angle;
    Rgb in;
    Rgb out;
};

void PrintTo(const HueCase& c, std::ostream* os) {
    *os << c.what;
}

class HueRotation : public testing::TestWithParam<HueCase> {};

TEST_P(HueRotation, MapsColours) {
    const HueCase& c = GetParam();
    HueMat3 M;
    hueMatrix(M, c.angle);
    expectRgb(rotate(M, c.in), c.out);
}

// The turn is about the grey axis, so equal components stay put. A half turn maps v to twice its
// mean minus v: red has mean 1/3, giving 2/3 - 1 = -1/3 and 2/3 twice. The negative value is
// expected, as nothing is clamped here.
INSTANTIATE_TEST_SUITE_P(
    Cases, HueRotation,
    testing::Values(
        HueCase{"zero keeps red", 0, {1, 0, 0}, {1, 0, 0}},
        HueCase{"zero keeps a mix", 0, {0.2f, 0.5f, 0.9f}, {0.2f, 0.5f, 0.9f}},
        HueCase{"third turns red to green", 2 * kPi / 3, {1, 0, 0}, {0, 1, 0}},
        HueCase{"third turns green to blue", 2 * kPi / 3, {0, 1, 0}, {0, 0, 1}},
        HueCase{"third turns blue to red", 2 * kPi / 3, {0, 0, 1}, {1, 0, 0}},
        HueCase{"half turns red to cyan", kPi, {1, 0, 0}, {-1.0f / 3, 2.0f / 3, 2.0f / 3}},
        HueCase{"grey stays grey", 1.234f, {0.4f, 0.4f, 0.4f}, {0.4f, 0.4f, 0.4f}},
        HueCase{"full turn is identity", 2 * kPi, {0.1f, 0.7f, 0.3f}, {0.1f, 0.7f, 0.3f}}),
    [](const testing::TestParamInfo<HueCase>& info) {
        // Test names may hold only letters, digits and underscores, so "zero keeps red" becomes
        // "zero_keeps_red". The cast matters because std::isalnum is undefined for negative char
        // values.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(HueMatrix, ZeroIsIdentityWithinRounding) {
    HueMat3 M;
    hueMatrix(M, 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(M[r][c], r == c ? 1.0f : 0.0f, 1e-6f);
}

TEST(HueMatrix, ThirdTurnIsThePermutation) {
    HueMat3 M;
    hueMatrix(M, 2 * kPi / 3);
    // Row 0 has its 1 in column 1, which sends red to green; rows 1 and 2 send green to blue and
    // blue to red.
    const float want[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(M[r][c], want[r][c], 1e-6f) << r << "," << c;
}

TEST(HueMatrix, RotationKeepsLength) {
    // A pure rotation: rows stay orthonormal for any angle.
    for (float angle : {0.3f, 1.7f, -2.2f, 5.9f}) {
        HueMat3 M;
        hueMatrix(M, angle);
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                // The dot product of rows a and b must be 1 for a row with itself and 0 for two
                // different rows.
                float dot = M[a][0] * M[b][0] + M[a][1] * M[b][1] + M[a][2] * M[b][2];
                EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-5f) << angle;
            }
        }
    }
}

TEST(HueMatrix, MatrixMultPutsTheSecondOnTheLeftAndMayAlias) {
    HueMat3 A = {{1, 2, 0}, {0, 1, 0}, {0, 0, 1}};
    HueMat3 B = {{1, 0, 0}, {3, 1, 0}, {0, 0, 1}};
    HueMat3 C;
    // Row 1 of B is {3, 1, 0}, so C[1][1] = 3 * 2 + 1 * 1 = 7. The opposite order, A * B, would
    // give 1 there, so this element reveals the order.
    matrixMult(A, B, C);  // C = B * A
    EXPECT_FLOAT_EQ(C[1][0], 3);
    EXPECT_FLOAT_EQ(C[1][1], 7);
    EXPECT_FLOAT_EQ(C[0][1], 2);
    // The output is also an input here, so elements must not be overwritten while they are still
    // needed; C from the call above is the reference.
    matrixMult(A, B, B);  // in place
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(B[r][c], C[r][c]);
}

// Both matrices come from the same angle and only P is scaled, so M keeps the unscaled values to
// compare with.
TEST(HueMatrix, PremultiplyScalesEveryElement) {
    HueMat3 M;
    hueMatrix(M, 0.8f);
    HueMat3 P;
    hueMatrix(P, 0.8f);
    premultiplyAlpha(P, 128.0f / 255);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(P[r][c], M[r][c] * (128.0f / 255));
}

}  // namespace
