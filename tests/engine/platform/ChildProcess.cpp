// Spawning of this test binary as a child process (posix_spawn, no shell) and reading its output.
#include "tests/engine/platform/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

// Launches the running executable again with a role and argument in its environment, and keeps the
// read end of a pipe that is the child's standard output. Reads collect in a buffer that outlives
// each call, so one read may serve several lines or a line may span several reads. Reaping the
// child leaves the pipe open, so output already written can still be read after the wait.
extern char** environ;

// The emulator a cross build runs its tests under (cmake/VpHelpers.cmake), or empty.
#ifndef VP_TEST_EMULATOR
#define VP_TEST_EMULATOR ""
#endif

namespace ve::test {

// The kill comes first because a child that loops or blocks would otherwise hold up the wait.
ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        killNow();
        wait();
    }
    if (fd_ >= 0)
        ::close(fd_);
}

bool ChildProcess::start(const std::string& role, const std::string& arg) {
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return false;
    self[n] = '\0';

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // Inherited role variables are dropped, so the child finds just the pair added below; 17
        // is the prefix's length.
        if (std::strncmp(*e, "VE_PLATFORM_TEST_", 17) != 0)
            env.emplace_back(*e);
    }
    env.push_back(std::string(kChildRoleEnv) + "=" + role);
    env.push_back(std::string(kChildArgEnv) + "=" + arg);
    std::vector<char*> envp;
    // These pointers reach into the strings of env, which must not grow or change until the spawn
    // returns.
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    // Under a cross build's emulator the child needs the emulator too: an emulated process
    // cannot start a program of its own processor directly.
    std::string emulator = VP_TEST_EMULATOR;
    std::vector<char*> argv;
    if (!emulator.empty())
        argv.push_back(emulator.data());
    argv.push_back(self);
    argv.push_back(nullptr);

    int fds[2];
    // Close-on-exec drops both pipe ends in the child, while the dup2 copy on standard output
    // survives. With the parent's write end closed too, the child's exit can end the stream.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        pid_ = -1;
        // posix_spawn returns its error instead of setting errno; storing it after the close keeps
        // close from overwriting it.
        errno = rc;
        return false;
    }
    fd_ = fds[0];
    return true;
}

bool ChildProcess::readLine(std::string& line) {
    for (;;) {
        size_t nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return true;
        }
        // At the end, leftover text without a newline still counts as a line: "a\nb" gives "a",
        // then "b", then false.
        if (eof_ || fd_ < 0) {
            if (buffer_.empty())
                return false;
            line = std::move(buffer_);
            buffer_.clear();
            return true;
        }
        char chunk[4096];
        ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            eof_ = true;
            continue;
        }
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

std::string ChildProcess::readRest() {
    std::string out, line;
    while (readLine(line))
        out += line + "\n";
    return out;
}

void ChildProcess::killNow() {
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
}

int ChildProcess::wait() {
    if (pid_ <= 0)
        return -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Forgetting the reaped pid keeps a later killNow from signalling an unrelated process that
    // reuses the number.
    pid_ = -1;
    return status;
}

}  // namespace ve::test
