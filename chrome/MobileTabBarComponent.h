#pragma once
// The pill-shaped bottom navigation of the phone-style layout: four round icon tabs (Home,
// Library, Search, Sound), exactly one selected. It draws its tabs itself, shows the hovered tab's
// name as its tooltip and tells its owner of every change of the selected tab.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class TargetRegistry;

class MobileTabBarComponent : public juce::Component,
                              public juce::SettableTooltipClient,
                              public Theme::ThemeRefreshable,
                              public LocaleListener
{
public:
    enum Tab
    {
        Home = 0,
        Library = 1,
        Search = 2,
        Sound = 3
    };
    static constexpr int numTabs = 4;
    static constexpr float circleSide = 36.0f;

    MobileTabBarComponent();
    ~MobileTabBarComponent() override;

    /** Told after every change of the selected tab, never for a re-selection. */
    std::function<void(Tab)> onTabSelected;

    /** Any thread: off the message thread the call is posted and dropped if the bar is gone. */
    void setSelectedTab(Tab tab);
    Tab getSelectedTab() const noexcept { return static_cast<Tab>(selectedTab); }
    int getHoveredTab() const noexcept { return hoveredTab; }

    /** The painted circle of each tab; computed on every layout so that presses are hit-tested
        against the current size, also before the first paint. */
    juce::Rectangle<float> getTabCircle(int index) const { return tabCircles[(size_t) index]; }
    /** The 36-by-36 anchors of the tabs' demonstration targets (they take no clicks). */
    juce::Component& getHitArea(int index) { return hitAreas[(size_t) index]; }
    juce::String getTabLabel(int index) const { return labels[(size_t) index]; }

    /** The four tab buttons, each selecting its tab. */
    void registerDemoTargets(TargetRegistry& registry);

    /** The circle squares for a bar of the given size (centred in each quarter). */
    static std::array<juce::Rectangle<float>, numTabs> circlesFor(float width, float height);
    /** The hit areas for a bar of the given size (a 2-pixel inset frame, rounded to even). */
    static std::array<juce::Rectangle<int>, numTabs> hitAreasFor(int width, int height);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

    /** How often the bar has repainted itself because of the pointer (for tests of hover). */
    int getHoverRepaints() const noexcept { return hoverRepaints; }

private:
    int tabAt(juce::Point<float> position) const;
    void drawTabButton(juce::Graphics& g, juce::Rectangle<float> area, const juce::Drawable* icon, bool selected,
                       bool hovered) const;

    int selectedTab = Home;
    int hoveredTab = -1;
    std::array<juce::Rectangle<float>, numTabs> tabCircles{};
    std::array<std::unique_ptr<juce::Drawable>, numTabs> icons;
    std::array<juce::String, numTabs> labels;
    std::array<juce::Component, numTabs> hitAreas;
    int hoverRepaints = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileTabBarComponent)
};
