// The sprite-frame cache: frames by name, retained until removed (or the engine is reset).
#pragma once

#include <string>
#include <unordered_map>

#include "engine/scene/SpriteFrame.h"

namespace ve {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Replaces a frame already held under `name`.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when there is no such frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t size() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace ve
