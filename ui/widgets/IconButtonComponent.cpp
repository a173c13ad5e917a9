/*
 * Turns borrowed SVG bytes into a tinted drawable and paints it on a round disc. The drawable is
 * made only in refreshThemeColours(), which the constructor runs once and which has to run again
 * after a theme change; paintButton() draws whatever icon is stored and leaves the disc bare when
 * there is none.
 */
#include "ui/widgets/IconButtonComponent.h"

#include "common/BoundedParse.h"
#include "common/TemplateConstantsV2.h"

#include <cstring>

IconButtonComponent::IconButtonComponent(const char* data, int size)
    : juce::Button("icon"), svgData(data), svgSize(size)
{
    refreshThemeColours();
    setClickingTogglesState(true);
}

IconButtonComponent::~IconButtonComponent() = default;

juce::String IconButtonComponent::svgTextFrom(const char* data, int size)
{
    if (data == nullptr || size == 0)
        return {};
    if (size < 0)
        return juce::String::fromUTF8(data, static_cast<int>(std::strlen(data)));
    if (data[0] == '\0')
        return {};
    return juce::String::fromUTF8(data, size);
}

void IconButtonComponent::refreshThemeColours()
{
    // Dropping the old icon first means that bytes which cannot be parsed leave no icon, rather
    // than one in the previous theme's colour.
    icon.reset();
    const auto text = svgTextFrom(svgData, svgSize);
    if (text.isNotEmpty())
    {
        if (auto element = BoundedParse::parseXml(text))
            icon = juce::Drawable::createFromSVG(*element);
    }
    if (icon != nullptr)
    {
        const auto primary = TemplateConstantsV2::Text::PRIMARY;
        // Replacement matches the colours found in the source SVG. Once replaced they are gone
        // from the drawable, so a new theme colour needs a fresh parse of the bytes, not a second
        // replacement.
        icon->replaceColour(TemplateConstantsV2::Transport::ICON_SVG_SOURCE, primary);
        icon->replaceColour(juce::Colour(0xFFFFFFFFu), primary);
        icon->replaceColour(juce::Colour(0xFFE3E3E3u), primary);
    }
    repaint();
}

void IconButtonComponent::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    namespace P = TemplateConstantsV2::CorePalette;
    namespace V = TemplateConstantsV2::TYDataViz;

    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float d = juce::jmin(w, h);
    // The disc is the largest centred square's circle: a 60 by 40 button gives d = 40 and a box
    // from x 10 to 50.
    const juce::Rectangle<float> box(w / 2.0f - d / 2.0f, h / 2.0f - d / 2.0f, d, d);

    juce::Graphics::ScopedSaveState saved(g);
    if (!isEnabled())
        g.setOpacity(0.7f);
    else if (down)
        g.setOpacity(0.8f);

    const auto gradient = [&box](juce::Colour from, juce::Colour to) {
        return juce::ColourGradient(from, box.getX(), box.getY(), to, box.getRight(), box.getBottom(), false);
    };

    // This ring serves the plain and hovered states; only the toggled-on branch replaces it. That
    // branch is tested first, so hovering does not change a button that is on.
    juce::ColourGradient ring = gradient(P::ACCENT_PURPLE, P::ACCENT_PINK);
    if (getToggleState())
    {
        g.setGradientFill(gradient(V::BUTTON_TEXT_ON.withAlpha(static_cast<juce::uint8>(0xE6)),
                                   V::ICON_GRAD_END.withAlpha(static_cast<juce::uint8>(0xE6))));
        ring = gradient(P::PURPLE_MEDIUM, P::PURPLE_VARIANT);
    }
    else if (highlighted && isEnabled())
    {
        g.setGradientFill(gradient(V::BUTTON_TEXT_ON.withAlpha(static_cast<juce::uint8>(0xB2)),
                                   V::ICON_GRAD_END.withAlpha(static_cast<juce::uint8>(0xB2))));
    }
    else
    {
        g.setColour(P::DARK_PURPLE_BLACK);
    }
    g.fillEllipse(box);
    g.setGradientFill(ring);
    g.drawEllipse(box, 1.4f);

    if (icon != nullptr)
    {
        // The icon takes the middle 52 percent of the disc: for d = 40 the inset is 9.6 and the
        // side 20.8.
        const float inset = 0.24f * d;
        const float side = juce::jmax(d - 2.0f * inset, 0.0f);
        icon->drawWithin(g, {box.getX() + inset, box.getY() + inset, side, side}, juce::RectanglePlacement::centred,
                         1.0f);
    }
}
