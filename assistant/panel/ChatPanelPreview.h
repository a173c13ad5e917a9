#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The chat panel and the notification dialog with sample content, for off-screen pictures
// (tessaly-snapshot): "chat-panel" 300 by 400, "chat-panel-compact" 404 by 400 (compact, without
// a title, with four header controls) and "notification-dialog" 400 by 200.
namespace ChatPanelPreview
{
inline constexpr int width = 300;
inline constexpr int height = 400;
inline constexpr int compactWidth = 404;

std::unique_ptr<juce::Component> create();
std::unique_ptr<juce::Component> createCompact();

/** Fills the panel of a preview with a conversation holding every built-in item type, the
    choice among them answered, and a generation id so that the report link shows. */
void fillDemo(juce::Component& preview);

std::unique_ptr<juce::Component> createNotificationDialog();
} // namespace ChatPanelPreview
