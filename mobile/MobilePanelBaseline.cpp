// The phone layout put back where a walkthrough starts.

#include "mobile/MobilePanel.h"

#include "mobile/MobileTabBarPanel.h"
#include "player/mobile/MobilePlayerContentView.h"

void MobilePanel::resetToBaseline()
{
    playerExpandSuspended = false;
    setPlayerExpanded(false);
    hideAccountDrawer();
    pendingModuleSheet = 0;
    if (tabBarPanel != nullptr)
        tabBarPanel->getTabBar().setSelectedTab(MobileTabBarComponent::Home);
    // The Home tab shows the carousel on its first page at once and closes the assistant, the
    // sync screen and the audio-devices sheet.
    switchToTab(MobileTabBarComponent::Home);
    if (playerContentView != nullptr)
    {
        playerContentView->showLanding();
        playerContentView->setVisible(true);
    }
    resized();
    repaint();
}
