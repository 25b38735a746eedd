// SpriteFrameCache: the name -> frame table.
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace ve {

// Maps names to retained frames in one table, built on the first getInstance call, which also
// registers the reset step exactly once. Lookups return borrowed pointers: removal, replacement or
// a reset may drop the last reference, so a caller that keeps a frame must retain it.
SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Lives for the process; emptied with every engine reset.
    static SpriteFrameCache* cache = [] {
        auto* made = new SpriteFrameCache;
        Director::getInstance()->addResetStep([made] { made->removeSpriteFrames(); });
        return made;
    }();
    return cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        VE_LOGW("sprite", "null sprite frame for \"%s\" not cached", name.c_str());
        return;
    }
    // The temporary retains the frame before the old entry is released, so adding a frame again
    // under its own name keeps it alive.
    frames_[name] = RefPtr<SpriteFrame>(frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return frames_.count(name) != 0;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
}

}  // namespace ve
