// The transition base: a scene that carries the director from the outgoing scene to the
// incoming one over a duration. The director starts it when the replacement is applied and
// finishes it in the frame its effect ends; meanwhile both scenes run and the event dispatcher
// is off.
#pragma once

#include "engine/core/Scene.h"

namespace ve {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }
    // Set by the effect when it has run its course.
    bool isFinished() const { return finished_; }

    // Director side: begins with `outgoing` (may be null) leaving; the incoming scene enters.
    void start(Scene* outgoing);
    // Director side: hands back the outgoing scene's reference (null when none).
    Scene* takeOutScene();

    // Draws the scenes the effect shows, then the transition's own children (its effect).
    void visit(Renderer* renderer, const AffineTransform& parentToWorld,
               uint32_t parentFlags) override;

protected:
    bool initWithDuration(float duration, Scene* scene);
    // The effect: called once started; calls finish() when done.
    virtual void startEffect() = 0;
    void finish() { finished_ = true; }

    Scene* inScene_ = nullptr;
    Scene* outScene_ = nullptr;
    float duration_ = 0;
    bool showIn_ = true;
    bool showOut_ = true;

private:
    bool finished_ = false;
};

}  // namespace ve
