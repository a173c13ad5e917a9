// Deleting through the panel: the refusals, the confirmation, both limiter stages with their
// deletion records, the deletions sent to the web service, and what a failed deletion leaves.

#include "tests/presets/browser/SaveTestSupport.h"

#include "services/presets/PresetDeletions.h"
#include "services/presets/PresetDirectoryManager.h"
#include "presets/browser/PresetConfirmationDialog.h"

using namespace browsertest;

namespace
{
// Deletes presets through the browser panel and checks four places afterwards: the disk, the
// manifest of deleted ids, the panel's list and notices, and the requests that reached the test
// server. A test writes its files, makes a panel and calls loadPresetList, in that order, because
// records are looked up in the list the panel has read. From there it either asks through
// requestDeletePreset and answers the dialog, or calls performPresetDeletion to skip the question.
// Questions, notices and requests arrive later, so settle or awaitRequests comes before the
// checks.
class PresetDeletionFlow : public SaveFixture
{
protected:
    // Looks the record up by file, not by name, since several presets here share a name. It
    // returns a copy, which a test may alter without touching the panel's list. An unlisted file
    // marks the test as failed and yields an empty record, and the test runs on.
    PresetPanel::PresetInfo recordOf(const juce::File& file)
    {
        for (const auto& record : panel->allPresets)
            if (record.file == file)
                return record;
        ADD_FAILURE() << "not listed: " << file.getFullPathName();
        return {};
    }

    // The name and the group are the only things set, so two calls with one name and the groups
    // SIMPLE_L1 and SIMPLE_L2 give the two stages of one preset.
    juce::File userPreset(const juce::String& name, const juce::String& group)
    {
        Header header;
        header.name = name;
        header.groupId = group;
        return writeOfKind(*processor, header);
    }

    // Reads the manifest anew on each call, so it shows the state at that moment. A set makes
    // comparisons independent of the order in which ids were recorded.
    static std::set<juce::String> logged() { return PresetDeletionManifest::readDeletedUuids(); }
    // Takes the id out of the file itself, so it is of use only while the file exists; ids needed
    // after a deletion are taken from the records beforehand.
    static juce::String uuidOf(const juce::File& f) { return PresetDeletionManifest::extractUuidFromPreset(f); }
};
} // namespace

TEST_F(PresetDeletionFlow, RefusalsNameThePresetAndAskNothing)
{
    const auto user = userPreset("Mine", "SIMPLE_L1");
    auto& p = makeSavingPanel();
    p.loadPresetList();

    // Each record below is a copy of a deletable one with a single field changed, so the refusal
    // can be traced to that field.
    auto factory = recordOf(user);
    factory.isFactory = true;
    auto factoryFolder = recordOf(user);
    // The record is not flagged as factory, so the folder alone has to cause the refusal. No x.xml
    // is written there either: the factory message shows that the folder is judged before the
    // file's existence.
    factoryFolder.file = user.getParentDirectory().getChildFile("FACTORY").getChildFile("x.xml");
    auto mood = recordOf(user);
    mood.parameterGroupId = "mood_preset";
    auto outside = recordOf(user);
    // This path has no file behind it, yet the expected message is about user presets. The
    // location check therefore comes before the missing-file check.
    outside.file = programHome().home.getChildFile("elsewhere/x.xml");
    auto gone = recordOf(user);
    // The path lies beside a real user preset, so it passes every check on kind and place and
    // fails only because the file is missing.
    gone.file = user.getSiblingFile("vanished.xml");

    struct Case
    {
        const char* label;
        PresetPanel::PresetInfo info;
        const char* title;
        // A null message means that only the title is compared, as in the mood case.
        const char* message;
    };
    const Case cases[] = {
        {"factory flag", factory, "Cannot Delete Factory Preset", "Factory presets cannot be deleted.\n\nPreset: Mine"},
        {"FACTORY folder", factoryFolder, "Cannot Delete Factory Preset",
         "Factory presets cannot be deleted.\n\nPreset: Mine"},
        {"mood", mood, "Cannot Delete Mood Preset", nullptr},
        {"outside USER", outside, "Cannot Delete Preset", "Only user presets can be deleted.\n\nPreset: Mine"},
        {"missing file", gone, "Delete Error", "Preset file not found: Mine"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        p.requestDeletePreset(c.info, 0);
        settle();
        EXPECT_EQ(noticeTitle(), c.title);
        if (c.message != nullptr)
        {
            EXPECT_EQ(noticeMessage(), c.message);
        }
        EXPECT_EQ(p.deleteConfirmDialog, nullptr);
    }
    EXPECT_TRUE(user.existsAsFile());

    // Rows outside the table, and sub-group rows, do nothing.
    p.noticeDialog.reset();
    // The table holds one row, a sub-group. Index -1 lies before it, 1 lies past its end, and 0 is
    // valid but carries no preset. The notice was cleared just before, so a leftover from the
    // cases above cannot pass for a new one.
    p.presetRows = {PresetPanel::TableRow{PresetPanel::TableRow::kindSubcategory, "SIMPLE_L1", {}}};
    for (int index : {-1, 1, 0})
        p.deletePreset(index);
    settle();
    EXPECT_EQ(p.noticeDialog, nullptr);
    EXPECT_EQ(p.deleteConfirmDialog, nullptr);
}

TEST_F(PresetDeletionFlow, ConfirmedDeletionTakesBothStagesAndRecordsThem)
{
    const auto first = userPreset("Pair", "SIMPLE_L1");
    const auto second = userPreset("Pair", "SIMPLE_L2");
    // Partners are matched by exact name: pair sits in the same group as the partner of Pair but
    // must survive, and its id must not be recorded.
    const auto lookalike = userPreset("pair", "SIMPLE_L2"); // differs in letter case only
    auto& p = makeSavingPanel();
    p.loadPresetList();
    const auto info = recordOf(first);
    // Kept now because the partner's file is gone by the time its id is compared.
    const auto partnerUuid = recordOf(second).presetUuid;

    p.requestDeletePreset(info, 3);
    settle();
    // The panel holds the question as a pointer to a more general type. The cast proves that the
    // delete dialog was opened and gives access to onDelete; the pointer is not used after settle,
    // since the panel drops the dialog.
    auto* question = dynamic_cast<CustomPresetDeleteDialog*>(p.deleteConfirmDialog.get());
    ASSERT_NE(question, nullptr);
    question->onDelete();
    settle();

    EXPECT_FALSE(first.exists());
    EXPECT_FALSE(second.exists());
    EXPECT_TRUE(lookalike.existsAsFile());
    // Compares the whole set, so an extra id fails as much as a missing one.
    EXPECT_EQ(logged(), (std::set<juce::String>{info.presetUuid, partnerUuid}));
    EXPECT_EQ(p.deleteConfirmDialog, nullptr);
    EXPECT_EQ(p.selectedPresetRow, -1);
    for (const auto& record : p.allPresets)
        EXPECT_TRUE(record.file != first && record.file != second);

    // Two files mean two requests. Their paths go into a set because the order in which they
    // arrive does not matter.
    awaitRequests(2);
    std::set<std::string> paths;
    for (const auto& request : server.requests())
        paths.insert(request.path);
    EXPECT_EQ(paths,
              (std::set<std::string>{"/api/v1/presets/subpreset/by-uuid/" + info.presetUuid.toStdString() + "/delete",
                                     "/api/v1/presets/subpreset/by-uuid/" + partnerUuid.toStdString() + "/delete"}));
    // The notice follows the service's replies, so it may take a while. The wait gives up after 3
    // seconds, and the check after it then shows the title that was really there.
    tessaly::test::pumpUntil([&] { return noticeTitle() == "Delete Synced"; }, 3000);
    EXPECT_EQ(noticeTitle(), "Delete Synced");
}

TEST_F(PresetDeletionFlow, TheServiceKindAndTheSyncSwitch)
{
    struct Case
    {
        const char* group;
        bool sync;
        const char* kindPath; // nullptr: nothing sent
    };
    // The group id selects the path segment: QUOZ_FULL_PRESET gives full and MACRO_PRESET gives
    // subpreset. The last row turns syncing off, which stops the request but not the local record.
    const Case cases[] = {
        {"QUOZ_FULL_PRESET", true, "full"}, {"MACRO_PRESET", true, "subpreset"}, {"FULL_STATE", false, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.group);
        // Clearing first lets every case count its requests from zero and read its own at index 0.
        server.clearRequests();
        const auto file = userPreset(juce::String("Kind ") + c.group, c.group);
        auto& p = makeSavingPanel(c.sync);
        p.loadPresetList();
        const auto info = recordOf(file);
        p.performPresetDeletion(0, info);
        EXPECT_FALSE(file.exists());
        EXPECT_EQ(logged().count(info.presetUuid), 1u) << "recorded with sync on or off";
        if (c.kindPath == nullptr)
        {
            // The condition is false throughout, so this pumps for the full 200 ms and gives an
            // unwanted request time to show up before the count is taken.
            tessaly::test::pumpUntil([] { return false; }, 200);
            EXPECT_EQ(server.requestCount(), 0u);
            continue;
        }
        awaitRequests(1);
        EXPECT_EQ(server.requests()[0].path, std::string("/api/v1/presets/") + c.kindPath + "/by-uuid/"
                                                 + info.presetUuid.toStdString() + "/delete");
    }

    // The same id in lower case is no full preset on the service.
    server.clearRequests();
    const auto file = userPreset("Lower", "QUOZ_FULL_PRESET");
    auto& p = makeSavingPanel(true);
    p.loadPresetList();
    auto info = recordOf(file);
    // The file keeps its upper-case group and only the record changes, so the choice of path must
    // come from the record's id, compared with regard to case.
    info.parameterGroupId = "quoz_full_preset";
    p.performPresetDeletion(0, info);
    awaitRequests(1);
    EXPECT_TRUE(juce::String(server.requests()[0].path).startsWith("/api/v1/presets/subpreset/"));
}

TEST_F(PresetDeletionFlow, AFileThatStaysTakesItsRecordsBackAndTellsWhy)
{
    const auto first = userPreset("Stuck", "STANDARD_L1");
    const auto second = userPreset("Stuck", "STANDARD_L2");
    auto& p = makeSavingPanel();
    p.loadPresetList();
    const auto info = recordOf(first);

    struct Case
    {
        const char* label;
        juce::File refused;
    };
    // The order matters. Refusing the first file leaves both on disk, ready for the second case;
    // the other way round, the first file would already be deleted when its case began.
    const Case cases[] = {{"the preset itself", first}, {"only the partner", second}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        server.clearRequests();
        // Stands in for the real removal. For the refused file the left side is false, so
        // deleteFile is not reached and the call reports failure; any other file is really
        // deleted.
        p.removePresetFile = [refused = c.refused](const juce::File& f) { return f != refused && f.deleteFile(); };
        p.performPresetDeletion(0, info);
        settle();
        EXPECT_TRUE(c.refused.existsAsFile());
        // The id is read from the file that stayed. An id still recorded here would mark a preset
        // as deleted while it remains on disk.
        EXPECT_EQ(logged().count(uuidOf(c.refused)), 0u) << "no record for a file still here";
        if (c.refused == first)
        {
            EXPECT_EQ(noticeTitle(), "Delete Error");
            EXPECT_EQ(noticeMessage(), "Could not delete preset file: Stuck");
            // When the preset itself cannot be removed, its partner is left alone as well, and the
            // service hears nothing.
            EXPECT_TRUE(second.existsAsFile());
            tessaly::test::pumpUntil([] { return false; }, 200);
            EXPECT_EQ(server.requestCount(), 0u);
        }
        else
        {
            EXPECT_FALSE(first.exists());
            awaitRequests(1);
            // An ASSERT, because the next line reads the request at index 0. That single request
            // must carry the id of the file that did go.
            ASSERT_EQ(server.requestCount(), 1u) << "the partner still here is not deleted on the service";
            EXPECT_NE(server.requests()[0].path.find(info.presetUuid.toStdString()), std::string::npos);
        }
    }
}

TEST_F(PresetDeletionFlow, CancelAndAClosedPanelChangeNothing)
{
    const auto file = userPreset("Kept", "FULL_STATE");
    auto& p = makeSavingPanel();
    p.loadPresetList();
    const auto info = recordOf(file);
    const auto count = p.allPresets.size();

    p.requestDeletePreset(info, 0);
    settle();
    ASSERT_NE(p.deleteConfirmDialog, nullptr);
    auto* dialog = dynamic_cast<CustomPresetDeleteDialog*>(p.deleteConfirmDialog.get());
    ASSERT_NE(dialog, nullptr);
    // Declining closes the question and leaves the file, the manifest and the length of the list
    // as they were.
    dialog->onCancel();
    settle();
    EXPECT_EQ(p.deleteConfirmDialog, nullptr);
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_TRUE(logged().empty());
    EXPECT_EQ(p.allPresets.size(), count);

    // Two presses, one question (and the sheet it lays behind itself).
    p.requestDeletePreset(info, 0);
    // Both calls come before the message loop runs, so the second finds the first one's question
    // still unanswered and must not stack another on it. Two children are then one dialog and one
    // sheet.
    p.requestDeletePreset(info, 0);
    settle();
    EXPECT_EQ(p.dialogLayer.getNumChildComponents(), 2);

    // The open question is removed before the panel is marked closed. Otherwise the null check
    // below would find the old dialog and say nothing about the new request.
    p.deleteConfirmDialog.reset();
    p.shown = false;
    p.requestDeletePreset(info, 0);
    settle();
    EXPECT_EQ(p.deleteConfirmDialog, nullptr) << "a closed panel asks nothing";
}
