// The particle emitter node: made from a particle file (or empty, for built-in effects), it
// runs its simulation in its scheduled update (dt from the scheduler, draws through
// ve::Random) and draws every living particle as a textured quad with its size, rotation and
// colour, through its own transform and its parents'. With drawing off the simulation runs
// all the same.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/widgets/ParticleConfig.h"
#include "engine/widgets/ParticleSimulation.h"

namespace ve {

class ParticleSystem : public Node {
public:
    // Where living particles are drawn once the emitter moves:
    // FREE: where they were started in the world (the emitter leaves a trail);
    // RELATIVE: where they were started in the parent (they follow the parent, not the
    //   emitter's own moves);
    // GROUPED: with the emitter.
    // The emitter's current scale and rotation (and its parents') apply in every case.
    enum class PositionType { FREE, RELATIVE, GROUPED };

    // An emitter from a particle file (asset name or absolute path), parsed once per file and
    // shared (ParticleConfig::load). Null when the file is missing (reported once as a missing
    // asset) or rejected (logged once); a file that is accepted with defaults gives an emitter,
    // which may emit nothing (no particles, no life span). The node starts at the file's source
    // position and emits at once.
    static ParticleSystem* create(const std::string& plistFile);
    // Null for a null config.
    static ParticleSystem* createWithConfig(std::shared_ptr<const ParticleConfig> config);
    // An empty emitter with room for `total` particles and no texture: it emits nothing until
    // its life span and emission rate are set.
    static ParticleSystem* createWithTotalParticles(int total);

    bool initWithFile(const std::string& plistFile);
    bool initWithConfig(std::shared_ptr<const ParticleConfig> config);
    virtual bool initWithTotalParticles(int total);

    // --- Life cycle ---
    // Stops emitting; living particles finish their lives.
    void stopSystem();
    // Starts again from no particles, with the duration counted from now.
    void resetSystem();
    // Emitting.
    bool isActive() const { return sim_.isActive(); }
    bool isFull() const { return sim_.isFull(); }
    // Room for particles (0..10000); the emission rate is kept, so a smaller pool fills sooner.
    void setTotalParticles(int total) { sim_.setTotalParticles(total); }
    int getTotalParticles() const { return sim_.totalParticles(); }
    int getParticleCount() const { return static_cast<int>(sim_.count()); }
    // Seconds of emission after a reset; negative means endless (stored as -1).
    void setDuration(float seconds);
    float getDuration() const { return sim_.params().duration; }
    // When set, the emitter removes itself from its parent once it is stopped and empty.
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    // The name the emitter was created from (empty for built-in effects).
    const std::string& getFileName() const { return fileName_; }
    // The shared config of the file, or null.
    const ParticleConfig* getConfig() const { return config_.get(); }

    // --- This emitter's own values (copied from the file; the file's config is not changed) ---
    const ParticleParams& getParams() const { return sim_.params(); }
    void setEmitterMode(ParticleParams::EmitterType mode) { sim_.params().emitterType = mode; }
    void setEmissionRate(float perSecond) { sim_.setEmissionRate(perSecond); }
    float getEmissionRate() const { return sim_.emissionRate(); }
    // Life span and its variance, in seconds (not below 0).
    void setLife(float seconds);
    void setLifeVariance(float seconds);
    float getLife() const { return sim_.params().particleLifespan; }
    // Gravity mode: start speed (units per second) and its variance; gravity.
    void setSpeed(float speed) { sim_.params().speed = speed; }
    float getSpeed() const { return sim_.params().speed; }
    void setSpeedVariance(float variance) { sim_.params().speedVariance = variance; }
    float getSpeedVariance() const { return sim_.params().speedVariance; }
    void setGravity(const Vec2& gravity) { sim_.params().gravity = gravity; }
    const Vec2& getGravity() const { return sim_.params().gravity; }
    // Direction of travel at the start, degrees counter-clockwise from +x.
    void setAngle(float degrees) { sim_.params().angle = degrees; }
    void setAngleVariance(float degrees) { sim_.params().angleVariance = degrees; }
    // Half extent of the area particles start in, around the emitter.
    void setSourcePositionVariance(const Vec2& v) { sim_.params().sourcePositionVariance = v; }
    void setStartSize(float size);
    void setStartSizeVariance(float v) { sim_.params().startSizeVariance = v; }
    // ParticleParams::kSameAsStartSize keeps every particle at its start size.
    void setEndSize(float size);
    void setEndSizeVariance(float v) { sim_.params().finishSizeVariance = v; }
    void setStartColor(const Color4F& c) { sim_.params().startColor = c; }
    void setStartColorVariance(const Color4F& c) { sim_.params().startColorVariance = c; }
    void setEndColor(const Color4F& c) { sim_.params().finishColor = c; }
    void setEndColorVariance(const Color4F& c) { sim_.params().finishColorVariance = c; }

    // --- Look ---
    // Null draws plain coloured squares. Retained.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // As given; the file's blend goes through particleBlendFor at creation.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The living particles (offsets in this node's units; see PositionType for their origin).
    const std::vector<Particle>& getParticles() const { return sim_.particles(); }

    // --- Node ---
    // The update is scheduled while the emitter is on stage.
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld,
               uint32_t parentFlags) override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

protected:
    ParticleSimulation& simulation() { return sim_; }

private:
    Vec2 birthOrigin() const;

    std::string fileName_;
    std::shared_ptr<const ParticleConfig> config_;
    ParticleSimulation sim_;
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    PositionType positionType_ = PositionType::FREE;
    bool autoRemoveOnFinish_ = false;
    AffineTransform parentToWorld_;
};

}  // namespace ve
