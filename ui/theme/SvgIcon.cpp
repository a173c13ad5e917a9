/*
 * Produces icons in one requested colour, from SVG text or from an existing drawable. Both ways
 * end in the same in-place tint, applied to a new drawable that the caller owns.
 */
#include "ui/theme/SvgIcon.h"

#include "common/BoundedParse.h"
#include "common/TemplateConstantsV2.h"

namespace Theme::SvgIcon
{
namespace
{
void tint(juce::Drawable& drawable, juce::Colour colour)
{
    namespace C = TemplateConstantsV2;
    // White goes before the text colours, so white icons follow both the dark and the light theme.
    const juce::Colour sources[] = {C::Transport::ICON_SVG_SOURCE, juce::Colour(0xFFFFFFFFu), C::Text::PRIMARY,
                                    C::Button::ICON_COLOR};
    for (const auto& source : sources)
        drawable.replaceColour(source, colour);
}
} // namespace

std::unique_ptr<juce::Drawable> createTintedDrawableFromSvg(const juce::String& svg, juce::Colour colour)
{
    if (svg.isEmpty())
        return nullptr;

    const auto xml = BoundedParse::parseXml(svg);
    if (xml == nullptr)
        return nullptr;

    auto drawable = juce::Drawable::createFromSVG(*xml);
    if (drawable != nullptr)
        tint(*drawable, colour);
    return drawable;
}

// Pass artwork that still has its source colours: once tinted red, for example, it holds nothing
// that the replacements match, and a second tint would leave it red.
std::unique_ptr<juce::Drawable> createRetintedCopy(const juce::Drawable* drawable, juce::Colour colour)
{
    if (drawable == nullptr)
        return nullptr;

    auto copy = drawable->createCopy();
    if (copy != nullptr)
        tint(*copy, colour);
    return copy;
}
} // namespace Theme::SvgIcon
