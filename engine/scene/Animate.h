// The frame-animation action: shows an Animation's frames on a Sprite target, frame k from
// k x delay seconds after the start.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Animation.h"

namespace ve {

class Sprite;

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override { return create(animation_.get()); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    void updateTime(double time) override;
    Animation* getAnimation() const { return animation_.get(); }

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    Sprite* sprite_ = nullptr;
    long shown_ = -1;
};

}  // namespace ve
