/*
 * Draws the base class's pill and, while the button is pressed or hovered, a second rounded fill
 * on top of it.
 */
#include "ui/dialogs/TYDialogPillButtonLookAndFeel.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>

void TYDialogPillButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                         const juce::Colour& backgroundColour,
                                                         bool shouldDrawButtonAsHighlighted,
                                                         bool shouldDrawButtonAsDown)
{
    DialogPillButtonLookAndFeel::drawButtonBackground(g, button, backgroundColour, shouldDrawButtonAsHighlighted,
                                                      shouldDrawButtonAsDown);
    if (!shouldDrawButtonAsDown && !shouldDrawButtonAsHighlighted)
        return;

    const float w = static_cast<float>(button.getWidth()), h = static_cast<float>(button.getHeight());
    // Pressed wins when both flags are set, as when the mouse is held down over the button.
    g.setColour(shouldDrawButtonAsDown ? TemplateConstantsV2::Onboarding::TYFlow::DISMISS_BG_NORMAL
                                       : TemplateConstantsV2::TYDialog::OVERLAY_PRESSED_LIGHT);
    // Half a pixel in on each side: a 200 × 40 button gets a 199 × 39 fill, and the radius of 20
    // keeps its ends round.
    g.fillRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), h * 0.5f);
}
