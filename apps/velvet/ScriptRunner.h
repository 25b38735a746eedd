// The automation script's interpreter: reads commands a line at a time and carries them out on
// a session. Each command prints only what it says, on the output stream; messages go to the
// error stream. The whole script is checked before its first command runs. Exit statuses: 0 at
// the end, on `quit` or when the game quits; 1 when an `expect-scene` or `expect-image` fails; 2
// for malformed lines (every one reported).
#pragma once

#include <iosfwd>
#include <string>

#include "apps/velvet/Script.h"

namespace velvet {

class Session;

class ScriptRunner {
public:
    static constexpr int kOk = 0;
    static constexpr int kExpectationFailed = 1;
    static constexpr int kMalformed = 2;

    ScriptRunner(Session& session, std::ostream& out, std::ostream& err);

    // Checks every line of `in` (named `source` in messages; a UTF-8 byte-order mark before the
    // first is skipped), then runs them until the end or a stop. Returns the exit status.
    int run(std::istream& in, const std::string& source);
    // True when the script stopped because of `quit` or the game quitting.
    bool quit() const { return quit_; }

private:
    // execute's answer when the script goes on with its next line (any other is an exit status).
    static constexpr int kGoOn = -1;
    // Carries out one command; kGoOn, else the exit status.
    int execute(const Command& command, const std::string& where);
    void print(const std::string& line);
    void fail(const std::string& where, const std::string& message);

    Session& session_;
    std::ostream& out_;
    std::ostream& err_;
    bool quit_ = false;
};

}  // namespace velvet
