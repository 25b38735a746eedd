// The contact sheets written beside the set: every image at a reduced size, and girls composed
// from the written files the way the scenes stack them.
#pragma once

#include <string>

namespace artgen {

// Reads the generated images back from assetDir and writes `<prefix>contact_sheet.png` and
// `<prefix>contact_girls.png`. Returns an empty string on success, else the reason.
std::string writeContactSheets(const std::string& assetDir, const std::string& prefix);

}  // namespace artgen
