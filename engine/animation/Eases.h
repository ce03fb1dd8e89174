// Eases: an action whose progress runs through a curve. Every curve starts on
// exactly 0 and ends on exactly 1, so an eased "to" action still ends on its
// target value.
#pragma once

#include "animation/Action.h"

namespace hz {

class Ease : public IntervalAction {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    bool initWithAction(Action* action);
    // The curve, for t strictly between 0 and 1.
    virtual float ease(float t) const = 0;

private:
    Handle<Action> _inner;
};

// Starts slowly: t^rate.
class EaseIn : public Ease {
public:
    static EaseIn* create(Action* action, float rate);
    bool init(Action* action, float rate);

protected:
    float ease(float t) const override;

private:
    float _rate = 1;
};

// Ends slowly: the mirror of EaseIn.
class EaseOut : public Ease {
public:
    static EaseOut* create(Action* action, float rate);
    bool init(Action* action, float rate);

protected:
    float ease(float t) const override;

private:
    float _rate = 1;
};

// Starts and ends slowly: EaseIn over the first half, EaseOut over the second.
class EaseInOut : public Ease {
public:
    static EaseInOut* create(Action* action, float rate);
    bool init(Action* action, float rate);

protected:
    float ease(float t) const override;

private:
    float _rate = 1;
};

// Starts and ends slowly along half a cosine wave.
class EaseSineInOut : public Ease {
public:
    static EaseSineInOut* create(Action* action);
    bool init(Action* action) { return initWithAction(action); }

protected:
    float ease(float t) const override;
};

}  // namespace hz
