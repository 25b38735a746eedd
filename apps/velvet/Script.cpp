// Parsing of one script line: tokens, argument counts, numbers and the fire events' table.
#include "apps/velvet/Script.h"

#include <array>
#include <charconv>
#include <cmath>

namespace velvet {

namespace {

struct CommandInfo {
    std::string_view name;
    CommandKind kind;
    const char* usage;  // the arguments, for the error message
};

constexpr std::array<CommandInfo, 19> kCommands = {{
    {"wait", CommandKind::Wait, "S"},
    {"tap", CommandKind::Tap, "X Y"},
    {"press", CommandKind::Press, "X Y"},
    {"move", CommandKind::Move, "X Y"},
    {"release", CommandKind::Release, "X Y"},
    {"drag", CommandKind::Drag, "X1 Y1 X2 Y2 S"},
    {"back", CommandKind::Back, ""},
    {"scene", CommandKind::Scene, ""},
    {"tree", CommandKind::Tree, ""},
    {"store", CommandKind::Store, ""},
    {"set", CommandKind::Set, "KEY bool|int|float VALUE"},
    {"sounds", CommandKind::Sounds, ""},
    {"host", CommandKind::Host, ""},
    {"fire", CommandKind::Fire, "EVENT [ARG]"},
    {"screenshot", CommandKind::Screenshot, "FILE"},
    {"background", CommandKind::Background, ""},
    {"foreground", CommandKind::Foreground, ""},
    {"expect-scene", CommandKind::ExpectScene, "NAME"},
    {"quit", CommandKind::Quit, ""},
}};

struct FireInfo {
    std::string_view name;
    FireEvent event;
    bool takesHeight;
};

constexpr std::array<FireInfo, 11> kFireEvents = {{
    {"reward-success", FireEvent::RewardSuccess, false},
    {"reward-failed", FireEvent::RewardFailed, false},
    {"banner", FireEvent::Banner, true},
    {"banner-reset", FireEvent::BannerReset, false},
    {"share-done", FireEvent::ShareDone, false},
    {"volume-off", FireEvent::VolumeOff, false},
    {"volume-on", FireEvent::VolumeOn, false},
    {"admob-banner", FireEvent::AdmobBanner, true},
    {"admob-banner-failed", FireEvent::AdmobBannerFailed, false},
    {"admob-presented", FireEvent::AdmobPresented, false},
    {"admob-dismissed", FireEvent::AdmobDismissed, false},
}};

std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

std::optional<float> parseFloat(std::string_view token) {
    float value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> parseInt(std::string_view token) {
    int value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Built by appending: GCC 12 at -O3 reports a false -Wrestrict on `"literal" + std::string`.
std::string quoted(std::string_view token) {
    std::string out(1, '\'');
    out += token;
    out += '\'';
    return out;
}

}  // namespace

std::string_view fireEventName(FireEvent event) {
    for (const FireInfo& info : kFireEvents)
        if (info.event == event)
            return info.name;
    return "?";
}

ParsedLine parseLine(std::string_view line) {
    ParsedLine result;
    if (size_t hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    std::vector<std::string_view> tokens = split(line);
    if (tokens.empty())
        return result;

    const CommandInfo* info = nullptr;
    for (const CommandInfo& s : kCommands)
        if (s.name == tokens[0])
            info = &s;
    if (!info) {
        result.error = "unknown command " + quoted(tokens[0]);
        return result;
    }
    std::vector<std::string_view> args(tokens.begin() + 1, tokens.end());
    auto usage = [&] {
        std::string text = "usage: " + std::string(info->name);
        if (*info->usage)
            text += std::string(" ") + info->usage;
        return text;
    };
    auto wrongCount = [&](size_t lo, size_t hi) {
        if (args.size() >= lo && args.size() <= hi)
            return false;
        result.error = usage();
        return true;
    };

    Command command;
    command.kind = info->kind;
    // Reads args[from..] as finite numbers into command.numbers.
    auto numbers = [&](size_t from, size_t count) {
        for (size_t i = from; i < from + count; ++i) {
            std::optional<float> v = parseFloat(args[i]);
            if (!v) {
                result.error = "not a number: " + quoted(args[i]) + " (" + usage() + ")";
                return false;
            }
            command.numbers.push_back(*v);
        }
        return true;
    };

    switch (info->kind) {
        case CommandKind::Wait:
            if (wrongCount(1, 1) || !numbers(0, 1))
                return result;
            if (command.numbers[0] < 0) {
                result.error = "negative time " + quoted(args[0]);
                return result;
            }
            break;
        case CommandKind::Tap:
        case CommandKind::Press:
        case CommandKind::Move:
        case CommandKind::Release:
            if (wrongCount(2, 2) || !numbers(0, 2))
                return result;
            break;
        case CommandKind::Drag:
            if (wrongCount(5, 5) || !numbers(0, 5))
                return result;
            if (command.numbers[4] < 0) {
                result.error = "negative time " + quoted(args[4]);
                return result;
            }
            break;
        case CommandKind::Set: {
            if (wrongCount(3, 3))
                return result;
            command.text = std::string(args[0]);
            std::string_view type = args[1], value = args[2];
            if (type == "bool") {
                command.valueType = ValueType::Bool;
                if (value == "true" || value == "1") {
                    command.boolValue = true;
                } else if (value == "false" || value == "0") {
                    command.boolValue = false;
                } else {
                    result.error = "not a bool: " + quoted(value) + " (true or false)";
                    return result;
                }
            } else if (type == "int") {
                command.valueType = ValueType::Int;
                std::optional<int> v = parseInt(value);
                if (!v) {
                    result.error = "not an int: " + quoted(value);
                    return result;
                }
                command.intValue = *v;
            } else if (type == "float") {
                command.valueType = ValueType::Float;
                std::optional<float> v = parseFloat(value);
                if (!v) {
                    result.error = "not a float: " + quoted(value);
                    return result;
                }
                command.floatValue = *v;
            } else {
                result.error = "unknown type " + quoted(type) + " (" + usage() + ")";
                return result;
            }
            break;
        }
        case CommandKind::Fire: {
            if (wrongCount(1, 2))
                return result;
            const FireInfo* fire = nullptr;
            for (const FireInfo& f : kFireEvents)
                if (f.name == args[0])
                    fire = &f;
            if (!fire) {
                std::string names;
                for (const FireInfo& f : kFireEvents)
                    names += (names.empty() ? "" : ", ") + std::string(f.name);
                result.error = "unknown event " + quoted(args[0]) + " (one of " + names + ")";
                return result;
            }
            command.event = fire->event;
            if (fire->takesHeight) {
                if (args.size() != 2) {
                    result.error = "usage: fire " + std::string(fire->name) + " HEIGHT";
                    return result;
                }
                if (!numbers(1, 1))
                    return result;
                if (command.numbers[0] < 0) {
                    result.error = "negative height " + quoted(args[1]);
                    return result;
                }
            } else if (args.size() != 1) {
                result.error = "usage: fire " + std::string(fire->name);
                return result;
            }
            break;
        }
        case CommandKind::Screenshot:
        case CommandKind::ExpectScene:
            if (wrongCount(1, 1))
                return result;
            command.text = std::string(args[0]);
            break;
        default:
            if (wrongCount(0, 0))
                return result;
            break;
    }
    result.command = std::move(command);
    return result;
}

}  // namespace velvet
