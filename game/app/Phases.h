// The game's scenes and its phases in one table: each phase's number, scene, saved key, the
// phase it opens when finished, and its piece and name on the map. The map, the first launch,
// the finished phases, the art set, the monkey, the tests and the benches read it; a new phase
// is a row here and a folder of its scene.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>

#include "engine/base/Geometry.h"
#include "game/app/SavedKeys.h"

namespace phases {

// Every scene the game shows, in the order of a play-through.
enum class SceneId {
    Splash,
    Title,
    GirlSelection,
    Map,
    Spa,
    Makeup,
    Dressup,
    PhotoShoot,
    Contest,
    Judge,
    Vote,
    JudgeSecond,
    Result,
};

struct SceneRow {
    SceneId id;
    const char* name;  // the class of the scene's layer, as the runner reports it
};

inline constexpr SceneRow kScenes[] = {
    {SceneId::Splash, "SplashScreen"},
    {SceneId::Title, "Main_Scrren"},
    {SceneId::GirlSelection, "Level_Screen_Girl"},
    {SceneId::Map, "Level_Screen"},
    {SceneId::Spa, "spa_View"},
    {SceneId::Makeup, "Makeup"},
    {SceneId::Dressup, "Dressup_View"},
    {SceneId::PhotoShoot, "Photo_shoot"},
    {SceneId::Contest, "Contest_View"},
    {SceneId::Judge, "Judge_View"},
    {SceneId::Vote, "Vote_One"},
    {SceneId::JudgeSecond, "Judge_View_2"},
    {SceneId::Result, "Result_View"},
};

struct Phase {
    int number;         // 1.., its saved key is "Which_Phase_Done_<number>"
    SceneId scene;      // what its map piece opens
    int successor;      // the phase its end opens on the map; 0: none
    int mapPiece;       // "Level_Map_<piece>.png", 1..Level_Screen::kPieces
    ve::Vec2 nameAt;    // "Level_Map_name_<number>.png" on the map, in design units
    const char* title;  // the words of that name image (the art set draws them)
};

inline constexpr Phase kPhases[] = {
    {1, SceneId::Spa, 2, 1, {95, 130}, "Spa"},
    {2, SceneId::Makeup, 3, 2, {312, 464}, "Makeup"},
    {3, SceneId::Dressup, 4, 3, {552, 282}, "Dress Up"},
    {4, SceneId::PhotoShoot, 5, 6, {549, 735}, "Photo Shoot"},
    {5, SceneId::Contest, 0, 7, {268, 853}, "Contest"},
};
inline constexpr int kPhaseCount = static_cast<int>(std::size(kPhases));
// The phase open on a first launch.
inline constexpr int kFirstPhase = 1;

// The row of phase `number`, or null.
constexpr const Phase* phase(int number) {
    for (const Phase& p : kPhases)
        if (p.number == number)
            return &p;
    return nullptr;
}
// The row of the phase whose scene is `scene`, or null.
constexpr const Phase* phaseOf(SceneId scene) {
    for (const Phase& p : kPhases)
        if (p.scene == scene)
            return &p;
    return nullptr;
}
// The map piece of phase `number`, 0 when there is no such phase.
constexpr int mapPiece(int number) {
    const Phase* p = phase(number);
    return p ? p->mapPiece : 0;
}
// The reported name of a scene.
constexpr const char* sceneName(SceneId id) {
    for (const SceneRow& row : kScenes)
        if (row.id == id)
            return row.name;
    return "";
}

// The saved key of phase `number`: 1 = open on the map.
inline std::string savedKey(int number) {
    return saved_keys::phaseDone(number);
}
// The saved key the end of `scene`'s phase writes 1 to (its successor's), empty when it opens
// nothing.
inline std::string successorKey(SceneId scene) {
    const Phase* p = phaseOf(scene);
    return p && p->successor != 0 ? savedKey(p->successor) : std::string();
}

}  // namespace phases
