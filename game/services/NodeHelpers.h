// Small steps every scene builds with: a sprite or an emitter added to a parent at a point, and
// a numbered file name ("Spa_Char_%d.png" with its number).
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace ve {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace ve

namespace nodes {

// `pattern` with up to three whole numbers put in (for its %d's, in order).
std::string numbered(const char* pattern, int a, int b = 0, int c = 0);

// A sprite of `file` at `at` (the parent's coordinates), added with local z-order `z`; null,
// with nothing added, when the image cannot be made.
ve::Sprite* addSprite(ve::Node* parent, const std::string& file, ve::Vec2 at, int z = 0);

// An emitter of the particle file at `at` with local z-order `z` and global z-order `globalZ`;
// null, with nothing added, when the file cannot be made into one.
ve::ParticleSystem* addParticle(ve::Node* parent, const char* file, ve::Vec2 at, int z,
                                float globalZ);

}  // namespace nodes
