#pragma once
// The rounded panel of the hearing-test views (cards, sections, the dB HL table): a themed
// gradient fill and a four-stop gradient border from the shared RoundedPanel colours, then the
// subclass's paintContent. It keeps the kit's RoundedPanelBase as its base (so panels inside it
// see it as a painted panel) but paints by its own, simpler rules:
//  - the theme is dark when the brightest channel of its base seed is at most 127;
//  - with mobile backing (mobileBacking, the theme's MOBILE_BACKING_ENABLED, and a panel that
//    paints something) the fill is the backing pair, stacked when a painted panel lies above it,
//    and it is drawn even when transparent;
//  - otherwise the fill is skipped when transparent, or for the inset style in a dark theme; the
//    light theme gives the hero, nested and inset styles their own pairs;
//  - the border is skipped when the thickness is 0 or less or hideBorder is set.
// Owners set the public settings directly or through the setters, which also repaint.

#include "ui/widgets/RoundedPanelBase.h"

class TYRoundedPanelBase : public RoundedPanelBase
{
public:
    TYRoundedPanelBase() { cornerRadius = 5.0f; }

    void paint(juce::Graphics& g) override;

    void setCornerRadius(float radius);
    void setBorderThickness(float thickness);
    void setRoundedCorners(bool rounded);
    void setTransparent(bool shouldBeTransparent);
    void setHideBorder(bool hide);
    void setSurfaceStyle(int style);
    void setMobileBacking(bool backing);

    bool getHideBorder() const noexcept { return borderless; }
    bool getMobileBacking() const noexcept { return useMobileBacking; }
    /** Whether the panel fills or strokes anything of its own. */
    bool paintsItself() const noexcept { return !transparent || (borderThickness > 0.0f && !borderless); }

    /** Whether the current theme is dark: the brightest channel of its base seed is at most 127. */
    static bool isDarkTheme();
    /** The fill pair the panel paints now (transparent black when it paints no fill). */
    std::pair<juce::Colour, juce::Colour> fillColours() const;
    /** Whether mobile backing is in force and a painted panel lies above this one. */
    bool isStackedBacking() const;

    using RoundedPanelBase::backgroundColour;
    using RoundedPanelBase::borderColour;
    using RoundedPanelBase::borderThickness;
    using RoundedPanelBase::cornerRadius;
    using RoundedPanelBase::roundedCorners;
    using RoundedPanelBase::surfaceStyle;
    using RoundedPanelBase::useMobileBacking;

    bool transparent = false;
    /** No border, whatever the thickness (the "hide border" setting). */
    bool borderless = false;

private:
    bool backingInForce() const;
};
