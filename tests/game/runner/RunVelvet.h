// Shared steps of the runner's tests: a fresh temporary folder, text split into lines, and the
// velvet executable started as a child with its standard streams on pipes (or run to its end
// with a script fed on standard input).
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace runner_test {

// A new folder "<temp>/<prefix>-XXXXXX/" (with the slash); empty when it cannot be made.
inline std::string tempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        return {};
    return std::string(buffer.data()) + "/";
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A running velvet: its pid and the parent's ends of its standard input, output and error
// (-1 where standard error goes to /dev/null).
struct VelvetChild {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    int err = -1;
};

// Starts velvet with `args`; `env` entries ("NAME=value", or "NAME" to remove it) change the
// inherited environment. With `discardErr` its standard error goes to /dev/null.
inline VelvetChild startVelvet(const std::vector<std::string>& args,
                               const std::vector<std::string>& env = {}, bool discardErr = false) {
    int in[2], out[2], err[2] = {-1, -1};
    if (pipe(in) != 0 || pipe(out) != 0 || (!discardErr && pipe(err) != 0)) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        const int errFd = discardErr ? ::open("/dev/null", O_WRONLY) : err[1];
        dup2(errFd, 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], errFd})
            if (fd >= 0)
                close(fd);
        for (const std::string& e : env) {
            size_t eq = e.find('=');
            if (eq == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        std::vector<char*> argv;
        std::string exe = VELVET_EXE;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (!discardErr)
        close(err[1]);
    return {pid, in[1], out[0], discardErr ? -1 : err[0]};
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs velvet to its end with `args`, feeding `input` on standard input.
inline Outcome runVelvet(const std::vector<std::string>& args, const std::string& input,
                         const std::vector<std::string>& env = {}) {
    const VelvetChild child = startVelvet(args, env);
    if (child.pid < 0)
        return {};
    size_t written = 0;
    Outcome outcome;
    pollfd fds[3] = {{child.in, POLLOUT, 0}, {child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
    int open = 2;
    if (input.empty()) {
        close(child.in);
        fds[0].fd = -1;
    }
    while (open > 0) {
        if (poll(fds, 3, 120000) <= 0)
            break;
        if (fds[0].fd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(child.in, input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            if (n <= 0 || written == input.size()) {
                close(child.in);
                fds[0].fd = -1;
            }
        }
        for (int i = 1; i < 3; ++i) {
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[4096];
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                } else {
                    (i == 1 ? outcome.out : outcome.err).append(buffer, static_cast<size_t>(n));
                }
            }
        }
    }
    if (fds[0].fd >= 0)
        close(child.in);
    int status = 0;
    waitpid(child.pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

}  // namespace runner_test
