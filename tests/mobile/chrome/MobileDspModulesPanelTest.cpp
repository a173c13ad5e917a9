// The module rows: the powered count following parameters set elsewhere without writing back,
// the sheets the rows open, rows without their parameter, the layout, and notifications from
// another thread that allocate nothing.

#include "chrome/MobileDspModulesPanel.h"
#include "tests/mobile/chrome/MobileChromeTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace tessaly::test;

// Puts a five-row module panel on a real parameter tree and drives it from both ends: parameters
// set from outside, and clicks on the rows. Modules builds the rows, texts and size in its
// constructor, so each test starts from a laid-out panel. Changes in the tree reach the panel's
// count through the message loop, which is why the tests pump before they read it. ChangeCounter
// listens beside the panel to show whether the panel itself wrote to the tree.
struct Modules
{
    explicit Modules(bool withEq = true)
    {
        using M = MobileDspModulesPanel;
        // A row with no parameter has nothing to switch and is left out of the count: five rows,
        // but "4 / 4".
        panel.buildRow(M::HearingEssentials, "mobileSoundModuleHearingEssentials", std::nullopt);
        panel.buildRow(M::AdvancedHearing, "mobileSoundModuleAdvancedHearing", Param::hearingCorrectionEnabled);
        panel.buildRow(M::AdaptiveDrive, "mobileSoundModuleAdaptiveDrive", Param::inputLevelingEnabled);
        panel.buildRow(M::Crossfeed, "mobileSoundModuleCrossfeed", Param::cf_enabled);
        // A switch the model does not hold gives the row no power toggle.
        panel.buildRow(M::CorrectiveEQ, "mobileSoundModuleCorrectiveEQ",
                       withEq ? Param::postdsp_enabled : Param::postdsp_gain_db);
        panel.refreshLocaleStrings();
        parent.addAndMakeVisible(panel);
        // The wanted height depends on the rows, so the size is set after they are built.
        panel.setBounds(0, 0, 360, panel.getWantedHeight());
    }
    // The tree comes before the panel that refers to it, so it is built first and destroyed last.
    ChromeTree params;
    juce::Component parent;
    MobileDspModulesPanel panel{params.parameters};
};

/** Counts every change of one parameter. */
struct ChangeCounter : juce::AudioProcessorValueTreeState::Listener
{
    void parameterChanged(const juce::String&, float) override { ++changes; }
    std::atomic<int> changes{0};
};

TEST(MobileDspModulesPanel, CountFollowsParametersSetElsewhereWithoutWritingBack)
{
    Modules m;
    for (const char* id : {"hearingCorrectionEnabled", "inputLevelingEnabled", "cf_enabled", "postdsp_enabled"})
        m.params.set(id, 1.0f);
    pumpUntil([&] { return m.panel.getCountText() == "4 / 4"; }, 1000);
    EXPECT_EQ(m.panel.getCountText(), "4 / 4");

    // Attached after the four switches were turned on, so the count starts at zero for the one
    // change below.
    ChangeCounter counter;
    m.params.crossfeed.addParameterListener("cf_enabled", &counter);
    m.params.set("cf_enabled", 0.0f);
    pumpUntil([&] { return m.panel.getCountText() == "3 / 4"; }, 1000);
    // Gives a late write-back time to arrive before the changes are counted.
    pumpFor(10);
    EXPECT_EQ(m.panel.getCountText(), "3 / 4");
    EXPECT_FALSE(m.panel.getRow(MobileDspModulesPanel::Crossfeed).button->getPowerState());
    EXPECT_EQ(counter.changes.load(), 1) << "nothing written back";
    // The counter dies before the tree does, so it must be unregistered here or the tree would
    // keep a dangling pointer.
    m.params.crossfeed.removeParameterListener("cf_enabled", &counter);

    m.panel.getRow(MobileDspModulesPanel::Crossfeed).button->setPowerToggleState(true); // the user's toggle
    EXPECT_FLOAT_EQ(m.params.value("cf_enabled"), 1.0f);
}

TEST(MobileDspModulesPanel, RowsOpenTheirSheetsAndRowsWithoutParameterHaveNoToggle)
{
    Modules m(false);
    EXPECT_EQ(m.panel.getCountText(), "0 / 3");
    EXPECT_TRUE(m.panel.getRow(MobileDspModulesPanel::CorrectiveEQ).button->getPowerToggleBounds().isEmpty());
    // A 28 high header and five rows of 86, 458 in all; the row without a toggle keeps its full
    // height.
    EXPECT_EQ(m.panel.getWantedHeight(), 28 + 86 * 5);
    // The second row starts at 28 + 86 = 114; a margin of 8 gives y 122, width 360 - 16 and height
    // 86 - 8.
    EXPECT_EQ(m.panel.getRow(MobileDspModulesPanel::AdvancedHearing).button->getBounds(),
              juce::Rectangle<int>(8, 122, 344, 78));

    std::vector<int> sheets;
    int essentials = 0;
    m.panel.onOpenModuleSheet = [&sheets](int sheet) { sheets.push_back(sheet); };
    m.panel.onOpenHearingEssentials = [&essentials] { ++essentials; };
    for (auto module : {MobileDspModulesPanel::HearingEssentials, MobileDspModulesPanel::Crossfeed,
                        MobileDspModulesPanel::CorrectiveEQ, MobileDspModulesPanel::AdvancedHearing,
                        MobileDspModulesPanel::AdaptiveDrive})
        m.panel.getRow(module).button->triggerClick();
    // triggerClick posts the click, so the callbacks run while messages are pumped.
    pumpFor(20);
    EXPECT_EQ(essentials, 1);
    EXPECT_EQ(sheets, std::vector<int>({4, 5, 1, 2}));
}

TEST(MobileDspModulesPanel, NotificationsOnAnotherThreadAllocateNothing)
{
    Modules m;
    // Starts at 1 so that the check passes only if the thread really stored a count of zero.
    std::size_t allocations = 1;
    std::thread([&] {
        // Built before the scope opens, so that making the id does not count as an allocation of
        // the notification.
        const ParamId id = Param::cf_enabled;
        AllocationScope scope;
        for (int i = 0; i < 50; ++i)
            m.panel.parameterChanged(id, 1.0f);
        allocations = scope.count();
    }).join();
    EXPECT_EQ(allocations, 0u);
}
} // namespace
