// A preset panel destroyed with work still queued: posted rescans and filters, a language change
// from a worker, a dialog's answer, the settings card's close and the tables' blink. None of it
// may run once the panel has gone (the sanitizer builds check the rest).

#include "tests/presets/browser/BrowserTestSupport.h"

#include "presets/views/PresetSettingsComponent.h"

#include <thread>

using namespace browsertest;

using PanelTeardown = BrowserFixture;

TEST_F(PanelTeardown, NothingQueuedRunsAfterThePanelHasGone)
{
    Header header;
    header.name = "State";
    header.groupId = "FULL_STATE";
    writeOfKind(*processor, header);
    auto& p = makePanel();
    p.callAfterDelay = [](int ms, std::function<void()> callback) {
        juce::Timer::callAfterDelay(ms, std::move(callback));
    };
    host.setVisible(true);
    p.enterEmbeddedMode();
    p.show();
    settle();

    int scans = 0;
    p.onPresetListChanged = [&scans] { ++scans; };
    setPlain(mainTree(), "macro_knob_1", 0.3f);

    p.refreshPresetList();
    p.filterPresets("bass");
    std::thread([&p] { p.localeChanged(); }).join();
    p.showFactoryResetConfirmation();
    p.confirmDialog->getConfirmButton().triggerClick(); // its answer is posted
    p.titleBarSettingsButton->onClick();
    p.settingsPanel->onClose();
    p.loadPresetList();
    EXPECT_EQ(scans, 1);
    ASSERT_TRUE(p.loadFullStatePreset(recordNamed("State"))); // its blink ends 50 ms later
    processor->dataChangedBroadcaster.sendChangeMessage();

    panel.reset();
    tessaly::test::pumpFor(150);
    EXPECT_EQ(scans, 1);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "macro_knob_1"), 0.3f) << "the reset was not carried out";
}
