/*
 * Insets the tab bar inside a panel without fill or border, and registers both as demo targets.
 */
#include "mobile/MobileTabBarPanel.h"

#include "common/MobileDemoTargetIds.h"
#include "ui/demo/DemoTargetRegistration.h"

#include <algorithm>

MobileTabBarPanel::MobileTabBarPanel()
{
    cornerRadius = 5.0f;
    transparentBackground = true;
    borderThickness = 0.0f;
    repaint();
    addAndMakeVisible(tabBarComponent);
}

void MobileTabBarPanel::resized()
{
    // A panel of 390 by 66 gives the bar 358 by 50; a panel smaller than the insets gives 0, not a
    // negative size.
    tabBarComponent.setBounds(16, 8, std::max(0, getWidth() - 32), std::max(0, getHeight() - 16));
}

void MobileTabBarPanel::registerDemoTargets(TargetRegistry& registry)
{
    MobileDemoRegistration::registerPanel(
        registry, MobileDemoTargetIds::Panel::tabBar, this,
        "Bottom mobile navigation bar for switching between home, hearing, devices, account, and player surfaces.");
    tabBarComponent.registerDemoTargets(registry);
}
