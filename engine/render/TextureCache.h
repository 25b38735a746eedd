// The shared cache of textures by file: loads each image once, keeps it while the cache or any
// sprite holds it, and stands in a visible placeholder for a missing or unreadable image.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/ImageInfo.h"
#include "engine/base/Ref.h"
#include "engine/render/DecodePool.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace ve {

class TextureCache {
public:
    static TextureCache& instance();

    // The texture of an image file (relative names go through FileUtils' search paths). A
    // missing file is reported once through Log::missingAsset and gets the placeholder; an
    // undecodable one is logged once and gets the placeholder too, without being read again
    // until removeAllTextures. Never null. Without GL only the PNG header is read, for the
    // size and trim; such a texture is loaded again when asked for once a context is current.
    Texture2D* addImage(const std::string& name);
    // The texture of an image file for a sprite to lay out and show: addImage's, except that
    // while decoding waits for drawing (setDecodeWhenDrawn) an image not cached yet gets a
    // texture of its size without pixels, which the sprite's first draw fills through
    // addImage. Never null.
    Texture2D* addImageToShow(const std::string& name);
    // Gives a cached texture waiting for its first draw (or stale) its pixels now, for a use
    // other than its sprite's (a program's second sampler); true when it has them.
    // False without a context, for a texture the cache does not hold, or one that cannot be
    // decoded (logged once).
    bool ensurePixels(Texture2D* texture);
    // Gives a texture without pixels in the current context what it showed or would have shown
    // had a context existed when it was made: the pixels it kept (Texture2D::
    // setKeepPixelsWithoutContext), the cache's decode of it, or a decode of its source file
    // when the cache let it go. True when it is live afterwards; false without a context.
    bool restorePixels(Texture2D* texture);
    // Once the context a DeferredRenderer waited for is made: the images asked for decoded
    // (addImage) while it waited, which had their size alone, are decoded as they would have
    // been with a context.
    void decodeAskedWithoutContext();
    // On (the default), a sprite's image is decoded when it is first drawn, so images nobody
    // sees (lists not opened, panels scaled to nothing, pages beside the screen) take neither
    // time nor memory. Off, every image is decoded when it is first asked for.
    void setDecodeWhenDrawn(bool whenDrawn) { decodeWhenDrawn_ = whenDrawn; }
    bool isDecodeWhenDrawn() const { return decodeWhenDrawn_; }
    // Decoding ahead, for a look at a scene before the frame that draws it (the director's):
    // while on, a request to decode a waiting or stale texture queues its file on the decode
    // workers and hands the texture back as it is; the first real draw takes the decoded
    // pixels (waiting for them if need be) and uploads them. Only while a context is current,
    // images decode when drawn and there are workers (canDecodeAhead).
    void setDecodingAhead(bool ahead) { decodingAhead_ = ahead && canDecodeAhead(); }
    bool canDecodeAhead() const;
    // Workers for decoding ahead: negative as the cores allow (the default), 0 for none (every
    // image decoded on the calling thread when first drawn). Takes effect for a new pool, after
    // removeAllTextures.
    void setDecodeThreads(int threads) { decodeThreads_ = threads; }
    // Files queued ahead whose pixels no draw has taken yet.
    size_t decodesAhead() const { return ahead_.size(); }
    // A texture from a decoded image under a key of the caller's choice (embedded images); one
    // cached while drawing was off is uploaded again once a context is current.
    Texture2D* addImage(const Image& image, const std::string& key);
    // A cached texture by its key (the name given to addImage, or its full path); null if
    // absent, or when it was made while drawing was off and a context is current now (so the
    // caller makes it again).
    Texture2D* getTextureForKey(const std::string& key) const;
    // The shortest key the texture is cached under (the name it was asked for rather than its
    // full path); empty when it is not cached.
    std::string getKeyForTexture(const Texture2D* texture) const;

    // Drops the cache's references (textures still held by sprites stay alive) and forgets
    // which files were undecodable.
    void removeAllTextures();
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeTextureForKey(const std::string& key);
    size_t size() const { return textures_.size(); }
    // The cached textures' sizes at 4 bytes a pixel (each texture counted once), those
    // awaiting their first draw too: the same drawing or not, a measure of what a scene asks
    // for, not memory (see cpuPixelBytes and Texture2D::glBytesInCurrentContext).
    size_t bytesHeld() const;
    // bytesHeld without the textures awaiting a draw.
    size_t bytesDecoded() const;
    // Decoded pixels the cache holds in memory on the CPU side: its reused decode buffer and
    // the pixels decoded ahead that no draw has taken yet. Textures keep no pixels of their
    // own once uploaded; their GL storage is Texture2D::glBytesInCurrentContext.
    size_t cpuPixelBytes() const;

    // The 64 x 64 magenta and black checker shown for missing images.
    Texture2D* placeholder();

private:
    TextureCache() = default;
    // The cached texture of `name`, else the file loaded; with `decode`, a cached texture
    // without pixels does not count while a context is current.
    Texture2D* obtain(const std::string& name, bool decode);
    // Decodes and uploads the file at `path` (or, without `decode`, reads its size alone) and
    // caches it under both keys; the placeholder, logged once, when it cannot be read.
    Texture2D* load(const std::string& name, const std::string& path, bool decode);
    // The one place a file is decoded: into scratch_, with its layout when asked for. False
    // when it cannot be read or decoded: then `why` gets the reason, or without `why` the path
    // is remembered as undecodable and logged once.
    bool decodeFile(const std::string& path, std::optional<ImageLayout>* layout, std::string* why);
    void markUndecodable(const std::string& path, const std::string& why);
    void queueAhead(const std::string& path);
    void dropAhead(bool all);
    size_t countBytes(bool decodedOnly) const;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_set<std::string> undecodable_;  // full paths, logged once
    // Names asked for decoded while a DeferredRenderer waited for its context.
    std::vector<std::string> askedWithoutContext_;
    std::unordered_set<std::string> askedWithoutContextNames_;
    RefPtr<Texture2D> placeholder_;
    bool decodeWhenDrawn_ = true;
    // Every file is decoded into this one image and uploaded from it: its storage is reused.
    Image scratch_;
    bool decodingAhead_ = false;
    int decodeThreads_ = -1;
    std::unique_ptr<DecodePool> pool_;  // made at the first file decoded ahead
    // Files queued on the pool, by full path, until a draw takes them.
    std::unordered_map<std::string, std::shared_ptr<DecodePool::Job>> ahead_;
};

}  // namespace ve
