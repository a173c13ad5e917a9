#include "hearing/setupviews/TitleGradient.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/TextFit.h"

TitleGradient::TitleGradient()
{
    setInterceptsMouseClicks(false, false);
}

TitleGradient::~TitleGradient() = default;

juce::Font TitleGradient::fittedFont() const
{
    return TextFit::layout(text, font, (float) getWidth(), (float) getHeight(), maximumLines).font;
}

void TitleGradient::paint(juce::Graphics& g)
{
    namespace Palette = TemplateConstantsV2::CorePalette;
    // The accent as far as it reads on the theme's surfaces (a title is no large text).
    g.setGradientFill(juce::ColourGradient(Theme::readableText(Palette::ACCENT_PINK.withAlpha((juce::uint8) 230)), 0.0f,
                                           0.0f,
                                           Theme::readableText(Palette::ACCENT_PINK_LIGHT.withAlpha((juce::uint8) 230)),
                                           (float) getWidth(), (float) getHeight(), false));
    // A title of two lines is set in the width that evens them out, never leaving a word alone.
    const auto area = getLocalBounds().toFloat();
    const float width = TextFit::balancedWidth(text, font, area.getWidth(), area.getHeight(), maximumLines);
    auto box = area.withWidth(width);
    if (justification.testFlags(juce::Justification::horizontallyCentred))
        box = box.withX(area.getX() + 0.5f * (area.getWidth() - width));
    else if (justification.testFlags(juce::Justification::right))
        box = box.withRightX(area.getRight());
    TextFit::draw(g, text, box, font, justification, maximumLines, this);
}

void TitleGradient::refreshThemeColours()
{
    repaint();
}
