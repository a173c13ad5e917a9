#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ProcessorModels;

/** The phone-style chrome on the theme's background, for off-screen pictures (tessaly-snapshot).
    The bound ones take the processor's trees, which must outlive them. */
namespace MobileChromePreviews
{
/** "mobile-top-safe", 390 by 59: the top strip; with demo data a fake output device at 60 %. */
std::unique_ptr<juce::Component> createTopSafe();
void fillTopSafeDemo(juce::Component& view);
/** "mobile-bottom-safe", 390 by 34: the bottom strip with the editor-mode selector. */
std::unique_ptr<juce::Component> createBottomSafe(ProcessorModels& models);
/** "mobile-tab-bar", 360 by 60: the four tabs, Sound selected. */
std::unique_ptr<juce::Component> createTabBar();
/** "mobile-carousel", 390 by 600: three pages (hero and LEARN card first), the dots below. */
std::unique_ptr<juce::Component> createCarousel(ProcessorModels& models);
/** "mobile-sheet", 390 by 700: the bottom sheet at rest; with demo data a guest in it. */
std::unique_ptr<juce::Component> createSheet();
void fillSheetDemo(juce::Component& view);
/** "mobile-hero", 360 by 64: the two slots' profiles; with demo data a remote device. */
std::unique_ptr<juce::Component> createHero(ProcessorModels& models);
void fillHeroDemo(juce::Component& view);
/** "mobile-module-rows", 360 by 458: the five module rows bound to the processor's switches. */
std::unique_ptr<juce::Component> createModuleRows(ProcessorModels& models);
/** "mobile-learn-card", 360 by 124: the LEARN card. */
std::unique_ptr<juce::Component> createLearnCard();
/** "mobile-account-drawer", 390 by 700: the account top bar (inbox badge 3) over the account
    view in its drawer style. */
std::unique_ptr<juce::Component> createAccountDrawer(ProcessorModels& models);
/** "mobile-response-card", 360 by 220: the response card; with demo data a designed response. */
std::unique_ptr<juce::Component> createResponseCard(ProcessorModels& models);
void fillResponseCardDemo(juce::Component& view);
/** "mobile-inbox-card", 360 by 122: the inbox card; with demo data two unread messages. */
std::unique_ptr<juce::Component> createInboxCard(ProcessorModels& models);
void fillInboxCardDemo(juce::Component& view);
/** "mobile-prompt-strip", 360 by 76: the assistant's request field and sparkle button. */
std::unique_ptr<juce::Component> createPromptStrip();
/** "mobile-filter-graph", 390 by 460: the response-graph page framing its card. */
std::unique_ptr<juce::Component> createFilterGraph(ProcessorModels& models);
} // namespace MobileChromePreviews
