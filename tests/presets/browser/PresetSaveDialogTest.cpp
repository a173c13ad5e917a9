// The save dialog on its own: the type list, its header redirects and mapping, the limiter rows,
// the layout at its standard size, what Save and Cancel hand on, and the relabelling.

#include "presets/browser/CustomPresetSaveDialog.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"
#include "tests/ui/dialogs/DialogTestSupport.h"

#include <thread>
#include "ui/widgets/TextFit.h"

using namespace tessaly::test;

namespace
{
// Records what the dialog handed on. The counts tell a callback that did not run from one that ran
// with empty values, and show when it ran twice.
struct SaveDialogAnswer
{
    int saves = 0, cancels = 0;
    juce::String name, presetType, description;
    bool limiterStage1 = false;
};

/** A dialog in a parent, with both callbacks recording into `answer`. */
struct SaveDialogRig
{
    // The callbacks hold the answer by reference and may run from a posted message, so the answer
    // has to be declared before the rig and outlive it.
    explicit SaveDialogRig(SaveDialogAnswer& answer)
    {
        parent.setSize(800, 600);
        parent.addAndMakeVisible(dialog);
        dialog.saveCallback = [&answer](const juce::String& n, const juce::String& t, const juce::String& d, bool s) {
            ++answer.saves;
            answer.name = n;
            answer.presetType = t;
            answer.description = d;
            answer.limiterStage1 = s;
        };
        dialog.cancelCallback = [&answer] { ++answer.cancels; };
    }

    void choose(int itemId)
    {
        // The change handler runs inside this call, so for an ordinary type the dialog is already
        // up to date when it returns. The pump is needed for headers.
        dialog.typeCombo.setSelectedId(itemId, juce::sendNotificationSync);
        pumpFor(5); // a header's redirect arrives posted
    }

    // Declared before the dialog and so destroyed after it, which lets the dialog take itself out
    // of a parent that still exists.
    juce::Component parent;
    CustomPresetSaveDialog dialog{"Save Preset"};
};

int saveDialogItemIdOf(const juce::String& text)
{
    // Separators have a null text and must be skipped before the comparison.
    for (const auto& entry : CustomPresetSaveDialog::typeEntries())
        if (entry.text != nullptr && text == entry.text)
            return entry.id;
    ADD_FAILURE() << "no item " << text;
    // 0 is JUCE's id for no selection, so a misspelt text leaves the box empty and the failure
    // above names the cause.
    return 0;
}
} // namespace

TEST_F(DialogTest, SaveDialogListsFortyItemsAndFifteenSeparatorsWithSaveOffUntilATypeIsChosen)
{
    CustomPresetSaveDialog dialog("Save Preset");
    EXPECT_EQ(dialog.getWidth(), 500);
    EXPECT_EQ(dialog.getHeight(), 400);
    // The box counts its items without the separators, so those are counted from the entry list
    // instead.
    EXPECT_EQ(dialog.typeCombo.getNumItems(), 40);
    int separators = 0;
    for (const auto& entry : CustomPresetSaveDialog::typeEntries())
        separators += entry.text == nullptr ? 1 : 0;
    EXPECT_EQ(separators, 15);
    // The list opens with a section header: 119 is one of the ids that redirect.
    EXPECT_EQ(dialog.typeCombo.getItemId(0), 119);
    EXPECT_EQ(dialog.typeCombo.getItemText(39), "GRAPHS SPLIT PANEL");

    EXPECT_EQ(dialog.typeCombo.getSelectedId(), 0);
    EXPECT_EQ(dialog.typeCombo.getText(), "");
    EXPECT_FALSE(dialog.saveButton.isEnabled());
    EXPECT_FALSE(dialog.limiterSourceLabel.isVisible());
    EXPECT_FALSE(dialog.limiterColumnToggle.isVisible());
    // On from the start although hidden, so a save goes to stage 1 unless the user turns it off.
    EXPECT_TRUE(dialog.limiterColumnToggle.getToggleState());
    EXPECT_EQ(dialog.nameEditor.getText(), "My Preset");
    EXPECT_EQ(dialog.descriptionEditor.getText(), "");
    EXPECT_EQ(dialog.limiterSourceLabel.getText(), "Source Column:");
    EXPECT_EQ(dialog.saveButton.getButtonText(), "SAVE");
    EXPECT_EQ(dialog.cancelButton.getButtonText(), "CANCEL");

    // Save with no type does nothing, even with a name.
    SaveDialogAnswer answer;
    SaveDialogRig rig(answer);
    // Called directly, past the disabled button, to show that onSave checks the type itself. The
    // pump gives a wrongly posted answer time to arrive.
    rig.dialog.onSave();
    pumpFor(10);
    EXPECT_EQ(answer.saves, 0);
    EXPECT_NE(rig.dialog.getParentComponent(), nullptr);
}

TEST_F(DialogTest, SaveDialogSectionHeadersMoveTheSelectionToTheirFirstType)
{
    const std::vector<std::pair<int, int>> redirects{{119, 120}, {100, 101}, {110, 111}, {14, 15},
                                                     {1, 2},     {130, 131}, {140, 141}, {150, 151}};
    for (const auto& [header, first] : redirects)
    {
        SCOPED_TRACE(header);
        EXPECT_EQ(CustomPresetSaveDialog::headerRedirect(header), first);
        SaveDialogAnswer answer;
        SaveDialogRig rig(answer);
        // Selected without choose(), which would pump the redirect through. Between this line and
        // the pump the header itself is selected, and Save has to stay off.
        rig.dialog.typeCombo.setSelectedId(header, juce::sendNotificationSync);
        EXPECT_FALSE(rig.dialog.saveButton.isEnabled()) << "a header enables nothing";
        pumpFor(5);
        EXPECT_EQ(rig.dialog.typeCombo.getSelectedId(), first);
        EXPECT_TRUE(rig.dialog.saveButton.isEnabled());
    }
    EXPECT_EQ(CustomPresetSaveDialog::headerRedirect(5), 0) << "an ordinary type redirects nowhere";
}

TEST_F(DialogTest, SaveDialogHandsOnThePresetTypeOfEveryItemAndShowsTheLimiterRowsForFour)
{
    // These 32 types and the eight redirecting headers make up the 40 items of the list. Several
    // texts differ from the type they stand for, such as BASE and HC_BASE, so a new item needs its
    // pair here.
    const std::vector<std::pair<const char*, const char*>> mapping{
        {"META PRESET", "META_PRESET"},
        {"FULL PRESET", "QUOZ_FULL_PRESET"},
        {"MACRO PRESET", "MACRO_PRESET"},
        {"EQ FULL STATE", "EQ_FULL"},
        {"BASE", "HC_BASE"},
        {"PROFILE", "PROFILE"},
        {"MBE_REFERENCE", "MBE_REF"},
        {"MBE_PROFILE_BLEND", "MBE_HTB"},
        {"MBE_MID_SIDES", "MBE_MS"},
        {"MBE_MS_MIDDLE", "MBE_MSM"},
        {"MBE_MS_SIDES", "MBE_MSS"},
        {"MBE_LR_COMBINED", "MBE_LRP"},
        {"MBE_LEFT_GAIN", "MBE_LRL"},
        {"MBE_RIGHT_GAIN", "MBE_LRR"},
        {"MBE_CORRECTION", "MBE_CR"},
        {"LIMITER FULL STATE", "FULL_STATE"},
        {"ONYR_PASS1", "ONYR_PASS1"},
        {"SIMPLE", "SIMPLE"},
        {"STANDARD", "STANDARD"},
        {"ENHANCED", "ENHANCED"},
        {"GLOBAL", "GLOBAL_COLUMN"},
        {"MULTIBAND", "MULTIBAND_COLUMN"},
        {"SOFT_LEGACY", "SOFT_LEGACY"},
        {"SOFT_MVP2", "SOFT_MVP2"},
        {"HARD_SAFETY", "SAFETY_COLUMN"},
        {"METER_CONTAINER", "METER_CONTAINER"},
        {"DRIVE X THRESHOLD", "DRIVE_REDUCTION"},
        {"ADAPTIVE INPUT", "ADAPT_IN"},
        {"CROSSFEED PRESET", "CROSSFEED"},
        {"POSTDSPEQ PRESET", "POSTDSPEQ"},
        {"GRAPHS FULL PANEL", "GRAPHS_FULL"},
        {"GRAPHS SPLIT PANEL", "GRAPHS_SPLIT"},
    };
    const juce::StringArray limiterSources{"ONYR_PASS1", "SIMPLE", "STANDARD", "ENHANCED"};
    for (const auto& [text, type] : mapping)
    {
        SCOPED_TRACE(text);
        // A new dialog for every type, because saving takes the dialog out of its parent and uses
        // up its callback.
        SaveDialogAnswer answer;
        SaveDialogRig rig(answer);
        rig.choose(saveDialogItemIdOf(text));
        const bool rows = limiterSources.contains(text);
        EXPECT_EQ(rig.dialog.limiterSourceLabel.isVisible(), rows);
        EXPECT_EQ(rig.dialog.limiterColumnToggle.isVisible(), rows);
        rig.dialog.onSave();
        // Stops here on a timeout, so the comparisons below do not run on an answer that was not
        // filled.
        ASSERT_TRUE(pumpUntil([&] { return answer.saves == 1; }));
        EXPECT_EQ(answer.presetType, type);
        EXPECT_EQ(answer.name, "My Preset");
        // The stage goes along with every type, including those that hide the toggle, and with the
        // toggle untouched it is true.
        EXPECT_TRUE(answer.limiterStage1);
    }
    // Texts the list does not name go on unchanged (a header's among them).
    EXPECT_EQ(CustomPresetSaveDialog::presetTypeForText("--- EQ ---"), "--- EQ ---");
    EXPECT_EQ(CustomPresetSaveDialog::presetTypeForText("full preset"), "full preset");
}

TEST_F(DialogTest, SaveDialogLaysOutItsStandardSizeWithAndWithoutTheLimiterRows)
{
    using R = juce::Rectangle<int>;
    SaveDialogAnswer answer;
    SaveDialogRig rig(answer);
    auto& d = rig.dialog;
    // The name and type fields stay in place whether the limiter rows show or not. They are 460
    // wide, the dialog's 500 less a margin of 20 on either side.
    const auto common = [&] {
        EXPECT_EQ(d.nameLabel.getBounds(), R(20, 70, 460, 20));
        EXPECT_EQ(d.nameEditor.getBounds(), R(20, 95, 460, 30));
        EXPECT_EQ(d.typeLabel.getBounds(), R(20, 140, 460, 20));
        EXPECT_EQ(d.typeCombo.getBounds(), R(20, 165, 460, 30));
    };
    const auto without = [&] {
        common();
        EXPECT_EQ(d.descriptionLabel.getBounds(), R(20, 210, 460, 20));
        EXPECT_EQ(d.descriptionEditor.getBounds(), R(20, 235, 460, 60));
        // The buttons are placed from the right: 400 + 80 ends 20 px short of the edge, and Save
        // ends 10 px before Cancel. Both end at y 380, 20 px above the bottom.
        EXPECT_EQ(d.saveButton.getBounds(), R(310, 340, 80, 40));
        EXPECT_EQ(d.cancelButton.getBounds(), R(400, 340, 80, 40));
    };
    without();

    rig.choose(saveDialogItemIdOf("SIMPLE"));
    common();
    EXPECT_EQ(d.limiterSourceLabel.getBounds(), R(20, 210, 460, 20));
    EXPECT_EQ(d.limiterColumnToggle.getBounds(), R(20, 235, 460, 25));
    // The two limiter rows push the description down by 65 px, from 210 to 275. To fit, its editor
    // shrinks from 60 to 30 px and the buttons from 40 to 30, so they still end at 380.
    EXPECT_EQ(d.descriptionLabel.getBounds(), R(20, 275, 460, 20));
    EXPECT_EQ(d.descriptionEditor.getBounds(), R(20, 300, 460, 30));
    EXPECT_EQ(d.saveButton.getBounds(), R(310, 350, 80, 30));
    EXPECT_EQ(d.cancelButton.getBounds(), R(400, 350, 80, 30));

    // The column choice survives hiding; another type restores the layout.
    d.limiterColumnToggle.setToggleState(false, juce::sendNotificationSync);
    rig.choose(saveDialogItemIdOf("EQ FULL STATE"));
    EXPECT_FALSE(d.limiterColumnToggle.isVisible());
    without();
    rig.choose(saveDialogItemIdOf("ENHANCED"));
    EXPECT_FALSE(d.limiterColumnToggle.getToggleState());

    // Too short for anything: the bands run out, nothing is negative.
    d.setSize(120, 90);
    for (auto* child : d.getChildren())
    {
        EXPECT_GE(child->getWidth(), 0);
        EXPECT_GE(child->getHeight(), 0);
    }
}

TEST_F(DialogTest, SaveDialogTrimsTheNameButNotTheDescriptionAndPassesTheColumnChoice)
{
    SaveDialogAnswer answer;
    SaveDialogRig rig(answer);
    rig.choose(saveDialogItemIdOf("STANDARD"));
    rig.dialog.limiterColumnToggle.triggerClick();
    // triggerClick posts its click, so neither the toggle nor its text has changed before this
    // pump.
    pumpFor(5);
    EXPECT_EQ(rig.dialog.limiterColumnToggle.getButtonText(), "Limiter 2 Column");
    // Set without a notification. The mix of spaces and a tab shows that the trim takes any white
    // space at the ends and leaves the space between the words.
    rig.dialog.nameEditor.setText("  Night Drive \t", false);
    rig.dialog.descriptionEditor.setText("  calm, late \n", false);

    // Return and Escape in the fields close nothing; only the buttons do.
    for (auto* editor : {&rig.dialog.nameEditor, &rig.dialog.descriptionEditor})
    {
        editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        editor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    }
    rig.dialog.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    pumpFor(10);
    EXPECT_EQ(rig.dialog.getParentComponent(), &rig.parent);
    // The sum is 0 only if neither callback ran, whichever of the keys might have set one off.
    EXPECT_EQ(answer.saves + answer.cancels, 0);
    EXPECT_EQ(rig.dialog.nameEditor.getText(), "  Night Drive \t");
    rig.dialog.descriptionEditor.setText("  calm, late \n", false); // Return started a new line there

    rig.dialog.onSave();
    EXPECT_EQ(rig.dialog.getParentComponent(), nullptr) << "the dialog leaves the layer at once";
    EXPECT_EQ(answer.saves, 0) << "the answer is posted";
    rig.dialog.onSave(); // a second press hands on nothing more
    ASSERT_TRUE(pumpUntil([&] { return answer.saves > 0; }));
    // Pumps on after the first answer, so that a second one from the repeated press would be
    // counted too.
    pumpFor(10);
    EXPECT_EQ(answer.saves, 1);
    EXPECT_EQ(answer.name, "Night Drive");
    EXPECT_EQ(answer.description, "  calm, late \n");
    EXPECT_EQ(answer.presetType, "STANDARD");
    EXPECT_FALSE(answer.limiterStage1);
    EXPECT_EQ(answer.cancels, 0);

    // The toggle turned off earlier still goes with a type that has no column.
    SaveDialogAnswer later;
    SaveDialogRig other(later);
    other.choose(saveDialogItemIdOf("SIMPLE"));
    other.dialog.limiterColumnToggle.triggerClick();
    // The posted click has to land while SIMPLE is still chosen, before the next choice hides the
    // toggle.
    pumpFor(5);
    other.choose(saveDialogItemIdOf("PROFILE"));
    other.dialog.onSave();
    ASSERT_TRUE(pumpUntil([&] { return later.saves == 1; }));
    EXPECT_EQ(later.presetType, "PROFILE");
    EXPECT_FALSE(later.limiterStage1);
}

TEST_F(DialogTest, SaveDialogCancelRunsOnlyItsCallback)
{
    SaveDialogAnswer answer;
    SaveDialogRig rig(answer);
    rig.choose(saveDialogItemIdOf("FULL PRESET"));
    rig.dialog.onCancel();
    EXPECT_EQ(rig.dialog.getParentComponent(), nullptr);
    rig.dialog.onSave(); // the save callback has gone with the cancel
    rig.dialog.onCancel();
    // Both later presses have been made by now, and the extra pump lets anything they posted run.
    // One cancel and no save means that the first press settled the matter.
    ASSERT_TRUE(pumpUntil([&] { return answer.cancels > 0; }));
    pumpFor(10);
    EXPECT_EQ(answer.cancels, 1);
    EXPECT_EQ(answer.saves, 0);

    // Empty callbacks: the dialog still leaves its parent.
    juce::Component parent;
    // Has no callbacks at all, so calling an empty std::function here would throw. The pump covers
    // a call made later from the message queue.
    CustomPresetSaveDialog bare("Save Preset");
    parent.addAndMakeVisible(bare);
    bare.onCancel();
    pumpFor(10);
    EXPECT_EQ(bare.getParentComponent(), nullptr);
}

TEST_F(DialogTest, SaveDialogKeepsABlankNameOpenWithTheKeyboardInTheNameField)
{
    // Keys and clicks sent as the system sends them, through the window; what a key does shows
    // where the keyboard is, whether or not the window holds the system's keyboard just then
    // (other windows on the display take it and give it back).
    DesktopWindow window(800, 600);
    SaveDialogAnswer answer;
    CustomPresetSaveDialog dialog("Save Preset");
    dialog.saveCallback = [&answer](const juce::String&, const juce::String&, const juce::String&, bool) {
        ++answer.saves;
    };
    window.root.addAndMakeVisible(dialog);
    dialog.setBounds(100, 80, 600, 440);
    dialog.typeCombo.setSelectedId(saveDialogItemIdOf("CROSSFEED PRESET"), juce::sendNotificationSync);
    dialog.setVisible(true); // as the opening does: the focus step is posted
    // "My Preset" has nine characters, so the range from 0 to 9 is the whole name. Waiting for it
    // also makes sure that the posted focus step is over before the first key is sent.
    ASSERT_TRUE(pumpUntil([&] { return dialog.nameEditor.getHighlightedRegion() == juce::Range<int>(0, 9); }, 2000))
        << "the name, selected";
    // The character serves as key code and as text, with no modifiers. It is sent to the window's
    // root, so it reaches whichever component has the keyboard and not one picked by the test.
    const auto type = [&](juce::juce_wchar c) { sendKey(window.root, juce::KeyPress(c, {}, c)); };
    type('N');
    EXPECT_EQ(dialog.nameEditor.getText(), "N") << "the first key typed replaces the selected name";

    for (const char* blank : {"", "   ", " \t "})
    {
        // Tabs are written out and the text quoted, so that the three blank names can be told
        // apart in a failure message.
        SCOPED_TRACE(juce::String(blank).replace("\t", "\\t").quoted());
        dialog.nameEditor.setText(blank, false);
        sendClick(window.root, dialog.saveButton); // the keyboard goes to SAVE with the press
        EXPECT_EQ(dialog.getParentComponent(), &window.root) << "a blank name saves nothing";
        type('A');
        // Trimmed because the letter may be added to the blanks instead of replacing them. What
        // counts is that it arrived in this field and not at the button.
        EXPECT_EQ(dialog.nameEditor.getText().trim(), "A") << "the keyboard is back in the name field";
        // hasKeyboardFocus is true only while the window has the system's focus, so this stricter
        // check is skipped when another window has taken it. The typed letter has already shown
        // the rest.
        if (auto* peer = window.root.getPeer(); peer != nullptr && peer->isFocused())
            EXPECT_TRUE(pumpUntil([&] { return dialog.nameEditor.hasKeyboardFocus(true); }, 1000))
                << "and the focus with it, the window holding the system's keyboard";
    }
    EXPECT_EQ(answer.saves, 0);
}

TEST_F(DialogTest, SaveDialogRelabelsItselfAfterALanguageChangeFromAnyThread)
{
    SaveDialogAnswer answer;
    SaveDialogRig rig(answer);
    auto& d = rig.dialog;
    d.nameEditor.setText("Kept", false);
    EXPECT_EQ(d.dialogTitle, "Save Preset");
    // The relabelling would write the same English title again and leave no trace, so a marker is
    // put in for it to overwrite.
    d.dialogTitle = "stale";

    // Joined first, so the call is over when the title is read and the marker still being there
    // means the work was posted.
    std::thread([&] { d.localeChanged(); }).join();
    EXPECT_EQ(d.dialogTitle, "stale") << "relabelled on the message thread only";
    ASSERT_TRUE(pumpUntil([&] { return d.dialogTitle == "Save Preset"; }));
    // The constructor's text was "Source Column:", so this wording appears only after a
    // relabelling.
    EXPECT_EQ(d.limiterSourceLabel.getText(), "Limiter Column");

    // localeChanged is not called here: the dialog has to hear of the new language from the
    // manager.
    LocaleManager::getInstance().loadLocale("de");
    ASSERT_TRUE(pumpUntil([&] { return d.saveButton.getButtonText() == "SPEICHERN"; }));
    EXPECT_EQ(d.dialogTitle, "Preset speichern");
    EXPECT_EQ(d.limiterSourceLabel.getText(), "Limiter-Spalte");
    EXPECT_EQ(d.limiterColumnToggle.getButtonText(), "Limiter-1-Spalte");
    // What the user typed is not a label and must come through the change untouched.
    EXPECT_EQ(d.nameEditor.getText(), "Kept");
    // The manager is shared by the whole program, so English has to be loaded again for the tests
    // that follow. The wait also shows that the change works in both directions.
    LocaleManager::getInstance().loadLocale("en");
    ASSERT_TRUE(pumpUntil([&] { return d.saveButton.getButtonText() == "SAVE"; }));
    EXPECT_EQ(d.limiterSourceLabel.getText(), "Limiter Column");
}

TEST_F(DialogTest, SaveDialogButtonsFitTheirTextInEveryLanguage)
{
    // Only the text is drawn: the pill's fill and rim are made transparent.
    namespace DO = TemplateConstantsV2::DialogOverlay;
    // With fill and rim transparent, a pixel with any alpha belongs to a letter, which is what the
    // scan below relies on.
    ColourOverride clear{{&DO::PILL_FILL, juce::Colours::transparentBlack},
                         {&DO::PILL_BORDER_1, juce::Colours::transparentBlack},
                         {&DO::PILL_BORDER_2, juce::Colours::transparentBlack}};
    CustomPresetSaveDialog dialog("Save Preset");
    for (const char* language : {"de", "jp", "ru", "fr"})
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        ASSERT_TRUE(pumpUntil([&] { return dialog.cancelButton.getButtonText() != "CANCEL"; }));
        dialog.setSize(500, 400); // the layout follows the language's texts
        for (auto* button : {&dialog.saveButton, &dialog.cancelButton})
        {
            EXPECT_GE(button->getWidth(), 80);
            juce::StringArray cuts;
            // Has to exist before the button is rendered, since cuts are reported while the text
            // is drawn.
            const TextFit::CutWatcher watcher([&](const TextFit::Cut& cut) { cuts.add(cut.text); });
            const auto image = render(*button);
            EXPECT_TRUE(cuts.isEmpty()) << cuts.joinIntoString(" | ");
            // Both start beyond the opposite end, so the first pixel found sets them. If no text
            // is drawn they stay crossed, the width below comes out negative and the last check
            // fails.
            int left = image.getWidth(), right = -1;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt(x, y).getAlpha() > 0)
                    {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            // The kit's pill keeps the text 20 px from each end, which cuts these words with an
            // ellipsis; here the text may use all but 10 px at either end, and the button widens
            // past its 80 px rather than narrow the letters.
            EXPECT_GE(left, 10) << button->getButtonText();
            EXPECT_LE(right, button->getWidth() - 10) << button->getButtonText();
            // The width the text would have in the button's own font with nothing narrowed, as the
            // measure for the drawn width.
            const float natural = button->getLookAndFeel()
                                      .getTextButtonFont(*button, button->getHeight())
                                      .getStringWidthFloat(button->getButtonText());
            // The letters may be narrowed, but not below floorScale of their natural width. The 2
            // px allow for the blank edges of the outer letters, which the scan does not see.
            EXPECT_GE((float) (right - left + 1), TextFit::floorScale * natural - 2.0f)
                << button->getButtonText() << " " << left << " " << right << " " << natural;
        }
    }
    // Puts the shared manager back to English, and the pump lets the posted relabelling run while
    // the dialog still exists.
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(10);
}
