// The dress-up and photo-shoot art: every name those scenes ask for is in the manifest, the
// backdrops (variant 0 included) are opaque rooms, clothing sits on every girl's body, and every
// worn item changes colour visibly when its hue is turned.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/tools/artgen/RunArtgen.h"
#include "tests/tools/artgen/WholePng.h"
#include "tools/artgen/Manifest.h"

namespace fs = std::filesystem;
using vp::assets::clothingVariantCount;
using vp::assets::isKnownAsset;

namespace {

using vp::assets::numbered;

// Every file the dress-up scene and the photo shoot name, expanded over their ranges.
std::vector<std::string> dressupAndPhotoNames() {
    std::vector<std::string> names = {"Side_Penal.png",
                                      "btn_Colse.png",
                                      "video_Btn.png",
                                      "Apply_Btn_1.png",
                                      "Apply_Btn_2.png",
                                      "Apply_Btn_3.png",
                                      "Done_Btn.png",
                                      "Dressup_Next.png",
                                      "Setting_Camera.png",
                                      "Color_Changes_Panle_img_bg.png",
                                      "Color_Changes_Panle_img.png",
                                      "Color_Changes_Panle1_img.png",
                                      "Color_Changes_Buttons_img.png",
                                      "Photo_Shoot_BG_Change.png",
                                      "Photo_Shoot_Camera.png",
                                      "Photo_Shoot_Frame.png",
                                      "Photo_Shoot_1.plist",
                                      "Photo_Shoot_2.plist",
                                      "successParticles.plist",
                                      "Complete_Particle.plist",
                                      "camera.mp3",
                                      "tap button.mp3",
                                      "particle1.mp3",
                                      "Marker Felt.ttf"};
    for (int i = 1; i <= 10; ++i)
        names.push_back(numbered("appritation_%d.mp3", i));
    for (int g = 1; g <= 5; ++g) {
        names.push_back(numbered("Dressup_char_%d.png", g));
        names.push_back(numbered("Dressup_char_%d_white_part.png", g));
        for (int m : {2, 3, 4, 6, 7, 10})
            for (int v = 0; v <= 9; ++v)
                names.push_back(numbered("DV_use_item_%d_%d_%d.png", g, m, v));
    }
    for (int v = 0; v <= 9; ++v)
        names.push_back(numbered("DV_use_item_1_%d.png", v));
    for (int c = 1; c <= 18; ++c) {
        names.push_back(numbered("Dressup_Btn_Penal_%d.png", c));
        for (int v = 0; v <= clothingVariantCount(c); ++v) {
            for (int g = 1; g <= (c == 9 ? 5 : 1); ++g) {
                names.push_back(c == 9 ? numbered("dressup_use_item_%d_9_%d.png", g, v)
                                       : numbered("dressup_use_item_%d_%d.png", c, v));
                if (v > 0)
                    names.push_back(c == 9 ? numbered("dressup_Thumb_%d_9_%d.png", g, v)
                                           : numbered("dressup_Thumb_%d_%d.png", c, v));
            }
        }
    }
    return names;
}

TEST(DressupArt, EveryNameTheScenesAskForIsInTheManifest) {
    const auto names = dressupAndPhotoNames();
    EXPECT_GT(names.size(), 700u);
    for (const std::string& name : names)
        EXPECT_TRUE(isKnownAsset(name)) << name;
}

// --- Generated files ---

using artgen_test::runArtgen;

struct Rgba {
    int width = 0, height = 0;
    std::vector<unsigned char> px;  // straight RGBA, top row first
    const unsigned char* at(int x, int y) const { return &px[(y * width + x) * 4]; }
    unsigned alpha(int x, int y) const { return at(x, y)[3]; }
};

// The whole image (a trimmed layer placed on its page).
bool readPng(const fs::path& path, Rgba& out) {
    std::ifstream f(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)),
                                           std::istreambuf_iterator<char>());
    return artgen_test::decodeWholePng(bytes, out.width, out.height, out.px);
}

// Opaque rows and columns of an image: [x0, x1] x [y0, y1]; false when it is empty.
bool inkBox(const Rgba& img, int& x0, int& y0, int& x1, int& y1) {
    x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.alpha(x, y) > 128) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    return x1 >= 0;
}

// Mean change (RGB distance, 0..441) of the opaque pixels when the hue turns by pi, the way the
// hue sprite turns colours about the grey axis.
double hueChange(const Rgba& img) {
    const double c = std::cos(M_PI), s = std::sin(M_PI), k = 1.0 / 3.0, q = std::sqrt(k);
    double m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] =
                (i == j ? c : 0) + k * (1 - c) + (i == j ? 0 : ((j - i + 3) % 3 == 1 ? -q : q)) * s;
    double sum = 0;
    long n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const unsigned char* p = img.at(x, y);
            if (p[3] < 200)
                continue;
            double d2 = 0;
            for (int i = 0; i < 3; ++i) {
                const double v =
                    std::clamp(m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2], 0.0, 255.0);
                d2 += (v - p[i]) * (v - p[i]);
            }
            sum += std::sqrt(d2);
            ++n;
        }
    return n ? sum / n : 0;
}

class DressupFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string tmpl = (fs::temp_directory_path() / "dressup_art_XXXXXX").string();
        dir_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
        std::vector<std::string> args = {dir_};
        for (const char* glob : {"dressup_use_item_*", "Dressup_char_*"}) {
            args.push_back("--only");
            args.push_back(glob);
        }
        status_ = runArtgen(args);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!dir_.empty())
            fs::remove_all(dir_, ec);
    }
    static Rgba load(const std::string& name) {
        Rgba img;
        EXPECT_TRUE(readPng(fs::path(dir_) / name, img)) << name;
        return img;
    }
    static std::string dir_;
    static int status_;
};
std::string DressupFiles::dir_;
int DressupFiles::status_ = -1;

TEST_F(DressupFiles, EveryBackdropIsAnOpaqueFullScreenPicture) {
    ASSERT_EQ(status_, 0);
    for (int v = 0; v <= clothingVariantCount(1); ++v) {
        const Rgba img = load(numbered("dressup_use_item_1_%d.png", v));
        ASSERT_EQ(img.width, 640);
        ASSERT_EQ(img.height, 1136);
        long seeThrough = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                seeThrough += img.alpha(x, y) < 255;
        EXPECT_EQ(seeThrough, 0) << "backdrop " << v << " lets the black through";
    }
}

TEST_F(DressupFiles, NothingWornIsAnEmptyImage) {
    ASSERT_EQ(status_, 0);
    for (int c = 2; c <= 18; ++c) {
        const Rgba img =
            load(c == 9 ? "dressup_use_item_3_9_0.png" : numbered("dressup_use_item_%d_0.png", c));
        long seen = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                seen += img.alpha(x, y) != 0;
        EXPECT_EQ(seen, 0) << "category " << c << " shows something for nothing worn";
        EXPECT_LE(img.width * img.height, 64) << "category " << c;
    }
}

TEST_F(DressupFiles, ClothesSitOnEveryGirlsBody) {
    ASSERT_EQ(status_, 0);
    for (int g = 1; g <= 5; ++g) {
        const Rgba body = load(numbered("Dressup_char_%d.png", g));
        int bx0, by0, bx1, by1;
        ASSERT_TRUE(inkBox(body, bx0, by0, bx1, by1)) << "girl " << g;
        // The figure is centred on the girl centre's column.
        EXPECT_NEAR((bx0 + bx1) / 2.0, 320.0, 4.0) << "girl " << g;
        // Shoes end where her feet end; the hair covers the top of her head.
        const Rgba shoes = load("dressup_use_item_16_1.png");
        int sx0, sy0, sx1, sy1;
        ASSERT_TRUE(inkBox(shoes, sx0, sy0, sx1, sy1));
        EXPECT_NEAR(sy1, by1, 14) << "girl " << g << ": shoes float or sink";
        const Rgba hair = load(numbered("dressup_use_item_%d_9_1.png", g));
        int hx0, hy0, hx1, hy1;
        ASSERT_TRUE(inkBox(hair, hx0, hy0, hx1, hy1)) << "girl " << g;
        EXPECT_NEAR((hx0 + hx1) / 2.0, 320.0, 12.0) << "girl " << g;
        // (Girl 4's own curls, in the body image, reach a little higher than any style.)
        EXPECT_LE(hy0, by0 + 30) << "girl " << g << ": hair below the top of the head";
        // A top covers her chest, a skirt her hips (the girl centre, y 568 from the bottom).
        EXPECT_EQ(load("dressup_use_item_18_1.png").alpha(320, 430), 255u);
        EXPECT_GT(body.alpha(320, 430), 0u) << "girl " << g;
        EXPECT_EQ(load("dressup_use_item_2_1.png").alpha(320, 568), 255u);
        EXPECT_GT(body.alpha(320, 568), 0u) << "girl " << g;
    }
}

TEST_F(DressupFiles, EveryWornItemChangesColourWhenTinted) {
    ASSERT_EQ(status_, 0);
    for (int c = 2; c <= 18; ++c) {
        for (int v = 1; v <= clothingVariantCount(c); ++v) {
            // Category 9 is the girl's own hair, black for some girls: girl 1's set stands in.
            const std::string name = c == 9 ? numbered("dressup_use_item_1_9_%d.png", v)
                                            : numbered("dressup_use_item_%d_%d.png", c, v);
            const double change = hueChange(load(name));
            EXPECT_GT(change, 40.0) << name << " barely changes with its tint";
        }
    }
}

}  // namespace
