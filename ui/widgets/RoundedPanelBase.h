#pragma once

#include "common/TemplateConstantsV2.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The themed rounded (or square) surface that cards, sections and pages derive from. Each paint
    draws a gradient fill and a gradient border from the shared colours (optionally a translucent
    mobile backing that depends on whether the panel sits inside another painted panel), then hands
    over to paintContent for the subclass's own drawing. Subclasses set the protected settings in
    their constructors; all of them are read on every paint. */
class RoundedPanelBase : public juce::Component
{
public:
    /** Which light-theme fill pair the panel takes; in the dark theme every style fills with the
        panel gradient, except InsetSection, which is left unfilled there. */
    enum SurfaceStyle
    {
        Default = 0,
        HeroSubtle = 1,
        NestedCard = 2,
        InsetSection = 3
    };

    RoundedPanelBase() = default;
    ~RoundedPanelBase() override = default;

    /** Background and border, then paintContent. Subclasses that override paint call this first. */
    void paint(juce::Graphics& g) override;

    /** The subclass's drawing over the surface; nothing in the base. */
    virtual void paintContent(juce::Graphics& g);

    /** False for a transparent panel without a border: such a panel paints nothing of its own, and
        the backing of panels inside it does not count it as a panel beneath them. */
    bool paintsSurface() const noexcept { return !transparentBackground || borderThickness > 0.0f; }

protected:
    float cornerRadius = 15.0f;
    juce::Colour backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND; // for subclasses
    juce::Colour borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;         // for subclasses
    float borderThickness = 1.0f;                                                          // 0 or less: no border
    bool roundedCorners = true;         // false: plain rectangle and rectangular border
    bool transparentBackground = false; // no fill (the border is still drawn)
    int surfaceStyle = Default;
    bool useMobileBacking = false;
    bool mobileBackingLightThemeOnly = false;
    bool forceMobileBacking = false; // ignore RoundedPanel::MOBILE_BACKING_ENABLED
    float backingPastelOffset = 0.0f;
    float stackedBackingPastelOffset = 0.0f;
    bool useThemeTintGradient = false; // rounded panels: palette tint in place of the style fill
    float themeTintStartAlpha = 0.8f;
    float themeTintEndAlpha = 0.3f;

private:
    bool isStackedOnPanel() const;
    juce::ColourGradient backingGradient(float w, float h, bool lightTheme, bool stacked) const;
    juce::ColourGradient styleGradient(float w, float h, bool lightTheme) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RoundedPanelBase)
};
