// Checks an art folder against the art set's manifest, for artists who replace generated files:
// every file the game names is there, an image is a PNG of the manifest's size (a trimmed one
// standing for that size), a sound an MP3, a particle file a plist, a font a TrueType or
// OpenType file. Files the manifest does not name are noted, never wrong.
#pragma once

#include <string>
#include <vector>

namespace vp::artcheck {

struct Finding {
    std::string file;     // the file name in the folder
    std::string problem;  // "missing", "is 320 x 568, the manifest wants 640 x 1136", ...
};

struct Report {
    std::vector<Finding> wrong;      // each makes the folder unusable as it is
    std::vector<std::string> extra;  // files the game never loads
    size_t checked = 0;              // manifest entries looked at
};

Report checkArtFolder(const std::string& dir);

}  // namespace vp::artcheck
