#pragma once
// The account calls' dispatcher: a TaskDispatcher named "AuthTaskDispatcher" with two pool
// threads, and the channel on which it reports account events.

#include "net/AuthEvent.h"
#include "net/EventSystem.h"
#include "net/TaskDispatcher.h"

#include <juce_events/juce_events.h>

class AuthTaskDispatcher : public TaskDispatcher
{
public:
    AuthTaskDispatcher();
    ~AuthTaskDispatcher() override;

    /** Always posts one call to the message thread (also when called there); when it runs and
        this dispatcher still exists, the event goes to every listener of events. */
    void dispatchEvent(AuthEvent event, const juce::var& payload = {});

    EventSystem<AuthEvent> events;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE(AuthTaskDispatcher)
};
