// The shared command-line reader: both value forms, ranges in messages, stray arguments, flags
// given a value, missing values, prefixes, and a reader used twice in one process.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tools/cli/CommandLine.h"

namespace {

// Feeds argument lists to the command-line reader and checks the stored values and the exact
// wording of the errors. Each case goes through read(), which ties the fields of a fresh Read to
// the options of a fresh reader, parses once and hands the fields back together with the error
// text. An empty error means that the arguments were accepted. The initial values here are what a
// field keeps when its option is not given.
struct Read {
    uint64_t seed = 1;
    int height = 0;
    float banner = 0;
    int ads = 0;
    bool verbose = false;
    std::string dir;
    std::string out;
    std::vector<std::string> only;
    std::string error;
};

// Declares one option of each sort, with the fields of r as their targets, so everything must be
// declared before parse runs. Bare arguments are accepted only when `positional` is true.
Read read(const std::vector<std::string>& args, bool positional = false) {
    Read r;
    vp::cli::CommandLine line("tool");
    line.number("seed", r.seed, 0, std::numeric_limits<uint64_t>::max());
    line.number("window-height", r.height, 100, 8192, " of pixels");
    // The upper limit is exclusive here, as 1136 itself is expected to be refused. For whole
    // numbers it is inclusive: the largest seed is accepted.
    line.real("banner", r.banner, 0, 1136, "a height in pixels from 0 to 1135");
    line.choice("ads", r.ads, {"reward", "fail", "none"});
    line.flag("verbose", r.verbose);
    line.text("data-dir", r.dir, "a folder");
    line.texts("only", r.only, "a pattern");
    if (positional)
        line.positional("OUTDIR", r.out);
    r.error = line.parse(args);
    return r;
}

TEST(CommandLine, TakesValuesAfterASpaceOrAnEqualsSign) {
    Read r = read({"--seed=5", "--window-height", "300", "--banner=90.5", "--ads=none", "--verbose",
                   "--data-dir=/tmp/a b", "--only", "x*", "--only=y*"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.seed, 5u);
    EXPECT_EQ(r.height, 300);
    EXPECT_FLOAT_EQ(r.banner, 90.5f);
    // A choice is stored as its index in the declared list: reward is 0, fail is 1 and none is 2.
    EXPECT_EQ(r.ads, 2);
    EXPECT_TRUE(r.verbose);
    EXPECT_EQ(r.dir, "/tmp/a b");
    EXPECT_EQ(r.only, (std::vector<std::string>{"x*", "y*"}));
    // The largest 64-bit value must arrive exactly; a detour through a signed integer or a double
    // would change it.
    EXPECT_EQ(read({"--seed", "18446744073709551615"}).seed, std::numeric_limits<uint64_t>::max());
}

TEST(CommandLine, ReadsTheSameWayTwiceInOneProcess) {
    // The failed reading comes first on purpose, so that anything it left behind would spoil the
    // two that follow.
    EXPECT_EQ(read({"--seed", "x"}).error.empty(), false);
    EXPECT_EQ(read({"--seed", "7"}).seed, 7u);
    EXPECT_EQ(read({"--seed", "8"}).seed, 8u);
}

TEST(CommandLine, NamesWhatIsWrongWithTheRangeOrTheChoices) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string seedRange =
        "--seed wants a whole number from 0 to 18446744073709551615 (2^64 - 1), not ";
    // The seeds lie just outside both ends: -1 must not wrap round to a huge number, and
    // 18446744073709551616 is one more than fits. "nan" is listed because it compares false with
    // both limits. After a bare "--" even "--seed" counts as a plain argument and is therefore
    // stray.
    for (const Case& c : {
             Case{{"--seed", "-1"}, seedRange + "'-1'"},
             Case{{"--seed", "18446744073709551616"}, seedRange + "'18446744073709551616'"},
             Case{{"--seed=2^64"}, seedRange + "'2^64'"},
             Case{{"--seed", ""}, seedRange + "''"},
             Case{{"--window-height", "12"},
                  "--window-height wants a whole number of pixels from 100 to 8192, not '12'"},
             Case{{"--banner", "1136"},
                  "--banner wants a height in pixels from 0 to 1135, not "
                  "'1136'"},
             Case{{"--banner", "nan"},
                  "--banner wants a height in pixels from 0 to 1135, not "
                  "'nan'"},
             Case{{"--ads", "maybe"}, "--ads wants reward, fail or none, not 'maybe'"},
             Case{{"--data-dir="}, "--data-dir wants a folder, not an empty text"},
             Case{{"--seed"}, "--seed needs a value"},
             Case{{"--verbose=yes"}, "--verbose takes no value"},
             Case{{"--frobnicate"}, "unknown option --frobnicate"},
             Case{{"--frobnicate=3"}, "unknown option --frobnicate"},
             Case{{"-x"}, "unknown option -x"},
             Case{{"extra"}, "stray argument 'extra' (tool takes only options)"},
             Case{{"--verbose", "--", "--seed"},
                  "stray argument '--seed' (tool takes only options)"},
         }) {
        EXPECT_EQ(read(c.args).error, c.message);
    }
}

TEST(CommandLine, TakesOnePositionalArgumentWhereOneIsDeclared) {
    // A flag takes no value, so the word after "--verbose" is the positional argument.
    Read r = read({"--verbose", "out/dir"}, true);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.out, "out/dir");
    EXPECT_EQ(read({"a", "b"}, true).error, "stray argument 'b' (tool takes one OUTDIR)");
    // A declared positional argument is required, and the messages call it by its declared name.
    EXPECT_EQ(read({"--verbose"}, true).error, "no OUTDIR given");
}

}  // namespace
