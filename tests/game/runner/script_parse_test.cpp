// The script language: every command with its arguments, comments and blank lines, and the
// malformed lines with what the message says about them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/velvet/Script.h"
#include "tests/support/CaseNames.h"

namespace {

using velvet::CommandKind;
using velvet::FireEvent;
using velvet::parseLine;
using velvet::ValueType;

// Feeds single script lines to the parser and checks what comes back: a command, nothing, or an
// error message. Tables of good and bad lines drive parameterized tests, while plain tests cover
// typed values, fired events, blank lines and very long or unprintable tokens. A parsed line has
// two separate signs, ok() and the optional command: good lines have both, blank lines are ok
// without a command, and bad lines have neither. The last table checks the helper that escapes and
// shortens text for messages.
struct GoodLine {
    const char* line;
    CommandKind kind;
    std::vector<float> numbers;
    const char* text;
};

// gtest finds this through the argument's namespace, so it must stay beside the struct; without it
// a failing case would be printed as raw bytes.
void PrintTo(const GoodLine& c, std::ostream* os) {
    *os << '"' << c.line << '"';
}

class GoodLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodLines, ParseIntoTheirCommand) {
    const GoodLine& c = GetParam();
    velvet::ParsedLine parsed = parseLine(c.line);
    ASSERT_TRUE(parsed.ok()) << c.line << ": " << parsed.error;
    // Checked apart from ok(), since a blank line is ok with no command; the lines below
    // dereference the optional.
    ASSERT_TRUE(parsed.command.has_value()) << c.line;
    EXPECT_EQ(parsed.command->kind, c.kind) << c.line;
    EXPECT_EQ(parsed.command->numbers, c.numbers) << c.line;
    // Commands without a text argument must leave the text empty, so the table gives "" for them.
    EXPECT_EQ(parsed.command->text, c.text) << c.line;
}

// The second case mixes leading blanks, a tab as separator and a trailing comment. A wait of 86400
// is the largest allowed; the malformed table holds the value just above it. Coordinates may be
// negative or use an exponent: 1e3 is read as 1000.
INSTANTIATE_TEST_SUITE_P(
    Commands, GoodLines,
    ::testing::Values(
        GoodLine{"wait 2.5", CommandKind::Wait, {2.5f}, ""},
        GoodLine{"  wait\t0  # settle", CommandKind::Wait, {0}, ""},
        GoodLine{"tap 320 568", CommandKind::Tap, {320, 568}, ""},
        GoodLine{"press -10 1e3", CommandKind::Press, {-10, 1000}, ""},
        GoodLine{"move 1.5 2.25", CommandKind::Move, {1.5f, 2.25f}, ""},
        GoodLine{"release 0 0", CommandKind::Release, {0, 0}, ""},
        GoodLine{"drag 1 2 3 4 0.5", CommandKind::Drag, {1, 2, 3, 4, 0.5f}, ""},
        GoodLine{"wait 86400", CommandKind::Wait, {86400}, ""},
        GoodLine{"back", CommandKind::Back, {}, ""}, GoodLine{"scene", CommandKind::Scene, {}, ""},
        GoodLine{"tree", CommandKind::Tree, {}, ""}, GoodLine{"store", CommandKind::Store, {}, ""},
        GoodLine{"sounds", CommandKind::Sounds, {}, ""},
        GoodLine{"host", CommandKind::Host, {}, ""},
        GoodLine{"screenshot out/tour/01.png", CommandKind::Screenshot, {}, "out/tour/01.png"},
        GoodLine{"background", CommandKind::Background, {}, ""},
        GoodLine{"foreground", CommandKind::Foreground, {}, ""},
        GoodLine{"expect-scene Level_Screen", CommandKind::ExpectScene, {}, "Level_Screen"},
        GoodLine{"expect-image Done_Btn.png", CommandKind::ExpectImage, {}, "Done_Btn.png"},
        GoodLine{"quit", CommandKind::Quit, {}, ""}),
    vp::test::PrintedName());

// Arguments are split at blanks, so a file name cannot hold one.
TEST(ScriptParse, AFileNameWithASpaceIsTooManyArguments) {
    // The blank makes two arguments, out/a and b.png, where the command takes one.
    EXPECT_FALSE(parseLine("screenshot out/a b.png").ok());
}

TEST(ScriptParse, BlankLinesAndCommentsAreNoCommand) {
    // The lone carriage return is what std::getline leaves of an empty line in a file with CRLF
    // line ends, so it has to count as blank.
    for (const char* line : {"", "   ", "\t", "# a comment", "   # indented", "\r"}) {
        velvet::ParsedLine parsed = parseLine(line);
        EXPECT_TRUE(parsed.ok()) << "[" << line << "]";
        EXPECT_FALSE(parsed.command.has_value()) << "[" << line << "]";
    }
}

TEST(ScriptParse, SetReadsTheTypedValue) {
    // Holds an expectation for all three value fields: the two that do not belong to the line's
    // type must still be false or 0, so a value stored in the wrong field is caught.
    struct Case {
        const char* line;
        ValueType type;
        bool b;
        int i;
        float f;
    };
    for (const Case& c :
         {Case{"set isMusicOn bool false", ValueType::Bool, false, 0, 0},
          Case{"set isSoundOn bool true", ValueType::Bool, true, 0, 0},
          Case{"set isSoundOn bool 1", ValueType::Bool, true, 0, 0},
          Case{"set Which_Phase_Done_3 int 1", ValueType::Int, false, 1, 0},
          Case{"set Total_Chips int -42", ValueType::Int, false, -42, 0},
          Case{"set AdScaleRatio float 0.915", ValueType::Float, false, 0, 0.915f}}) {
        velvet::ParsedLine parsed = parseLine(c.line);
        ASSERT_TRUE(parsed.ok() && parsed.command) << c.line << ": " << parsed.error;
        const velvet::Command& cmd = *parsed.command;
        EXPECT_EQ(cmd.kind, CommandKind::Set);
        EXPECT_EQ(cmd.valueType, c.type) << c.line;
        EXPECT_EQ(cmd.boolValue, c.b) << c.line;
        EXPECT_EQ(cmd.intValue, c.i) << c.line;
        // Exact comparison: the text 0.915 must round to the same float as the literal 0.915f.
        EXPECT_EQ(cmd.floatValue, c.f) << c.line;
    }
    // The key travels in the command's text field, which the loop above does not look at.
    EXPECT_EQ(parseLine("set Which_Phase_Done_3 int 1").command->text, "Which_Phase_Done_3");
}

TEST(ScriptParse, FireKnowsEveryEventAndItsHeight) {
    // Only the two banner events that carry a height have a number here; for the others the list
    // must stay empty.
    struct Case {
        const char* line;
        FireEvent event;
        std::vector<float> numbers;
    };
    for (const Case& c : {Case{"fire reward-success", FireEvent::RewardSuccess, {}},
                          Case{"fire reward-failed", FireEvent::RewardFailed, {}},
                          Case{"fire banner 96", FireEvent::Banner, {96}},
                          Case{"fire banner-reset", FireEvent::BannerReset, {}},
                          Case{"fire share-done", FireEvent::ShareDone, {}},
                          Case{"fire volume-off", FireEvent::VolumeOff, {}},
                          Case{"fire volume-on", FireEvent::VolumeOn, {}},
                          Case{"fire admob-banner 50.5", FireEvent::AdmobBanner, {50.5f}},
                          Case{"fire admob-banner-failed", FireEvent::AdmobBannerFailed, {}},
                          Case{"fire admob-presented", FireEvent::AdmobPresented, {}},
                          Case{"fire admob-dismissed", FireEvent::AdmobDismissed, {}}}) {
        velvet::ParsedLine parsed = parseLine(c.line);
        ASSERT_TRUE(parsed.ok() && parsed.command) << c.line << ": " << parsed.error;
        EXPECT_EQ(parsed.command->event, c.event) << c.line;
        EXPECT_EQ(parsed.command->numbers, c.numbers) << c.line;
        // The name printed in messages is the one the script used.
        std::string name(c.line + 5);
        // Cuts off the argument: "banner 96" becomes "banner". With no blank, find gives npos and
        // substr keeps the whole name.
        name = name.substr(0, name.find(' '));
        EXPECT_EQ(velvet::fireEventName(c.event), name);
    }
}

struct BadLine {
    const char* line;
    // Matched anywhere in the error, so a case can name just the part that matters and leave the
    // rest of the wording free.
    const char* messagePart;
};

void PrintTo(const BadLine& c, std::ostream* os) {
    *os << '"' << c.line << "\" refused with \"" << c.messagePart << '"';
}

class BadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLines, AreRefusedWithAMessage) {
    const BadLine& c = GetParam();
    velvet::ParsedLine parsed = parseLine(c.line);
    EXPECT_FALSE(parsed.ok()) << c.line;
    // A refused line must not carry a half-filled command that a caller could run by mistake.
    EXPECT_FALSE(parsed.command.has_value()) << c.line;
    EXPECT_NE(parsed.error.find(c.messagePart), std::string::npos)
        << c.line << " gave: " << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, BadLines,
    ::testing::Values(
        BadLine{"tapp 1 2", "unknown command 'tapp'"}, BadLine{"Tap 1 2", "unknown command 'Tap'"},
        BadLine{"tap 1", "usage: tap X Y"}, BadLine{"tap 1 2 3", "usage: tap X Y"},
        BadLine{"tap one 2", "not a number: 'one'"}, BadLine{"tap 1 2x", "not a number: '2x'"},
        BadLine{"tap nan 2", "not a number: 'nan'"}, BadLine{"tap inf 2", "not a number: 'inf'"},
        BadLine{"wait", "usage: wait S"}, BadLine{"wait -1", "negative time"},
        BadLine{"drag 1 2 3 4", "usage: drag X1 Y1 X2 Y2 S"},
        BadLine{"drag 1 2 3 4 -0.5", "negative time"},
        BadLine{"wait 86400.01", "above one day of game time (86400 s)"},
        BadLine{"wait 36000000", "above one day"}, BadLine{"wait 1e7", "above one day"},
        BadLine{"drag 1 2 3 4 1e30", "above one day"}, BadLine{"scene now", "usage: scene"},
        BadLine{"quit 0", "usage: quit"}, BadLine{"set K", "usage: set KEY bool|int|float VALUE"},
        BadLine{"set K string x", "unknown type 'string'"},
        BadLine{"set K bool yes", "not a bool: 'yes'"},
        BadLine{"set K int 1.5", "not an int: '1.5'"},
        BadLine{"set K int 99999999999", "not an int"},
        BadLine{"set K float abc", "not a float: 'abc'"},
        BadLine{"fire", "usage: fire EVENT [ARG]"},
        BadLine{"fire explode", "unknown event 'explode'"},
        BadLine{"fire banner", "usage: fire banner HEIGHT"},
        BadLine{"fire banner -5", "negative height"},
        BadLine{"fire share-done 1", "usage: fire share-done"},
        BadLine{"screenshot", "usage: screenshot FILE"},
        BadLine{"expect-scene", "usage: expect-scene NAME"},
        BadLine{"expect-image", "usage: expect-image FILE"},
        BadLine{"expect-image a.png b.png", "usage: expect-image FILE"}),
    vp::test::PrintedName());

TEST(ScriptParse, MessagesQuoteAShortenedEscapedToken) {
    // 1 << 20 is 1048576 characters in a single token, which is tried as the command name.
    const std::string huge(1 << 20, 'x');
    velvet::ParsedLine parsed = parseLine(huge);
    EXPECT_FALSE(parsed.ok());
    EXPECT_LT(parsed.error.size(), 100u) << "a 1 MB token is not copied into the message";
    EXPECT_NE(parsed.error.find("unknown command 'xxxx"), std::string::npos) << parsed.error;
    EXPECT_NE(parsed.error.find("...'"), std::string::npos) << parsed.error;

    // The escape byte would otherwise reach the terminal and change its colours; the message must
    // show it as four visible characters. The C++ escape ends at the bracket, which is no hex
    // digit.
    parsed = parseLine("tap \x1b[31m 2");
    EXPECT_NE(parsed.error.find("not a number: '\\x1b[31m'"), std::string::npos) << parsed.error;
}

struct ShownCase {
    const char* name;
    // A std::string rather than a char pointer, so that a case can contain a zero byte.
    std::string text;
    size_t maxChars;
    std::string shown;
};

// Prints only the name, which keeps the control bytes of the text out of the test output.
void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

class ShownText : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownText, EscapesAndShortensForAMessage) {
    EXPECT_EQ(velvet::shownText(GetParam().text, GetParam().maxChars), GetParam().shown);
}

// The explicit length 4 keeps the zero byte and what follows it; without it the string would end
// after the first byte. The limit applies before escaping: with a limit of 2, three control bytes
// give two escapes of four characters each plus the dots, 11 characters in all. The case names
// become test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShownText,
    ::testing::Values(ShownCase{"PlainTextStaysAsItIs", "tap 1 2", 80, "tap 1 2"},
                      ShownCase{"QuotesAndBackslashesAreEscaped", "a\"b\\c", 80, "a\\\"b\\\\c"},
                      ShownCase{"TabAndReturnAreNamed", "a\tb\r", 80, "a\\tb\\r"},
                      ShownCase{"ControlAndHighBytesAreHex", std::string("\x1b\0\x7f\xc3", 4), 80,
                                "\\x1b\\x00\\x7f\\xc3"},
                      ShownCase{"ALongTextIsCutAtTheLimit", std::string(200, 'y'), 80,
                                std::string(80, 'y') + "..."},
                      ShownCase{"TheLimitCountsBytesOfTheText", "\x01\x02\x03", 2,
                                "\\x01\\x02..."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
