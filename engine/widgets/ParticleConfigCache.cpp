// The process-wide cache of parsed particle files, keyed by full path, so a file (and its
// embedded texture) is decoded once however many emitters use it; emptied by an engine reset.
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/widgets/ParticleConfig.h"

namespace ve {
namespace {

struct Cache {
    std::mutex mutex;
    // A null entry marks a file that was rejected, so it is neither parsed nor reported again.
    std::map<std::string, std::shared_ptr<const ParticleConfig>, std::less<>> configs;
};

Cache& cache() {
    // Lives for the process; emptied with every engine reset, as the other caches are.
    static Cache* c = [] {
        auto* made = new Cache;
        Director::getInstance()->addResetStep([] { ParticleConfig::purgeCache(); });
        return made;
    }();
    return *c;
}

}  // namespace

std::shared_ptr<const ParticleConfig> ParticleConfig::load(const std::string& fileName) {
    std::string fullPath = FileUtils::instance().fullPathForFilename(fileName);
    if (fullPath.empty()) {
        Log::missingAsset(fileName);
        return nullptr;
    }
    {
        std::lock_guard lock(cache().mutex);
        auto it = cache().configs.find(fullPath);
        if (it != cache().configs.end())
            return it->second;
    }

    std::shared_ptr<const ParticleConfig> config;
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(fullPath, ec);
    if (!ec && size > kMaxFileSize) {
        Log::write(LogLevel::Error, "particle",
                   fileName + ": not a usable particle file: larger than " +
                       std::to_string(kMaxFileSize) + " bytes");
    } else if (auto bytes = FileUtils::instance().getDataFromFile(fullPath)) {
        config = parse(bytes->data(), bytes->size(), fileName, fullPath);
    } else {
        // getDataFromFile has logged why; keep trying on later loads (the error may pass).
        return nullptr;
    }

    std::lock_guard lock(cache().mutex);
    // Another thread may have parsed the same file meanwhile; the first entry wins.
    return cache().configs.emplace(fullPath, std::move(config)).first->second;
}

void ParticleConfig::purgeCache() {
    std::lock_guard lock(cache().mutex);
    cache().configs.clear();
}

size_t ParticleConfig::cachedCount() {
    std::lock_guard lock(cache().mutex);
    return cache().configs.size();
}

}  // namespace ve
