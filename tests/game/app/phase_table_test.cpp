// The table of phases holds together: numbers from 1 in order, each successor the next row (the
// last opens nothing), map pieces distinct and on the map, every phase's scene a scene of the
// table, and each phase's saved key the one the map reads.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/app/Phases.h"
#include "game/menus/Level_Screen.h"

namespace {

TEST(PhaseTable, NumbersSuccessorsAndPiecesHoldTogether) {
    std::set<int> pieces;
    for (int i = 0; i < phases::kPhaseCount; ++i) {
        const phases::Phase& p = phases::kPhases[i];
        EXPECT_EQ(p.number, i + 1);
        EXPECT_EQ(p.successor, i + 1 < phases::kPhaseCount ? i + 2 : 0) << p.number;
        EXPECT_GE(p.mapPiece, 1);
        EXPECT_LE(p.mapPiece, Level_Screen::kPieces);
        EXPECT_TRUE(pieces.insert(p.mapPiece).second) << "piece " << p.mapPiece << " twice";
        EXPECT_NE(std::string(phases::sceneName(p.scene)), "") << p.number;
        EXPECT_EQ(phases::phaseOf(p.scene), &p);
        EXPECT_EQ(phases::phase(p.number), &p);
        EXPECT_EQ(phases::savedKey(p.number), "Which_Phase_Done_" + std::to_string(p.number));
    }
    EXPECT_EQ(phases::phase(phases::kFirstPhase), &phases::kPhases[0]);
    EXPECT_EQ(phases::phase(0), nullptr);
    EXPECT_EQ(phases::mapPiece(phases::kPhaseCount + 1), 0);
}

TEST(PhaseTable, EachPhaseEndOpensItsSuccessorsKeyAndTheLastOpensNone) {
    EXPECT_EQ(phases::successorKey(phases::SceneId::Spa), "Which_Phase_Done_2");
    EXPECT_EQ(phases::successorKey(phases::SceneId::PhotoShoot), "Which_Phase_Done_5");
    EXPECT_EQ(phases::successorKey(phases::SceneId::Contest), "");
    EXPECT_EQ(phases::successorKey(phases::SceneId::Map), "") << "no phase";
}

}  // namespace
