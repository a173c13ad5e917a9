#pragma once
// What the demonstration panel tells its scripted guide. The panel owns at most one guide (set
// with DemonstrationPanel::setGuide); without one every call below is skipped. The guide speaks
// only through the chat panel's queue, so the panel destroys it before the chat panel.
//
// Threads: the message thread only.

#include <juce_core/juce_core.h>

class DemonstrationGuide
{
public:
    virtual ~DemonstrationGuide() = default;

    /** A demonstration step was entered (0 intro, 1 listen and compare, 2-4 assistant steps). */
    virtual void startGuide(int step) = 0;
    /** A personal preset is being made. */
    virtual void presetGenerating() = 0;
    /** The personal preset of that name is installed. */
    virtual void presetReady(const juce::String& presetName) = 0;
    /** The personal preset could not be made; errorText is the reason to quote. */
    virtual void presetError(const juce::String& errorText) = 0;
    /** The personal preset about to be ready serves this session alone; reason says why it cannot
        be kept and how to mend that, to be said before it is ready. */
    virtual void presetNotKept(const juce::String& reason) { juce::ignoreUnused(reason); }
    /** One line of the guide, by its language key. */
    virtual void notice(const juce::String& localeKey) = 0;
    /** The listener moved the A/B switch (1 = the personal sound). */
    virtual void toggleChanged(int side) = 0;
    /** Playback started after the listener pressed play. */
    virtual void playbackStarted() = 0;
    /** The listener moves on: a fitting in progress ends without a result. */
    virtual void abandonFitting() = 0;
    /** Once a second. */
    virtual void idleTick() = 0;
    /** The listener's typed text; true when the guide took it and nothing else must happen. */
    virtual bool handleUserMessage(const juce::String& text) = 0;
    /** Back to the start of the script (a new test or a new onboarding). */
    virtual void reset() = 0;
};
