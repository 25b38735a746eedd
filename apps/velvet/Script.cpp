// Reading a script (with its limits) and parsing one line: tokens, the command table (each
// command's argument shape and --help line), numbers, the fire events' table and the escaped
// excerpts that messages quote.
#include "apps/velvet/Script.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <span>

namespace velvet {

namespace {

using Args = std::span<const std::string_view>;

// The reader type needs this name for its first parameter, while the struct itself holds a reader,
// so one of the two has to be declared ahead.
struct CommandInfo;
// Reads the arguments (already counted) into the command; an error message when they do not fit.
using ArgumentReader = std::string (*)(const CommandInfo& info, Args args, Command& command);

// A command and the shape of its arguments: how many, and how they are read.
struct CommandInfo {
    // Compared whole and case-sensitively with the first token of a line.
    std::string_view name;
    CommandKind kind;
    const char* usage;  // the arguments, for the error message
    // Inclusive bounds on the tokens after the name. parseLine checks them before it calls `read`,
    // so a reader may index up to minArgs - 1 without looking at the size. Lowering minArgs in a
    // row means checking its reader too.
    size_t minArgs, maxArgs;
    ArgumentReader read;
    const char* meaning;  // one line of --help
};

// `takesHeight` makes the second argument of `fire` required or refused, which one pair of bounds
// in the command table cannot express.
struct FireInfo {
    std::string_view name;
    FireEvent event;
    bool takesHeight;
};

// The size is written out: a row beyond it does not compile, while a size larger than the rows
// would leave an entry with an empty name. The order here is also the order in --help and in the
// "unknown event" message.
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

// How much of a token a message quotes.
constexpr size_t kQuotedChars = 40;

// The tokens are views into the caller's line and stay valid only as long as its buffer does.
// Carriage return counts as a blank so that lines ending in CR LF parse like the rest: "tap  10
// 20\r" gives "tap", "10" and "20".
std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // Trailing blanks bring the scan to the end with nothing collected; without this test they
        // would add an empty token, and the argument count would be off by one.
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// The whole token must be consumed: "1.5x" stops at the x and is refused. from_chars also takes
// "inf" and "nan", hence the finite test, and it refuses a leading plus sign. It ignores the
// locale, so the decimal separator is a point everywhere.
std::optional<float> parseFloat(std::string_view token) {
    float value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "3.5" stops at the point and is refused rather than cut to 3; a value outside int's range comes
// back as an error in `ec`.
std::optional<int> parseInt(std::string_view token) {
    int value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// A token in single quotes, shortened and escaped. Built by appending: GCC 12 at -O3 reports a
// false -Wrestrict on `"literal" + std::string`.
std::string quoted(std::string_view token) {
    std::string out(1, '\'');
    out += shownText(token, kQuotedChars);
    out += '\'';
    return out;
}

// Gives "usage: tap X Y", or "usage: back" without a trailing space when the command takes no
// arguments.
std::string usage(const CommandInfo& info) {
    std::string text = "usage: ";
    text += info.name;
    if (*info.usage) {
        text += ' ';
        text += info.usage;
    }
    return text;
}

// Every argument from `from` on as a finite number, into command.numbers.
std::string readNumbersFrom(size_t from, const CommandInfo& info, Args args, Command& command) {
    // Numbers are appended, so args[from] becomes numbers[0] when the list starts empty. A failure
    // leaves the earlier ones in the command, which parseLine then drops.
    for (size_t i = from; i < args.size(); ++i) {
        std::optional<float> v = parseFloat(args[i]);
        if (!v)
            return "not a number: " + quoted(args[i]) + " (" + usage(info) + ")";
        command.numbers.push_back(*v);
    }
    return {};
}

std::string readNumbers(const CommandInfo& info, Args args, Command& command) {
    return readNumbersFrom(0, info, args, command);
}

// Numbers whose last is a time in seconds, from 0 to kMaxScriptSeconds.
std::string readNumbersEndingInATime(const CommandInfo& info, Args args, Command& command) {
    if (std::string error = readNumbers(info, args, command); !error.empty())
        return error;
    // Needs at least one number; the rows using this reader ask for one argument (wait) or five
    // (drag).
    const float seconds = command.numbers.back();
    if (seconds < 0)
        return "negative time " + quoted(args.back());
    // Exactly 86400 is still accepted. The cap also bounds the number of frames one line can ask
    // the runner for.
    if (seconds > kMaxScriptSeconds)
        return "time " + quoted(args.back()) + " above one day of game time (" +
               std::to_string(static_cast<int>(kMaxScriptSeconds)) + " s)";
    return {};
}

std::string readNothing(const CommandInfo&, Args, Command&) {
    return {};
}

std::string readText(const CommandInfo&, Args args, Command& command) {
    // Copied, because the argument is a view into a line buffer that checkScript overwrites with
    // the next line.
    command.text = std::string(args[0]);
    return {};
}

// The type word picks both the parser and the field that is filled; the other value fields keep
// their defaults. "set coins int 5" gives text "coins", ValueType::Int and intValue 5.
std::string readSetting(const CommandInfo& info, Args args, Command& command) {
    command.text = std::string(args[0]);
    std::string_view type = args[1], value = args[2];
    if (type == "bool") {
        command.valueType = ValueType::Bool;
        if (value == "true" || value == "1") {
            command.boolValue = true;
        } else if (value == "false" || value == "0") {
            command.boolValue = false;
        } else {
            return "not a bool: " + quoted(value) + " (true or false)";
        }
    } else if (type == "int") {
        command.valueType = ValueType::Int;
        std::optional<int> v = parseInt(value);
        if (!v)
            return "not an int: " + quoted(value);
        command.intValue = *v;
    } else if (type == "float") {
        command.valueType = ValueType::Float;
        std::optional<float> v = parseFloat(value);
        if (!v)
            return "not a float: " + quoted(value);
        command.floatValue = *v;
    } else {
        return "unknown type " + quoted(type) + " (" + usage(info) + ")";
    }
    return {};
}

// Looks the event up first and then counts the arguments again, since the table lets one or two
// through for every event.
std::string readFire(const CommandInfo& info, Args args, Command& command) {
    const FireInfo* fire = nullptr;
    for (const FireInfo& f : kFireEvents)
        if (f.name == args[0])
            fire = &f;
    // The message lists the names from the table, so a new event appears in it without a change
    // here.
    if (!fire) {
        std::string names;
        for (const FireInfo& f : kFireEvents) {
            if (!names.empty())
                names += ", ";
            names += f.name;
        }
        return "unknown event " + quoted(args[0]) + " (one of " + names + ")";
    }
    command.event = fire->event;
    std::string fireUsage = "usage: fire ";
    fireUsage += fire->name;
    // An empty string means success. "fire share-done 5" fails with "usage: fire share-done".
    if (!fire->takesHeight)
        return args.size() == 1 ? std::string() : fireUsage;
    // At least one argument is certain here, so any other count means the height is missing.
    if (args.size() != 2)
        return fireUsage + " HEIGHT";
    // Starts at 1 to skip the event's name, which puts the height in numbers[0].
    if (std::string error = readNumbersFrom(1, info, args, command); !error.empty())
        return error;
    if (command.numbers[0] < 0)
        return "negative height " + quoted(args[1]);
    return {};
}

// Rows are found by name, not by position, so their order matters only to --help. The bounds, the
// reader and the usage text of a row have to agree with one another.
constexpr std::array<CommandInfo, 20> kCommands = {{
    {"wait", CommandKind::Wait, "S", 1, 1, readNumbersEndingInATime,
     "advance S seconds of game time (at most one day)"},
    {"tap", CommandKind::Tap, "X Y", 2, 2, readNumbers, "touch at a point, lifted a frame later"},
    {"press", CommandKind::Press, "X Y", 2, 2, readNumbers, "the finger down at a point"},
    {"move", CommandKind::Move, "X Y", 2, 2, readNumbers, "the finger moved to a point"},
    {"release", CommandKind::Release, "X Y", 2, 2, readNumbers, "the finger up at a point"},
    {"drag", CommandKind::Drag, "X1 Y1 X2 Y2 S", 5, 5, readNumbersEndingInATime,
     "press, move each frame for S seconds, release"},
    {"back", CommandKind::Back, "", 0, 0, readNothing, "the phone's back key"},
    {"scene", CommandKind::Scene, "", 0, 0, readNothing,
     "print \"scene NAME\" of the running scene"},
    {"tree", CommandKind::Tree, "", 0, 0, readNothing, "print the running scene's nodes"},
    {"store", CommandKind::Store, "", 0, 0, readNothing, "print every saved key"},
    {"set", CommandKind::Set, "KEY bool|int|float VALUE", 3, 3, readSetting,
     "write one saved key (and flush)"},
    {"sounds", CommandKind::Sounds, "", 0, 0, readNothing,
     "print the sounds started since last asked"},
    {"host", CommandKind::Host, "", 0, 0, readNothing,
     "print host and plug-in calls since last asked"},
    {"fire", CommandKind::Fire, "EVENT [ARG]", 1, 2, readFire,
     "deliver a host callback from another thread"},
    {"screenshot", CommandKind::Screenshot, "FILE", 1, 1, readText,
     "write the game as it is now, a 640 x 1136 PNG"},
    {"background", CommandKind::Background, "", 0, 0, readNothing,
     "send the app to the background"},
    {"foreground", CommandKind::Foreground, "", 0, 0, readNothing, "bring the app back"},
    {"expect-scene", CommandKind::ExpectScene, "NAME", 1, 1, readText,
     "exit 1 unless the running scene is NAME"},
    {"expect-image", CommandKind::ExpectImage, "FILE", 1, 1, readText,
     "exit 1 unless a node on screen shows image FILE"},
    {"quit", CommandKind::Quit, "", 0, 0, readNothing, "end the script and the run"},
}};

}  // namespace

// The limit applies to bytes of the input, not of the result: an escaped byte can take four
// characters, and the dots come on top.
std::string shownText(std::string_view text, size_t maxChars) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    const size_t shown = std::min(text.size(), maxChars);
    for (size_t i = 0; i < shown; ++i) {
        // Plain char may be signed; a byte such as 0xC3 would then be negative, and the shift
        // below would index outside the hex digits.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c >= 0x7f) {
            // Byte 0xC3 becomes \xc3: the high half, 12, picks 'c' and the low half picks '3'. A
            // multi-byte UTF-8 character therefore shows as several escapes.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < text.size())
        out += "...";
    return out;
}

std::string scriptCommandsHelp() {
    std::string text;
    for (const CommandInfo& c : kCommands) {
        std::string call(c.name);
        if (*c.usage) {
            call += ' ';
            call += c.usage;
        }
        // Pads the call to 30 columns so that the meanings line up; a call of 30 characters or
        // more still gets one space.
        call.resize(std::max<size_t>(call.size() + 1, 30), ' ');
        text += "  ";
        text += call;
        text += c.meaning;
        text += '\n';
    }
    // The events, wrapped at 78 columns.
    std::string line = "  fire events:";
    for (size_t i = 0; i < kFireEvents.size(); ++i) {
        std::string event(kFireEvents[i].name);
        if (kFireEvents[i].takesHeight)
            event += " H";
        // The comma is added before the width is measured, so it cannot stick out past the last
        // column.
        if (i + 1 < kFireEvents.size())
            event += ',';
        if (line.size() + 1 + event.size() > 78) {
            text += line + "\n";
            line = "   ";
        }
        line += ' ';
        line += event;
    }
    // The loop writes a line out only when the next event does not fit, so the last one is still
    // pending here.
    text += line + "\n";
    return text;
}

std::string_view fireEventName(FireEvent event) {
    for (const FireInfo& info : kFireEvents)
        if (info.event == event)
            return info.name;
    return "?";
}

CheckedScript checkScript(std::istream& in, const std::string& source) {
    // How much of a malformed line its message shows.
    constexpr size_t kShownLineChars = 80;
    CheckedScript script;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        std::string where = source + ":" + std::to_string(number);
        // The mark has to go before parsing, or it would become part of the first command's name
        // and make that command unknown.
        if (number == 1 && line.rfind(kByteOrderMark, 0) == 0)
            line.erase(0, kByteOrderMark.size());
        if (line.size() > kMaxScriptLineBytes) {
            script.errors.push_back(
                {std::move(where), "line longer than " + std::to_string(kMaxScriptLineBytes) +
                                       " bytes in \"" + shownText(line, kShownLineChars) + "\""});
            continue;
        }
        ParsedLine parsed = parseLine(line);
        // A blank or comment line has neither error nor command and falls through both branches.
        if (!parsed.ok())
            script.errors.push_back(
                {std::move(where),
                 parsed.error + " in \"" + shownText(line, kShownLineChars) + "\""});
        else if (parsed.command)
            script.commands.push_back({std::move(where), std::move(*parsed.command)});
    }
    return script;
}

std::string readScript(int fd, std::string& text) {
    text.clear();
    char buffer[65536];
    size_t total = 0;      // bytes read, also those dropped from over-long lines
    size_t lineBytes = 0;  // of the line being read
    int lineNumber = 1;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before it delivered anything, so it is simply tried
            // again.
            if (errno == EINTR)
                continue;
            return std::string("read error: ") + std::strerror(errno);
        }
        if (n == 0)
            return {};
        total += static_cast<size_t>(n);
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                text += '\n';
                lineBytes = 0;
                ++lineNumber;
            } else if (++lineBytes <= kMaxScriptLineBytes + 1) {
                // An over-long line keeps one byte past the limit: the check of the lines
                // reports it with the others.
                text += buffer[i];
            }
        }
        // Tested after a whole chunk, so the total may pass the limit by part of a buffer. It
        // counts dropped bytes as well, which is what ends the reading of an endless line.
        if (total > kMaxScriptBytes) {
            if (lineBytes > kMaxScriptLineBytes)
                return "line " + std::to_string(lineNumber) + " longer than " +
                       std::to_string(kMaxScriptLineBytes) + " bytes";
            return "longer than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        }
    }
}

ParsedLine parseLine(std::string_view line) {
    ParsedLine result;
    // The cut comes before the splitting, so a `#` inside a word starts a comment too: "screenshot
    // a#1" names the file "a".
    if (size_t hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    std::vector<std::string_view> tokens = split(line);
    if (tokens.empty())
        return result;

    auto info = std::find_if(kCommands.begin(), kCommands.end(),
                             [&](const CommandInfo& c) { return c.name == tokens[0]; });
    if (info == kCommands.end()) {
        result.error = "unknown command " + quoted(tokens[0]);
        return result;
    }
    Args args(tokens.data() + 1, tokens.size() - 1);
    // Must stay ahead of the call to `read`, whose functions index their arguments unchecked.
    if (args.size() < info->minArgs || args.size() > info->maxArgs) {
        result.error = usage(*info);
        return result;
    }
    Command command;
    command.kind = info->kind;
    result.error = info->read(*info, args, command);
    // The command is handed over only on success, so a half-filled one never reaches the caller.
    if (result.ok())
        result.command = std::move(command);
    return result;
}

}  // namespace velvet
