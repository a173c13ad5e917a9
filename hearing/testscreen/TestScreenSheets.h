#pragma once
// The two side sheets of the test screen that are built apart from it: the manual audition sheet
// and the restart sheet. The screen knows them only through these small interfaces and gets them
// from factories (HearingTestFlowView::Sheets), so that each sheet's own class stays free of the
// screen and a test can hand the screen a scripted stand-in.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class BreakpointModal;
class StandaloneSuccessPartOneView;
class TargetRegistry;
class TessalyProcessor;

/** The manual audition sheet: plays any loaded stimulus by hand through onPlayRequested. */
class AuditionSheet : public juce::Component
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
    virtual void registerDemoTargets(TargetRegistry& registry) = 0;
    virtual void refreshSheetColours() = 0;
};

/** The answer of the restart sheet's selection page. */
enum class RestartChoice : int
{
    Cancel = 0,
    RestartCurrent = 1,
    RestartPrior = 2,
    RestartCheckpoint = 3
};

/** What the restart sheet shows; the screen always asks for the selection page (3). */
struct RestartRequest
{
    int initialPage = 3;
    int targetHz = 0;
    juce::String targetEar;
    int stepCode = 2;
    bool isPartTwo = false;
    bool hasExistingResult = false;
    float targetDb = 0.0f;
    bool canRestartCurrent = true;
    bool canGoPrior = false;
    bool canRestartCheckpoint = false;
    int currentHz = 0;
    juce::String currentEar{"right"};
    int priorHz = 0;
    juce::String priorEar{"right"};
    float priorDb = 0.0f;
};

/** The restart sheet: answers its selection page through selectionCallback, posted to the message
    thread, and then shows the success text it is given. */
class RestartSheet : public juce::Component
{
public:
    std::function<void(RestartChoice)> selectionCallback;

    virtual void showSuccess(const juce::String& message) = 0;
    /** The owner marks the sheet as on screen (nothing is painted before). */
    virtual void setShowing(bool showing) = 0;
    virtual void registerDemoTargets(TargetRegistry& registry) = 0;
    virtual void refreshSheetColours() = 0;
};
