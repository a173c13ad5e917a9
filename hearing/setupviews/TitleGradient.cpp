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
    TextFit::draw(g, text, getLocalBounds().toFloat(), font, justification, maximumLines, this);
}

void TitleGradient::refreshThemeColours()
{
    repaint();
}
