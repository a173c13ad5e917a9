#pragma once
// The setup views and the test screen's settings overlay as tessaly-snapshot draws them: each on
// the theme's backdrop, filled with demonstration data where a view shows nothing without it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TessalyProcessor;

namespace SetupViewPreviews
{
std::unique_ptr<juce::Component> createPathCard();
/** After the express choice, with the test ready to start. */
std::unique_ptr<juce::Component> createPathCardExpress();
/** The reference-level dialog of the profile form (41 choices, 112 dB chosen). */
std::unique_ptr<juce::Component> createSelectionDialog();
std::unique_ptr<juce::Component> createFrequencyResponse();
/** The error dialog of a test that could not be saved because the data folder belongs to another
    user, as after a start with sudo: the folder and the command that mends it. */
std::unique_ptr<juce::Component> createLocalTestFailedDialog();
/** Plots a calibration curve written into the processor's state. */
void fillFrequencyResponse(juce::Component& preview, TessalyProcessor& processor);
/** The profile form on the processor's tree, regular or inside a compact host, at 760 wide. */
std::unique_ptr<juce::Component> createProfileForm(TessalyProcessor& processor, bool compact);
std::unique_ptr<juce::Component> createDeviceSearch();
/** Own headphones, calibrated names and community devices, searched for "hd". */
void fillDeviceSearch(juce::Component& preview);
/** The setup view at 1000 by 800 on the processor: the quick flow at a step (0 form, 1 checklist,
    2 sound check, 3 the checklist under the response overlay, 4 the form after a test file could
    not be saved in its folder, 5 the sound check while the output is lost and comes back by
    itself), or with quickStep -1 the slide
    wizard of the calibrated path. It starts no catalogue load. */
std::unique_ptr<juce::Component> createSetupFlow(TessalyProcessor& processor, int quickStep);
/** Catalogue lists in the device search; the quick form typed "hd" with a calibrated match
    chosen; the overlay with a calibration curve; the wizard with a device chosen. */
void fillSetupFlow(juce::Component& preview, TessalyProcessor& processor);
/** The overlay on the processor, open. */
std::unique_ptr<juce::Component> createSettingsOverlay(TessalyProcessor& processor);
} // namespace SetupViewPreviews
