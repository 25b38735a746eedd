// checkArtFolder: each manifest entry's file looked at by its kind; images through the engine's
// own PNG layout reader, so "the right size" means what the game will see.
#include "tools/artcheck/ArtCheck.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "engine/base/ImageInfo.h"
#include "tools/artgen/Manifest.h"

namespace vp::artcheck {

namespace {

namespace fs = std::filesystem;
using vp::assets::AssetEntry;
using vp::assets::AssetKind;

// Returns up to `bytes` bytes from the start of the file. The buffer is cut to what was really
// read, so a short file gives a shorter string and one that cannot be opened gives an empty
// string; callers check the length before indexing.
std::string head(const fs::path& path, size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    std::string text(bytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(bytes));
    text.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    return text;
}

std::string size(float w, float h) {
    return std::to_string(static_cast<int>(w)) + " x " + std::to_string(static_cast<int>(h));
}

// Empty when the file fits its entry, else what is wrong.
std::string problemOf(const AssetEntry& e, const fs::path& path) {
    std::error_code ec;
    // With an error_code the call does not throw, and a path that cannot be examined is reported
    // as missing.
    if (!fs::exists(path, ec))
        return "missing";
    if (!fs::is_regular_file(path, ec))
        return "not a regular file";
    switch (e.kind) {
        case AssetKind::Image: {
            const auto layout = ve::readPngLayout(path.string());
            if (!layout)
                return "not a PNG file";
            const ve::Size whole = layout->logicalSize;
            if (static_cast<int>(whole.width) != e.width ||
                static_cast<int>(whole.height) != e.height)
                return "is " + size(whole.width, whole.height) + ", the manifest wants " +
                       size(static_cast<float>(e.width), static_cast<float>(e.height));
            return {};
        }
        case AssetKind::Sound: {
            const std::string h = head(path, 3);
            const bool id3 = h == "ID3";
            // Without an ID3 tag an MP3 starts with a frame sync of eleven set bits: 0xff, then a
            // byte whose top three bits are set. 0xfb passes, as 0xfb & 0xe0 is 0xe0. The length
            // test comes first because h may be empty.
            const bool frame = h.size() >= 2 && static_cast<unsigned char>(h[0]) == 0xff &&
                               (static_cast<unsigned char>(h[1]) & 0xe0) == 0xe0;
            return id3 || frame ? "" : "not an MP3 file";
        }
        case AssetKind::Particle:
            // The tag has to appear within the first 512 bytes; the rest of the file is not read.
            return head(path, 512).find("<plist") != std::string::npos
                       ? ""
                       : "not a particle file (an XML plist)";
        case AssetKind::Font: {
            const std::string h = head(path, 4);
            // The first tag begins with a NUL, so its length is given explicitly; built from the
            // bare literal it would be an empty string.
            static const std::array<std::string, 3> kTags = {std::string("\0\1\0\0", 4), "OTTO",
                                                             "true"};
            return std::find(kTags.begin(), kTags.end(), h) != kTags.end()
                       ? ""
                       : "not a TrueType or OpenType font";
        }
    }
    return {};
}

}  // namespace

Report checkArtFolder(const std::string& dir) {
    Report report;
    std::unordered_set<std::string> known;
    for (const AssetEntry& e : vp::assets::manifest()) {
        known.insert(e.name);
        ++report.checked;
        if (std::string problem = problemOf(e, fs::path(dir) / e.name); !problem.empty())
            report.wrong.push_back({e.name, std::move(problem)});
    }
    std::error_code ec;
    // If the folder cannot be listed, the error_code overload yields an empty range: `extra` stays
    // empty while the loop above has already reported the entries it could not find.
    for (const auto& f : fs::directory_iterator(dir, ec)) {
        const std::string name = f.path().filename().string();
        // Names starting with a dot, such as those desktop systems leave behind, are not noted.
        if (!known.count(name) && name[0] != '.')
            report.extra.push_back(name);
    }
    // Directory order is unspecified, so sorting keeps the report the same from run to run.
    std::sort(report.extra.begin(), report.extra.end());
    return report;
}

}  // namespace vp::artcheck
