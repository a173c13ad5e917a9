/*
 * Chooses and adjusts text colours so that they stay legible on given fills. Two functions pick
 * between a light and a dark text; the others change a text's colour or opacity until a contrast
 * check passes on every ground. Translucent colours are first laid over an opaque ground, because
 * the ratio ignores alpha. The theme's surfaces are read from the live constants on each call, so
 * a result kept by a view has to be worked out again after a theme change.
 */
#include "ui/theme/ThemeContrast.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Theme
{
juce::Colour contrastColour(juce::Colour fill, juce::Colour lightText, juce::Colour darkText) noexcept
{
    // juce::Colour's perceived brightness is exactly the weighted root-sum-square above.
    return fill.getPerceivedBrightness() < contrastThreshold ? lightText : darkText;
}
namespace
{
double luminance(juce::Colour c) noexcept
{
    const auto channel = [](juce::uint8 v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) + 0.0722 * channel(c.getBlue());
}

bool readsOnAll(juce::Colour text, std::initializer_list<juce::Colour> grounds, double minimum) noexcept
{
    for (const auto ground : grounds)
    {
        const auto opaque = ground.withAlpha(1.0f);
        if (contrastRatio(opaque.overlaidWith(text), opaque) < minimum)
            return false;
    }
    return true;
}
} // namespace

// Each text is blended onto the fill before it is measured, so a translucent text is judged as it
// will be drawn. A tie goes to the light text.
juce::Colour higherContrastOf(juce::Colour fill, juce::Colour lightText, juce::Colour darkText) noexcept
{
    const auto ground = fill.withAlpha(1.0f);
    return contrastRatio(ground.overlaidWith(lightText), ground) >= contrastRatio(ground.overlaidWith(darkText), ground)
               ? lightText
               : darkText;
}

double contrastRatio(juce::Colour a, juce::Colour b) noexcept
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

juce::Colour readableOn(juce::Colour text, std::initializer_list<juce::Colour> grounds, double minimum) noexcept
{
    if (grounds.size() == 0 || readsOnAll(text, grounds, minimum))
        return text;
    double mean = 0.0;
    for (const auto ground : grounds)
        mean += luminance(ground);
    mean /= (double) grounds.size();
    // White and black contrast equally with a ground of luminance about 0.179, where (L + 0.05)² =
    // 1.05 × 0.05; below that white has more room, above it black.
    const auto target = mean < 0.18 ? juce::Colours::white : juce::Colours::black;
    // The first round keeps the text's own alpha, the second starts again from the opaque colour.
    // Each moves in twentieths, so the first candidate that passes is the one nearest to the
    // start.
    for (const bool opaque : {false, true})
    {
        const auto start = opaque ? text.withAlpha(1.0f) : text;
        for (int step = 1; step <= 20; ++step)
        {
            const auto candidate = start.interpolatedWith(target.withAlpha(start.getAlpha()), (float) step / 20.0f);
            if (readsOnAll(candidate, grounds, minimum))
                return candidate;
        }
    }
    // Reached when even the pure target falls short, for instance when dark and light grounds are
    // mixed; the caller still gets a usable colour, but not the minimum.
    return target;
}

namespace
{
/** A little above the minimum: the views' own fills lie near the theme's surfaces, not on them. */
constexpr double surfaceSpare = 1.5;

// The last two fills may be translucent, so they are laid over the opaque background to get the
// colour that is seen.
std::array<juce::Colour, 5> themeSurfaces() noexcept
{
    namespace C = TemplateConstantsV2::CorePalette;
    const auto base = C::DARK_BG.withAlpha(1.0f);
    return {base, C::DARK_BG_RAISED, C::DARK_PURPLE_BLACK,
            base.overlaidWith(TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND),
            base.overlaidWith(TemplateConstantsV2::MasterTint::BACKGROUND_COLOR_1)};
}
} // namespace

juce::Colour readableText(juce::Colour text, double minimum) noexcept
{
    const auto s = themeSurfaces();
    return readableOn(text, {s[0], s[1], s[2], s[3], s[4]}, minimum + surfaceSpare);
}

juce::Colour readableOnFill(juce::Colour text, juce::Colour fill, double minimum) noexcept
{
    auto grounds = themeSurfaces();
    for (auto& ground : grounds)
        ground = ground.withAlpha(1.0f).overlaidWith(fill);
    const std::initializer_list<juce::Colour> all{grounds[0], grounds[1], grounds[2], grounds[3], grounds[4]};
    // Alpha rises in steps of 8 and is capped at 255. The opaque colour ends the loop untested,
    // since readableOn below checks it first anyway.
    for (int alpha = text.getAlpha(); alpha < 0xFF; alpha = std::min(alpha + 8, 0xFF))
        if (readsOnAll(text.withAlpha((juce::uint8) alpha), all, minimum + surfaceSpare))
            return text.withAlpha((juce::uint8) alpha);
    return readableOn(text.withAlpha(1.0f), all, minimum + surfaceSpare);
}

float readableOpacity(juce::Colour text, float wanted, juce::Colour fill, double minimum) noexcept
{
    // The fill under the text is known here, so less spare is needed than for a text on any of
    // the views' own fills.
    constexpr double spare = 0.5;
    auto grounds = themeSurfaces();
    for (auto& ground : grounds)
        ground = ground.withAlpha(1.0f).overlaidWith(fill);
    const std::initializer_list<juce::Colour> all{grounds[0], grounds[1], grounds[2], grounds[3], grounds[4]};
    // The opacity multiplies the text's own alpha, as drawing the component does: a text at alpha
    // 0.5 and opacity 0.8 is tested at 0.4.
    for (float opacity = juce::jlimit(0.0f, 1.0f, wanted); opacity < 1.0f; opacity += 0.05f)
        if (readsOnAll(text.withMultipliedAlpha(opacity), all, minimum + spare))
            return opacity;
    return 1.0f;
}
} // namespace Theme
