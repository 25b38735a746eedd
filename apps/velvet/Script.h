// The automation script's language: one command a line, `#` starts a comment. Parsing a line
// gives a command with checked arguments, nothing (blank or comment), or an error message;
// checking a script parses every line before any runs.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velvet {

enum class CommandKind {
    Wait,         // wait S
    Tap,          // tap X Y
    Press,        // press X Y
    Move,         // move X Y
    Release,      // release X Y
    Drag,         // drag X1 Y1 X2 Y2 S
    Back,         // back
    Scene,        // scene
    Tree,         // tree
    Store,        // store
    Set,          // set KEY bool|int|float VALUE
    Sounds,       // sounds
    Host,         // host
    Fire,         // fire EVENT [ARG]
    Screenshot,   // screenshot FILE
    Background,   // background
    Foreground,   // foreground
    ExpectScene,  // expect-scene NAME
    ExpectImage,  // expect-image FILE
    Quit,         // quit
};

// The host callbacks `fire` delivers.
enum class FireEvent {
    RewardSuccess,      // reward-success: rewardAdSuccessCallback
    RewardFailed,       // reward-failed: rewardAdFailedCallback
    Banner,             // banner HEIGHT: resetviewscale
    BannerReset,        // banner-reset: resetviewscale1
    ShareDone,          // share-done: saveShareCallback
    VolumeOff,          // volume-off
    VolumeOn,           // volume-on
    AdmobBanner,        // admob-banner HEIGHT: the plug-in's banner "home" received
    AdmobBannerFailed,  // admob-banner-failed
    AdmobPresented,     // admob-presented: full-screen "gameover" about to be presented
    AdmobDismissed,     // admob-dismissed
};

enum class ValueType { Bool, Int, Float };

struct Command {
    CommandKind kind = CommandKind::Quit;
    // Wait: {S}; Tap/Press/Move/Release: {X, Y}; Drag: {X1, Y1, X2, Y2, S};
    // Fire: {ARG} for the events that take one.
    std::vector<float> numbers;
    // Set: the key; Screenshot: the file; ExpectScene: the scene name; ExpectImage: the image.
    std::string text;
    // Set.
    ValueType valueType = ValueType::Int;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
    // Fire.
    FireEvent event = FireEvent::RewardSuccess;
};

struct ParsedLine {
    // Set for a command; empty for a blank line, a comment or an error.
    std::optional<Command> command;
    // Non-empty when the line is malformed: what is wrong with it.
    std::string error;
    bool ok() const { return error.empty(); }
};

// The longest time `wait` and `drag` take: one day of game time. Longer is a malformed line.
inline constexpr float kMaxScriptSeconds = 86400.0f;

// The longest script line, and the largest script, in bytes: more is an error (exit 2).
inline constexpr size_t kMaxScriptLineBytes = 4096;
inline constexpr size_t kMaxScriptBytes = 16u << 20;
// A UTF-8 byte-order mark, which editors may put before the first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

ParsedLine parseLine(std::string_view line);

// A line of a script: where it is ("SOURCE:LINE") and what it says.
struct ScriptLine {
    std::string where;
    Command command;
};
struct ScriptError {
    std::string where;
    std::string message;  // what is wrong, with the line quoted (shownText)
};
struct CheckedScript {
    std::vector<ScriptLine> commands;  // in order; blank lines and comments left out
    std::vector<ScriptError> errors;   // every malformed or over-long line, in order
};

// Reads and checks every line of `in` (named `source`; a UTF-8 byte-order mark before the first
// line is skipped). The script may run only when `errors` is empty.
CheckedScript checkScript(std::istream& in, const std::string& source);

// Reads a whole script from an open file descriptor into `text`; of a line longer than
// kMaxScriptLineBytes only one byte more is kept (the line check reports it). Empty on success,
// else what went wrong: a read error ("read error: Input/output error"), or more than
// kMaxScriptBytes in all ("line 1 longer than 4096 bytes" when that line never ends).
std::string readScript(int fd, std::string& text);

// At most `maxChars` bytes of `text` for a message: backslash and double quote escaped, tab and
// carriage return as \t and \r, other control bytes and non-ASCII bytes as \xNN, and "..." when
// cut short.
std::string shownText(std::string_view text, size_t maxChars);

// Every command with its arguments and meaning, a line each, and the fire events (--help).
std::string scriptCommandsHelp();

// The script event name of FireEvent ("reward-success"...).
std::string_view fireEventName(FireEvent event);

}  // namespace velvet
