#pragma once
// The two side sheets of the test screen: the manual audition sheet and the restart sheet. The
// screen knows them only through these small interfaces, implemented by ManualAuditionPanel and
// RestartDialog, and gets them from factories (HearingTestFlowView::Sheets), so that each sheet's
// class stays free of the screen and a test can hand the screen a scripted stand-in.

#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TargetRegistry;

/** The manual audition sheet: plays any loaded stimulus by hand through onPlayRequested. */
class AuditionSheet : public juce::Component, public Theme::ThemeRefreshable
{
public:
    /** Called last in every dismissal. */
    std::function<void()> onClosed;
    /** Frequency in Hz, ear (1 right, any other value left), pulsed, enhanced, target level in dB. */
    std::function<void(int frequencyHz, int ear, bool pulsed, bool enhanced, float targetDb)> onPlayRequested;

    /** Opens the sheet (the owner has sized it to the whole screen). */
    virtual void show() = 0;
    /** Closes it: its timer stops, it hides, and onClosed runs when set. */
    virtual void dismiss() = 0;
    /** The sheet's targets, whatever its visibility (the owner checks it). */
    virtual void registerDemoTargets(TargetRegistry& registry) = 0;
};

/** The answer of the restart sheet's choice page. */
enum class RestartSelection : int
{
    Cancel = 0,
    RestartCurrent = 1,
    RestartPrior = 2,
    RestartCheckpoint = 3
};

/** What the restart sheet shows; a plain value the sheet copies. */
struct RestartContext
{
    int initialPage = 1;    // a RestartDialog::Page
    int targetHz = 0;       // the sample a confirmation page speaks of
    juce::String targetEar; // "right" or "left"
    int stepCode = 0;       // the test position's step code; picks the segment label
    bool isPartTwo = false;
    bool hasExistingResult = false;
    float targetDb = 0.0f;       // the level named by the confirmation warning
    bool targetNotHeard = false; // the answer it deletes was "not heard": no level to name
    bool canRestartCurrent = false;
    bool canGoPrior = false;
    bool canRestartCheckpoint = false;
    int currentHz = 0;
    juce::String currentEar;
    int priorHz = 0; // 0 when there is no previous sample
    juce::String priorEar;
    float priorDb = 0.0f;       // 0 when nothing is recorded for it
    bool priorNotHeard = false; // what is recorded for it is "not heard" (priorDb is no level)
};

/** The restart sheet: answers its choice page through selectionCallback, posted to the message
    thread, and then shows the success text it is given. */
class RestartSheet : public juce::Component, public Theme::ThemeRefreshable
{
public:
    /** The answer of the choice page; set by the owner, fires once. */
    std::function<void(RestartSelection)> selectionCallback;
    /** Set by the owner while the sheet is on screen; nothing is painted while false. */
    bool isShowing = false;

    /** Turns the sheet into its success page with this message. */
    virtual void showSuccess(const juce::String& message) = 0;
    /** The sheet's targets, whatever its visibility (the owner checks it). */
    virtual void registerDemoTargets(TargetRegistry& registry) = 0;
};
