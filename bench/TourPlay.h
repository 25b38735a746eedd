// The README tour as a player plays it, for the benches that play the whole game: its lines
// without the screenshots (a player takes none).
#pragma once

#include <fstream>
#include <iostream>
#include <string>

namespace benchplay {

inline std::string tourWithoutScreenshots() {
    std::string text;
    std::ifstream in(VP_TOUR_SCRIPT);
    if (!in)
        std::cerr << "bench: cannot read the tour " << VP_TOUR_SCRIPT << "\n";
    for (std::string line; std::getline(in, line);)
        if (line.rfind("screenshot", 0) != 0)
            text += line + "\n";
    return text;
}

}  // namespace benchplay
