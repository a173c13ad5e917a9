// The preset panel opening its save, delete and resave dialogs: when it opens none, where they
// sit in the dialog layer, and what their answers reach.

#include "presets/browser/CustomPresetSaveDialog.h"
#include "presets/browser/PresetConfirmationDialog.h"
#include "tests/presets/browser/BrowserTestSupport.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"

using namespace browsertest;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
// Opens the panel's save, delete and resave dialogs, answers them and checks what reaches the
// handlers or the disk. A request only posts the opening, so the tests call settle() before they
// look at a slot. The panel owns each dialog through a slot and shows it as a child of
// dialogLayer; an answer empties the slot later, which is why the tests wait with pumpUntil().
// Clicks made with triggerClick() are posted as well.
class PanelDialogs : public BrowserFixture
{
protected:
    /** The dialog held in a slot, as its class, or null. */
    template <typename Dialog>
    static Dialog* held(const std::unique_ptr<juce::Component>& slot)
    {
        // Null both for an empty slot and for a dialog of another class, so one ASSERT_NE covers
        // the two cases.
        return dynamic_cast<Dialog*>(slot.get());
    }

    /** A user preset on disk, as the scan lists it. */
    PresetPanel::PresetInfo userPreset(const juce::String& name, const juce::String& group)
    {
        // The panel must exist before this is called, because the list is scanned again through
        // it. The record is matched by file, not by name, so another preset with the same name
        // cannot be returned. If the scan misses the file, the test is marked failed and gets an
        // empty record.
        Header header;
        header.name = name;
        header.groupId = group;
        const auto file = writeOfKind(*processor, header);
        panel->loadPresetList();
        for (const auto& info : panel->allPresets)
            if (info.file == file)
                return info;
        ADD_FAILURE() << "not listed: " << file.getFullPathName();
        return {};
    }
};

/** The three ways a dialog is opened, by name. */
void openPanelDialog(PresetPanel& p, int which, const PresetPanel::PresetInfo& info)
{
    // The numbers must stay in step with panelDialogSlot(): 0 is save, 1 is delete, anything else
    // is resave.
    if (which == 0)
        p.showSavePresetDialog();
    else if (which == 1)
        p.showDeleteConfirmation(3, info);
    else
        p.showResaveConfirmation(info);
}

// Returns a reference to the slot itself, so the caller compares the panel's present contents
// without taking ownership.
const std::unique_ptr<juce::Component>& panelDialogSlot(PresetPanel& p, int which)
{
    return which == 0 ? p.saveDialog : which == 1 ? p.deleteConfirmDialog : p.resaveConfirmDialog;
}
} // namespace

TEST_F(PanelDialogs, AHiddenParentlessOrDyingPanelOpensNoDialog)
{
    // The record has no file behind it; none is needed, as no dialog may open.
    PresetPanel::PresetInfo info;
    info.name = "Warm";
    info.category = "EQ_FULL";
    for (int which = 0; which < 3; ++which)
    {
        SCOPED_TRACE(which);
        // Never shown.
        auto& p = makePanel();
        openPanelDialog(p, which, info);
        settle();
        EXPECT_EQ(panelDialogSlot(p, which), nullptr);

        // Shown, then closed before the posted opening runs.
        auto& open = makeShownPanel();
        // The panel may open a dialog at the moment of the request and no longer when the posted
        // opening runs, so the condition has to be checked again at that later point.
        openPanelDialog(open, which, info);
        open.hide();
        settle();
        EXPECT_EQ(panelDialogSlot(open, which), nullptr);

        // Shown, then taken out of its parent.
        auto& orphan = makeShownPanel();
        openPanelDialog(orphan, which, info);
        // Removing a child does not delete it: the panel lives on without a parent, and its slot
        // can still be read.
        host.removeChildComponent(&orphan);
        settle();
        EXPECT_EQ(panelDialogSlot(orphan, which), nullptr);

        // Destroyed before the posted opening runs.
        auto& gone = makeShownPanel();
        openPanelDialog(gone, which, info);
        // The reference `gone` dangles from here on, so no slot is read. The check is that the
        // posted opening runs without touching the deleted panel.
        panel.reset();
        settle();
    }
}

TEST_F(PanelDialogs, TheSaveDialogOpensCentredAndFittedToTheLayerAndHandsItsAnswerOn)
{
    auto& p = makeShownPanel();
    int requests = 0;
    juce::String name, type, description;
    bool stage1 = false;
    p.saveRequestHandler = [&](const juce::String& n, const juce::String& t, const juce::String& d, bool s) {
        ++requests;
        name = n;
        type = t;
        description = d;
        stage1 = s;
        // The slot must still hold the dialog while the handler runs, so that the dialog outlives
        // the call made on its behalf.
        EXPECT_NE(p.saveDialog, nullptr) << "the dialog is deleted after the handler";
    };
    // Switched on beforehand, so the check after the call shows that the request itself turns the
    // button off, before any message is run.
    p.saveButton->setToggleState(true, juce::dontSendNotification);
    p.showSavePresetDialog();
    EXPECT_FALSE(p.saveButton->getToggleState());
    settle();
    auto* dialog = held<CustomPresetSaveDialog>(p.saveDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParentComponent(), &p.dialogLayer);
    const auto layer = p.dialogLayer.getLocalBounds();
    // 532 by 432 is the dialog's 500 by 400 plus 16 on each side. With less room the dialog would
    // be shrunk, and the centred full size expected below would not hold.
    ASSERT_GE(layer.getWidth(), 532);
    ASSERT_GE(layer.getHeight(), 432);
    EXPECT_EQ(dialog->getBounds(), layer.withSizeKeepingCentre(500, 400));
    EXPECT_EQ(dialog->dialogTitle, "Save Preset");
    EXPECT_EQ(dialog->nameEditor.getText(), "My Preset");
    EXPECT_FALSE(dialog->saveButton.isEnabled());

    // A small layer: the dialog opens smaller and follows the layer's centre when it is resized,
    // back at its own size once the layer has room for it.
    p.dialogLayer.setSize(400, 300);
    juce::Component::SafePointer<CustomPresetSaveDialog> first(dialog);
    p.showSavePresetDialog();
    settle();
    // Either outcome is accepted, as the old dialog may be deleted at once or merely detached by
    // the time this runs.
    EXPECT_TRUE(first == nullptr || first->getParentComponent() == nullptr) << "the first dialog went with its slot";
    dialog = held<CustomPresetSaveDialog>(p.saveDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(16, 16, 368, 268));
    // At 800 by 600 there is room again: x is (800 - 500) / 2 = 150 and y is (600 - 400) / 2 =
    // 100.
    p.dialogLayer.setSize(800, 600);
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(150, 100, 500, 400));

    // Synchronous, so the dialog has taken the type before the save click is handled; SAVE was
    // disabled when the dialog opened.
    dialog->typeCombo.setSelectedId(5, juce::sendNotificationSync); // SIMPLE
    // This click is posted ahead of the save click and so is handled first; the answer then
    // carries stage1 as false.
    dialog->limiterColumnToggle.triggerClick();
    // The spaces around the name must be gone when it reaches the handler.
    dialog->nameEditor.setText(" Night ", false);
    dialog->saveButton.triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return p.saveDialog == nullptr; }));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(name, "Night");
    EXPECT_EQ(type, "SIMPLE");
    EXPECT_EQ(description, "");
    EXPECT_FALSE(stage1);
    EXPECT_FALSE(mainTree().state.hasProperty("currentPresetName")) << "the dialog marks nothing loaded";

    // Cancel: the dialog goes, the handler is not run.
    p.showSavePresetDialog();
    settle();
    ASSERT_NE(p.saveDialog, nullptr);
    held<CustomPresetSaveDialog>(p.saveDialog)->cancelButton.triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return p.saveDialog == nullptr; }));
    EXPECT_EQ(requests, 1);

    // Answered while the panel is out of its parent: no save, the dialog still goes.
    p.showSavePresetDialog();
    settle();
    held<CustomPresetSaveDialog>(p.saveDialog)->typeCombo.setSelectedId(101, juce::sendNotificationSync);
    // Answered directly, then the panel is detached before any message runs. The answer is
    // therefore still waiting when the parent is gone, and the request count has to stay at 1.
    held<CustomPresetSaveDialog>(p.saveDialog)->onSave();
    host.removeChildComponent(&p);
    settle();
    EXPECT_EQ(p.saveDialog, nullptr);
    EXPECT_EQ(requests, 1);
}

TEST_F(PanelDialogs, CancellingADeletionChangesNothingAndConfirmingHandsThePresetOn)
{
    auto& p = makeShownPanel();
    const auto info = userPreset("Warm Room", "EQ_FULL");
    // Taken after the new preset was listed, so the same count after cancelling means the list was
    // left alone.
    const auto listed = p.allPresets.size();
    std::vector<std::pair<int, juce::String>> deletions;
    p.deletionHandler = [&](int row, const PresetPanel::PresetInfo& which) { deletions.emplace_back(row, which.name); };

    p.deleteButton->setToggleState(true, juce::dontSendNotification);
    p.showDeleteConfirmation(4, info);
    EXPECT_FALSE(p.deleteButton->getToggleState());
    settle();
    auto* dialog = held<CustomPresetDeleteDialog>(p.deleteConfirmDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->presetName, "Warm Room");
    EXPECT_EQ(dialog->getBounds(), p.dialogLayer.getLocalBounds().withSizeKeepingCentre(450, 250));

    dialog->cancelButton.triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return p.deleteConfirmDialog == nullptr; }));
    EXPECT_TRUE(deletions.empty());
    EXPECT_TRUE(info.file.existsAsFile());
    EXPECT_EQ(p.allPresets.size(), listed);
    EXPECT_FALSE(p.deleteButton->getToggleState()) << "DELETE stays off";

    // A record without a name shows its file name; two presses confirm once.
    auto unnamed = info;
    unnamed.name = {};
    p.showDeleteConfirmation(7, unnamed);
    settle();
    dialog = held<CustomPresetDeleteDialog>(p.deleteConfirmDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->presetName, info.file.getFileNameWithoutExtension());
    dialog->confirmButton.triggerClick();
    // Both clicks are posted before either is handled. The second must find the question already
    // answered, and the settle() after the wait gives a late repeat time to show up.
    dialog->confirmButton.triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return p.deleteConfirmDialog == nullptr; }));
    settle();
    ASSERT_EQ(deletions.size(), 1u);
    // The file name is for display only: the handler receives the record as it was passed in, with
    // row 7 and an empty name.
    EXPECT_EQ(deletions[0], std::make_pair(7, juce::String()));

    // A second request replaces the confirmation on show.
    p.showDeleteConfirmation(1, info);
    // Both openings are requested before either runs. The layer's children are counted because the
    // slot can hold just one dialog and would not reveal a second one left on screen.
    p.showDeleteConfirmation(2, info);
    settle();
    int shownDialogs = 0;
    for (auto* child : p.dialogLayer.getChildren())
        shownDialogs += dynamic_cast<CustomPresetDeleteDialog*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(shownDialogs, 1);
}

TEST_F(PanelDialogs, ResaveAsksWithTheCategoryAndNameAndHandsThePresetOnWhenConfirmed)
{
    auto& p = makeShownPanel();
    PresetPanel::PresetInfo info;
    info.name = "Warm";
    info.category = "EQ_FULL";
    // The message shows the category's display name: EQ_FULL is read as "EQ Full State".
    EXPECT_EQ(PresetPanel::resaveConfirmationMessage(info),
              "Resave [EQ Full State] + [Warm]?\nThis will overwrite the existing file.");

    std::vector<juce::String> resaves;
    p.resaveHandler = [&](const PresetPanel::PresetInfo& which) { resaves.push_back(which.name); };

    // RESAVE acts on a selected preset row only.
    const auto clickResaveOn = [&](int row) {
        // Row 0 is a group heading and row 1 the preset. Of the rows tried below, -1 is no
        // selection, 0 the heading and 2 one past the end; none may open a dialog.
        p.presetRows = {PresetPanel::TableRow{PresetPanel::TableRow::kindSubcategory, "EQ_FULL", {}},
                        PresetPanel::TableRow{PresetPanel::TableRow::kindPreset, {}, info}};
        p.selectedPresetRow = row;
        p.buttonClicked(p.resaveButton.get());
    };
    for (const int row : {-1, 0, 2})
    {
        clickResaveOn(row);
        settle();
        EXPECT_EQ(p.resaveConfirmDialog, nullptr) << row;
    }
    clickResaveOn(1);
    settle();
    auto* dialog = held<CustomPresetResaveDialog>(p.resaveConfirmDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->bodyText(), PresetPanel::resaveConfirmationMessage(info));
    EXPECT_EQ(dialog->getBounds(), p.dialogLayer.getLocalBounds().withSizeKeepingCentre(520, 240));

    dialog->cancelButton.triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return p.resaveConfirmDialog == nullptr; }));
    EXPECT_TRUE(resaves.empty());

    // Cancelling emptied the slot, so the question has to be asked again before it can be
    // confirmed.
    clickResaveOn(1);
    settle();
    ASSERT_NE(p.resaveConfirmDialog, nullptr);
    held<CustomPresetResaveDialog>(p.resaveConfirmDialog)->onConfirm();
    ASSERT_TRUE(pumpUntil([&] { return p.resaveConfirmDialog == nullptr; }));
    EXPECT_EQ(resaves, std::vector<juce::String>{"Warm"});
}

TEST_F(PanelDialogs, APresetIsDeletedRewrittenOrResetOnlyOnceTheKeyboardIsMovedToTheConfirm)
{
    // The panel shown in a window on the desktop; each question that loses what a preset or the
    // sound holds is answered with the window's keys.
    auto& p = makeShownPanel();
    // Gives the host a native window, which key presses and keyboard focus need. It is taken off
    // the desktop again at the end of the test.
    host.addToDesktop(0);
    const auto info = userPreset("Warm Room", "EQ_FULL");
    const auto cancel = LocaleManager::getInstance().getString("presetdialog_cancel_button");
    {
        SCOPED_TRACE("resave");
        // The file's text is the measure of damage here. No resaveHandler or deletionHandler is
        // installed in this test, so the checks look at the file itself.
        const auto before = info.file.loadFileAsString();
        auto* gain = processor->getConvolutionTree()->getParameter("maxCorrDb");
        ASSERT_NE(gain, nullptr);
        // Jumps to the far side of the range, at least 0.4 away: 0.5 goes to 0.9 and 0.6 to 0.1.
        // Without a change, an unwanted resave could write the same text and go unnoticed.
        gain->setValueNotifyingHost(gain->getValue() > 0.5f ? 0.1f : 0.9f); // the sound differs from the file
        tessaly::test::checkOnlyAMoveToTheConfirmDestroys(
            host,
            [&]() -> juce::Component* {
                // Opens a fresh dialog whenever it is called and returns it; settle() is needed
                // because the opening is posted.
                p.showResaveConfirmation(info);
                settle();
                return p.resaveConfirmDialog.get();
            },
            [&] { return info.file.loadFileAsString() == before; }, cancel);
    }
    {
        // Comes after the resave block, which needs the file on disk.
        SCOPED_TRACE("delete");
        tessaly::test::checkOnlyAMoveToTheConfirmDestroys(
            host,
            [&]() -> juce::Component* {
                p.showDeleteConfirmation(1, info);
                settle();
                return p.deleteConfirmDialog.get();
            },
            [&] { return info.file.existsAsFile(); }, cancel);
    }
    {
        SCOPED_TRACE("factory reset");
        auto* drive = mainTree().getParameter("drive");
        ASSERT_NE(drive, nullptr);
        // Puts the parameter at the end of the range farther from its default, at least 0.5 away,
        // so a reset is bound to move it.
        drive->setValueNotifyingHost(drive->getDefaultValue() > 0.5f ? 0.0f : 1.0f);
        settle();
        // Read back after settling rather than assumed to be 0 or 1, which lets the exact
        // comparison below hold for whatever value the parameter took.
        const auto moved = drive->getValue();
        tessaly::test::checkOnlyAMoveToTheConfirmDestroys(
            host,
            [&]() -> juce::Component* {
                // No settle() here: this dialog is expected in its slot as soon as the call
                // returns.
                p.showFactoryResetConfirmation();
                return p.confirmDialog.get();
            },
            [&] { return drive->getValue() == moved; }, LocaleManager::getInstance().getString("common_cancel"));
    }
    host.removeFromDesktop();
}
