// The scenes' small building steps.
#include "game/services/NodeHelpers.h"

#include <cstdio>

#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"

namespace nodes {

// Formats numbered file names and places new sprites and emitters under a parent. The two add
// functions set up the node first and attach it last, and they use the parent without a null
// check, so callers must pass a real one.
std::string numbered(const char* pattern, int a, int b, int c) {
    char buffer[64];
    // Numbers the pattern does not use are ignored, and the result is cut at 63 characters.
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}

ve::Sprite* addSprite(ve::Node* parent, const std::string& file, ve::Vec2 at, int z) {
    ve::Sprite* sprite = ve::Sprite::create(file);
    if (!sprite)
        return nullptr;
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

ve::ParticleSystem* addParticle(ve::Node* parent, const char* file, ve::Vec2 at, int z,
                                float globalZ) {
    ve::ParticleSystem* p = ve::ParticleSystem::create(file);
    if (!p)
        return nullptr;
    p->setPosition(at);
    p->setGlobalZOrder(globalZ);
    parent->addChild(p, z);
    return p;
}

}  // namespace nodes
