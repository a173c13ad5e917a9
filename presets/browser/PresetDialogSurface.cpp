/*
 * Supplies the preset dialogs' common background, title placement and readable text colours, and
 * fits captions into narrow pill buttons. The colours are worked out at each call from the fill
 * they will stand on, so callers that store one must ask again after a theme change.
 */
#include "presets/browser/PresetDialogSurface.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>

namespace DO = TemplateConstantsV2::DialogOverlay;

namespace PresetDialogSurface
{
void paint(juce::Graphics& g, int width, int height, int glowHeight)
{
    const float w = (float) width, h = (float) height;
    g.fillAll(DO::BACKGROUND);

    const float bw = std::max(w - 4.0f, 0.0f), bh = std::max(h - 4.0f, 0.0f);
    juce::ColourGradient border(DO::BORDER_1, 2.0f, 2.0f, DO::BORDER_3, 2.0f + bw, 2.0f + bh, false);
    border.addColour(0.5, DO::BORDER_2);
    g.setGradientFill(border);
    g.drawRoundedRectangle(2.0f, 2.0f, bw, bh, 10.0f, 2.0f);

    // The glow comes last and tints the border too, down to glowHeight. In a dialog 450 by 250 it
    // is centred at (225, 75) and reaches its edge colour 225 px away.
    g.setGradientFill(juce::ColourGradient(DO::RADIAL_CENTER, w * 0.5f, h * 0.3f, DO::RADIAL_EDGE, w, h * 0.3f, true));
    g.fillRect(0, 0, width, std::max(glowHeight, 0));
}

void paintTitle(juce::Graphics& g, const juce::String& title, int width)
{
    DialogFrame::paintTitle(g, title, 24.0f, {20, 15, std::max(0, width - 40), 35});
}

juce::Colour textColour()
{
    return DialogContrast::getContrastTextColour(DO::BACKGROUND).withAlpha(1.0f);
}

juce::Colour hintColour()
{
    // The hint is judged against the field's fill laid over the background, which is what lies
    // behind it on screen.
    return Theme::readableOn(TemplateConstantsV2::Text::PLACEHOLDER, {DO::BACKGROUND.overlaidWith(DO::FIELD_BG)});
}

juce::Colour buttonTextColour()
{
    return DialogContrast::getContrastTextColour(DO::PILL_FILL).withAlpha(1.0f);
}
} // namespace PresetDialogSurface

void NarrowPillButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int w = button.getWidth(), h = button.getHeight();
    g.setColour(textColourOf(button));
    TextFit::draw(g, button.getButtonText(), juce::Rectangle<int>(10, 0, std::max(0, w - 20), h).toFloat(),
                  getTextButtonFont(button, h), juce::Justification::centred, 1, &button);
}

int NarrowPillButtonLookAndFeel::widthFor(juce::TextButton& button, int height, int minimum)
{
    const auto font = getTextButtonFont(button, height);
    // The 22 px are the 10 px drawButtonText leaves free on each side plus 2 to spare. A caption
    // 80.3 wide needs 103, so a minimum of 120 would win.
    return std::max(minimum, (int) std::ceil(font.getStringWidthFloat(button.getButtonText())) + 22);
}
