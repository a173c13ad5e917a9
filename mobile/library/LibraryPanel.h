#pragma once
// The tabbed Library container: a row of text tabs and a close button above one page at a time,
// each page a component its host hands in with two hooks. As the phone layout's sheet it draws a
// rounded card and its host moves it; as the desktop drawer it slides down under the top bar over
// a frosted copy of what lies behind it. Message thread.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/SlideTimeline.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class TargetRegistry;

class LibraryPanel : public juce::Component, public Theme::ThemeRefreshable, private LocaleListener, private juce::Timer
{
public:
    enum class HostMode : int
    {
        drawer = 0,
        sheet = 1
    };

    struct PageHooks
    {
        std::function<void()> onPageShown;
        std::function<void()> onPageHidden;
    };

    struct Page
    {
        juce::String id;
        juce::String titleKey;
        std::unique_ptr<juce::Component> content;
        std::unique_ptr<HorizontalButton> tabButton;
        PageHooks hooks;
        bool selectable = true;
        int tabTextWidth = -1;
    };

    explicit LibraryPanel(HostMode mode);
    ~LibraryPanel() override;

    std::function<void(const juce::String&)> onPageChanged;
    std::function<void()> onCloseRequested;
    std::function<void()> onShown;
    std::function<void()> onHidden;
    std::function<void()> onSlideFrame;

    void addPage(const juce::String& pageId, const juce::String& titleKey, std::unique_ptr<juce::Component> content,
                 PageHooks hooks);
    void setCurrentPage(int index, bool notify);
    void selectPageById(const juce::String& pageId);
    juce::String getCurrentPageId() const;
    void show();
    void hide();
    void notifySheetOpened();
    void recaptureFrostIfStale();
    void registerDemoTargets(TargetRegistry& registry);
    /** Takes a tab's text width as measured elsewhere (until the language changes). */
    void setTabTextWidth(int index, int width);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void timerCallback() override;

    HostMode getHostMode() const noexcept { return hostMode; }
    bool isPanelShown() const noexcept { return isShown; }
    float getSlideProgress() const noexcept { return slideProgress; }
    int getCurrentPageIndex() const noexcept { return currentPage; }
    const std::vector<Page>& getPages() const noexcept { return pages; }
    ToggleIconButtonComponent* getCloseButton() const noexcept { return closeButton.get(); }
    const FrostedGlassCard& getBackgroundCard() const noexcept { return backgroundCard; }
    SlideTimeline& getSlideTimeline() noexcept { return slide; }
    bool isSliding() const noexcept { return isTimerRunning(); }

    bool showCloseButton = true;
    int topInset = 40;

private:
    void localeChanged() override;
    void createCloseButton();
    void captureBackdrop();
    void placeDrawer();
    int tabBarHeight() const noexcept { return hostMode == HostMode::drawer ? 44 : 52; }

    juce::Font tabFont{16.0f, juce::Font::bold};
    HostMode hostMode;
    std::vector<Page> pages;
    int currentPage = -1;
    std::unique_ptr<ToggleIconButtonComponent> closeButton;
    FrostedGlassCard backgroundCard;
    juce::Rectangle<int> capturedArea;
    std::unique_ptr<juce::Component> sheetBackground;
    bool isShown = false;
    bool slidingIn = false;
    bool slideStartPending = false;
    bool showInProgress = false;
    bool pageShownPending = false;
    float slideProgress = 0.0f;
    SlideTimeline slide;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LibraryPanel)
};
