// The spa's tools by name: their ids (the number in each tool's image names), their kinds, and
// the table of where each lies on the five-page panel. A tool added here is counted, built,
// activated with its page and handed its touches without a change to the scene.
#pragma once

#include <array>
#include <cstddef>

#include "engine/base/Geometry.h"

namespace spa {

// A tool's id is its icon's number ("Spa_penal_tool_1_<id>.png", "use_tool_<id>.png"); the
// two cucumber slices dragged from the panel have ids of their own.
enum ToolId : int {
    kNoTool = 0,
    kMask1 = 1,
    kShower1 = 2,
    kMask2 = 3,
    kShower2 = 4,
    kMask3 = 5,
    kShower3 = 6,
    kTweezers = 7,
    kPimpleTool = 8,
    kCucumbers = 9,
    kSteamer = 10,
    kSliceLeft = 100,   // "use_tool_9_1.png", panel place (179, 169)
    kSliceRight = 201,  // "use_tool_9.png", panel place (258, 169)
};

enum class ToolKind { Mask, Shower, Tweezers, Pimple, Cucumbers, Steamer };

struct ToolRow {
    ToolId id;
    ToolKind kind;
    int page;
    ve::Vec2 icon;  // page coordinates
    int mask;       // masks and showers: the mask image they paint or rinse (0..2); else -1
    int dirt;       // showers: the dirt layer rinsed with the mask (0, 1), or -1
    bool restsOnPanel;
    ve::Vec2 rest;   // where the in-hand image lies when the tool rests on the panel
    ve::Vec2 stamp;  // masks: where a stamp lands relative to the stroke point
};

// In id order: row i is tool i + 1.
inline constexpr ToolRow kTools[] = {
    {kMask1, ToolKind::Mask, 0, {203, 173}, 0, -1, false, {}, {-30, 65}},
    {kShower1, ToolKind::Shower, 0, {440, 240}, 0, 0, false, {}, {}},
    {kMask2, ToolKind::Mask, 1, {191, 171}, 1, -1, true, {225, 254}, {-30, 110}},
    {kShower2, ToolKind::Shower, 1, {440, 240}, 1, 1, false, {}, {}},
    {kMask3, ToolKind::Mask, 2, {180, 173}, 2, -1, true, {240, 234}, {-30, 110}},
    {kShower3, ToolKind::Shower, 2, {440, 240}, 2, -1, false, {}, {}},
    {kTweezers, ToolKind::Tweezers, 3, {205, 162}, -1, -1, false, {}, {}},
    {kPimpleTool, ToolKind::Pimple, 3, {454, 166}, -1, -1, false, {}, {}},
    {kCucumbers, ToolKind::Cucumbers, 4, {214, 162}, -1, -1, false, {}, {}},
    {kSteamer, ToolKind::Steamer, 4, {458, 213}, -1, -1, false, {}, {}},
};

inline constexpr int kToolCount = static_cast<int>(std::size(kTools));

constexpr int pageCount() {
    int last = 0;
    for (const ToolRow& row : kTools)
        last = row.page > last ? row.page : last;
    return last + 1;
}
inline constexpr int kPageCount = pageCount();

constexpr bool idsInOrder() {
    for (int i = 0; i < kToolCount; ++i)
        if (kTools[i].id != i + 1)
            return false;
    return true;
}
static_assert(idsInOrder(), "row i of the tool table is tool i + 1");

// The row of a panel tool (1..kToolCount); null for the slices and anything else.
constexpr const ToolRow* rowOf(int tool) {
    return tool >= 1 && tool <= kToolCount ? &kTools[tool - 1] : nullptr;
}

}  // namespace spa
