#include "hearing/setupviews/TitleGradient.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/HorizontalButton.h"

TitleGradient::TitleGradient()
{
    setInterceptsMouseClicks(false, false);
}

TitleGradient::~TitleGradient() = default;

juce::Font TitleGradient::fittedFont() const
{
    // A title too long for the width is set smaller first, as the kit's buttons do, so that the
    // squeeze and the ellipsis are only the last resort.
    auto fitted = font;
    fitted.setHeight(HorizontalButton::fittingFontSize(text, (float) getWidth(), font.getHeight()));
    return fitted;
}

void TitleGradient::paint(juce::Graphics& g)
{
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(fittedFont(), text, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(), justification, 1);
    namespace Palette = TemplateConstantsV2::CorePalette;
    // The accent as far as it reads on the theme's surfaces (a title is no large text).
    g.setGradientFill(juce::ColourGradient(Theme::readableText(Palette::ACCENT_PINK.withAlpha((juce::uint8) 230)), 0.0f,
                                           0.0f,
                                           Theme::readableText(Palette::ACCENT_PINK_LIGHT.withAlpha((juce::uint8) 230)),
                                           (float) getWidth(), (float) getHeight(), false));
    glyphs.draw(g);
}

void TitleGradient::refreshThemeColours()
{
    repaint();
}
