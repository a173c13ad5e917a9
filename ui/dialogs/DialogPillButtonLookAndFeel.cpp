/*
 * Paints a button as a pill and works out how wide it must be for its text. The fill and rim are
 * read from the palette at every paint, while the text colour comes from the look's colour table,
 * which changes only when refreshThemeColours runs. After a palette change that call is needed to
 * keep the text matched to the fill. Measuring and drawing share one font and the same 40 px of
 * side margin.
 */
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/widgets/TextFit.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"

#include <algorithm>
#include <cmath>

namespace DO = TemplateConstantsV2::DialogOverlay;

DialogPillButtonLookAndFeel::DialogPillButtonLookAndFeel()
{
    refreshThemeColours();
}

DialogPillButtonLookAndFeel::~DialogPillButtonLookAndFeel() = default;

void DialogPillButtonLookAndFeel::refreshThemeColours()
{
    const auto text = DialogContrast::getContrastTextColour(DO::PILL_FILL);
    setColour(juce::TextButton::buttonColourId, TemplateConstantsV2::Button::TRANSPARENT_BG);
    setColour(juce::TextButton::buttonOnColourId, TemplateConstantsV2::Button::TRANSPARENT_BG);
    setColour(juce::TextButton::textColourOffId, text);
    setColour(juce::TextButton::textColourOnId, text);
}

void DialogPillButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                       bool, bool)
{
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    // The half-pixel inset leaves room for the rim: a 100 by 40 button gets a 99 by 39 pill. The
    // clamp keeps a zero-sized button from giving a negative size.
    const juce::Rectangle<float> pill(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f));
    const float corner = h * 0.5f;

    g.setColour(DO::PILL_FILL);
    g.fillRoundedRectangle(pill, corner);

    juce::Path outline;
    outline.addRoundedRectangle(pill, corner);
    g.setGradientFill(
        juce::ColourGradient(DO::PILL_BORDER_1, pill.getTopLeft(), DO::PILL_BORDER_2, pill.getBottomRight(), false));
    g.strokePath(outline, juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void DialogPillButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int w = button.getWidth(), h = button.getHeight();
    if (w <= 40)
        return;

    g.setColour(textColourOf(button));
    // The vertical margin is 30% of the height, capped at 4 px: 3 px at height 10, 4 px at height
    // 40.
    const int yIndent = std::min(4, juce::roundToInt(0.3f * (float) h));
    TextFit::draw(g, button.getButtonText(), juce::Rectangle<int>(20, yIndent, w - 40, h - 2 * yIndent).toFloat(),
                  textFontOf(button), juce::Justification::centred, 2, &button);
}

juce::Font DialogPillButtonLookAndFeel::textFontOf(juce::TextButton& button)
{
    // The fit rule shrinks a text too wide for the pill down to the kit's floor, no further.
    return getTextButtonFont(button, button.getHeight());
}

int DialogPillButtonLookAndFeel::widthToShowWhole(juce::TextButton& button, int height)
{
    // Rounded up with 1 px spare: a text 83.2 px wide gives 84 + 41 = 125, leaving 85 px to draw
    // in.
    return (int) std::ceil(getTextButtonFont(button, height).getStringWidthFloat(button.getButtonText())) + 40 + 1;
}

int DialogPillButtonLookAndFeel::sharedWidthToShowWhole(juce::TextButton& first, juce::TextButton& second, int height,
                                                        int minimum, int most)
{
    const int wanted = std::max({minimum, widthToShowWhole(first, height), widthToShowWhole(second, height)});
    // `minimum` wins over a smaller `most`: with 100 and 80 the result is 100.
    return std::min(wanted, std::max(most, minimum));
}

juce::Colour DialogPillButtonLookAndFeel::textColourOf(const juce::TextButton& button)
{
    // A colour set on the button itself takes precedence over this look's table.
    const auto colour = button.findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                                  : juce::TextButton::textColourOffId);
    return button.isEnabled() ? colour : colour.withMultipliedAlpha(0.5f);
}
