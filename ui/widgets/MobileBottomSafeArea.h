#pragma once
// The strip at the bottom of a phone-sized layout that keeps content clear of the display's home
// indicator: at least its minimum height, more when the main display reports a larger bottom inset.

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

class MobileBottomSafeArea : public juce::Component
{
public:
    /** tree: the parameter tree of a host that shows controls in the strip; may be null. */
    MobileBottomSafeArea(float minimumHeightToUse, juce::AudioProcessorValueTreeState* tree)
        : minimumHeight(minimumHeightToUse), state(tree)
    {
        setInterceptsMouseClicks(false, false);
    }

    /** The larger of the minimum height and the main display's bottom safe-area inset. */
    float getEffectiveHeight() const
    {
        float inset = 0.0f;
        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            inset = static_cast<float>(display->safeAreaInsets.getBottom());
        return std::max(minimumHeight, inset);
    }

    const float minimumHeight;
    juce::AudioProcessorValueTreeState* const state;
};
