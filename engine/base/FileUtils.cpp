// Asset lookup, whole-file reads and crash-safe writes.
#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/base/Log.h"

namespace ve {
namespace fs = std::filesystem;

namespace {

// stat follows symbolic links, so a link that leads to a regular file counts as one, while a
// folder or a device does not.
bool regularFileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty path stays empty: a slash added to it would turn "no folder" into the root folder.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path;
}

// Search folders are kept absolute, so a resolved full path stays valid as a name itself.
std::string absoluteFolder(const std::string& path) {
    // The error_code overload keeps a failure from throwing; the path is then kept as given, with
    // only the slash added. Otherwise "." and ".." are folded by text alone: with /app as the
    // working folder, "res/../data" becomes "/app/data/".
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    return withSlash(ec ? path : abs.lexically_normal().string());
}

// write may accept fewer bytes than asked, so the loop advances past what was taken and asks again
// for the rest. A size of 0 succeeds without any call.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal arrived before any byte was written; nothing is lost by trying the same
            // range again.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() : writablePath_(withSlash(fs::temp_directory_path().string())) {}

// Replaces the whole list. Relative folders are resolved against the working folder at the time of
// this call, so a later change of working folder does not move them.
void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    for (auto& p : paths)
        searchPaths_.push_back(absoluteFolder(p));
}

void FileUtils::addSearchPath(const std::string& path) {
    searchPaths_.push_back(absoluteFolder(path));
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty())
        return {};
    if (name.front() == '/')
        return regularFileExists(name) ? name : std::string();
    // The first folder that holds the name wins, so the order of the list decides which of two
    // files with the same name is used.
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (regularFileExists(candidate))
            return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        VE_LOGW("files", "no such file: %s", name.c_str());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        VE_LOGW("files", "cannot open %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function instead of a vector.
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    if (in.bad()) {
        VE_LOGW("files", "cannot read %s", path.c_str());
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    auto data = getDataFromFile(name);
    if (!data)
        return std::nullopt;
    // Built from the byte range, not from a C string, so zero bytes inside the file are kept.
    return std::string(data->begin(), data->end());
}

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISDIR(mode))
        return "a folder";
    return "not a plain file";
}

}  // namespace

// Follows links by hand because rename would replace a link itself rather than the file it leads
// to.
std::string FileUtils::atomicWriteTarget(const std::string& path, std::string& error) {
    // Bounds the walk, so links that form a circle end in an error instead of looping for ever.
    constexpr int kMaxLinks = 40;
    fs::path target = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0) {
            // Nothing there yet is a valid target: a new file, or the missing file that a dangling
            // link names.
            if (errno == ENOENT)
                return target.string();
            error = "cannot look at " + target.string() + ": " + std::strerror(errno);
            return {};
        }
        if (S_ISREG(st.st_mode))
            return target.string();
        if (!S_ISLNK(st.st_mode)) {
            error = target.string() + " is " + kindOf(st.st_mode) + ", not a regular file";
            return {};
        }
        std::error_code ec;
        fs::path next = fs::read_symlink(target, ec);
        if (ec) {
            error = "cannot read the link " + target.string() + ": " + ec.message();
            return {};
        }
        // A relative link counts from the folder that holds it: /a/link pointing to ../b/f gives
        // /a/../b/f.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    error = "too many symbolic links from " + path;
    return {};
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) {
    std::string error;
    if (writeFileAtomically(path, data, size, error))
        return true;
    VE_LOGE("files", "%s", error.c_str());
    return false;
}

bool FileUtils::writeFileAtomically(const std::string& requested, const void* data, size_t size,
                                    std::string& error) {
    std::string why;
    const std::string path = atomicWriteTarget(requested, why);
    if (path.empty()) {
        error = "cannot write " + requested + ": " + why;
        return false;
    }
    static thread_local std::mt19937 salt{std::random_device{}()};
    // The temporary lies in the target's folder because rename cannot cross filesystems.
    // temporaryOfAtomicWrite parses this name, so the two must change together.
    std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(salt());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    bool ok = writeAll(fd, static_cast<const uint8_t*>(data), size) && ::fsync(fd) == 0;
    // Saved at once, since close may overwrite errno. A later step sets err only while ok still
    // holds, so the first failure is the one reported.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        error = "cannot write " + path + ": " + std::strerror(err);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself is durable only once the folder is synced.
    std::string dir = fs::path(path).parent_path().string();
    // A bare file name has no parent part, so the current folder is synced. Failing to open the
    // folder does not fail the write, as the new file is already in place.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void FileUtils::setWritablePath(const std::string& path) {
    createDirectories(path);
    writablePath_ = absoluteFolder(path);
    removeLeftoverTemporaries(writablePath_);
}

namespace {
// NAME.tmp-PID-N, as writeFileAtomically names its temporary files; the PID when it is one.
bool temporaryOfAtomicWrite(const std::string& name, pid_t& pid) {
    // The last ".tmp-" counts, as the name before it may contain one too. For
    // "save.dat.tmp-1234-987" the rest is "1234-987", the dash is at 4 and the PID is 1234.
    size_t at = name.rfind(".tmp-");
    if (at == std::string::npos || at == 0)
        return false;
    const std::string rest = name.substr(at + 5);
    size_t dash = rest.find('-');
    // Both numbers need at least one digit, and a PID of at most nine digits keeps stol and the
    // cast in range.
    if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size() || dash > 9)
        return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9'))
            return false;
    pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
    return true;
}
}  // namespace

int FileUtils::removeLeftoverTemporaries(const std::string& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return 0;  // no folder yet: nothing left over
    int removed = 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const std::string name = it->path().filename().string();
        pid_t pid = 0;
        if (!temporaryOfAtomicWrite(name, pid))
            continue;
        struct stat st;
        // lstat does not follow links, so a symbolic link with a matching name is left alone.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // A writer still running (this process, another one on the same folder) keeps its own.
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone proves it
        // gone; a refusal such as EPERM means it is running under another user, so its file stays.
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
        } else {
            VE_LOGW("files", "cannot remove the leftover %s of an interrupted write: %s",
                    it->path().c_str(), std::strerror(errno));
        }
    }
    if (removed > 0)
        VE_LOGI("files", "removed %d leftover temporary files of interrupted writes in %s", removed,
                folder.c_str());
    return removed;
}

bool FileUtils::createDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder already exists, which is a success here.
    if (ec) {
        VE_LOGE("files", "cannot create folder %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace ve
