#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace MobileScrollBarStyle
{
/** Gives the viewport the phone look: no visible scroll bars, vertical scrolling by wheel or drag
    only. Applied once; a viewport that later changes its scroll bars loses it. */
void applyToViewport(juce::Viewport& viewport);
} // namespace MobileScrollBarStyle
