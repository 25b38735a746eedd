// Desktop URL opening by fork and exec: a double fork so no zombie is left, and a close-on-exec
// pipe through which a failed exec reports its errno.
#include "engine/platform/UrlOpener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace ve {
namespace {

constexpr const char* kTag = "url";

bool executableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// PROGRAM itself when it names a path, else the first executable match in PATH.
std::string findProgram(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return program;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (executableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

}  // namespace

bool UrlOpener::isAcceptable(const std::string& url) {
    if (url.empty() || url.front() == '-')
        return false;
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

UrlOpener::Function UrlOpener::desktop(std::string program) {
    return
        [program = std::move(program)](const std::string& url) { return openWith(program, url); };
}

bool UrlOpener::openWith(const std::string& program, const std::string& url) {
    if (!isAcceptable(url)) {
        VE_LOGW(kTag,
                "refusing to open a URL that is empty, starts with '-' or holds control "
                "characters");
        return false;
    }
    std::string exe = findProgram(program);
    if (exe.empty()) {
        VE_LOGW(kTag, "cannot open %s: no %s found", url.c_str(), program.c_str());
        return false;
    }
    // Everything the children need is prepared before the fork: after it, only
    // async-signal-safe calls.
    const char* argv[] = {program.c_str(), url.c_str(), nullptr};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        VE_LOGE(kTag, "cannot open %s: pipe: %s", url.c_str(), std::strerror(errno));
        return false;
    }
    pid_t child = ::fork();
    if (child < 0) {
        int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        VE_LOGE(kTag, "cannot open %s: fork: %s", url.c_str(), std::strerror(err));
        return false;
    }
    if (child == 0) {
        pid_t grandchild = ::fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                int err = errno;
                ssize_t ignored = ::write(fds[1], &err, sizeof err);
                (void)ignored;
            }
            ::_exit(0);
        }
        ::setsid();
        int devnull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (devnull >= 0)
            ::dup2(devnull, STDIN_FILENO);
        ::execv(exe.c_str(), const_cast<char* const*>(argv));
        int err = errno;
        ssize_t ignored = ::write(fds[1], &err, sizeof err);
        (void)ignored;
        ::_exit(127);
    }
    ::close(fds[1]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // End of the pipe without data: the exec happened. Wait a little at most for a report.
    int err = 0;
    pollfd p{fds[0], POLLIN, 0};
    ssize_t n = 0;
    if (::poll(&p, 1, 2000) > 0)
        n = ::read(fds[0], &err, sizeof err);
    ::close(fds[0]);
    if (n == static_cast<ssize_t>(sizeof err)) {
        VE_LOGW(kTag, "cannot open %s: %s: %s", url.c_str(), exe.c_str(), std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace ve
