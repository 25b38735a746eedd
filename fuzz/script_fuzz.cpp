// libFuzzer target for the runner's script reader and checker: the input is read through a pipe
// as the runner reads a script file (readScript), then checked whole (checkScript). Every line
// gives a command, nothing, or one error, never two of them, at its own line number; a line over
// the length limit is an error; a byte-order mark before the first line changes nothing; a
// command's numbers are finite and as many as its kind takes. Broken contracts trap.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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

void checkCommand(const velvet::Command& c) {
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

// The lines as std::getline gives them: a last line without its newline counts, an empty
// remainder after the last newline does not.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The input through a pipe into readScript, as the runner reads `--script -`.
std::string readThroughPipe(std::string_view input) {
    int fds[2];
    fuzz::require(::pipe(fds) == 0);
    size_t written = 0;
    while (written < input.size()) {  // max_len keeps the input within the pipe's buffer
        ssize_t n = ::write(fds[1], input.data() + written, input.size() - written);
        fuzz::require(n > 0);
        written += static_cast<size_t>(n);
    }
    ::close(fds[1]);
    std::string text;
    const std::string error = velvet::readScript(fds[0], text);
    ::close(fds[0]);
    fuzz::require(error.empty());  // far below the size limit
    return text;
}

velvet::CheckedScript check(const std::string& text) {
    std::istringstream in(text);
    return velvet::checkScript(in, "f");
}

bool sameOutcome(const velvet::CheckedScript& a, const velvet::CheckedScript& b) {
    if (a.commands.size() != b.commands.size() || a.errors.size() != b.errors.size())
        return false;
    for (size_t i = 0; i < a.errors.size(); ++i)
        if (a.errors[i].where != b.errors[i].where || a.errors[i].message != b.errors[i].message)
            return false;
    for (size_t i = 0; i < a.commands.size(); ++i)
        if (a.commands[i].where != b.commands[i].where ||
            a.commands[i].command.kind != b.commands[i].command.kind ||
            a.commands[i].command.text != b.commands[i].command.text)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string text = readThroughPipe(input);

    // The reader keeps every line whole up to the limit and one byte more of a longer one.
    const std::vector<std::string_view> inLines = linesOf(input), kept = linesOf(text);
    fuzz::require(inLines.size() == kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        if (inLines[i].size() <= velvet::kMaxScriptLineBytes + 1)
            fuzz::require(kept[i] == inLines[i]);
        else
            fuzz::require(kept[i] == inLines[i].substr(0, velvet::kMaxScriptLineBytes + 1));
    }

    // Every line is a command, nothing or one error, in order, at its own number.
    const velvet::CheckedScript script = check(text);
    size_t command = 0, error = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        std::string_view line = kept[i];
        if (i == 0 && line.substr(0, velvet::kByteOrderMark.size()) == velvet::kByteOrderMark)
            line.remove_prefix(velvet::kByteOrderMark.size());
        const std::string where = "f:" + std::to_string(i + 1);
        const bool tooLong = line.size() > velvet::kMaxScriptLineBytes;
        const velvet::ParsedLine parsed = tooLong ? velvet::ParsedLine{} : velvet::parseLine(line);
        if (tooLong || !parsed.ok()) {
            fuzz::require(!parsed.command.has_value());
            fuzz::require(error < script.errors.size());
            fuzz::require(script.errors[error].where == where);
            fuzz::require(!script.errors[error].message.empty());
            ++error;
        } else if (parsed.command) {
            fuzz::require(command < script.commands.size());
            fuzz::require(script.commands[command].where == where);
            fuzz::require(script.commands[command].command.kind == parsed.command->kind);
            checkCommand(script.commands[command].command);
            ++command;
        }
    }
    fuzz::require(command == script.commands.size() && error == script.errors.size());

    // A byte-order mark before the first line is skipped, so it changes nothing.
    if (text.rfind(velvet::kByteOrderMark, 0) != 0 && !text.empty())
        fuzz::require(sameOutcome(script, check(std::string(velvet::kByteOrderMark) + text)));
    // A line over the limit added at the end is one more error, and nothing else changes.
    if (text.empty() || text.back() == '\n') {
        const velvet::CheckedScript longer =
            check(text + std::string(velvet::kMaxScriptLineBytes + 1, 'w') + "\n");
        fuzz::require(longer.errors.size() == script.errors.size() + 1);
        fuzz::require(longer.commands.size() == script.commands.size());
        fuzz::require(longer.errors.back().where == "f:" + std::to_string(kept.size() + 1));
    }
    return 0;
}
