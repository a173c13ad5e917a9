#pragma once

#include "common/ViewModels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The assistant overlay over the theme's background, opened, for off-screen pictures
// (tessaly-snapshot): "assistant-overlay" (desktop, with its mode row) and
// "assistant-overlay-embedded" (as the phone-style layout places it), both 420 by 600.
namespace AssistantOverlayPreview
{
inline constexpr int width = 420;
inline constexpr int height = 600;

std::unique_ptr<juce::Component> create(ViewModels models, bool embedded);

/** A conversation in the overlay: a tutorial that was built (a system line, its line and the
    "Play Tutorial" button) and an adjustment still running (a system line and the working line
    with two holding bubbles, the status with its seconds). */
void fillDemo(juce::Component& preview);
} // namespace AssistantOverlayPreview
