#pragma once
// The bottom tab bar row of the phone-style layout: a borderless, unfilled panel holding the
// four-tab bar, inset 16 at the sides and 8 at the top and bottom. The root panel installs the
// tab callback on the bar; the preview strip keeps a second, normally hidden, one.

#include "chrome/MobileTabBarComponent.h"
#include "ui/widgets/RoundedPanelBase.h"

class TargetRegistry;

class MobileTabBarPanel : public RoundedPanelBase
{
public:
    MobileTabBarPanel();
    ~MobileTabBarPanel() override = default;

    MobileTabBarComponent& getTabBar() noexcept { return tabBarComponent; }

    /** The panel, then the four tabs. */
    void registerDemoTargets(TargetRegistry& registry);

    void resized() override;

private:
    MobileTabBarComponent tabBarComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileTabBarPanel)
};
