// The preset settings card on the real processor's main tree: the drive mode list writes
// "factory_drive_mode", follows changes made elsewhere without writing back, keeps the mode over a
// language change, and registers its demonstration targets.

#include "processor/ProcessorModels.h"
#include "common/LocaleStrings.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ParameterModelOver.h"
#include "tests/ui/KitTestSupport.h"
#include "tests/ui/widgets/StepperTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "presets/views/PresetSettingsComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
using namespace tessaly::test;

// Counts changes of the drive mode from whatever thread makes them. It must be destroyed before
// its tree, because the destructor still unregisters there.
struct ChangeCounter : juce::AudioProcessorValueTreeState::Listener
{
    explicit ChangeCounter(juce::AudioProcessorValueTreeState& treeToUse) : tree(treeToUse)
    {
        tree.addParameterListener("factory_drive_mode", this);
    }
    ~ChangeCounter() override { tree.removeParameterListener("factory_drive_mode", this); }
    void parameterChanged(const juce::String&, float) override { ++changes; }

    juce::AudioProcessorValueTreeState& tree;
    std::atomic<int> changes{0};
};

// The temporary home is declared before the processor, so it exists first and goes last. Cards are
// locals of the tests and are therefore gone before the processor is.
class PresetSettings : public ::testing::Test
{
protected:
    TempHome home;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor = std::make_unique<ONYRLimiterAudioProcessor>();
    juce::AudioProcessorValueTreeState& tree() { return processor->getMainTree(); }
    juce::RangedAudioParameter& mode() { return *tree().getParameter("factory_drive_mode"); }
    // The parameter takes values from 0 to 1, so the index is converted first: of the three modes,
    // index 1 becomes 0.5.
    void setMode(int index) { mode().setValueNotifyingHost(mode().convertTo0to1((float) index)); }
    // Reads what the list shows, not the parameter, so a test can tell whether the one has
    // followed the other.
    static int shownIndex(PresetSettingsComponent& card)
    {
        return card.getDriveDropdown()->getComboBox().getSelectedItemIndex();
    }

    // Runs before the members are destroyed, so updates still in the message queue are delivered
    // while the processor exists.
    void TearDown() override { pumpFor(5); }
};

TEST_F(PresetSettings, TheCardIsLaidOutAt440By268AndShowsTheCurrentMode)
{
    // Set before the card is built, and no message loop runs afterwards, so the constructor itself
    // has to read the mode.
    setMode(2);
    PresetSettingsComponent card(processor->models().parameters);
    EXPECT_EQ(card.getWidth(), 440);
    EXPECT_EQ(card.getHeight(), 268);
    // The card keeps a margin of 20: the close button ends at 396 + 24 = 420 of 440, the title
    // stops 8 px before it at 388, and the description ends at 134 + 114 = 248 of 268.
    EXPECT_EQ(card.getCloseButton()->getBounds(), juce::Rectangle<int>(396, 23, 24, 24));
    EXPECT_EQ(card.getTitleLabel().getBounds(), juce::Rectangle<int>(20, 20, 368, 30));
    EXPECT_EQ(card.getDriveLabel().getBounds(), juce::Rectangle<int>(20, 64, 400, 18));
    EXPECT_EQ(card.getDriveDropdown()->getBounds(), juce::Rectangle<int>(20, 88, 400, 34));
    EXPECT_EQ(card.getDescriptionLabel().getBounds(), juce::Rectangle<int>(20, 134, 400, 114));
    EXPECT_EQ(card.getTitleLabel().getText(), "PRESET SETTINGS");
    EXPECT_EQ(shownIndex(card), 2);
}

TEST_F(PresetSettings, ChoosingAModeWritesItsNormalisedValue)
{
    PresetSettingsComponent card(processor->models().parameters);
    struct Case
    {
        int index;
        float normalised;
    };
    // The last case leaves the parameter at 0.5, the value that the two ignored calls below must
    // not change.
    for (const auto& c : {Case{2, 1.0f}, Case{0, 0.0f}, Case{1, 0.5f}})
    {
        SCOPED_TRACE(c.index);
        // The synchronous notification runs the card's callback inside this call, so the parameter
        // can be checked right after it.
        card.getDriveDropdown()->setSelectedItemIndex(c.index, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(mode().getValue(), c.normalised);
    }
    card.dropdownChanged(card.getDriveDropdown(), 3); // not a mode
    card.dropdownChanged(nullptr, 2);                 // not the card's list
    EXPECT_FLOAT_EQ(mode().getValue(), 0.5f);
}

TEST_F(PresetSettings, AChangeFromAnotherThreadMovesTheListWithoutWritingBack)
{
    PresetSettingsComponent card(processor->models().parameters);
    ChangeCounter counter(tree());
    std::thread([this] { setMode(0); }).join();
    EXPECT_TRUE(pumpUntil([&] { return shownIndex(card) == 0; }));
    // The list has already moved by now; the extra time gives a late write the chance to appear
    // before the changes are counted.
    pumpFor(20);
    EXPECT_EQ(counter.changes.load(), 1);

    // A second card is destroyed while its update is still queued. The first card hears the same
    // change and has to arrive at 2, which shows that the queue was really worked off.
    auto closing = std::make_unique<PresetSettingsComponent>(processor->models().parameters);
    std::thread([this] { setMode(2); }).join();
    closing.reset(); // the posted update finds the card gone
    pumpFor(20);
    EXPECT_EQ(shownIndex(card), 2);
}

TEST_F(PresetSettings, ALanguageChangeRelabelsTheListAndKeepsTheMode)
{
    setMode(2);
    PresetSettingsComponent card(processor->models().parameters);
    ChangeCounter counter(tree());
    processor->models().parameters.setLanguage(4); // German
    // Taken after the language has been set, so only changes caused by relabelling the list would
    // raise the count.
    const int before = counter.changes.load();
    std::thread([&] { card.localeChanged(); }).join(); // posted to the message thread
    EXPECT_TRUE(pumpUntil([&] { return card.getTitleLabel().getText() == LocaleStrings::presetsettings_title[4]; }));
    auto& combo = card.getDriveDropdown()->getComboBox();
    // Checks the entry of the chosen mode itself: its text must be the German one while index 2
    // stays selected and no choice is reported to the parameter.
    EXPECT_EQ(combo.getItemText(2), juce::String::fromUTF8(LocaleStrings::presetsettings_mode_personalized[4]));
    EXPECT_EQ(shownIndex(card), 2);
    EXPECT_EQ(counter.changes.load(), before);
    processor->models().parameters.setLanguage(0);
}

TEST_F(PresetSettings, TheDemonstrationTargetsReachTheParameterAndTheCloseButton)
{
    PresetSettingsComponent card(processor->models().parameters);
    int closes = 0;
    card.onClose = [&] { ++closes; };
    // Declared after the card, so it is destroyed first and does not outlast the components
    // registered in it.
    TargetRegistry registry(&processor->models().parameters);
    card.registerDemoTargets(registry);

    EXPECT_EQ(registry.getComponent("panel.presetSettings"), &card);
    EXPECT_EQ(registry.getComponent("control.factoryDriveMode"), card.getDriveDropdown());
    // The registry speaks in mode indices, not normalised values: 0 goes in here, and the last
    // mode reads back as 2.0 below although the parameter then holds 1.0.
    EXPECT_TRUE(registry.setValue("control.factoryDriveMode", 0));
    EXPECT_FLOAT_EQ(mode().getValue(), 0.0f);
    // The parameter changes within the call, but the list follows through the message loop and has
    // to be waited for.
    EXPECT_TRUE(pumpUntil([&] { return shownIndex(card) == 0; }));
    card.getDriveDropdown()->setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ((double) registry.getValue("control.factoryDriveMode"), 2.0);

    EXPECT_TRUE(registry.trigger("button.preset.settingsClose"));
    EXPECT_TRUE(pumpUntil([&] { return closes == 1; }));
}

TEST_F(PresetSettings, WithoutTheParameterTheListShowsNeutralAndChoicesChangeNothing)
{
    // This tree has no drive mode parameter, as the last check confirms, so the card has to fall
    // back to index 1. A choice made in the list then has nowhere to go and must neither fail nor
    // create the parameter.
    StepperTree bare;
    const auto model = modelOver(bare.tree);
    PresetSettingsComponent card(*model);
    EXPECT_EQ(shownIndex(card), 1);
    EXPECT_EQ(card.getDriveDropdown()->getComboBox().getText(), "Neutral (0 dB)");
    card.getDriveDropdown()->setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_EQ(bare.tree.getParameter("factory_drive_mode"), nullptr);
}
} // namespace
