// CommandLine: the declared options turned into getopt_long's table, each value checked by its
// option's reader, messages quoting the bad text.
#include "tools/cli/CommandLine.h"

#include <getopt.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace vp::cli {

namespace {

// getopt_long's value for option i (above every character, so no short option is matched).
constexpr int kFirstValue = 0x100;

// How much of an argument a message quotes.
constexpr size_t kQuoted = 60;

// Makes an argument fit to sit inside a one-line message: control bytes and DEL become '?', and
// text longer than kQuoted bytes is cut there with "..." added before the closing quote. A 75-byte
// argument shows its first 60 bytes and the dots; one of exactly 60 is shown whole.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (size_t i = 0; i < text.size() && i < kQuoted; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    if (text.size() > kQuoted)
        out += "...";
    out += "'";
    return out;
}

// Spells out the two limits nobody recognises as digits; any other maximum gets an empty note, so
// the caller can append the result unconditionally.
std::string powerOfTwoNote(uint64_t max) {
    if (max == std::numeric_limits<uint64_t>::max())
        return " (2^64 - 1)";
    if (max == static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return " (2^31 - 1)";
    return "";
}

// Accepts the text only when from_chars consumes it to the last character. "12x" stops at the x
// and fails, as do an empty text, a leading space or '+', and a number too large for T. With an
// unsigned T a '-' is refused too, so "-1" does not wrap round to a huge value. On a parse error
// `out` keeps its value.
template <typename T>
bool whole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

std::string rangeMessage(const std::string& name, uint64_t min, uint64_t max,
                         const std::string& unit, const std::string& value) {
    // The unit follows "number" directly, so it has to bring its own leading space: " of pixels"
    // gives "a whole number of pixels from ...".
    return "--" + name + " wants a whole number" + unit + " from " + std::to_string(min) + " to " +
           std::to_string(max) + powerOfTwoNote(max) + ", not " + quoted(value);
}

CommandLine::CommandLine(std::string program) : program_(std::move(program)) {}

// The reader keeps a reference to `out`, here and in the other declaring methods, so the caller's
// variable must outlive the last parse. The empty string it returns means no problem, the
// convention parse relies on.
void CommandLine::flag(const std::string& name, bool& out) {
    options_.push_back({name, false, [&out](const std::string&) {
                            out = true;
                            return std::string();
                        }});
}

// The value is copied whole, and a repeated option overwrites the earlier one; texts() is the
// variant that gathers them.
void CommandLine::text(const std::string& name, std::string& out, const std::string& what) {
    options_.push_back({name, true, [&out, name, what](const std::string& value) {
                            if (value.empty())
                                return "--" + name + " wants " + what + ", not an empty text";
                            out = value;
                            return std::string();
                        }});
}

void CommandLine::texts(const std::string& name, std::vector<std::string>& out,
                        const std::string& what) {
    options_.push_back({name, true, [&out, name, what](const std::string& value) {
                            if (value.empty())
                                return "--" + name + " wants " + what + ", not an empty text";
                            out.push_back(value);
                            return std::string();
                        }});
}

void CommandLine::number(const std::string& name, uint64_t& out, uint64_t min, uint64_t max,
                         const std::string& unit) {
    options_.push_back({name, true, [&out, name, min, max, unit](const std::string& value) {
                            // Parsed into a local first, so `out` keeps its default when the value
                            // is malformed or out of range. Both ends of the range are allowed.
                            uint64_t v = 0;
                            if (!whole(value, v) || v < min || v > max)
                                return rangeMessage(name, min, max, unit, value);
                            out = v;
                            return std::string();
                        }});
}

// The int variant builds its own message because its limits may be negative, which rangeMessage's
// unsigned parameters could not show.
void CommandLine::number(const std::string& name, int& out, int min, int max,
                         const std::string& unit) {
    options_.push_back({name, true, [&out, name, min, max, unit](const std::string& value) {
                            int v = 0;
                            if (!whole(value, v) || v < min || v > max)
                                return "--" + name + " wants a whole number" + unit + " from " +
                                       std::to_string(min) + " to " + std::to_string(max) +
                                       ", not " + quoted(value);
                            out = v;
                            return std::string();
                        }});
}

void CommandLine::real(const std::string& name, float& out, float min, float below,
                       const std::string& what) {
    options_.push_back({name, true, [&out, name, min, below, what](const std::string& value) {
                            float v = 0;
                            // from_chars also reads "inf" and "nan" as floats, hence the isfinite
                            // test; without it a NaN would pass both comparisons. The upper end is
                            // excluded: with min 0 and below 1, "0" is accepted and "1" refused.
                            if (!whole(value, v) || !std::isfinite(v) || v < min || v >= below)
                                return "--" + name + " wants " + what + ", not " + quoted(value);
                            out = v;
                            return std::string();
                        }});
}

// The words are copied into the reader, so the caller's list may be a temporary. Matching is
// exact, including case, and `out` receives the position in the list, which makes the order of the
// words part of the contract with the caller.
void CommandLine::choice(const std::string& name, int& out, const std::vector<std::string>& words) {
    options_.push_back({name, true, [&out, name, words](const std::string& value) {
                            for (size_t i = 0; i < words.size(); ++i) {
                                if (words[i] == value) {
                                    out = static_cast<int>(i);
                                    return std::string();
                                }
                            }
                            std::string list;
                            // Joins the words as a sentence would: three of them read "a, b or c",
                            // two read "a or b".
                            for (size_t i = 0; i < words.size(); ++i) {
                                if (i > 0)
                                    list += i + 1 == words.size() ? " or " : ", ";
                                list += words[i];
                            }
                            return "--" + name + " wants " + list + ", not " + quoted(value);
                        }});
}

// A non-null positional_ is what tells parse that such an argument is expected. `out` should be
// empty beforehand, since parse takes a non-empty string to mean that the argument has already
// come.
void CommandLine::positional(const std::string& name, std::string& out) {
    positionalName_ = name;
    positional_ = &out;
}

std::string CommandLine::parse(int argc, char** argv) {
    // Drops argv[0], the program's name, so argc must be at least 1.
    return parse(std::vector<std::string>(argv + 1, argv + argc));
}

std::string CommandLine::parse(const std::vector<std::string>& args) {
    // Each row's value is kFirstValue plus the option's index, which leads back from getopt_long's
    // answer to the reader. The name pointers borrow from options_, which must not change while
    // the table is in use.
    std::vector<option> table;
    for (size_t i = 0; i < options_.size(); ++i) {
        table.push_back({options_[i].name.c_str(),
                         options_[i].takesValue ? required_argument : no_argument, nullptr,
                         kFirstValue + static_cast<int>(i)});
    }
    // getopt_long finds the end of the table by this row of zeros.
    table.push_back({nullptr, 0, nullptr, 0});

    // getopt_long permutes its argv: hand it a copy.
    std::vector<std::string> copy;
    copy.reserve(args.size() + 1);
    copy.push_back(program_);
    copy.insert(copy.end(), args.begin(), args.end());
    // Pointers are taken once the copy is complete; adding strings afterwards could move them and
    // leave the pointers dangling.
    std::vector<char*> argv;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copy.size());

    // optind 0: a full restart of getopt's state, so the reader can run more than once.
    optind = 0;
    // Keeps getopt from printing its own complaints, as the caller gets the message as a string.
    opterr = 0;
    std::string error;
    for (;;) {
        // "-h" is the one short option: --help's, where there is one.
        const int c = getopt_long(argc, argv.data(), ":h", table.data(), nullptr);
        if (c == -1)
            break;
        if (c == 'h') {
            // Stands unless an option named "help" is declared; its reader's answer then replaces
            // the message.
            error = "unknown option -h";
            for (const Option& o : options_)
                if (o.name == "help")
                    error = o.read("");
        } else if (c >= kFirstValue) {
            // Undoes the numbering of the table: 0x102 minus 0x100 is options_[2].
            const Option& o = options_[static_cast<size_t>(c - kFirstValue)];
            error = o.read(optarg ? optarg : "");
        } else if (c == ':') {
            // The colon that opens the short-option string makes a missing value come back as ':'
            // instead of '?'. optind has already moved past the option, so it is the entry before.
            error = std::string(argv[optind - 1]) + " needs a value";
        } else {
            // '?': an unknown option, an ambiguous prefix, or a value given to a flag.
            std::string arg = argv[optind - 1];
            const size_t eq = arg.find('=');
            // For a value given to a flag, optopt holds that flag's table value, while an unknown
            // long option leaves it 0. So "--mute=1" with a flag "mute" gives "--mute takes no
            // value".
            if (optopt >= kFirstValue && eq != std::string::npos) {
                error = arg.substr(0, eq) + " takes no value";
            } else if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
                // Leaves out the value: "--foo=3" is reported as "--foo". Without an '=' eq is
                // npos and the whole argument is kept.
                error = "unknown option " + arg.substr(0, eq);
            } else {
                error = "unknown option " + arg;
            }
        }
        // The first problem ends the reading; values stored by earlier options stay stored.
        if (!error.empty())
            return error;
    }
    // What getopt_long did not take as options now stands from optind on. The first non-empty
    // argument fills the positional; an empty one, or a second, is stray.
    for (int i = optind; i < argc; ++i) {
        const std::string arg = argv[i];
        if (positional_ && positional_->empty() && !arg.empty()) {
            *positional_ = arg;
            continue;
        }
        if (!positional_)
            return "stray argument " + quoted(arg) + " (" + program_ + " takes only options)";
        return "stray argument " + quoted(arg) + " (" + program_ + " takes one " + positionalName_ +
               ")";
    }
    // A declared positional is required, so its absence is an error even when the options were
    // fine.
    if (positional_ && positional_->empty())
        return "no " + positionalName_ + " given";
    return {};
}

}  // namespace vp::cli
