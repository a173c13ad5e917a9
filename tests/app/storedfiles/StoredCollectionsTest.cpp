// The stored files beside the state: the keyring's fallback file, the saved hearing tests, the
// hearing profiles, the presets, the server drive store and the own-headphone index, each found in
// the hostile kinds a listener's disk may hold, through what the program does with it (read, write,
// update, rename, delete): what cannot be read is left exactly as it was; a saved test or a preset
// that cannot be read stays in its list, saying why and offering nothing; the index is done without
// and never deleted. The threads of this executable cannot read past permissions
// (tests/support/ReadOverride.h).

#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "common/StoredFileTexts.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/home/HearingTestsPanel.h"
#include "hearing/setupviews/DeviceCataloguePreload.h"
#include "net/SessionKeychain.h"
#include "net/TempSession.h"
#include "presets/browser/PresetPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/results/HearingProfileCsv.h"
#include "services/hearing/setup/UserHeadphoneService.h"
#include "services/presets/PresetDeletion.h"
#include "services/presets/PresetService.h"
#include "tests/app/storedfiles/HostileStoredFiles.h"
#include "tests/app/storedfiles/StoredFileFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly::test;
using storedfiles::Hostile;
using storedfiles::Standing;

namespace
{
// Cut in half this is 36 of its 72 bytes and ends inside the date, at "2026-01-05T1: the id 9 can
// still be seen in the text, but it no longer parses as JSON.
const juce::String goodTest = "{\"id\": 9, \"createdAt\": \"2026-01-05T10:00:00.000Z\", \"is_completed\": true}";
// The name here differs from the "Evening" in a file name further down, so a list entry called
// "Evening" can only have its name from the path. Cut in half, 60 of 121 bytes remain and the text
// ends inside the name attribute.
const juce::String goodPreset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUOZ_FULL_PRESET name=\"Held\" "
                                "preset_uuid=\"0f8fad5b-d9cb-469f-a165-70867728950e\"/>";
const juce::String goodProfile = "frequency,right,left\n250,10,12\n1000,15,14\n4000,30,28\n";
// One entry, so that an empty list read from the index means it was not read, not that it had
// nothing to give.
const juce::String goodIndex = "[{\"id\": 1, \"uuid\": \"u1\", \"manufacturer\": \"M\", \"model\": \"X\"}]";
const juce::String goodStore = "[{\"uuid\": \"srv-old\", \"source\": \"server\", \"drive_db\": 1}]";

class StoredCollections : public storedfiles::StoredFileFixture
{
protected:
    // Looks at the card's direct children alone. isVisible() is the button's own flag, which holds
    // without the card being on a screen, so no window has to be opened for it.
    static bool visibleButton(const juce::Component& card)
    {
        for (auto* child : card.getChildren())
            if (dynamic_cast<const juce::Button*>(child) != nullptr && child->isVisible())
                return true;
        return false;
    }
};

/** One stored file of the program: where it lies, the hostile kinds it is tried in, what it holds
    when usable, and what the program does with it, with what it must see. */
struct Case
{
    const char* name;
    // Called anew in each round of the loop, when the fixture's temporary HOME is already in
    // force.
    std::function<juce::File()> path;
    std::vector<Hostile> kinds;
    juce::String good;
    // Returns void, as the ASSERT macros inside it require. A failed ASSERT leaves just this
    // function: the loop still goes on to compare the file with what stood there before.
    std::function<void(const juce::File& file, Hostile kind)> useAndCheck;
};

/** The reason a hold of the kind carries. */
RegularFile::Refusal refusalOf(Hostile kind)
{
    switch (kind)
    {
        case Hostile::otherOwners: return RegularFile::Refusal::permission;
        case Hostile::folder: return RegularFile::Refusal::folder;
        case Hostile::fifo: return RegularFile::Refusal::notAFile;
        case Hostile::huge: return RegularFile::Refusal::tooLarge;
        // Both are regular files whose bytes can be read, so nothing refuses them; what is wrong
        // shows when the content is parsed. Callers ask damaged() before they expect a hold.
        case Hostile::cutInHalf:
        case Hostile::randomBytes: break;
    }
    return RegularFile::Refusal::none;
}

bool damaged(Hostile kind)
{
    // Separates content that reads but makes no sense from a file whose bytes cannot be had at
    // all. The other four kinds are those refusalOf gives a reason for.
    return kind == Hostile::cutInHalf || kind == Hostile::randomBytes;
}

// Call it after the program has met the file, since it is that use which makes the hold. The
// ASSERT keeps an empty optional from being dereferenced, and ends this helper, not the test that
// called it.
void expectHeldAs(const juce::File& file, Hostile kind, StoredFile::Kind as)
{
    const auto held = StoredFile::holdOf(file);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->why, refusalOf(kind));
    EXPECT_EQ(held->kind, as);
}
} // namespace

TEST_F(StoredCollections, EachStoredFileInTheHostileKindsIsLeftAsItWasThroughWhatTheProgramDoesWithIt)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    // The kinds that end in a hold. A case that calls expectHeldAs without asking damaged() first
    // has to stay with this list: for cutInHalf it would look for a hold with the reason none.
    const std::vector<Hostile> held{Hostile::otherOwners, Hostile::folder, Hostile::fifo, Hostile::huge};
    const std::vector<Hostile> every{Hostile::otherOwners, Hostile::folder,    Hostile::fifo,
                                     Hostile::huge,        Hostile::cutInHalf, Hostile::randomBytes};
    const Case cases[] = {
        {"the keyring's fallback file",
         [this] { return home.home.getChildFile(".local/share/tessaly/session_tokens.json"); }, held, "{}",
         [](const juce::File& file, Hostile kind) {
             SessionKeychain::FileStore store(file);
             juce::String access, refresh;
             EXPECT_FALSE(store.read(access, refresh));
             expectHeldAs(file, kind, StoredFile::Kind::settings);
             // The session's tokens go beside it, readable by the user alone, and go again.
             ASSERT_TRUE(store.write("access-1", "refresh-1"));
             // The same store now answers although its own file is still unreadable, so the tokens
             // come from the file beside it. That file is looked at directly below.
             ASSERT_TRUE(store.read(access, refresh));
             EXPECT_EQ(access, "access-1");
             EXPECT_EQ(refresh, "refresh-1");
             struct stat info
             {};
             ASSERT_EQ(::stat(StoredFile::besideOf(file).getFullPathName().toRawUTF8(), &info), 0);
             // The mask drops the file type bits that st_mode carries too, leaving the
             // permissions: read and write for the user, nothing for group or others.
             EXPECT_EQ(info.st_mode & 0777, 0600u);
             EXPECT_TRUE(store.clear());
             EXPECT_FALSE(store.read(access, refresh));
         }},
        {"a saved hearing test", [] { return TessalyLocalTestFile::folder().getChildFile("Held.json"); }, every,
         goodTest,
         [](const juce::File& file, Hostile kind) {
             EXPECT_EQ(TessalyLocalTestFile::readRoot(file).getDynamicObject(), nullptr);
             const auto unreadable = TessalyLocalTestFile::unreadableOf(file, {});
             EXPECT_TRUE(unreadable.is);
             EXPECT_EQ(unreadable.damaged, damaged(kind));
             if (!damaged(kind))
                 expectHeldAs(file, kind, StoredFile::Kind::item);
             // The callback would add a property, so an update that went through would also show
             // in the comparison after the case. The status is left open, as the reason differs
             // between the kinds.
             EXPECT_NE(TessalyLocalTestFile::update(file, [](juce::DynamicObject& root) { root.setProperty("x", 1); }),
                       TessalyLocalTestFile::UpdateStatus::updated);
             EXPECT_FALSE(TessalyLocalTestFile::removeIfNeverSaved(file));
             // The content has the id 9, whole under another owner and still legible when cut in
             // half, yet a file that cannot be parsed must not be found by it. An empty File means
             // not found.
             EXPECT_EQ(TessalyLocalTestFile::findById(9), juce::File());
             if (!damaged(kind))
             {
                 // The root handed over is a usable one, so a refusal can only come from what
                 // stands at the path.
                 EXPECT_FALSE(TessalyLocalTestFile::writeRoot(file, juce::JSON::parse(goodTest)));
                 EXPECT_FALSE(StoredFile::besideOf(file).exists()) << "an item's session goes nowhere";
             }
         }},
        {"a hearing profile",
         [] {
             return PathConstants::OnyrExport::getLocalProfileDirectory().getChildFile(
                 "Held [id=anon-0123456789abcdef0123456789abcdef].csv");
         },
         held, goodProfile,
         [](const juce::File& file, Hostile kind) {
             std::vector<float> frequencies, right, left;
             EXPECT_FALSE(HearingProfileCsv::readFile(file, frequencies, right, left));
             expectHeldAs(file, kind, StoredFile::Kind::item);
             EXPECT_FALSE(TessalyEditor::deleteProfileCsvFiles(file.getFileName()));
             // The system itself would allow this rename: moving an entry needs write permission
             // on the folder, not on the file. It is the program that has to refuse, and the
             // missing target shows that nothing was moved.
             EXPECT_FALSE(StoredFile::moveOrHold(file, file.getSiblingFile("Renamed.csv"), StoredFile::Kind::item));
             EXPECT_FALSE(file.getSiblingFile("Renamed.csv").exists());
         }},
        {"a user preset",
         [] {
             // The id in the file name is the preset_uuid of goodPreset. A folder in the file's
             // place is not among the kinds tried here.
             return PathConstants::getSharedQuozFullUserDirectory().getChildFile(
                 "Held [id=0f8fad5b-d9cb-469f-a165-70867728950e].xml");
         },
         {Hostile::otherOwners, Hostile::fifo, Hostile::huge, Hostile::cutInHalf, Hostile::randomBytes},
         goodPreset,
         [](const juce::File& file, Hostile kind) {
             EXPECT_EQ(PresetService::parsePresetFile(file), nullptr);
             // For damaged content this case asks that it does not parse, and no hold is expected.
             // The comparison after the case still shows that parsing left the file alone.
             if (damaged(kind))
                 return;
             expectHeldAs(file, kind, StoredFile::Kind::item);
             EXPECT_FALSE(PresetService::writePresetFile(file, juce::XmlElement("QUOZ_FULL_PRESET")));
             EXPECT_FALSE(PresetDeletion::deleteWithPartner(file, {}).deleted);
         }},
        {"the server drive store", [] { return ServerProfileDriveStore::storeFile(); }, held, goodStore,
         [](const juce::File& file, Hostile kind) {
             double drive = 0.0;
             // goodStore has an entry for srv-old, and under another owner it stands in the file
             // whole: false here means the value was not taken from it.
             EXPECT_FALSE(ServerProfileDriveStore::readDriveDb("srv-old", drive));
             expectHeldAs(file, kind, StoredFile::Kind::settings);
             // Stored for "a" with the source "server" and read back as "srv-a": the lookup goes
             // by the prefixed id. 1.5 has an exact binary form, so it can be compared for
             // equality.
             ASSERT_TRUE(ServerProfileDriveStore::setDriveDb("a", 1.5, "server"));
             ASSERT_TRUE(ServerProfileDriveStore::readDriveDb("srv-a", drive));
             EXPECT_EQ(drive, 1.5);
             EXPECT_TRUE(juce::JSON::parse(StoredFile::besideOf(file).loadFileAsString()).isArray());
             // Setting the held store aside under another name would be a change to the listener's
             // file too, so no such entry may appear in its folder.
             EXPECT_EQ(file.getParentDirectory()
                           .findChildFiles(juce::File::findFilesAndDirectories, false, "*.malformed-*")
                           .size(),
                       0);
         }},
        {"the own-headphone index", [] { return UserHeadphoneService::Cache::indexFile(); }, held, goodIndex,
         [](const juce::File& file, Hostile kind) {
             namespace Cache = UserHeadphoneService;
             // Signed in first, because the signed-out search further down clears the cache;
             // reading and writing the index are tried before that.
             TempSession::setToken("signed-in");
             EXPECT_TRUE(Cache::Cache::readIndex().isEmpty());
             expectHeldAs(file, kind, StoredFile::Kind::cache);
             UserHeadphoneService::Entry entry;
             entry.uuid = "u2";
             EXPECT_FALSE(Cache::Cache::writeIndex({entry}));
             EXPECT_FALSE(StoredFile::besideOf(file).exists()) << "a cache is done without, not kept beside";
             // Signed out, the setup's offline search clears the cache: what it could not read stays.
             TempSession::setToken({});
             OfflineCataloguePreloadResult result;
             DeviceCataloguePreload::loadOffline(result);
             EXPECT_TRUE(result.userHeadphones.isEmpty());
         }},
    };

    for (const auto& c : cases)
        for (const auto kind : c.kinds)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + storedfiles::nameOf(kind));
            // Holds outlast a round, and the kinds of one case share a path. Without this,
            // expectHeldAs could find the hold of the kind before.
            StoredFile::forgetHolds();
            const auto file = c.path();
            {
                // The power ends with this block, before the program is let at the file; kept
                // longer, another owner's file would be readable and the case would prove nothing.
                // deleteFile() also succeeds when nothing is there.
                const ScopedReadOverride power;
                ASSERT_TRUE(StoredFile::besideOf(file).deleteFile());
            }
            ASSERT_TRUE(storedfiles::put(file, kind, c.good));
            // Taken after put, so it describes the hostile entry itself. Inode and change time are
            // part of it, so a rewrite with the same bytes counts as a change, while a mere read
            // does not. The 200 MB file is compared by its entry alone, as its bytes are over the
            // 1 MB limit.
            const auto before = Standing::of(file);
            c.useAndCheck(file, kind);
            EXPECT_TRUE(Standing::of(file) == before) << "the file was changed";
        }
}

TEST_F(StoredCollections, ASavedTestThatCannotBeReadStaysInTheListSayingWhyAndOfferingNothing)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    const auto folder = TessalyLocalTestFile::folder();
    ASSERT_TRUE(folder.createDirectory().wasOk());
    ASSERT_TRUE(folder.getChildFile("Morning.json").replaceWithText(goodTest));
    const auto heldFile = folder.getChildFile("Evening.json");
    // The id has the one 9 in the text, so the replacement turns it into 10 and touches nothing
    // else; the two tests then have different ids.
    ASSERT_TRUE(storedfiles::put(heldFile, Hostile::otherOwners, goodTest.replace("9", "10")));
    const auto before = Standing::of(heldFile);

    // Declared outside the block so that it outlives the editor, which refers to it. Both are gone
    // before the last comparison, which therefore also covers anything written while they close.
    auto processor = std::make_unique<TessalyProcessor>();
    {
        TessalyEditor editor(*processor, nullptr);
        editor.fetchOfflineUserTests();
        const auto& cards = editor.hearingTestsPanel->scrollView->getCards();
        ASSERT_EQ(cards.size(), 2u);
        EXPECT_FALSE(editor.hearingTestsPanel->scrollView->statusLabel.isVisible());
        const ReportItemCard* held = nullptr;
        const ReportItemCard* readable = nullptr;
        // Sorts the two cards by whether they are readable, whatever their order in the list. Were
        // both of one sort, the other pointer would stay null and the ASSERTs below would stop the
        // test.
        for (const auto& card : cards)
            (card->getProps().unreadable.is ? held : readable) = card.get();
        ASSERT_NE(held, nullptr);
        ASSERT_NE(readable, nullptr);

        // It says that it cannot be read, and why, and offers nothing.
        EXPECT_EQ(held->titleLabel.getText(), "Evening");
        EXPECT_EQ(held->statusLabel.getText(),
                  text("stored_file_row_unreadable").replace("{reason}", text("stored_file_reason_permission")));
        EXPECT_FALSE(visibleButton(*held));
        // The handlers are called directly, past the hidden buttons, because hiding alone is not
        // enough: delete must open no confirmation and rename must not start editing. The cast is
        // needed as the card was found through a const list.
        auto& heldCard = const_cast<ReportItemCard&>(*held);
        heldCard.buttonClicked(heldCard.deleteButton.get());
        EXPECT_EQ(heldCard.confirmDialog, nullptr);
        heldCard.buttonClicked(heldCard.renameButton.get());
        EXPECT_FALSE(heldCard.isEditingName());

        // The rest of the list works: the readable test offers its results.
        EXPECT_EQ(readable->getProps().id, 9);
        EXPECT_TRUE(readable->resultsButton->isVisible());
        EXPECT_EQ(editor.findOfflineTestFileById(9), folder.getChildFile("Morning.json"));
        // Two cards but a count of 1: the unreadable test is shown and not counted.
        EXPECT_EQ(
            static_cast<int>(processor->getTree().state.getChildWithName("Transient").getProperty("userTestsCount")),
            1);
    }
    processor.reset();
    EXPECT_TRUE(Standing::of(heldFile) == before) << "the held test was changed";
}

TEST_F(StoredCollections, APresetThatCannotBeReadStaysInTheListSayingWhyAndCannotBeChosen)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    auto processor = std::make_unique<ONYRLimiterAudioProcessor>();
    const auto folder = PathConstants::getSharedQuozFullUserDirectory();
    ASSERT_TRUE(folder.createDirectory().wasOk());
    const auto heldFile = folder.getChildFile("Evening [id=0f8fad5b-d9cb-469f-a165-70867728950e].xml");
    ASSERT_TRUE(storedfiles::put(heldFile, Hostile::otherOwners, goodPreset));
    const auto before = Standing::of(heldFile);

    {
        PresetPanel panel(processor->models(), ProcessorPresets(*processor));
        panel.loadPresetList();
        // Will point at an element of the panel's own list, so it must not be used once that list
        // has been loaded again.
        const PresetPanel::PresetInfo* held = nullptr;
        for (const auto& info : panel.allPresets)
            if (info.file == heldFile)
                held = &info;
        ASSERT_NE(held, nullptr) << "the preset is listed";
        EXPECT_TRUE(held->unreadable.is);
        EXPECT_EQ(held->unreadable.why, RegularFile::Refusal::permission);
        EXPECT_EQ(held->name, "Evening");
        EXPECT_EQ(held->description,
                  text("stored_file_row_unreadable").replace("{reason}", text("stored_file_reason_permission")));

        // Its row in the preset table says so, and clicking it chooses nothing that a load, a
        // save over or a delete could act on.
        panel.selectedSubcategory = held->parameterGroupId;
        panel.populatePresets();
        int row = -1;
        // The table holds rows of other kinds as well, so the kind is checked before the row's
        // preset is compared.
        for (size_t i = 0; i < panel.presetRows.size(); ++i)
            if (panel.presetRows[i].kind == PresetPanel::TableRow::kindPreset
                && panel.presetRows[i].preset.file == heldFile)
                row = static_cast<int>(i);
        ASSERT_GE(row, 0);
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, &panel, &panel, now, {}, now, 1, false);
        // Called with the row's index as the table would on a click. A selection still at -1 after
        // the single and the double click means that neither chose the preset.
        panel.cellClickedForTable(row, 1, click, panel.presetRows);
        EXPECT_EQ(panel.selectedPresetRow, -1);
        panel.cellDoubleClickedForTable(row, panel.presetRows);
        EXPECT_EQ(panel.selectedPresetRow, -1);
    }
    processor.reset();
    EXPECT_TRUE(Standing::of(heldFile) == before) << "the held preset was changed";
}

TEST_F(StoredCollections, TheHeadphoneSearchLeavesAnIndexItCouldNotReadInPlace)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    namespace Cache = UserHeadphoneService;
    const auto index = Cache::Cache::indexFile();
    ASSERT_TRUE(storedfiles::put(index, Hostile::otherOwners, goodIndex));
    ASSERT_TRUE(Cache::Cache::dir().createDirectory().wasOk());
    const auto response = Cache::Cache::responseFile("u1");
    ASSERT_TRUE(storedfiles::put(response, Hostile::otherOwners, "{\"frequency\": [], \"raw\": []}"));
    // A response the program may read, for an entry the index does not have. It is there to be
    // deleted by the search.
    const auto gone = Cache::Cache::responseFile("u0");
    ASSERT_TRUE(gone.replaceWithText("{}"));
    const auto indexBefore = Standing::of(index);
    const auto responseBefore = Standing::of(response);

    // Signed out, the search clears the cache: what it can read goes, what it cannot stays.
    TempSession::setToken({});
    OfflineCataloguePreloadResult result;
    DeviceCataloguePreload::loadOffline(result);
    EXPECT_TRUE(result.userHeadphones.isEmpty());
    // Shows that the clearing did run. Without it, the two unchanged files below could just mean
    // that nothing was tried.
    EXPECT_FALSE(gone.exists());
    EXPECT_TRUE(Standing::of(index) == indexBefore) << "the index was changed";
    EXPECT_TRUE(Standing::of(response) == responseBefore) << "the response was changed";
    // No hold was made by the test itself: the search met the index and recorded this one. It is
    // not forgotten before the signed-in search below, which runs with it in force.
    const auto held = StoredFile::holdOf(index);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->kind, StoredFile::Kind::cache);
    EXPECT_EQ(held->why, RegularFile::Refusal::permission);

    // Signed in, it is bypassed for the session: nothing read from it, nothing written over it.
    TempSession::setToken("signed-in");
    OfflineCataloguePreloadResult again;
    DeviceCataloguePreload::loadOffline(again);
    // goodIndex stands whole in the file with one headphone in it, so an empty result means that
    // the index was passed over.
    EXPECT_TRUE(again.userHeadphones.isEmpty());
    EXPECT_TRUE(Standing::of(index) == indexBefore);
}
