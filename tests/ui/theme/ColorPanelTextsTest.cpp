// The colour editor's texts, its background style chooser and its demonstration targets.

#include "tests/support/ParameterModelOver.h"
#include "tests/ui/theme/ColorPanelTestSupport.h"
#include "common/LegacyDemoTargetIds.h"
#include "ui/demo/TargetRegistry.h"

#include <thread>

namespace
{
using namespace tessaly::test;

using Texts = ColorPanelTest;

// SetUp has already loaded "en" when makePanel runs, and the test never pumps the message loop, so
// these texts must be in place by the time makePanel returns.
TEST_F(Texts, EnglishTextsFromTheTables)
{
    auto& p = makePanel();
    EXPECT_EQ(p.getTitleLabel().getText(), "Color Theme");
    EXPECT_EQ(p.getSystemTitleLabel().getText(), "Color System");
    EXPECT_EQ(p.getSubtitleLabel().getText(), "Adjust seed colors and pastel lift.");
    EXPECT_EQ(p.getBackgroundSectionLabel().getText(), "Background");
    EXPECT_EQ(p.getPresetsLabel().getText(), "Theme Presets");
    EXPECT_EQ(p.getBackgroundStyleDropDown().getTooltip(), "Select app background style");

    // Colour rows, pastel rows and the panel backing row are all SeedRow objects owned by the
    // panel, so one table of pointers and one loop can check the eight of them.
    const std::pair<ColorPanel::SeedRow*, std::pair<const char*, const char*>> rows[] = {
        {&p.getColourRow(0), {"Background", "Primary app background"}},
        {&p.getColourRow(1), {"Panel Tint", "Main card and overlay tint"}},
        {&p.getColourRow(2), {"Primary Accent", "Pink/high-energy accent"}},
        {&p.getColourRow(3), {"Secondary Accent", "Purple/secondary accent"}},
        {&p.getPastelRow(), {"Pastel", "Lift dark palettes for mobile sunlight"}},
        {&p.getPanelBackingRow(), {"Panel Backing", "Stronger opt-in panel fill for glare"}},
        {&p.getBackingPastelRow(0), {"Backing Pastel 1", "First-layer backing: - richer, + pastel"}},
        {&p.getBackingPastelRow(1), {"Backing Pastel 2", "Stacked cards: - richer, + pastel"}},
    };
    for (const auto& [row, texts] : rows)
    {
        EXPECT_EQ(row->nameLabel.getText(), texts.first);
        EXPECT_EQ(row->descriptionLabel.getText(), texts.second);
    }
    EXPECT_EQ(p.getPanelBackingRow().toggleButton.getButtonText(), "Off");
    EXPECT_EQ(p.getUndoButton().getButtonText(), "Undo");
    EXPECT_EQ(p.getSaveButton().getButtonText(), "Save");
    EXPECT_EQ(p.getDoneButton().getButtonText(), "Done");
    // Factory presets are counted from 1 to 10, and the number is also the button's text. Colour
    // rows and user slots are counted from 0 instead.
    for (int n = 1; n <= 10; ++n)
    {
        EXPECT_EQ(p.getFactoryButton(n).getButtonText(), juce::String(n));
        EXPECT_EQ(p.getFactoryButton(n).getTooltip(), "Factory color preset " + juce::String(n));
    }

    const auto styles = ColorPanel::getLocalizedBackgroundStyleItems();
    // Stops the test on a wrong count, because the checks below name styles by their position: 26
    // is the last index of a list of 27.
    ASSERT_EQ(styles.size(), 27);
    EXPECT_EQ(styles[0], "Orbs");
    EXPECT_EQ(styles[11], "Orbs B");
    EXPECT_EQ(styles[22], "Crossfeed");
    EXPECT_EQ(styles[26], "Reda Vevadav Pulse");
    // A key without a table entry comes back as the key in square brackets, as the last check of
    // this test shows, so a leading "[" would mean that a style name is absent from the table.
    for (const auto& style : styles)
        EXPECT_FALSE(style.startsWith("[")) << style;
    EXPECT_EQ(LocaleManager::getInstance().getString("colorpanel_no_such_key"), "[colorpanel_no_such_key]");
}

TEST_F(Texts, ALanguageChangeRelabelsAndKeepsTheChosenStyle)
{
    // The parameter is set before the panel exists, so the first selection has to come from the
    // parameter. setValueNotifyingHost takes a normalised value, hence the conversion of style 17.
    auto* style = tree.getParameter("backgroundStyle");
    style->setValueNotifyingHost(style->convertTo0to1(17.0f));
    auto& p = makePanel();
    auto& box = p.getBackgroundStyleDropDown().getComboBox();
    EXPECT_EQ(box.getSelectedItemIndex(), 17);
    EXPECT_EQ(p.getLoadedBackgroundStyleIndex(), 17);
    // Result 2 saves into slot 0. That gives the relabel one filled slot whose star it must keep
    // and leaves slot 1 as the plain counterpart.
    ColorPanel::userSlotMenuResult(&p, 0, 2);

    LocaleManager::getInstance().loadLocale("de");
    // The relabel may arrive through the message loop, so the test waits for the title. A timeout
    // is not checked here; the next expectation reports it.
    pumpUntil([&p] { return p.getTitleLabel().getText() == "Farbthema"; });
    EXPECT_EQ(p.getTitleLabel().getText(), "Farbthema");
    EXPECT_EQ(p.getUndoButton().getButtonText(), "Rückgängig");
    EXPECT_EQ(p.getPanelBackingRow().toggleButton.getButtonText(), "Aus");
    // Still 27 after the change: the translated items replace the English ones and are not added
    // behind them. Refilling the list must neither lose the selection nor send a new choice to the
    // parameter.
    EXPECT_EQ(box.getNumItems(), 27);
    EXPECT_EQ(box.getItemText(0), "Kugeln");
    EXPECT_EQ(box.getSelectedItemIndex(), 17);
    EXPECT_EQ(p.getLoadedBackgroundStyleIndex(), 17); // the parameter did not move
    EXPECT_EQ(p.getUserSlotButton(0).getButtonText(), "U1*");
    EXPECT_EQ(p.getUserSlotButton(1).getButtonText(), "U2");

    // Still bound: a choice sets the parameter, a parameter change selects the item.
    box.setSelectedItemIndex(3, juce::sendNotificationSync);
    // The synchronous notification has run the listeners before setSelectedItemIndex returns, so
    // this direction needs no pumping. The opposite one, from parameter to box, is given time
    // below.
    EXPECT_EQ(p.getLoadedBackgroundStyleIndex(), 3);
    style->setValueNotifyingHost(style->convertTo0to1(25.0f));
    pumpUntil([&box] { return box.getSelectedItemIndex() == 25; });
    EXPECT_EQ(box.getSelectedItemIndex(), 25);

    // The locale manager is a shared instance that outlives this test, so English is put back, and
    // the relabel is awaited while the panel still exists.
    LocaleManager::getInstance().loadLocale("en");
    pumpUntil([&p] { return p.getTitleLabel().getText() == "Color Theme"; });
}

TEST_F(Texts, ARelabelFromAnotherThreadRunsLaterOrNotAtAllOnceThePanelIsGone)
{
    auto& p = makePanel();
    // A marker that the locale tables do not supply: as long as it stands, no relabel has run.
    p.getTitleLabel().setText("stale", juce::dontSendNotification);
    // After join, localeChanged has returned on the other thread, but this thread has not pumped
    // messages yet. A title that changed already would mean that the label was touched from the
    // wrong thread.
    std::thread([&p] { p.localeChanged(); }).join();
    EXPECT_EQ(p.getTitleLabel().getText(), "stale"); // nothing yet: it was posted
    pumpUntil([&p] { return p.getTitleLabel().getText() == "Color Theme"; }, 1000);
    EXPECT_EQ(p.getTitleLabel().getText(), "Color Theme");

    // This time the panel is destroyed between the post and its delivery. The test passes if
    // delivering the message does not reach into the destroyed panel.
    std::thread([&p] { p.localeChanged(); }).join();
    panel.reset();
    pumpFor(50); // the posted relabel finds no panel
    SUCCEED();
}

TEST_F(Texts, TargetsAreRegisteredAndActAsynchronously)
{
    auto& p = makePanel();
    int closes = 0;
    p.onCloseRequested = [&closes] { ++closes; };
    // Declared before the registry, which receives only a raw pointer to it, so that it is
    // destroyed after the registry.
    const auto registryParameters = tessaly::test::modelOver(tree);
    TargetRegistry registry(registryParameters.get());
    p.registerDemoTargets(registry);

    // Six fixed names, ten factory presets and four user slots make 20. As the registry also
    // reports 20 and holds each of these, it has no further target.
    juce::StringArray expected{"panel.color",       "button.color.close", "control.color.backgroundStyle",
                               "button.color.undo", "button.color.save",  "button.color.done"};
    for (int n = 1; n <= 10; ++n)
        expected.add("button.color.factoryPreset" + juce::String(n));
    for (int k = 1; k <= 4; ++k)
        expected.add("button.color.userSlot" + juce::String(k));
    ASSERT_EQ(expected.size(), 20);
    for (const auto& id : expected)
        EXPECT_TRUE(registry.hasTarget(id)) << id;
    EXPECT_EQ(registry.getTargetIds().size(), 20);
    EXPECT_EQ(registry.getComponent("panel.color"), &p);
    EXPECT_EQ(registry.getComponent("button.color.factoryPreset10"), &p.getFactoryButton(10));
    EXPECT_EQ(registry.getTargetInfo("control.color.backgroundStyle")["type"].toString(), "slider");
    EXPECT_EQ(registry.getTargetInfo("control.color.backgroundStyle")["vtsParamId"].toString(), "backgroundStyle");

    // The close target calls onCloseRequested before trigger returns, whereas done, the presets
    // and undo queue a click. Hence the count is 1 at once here, but reaches 2 only after pumping.
    EXPECT_TRUE(registry.trigger("button.color.close"));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(registry.trigger("button.color.done"));
    EXPECT_EQ(closes, 1); // a click from the message queue, as if pressed
    pumpUntil([&closes] { return closes == 2; }, 1000);
    EXPECT_EQ(closes, 2);

    EXPECT_TRUE(registry.trigger("button.color.factoryPreset3"));
    // Still the default directly after the trigger: the preset's click is waiting in the queue.
    EXPECT_TRUE(manager.getSeeds().isDefault());
    pumpUntil([this] { return !manager.getSeeds().isDefault(); }, 1000);
    EXPECT_EQ(hex(manager.getSeeds().accentPrimary), "FF2563EB");

    // The value is the style's index, not a normalised 0 to 1 value, and it reaches the parameter
    // without pumping.
    EXPECT_TRUE(registry.setValue("control.color.backgroundStyle", 5));
    EXPECT_EQ(p.getLoadedBackgroundStyleIndex(), 5);

    p.onCloseRequested = nullptr; // nothing to call: nothing happens
    registry.trigger("button.color.close");
    registry.trigger("button.color.undo");
    // The undo click is still queued when the panel goes. The registry lives on, and it must no
    // longer offer targets whose components are destroyed.
    panel.reset();
    pumpFor(50); // the queued undo click finds no panel
    EXPECT_FALSE(registry.hasTarget("panel.color"));
}
} // namespace
