// Live editing in the colour editor: what an edit reaches, the undo history, the recolouring walk
// and when the theme file is written.

#include "tests/ui/theme/ColorPanelTestSupport.h"
#include "ui/theme/FactoryThemes.h"

namespace
{
using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

/** Counts the themed views the walk refreshes. */
struct RefreshCounter : juce::Component, Theme::ThemeRefreshable
{
    // Has no colours of its own to update; the count alone shows that a walk came by.
    void refreshThemeColours() override { ++refreshes; }
    int refreshes = 0;
};

using Editing = ColorPanelTest;

TEST_F(Editing, ARowEditReachesTheThemeTheStateTreeAndTheSaveTimer)
{
    auto& p = makePanel();
    EXPECT_FALSE(p.getUndoButton().isEnabled());
    // Row 2 edits accentPrimary. The true passes the colour on as an edit; with false a row just
    // shows it.
    p.getColourRow(2).setColour(juce::Colour(0xFF2563EBu), true);

    EXPECT_EQ(hex(manager.getSeeds().accentPrimary), "FF2563EB");
    EXPECT_EQ(hex(p.getWorkingSeeds().accentPrimary), "FF2563EB");
    EXPECT_NE(hex(TC::CorePalette::ACCENT_PINK), "FFC315FF"); // the shared colours followed
    // The state tree holds the colour as text without its alpha: FF2563EB becomes #2563EB.
    EXPECT_EQ(tree.state.getProperty("theme_seed_accent_primary").toString(), "#2563EB");
    ASSERT_EQ(p.getUndoHistory().size(), 1u);
    // A step holds the seeds from before the edit, so the first one is still the default theme.
    EXPECT_TRUE(p.getUndoHistory()[0].isDefault());
    EXPECT_TRUE(p.getUndoButton().isEnabled());
    EXPECT_TRUE(p.isTimerRunning());
    EXPECT_EQ(p.getTimerInterval(), ColorPanel::saveDelayMs);
    EXPECT_FALSE(themeFile().exists()); // not yet: 400 ms after the last edit

    // The sliders count in percent and the seeds in fractions, so 30 becomes 0.3 and, below, -40
    // becomes -0.4.
    p.getPastelRow().slider.setValue(30.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(manager.getSeeds().pastelAmount, 0.3f);
    p.getPanelBackingRow().toggleButton.triggerClick();
    // triggerClick posts a message instead of clicking at once, so the loop has to run before the
    // seed changes.
    pumpUntil([this] { return manager.getSeeds().sunlightPanelBacking; });
    EXPECT_TRUE(manager.getSeeds().sunlightPanelBacking);
    p.getBackingPastelRow(1).slider.setValue(-40.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(manager.getSeeds().sunlightStackedPastel, -0.4f);
    // One step each for the colour, the pastel amount, the toggle and the backing pastel.
    EXPECT_EQ(p.getUndoHistory().size(), 4u);

    p.timerCallback(); // the timer firing
    EXPECT_FALSE(p.isTimerRunning());
    const auto root = readThemeFile();
    EXPECT_EQ(root["current"]["accentPrimary"].toString(), "#2563EB");
    EXPECT_TRUE((bool) root["current"]["sunlightPanelBacking"]);
}

TEST_F(Editing, TheHistoryKeepsOneStepPerChangeUpToThirtyTwoAndUndoStepsBack)
{
    auto& p = makePanel();
    auto& slider = p.getPastelRow().slider;
    // Each change stores the value it replaces, so 40 changes store 40 steps, the last of them
    // 0.39. With a limit of 32 the first eight go, which leaves 0.08 at the front.
    for (int v = 1; v <= 40; ++v)
        slider.setValue(v, juce::sendNotificationSync);
    slider.setValue(40, juce::sendNotificationSync); // no change: no step
    ASSERT_EQ(p.getUndoHistory().size(), 32u);
    EXPECT_FLOAT_EQ(p.getUndoHistory().front().pastelAmount, 0.08f); // the oldest eight dropped
    EXPECT_FLOAT_EQ(p.getUndoHistory().back().pastelAmount, 0.39f);

    p.getUndoButton().triggerClick();
    pumpUntil([&p] { return p.getUndoHistory().size() == 31u; });
    EXPECT_FLOAT_EQ(manager.getSeeds().pastelAmount, 0.39f);
    EXPECT_EQ(p.getPastelRow().valueLabel.getText(), "39%");
    // The slider follows the undo without recording a step of its own; otherwise the history would
    // not shrink to 31 and then 30.
    EXPECT_DOUBLE_EQ(slider.getValue(), 39.0);
    p.undo();
    EXPECT_FLOAT_EQ(manager.getSeeds().pastelAmount, 0.38f);
    EXPECT_EQ(p.getUndoHistory().size(), 30u); // undone steps are not kept: no redo

    while (!p.getUndoHistory().empty())
        p.undo();
    // Undoing everything ends at the oldest step kept, 0.08, and not at the default theme, because
    // the steps before it were dropped.
    EXPECT_FLOAT_EQ(manager.getSeeds().pastelAmount, 0.08f);
    EXPECT_FALSE(p.getUndoButton().isEnabled());
    p.undo(); // nothing left: nothing happens
    EXPECT_FLOAT_EQ(manager.getSeeds().pastelAmount, 0.08f);
}

TEST_F(Editing, FactoryThemesApplyTheirRowAndTheAppliedOneAddsNoStepButStillWalks)
{
    auto& p = makePanel();
    RefreshCounter themed;
    parent.addAndMakeVisible(themed);

    p.getFactoryButton(8).triggerClick();
    pumpUntil([this] { return manager.getSeeds().isEquivalentTo(Theme::FactoryThemes::seeds(8)); });
    EXPECT_TRUE(manager.getSeeds().isEquivalentTo(Theme::FactoryThemes::seeds(8)));
    EXPECT_EQ(hex(p.getColourRow(0).getColour()), "FFFAFAFA");
    EXPECT_EQ(p.getBackingPastelRow(0).valueLabel.getText(), "-29%");
    // A theme changes many seeds at once but is one step, so a single undo takes it back.
    EXPECT_EQ(p.getUndoHistory().size(), 1u);
    // The count is remembered and compared, so the test does not depend on how often one change
    // refreshes a view.
    const int refreshesAfterFirst = themed.refreshes;
    EXPECT_GT(refreshesAfterFirst, 0);

    // Fires the pending save so that the timer is stopped; if it runs after the next call, that
    // call started it.
    p.timerCallback();
    p.applyFactoryTheme(8);
    EXPECT_EQ(p.getUndoHistory().size(), 1u);
    EXPECT_GT(themed.refreshes, refreshesAfterFirst); // walked with an empty remap list
    EXPECT_TRUE(p.isTimerRunning());                  // and the save restarts

    p.applyFactoryTheme(11); // outside 1..10: the default theme
    EXPECT_TRUE(manager.getSeeds().isDefault());
    parent.removeChildComponent(&themed);
}

TEST_F(Editing, TheRemapListSkipsUnchangedAndTransparentValuesAndKeepsOrder)
{
    const std::vector<juce::Colour> before{juce::Colour(0xFF111111u), juce::Colour(0x00222222u),
                                           juce::Colour(0xFF333333u), juce::Colour(0xFF111111u),
                                           juce::Colour(0xFF444444u)};
    const std::vector<juce::Colour> after{juce::Colour(0xFFAAAAAAu), juce::Colour(0xFFBBBBBBu),
                                          juce::Colour(0xFF333333u), juce::Colour(0xFFCCCCCCu)};
    // Pairs are formed by index and end with the shorter list. Index 0 gives 111111 to AAAAAA,
    // index 1 is skipped for its old alpha of 0, index 2 did not change, index 3 gives 111111 to
    // CCCCCC, and 444444 has no partner: two pairs, in that order.
    const auto remap = ColorPanel::buildRemapList(before, after);
    ASSERT_EQ(remap.size(), 2u); // an old value of alpha 0 is never remapped, even when it changed
    EXPECT_EQ(hex(remap[0].second), "FFAAAAAA");
    EXPECT_EQ(hex(remap[1].first), "FF111111");
    EXPECT_EQ(hex(remap[1].second), "FFCCCCCC");

    // The first pair of a shared old value wins in the walk.
    juce::Label label;
    label.setColour(juce::Label::backgroundColourId, juce::Colour(0xFF111111u));
    // The label holds 111111, which both pairs match. Taking the first gives AAAAAA; the second
    // pair must not be applied on top or instead.
    ColorPanel::repaintComponentTree(&label, remap);
    EXPECT_EQ(hex(label.findColour(juce::Label::backgroundColourId)), "FFAAAAAA");
    ColorPanel::repaintComponentTree(nullptr, remap); // ignored

    // The snapshot reads the tracked constants in their order.
    const auto snapshot = ColorPanel::snapshotTrackedColours();
    ASSERT_EQ((int) snapshot.size(), ColorPanel::numTrackedColours);
    EXPECT_EQ(snapshot.front(), TC::CorePalette::DARK_BG);
    // A sample from the middle: the order matters because snapshots from before and after an edit
    // are paired by index.
    EXPECT_EQ(snapshot[26], TC::MasterTint::BACKGROUND_COLOR_1);
    EXPECT_EQ(snapshot.back(), TC::ColorPanel::SCROLLBAR_BG);
}

TEST_F(Editing, TheWalkRemapsCopiedColoursAndLiftsDarkLabelText)
{
    auto& p = makePanel();
    // Copied by value before the edit, since the constant itself changes with the theme.
    const auto oldPink = TC::CorePalette::ACCENT_PINK;
    const auto fixedWhite = TC::WhiteAlpha::A10;

    juce::Component editor; // stands for a registered top-level editor
    juce::TextButton button;
    juce::TextEditor textEditor;
    juce::ComboBox box;
    juce::Label darkLabel, halfDarkLabel, plainLabel;
    button.setColour(juce::TextButton::buttonColourId, oldPink);
    button.setColour(juce::TextButton::textColourOffId, fixedWhite);
    textEditor.setColour(juce::TextEditor::outlineColourId, oldPink);
    box.setColour(juce::PopupMenu::highlightedBackgroundColourId, oldPink);
    darkLabel.setColour(juce::Label::textColourId, juce::Colour(0xFF202020u));
    halfDarkLabel.setColour(juce::Label::textColourId, juce::Colour(0x7F202020u));
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&button, &textEditor, &box, &darkLabel, &halfDarkLabel, &plainLabel})
        editor.addChildComponent(c);
    // This tree is not part of the panel; registering its root is what brings the walk here.
    manager.registerEditorRoot(&editor);

    p.getColourRow(2).setColour(juce::Colour(0xFF2563EBu), true);
    const auto newPink = TC::CorePalette::ACCENT_PINK;
    // Had the accent stayed the same, the comparisons with newPink would pass without any
    // remapping.
    ASSERT_NE(newPink, oldPink);
    EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId), newPink);
    EXPECT_EQ(button.findColour(juce::TextButton::textColourOffId), fixedWhite); // matches nothing
    EXPECT_EQ(textEditor.findColour(juce::TextEditor::outlineColourId), newPink);
    EXPECT_EQ(box.findColour(juce::PopupMenu::highlightedBackgroundColourId), newPink);
    // No remap pair is needed here: opaque dark text is replaced by the primary text colour, while
    // the same dark at alpha 7F in the next check is left alone.
    EXPECT_EQ(darkLabel.findColour(juce::Label::textColourId), TC::Text::PRIMARY);
    EXPECT_EQ(hex(halfDarkLabel.findColour(juce::Label::textColourId)), "7F202020");
    // The walk must not write a colour where none was set, because the label would then stop
    // following its look and feel.
    EXPECT_FALSE(plainLabel.isColourSpecified(juce::Label::textColourId));
    // The manager was given a pointer to a local component, so it has to let go before the scope
    // ends.
    manager.unregisterEditorRoot(&editor);
}

TEST_F(Editing, ChangesMadeElsewhereAreShownButNotRecorded)
{
    auto& p = makePanel();
    p.getPastelRow().slider.setValue(20, juce::sendNotificationSync);
    ASSERT_EQ(p.getUndoHistory().size(), 1u);

    manager.setSeeds(Theme::FactoryThemes::seeds(3));
    // The panel's copy is waited for, as it may follow the manager only once messages run.
    pumpUntil([&p] { return p.getWorkingSeeds().isEquivalentTo(Theme::FactoryThemes::seeds(3)); });
    EXPECT_EQ(hex(p.getColourRow(2).getColour()), "FF2563EB");
    EXPECT_EQ(p.getUndoHistory().size(), 1u);

    // The step holds the seeds from before the slider edit, so undo passes over factory theme 3 as
    // well and lands on the default.
    p.undo(); // back to the step the panel itself recorded
    EXPECT_TRUE(manager.getSeeds().isDefault());
}

TEST_F(Editing, TheFileIsWrittenOnceAfterABurstAtOnceOnSaveAndOnDestructionWhilePending)
{
    {
        auto& p = makePanel(390, 820, true);
        // Five edits in a row, each within the delay of the one before, so nothing is written
        // until the burst ends; the file then holds the last value, 0.5.
        for (int v = 1; v <= 5; ++v)
            p.getPastelRow().slider.setValue(v * 10, juce::sendNotificationSync);
        EXPECT_FALSE(themeFile().exists());
        EXPECT_TRUE(pumpUntil([this] { return themeFile().existsAsFile(); }, 3000)); // the real timer
        EXPECT_FLOAT_EQ((float) (double) readThemeFile()["current"]["pastelAmount"], 0.5f);
        const auto written = themeFile().getLastModificationTime();
        // Longer than the 400 ms delay, so a second write from the same burst would have happened
        // by now.
        pumpFor(600);
        EXPECT_EQ(themeFile().getLastModificationTime(), written); // one write per burst
        EXPECT_FALSE(p.isTimerRunning());

        p.getColourRow(0).setColour(juce::Colour(0xFF102030u), true);
        p.getSaveButton().triggerClick();
        pumpUntil([this] { return readThemeFile()["current"]["backgroundBase"].toString() == "#102030"; }, 1000);
        EXPECT_EQ(readThemeFile()["current"]["backgroundBase"].toString(), "#102030");
    }

    auto& p = makePanel();
    p.getColourRow(1).setColour(juce::Colour(0xFF405060u), true);
    // The save must still be pending here, or the destructor would have nothing left to write.
    ASSERT_TRUE(p.isTimerRunning());
    // Destroying the panel stops its timer, so the destructor itself has to write the waiting
    // edit.
    panel.reset(); // within 400 ms of the edit
    EXPECT_EQ(readThemeFile()["current"]["panelTint"].toString(), "#405060");
}

TEST_F(Editing, AnInvalidStateTreeSkipsOnlyTheStore)
{
    tessaly::test::BareAudioProcessor other;
    // Built without a parameter layout, an AudioProcessorValueTreeState has an invalid state tree
    // until one is assigned.
    juce::AudioProcessorValueTreeState noState(other, nullptr);
    const ParameterModel noParameters{ParameterTrees{&noState}};
    const StateModel invalidState{ParameterTrees{}};
    ColorPanel p(noParameters, invalidState);
    p.getPastelRow().slider.setValue(50, juce::sendNotificationSync);
    // The edit still reaches the manager although there is no tree to store it in.
    EXPECT_FLOAT_EQ(manager.getSeeds().pastelAmount, 0.5f);
    // With no state to read a style from, the index stays at -1.
    EXPECT_EQ(p.getLoadedBackgroundStyleIndex(), -1);
}
} // namespace
