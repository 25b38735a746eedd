// The tour as a player sees it: at each of its screenshots, every control a player taps and every
// label a player reads lies inside the 640 x 1136 frame, or wholly outside it where the game
// parks it (the next page of a bar, a list not chosen, a button slid away). Boxes are the
// harness's world boxes, cut by the scroll views that clip them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/inspect/Inspect.h"
#include "apps/velvet/ScriptRunner.h"
#include "apps/velvet/Session.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;
using ve::test::Harness;

// Images a player taps or reads, by the start of their names.
constexpr const char* kControls[] = {
    // title, girl selection, settings panel, rate popup
    "mainscreen_Play", "mainscreen_Sound", "mainscreen_More", "Dressup_Next", "Level_previous",
    "setting_", "Setting_", "RP_Star", "RP_Rate", "RP_Contect", "Rate_Close_Button",
    // the phase map: its pieces and their name ribbons
    "Level_Map_",
    // spa: tools, page arrows, the cucumber slices
    "Spa_penal_tool", "LevelDone_next", "Spa_cucumber_panel",
    // makeup: category buttons, arrows, the list, the slider's knob
    "MV_panel_button", "MV_next_arrow", "MV_thumb_item", "MV_girl_1_thumb", "MV_girl_2_thumb",
    "MV_girl_3_thumb", "MV_girl_4_thumb", "MV_girl_5_thumb", "thumb_none",
    "Color_Changes_Buttons_img",
    // dress-up and photo shoot
    "Dressup_Btn_Penal", "dressup_Thumb", "btn_Colse", "Apply_Btn", "Done_Btn", "Photo_Shoot_BG",
    "Photo_Shoot_Camera",
    // contest: the popup's button, the like buttons, the boards and titles read
    "Conset_table_popup_Btn", "Vote_one_Like_Big", "Vote_one_text", "Context_bord", "Result_Text",
    "RP_Rate_Us"};

bool isControlImage(const std::string& file) {
    return std::any_of(std::begin(kControls), std::end(kControls),
                       [&](const char* prefix) { return file.rfind(prefix, 0) == 0; });
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string sourceFile(const std::string& relative) {
    const char* source = std::getenv("VP_SOURCE_DIR");
    return std::string(source ? source : ".") + "/" + relative;
}

// The tour cut at its screenshots: the commands before each one (the shot itself dropped).
std::vector<std::pair<std::string, std::string>> tourUpToEachShot() {
    std::istringstream in(readFile(sourceFile("apps/velvet/scripts/tour.txt")));
    std::vector<std::pair<std::string, std::string>> parts;
    std::string chunk;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("screenshot ", 0) == 0) {
            parts.emplace_back(chunk, fs::path(line.substr(11)).filename().string());
            chunk.clear();
        } else {
            chunk += line + "\n";
        }
    }
    return parts;
}

// The part of the node's box its scroll views let show (empty when they hide it all).
ve::Rect visiblePart(const ve::Node* node) {
    ve::Rect box = Harness::worldBox(node);
    for (const ve::Node* up = node->getParent(); up; up = up->getParent()) {
        if (dynamic_cast<const ve::ScrollView*>(up)) {
            const ve::Rect view = Harness::worldBox(up);
            const float x0 = std::max(box.getMinX(), view.getMinX());
            const float y0 = std::max(box.getMinY(), view.getMinY());
            const float x1 = std::min(box.getMaxX(), view.getMaxX());
            const float y1 = std::min(box.getMaxY(), view.getMaxY());
            if (x1 <= x0 || y1 <= y0)
                return {};
            box = ve::Rect(x0, y0, x1 - x0, y1 - y0);
        }
    }
    return box;
}

struct Stray {
    std::string what;
    ve::Rect box;
};

// Controls and labels on stage that lie part in, part out of the frame.
std::vector<Stray> straysOn(const ve::Node* scene) {
    constexpr float kSlack = 0.5f;  // rounding of scaled boxes
    const ve::Rect frame(0, 0, 640, 1136);
    std::vector<Stray> strays;
    std::vector<const ve::Node*> todo{scene};
    while (!todo.empty()) {
        const ve::Node* node = todo.back();
        todo.pop_back();
        for (const ve::Node* child : node->getChildren())
            todo.push_back(child);
        std::string what;
        if (auto* sprite = dynamic_cast<const ve::Sprite*>(node);
            sprite && isControlImage(sprite->getFileName()))
            what = sprite->getFileName();
        else if (auto* label = dynamic_cast<const ve::Label*>(node))
            what = "label \"" + label->getString() + "\"";
        if (what.empty() || !Harness::isShown(node))
            continue;
        const ve::Rect box = visiblePart(node);
        if (box.size.width <= 0 || box.size.height <= 0 || !box.intersectsRect(frame))
            continue;  // hidden by its list, scaled to nothing, or parked off screen
        if (box.getMinX() < -kSlack || box.getMinY() < -kSlack ||
            box.getMaxX() > frame.getMaxX() + kSlack || box.getMaxY() > frame.getMaxY() + kSlack)
            strays.push_back({what, box});
    }
    return strays;
}

TEST(TourFrame, WhatAPlayerTapsOrReadsLiesInsideTheFrameAtEveryShot) {
    std::string pattern = (fs::temp_directory_path() / "velvet-frame-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;

    velvet::Session::Config config;
    config.dataDir = folder + "/data";
    const char* assets = std::getenv("VP_ASSET_DIR");
    config.assetDir = assets ? assets : "";
    config.drawing = false;  // boxes only: nothing need be drawn
    std::string error;
    std::unique_ptr<velvet::Session> session = velvet::Session::create(config, error);
    ASSERT_TRUE(session) << error;

    const auto parts = tourUpToEachShot();
    ASSERT_FALSE(parts.empty());
    std::vector<std::string> scenes;
    for (const auto& [commands, shot] : parts) {
        std::ostringstream out, err;
        velvet::ScriptRunner runner(*session, out, err);
        std::istringstream in(commands);
        ASSERT_EQ(runner.run(in, "tour.txt"), velvet::ScriptRunner::kOk) << shot << "\n"
                                                                         << err.str();
        const ve::Scene* scene = ve::Director::getInstance()->getRunningScene();
        ASSERT_NE(scene, nullptr) << shot;
        scenes.push_back(inspect::sceneLayerName(scene));
        for (const Stray& s : straysOn(scene)) {
            ADD_FAILURE() << shot << " (" << scenes.back() << "): " << s.what << " at x "
                          << s.box.getMinX() << "-" << s.box.getMaxX() << ", y " << s.box.getMinY()
                          << "-" << s.box.getMaxY() << " runs past the frame's edge";
        }
    }
    // Every scene of the tour was looked at.
    for (const char* name : {"SplashScreen", "Main_Scrren", "Level_Screen_Girl", "Level_Screen",
                             "spa_View", "Makeup", "Dressup_View", "Photo_shoot", "Contest_View",
                             "Judge_View", "Vote_One", "Judge_View_2", "Result_View"})
        EXPECT_NE(std::find(scenes.begin(), scenes.end(), name), scenes.end()) << name;

    session.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace
