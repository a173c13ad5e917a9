/*
 * Chooses between two fixed default-palette colours through Theme::contrastColour, so that dialog
 * text contrast is decided in one place.
 */
#include "ui/dialogs/DialogContrast.h"

#include "common/TemplateConstantsV2Default.h"
#include "ui/theme/ThemeContrast.h"

namespace DialogContrast
{
juce::Colour getContrastTextColour(juce::Colour background) noexcept
{
    return Theme::contrastColour(background, TemplateConstantsV2Default::Text::PRIMARY,
                                 TemplateConstantsV2Default::CorePalette::NEAR_BLACK);
}
} // namespace DialogContrast
