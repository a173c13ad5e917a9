#include "ui/dialogs/RoundCloseButtonLookAndFeel.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>

void RoundCloseButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                       bool highlighted, bool)
{
    using namespace TemplateConstantsV2;
    const juce::Rectangle<float> area(0.5f, 0.5f, std::max((float) button.getWidth() - 1.0f, 0.0f),
                                      std::max((float) button.getHeight() - 1.0f, 0.0f));
    // JUCE limits the corner to half the shorter side, so a square button becomes a circle.
    const float radius = 0.8f * area.getHeight();
    g.setColour(highlighted ? Auth::CLOSE_BTN_BG_HOVER : Auth::CLOSE_BTN_BG);
    g.fillRoundedRectangle(area, radius);
    g.setColour(highlighted ? Auth::CLOSE_BTN_BORDER_HOVER : Auth::CLOSE_BTN_BORDER);
    g.drawRoundedRectangle(area, radius, 1.0f);
}

juce::Font RoundCloseButtonLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    return juce::Font(18.0f, juce::Font::bold);
}
