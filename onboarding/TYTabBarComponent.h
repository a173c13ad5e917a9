#pragma once
// The onboarding view's hearing-test product tab bar: three circular icon tabs (hearing tests,
// marketing, account) on a dark pill. The owner disables it while a hearing test runs (the tabs
// then draw faded and ignore the mouse) and clears its selection during the demonstration.
// TYTabBarPanel is the rounded panel that holds the one bar at the bottom of the compact layout.
// Message thread; setSelectedTab and localeChanged post themselves from other threads.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <array>
#include <functional>
#include <memory>

class TargetRegistry;

class TYTabBarComponent : public juce::Component,
                          public juce::SettableTooltipClient,
                          public Theme::ThemeRefreshable,
                          public LocaleListener
{
public:
    enum Tab : int
    {
        HearingTests = 0,
        Marketing = 1,
        Account = 2
    };

    static constexpr int tabCount = 3;
    static constexpr float circleSize = 36.0f;

    TYTabBarComponent();
    ~TYTabBarComponent() override;

    std::function<void(Tab)> onTabSelected;

    /** Selects tab and reports it (unless told not to); selecting the shown tab again does
        nothing. */
    void setSelectedTab(Tab tab, juce::NotificationType notification = juce::sendNotification);
    /** Shows no tab as selected (the demonstration phases). */
    void clearSelection();
    /** Enabled tabs react to the mouse and draw at full strength. */
    void setNavigationEnabled(bool enabled);
    void updateLocalizedText();

    bool hasSelection() const noexcept { return selectionShown; }
    Tab getSelectedTab() const noexcept { return selectedTab; }
    bool isNavigationEnabled() const noexcept { return navigationEnabled; }
    int getHoveredTab() const noexcept { return hoveredTab; }
    /** The circle of each tab as last painted or laid out. */
    juce::Rectangle<float> getTabBounds(int index) const { return tabBounds[(size_t) index]; }
    /** The opacity a tab is drawn with: 1 while enabled, else 0.65 selected and 0.35 others. */
    float tabOpacity(bool selected) const noexcept;
    juce::Component& getTabAnchor(int index) { return tabAnchors[(size_t) index]; }

    /** The bar, its selected tab ("tessaly.productTabBar.selected": -1 without a selection; a
        value outside 0 to 2 is ignored) and one button per tab on the tab's anchor. */
    void registerDemoTargets(TargetRegistry& registry);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void localeChanged() override;
    void refreshThemeColours() override { repaint(); }

    void drawTabButton(juce::Graphics& g, const juce::Rectangle<float>& r, juce::Drawable* icon, bool selected,
                       bool hovered);

private:
    void layoutTabs();
    int tabAt(juce::Point<float> point) const;
    void setHovered(int tab);

    Tab selectedTab = HearingTests;
    bool selectionShown = true;
    bool navigationEnabled = true;
    int hoveredTab = -1;
    std::array<juce::Rectangle<float>, tabCount> tabBounds;
    std::array<std::unique_ptr<juce::Drawable>, tabCount> icons;
    std::array<juce::String, tabCount> labels;
    std::array<juce::Component, tabCount> tabAnchors;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TYTabBarComponent)
};

class TYTabBarPanel : public RoundedPanelBase
{
public:
    TYTabBarPanel();

    TYTabBarComponent tabBar;

    void resized() override;
    void paintContent(juce::Graphics&) override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TYTabBarPanel)
};
