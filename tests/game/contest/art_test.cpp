// Every image, particle file and sound the contest scenes can ask for is in the art set's
// manifest, for every girl number, every variant a generated girl can draw and every image the
// scenes name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/artgen/Manifest.h"

namespace {

using vp::assets::numbered;

// Builds the full list of file names by hand, fixed names first and then numbered families made by
// nested loops, and the one test looks up each entry in the manifest. The list is not read from
// the scenes, so a name added to a scene must be added here too or it goes unchecked. The check
// runs one way: manifest entries that the list lacks are not noticed.
std::vector<std::string> contestNames() {
    std::vector<std::string> names = {"dressup_use_item_1_7.png",
                                      "Context_BG.png",
                                      "Context_vs.png",
                                      "Context_line.png",
                                      "Context_bord.png",
                                      "Judges_bg.png",
                                      "Judges_Main.png",
                                      "Conset_table_popup.png",
                                      "Conset_table_popup_Btn.png",
                                      "Vote_one_BG_2.png",
                                      "Vote_one_Bg.png",
                                      "Vote_one_text.png",
                                      "Vote_one_Like_Big.png",
                                      "Vote_one_Like_Panel_one.png",
                                      "Vote_one_Like_Panel_two.png",
                                      "hart_1.png",
                                      "hart_2.png",
                                      "Result_BG.png",
                                      "Result_Text.png",
                                      "Result_Popup.png",
                                      "Result_Star_popup.png",
                                      "Result_Star.png",
                                      "Yallow_Smoke.png",
                                      "starsExplosion.plist",
                                      "fix_success.mp3",
                                      "voting_success.mp3",
                                      "voting_fail.mp3",
                                      "fireworks.mp3"};
    for (int n = 1; n <= 3; ++n) {
        names.push_back(numbered("Conset_table_results_%d.png", n));
        names.push_back(numbered("Result_Coin_%d.png", n));
    }
    // Each girl number adds 62 names: two body images, 6 × 9 = 54 three-number items and 6 of
    // category 9. Girl 2, item 10, variant 3 gives DV_use_item_2_10_3.png.
    for (int g = 1; g <= 5; ++g) {
        names.push_back(numbered("Dressup_char_%d.png", g));
        names.push_back(numbered("Dressup_char_%d_white_part.png", g));
        for (int v = 1; v <= 9; ++v) {
            for (int m : {6, 2, 10, 4, 3, 7})
                names.push_back(numbered("DV_use_item_%d_%d_%d.png", g, m, v));
        }
        // Category 9 with any girl number and any variant a rival or contestant draws.
        for (int v = 1; v <= 6; ++v)
            names.push_back(numbered("dressup_use_item_%d_9_%d.png", g, v));
    }
    // These names have two numbers, so the three-number family above does not cover them.
    for (int v = 1; v <= 9; ++v)
        names.push_back(numbered("DV_use_item_1_%d.png", v));
    // Clothing: 1..6 (a bumped rival draw), 14 only its choices, 11 also 0.
    for (int c = 2; c <= 18; ++c) {
        // Category 9 names carry a girl number and were added in the girl loop; 14 has gaps in its
        // variants and gets its own list below. The other 15 categories give 6 names each.
        if (c == 9 || c == 14)
            continue;
        for (int v = 1; v <= 6; ++v)
            names.push_back(numbered("dressup_use_item_%d_%d.png", c, v));
    }
    for (int v : {1, 6, 7, 8, 10})
        names.push_back(numbered("dressup_use_item_14_%d.png", v));
    // Variant 0 lies outside the loop's 1 to 6, so it is added by itself.
    names.push_back("dressup_use_item_11_0.png");
    return names;
}

TEST(ContestArt, EveryNameTheShowCanAskForIsInTheManifest) {
    // EXPECT rather than ASSERT keeps the loop going, so one run reports every absent name.
    for (const std::string& name : contestNames())
        EXPECT_NE(vp::assets::findAsset(name), nullptr) << name;
}

}  // namespace
