#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace KitButtonsPreview
{
/** The kit's buttons side by side on a rounded panel, for off-screen pictures ("kit-buttons",
    900 by 400): the pill button off, on, hovered, disabled, as a badge, as a tab with its underline
    and with an icon; the icon button in its seven styles, off and on. */
std::unique_ptr<juce::Component> create();
} // namespace KitButtonsPreview
