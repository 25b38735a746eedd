// The command-line reader shared by the runner, the monkey and the art generator: options
// declared with where their values go and their ranges, read with getopt_long (so
// "--opt value", "--opt=value" and unambiguous prefixes), and one message for the first problem:
// an unknown option, a value missing or out of its range (the range given), a stray argument.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vp::cli {

class CommandLine {
public:
    // `program` prefixes nothing; it names the tool in the stray-argument message.
    explicit CommandLine(std::string program);

    // --NAME: `out` becomes true.
    void flag(const std::string& name, bool& out);
    // --NAME TEXT: a non-empty text, `what` saying what it is ("a folder").
    void text(const std::string& name, std::string& out, const std::string& what);
    // --NAME TEXT, any number of times: each appended.
    void texts(const std::string& name, std::vector<std::string>& out, const std::string& what);
    // --NAME N: a whole number from `min` to `max`, `unit` after "a whole number" in the message
    // (" of pixels"; may be empty).
    void number(const std::string& name, uint64_t& out, uint64_t min, uint64_t max,
                const std::string& unit = "");
    void number(const std::string& name, int& out, int min, int max, const std::string& unit = "");
    // --NAME X: a finite number from `min` to below `below`.
    void real(const std::string& name, float& out, float min, float below, const std::string& what);
    // --NAME WORD: one of `words`; `out` becomes its index.
    void choice(const std::string& name, int& out, const std::vector<std::string>& words);
    // The arguments that are not options: at most one, called `name` in messages ("OUTDIR").
    // Without this, any is a stray argument.
    void positional(const std::string& name, std::string& out);

    // Reads the arguments (without the program's name). Empty when they are fine, else what is
    // wrong with the first bad one.
    std::string parse(const std::vector<std::string>& args);
    std::string parse(int argc, char** argv);

private:
    struct Option {
        std::string name;
        bool takesValue;
        // Reads the value (or, for a flag, nothing); a message when it does not fit.
        std::function<std::string(const std::string& value)> read;
    };
    std::string program_;
    std::vector<Option> options_;
    std::string positionalName_;
    std::string* positional_ = nullptr;
};

// The exact range message of a whole-number option: "--seed wants a whole number from 0 to
// 18446744073709551615 (2^64 - 1), not '-1'".
std::string rangeMessage(const std::string& name, uint64_t min, uint64_t max,
                         const std::string& unit, const std::string& value);

}  // namespace vp::cli
