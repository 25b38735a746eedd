// The shared cache of textures by file: loads each image once, keeps it while the cache or any
// sprite holds it, and stands in a visible placeholder for a missing or unreadable image.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace ve {

struct Image;

class TextureCache {
public:
    static TextureCache& instance();

    // The texture of an image file (relative names go through FileUtils' search paths). A
    // missing file is reported once through Log::missingAsset and gets the placeholder; an
    // undecodable one is logged once and gets the placeholder too, without being read again
    // until removeAllTextures. Never null. Without GL only the
    // PNG header is read, for the size and trim; such a texture is loaded again when asked for once
    // a context is current.
    Texture2D* addImage(const std::string& name);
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
    // Bytes of the pixels the cached textures hold (4 a pixel, each texture counted once).
    size_t bytesHeld() const;

    // The 64 x 64 magenta and black checker shown for missing images.
    Texture2D* placeholder();

private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_set<std::string> undecodable_;  // full paths, logged once
    RefPtr<Texture2D> placeholder_;
};

}  // namespace ve
