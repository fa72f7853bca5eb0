#pragma once

#include "platform/hub/sim/SimOutbox.h"
#include "platform/hub/sim/SimReceiver.h"

#include <rapidjson/document.h>

// What receivers do of their own accord (SimScript's initiatives), behind their gates. Touches flow only
// between the program's start and stop of touch reception. Not locked: SimHub calls it under its own lock.
class SimInitiatives
{
public:
    explicit SimInitiatives(SimOutbox& outbox);

    // Arguments override the row's defaults. False when the receiver is gone, nobody listens, the gate is
    // closed or a message lacks what it quotes; then nothing is sent.
    bool run(SimReceiver& receiver, const SimScript::Initiative& row, const rapidjson::Value& arguments);

    void setTouchReception(bool on) { touchOn_ = on; }
    // Touch positions given in the window space reach the program scaled into the view space; sizes that are
    // not positive leave them as given.
    void setTouchScale(int viewWidth, int viewHeight, int windowWidth, int windowHeight);
    bool touchReceptionOn() const { return touchOn_; }

private:
    SimOutbox& outbox_;
    bool touchOn_ = false;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
};
