// Texture loading by name and the placeholder for missing images.
#include "engine/render/TextureCache.h"

#include <algorithm>

#include <mutex>
#include <optional>
#include <unordered_set>

#include "engine/base/FileUtils.h"
#include "engine/base/ImageInfo.h"
#include "engine/base/Log.h"
#include "engine/render/DeferredRenderer.h"
#include "engine/render/GLSurface.h"
#include "engine/render/Image.h"

namespace ve {

// Turns file names and caller-made images into textures held by string key, with one texture often
// held under both its short name and its full path. File requests meet in obtain, which finds a
// cached texture, fills one still without pixels, or calls load. Whether it decodes depends on the
// caller and on a current context, so a texture may begin as a size from the PNG header and get
// its pixels later in the same object. Paths that failed are remembered in undecodable_ and
// answered with the placeholder until removeAllTextures.
TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::placeholder() {
    // Rebuilt when the context changed, so it always draws.
    if (placeholder_ && (GLSurface::current() == nullptr || placeholder_->getName() != 0))
        return placeholder_.get();
    constexpr int kSide = 64, kCell = 8;
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Adding the cell indices gives the checker: x = 9, y = 0 has sum 1 and is black,
            // while x = 9, y = 9 has sum 2 and is magenta.
            bool magenta = ((x / kCell) + (y / kCell)) % 2 == 0;
            image.setPixel(x, y, magenta ? Color4B{255, 0, 255, 255} : Color4B{0, 0, 0, 255});
        }
    }
    placeholder_ = Texture2D::createWithImage(image);
    // After a failed upload a texture with only a size stands in, so callers still get an object.
    // It has no GL name, so the next call with a context tries the upload again.
    if (!placeholder_)
        placeholder_ = Texture2D::createWithSize(kSide, kSide);
    return placeholder_.get();
}

namespace {

// A cached texture that cannot be drawn as it is now that a context is current.
bool isStale(const Texture2D* texture) {
    return GLSurface::current() != nullptr && texture->state() != Texture2D::State::Live;
}

}  // namespace

Texture2D* TextureCache::addImage(const std::string& name) {
    if (GLSurface::current() == nullptr) {
        // Decoded once the context comes, as it would have been with one.
        if (DeferredRenderer::waiting() && askedWithoutContextNames_.insert(name).second)
            askedWithoutContext_.push_back(name);
        return obtain(name, /*decode=*/false);
    }
    return obtain(name, /*decode=*/true);
}

void TextureCache::decodeAskedWithoutContext() {
    std::vector<std::string> names;
    names.swap(askedWithoutContext_);
    askedWithoutContextNames_.clear();
    if (GLSurface::current() == nullptr)
        return;
    for (const std::string& name : names) {
        auto it = textures_.find(name);
        if (it != textures_.end() && it->second->state() != Texture2D::State::Live)
            addImage(name);
    }
}

Texture2D* TextureCache::addImageToShow(const std::string& name) {
    // While a context is awaited, an image to show waits for its draw as it would with one.
    if (!decodeWhenDrawn_ || (GLSurface::current() == nullptr && !DeferredRenderer::waiting()))
        return addImage(name);
    return obtain(name, /*decode=*/false);
}

bool TextureCache::ensurePixels(Texture2D* texture) {
    if (!texture || texture->state() == Texture2D::State::Live)
        return texture != nullptr;
    if (GLSurface::current() == nullptr)
        return false;
    const std::string key = getKeyForTexture(texture);
    return !key.empty() && addImage(key) == texture && texture->state() == Texture2D::State::Live;
}

bool TextureCache::restorePixels(Texture2D* texture) {
    if (!texture || GLSurface::current() == nullptr)
        return false;
    if (texture->state() == Texture2D::State::Live || texture->uploadKeptPixels() ||
        ensurePixels(texture))
        return true;
    // No longer cached: decoded again from its file, in place.
    const std::string& path = texture->getSourcePath();
    if (path.empty() || undecodable_.count(path))
        return false;
    return decodeFile(path, nullptr, nullptr) && texture->fillPixels(scratch_);
}

Texture2D* TextureCache::obtain(const std::string& name, bool decode) {
    std::string path;  // looked up only when the name alone is not cached
    RefPtr<Texture2D> cached;
    if (auto it = textures_.find(name); it != textures_.end()) {
        cached = it->second;
    } else {
        path = FileUtils::instance().fullPathForFilename(name);
        if (path.empty()) {
            Log::missingAsset(name);
            return placeholder();
        }
        if (auto it = textures_.find(path); it != textures_.end()) {
            cached = it->second;
            textures_.emplace(name, cached);
        }
    }
    if (cached) {
        // A waiting texture serves a caller who does not decode. One who does gives a waiting
        // or stale texture its pixels in place, so every holder shows the image.
        if (!decode || !isStale(cached.get()))
            return cached.get();
        if (path.empty())
            path = FileUtils::instance().fullPathForFilename(name);
        if (decodingAhead_) {
            if (!path.empty() && !undecodable_.count(path))
                queueAhead(path);
            return cached.get();
        }
        if (!path.empty() && !undecodable_.count(path)) {
            if (decodeFile(path, nullptr, nullptr) && cached->fillPixels(scratch_))
                return cached.get();
        }
        removeTextureForKey(name);
        if (path.empty()) {
            Log::missingAsset(name);
            return placeholder();
        }
    }
    if (undecodable_.count(path))
        return placeholder();
    if (decode && decodingAhead_) {
        Texture2D* waiting = load(name, path, /*decode=*/false);
        if (waiting != placeholder())
            queueAhead(path);
        return waiting;
    }
    return load(name, path, decode);
}

bool TextureCache::canDecodeAhead() const {
    return decodeThreads_ != 0 && decodeWhenDrawn_ && GLSurface::current() != nullptr;
}

void TextureCache::queueAhead(const std::string& path) {
    if (ahead_.count(path))
        return;
    if (!pool_)
        pool_ = std::make_unique<DecodePool>(decodeThreads_);
    if (std::shared_ptr<DecodePool::Job> job = pool_->submit(path))
        ahead_.emplace(path, std::move(job));
}

void TextureCache::dropAhead(bool all) {
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        if (all || !textures_.count(it->first)) {
            DecodePool::cancel(*it->second);
            it = ahead_.erase(it);
        } else {
            ++it;
        }
    }
}

bool TextureCache::decodeFile(const std::string& path, std::optional<ImageLayout>* layout,
                              std::string* why) {
    // Decoded ahead: the worker's pixels, once it is done. What it declined (a file of another
    // kind, or damaged) is decoded here as always, with its log lines.
    if (auto it = ahead_.find(path); it != ahead_.end() && !layout) {
        std::shared_ptr<DecodePool::Job> job = std::move(it->second);
        ahead_.erase(it);
        pool_->wait(*job);
        std::lock_guard<std::mutex> lock(job->mutex);
        if (job->decoded) {
            scratch_.width = job->image.width;
            scratch_.height = job->image.height;
            std::swap(scratch_.pixels, job->image.pixels);
            return true;
        }
    }
    std::optional<std::vector<uint8_t>> bytes = Image::readFileBytes(path);
    if (bytes) {
        // The layout comes from the bytes the decode reads anyway: each file is opened once.
        if (layout)
            *layout = readPngLayout(bytes->data(), bytes->size(), path);
        if (Image::decodePngInto(bytes->data(), bytes->size(), scratch_))
            return true;
    }
    const std::string reason = bytes ? Image::lastDecodeError() : "cannot read the file";
    if (why)
        *why = reason;
    else
        markUndecodable(path, reason);
    return false;
}

void TextureCache::markUndecodable(const std::string& path, const std::string& why) {
    if (undecodable_.insert(path).second)
        VE_LOGE("texture", "cannot load image %s: %s", path.c_str(), why.c_str());
}

Texture2D* TextureCache::load(const std::string& name, const std::string& path, bool decode) {
    RefPtr<Texture2D> texture;
    // The layout (size, and where a trimmed image's pixels sit) comes from the header alone
    // when the pixels wait.
    std::optional<ImageLayout> layout;
    std::string why = "not a usable PNG file";  // what the header alone tells
    if (!decode) {
        layout = readPngLayout(path);
        if (layout) {
            texture = Texture2D::createWithSize(static_cast<int>(layout->storedSize.width),
                                                static_cast<int>(layout->storedSize.height));
        }
    } else if (decodeFile(path, &layout, &why)) {
        texture = Texture2D::createWithImage(scratch_);
    }
    if (texture && layout && layout->isTrimmed() && !texture->setTrim(*layout))
        VE_LOGW("texture", "trim of %s does not match its pixels; shown untrimmed", path.c_str());
    if (!texture && !decode) {
        // The header alone was refused: the decoder says what is wrong.
        std::optional<std::vector<uint8_t>> bytes = Image::readFileBytes(path);
        if (bytes && !Image::decodePngInto(bytes->data(), bytes->size(), scratch_))
            why = Image::lastDecodeError();
    }
    if (!texture) {
        markUndecodable(path, why);
        return placeholder();
    }
    texture->setSourcePath(path);
    textures_.emplace(path, texture);
    if (path != name)
        textures_.emplace(name, texture);
    return texture.get();
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (auto it = textures_.find(key); it != textures_.end()) {
        // The given image is used only when the key is new or its texture is stale; otherwise the
        // cached texture wins, even if the image differs.
        if (!isStale(it->second.get()))
            return it->second.get();
        removeTextureForKey(key);
    }
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
    if (!texture) {
        VE_LOGE("texture", "cannot make a texture for %s", key.c_str());
        // The failure is not cached under the key, so a later call with the same key tries the
        // upload again.
        return placeholder();
    }
    textures_.emplace(key, texture);
    return texture.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        // Falls back to the full path, as obtain does, but adds no alias because this lookup
        // leaves the cache unchanged.
        std::string path = FileUtils::instance().fullPathForFilename(key);
        if (path.empty())
            return nullptr;
        it = textures_.find(path);
        if (it == textures_.end())
            return nullptr;
    }
    return isStale(it->second.get()) ? nullptr : it->second.get();
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    std::string best;
    for (const auto& [key, t] : textures_) {
        // The shortest key wins and equal lengths go by string order, so the answer does not
        // depend on the hash map's iteration order.
        if (t.get() == texture &&
            (best.empty() || key.size() < best.size() || (key.size() == best.size() && key < best)))
            best = key;
    }
    return best;
}

void TextureCache::removeAllTextures() {
    dropAhead(/*all=*/true);
    pool_.reset();  // a new one follows setDecodeThreads
    textures_.clear();
    undecodable_.clear();
    askedWithoutContext_.clear();
    askedWithoutContextNames_.clear();
    scratch_ = Image();
}

void TextureCache::removeUnusedTextures() {
    // Work kept for a context into targets nobody holds lets its textures go first.
    if (DeferredRenderer* deferred = DeferredRenderer::waiting())
        deferred->dropUnreachable();
    // A texture cached under two keys holds two references from the cache itself.
    std::unordered_map<Texture2D*, uint32_t> cacheRefs;
    for (auto& [key, texture] : textures_)
        ++cacheRefs[texture.get()];
    for (auto it = textures_.begin(); it != textures_.end();) {
        Texture2D* t = it->second.get();
        if (t->getReferenceCount() <= cacheRefs[t]) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    dropAhead(/*all=*/false);
}

size_t TextureCache::bytesHeld() const {
    return countBytes(/*decodedOnly=*/false);
}

size_t TextureCache::bytesDecoded() const {
    return countBytes(/*decodedOnly=*/true);
}

size_t TextureCache::cpuPixelBytes() const {
    size_t bytes = scratch_.pixels.capacity();
    for (const auto& [path, job] : ahead_) {
        std::lock_guard<std::mutex> lock(job->mutex);
        if (job->done)
            bytes += job->image.pixels.capacity();
    }
    return bytes;
}

size_t TextureCache::countBytes(bool decodedOnly) const {
    // A texture is cached under its name and its path: each counted once. (Sorted pointers:
    // this runs before every frame in the benches, where a hash set's nodes cost more than the
    // count.)
    std::vector<const Texture2D*> held;
    held.reserve(textures_.size());
    for (const auto& [key, texture] : textures_) {
        if (!decodedOnly || texture->state() != Texture2D::State::Waiting)
            held.push_back(texture.get());
    }
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    size_t bytes = 0;
    for (const Texture2D* texture : held)
        bytes += static_cast<size_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * 4;
    return bytes;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end())
        return;
    // Holds the texture until the loop ends, so the pointer being compared stays valid while its
    // last map entry is erased.
    RefPtr<Texture2D> keep = it->second;
    Texture2D* t = keep.get();
    for (auto jt = textures_.begin(); jt != textures_.end();) {
        jt = jt->second.get() == t ? textures_.erase(jt) : std::next(jt);
    }
}

}  // namespace ve
