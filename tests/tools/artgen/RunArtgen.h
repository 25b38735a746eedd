// The art-set tests run the generator itself: its path in this build, and one run of it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace artgen_test {

inline std::string artgenExe() {
#ifdef VP_ARTGEN_EXE
    return VP_ARTGEN_EXE;
#else
    const char* build = std::getenv("VP_BUILD_DIR");
    return std::string(build ? build : ".") + "/tools/artgen/artgen";
#endif
}

// Runs the generator with `args` and returns its exit status (-1 when it did not exit).
inline int runArtgen(const std::vector<std::string>& args) {
    std::vector<std::string> all = {artgenExe()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace artgen_test
