#pragma once
// The frosted glass of the panels that slide in from a side (drawers, navigation columns): a
// strong blur at a quarter of the size, less saturation, a black tint, the four-stop panel border
// and the theme's fallback fill, with the sliding component hidden while it is captured.

#include "ui/widgets/FrostedGlassCard.h"

inline FrostedGlassCard::Settings frostedSlidePanelGlass(FrostedGlassCard::Settings settings, float noiseOpacity,
                                                         juce::uint8 tintAlpha, juce::Component* hideDuringCapture)
{
    settings.blurRadius = 42;
    settings.downsampleScale = 0.25f;
    settings.saturation = 0.55f;
    settings.noiseOpacity = noiseOpacity;
    settings.tint = juce::Colours::black.withAlpha(tintAlpha);
    settings.cornerRadius = 15.0f;
    settings.borderEnabled = true;
    settings.borderThickness = 1.4f;
    settings.borderStyle = 1;
    settings.glowEnabled = true;
    settings.fallbackFillEnabled = true;
    settings.fallbackStyle = 1;
    settings.enhancedEffects = true;
    settings.hideDuringCapture = hideDuringCapture;
    return settings;
}
