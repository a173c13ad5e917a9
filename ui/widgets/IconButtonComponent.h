#pragma once
// A round icon button: a themed disc with a gradient ring and one icon drawn from SVG bytes,
// retinted to the theme's primary text colour. It toggles on click unless the owner switches that
// off; the toggled-on, hovered and plain states each have their own disc and ring.

#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class IconButtonComponent : public juce::Button, public Theme::ThemeRefreshable
{
public:
    /** svgData: the icon's SVG bytes, not owned (they must outlive the button); svgSize: their
        count, or a negative count for text that ends at its first zero byte. */
    IconButtonComponent(const char* svgData, int svgSize);
    ~IconButtonComponent() override;

    /** The SVG text the bytes hold: empty for a null pointer or a count of 0, up to the first
        zero byte for a negative count, else exactly the count's bytes (empty when the first byte
        is zero). */
    static juce::String svgTextFrom(const char* data, int size);

    /** Rebuilds the icon from the bytes (none when they are not XML) in the primary text colour. */
    void refreshThemeColours() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    const juce::Drawable* getIcon() const noexcept { return icon.get(); }

private:
    const char* svgData;
    int svgSize;
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IconButtonComponent)
};
