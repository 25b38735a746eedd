// ParticleSystem: creation from files, the scheduled simulation step, self-removal, and the
// quads of the living particles.
#include "engine/widgets/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/widgets/ParticleTexture.h"

namespace ve {
namespace {

// Rounds to the nearest value: 0.5 becomes 127.5 and then 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return makeAutoreleased<ParticleSystem>(
        [&](ParticleSystem& p) { return p.initWithFile(plistFile); });
}

// The lambda moves the config out of the parameter, so it can hand it over only once.
ParticleSystem* ParticleSystem::createWithConfig(std::shared_ptr<const ParticleConfig> config) {
    return makeAutoreleased<ParticleSystem>(
        [&](ParticleSystem& p) { return p.initWithConfig(std::move(config)); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int total) {
    return makeAutoreleased<ParticleSystem>(
        [&](ParticleSystem& p) { return p.initWithTotalParticles(total); });
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    // load() has reported a missing or rejected file.
    if (!initWithConfig(ParticleConfig::load(plistFile)))
        return false;
    // Replaces the name taken from the config, which is shared by full path and carries the name
    // used by the load that parsed it.
    fileName_ = plistFile;
    return true;
}

bool ParticleSystem::initWithConfig(std::shared_ptr<const ParticleConfig> config) {
    if (!config || !Node::init())
        return false;
    config_ = std::move(config);
    fileName_ = config_->name;
    // Copies only the ParticleParams part, so the setters change this emitter and not the shared
    // config.
    sim_ = ParticleSimulation(*config_);
    setTexture(particleTextureFor(*config_));
    // Reads texture_, so it has to follow setTexture().
    blend_ = particleBlendFor(config_->blendSrc, config_->blendDst, texture_.get());
    // Editors store the emitter's place on their canvas here.
    setPosition(config_->sourcePosition);
    return true;
}

bool ParticleSystem::initWithTotalParticles(int total) {
    if (!Node::init())
        return false;
    ParticleParams params;
    params.maxParticles = std::clamp(total, 0, ParticleParams::kMaxParticles);
    sim_ = ParticleSimulation(params);
    return true;
}

// --- Life cycle ---

void ParticleSystem::stopSystem() {
    sim_.stop();
}

void ParticleSystem::resetSystem() {
    sim_.reset();
}

// Takes effect on the next step, which compares it with the time already elapsed: setting 2 on an
// emitter that has been emitting for 5 seconds stops it then.
void ParticleSystem::setDuration(float seconds) {
    sim_.params().duration =
        std::isfinite(seconds) && seconds >= 0 ? seconds : ParticleParams::kEndless;
}

// Leaves the emission rate alone: at 10 per second, going from 30 to 60 seconds raises the steady
// count from 300 to 600, if the pool has room.
void ParticleSystem::setLife(float seconds) {
    sim_.params().particleLifespan = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

void ParticleSystem::setLifeVariance(float seconds) {
    sim_.params().particleLifespanVariance =
        std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

void ParticleSystem::setStartSize(float size) {
    sim_.params().startSize = std::isfinite(size) ? std::max(0.0f, size) : 0.0f;
}

// Only exactly -1 is the marker; another negative size such as -2 is clamped to 0.
void ParticleSystem::setEndSize(float size) {
    if (size != ParticleParams::kSameAsStartSize)
        size = std::isfinite(size) ? std::max(0.0f, size) : 0.0f;
    sim_.params().finishSize = size;
}

// blend_ stays as it is, so a texture with the other kind of alpha needs a setBlendFunc() call
// too.
void ParticleSystem::setTexture(Texture2D* texture) {
    texture_ = texture;
}

// --- Node ---

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Each particle keeps the value it was born with, in world space for FREE and in the parent's
// space for RELATIVE. draw() chooses the matching conversion from the current positionType_, so
// this switch and the choice there must agree.
Vec2 ParticleSystem::birthOrigin() const {
    switch (positionType_) {
        case PositionType::FREE:
            return getNodeToWorldTransform().apply(Vec2::ZERO);
        case PositionType::RELATIVE:
            return getPosition();
        case PositionType::GROUPED:
            break;
    }
    return Vec2::ZERO;
}

void ParticleSystem::update(float dt) {
    // The step runs before the check, so the emitter can leave in the same update in which its
    // last particle dies.
    sim_.step(dt, birthOrigin());
    if (autoRemoveOnFinish_ && sim_.isFinished() && getParent()) {
        // Kept alive until the end of the frame: the scheduler is still in this call.
        retain();
        removeFromParent();
        autorelease();
    }
}

void ParticleSystem::visit(Renderer* renderer, const AffineTransform& parentToWorld,
                           uint32_t parentFlags) {
    // draw() is handed only the node's own transform, while a RELATIVE origin needs the parent's.
    // Stored before Node::visit() so that drawing uses this frame's value.
    parentToWorld_ = parentToWorld;
    Node::visit(renderer, parentToWorld, parentFlags);
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t) {
    const std::vector<Particle>& particles = sim_.particles();
    if (!renderer || particles.empty())
        return;
    const AffineTransform& m = nodeToWorld;
    // Leaves out the translation, because it turns and scales offsets; the base point already
    // holds the place.
    auto linear = [&m](float x, float y) { return Vec2(m.a * x + m.c * y, m.b * x + m.d * y); };
    const Vec2 emitterWorld = m.apply(Vec2::ZERO);
    const bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
    const float opacity = getDisplayedOpacity() / 255.0f;
    const Color3B tint = getDisplayedColor();
    const float globalZ = getGlobalZOrder();
    Texture2D* texture = texture_.get();

    for (const Particle& p : particles) {
        if (!(p.size > 0))
            continue;
        float a = std::clamp(p.color.a, 0.0f, 1.0f) * opacity;
        if (a <= 0)
            continue;
        // Premultiplied alpha scales the colour too: untinted white at a final alpha of 0.5 gives
        // 128 in all four bytes, otherwise 255, 255, 255 and 128.
        float k = premultiplied ? a : 1.0f;
        Vertex v;
        v.r = toByte(p.color.r * k * tint.r / 255.0f);
        v.g = toByte(p.color.g * k * tint.g / 255.0f);
        v.b = toByte(p.color.b * k * tint.b / 255.0f);
        v.a = toByte(a);

        Vec2 base = positionType_ == PositionType::FREE       ? p.origin
                    : positionType_ == PositionType::RELATIVE ? parentToWorld_.apply(p.origin)
                                                              : emitterWorld;
        Vec2 centre = base + linear(p.pos.x, p.pos.y);
        // Corner offsets turned clockwise by the particle's rotation.
        float h = p.size / 2;
        float r = degreesToRadians(p.rotation);
        // c and s already include the half size. Size 10 turned by 90 degrees gives right (0, -5)
        // and up (5, 0) before the node's transform.
        float c = std::cos(r) * h, s = std::sin(r) * h;
        Vec2 right = linear(c, -s);  // (+h, 0) turned
        Vec2 up = linear(s, c);      // (0, +h) turned
        Quad q;
        auto corner = [&](Vertex& out, Vec2 at, float u, float tv) {
            out = v;
            out.x = at.x, out.y = at.y, out.u = u, out.v = tv;
        };
        corner(q.bl, centre - right - up, 0, 1);
        corner(q.br, centre + right - up, 1, 1);
        corner(q.tl, centre - right + up, 0, 0);
        corner(q.tr, centre + right + up, 1, 0);
        renderer->addQuad(globalZ, q, texture, nullptr, blend_);
    }
}

}  // namespace ve
