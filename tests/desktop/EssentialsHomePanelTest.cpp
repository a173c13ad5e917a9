/*
 * Drives the EssentialsHomePanel through its registered targets, the way a demo script would, and
 * checks the effect on the real components. The fixture shows the panel in a desktop window and
 * registers it once, so the tests mostly write or trigger an id and then look at the card or the
 * prompt bar. Some effects arrive through the message loop, and those tests pump messages before
 * they judge the result. A separate test covers the mapping from phone ids to desktop ids without
 * any window.
 */
#include "common/LegacyDemoTargetIds.h"
#include "desktop/EssentialsHomePanel.h"
#include "mobile/pages/MobileDspExpandPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
class EssentialsHome : public ::testing::Test
{
protected:
    EssentialsHome()
    {
        home = std::make_unique<EssentialsHomePanel>(&processor.models());
        window.addAndMakeVisible(*home);
        window.setBounds(0, 0, 900, 640);
        home->setBounds(window.getLocalBounds());
        // The window has to be on the desktop and visible for its children to count as showing.
        // The closed strip's timer is expected to run only then.
        window.addToDesktop(0);
        window.setVisible(true);
        home->registerDemoTargets(registry);
    }
    ~EssentialsHome() override
    {
        // The panel goes first, while the window, registry and processor still exist. The short
        // pump then lets messages it left behind be delivered before those go too.
        home.reset();
        pumpFor(10);
    }

    TempHome temp;
    ONYRLimiterAudioProcessor processor;
    TargetRegistry registry{&processor.models().parameters};
    juce::Component window;
    std::unique_ptr<EssentialsHomePanel> home;
};
} // namespace

TEST(EssentialsIds, ThePhoneLayoutsIdsMapToTheDesktopEssentialsIds)
{
    // The leading "simple" is dropped and "essentials" becomes the second part. A lower-case
    // "essentials" in front of a longer name is cut and the next letter lowered, so
    // essentialsDriveOpen gives driveOpen, while a bare "essentials" and the capitalised
    // EssentialsOpen stay. dspMain and dspExpand have names of their own. Ids without a kind and a
    // name after "simple" come back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"simple.control.essentialsDriveOpen", "control.essentials.driveOpen"},
        {"simple.state.essentialsSheetOpen", "state.essentials.sheetOpen"},
        {"simple.button.moduleHearingEssentials", "button.essentials.moduleHearingEssentials"},
        {"simple.panel.dspMain", "panel.essentials.card"},
        {"simple.panel.dspExpand", "panel.essentials.advancedModule"},
        {"simple.control.essentials", "control.essentials.essentials"},
        {"simple.button.EssentialsOpen", "button.essentials.EssentialsOpen"},
        {"simple.panel", "simple.panel"},
        {"simple.foo", "simple.foo"},
        {"simple..x", "simple..x"},
        {"button.nav.c1", "button.nav.c1"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(EssentialsHomePanel::essentialsIdFor(in), out) << in;
}

TEST_F(EssentialsHome, TheAccordionOpensStrictlyAboveHalfAndShowsItsPageFromTheTop)
{
    namespace Control = LegacyDemoTargetIds::Control;
    auto& card = *home->advancedCard;
    int changes = 0;
    card.onOpenChanged = [&changes](bool) { ++changes; };
    ASSERT_NE(card.collapsedStripTimer, nullptr);
    EXPECT_TRUE(card.collapsedStripTimer->isTimerRunning()) << "the closed strip glows while on screen";

    // Exactly 0.5 still means closed, so this asks for the state the card already has and must not
    // fire the callback.
    registry.setValue(Control::essentialsAdvancedOpen, 0.5);
    EXPECT_EQ(changes, 0) << "writing the state it has does nothing";
    EXPECT_EQ(static_cast<double>(registry.getValue(Control::essentialsAdvancedOpen)), 0.0);

    registry.setValue(Control::essentialsAdvancedOpen, 0.51);
    EXPECT_TRUE(card.isOpen());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(card.viewport.isVisible());
    EXPECT_TRUE(card.hintLabel.isVisible());
    EXPECT_FALSE(card.collapsedStripTimer->isTimerRunning());
    EXPECT_EQ(static_cast<double>(registry.getValue(Control::essentialsAdvancedOpen)), 1.0);
    registry.setValue(Control::essentialsAdvancedOpen, true);
    EXPECT_EQ(changes, 1);

    auto* page = card.viewport.getViewedComponent();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page, home->advancedPage);
    card.viewport.setViewPosition(0, 120);
    // Closing and opening again after scrolling to 120 has to bring the page back to its top.
    // These two switches raise the count from 1 to 3.
    registry.setValue(Control::essentialsAdvancedOpen, 0.5);
    EXPECT_FALSE(card.viewport.isVisible());
    registry.setValue(Control::essentialsAdvancedOpen, 1);
    EXPECT_EQ(card.viewport.getViewPositionY(), 0);
    EXPECT_EQ(page->getPosition(), juce::Point<int>());
    EXPECT_EQ(changes, 3);

    auto* raw = home->advancedCard.get();
    home->advancedCard.reset();
    (void) raw;
    // The target stays registered after its card is destroyed, so its reader and writer both have
    // to cope with a missing card. The write below passes by doing nothing.
    EXPECT_EQ(static_cast<double>(registry.getValue(Control::essentialsAdvancedOpen)), 0.0) << "gone reads closed";
    registry.setValue(Control::essentialsAdvancedOpen, 1);
}

TEST_F(EssentialsHome, AskSubmitsTheTrimmedPromptAndUndoClicksOnlyWhenEnabled)
{
    namespace Button = LegacyDemoTargetIds::Button;
    auto& bar = *home->promptBar;
    juce::StringArray submitted;
    bar.onPromptSubmitted = [&submitted](const juce::String& text) { submitted.add(text); };
    int undos = 0;
    bar.onUndoRequested = [&undos] { ++undos; };

    bar.promptField.setText("   \t ", juce::sendNotification);
    registry.trigger(Button::essentialsAsk);
    EXPECT_TRUE(submitted.isEmpty());
    EXPECT_EQ(bar.promptField.getText(), "   \t ") << "blanks are left in the field";

    bar.promptField.setText("  boost bass \t", juce::sendNotification);
    // The button is enabled in response to the text change, which may come through the message
    // loop, so the test waits for it before triggering.
    ASSERT_TRUE(pumpUntil([&bar] { return bar.askButton->isEnabled(); })) << "a text enables ASK";
    registry.trigger(Button::essentialsAsk);
    EXPECT_EQ(submitted, juce::StringArray("boost bass"));
    EXPECT_TRUE(bar.promptField.isEmpty());
    EXPECT_FALSE(bar.askButton->isEnabled());

    registry.trigger(Button::essentialsUndo);
    // A click can arrive after trigger has returned. Without pumping here, a zero count would
    // prove nothing.
    pumpFor(20);
    EXPECT_EQ(undos, 0) << "UNDO is disabled until the receipt allows it";
    bar.undoButton->setEnabled(true);
    // The button itself is enabled now, but a JUCE component counts as disabled while its parent
    // is, and the trigger has to respect that.
    bar.setEnabled(false);
    registry.trigger(Button::essentialsUndo);
    pumpFor(20);
    EXPECT_EQ(undos, 0) << "a disabled parent disables it too";
    bar.setEnabled(true);
    registry.trigger(Button::essentialsUndo);
    ASSERT_TRUE(pumpUntil([&undos] { return undos == 1; }));
}

TEST_F(EssentialsHome, RegistersItsPanelsAndThePhonePagesUnderEssentialsIds)
{
    for (const char* id :
         {"panel.essentials", "panel.essentials.intro", "panel.essentials.graph", "panel.essentials.graphExplainer",
          "panel.essentials.card", "panel.essentials.advanced", "control.essentials.advancedOpen",
          "panel.essentials.advancedModule", "panel.essentials.promptBar", "control.essentials.prompt",
          "button.essentials.ask", "button.essentials.undo", "button.essentials.moodBalanced"})
        EXPECT_TRUE(registry.hasTarget(id)) << id;
    // The phone pages' ids all have to pass through the mapping; one left with its "simple."
    // prefix would show up here.
    for (const auto& id : registry.getTargetIds())
        EXPECT_FALSE(id.startsWith("simple.")) << id;
}
