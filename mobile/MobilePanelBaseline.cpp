// The phone layout put back where a walkthrough starts.

#include "mobile/MobilePanel.h"

#include "mobile/MobileScrollHost.h"
#include "mobile/MobileTabBarPanel.h"
#include "player/mobile/MobilePlayerContentView.h"
#include "settings/devices/MobileAudioDevicesPanel.h"

void MobilePanel::resetToBaseline()
{
    playerExpandSuspended = false;
    setPlayerExpanded(false);
    hideAccountDrawer();
    pendingModuleSheet = 0;
    if (tabBarPanel != nullptr)
        tabBarPanel->getTabBar().setSelectedTab(MobileTabBarComponent::Home);
    switchToTab(MobileTabBarComponent::Home);
    if (scrollPanel != nullptr)
    {
        scrollPanel->getComponent().setVisible(true);
        scrollPanel->goToPage(0, false);
    }
    if (playerContentView != nullptr)
    {
        playerContentView->showLanding();
        playerContentView->setVisible(true);
    }
    closeAssistantOverlay();
    hideSyncIfShowing();
    if (mobileAudioDevicesPanel != nullptr && mobileAudioDevicesPanel->isSheetShown())
        hideMobileAudioDevicesPanel(true, false);
    resized();
    repaint();
}
