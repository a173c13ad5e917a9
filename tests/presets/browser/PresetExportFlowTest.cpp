// EXPORT through the panel: the checks in their order, the question, the written Onyr file with
// its name, the reveal, and the result message with the hearing profiles that went with it.

#include "tests/presets/browser/SaveTestSupport.h"

#include "common/ExternalOpener.h"
#include "common/PathConstants.h"
#include "services/presets/QuozToOnyrExporter.h"
#include "tests/support/FakeExternalOpener.h"

#include <regex>

using namespace browsertest;

namespace
{
// Exports full presets through the panel and checks the messages, the file written and the reveal.
// The fixture writes small preset files by hand and makes one of them the panel's only table row,
// so no list has to be loaded. A test then calls exportSelectedPreset, which either shows a
// refusal or opens a question; confirmExport answers that question and pumps until the result is
// there. A fake opener takes the place of the default one and notes the revealed files, which is
// how the tests find the exported file.
class PresetExportFlow : public SaveFixture
{
protected:
    // The folder has to exist before selectFull runs, because writing a file does not create
    // missing parent folders.
    PresetExportFlow() { PathConstants::getSharedQuozFullUserDirectory().createDirectory(); }

    /** A user full preset on disk whose EQ_PARAMS carries the attributes, selected in row 0. */
    PresetPanel::PresetInfo selectFull(const juce::String& name, const juce::String& eqAttributes,
                                       const juce::String& group = "QUOZ_FULL_PRESET")
    {
        // Keeps only the letters for the file name: "My/Preset: 1" is stored as MyPreset.xml while
        // the record keeps the full name. Two names with the same letters share one file.
        const auto file = PathConstants::getSharedQuozFullUserDirectory().getChildFile(
            name.retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") + ".xml");
        // The name inside the file is x, unlike the record's. Messages and file names that show
        // the record's name therefore cannot have taken it from here.
        file.replaceWithText("<QUOZ_FULL_PRESET name=\"x\"><EQ_PARAMS " + eqAttributes
                             + "/><LIMITER_PARAMS drive=\"2\"/></QUOZ_FULL_PRESET>");
        PresetPanel::PresetInfo info;
        info.name = name;
        info.file = file;
        info.isFactory = false;
        info.parameterGroupId = group;
        select(info);
        return info;
    }

    void select(const PresetPanel::PresetInfo& info)
    {
        // Replaces the whole table, so row 0 is the given preset whatever was selected before.
        panel->presetRows = {PresetPanel::TableRow{PresetPanel::TableRow::kindPreset, {}, info}};
        panel->selectedPresetRow = 0;
    }

    juce::String exportMessage() const
    {
        // The marker keeps "no dialog" apart from a dialog with empty text.
        return panel->exportMessageDialog ? panel->exportMessageDialog->getMessageText() : "<none>";
    }

    void confirmExport(bool confirm)
    {
        // An ASSERT leaves only this helper, so the calling test runs on after a failure.
        ASSERT_NE(panel->exportConfirmDialog, nullptr);
        auto& dialog = *panel->exportConfirmDialog;
        (confirm ? dialog.getConfirmButton() : dialog.getCancelButton()).triggerClick();
        // The click is posted, so nothing has happened until this pumps. Afterwards the panel has
        // dropped the question, and the reference above must not be used again.
        settle();
    }

    tessaly::test::FakeExternalOpener opener;
    // Declared after opener on purpose: members are destroyed in reverse order, so the scope ends
    // before the object it refers to is gone.
    ExternalOpener::ScopedDefault openerScope{opener};
};
} // namespace

TEST_F(PresetExportFlow, ChecksRefuseInTheirOrder)
{
    auto& p = makeSavingPanel();
    const auto good = selectFull("Good", "htMode=\"1\"");
    auto missing = good;
    missing.file = good.file.getSiblingFile("gone.xml");
    auto broken = good;
    broken.file = good.file.getSiblingFile("broken.xml");
    // This file exists but is not XML, so it passes the existence check and fails at parsing, one
    // step later than the missing file.
    broken.file.replaceWithText("not a document");
    auto meta = good;
    meta.parameterGroupId = "META_PRESET";
    auto lower = good;
    // Nothing but the case of the id differs from the good record, so the kind is compared
    // exactly.
    lower.parameterGroupId = "quoz_full_preset";

    struct Case
    {
        const char* label;
        std::vector<PresetPanel::TableRow> rows;
        int selected;
        juce::String message;
    };
    using Row = PresetPanel::TableRow;
    // The rows follow the checks: a selection, a preset row, the right kind, an existing file, a
    // readable file. The first row has a good preset in the table, so only the selection of -1 can
    // cause its message.
    const Case cases[] = {
        {"nothing selected", {Row{Row::kindPreset, {}, good}}, -1, "Please select a preset to export."},
        {"a category row",
         {Row{Row::kindSubcategory, "EQ", {}}},
         0,
         "Please select a preset (not a category) to export."},
        {"a meta preset", {Row{Row::kindPreset, {}, meta}}, 0, "Only Full Presets can be exported to ONYR Studio."},
        {"the id in lower case",
         {Row{Row::kindPreset, {}, lower}},
         0,
         "Only Full Presets can be exported to ONYR Studio."},
        {"a missing file", {Row{Row::kindPreset, {}, missing}}, 0, "Preset file not found: Good"},
        {"a file that does not parse", {Row{Row::kindPreset, {}, broken}}, 0, "Failed to parse preset file: Good"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        p.presetRows = c.rows;
        p.selectedPresetRow = c.selected;
        p.exportSelectedPreset();
        // Read without pumping: a refusal opens its message within the call itself, and no
        // question is opened before it.
        EXPECT_EQ(exportMessage(), c.message);
        EXPECT_EQ(p.exportMessageDialog->getTitleText(), "Export to ONYR");
        EXPECT_EQ(p.exportMessageDialog->getCancelButton().getButtonText(), "Cancel");
        EXPECT_EQ(p.exportConfirmDialog, nullptr);
    }
    EXPECT_TRUE(opener.nothingOpened());
}

TEST_F(PresetExportFlow, AConfirmedExportWritesRevealsAndListsTheProfiles)
{
    auto& p = makeSavingPanel();
    struct Case
    {
        const char* label;
        const char* eq;
        juce::String block; // the message after the path line
    };
    // The mode limits how many slots are listed. Mode 2 numbers them and prints a path only where
    // one is given; mode 1 lists the first without a number and ignores the second. A second
    // profile without a first gives no block at all.
    const Case cases[] = {
        {"two slots", R"(htMode="2" htProfile0Name="Left" htProfile0Path="User/l.csv" htProfile1Name="Right")",
         "\nHearing Profiles:\nProfile 1: Left\n  User/l.csv\nProfile 2: Right\n"},
        {"one slot", R"(htMode="1" htProfile0Name="Left" htProfile1Name="Right")",
         "\nHearing Profiles:\nProfile: Left\n"},
        {"no profile", R"(htMode="2" htProfile1Name="Right")", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Emptied for each case so that the single entry expected below belongs to this export.
        opener.revealedFiles.clear();
        selectFull("My/Preset: 1", c.eq);
        p.exportSelectedPreset();
        ASSERT_NE(p.exportConfirmDialog, nullptr);
        EXPECT_EQ(p.exportConfirmDialog->getMessageText(), "Export 'My/Preset: 1' to ONYR Studio?");
        confirmExport(true);
        EXPECT_EQ(p.exportConfirmDialog, nullptr);

        ASSERT_EQ(opener.revealedFiles.size(), 1u);
        const auto written = opener.revealedFiles[0];
        EXPECT_TRUE(written.existsAsFile());
        // The slash, the colon and the space each become an underscore, so "My/Preset: 1" turns
        // into My_Preset__1. The id is matched by its form, 32 lower-case hex digits, and not by
        // value.
        EXPECT_TRUE(std::regex_match(written.getFileName().toStdString(),
                                     std::regex(R"(My_Preset__1 \[id=[0-9a-f]{32}\]\.yaml)")))
            << written.getFileName();
        // The path line ends in a line break and a block starts with another, which leaves an
        // empty line between them. Without profiles the message stops after the path.
        EXPECT_EQ(exportMessage(), "Preset 'My/Preset: 1' exported successfully to ONYR Studio.\n\nPreset saved to:\n"
                                       + written.getFullPathName() + "\n" + c.block);
        // The success box is the tall one with a single button, as tall as its message needs.
        auto& box = *p.exportMessageDialog;
        // The height is the larger of two values: the default plus 100, or what the text needs at
        // this width. A long path can therefore make the box taller, but a short one does not
        // shrink it.
        EXPECT_EQ(box.getHeight(), std::max(CustomConfirmDialog::defaultHeight + 100,
                                            CustomConfirmDialog::heightToShowWhole(
                                                box.getTitleText(), box.getMessageText(), box.getWidth())));
        // An empty label is how the box shows a single button.
        EXPECT_EQ(p.exportMessageDialog->getCancelButton().getButtonText(), "");
    }
}

TEST_F(PresetExportFlow, DecliningWritesNothingAndARemovedFolderIsMadeAgain)
{
    auto& p = makeSavingPanel();
    selectFull("Later", "htMode=\"1\"");
    p.exportSelectedPreset();
    // Declining reveals nothing and shows no result message. The selection stays, so the same
    // preset can be exported again below.
    confirmExport(false);
    EXPECT_TRUE(opener.revealedFiles.empty());
    EXPECT_EQ(p.exportMessageDialog, nullptr);

    p.exportSelectedPreset();
    const auto folder = QuozToOnyrExporter::getOnyrPresetDirectory();
    // Removes the folder two levels up while the question is open. The export folder and both
    // folders above it are then missing when the answer comes, so the export has to create them at
    // that point.
    folder.getParentDirectory().getParentDirectory().deleteRecursively();
    confirmExport(true);
    ASSERT_EQ(opener.revealedFiles.size(), 1u);
    EXPECT_EQ(opener.revealedFiles[0].getParentDirectory(), folder);
    EXPECT_TRUE(opener.revealedFiles[0].existsAsFile());
}
