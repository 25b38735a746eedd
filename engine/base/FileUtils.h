// Files: asset search paths and full-path resolution, whole-file reads, atomic writes
// (temporary file, fsync, rename) and the app's writable folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ve {

class FileUtils {
public:
    static FileUtils& instance();

    // Folders searched, in order, for a relative asset name.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of an asset: an absolute path is returned as it is when it exists; a
    // relative one is looked up in the search paths. Empty when nothing is found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole file contents of an asset or an absolute path; nullopt (and one log line) when the
    // file cannot be found or read.
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;
    std::optional<std::string> getStringFromFile(const std::string& name) const;

    // Writes to a temporary file beside the target, fsyncs it, renames it over the target and
    // fsyncs the folder, so a crash leaves either the old or the new file. The target is PATH
    // when nothing or a regular file stands there, or the file a symbolic link at PATH leads
    // to; anything else there (a FIFO, a device, a socket, a folder) is left alone and the
    // write refused. Returns false (and logs why) on any failure.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size);
    static bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& data) {
        return writeFileAtomically(path, data.data(), data.size());
    }
    // The same without a log line: the line it would log in `error`, so any thread may call it.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                                    std::string& error);

    // Where an atomic write of `path` lands (see writeFileAtomically); empty, with `error` set,
    // when it would be refused.
    static std::string atomicWriteTarget(const std::string& path, std::string& error);

    // The app's writable folder, always ending in '/'. Created when set; the temporary files
    // that interrupted atomic writes left in it are removed then.
    void setWritablePath(const std::string& path);
    // Removes from FOLDER (not its subfolders) the regular files named as writeFileAtomically
    // names its temporaries ("NAME.tmp-PID-N") whose process is gone; returns how many.
    static int removeLeftoverTemporaries(const std::string& folder);
    const std::string& getWritablePath() const { return writablePath_; }

    static bool createDirectories(const std::string& path);

private:
    FileUtils();
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace ve
