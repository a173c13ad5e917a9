#pragma once
// The rounded panel of the hearing-test views: the kit's RoundedPanelBase with its settings open
// to the owner, and two switches that owners flip at run time: `transparent` (no fill) and
// `borderless` (no border).

#include "ui/widgets/RoundedPanelBase.h"

class TYRoundedPanelBase : public RoundedPanelBase
{
public:
    TYRoundedPanelBase() { cornerRadius = 5.0f; }

    /** Fills (unless transparent) and strokes (unless borderless or the thickness is 0 or less),
        then paintContent. */
    void paint(juce::Graphics& g) override
    {
        transparentBackground = transparent;
        const float thickness = borderThickness;
        if (borderless)
            borderThickness = 0.0f;
        RoundedPanelBase::paint(g);
        borderThickness = thickness;
    }

    using RoundedPanelBase::backgroundColour;
    using RoundedPanelBase::borderColour;
    using RoundedPanelBase::borderThickness;
    using RoundedPanelBase::cornerRadius;
    using RoundedPanelBase::roundedCorners;
    using RoundedPanelBase::surfaceStyle;
    using RoundedPanelBase::useMobileBacking;

    bool transparent = false;
    bool borderless = false;
};
