// The manifest: every file-name pattern expanded over its ranges, nothing beyond them, unique
// names and the shared full-figure size.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "tools/artgen/Manifest.h"

namespace {

using vp::assets::AssetKind;
using vp::assets::Recipe;

using vp::assets::numbered;

TEST(Manifest, HoldsTheNamesTheScenesAskFor) {
    const char* const kPresent[] = {
        // Backdrops 0..8, the contest's backdrop 7 and the photo shoot's first one.
        "dressup_use_item_1_0.png", "dressup_use_item_1_7.png", "dressup_use_item_1_8.png",
        // Rival's bumped variant 6 in five-variant categories; category 11 variant 0.
        "dressup_use_item_4_6.png", "dressup_use_item_11_6.png", "dressup_use_item_11_0.png",
        "dressup_use_item_17_6.png", "dressup_use_item_12_6.png",
        // Category 14: the rival's 1, 6, 7, 8, 10.
        "dressup_use_item_14_10.png", "dressup_use_item_14_6.png",
        // Category 5 pulls in 15 variant 1; 15 variant 0 on leaving.
        "dressup_use_item_15_1.png", "dressup_use_item_15_0.png",
        // Category 9 per girl, variant 0 included.
        "dressup_use_item_3_9_10.png", "dressup_use_item_5_9_0.png", "dressup_Thumb_2_9_7.png",
        "dressup_Thumb_18_10.png", "dressup_Thumb_1_8.png", "btn_Colse.png", "video_Btn.png",
        "Dressup_Btn_Penal_18.png", "Dressup_char_5.png", "Dressup_char_5_white_part.png",
        // Makeup on the full figure.
        "DV_use_item_1_0.png", "DV_use_item_1_9.png", "DV_use_item_5_10_9.png",
        "DV_use_item_2_6_0.png",
        // The close-up face.
        "MV_use_item_8_0.png", "MV_use_item_9_9.png", "MV_use_item_3_5_9.png",
        "MV_use_item_1_2_0.png", "MV_girl_4_thumb_item_7_9.png", "MV_thumb_item_10_1.png",
        "MV_Cha_2_White_Eye.png", "MV_girl_3_body.png", "thumb_none.png", "MV_panel_button_10.png",
        // Makeup 5, 8 and 9 are clothing 9, 7 and 13: faces for every variant the dress-up sets.
        "MV_use_item_4_5_10.png", "MV_use_item_8_10.png", "MV_use_item_9_10.png",
        // Spa.
        "Spa_Char_4.png", "brow_left_5.png", "brow_right_1.png", "Spa_penal_tool_1_10.png",
        "use_tool_7_1.png", "use_tool_9_1.png", "use_tool_10.png", "mask_3.png", "Dirt_2.png",
        "Clock_Second.png",
        // Menus and panels, with their odd spellings.
        "Setting_3_off.png", "setting_3.png", "setting_Home.png", "Setting_Camera.png",
        "Level_Map_7.png", "Level_Map_name_5.png", "Selection_Char_5.png", "MS_Char_3_EB.png",
        "RP_Contect.png", "Rate_Close_Button.png", "Conset_table_results_1.png", "Context_bord.png",
        "Yallow_Smoke.png", "hart_2.png", "Result_Coin_3.png",
        // Effects, sounds and fonts.
        "starsExplosion.plist", "sparkel1.plist", "earings.plist", "tap button.mp3", "soap rub.mp3",
        "particle 4.mp3", "particle1.mp3", "appritation_10.mp3", "Shower.mp3", "Marker Felt.ttf",
        "Arial Rounded MT Bold.ttf"};
    for (const char* name : kPresent) {
        EXPECT_TRUE(vp::assets::isKnownAsset(name)) << name;
    }
}

TEST(Manifest, HoldsNothingBeyondThePatternsRanges) {
    const char* const kAbsent[] = {
        "dressup_use_item_1_9.png",      // eight backdrops only
        "dressup_use_item_14_11.png",    // ten dresses
        "dressup_use_item_4_7.png",      // five jackets plus the rival's 6
        "dressup_use_item_9_3.png",      // category 9 exists only per girl
        "dressup_use_item_6_9_1.png",    // girls 1..5
        "dressup_use_item_2_0_0.png",    // no such pattern
        "dressup_Thumb_9_1.png",         // per-girl thumbnails only
        "dressup_Thumb_4_6.png",         // thumbnails stop at the catalogue's count
        "dressup_Thumb_3_0.png",         // variant 0 uses btn_Colse.png
        "DV_use_item_2_1_3.png",         // blush is the same for every girl
        "DV_use_item_1_10.png",          // makeup items 1..9
        "DV_use_item_1_5_3.png",         // no makeup category 5 on the full figure
        "MV_use_item_1_10.png",          // blush items 1..9
        "MV_use_item_2_7_10.png",        // lips items 1..9
        "MV_use_item_2_1_3.png",         // category 1 is not per girl
        "MV_use_item_1_8_3.png",         // neither is 8
        "MV_thumb_item_3_1.png",         // eyebrow thumbnails are per girl
        "MV_girl_1_thumb_item_1_1.png",  // blush thumbnails are not
        "MV_thumb_item_1_10.png",        // the none entry is thumb_none.png
        "setting_5.png",
        "tap_button.mp3",
        "particle5.mp3",
        "appritation_11.mp3",
        "Saved_Image.png",
        "Drawing_Photo_1.png",  // written by the game, not shipped
        ""};
    for (const char* name : kAbsent) {
        EXPECT_FALSE(vp::assets::isKnownAsset(name)) << name;
    }
}

TEST(Manifest, ExpandsEveryClothingCategoryFromZeroToItsLastVariant) {
    for (int c = 1; c <= vp::assets::kClothingCategories; ++c) {
        const int last = vp::assets::clothingMaxVariant(c);
        ASSERT_GE(last, vp::assets::clothingVariantCount(c)) << "category " << c;
        for (int v = 0; v <= last; ++v) {
            for (int g = 1; g <= (c == 9 ? vp::assets::kGirlCount : 1); ++g) {
                const std::string name = c == 9 ? numbered("dressup_use_item_%d_9_%d.png", g, v)
                                                : numbered("dressup_use_item_%d_%d.png", c, v);
                EXPECT_TRUE(vp::assets::isKnownAsset(name)) << name;
            }
        }
        const std::string beyond = numbered("dressup_use_item_%d_%d.png", c, last + 1);
        EXPECT_FALSE(vp::assets::isKnownAsset(beyond)) << beyond;
    }
}

TEST(Manifest, GivesTheCatalogueCounts) {
    const int kCounts[19] = {0, 8, 10, 10, 5, 10, 10, 10, 10, 10, 10, 5, 5, 10, 10, 10, 10, 5, 10};
    for (int c = 0; c <= 18; ++c) {
        EXPECT_EQ(vp::assets::clothingVariantCount(c), kCounts[c]) << "category " << c;
    }
    EXPECT_EQ(vp::assets::clothingVariantCount(19), 0);
    EXPECT_EQ(vp::assets::clothingMaxVariant(14), 10);  // the rival never bumps category 14
    EXPECT_EQ(vp::assets::clothingMaxVariant(11), 6);
}

TEST(Manifest, NamesAreUniqueAndFindAssetAgrees) {
    std::set<std::string> seen;
    for (const auto& e : vp::assets::manifest()) {
        EXPECT_TRUE(seen.insert(e.name).second) << "duplicate " << e.name;
        const auto* found = vp::assets::findAsset(e.name);
        ASSERT_NE(found, nullptr) << e.name;
        EXPECT_EQ(found->name, e.name);
    }
}

TEST(Manifest, FullFigureLayersShareTheScreenSize) {
    for (const auto& e : vp::assets::manifest()) {
        switch (e.recipe) {
            case Recipe::Clothing:
            case Recipe::FullMakeup: {
                // Nothing worn (variant 0) is a tiny empty image; a backdrop never is.
                const int variant = e.recipe == Recipe::Clothing ? e.b : e.c;
                const bool nothingWorn =
                    variant == 0 && !(e.recipe == Recipe::Clothing && e.a == 1);
                EXPECT_EQ(e.width, nothingWorn ? vp::assets::kNothingWornSize : 640) << e.name;
                EXPECT_EQ(e.height, nothingWorn ? vp::assets::kNothingWornSize : 1136) << e.name;
                break;
            }
            case Recipe::Body:
            case Recipe::BodyUnderlay:
            case Recipe::FaceMakeup:
            case Recipe::FaceBody:
            case Recipe::FaceEyeWhites:
            case Recipe::SpaFace:
            case Recipe::SpaDirt:
            case Recipe::SpaMask:
                EXPECT_EQ(e.width, 640) << e.name;
                EXPECT_EQ(e.height, 1136) << e.name;
                break;
            default:
                break;
        }
    }
}

// Trimmed on disk: full-screen layers only, never an image the engine takes as a whole texture
// with 0..1 coordinates (particle textures) nor an opaque picture (backdrops, backgrounds).
TEST(Manifest, OnlyFullScreenLayersAreTrimmed) {
    int trimmed = 0;
    for (const auto& e : vp::assets::manifest()) {
        if (!vp::assets::isTrimmedLayer(e))
            continue;
        ++trimmed;
        EXPECT_EQ(e.kind, AssetKind::Image) << e.name;
        EXPECT_EQ(e.width, 640) << e.name;
        EXPECT_EQ(e.height, 1136) << e.name;
        EXPECT_NE(e.recipe, Recipe::ParticleTexture) << e.name;
        EXPECT_FALSE(e.recipe == Recipe::Clothing && e.a == 1) << e.name << " is a backdrop";
    }
    for (const char* name : {"Dressup_char_3.png", "MV_use_item_2_7_4.png", "DV_use_item_1_5.png",
                             "dressup_use_item_4_9_2.png", "Spa_Char_2.png", "mask_3.png"}) {
        const auto* e = vp::assets::findAsset(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_TRUE(vp::assets::isTrimmedLayer(*e)) << name;
    }
    for (const char* name : {"dressup_use_item_1_3.png", "MV_BG.png", "DV_use_item_1_0.png",
                             "ptex_sparkle.png", "dressup_Thumb_2_3.png"}) {
        const auto* e = vp::assets::findAsset(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_FALSE(vp::assets::isTrimmedLayer(*e)) << name;
    }
    EXPECT_GT(trimmed, 850);
}

TEST(Manifest, KindsFollowTheFileExtensions) {
    for (const auto& e : vp::assets::manifest()) {
        const std::string ext = e.name.substr(e.name.rfind('.'));
        const AssetKind want = ext == ".png"     ? AssetKind::Image
                               : ext == ".plist" ? AssetKind::Particle
                               : ext == ".mp3"   ? AssetKind::Sound
                                                 : AssetKind::Font;
        EXPECT_EQ(e.kind, want) << e.name;
        if (e.kind == AssetKind::Image) {
            EXPECT_GT(e.width, 0) << e.name;
            EXPECT_GT(e.height, 0) << e.name;
        }
        EXPECT_TRUE(ext == ".png" || ext == ".plist" || ext == ".mp3" || ext == ".ttf") << e.name;
    }
}

TEST(Manifest, ParticleTexturesAreImagesOfTheSet) {
    for (int t = 0; t < static_cast<int>(vp::assets::ParticleTex::Count); ++t) {
        const std::string name =
            vp::assets::particleTextureName(static_cast<vp::assets::ParticleTex>(t));
        const auto* e = vp::assets::findAsset(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->kind, AssetKind::Image);
    }
}

}  // namespace
