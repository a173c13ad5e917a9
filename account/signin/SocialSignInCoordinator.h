#pragma once

#include <juce_core/juce_core.h>

/** Runs the browser sign-in of the sign-in dialog's social card. This form keeps the run's
    bookkeeping only: every start and cancel moves the generation on, so that an answer of an
    earlier run can recognise itself as stale, and `active` tells whether a run still waits for its
    result. The browser device-code flow joins here (signIn, its flow member). Message thread. */
class SocialSignInCoordinator
{
public:
    /** Abandons the current run: no result of it is delivered any more. */
    void cancel() noexcept
    {
        ++generation;
        active = false;
    }

    juce::uint32 getGeneration() const noexcept { return generation; }
    bool isActive() const noexcept { return active; }

protected:
    juce::uint32 generation = 0;
    bool active = false;
};
