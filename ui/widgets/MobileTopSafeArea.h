#pragma once
// The strip at the top of a phone-sized layout that keeps content clear of the display's notch or
// status bar: at least its minimum height, more when the main display reports a larger top inset.

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

class MobileTopSafeArea : public juce::Component
{
public:
    explicit MobileTopSafeArea(float minimumHeightToUse) : minimumHeight(minimumHeightToUse)
    {
        setInterceptsMouseClicks(false, false);
    }

    /** The larger of the minimum height and the main display's top safe-area inset. */
    float getEffectiveHeight() const
    {
        float inset = 0.0f;
        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            inset = static_cast<float>(display->safeAreaInsets.getTop());
        return std::max(minimumHeight, inset);
    }

    const float minimumHeight;
};
