/*
 * Stateless helpers that judge the theme's lightness from its current background seed and build
 * linear gradients for widget painting.
 */
#include "ui/widgets/WidgetColours.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeManager.h"

namespace WidgetColours
{
bool isLightTheme()
{
    // Read afresh on every call, so a result kept by a caller can go stale.
    return Theme::isLightSeed(Theme::ThemeManager::getInstance().getSeeds().backgroundBase);
}

juce::ColourGradient diagonal(juce::Colour from, juce::Colour to, juce::Rectangle<float> area)
{
    return juce::ColourGradient(from, area.getTopLeft(), to, area.getBottomRight(), false);
}

juce::ColourGradient panelBorderGradient(juce::Point<float> start, juce::Point<float> end)
{
    namespace RP = TemplateConstantsV2::RoundedPanel;
    juce::ColourGradient gradient(RP::BORDER_GRADIENT_1, start, RP::BORDER_GRADIENT_4, end, false);
    // Stops are fractions of the start-to-end distance: over 100 pixels they sit at 8 and 87.
    gradient.addColour(0.08, RP::BORDER_GRADIENT_2);
    gradient.addColour(0.87, RP::BORDER_GRADIENT_3);
    return gradient;
}
} // namespace WidgetColours
