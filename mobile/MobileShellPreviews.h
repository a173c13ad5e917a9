#pragma once
// The shell of the phone-style layout on the theme's background, for off-screen pictures
// (tessaly-snapshot). The views take the processor, which must outlive them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ONYRLimiterAudioProcessor;
class ProcessorModels;

namespace MobileShellPreviews
{
/** "mobile-top-bar" (and "-library", "-search", "-sound"), 360 by 88: the top bar on tab 0 to 3;
    the library tab with its back button and three actions. */
std::unique_ptr<juce::Component> createTopBar(ProcessorModels& models, int tab);
/** Demo data: a local device on Home, a remote one on Sound, a loaded preset and two profiles. */
void fillTopBarDemo(juce::Component& view, ProcessorModels& models);
/** "mobile-preview", 390 by 64 (compact) and "mobile-preview-expanded", 390 by 500. */
std::unique_ptr<juce::Component> createPreview(ProcessorModels& models, bool expanded);
void fillPreviewDemo(juce::Component& view);
/** "mobile-tab-bar-panel", 390 by 66: the tab bar row, Library selected. */
std::unique_ptr<juce::Component> createTabBarPanel();
/** "mobile-panel", 390 by 844, and its variants: 0 Home, 1 Library, 2 Search, 3 Sound, 4 the
    account drawer open, 5 the player expanded. The posted mood-preset check stays local. */
std::unique_ptr<juce::Component> createPanel(ONYRLimiterAudioProcessor& processor, int variant);
/** Demo data: a named device, a track in the preview strip and an unread inbox message (kept
    through the inbox's refreshes). */
void fillPanelDemo(juce::Component& view, ProcessorModels& models);
/** "mobile-hearing", 360 by 300: the hearing overview. */
std::unique_ptr<juce::Component> createHearing();
} // namespace MobileShellPreviews
