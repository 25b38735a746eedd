// The child roles of the platform tests. A child is this binary started again with its role in
// the environment; the dispatcher at the bottom runs the role before the tests' main and exits
// with its result. Each role prints its progress on standard output, one line per write(2).
#include "tests/engine/platform/ChildRoles.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/engine/platform/ChildProcess.h"

namespace ve::test {
namespace {

void say(const std::string& text) {
    std::string line = text + "\n";
    ssize_t ignored = ::write(STDOUT_FILENO, line.data(), line.size());
    (void)ignored;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep) {
            out.emplace_back();
        } else {
            out.back().push_back(c);
        }
    }
    return out;
}

// Log lines of the child, kept so the role can check what was reported.
struct CapturedLog {
    std::mutex mutex;
    std::vector<std::string> lines;

    CapturedLog() {
        Log::setSink([this](LogLevel, const std::string& tag, const std::string& msg) {
            std::lock_guard lock(mutex);
            lines.push_back(tag + ": " + msg);
        });
    }
    bool contains(const std::string& text) {
        std::lock_guard lock(mutex);
        for (const std::string& l : lines) {
            if (l.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    size_t count(const std::string& text) {
        std::lock_guard lock(mutex);
        size_t n = 0;
        for (const std::string& l : lines)
            n += l.find(text) != std::string::npos;
        return n;
    }
};

// A private mount namespace, so the mounts of a role vanish with it.
bool privateMounts(std::string& why) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

// "PATH|START|MODE": opens the store at PATH, prints "ready", then writes forever from START:
// mode "keys" flushes after each key and prints "flushed K"; mode "batch" writes batches of
// kBatchSize keys (flushing after every write, as the game does) and prints "batch B".
int storeWriter(const std::string& arg) {
    auto parts = split(arg, '|');
    if (parts.size() != 3)
        return 2;
    const std::string& path = parts[0];
    int start = std::atoi(parts[1].c_str());
    bool batches = parts[2] == "batch";
    KeyValueStore store;
    store.open(path);
    say("ready");
    for (int k = start; k < start + 1000000; ++k) {
        if (batches) {
            KeyValueStore::Batch batch(store);
            for (int i = 0; i < kBatchSize; ++i) {
                store.setIntegerForKey(writerBatchKey(k, i), writerBatchValue(k, i));
                store.flush();
            }
            if (!batch.commit())
                return 1;
            say("batch " + std::to_string(k));
        } else {
            store.setIntegerForKey(writerIntKey(k), writerIntValue(k));
            if (k % 3 == 0)
                store.setFloatForKey(writerFloatKey(k), writerFloatValue(k));
            if (!store.flush())
                return 1;
            say("flushed " + std::to_string(k));
        }
    }
    return 0;
}

std::string bigValue(int i) {
    return std::string(2000, static_cast<char>('a' + i % 26));
}

// "DIR|tmpfs" or "DIR|rlimit": makes the disk full under an open store (a 512 KiB tmpfs filled
// up, or a file size limit at the WAL's current size), checks that flush fails and says so,
// then frees the space and checks that the next flush saves every pending write.
// Prints "unsupported WHY" and exits 3 when the tmpfs cannot be mounted.
int storeFullDisk(const std::string& arg) {
    auto parts = split(arg, '|');
    if (parts.size() != 2)
        return 2;
    std::string dir = parts[0];
    bool tmpfs = parts[1] == "tmpfs";
    std::string why;
    if (tmpfs && (!privateMounts(why) || ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=512k"))) {
        say("unsupported " + (why.empty() ? std::string(std::strerror(errno)) : why));
        return 3;
    }
    CapturedLog log;
    std::string path = dir + "/ve_store.db";
    KeyValueStore store;
    if (!store.open(path))
        return say("FAIL open"), 1;
    store.setIntegerForKey("before", 1);
    if (!store.flush())
        return say("FAIL first flush"), 1;

    std::string filler = dir + "/filler";
    if (tmpfs) {
        int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::vector<char> chunk(4096, 'x');
        while (::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        ::close(fd);
    } else {
        ::signal(SIGXFSZ, SIG_IGN);
        struct stat st;
        if (::stat((path + "-wal").c_str(), &st) != 0)
            return say("FAIL no wal"), 1;
        rlimit limit{static_cast<rlim_t>(st.st_size), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }

    int failedAt = -1;
    for (int i = 0; i < 400 && failedAt < 0; ++i) {
        store.setStringForKey("x/" + std::to_string(i), bigValue(i));
        if (!store.flush())
            failedAt = i;
    }
    if (failedAt < 0)
        return say("FAIL flush never failed"), 1;
    if (!log.contains("flush failed"))
        return say("FAIL no log line"), 1;
    if (store.getStringForKey("x/" + std::to_string(failedAt)) != bigValue(failedAt)) {
        return say("FAIL value lost in memory"), 1;
    }
    if (store.flush())
        return say("FAIL flush succeeded on a full disk"), 1;
    store.setIntegerForKey("during", 2);
    if (store.flush())
        return say("FAIL flush succeeded on a full disk"), 1;
    if (log.count("flush failed") != 1)
        return say("FAIL one failure episode logged " + std::to_string(log.count("flush failed")) +
                   " times"),
               1;

    if (tmpfs) {
        ::unlink(filler.c_str());
    } else {
        rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (!store.flush())
        return say("FAIL flush after freeing space"), 1;
    if (!tmpfs) {
        // A new failure after a success is told again.
        struct stat st;
        ::stat((path + "-wal").c_str(), &st);
        rlimit limit{static_cast<rlim_t>(st.st_size), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        store.setStringForKey("again", bigValue(1));
        bool failedAgain = !store.flush();
        limit = {RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (failedAgain && log.count("flush failed") != 2)
            return say("FAIL a second failure episode not logged"), 1;
        if (!store.flush())
            return say("FAIL flush after lifting the limit again"), 1;
    }
    store.close();
    if (!store.open(path))
        return say("FAIL reopen"), 1;
    for (int i = 0; i <= failedAt; ++i) {
        if (store.getStringForKey("x/" + std::to_string(i)) != bigValue(i)) {
            return say("FAIL lost x/" + std::to_string(i)), 1;
        }
    }
    if (store.integrityCheck() != "ok")
        return say("FAIL integrity"), 1;
    say("ok failed-at " + std::to_string(failedAt));
    return 0;
}

// "DIR": makes DIR read-only (a read-only bind mount over itself, which stops root too), opens
// the store the parent left there and checks that its values read, that the open and every
// flush of a change report failure, and that the session still reads what it wrote.
// Prints "unsupported WHY" and exits 3 when the bind mount cannot be made.
int storeReadOnly(const std::string& dir) {
    std::string why;
    if (!privateMounts(why))
        return say("unsupported " + why), 3;
    if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        return say(std::string("unsupported ") + std::strerror(errno)), 3;
    }
    CapturedLog log;
    KeyValueStore store;
    if (store.open(dir + "/ve_store.db"))
        return say("FAIL open claimed to be writable"), 1;
    if (!log.contains("cannot be written"))
        return say("FAIL open not reported"), 1;
    if (store.getIntegerForKey("kept") != 42)
        return say("FAIL saved value not readable"), 1;
    store.setIntegerForKey("new", 7);
    if (store.flush())
        return say("FAIL flush pretended success"), 1;
    if (!log.contains("flush failed"))
        return say("FAIL flush failure not logged"), 1;
    if (store.getIntegerForKey("new") != 7)
        return say("FAIL session value lost"), 1;
    say("ok");
    return 0;
}

// Saved progress the store-at-start roles find: written by the parent with writeSavedProgress.
bool savedProgressShown(const KeyValueStore& store) {
    for (int i = 0; i < kSavedKeys; ++i) {
        if (store.getIntegerForKey(savedKey(i), -1) != savedValue(i))
            return false;
    }
    return true;
}

// Sets a key, checks that the flush fails while writing is impossible, then (after MAKE_WRITABLE)
// that the next flush writes it, and that a reopen holds the saved progress and the session's
// changes. "ok" or the first failure is printed.
int writesOnceWritable(KeyValueStore& store, CapturedLog& log, const std::string& path,
                       const std::function<bool()>& makeWritable) {
    store.setIntegerForKey("session/a", 7);
    store.deleteValueForKey(savedKey(0));
    if (store.flush())
        return say("FAIL flush pretended success"), 1;
    store.setIntegerForKey("session/b", 8);
    store.flush();
    if (!makeWritable())
        return say(std::string("unsupported making it writable: ") + std::strerror(errno)), 3;
    if (!store.flush())
        return say("FAIL flush once writable"), 1;
    if (!log.contains("can be written again"))
        return say("FAIL no line for writing again"), 1;
    store.setIntegerForKey("session/c", 9);
    if (!store.flush())
        return say("FAIL a later flush"), 1;
    store.close();
    if (!store.open(path))
        return say("FAIL reopen"), 1;
    if (store.hasKey(savedKey(0)))
        return say("FAIL a deletion of the session lost"), 1;
    for (int i = 1; i < kSavedKeys; ++i) {
        if (store.getIntegerForKey(savedKey(i), -1) != savedValue(i))
            return say("FAIL saved key lost: " + savedKey(i)), 1;
    }
    if (store.getIntegerForKey("session/a") != 7 || store.getIntegerForKey("session/b") != 8 ||
        store.getIntegerForKey("session/c") != 9)
        return say("FAIL a session key lost"), 1;
    if (store.integrityCheck() != "ok")
        return say("FAIL integrity"), 1;
    say("ok");
    return 0;
}

// "DIR": the store's file stays writable but its folder is read-only (so the WAL cannot be
// made): the folder is bind-mounted read-only over itself and the file, through a descriptor
// opened before, bind-mounted back over its own name. The saved progress must show, with one
// log line; once the mounts are gone the session's changes are written.
int storeReadOnlyFolder(const std::string& dir) {
    std::string why;
    if (!privateMounts(why))
        return say("unsupported " + why), 3;
    const std::string path = dir + "/ve_store.db";
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return say("FAIL no store file"), 1;
    const std::string fdPath = "/proc/self/fd/" + std::to_string(fd);
    if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0 ||
        ::mount(fdPath.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        return say(std::string("unsupported ") + std::strerror(errno)), 3;
    }
    ::close(fd);
    if (::access(path.c_str(), W_OK) != 0 ||
        ::open((dir + "/probe").c_str(), O_CREAT | O_WRONLY, 0644) >= 0)
        return say("unsupported the file is not writable in a read-only folder"), 3;
    CapturedLog log;
    KeyValueStore store;
    if (store.open(path))
        return say("FAIL open claimed to be writable"), 1;
    if (log.count("cannot be written") != 1)
        return say("FAIL the open not told in one line"), 1;
    if (!savedProgressShown(store))
        return say("FAIL saved progress not shown"), 1;
    return writesOnceWritable(store, log, path, [&] {
        return ::umount2(path.c_str(), 0) == 0 && ::umount2(dir.c_str(), 0) == 0;
    });
}

// "DIR|KB": the store the parent left in DIR is copied onto a fresh 256 KiB tmpfs there, which
// is then filled to leave KB kilobytes free before the store opens. The saved progress must
// show; once the filler is gone the session's changes are written.
int storeFullAtStart(const std::string& arg) {
    auto parts = split(arg, '|');
    if (parts.size() != 2)
        return 2;
    const std::string& dir = parts[0];
    const long freeBytes = std::atol(parts[1].c_str()) * 1024;
    const std::string path = dir + "/ve_store.db";
    std::string bytes;
    {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return say("FAIL no store file"), 1;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            bytes.append(buf, static_cast<size_t>(n));
        ::close(fd);
    }
    std::string why;
    if (!privateMounts(why) || ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0)
        return say("unsupported " + (why.empty() ? std::string(std::strerror(errno)) : why)), 3;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return say("FAIL copying the store"), 1;
    ::close(fd);
    const std::string filler = dir + "/filler";
    fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<char> chunk(4096, 'x');
    off_t size = 0;
    ssize_t n;
    while ((n = ::write(fd, chunk.data(), chunk.size())) > 0)
        size += n;
    if (::ftruncate(fd, std::max<off_t>(0, size - freeBytes)) != 0)
        return say("FAIL shrinking the filler"), 1;
    ::close(fd);
    CapturedLog log;
    KeyValueStore store;
    if (store.open(path)) {
        // Enough room for the WAL after all: writable, and the progress is there.
        if (!savedProgressShown(store))
            return say("FAIL saved progress not shown"), 1;
        return say("ok writable"), 0;
    }
    if (log.count("cannot be written") != 1)
        return say("FAIL the open not told in one line"), 1;
    if (!savedProgressShown(store))
        return say("FAIL saved progress not shown"), 1;
    return writesOnceWritable(store, log, path, [&] { return ::unlink(filler.c_str()) == 0; });
}

int runRole(const std::string& role, const std::string& arg) {
    if (role == kRoleReadOnlyFolder)
        return storeReadOnlyFolder(arg);
    if (role == kRoleFullAtStart)
        return storeFullAtStart(arg);
    if (role == kRoleStoreWriter)
        return storeWriter(arg);
    if (role == kRoleFullDisk)
        return storeFullDisk(arg);
    if (role == kRoleReadOnly)
        return storeReadOnly(arg);
    say("FAIL unknown role " + role);
    return 2;
}

// Runs before main when this process is a child; a normal test run passes straight through.
struct Dispatcher {
    Dispatcher() {
        const char* role = std::getenv(kChildRoleEnv);
        if (!role)
            return;
        const char* arg = std::getenv(kChildArgEnv);
        ::_exit(runRole(role, arg ? arg : ""));
    }
} dispatcher;

}  // namespace
}  // namespace ve::test
