// The Sound page host built the way the application builds it, with the phone layout's pages
// installed: the carousel holds the player home and the real module pages, and a module sheet
// lends the real page.

#include "common/LocaleManager.h"
#include "mobile/pages/DspPageAdaptDrive.h"
#include "mobile/pages/DspPageAdvanced.h"
#include "mobile/pages/DspPageCrossfeed.h"
#include "mobile/pages/DspPagePostDSPEQ.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "mobile/sound/DspPageHome.h"
#include "mobile/sound/MobileDspSheetHost.h"
#include "mobile/sound/MobileScrollPanel.h"
#include "player/home/DspPagePlayerHome.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

TEST(PhoneSoundPages, TheHostShowsThePlayerHomeAndTheRealModulePages)
{
    TempHome home;
    LocaleManager::getInstance().initialize("en");
    {
        ONYRLimiterAudioProcessor processor;
        MobileScrollPanel host(processor);
        host.setBounds(0, 0, 390, 760);
        pumpFor(50);

        EXPECT_NE(dynamic_cast<DspPagePlayerHome*>(host.getPageSet().getPage(0)), nullptr);
        EXPECT_NE(dynamic_cast<DspPageHome*>(host.getPageSet().getPage(3)), nullptr);
        EXPECT_NE(dynamic_cast<DspPageAdvanced*>(host.getPageSet().getPage(4)), nullptr);
        EXPECT_NE(dynamic_cast<DspPageAdaptDrive*>(host.getPageSet().getPage(5)), nullptr);
        EXPECT_NE(dynamic_cast<DspPageCrossfeed*>(host.getPageSet().getPage(7)), nullptr);
        EXPECT_NE(dynamic_cast<DspPagePostDSPEQ*>(host.getPageSet().getPage(8)), nullptr);
        EXPECT_NE(dynamic_cast<MobileDspMainPanel*>(host.getPageSet().getMainPanel()), nullptr);

        host.openModuleSheet(2, false);
        pumpFor(50);
        ASSERT_TRUE(host.getSheetHost().isSheetOpen());
        EXPECT_NE(dynamic_cast<DspPageAdaptDrive*>(host.getSheetHost().getGuest()), nullptr);
    }
}
