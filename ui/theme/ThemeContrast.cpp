#include "ui/theme/ThemeContrast.h"

namespace Theme
{
juce::Colour contrastColour(juce::Colour fill, juce::Colour lightText, juce::Colour darkText) noexcept
{
    // juce::Colour's perceived brightness is exactly the weighted root-sum-square above.
    return fill.getPerceivedBrightness() < contrastThreshold ? lightText : darkText;
}
} // namespace Theme
