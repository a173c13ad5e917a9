#pragma once
// Off-screen pictures of the hearing-test line's dialogs and of the test screen's overlays, for
// tessaly-snapshot; each view fills whatever size it is given.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TessalyProcessor;

namespace TestScreenPreviews
{
std::unique_ptr<juce::Component> createErrorDialog();
/** The error box of stimuli that are missing because the product folder belongs to another user,
    at the size the editor shows it. */
std::unique_ptr<juce::Component> createStimuliFolderErrorDialog();
/** The error box of stimuli sets that are missing, which names the command that installs them. */
std::unique_ptr<juce::Component> createStimuliMissingErrorDialog();
std::unique_ptr<juce::Component> createConfirmDialog();
/** Both ears' bars, stacked, mid-way through the right ear's second segment. */
std::unique_ptr<juce::Component> createProgressBars();
/** The break overlay over the test screen's background, at the quarter break. */
std::unique_ptr<juce::Component> createBreakpoint();
/** The halfway break of part one, with the offer to conclude. */
void fillBreakpointDemo(juce::Component& view);
/** The restart overlay's choice page mid-way through the left ear's first segment. */
std::unique_ptr<juce::Component> createRestartDialog();
/** The same page where the tone before was not heard. */
std::unique_ptr<juce::Component> createRestartDialogNotHeard();
/** The manual audition sheet open on the processor, on the right ear. */
std::unique_ptr<juce::Component> createManualAudition(TessalyProcessor& processor);
/** The end-of-part-one view on the processor, with the Bark set ticked. */
std::unique_ptr<juce::Component> createSuccessPartOne(TessalyProcessor& processor);
} // namespace TestScreenPreviews
