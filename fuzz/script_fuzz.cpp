// libFuzzer target for the runner's automation-script parser: every line of the input is
// parsed. A line gives a command, nothing, or an error, never two of them; a command's numbers
// are finite and as many as its kind takes. Broken contracts trap.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "apps/velvet/Script.h"
#include "fuzz/FuzzSupport.h"

namespace {

size_t numbersOf(velvet::CommandKind kind) {
    using K = velvet::CommandKind;
    switch (kind) {
        case K::Wait:
            return 1;
        case K::Tap:
        case K::Press:
        case K::Move:
        case K::Release:
            return 2;
        case K::Drag:
            return 5;
        default:
            return 0;
    }
}

void checkLine(std::string_view line) {
    const velvet::ParsedLine parsed = velvet::parseLine(line);
    if (!parsed.ok()) {
        fuzz::require(!parsed.command.has_value());
        return;
    }
    if (!parsed.command)
        return;
    const velvet::Command& c = *parsed.command;
    for (float v : c.numbers)
        fuzz::require(std::isfinite(v));
    if (c.kind == velvet::CommandKind::Fire)
        fuzz::require(c.numbers.size() <= 1);
    else
        fuzz::require(c.numbers.size() == numbersOf(c.kind));
    if (c.kind == velvet::CommandKind::Set || c.kind == velvet::CommandKind::Screenshot ||
        c.kind == velvet::CommandKind::ExpectScene || c.kind == velvet::CommandKind::ExpectImage)
        fuzz::require(!c.text.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        checkLine(text.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
