// Easing wrappers: they run an interval action with its progress remapped by a curve.
// EaseIn / EaseOut / EaseInOut (power `rate`), EaseBackIn / EaseBackOut / EaseBackInOut
// (overshooting: back-in dips below 0 at the start, back-in-out at both ends).
#pragma once

#include "engine/actions/ActionInterval.h"

namespace ve {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // Hands the eased progress to the inner action.
    void update(float progress) override;
    ActionInterval* getInnerAction() const { return inner_; }
    ActionEase* clone() const override = 0;

    // The curve: 0 maps to 0 and 1 to 1.
    virtual float ease(float t) const = 0;

protected:
    bool initWithAction(ActionInterval* action);
    ActionInterval* inner_ = nullptr;
};

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override { return create(inner_->clone(), rate_); }
    float ease(float t) const override;

private:
    float rate_ = 2;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override { return create(inner_->clone(), rate_); }
    float ease(float t) const override;

private:
    float rate_ = 2;
};

class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override { return create(inner_->clone(), rate_); }
    float ease(float t) const override;

private:
    float rate_ = 2;
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override { return create(inner_->clone()); }
    float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override { return create(inner_->clone()); }
    float ease(float t) const override;
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    EaseBackInOut* clone() const override { return create(inner_->clone()); }
    float ease(float t) const override;
};

}  // namespace ve
