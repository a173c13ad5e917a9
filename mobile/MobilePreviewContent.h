#pragma once
// The preview strip of the phone-style layout: the now-playing bar and, when asked, a tab bar of
// its own. Through it the listener expands the music player to full height and collapses it
// again: expansion is the main state tree's bool "player_expanded", which the strip writes and
// follows. While expanded a collapse arrow sits over the bar and a downward swipe on the bar
// (outside its seek bar) collapses. Message thread; setShowTabBar and the bar's player-power
// notice are posted there from other threads.

#include "common/LocaleListener.h"
#include "chrome/MobileStagePanel.h"
#include "ui/theme/ThemeRefreshable.h"

#include "common/StateModel.h"

#include <functional>
#include <memory>

class MobileTabBarPanel;
class NowPlayingDisplay;
class ProcessorModels;
class TargetRegistry;

class MobilePreviewContent : public juce::Component,
                             public Theme::ThemeRefreshable,
                             public LocaleListener,
                             public MobilePreviewStripForm
{
public:
    explicit MobilePreviewContent(ProcessorModels& models);
    ~MobilePreviewContent() override;

    std::function<void(bool)> onPlayerPowerChanged;
    std::function<void()> onAudioSettingsRequested;
    std::function<void()> onQueueRequested;

    void setShowTabBar(bool show);
    bool isShowingTabBar() const noexcept { return showTabBar; }
    /** The bar's one-row layout (the root panel's collapsed strip). */
    void setCompactNowPlaying(bool compact);
    void collapsePlayer();
    void updateCollapseArrowTheme();
    void registerDemoTargets(TargetRegistry& registry);

    bool isExpanded() const noexcept { return expanded; }
    bool isSwipeTracking() const noexcept { return swipeTracking; }
    NowPlayingDisplay* getNowPlaying() noexcept { return nowPlaying.get(); }
    juce::DrawableButton* getCollapseButton() noexcept { return collapseButton.get(); }
    MobileTabBarPanel* getTabBar() noexcept { return tabBar.get(); }
    int getLayoutCount() const noexcept { return layoutCount; }
    /** The listener that follows presses on the bar and its children. */
    juce::MouseListener& getSwipeListener() noexcept { return swipeListener; }

    bool isCompactPreview() const override { return compactNowPlaying; }
    bool showsOwnTabBar() const override { return showTabBar; }

    void paint(juce::Graphics&) override {}
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override {}
    /** Follows "player_expanded" as another view writes it. */
    void followExpanded();

private:
    struct ExpandedSwipeListener : juce::MouseListener
    {
        explicit ExpandedSwipeListener(MobilePreviewContent& strip) : owner(strip) {}
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        MobilePreviewContent& owner;
    };

    bool readExpanded() const;
    void writeExpanded(bool value);

    ProcessorModels& models;
    bool showTabBar = true;
    bool expanded = false;
    bool compactNowPlaying = false;
    std::unique_ptr<NowPlayingDisplay> nowPlaying;
    std::unique_ptr<juce::DrawableButton> collapseButton;
    ExpandedSwipeListener swipeListener{*this};
    bool swipeTracking = false;
    std::unique_ptr<MobileTabBarPanel> tabBar;
    int layoutCount = 0;

    StateListening expandedListening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobilePreviewContent)
};
