// Opening a URL on the desktop: the system's URL opener (xdg-open) started with the URL as its
// one argument, never through a shell. Application::openURL calls one of these functions; the
// headless counterpart is RecordingUrlOpener.
#pragma once

#include <functional>
#include <string>

namespace ve {

class UrlOpener {
public:
    // Returns whether something was opened.
    using Function = std::function<bool(const std::string& url)>;

    // The desktop opener: openWith(PROGRAM, url).
    static Function desktop(std::string program = "xdg-open");

    // Starts PROGRAM (a path, or a name looked up in PATH) with URL as its only argument, in a
    // session of its own, and returns true once it has started. False, with a log line, when
    // the URL is refused, the program is not found or it cannot be executed. The opener runs
    // on after this returns and is never waited for (nor left behind as a zombie).
    static bool openWith(const std::string& program, const std::string& url);

    // A URL is refused when it is empty, starts with '-' (it would read as an option) or holds
    // control characters.
    static bool isAcceptable(const std::string& url);
};

}  // namespace ve
