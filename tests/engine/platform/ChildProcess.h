// Runs this test binary again as a child in one of the roles of ChildRoles.cpp, so tests can
// kill a writer at any moment or give it a private mount namespace. The child's standard
// output is a pipe the parent reads line by line.
#pragma once

#include <sys/types.h>

#include <string>

namespace ve::test {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the child in ROLE with ARG. False (with errno set) when it could not be spawned.
    bool start(const std::string& role, const std::string& arg);
    // Next line of the child's output without its newline; false at the end of the output.
    bool readLine(std::string& line);
    // Everything the child still writes, up to its end.
    std::string readRest();
    void killNow();
    // Waits for the child and returns its wait status.
    int wait();

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
    bool eof_ = false;
};

// Called by the role dispatcher: the environment names that carry the role and its argument.
inline constexpr const char* kChildRoleEnv = "VE_PLATFORM_TEST_ROLE";
inline constexpr const char* kChildArgEnv = "VE_PLATFORM_TEST_ARG";

}  // namespace ve::test
