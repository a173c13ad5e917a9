#pragma once
// A small toggling button that draws one icon from SVG text, tinted to the theme's primary text
// colour (dimmed while disabled, brighter while hovered).

#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class IconButtonComponent : public juce::Button, public Theme::ThemeRefreshable
{
public:
    /** svgData: SVG text of the icon, size bytes long. */
    IconButtonComponent(const char* svgData, int size);
    ~IconButtonComponent() override;

    void refreshThemeColours() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::String svg;
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IconButtonComponent)
};
