#include "ui/widgets/IconButtonComponent.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/SvgIcon.h"

IconButtonComponent::IconButtonComponent(const char* svgData, int size)
    : juce::Button({}), svg(juce::String::fromUTF8(svgData, size))
{
    setClickingTogglesState(true);
    refreshThemeColours();
}

IconButtonComponent::~IconButtonComponent() = default;

void IconButtonComponent::refreshThemeColours()
{
    icon = Theme::SvgIcon::createTintedDrawableFromSvg(svg, TemplateConstantsV2::Text::PRIMARY);
    repaint();
}

void IconButtonComponent::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    if (highlighted || down)
    {
        g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha(down ? 0.15f : 0.08f));
        g.fillEllipse(bounds);
    }
    if (icon != nullptr)
        icon->drawWithin(g, bounds.reduced(bounds.getWidth() * 0.2f), juce::RectanglePlacement::centred,
                         isEnabled() ? 1.0f : 0.45f);
}
