// The preset browser's scan: which files are listed, under which name, group and category, the
// placeholders of empty categories, the order, the dates, and what follows a scan.

#include "tests/presets/browser/BrowserTestSupport.h"

#include "services/inbox/InboxRegistry.h"
#include "common/LocaleManager.h"
#include "common/Md5Digest.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "common/FolderWalk.h"
#include "common/StoredFileTexts.h"
#include "services/presets/PresetService.h"

#include <sys/stat.h>

#include <map>
#include <thread>

using namespace browsertest;

namespace
{
class PresetScan : public BrowserFixture
{
protected:
    /** A SIMPLE_L1 preset in the chosen folder, with the given uuid ("-" for none). */
    juce::File simplePreset(const juce::String& name, bool factory, const juce::String& uuid)
    {
        Header header;
        header.name = name;
        header.groupId = "SIMPLE_L1";
        header.factory = factory;
        header.uuid = uuid;
        return writePreset(limiterFolder("SIMPLE_L1", factory), groupDocument(*processor, "SIMPLE_L1"), header);
    }

    bool listed(const juce::String& name) const
    {
        for (const auto& info : panel->allPresets)
            if (info.name == name)
                return true;
        return false;
    }
};
} // namespace

TEST_F(PresetScan, UserPresetsNeedAWellFormedIdentityFactoryOnesDoNot)
{
    struct Case
    {
        const char* name;
        bool factory;
        const char* uuid;
        bool listed;
    };
    const Case cases[] = {
        {"user without uuid", false, "-", false},
        {"user with 35 characters", false, "0123456-89ab-cdef-0123-456789abcdef", false},
        {"user with a hyphen misplaced", false, "01234567-89abc-def0-1234-56789abcdef", false},
        {"user with a letter outside hex", false, "01234567-89ab-cdef-0123-456789abcdeg", false},
        {"user well formed", false, "01234567-89AB-cdef-0123-456789abcdef", true},
        {"factory without uuid", true, "-", true},
        {"factory with 35 characters", true, "0123456-89ab-cdef-0123-456789abcdef", true},
    };
    for (const auto& c : cases)
        simplePreset(c.name, c.factory, c.uuid);
    makePanel().loadPresetList();
    for (const auto& c : cases)
        EXPECT_EQ(listed(c.name), c.listed) << c.name;
}

TEST_F(PresetScan, NamesDescriptionsAndCategoriesFollowTheFileAndItsFolder)
{
    // A file without a "name": the file name less its id token.
    auto nameless = groupDocument(*processor, "SIMPLE_L1");
    limiterFolder("SIMPLE_L1", true).createDirectory();
    const auto namelessFile = limiterFolder("SIMPLE_L1", true).getChildFile("Deep Bass [id=abc].xml");
    ASSERT_TRUE(PresetService::writePresetFile(namelessFile, nameless));

    Header crossfeed;
    crossfeed.name = "Wide";
    crossfeed.groupId = "CROSSFEED";
    writeOfKind(*processor, crossfeed);

    Header ownWord;
    ownWord.name = "Own Word";
    ownWord.groupId = "SIMPLE_L1";
    ownWord.category = "MYWORD";
    writeOfKind(*processor, ownWord);

    Header nested = crossfeed;
    nested.name = "Nested";
    writePreset(kindFolder("CROSSFEED", false).getChildFile("deeper").getChildFile("down"),
                groupDocument(*processor, "CROSSFEED"), nested);

    makePanel().loadPresetList();
    struct Expect
    {
        const char* name;
        const char* group;
        const char* category;
        const char* description;
    };
    for (const auto& e : {Expect{"Deep Bass", "SIMPLE_L1", "SIMPLE_L1", "Factory SIMPLE_L1 preset"},
                          Expect{"Wide", "CROSSFEED", "CROSSFEED", "User CROSSFEED preset"},
                          Expect{"Own Word", "SIMPLE_L1", "MYWORD", "User MYWORD preset"},
                          Expect{"Nested", "CROSSFEED", "CROSSFEED", "User CROSSFEED preset"}})
    {
        const auto info = recordNamed(e.name);
        EXPECT_EQ(info.parameterGroupId, e.group) << e.name;
        EXPECT_EQ(info.category, e.category) << e.name;
        EXPECT_EQ(info.description, e.description) << e.name;
    }

    // A word of its own groups the preset under that word in the limiter tables: not under its
    // folder's group.
    panel->buildL1TableStructure();
    EXPECT_FALSE(idsOf(panel->limiterPass1Rows).contains("Own Word"));
}

TEST_F(PresetScan, EmptyCategoriesGetOnePlaceholderEach)
{
    simplePreset("One Simple", true, "-"); // SIMPLE_L1 holds a preset, SIMPLE_L2 none
    makePanel().loadPresetList();

    auto placeholdersOf = [this](const juce::String& category) {
        juce::StringArray names;
        for (const auto& info : panel->allPresets)
            if (info.category == category && info.name.startsWith("["))
                names.add(info.name);
        return names;
    };
    EXPECT_EQ(placeholdersOf("SIMPLE_L2"), juce::StringArray("[SIMPLE_L2 - No Presets Available]"));
    EXPECT_TRUE(placeholdersOf("SIMPLE_L1").isEmpty());
    EXPECT_TRUE(placeholdersOf("SOFT_COLUMN").isEmpty());
    for (const char* category : {"GRAPHS_FULL", "GRAPHS_SPLIT", "COLOR", "ADAPT_IN", "MBE_CR", "EQ_FULL"})
        EXPECT_EQ(placeholdersOf(category).size(), 1) << category;

    const auto placeholder = recordNamed("[SIMPLE_L2 - No Presets Available]");
    EXPECT_EQ(placeholder.description, "No presets available for SIMPLE_L2");
    EXPECT_EQ(placeholder.parameterGroupId, "SIMPLE_L2");
    EXPECT_FALSE(placeholder.isFactory);
    EXPECT_EQ(placeholder.file, juce::File());

    // An empty SIMPLE_L1 folder shows its row and its placeholder in the pass-1 table.
    limiterFolder("SIMPLE_L1", true).deleteRecursively();
    panel->loadPresetList();
    panel->buildL1TableStructure();
    const auto rows = idsOf(panel->limiterPass1Rows);
    const int at = rows.indexOf("SIMPLE_L1");
    ASSERT_GE(at, 0);
    EXPECT_EQ(rows[at + 1], "[SIMPLE_L1 - No Presets Available]");
}

TEST_F(PresetScan, TheGroupComesFromThePath)
{
    const auto shared = PathConstants::getSharedDirectory().getChildFile("preset");
    struct Case
    {
        juce::String path;
        const char* group;
    };
    const Case cases[] = {
        {"OnyrOne/META/USER/a.xml", "META_PRESET"},
        {"OnyrOne/FULL/FACTORY/a.xml", "QUOZ_FULL_PRESET"},
        {"OnyrOne/MACRO/USER/a.xml", "MACRO_PRESET"},
        {"OnyrOne/MOBILE/USER/a.xml", "MOOD_PRESET"},
        {"Crossfeed/USER/CROSSFEED/deeper/a.xml", "CROSSFEED"},
        {"Crossfeed/USER/a.xml", "FULL_STATE"},
        {"Color/USER/COLOR/a.xml", "COLOR"},
        {"Graphs/USER/SPLIT/a.xml", "GRAPHS_SPLIT"},
        {"Graphs/FACTORY/FULL/a.xml", "GRAPHS_FULL"},
        {"CorrectiveEq/USER/POSTDSPEQ/a.xml", "POSTDSPEQ"},
        {"Limiter/USER/FULL_STATE/a.xml", "FULL_STATE"},
        {"Limiter/USER/SOFT_MVP2/a.xml", "SOFT_MVP2"},
        {"Limiter/USER/ADAPT_IN/a.xml", "ADAPT_IN"},
        {"Limiter/USER/simple_l1/my preset.xml", "FULL_STATE"},
        {"Eq/USER/BASE/a.xml", "HC_BASE"},
        {"Eq/FACTORY/MBE_MS/a.xml", "MBE_MS"},
        {"Eq/FACTORY/MBE_MSS/a.xml", "MBE_MSS"},
        {"elsewhere/My Onyr L2 take.xml", "ONYR_PASS1_L2"},
        {"elsewhere/onyr l1 and l2.xml", "ONYR_PASS1_L1"},
        {"elsewhere/standard_l2.xml", "STANDARD_L2"},
        {"elsewhere/simple.xml", "FULL_STATE"},
        {"elsewhere/drive adapt.xml", "DRIVE_REDUCTION"},
        {"elsewhere/output stage.xml", "SOFT_COLUMN"},
        {"elsewhere/my postdspeq.xml", "POSTDSPEQ"},
        {"elsewhere/whatever.xml", "FULL_STATE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetPanel::detectParameterGroupFromPath(shared.getChildFile(c.path)), c.group) << c.path;
}

TEST_F(PresetScan, RecordsAreOrderedByCategoryThenNameAndCarryTheirDateAndProfile)
{
    for (const char* name : {"beta", "Beta", "alpha", "Alpha"})
        simplePreset(name, true, "-");
    Header colour;
    colour.name = "Colour";
    colour.groupId = "COLOR";
    colour.factory = true;
    writeOfKind(*processor, colour);
    Header wide;
    wide.name = "Wide";
    wide.groupId = "CROSSFEED";
    writeOfKind(*processor, wide);
    Header eq;
    eq.name = "Eq";
    eq.groupId = "EQ_FULL";
    writeOfKind(*processor, eq);

    // Dates: the stamp, the file's time when there is none, nothing for one that cannot be read.
    Header stamped = eq;
    stamped.name = "Stamped";
    stamped.updatedAt = "2026-03-05T10:00:00Z";
    writeOfKind(*processor, stamped);
    Header unreadable = eq;
    unreadable.name = "Unreadable";
    unreadable.updatedAt = "not a time";
    writeOfKind(*processor, unreadable);
    Header unstamped = eq;
    unstamped.name = "Unstamped";
    unstamped.updatedAt = " ";
    const auto unstampedFile = writeOfKind(*processor, unstamped);
    unstampedFile.setLastModificationTime(juce::Time(2025, 10, 9, 12, 0));

    // Profiles: the slot-0 name, else the stem of its path without the id token.
    auto withProfile = groupDocument(*processor, "EQ_FULL");
    auto* slot = withProfile.createNewChildElement("EQ_PARAMS");
    slot->setAttribute("htProfile0Path", "/profiles/Left Ear [id=1234].csv");
    Header profiled = eq;
    profiled.name = "Profiled";
    writePreset(eqFolder("EQ_FULL", false), withProfile, profiled);

    makePanel().loadPresetList();
    juce::StringArray order;
    for (const auto& info : panel->allPresets)
        if (!info.name.startsWith("["))
            order.add(info.category + "/" + info.name);
    EXPECT_LT(order.indexOf("COLOR/Colour"), order.indexOf("CROSSFEED/Wide"));
    EXPECT_LT(order.indexOf("CROSSFEED/Wide"), order.indexOf("EQ_FULL/Eq"));
    EXPECT_LT(order.indexOf("SIMPLE_L1/Alpha"), order.indexOf("SIMPLE_L1/Beta"));
    EXPECT_LT(order.indexOf("SIMPLE_L1/Beta"), order.indexOf("SIMPLE_L1/alpha"));
    EXPECT_LT(order.indexOf("SIMPLE_L1/alpha"), order.indexOf("SIMPLE_L1/beta"));

    EXPECT_EQ(recordNamed("Stamped").dateText, "05 Mar");
    EXPECT_EQ(recordNamed("Unreadable").dateText, "");
    EXPECT_EQ(recordNamed("Unstamped").dateText, "09 Nov");
    EXPECT_EQ(recordNamed("Profiled").profileName, "Left Ear");
    EXPECT_EQ(recordNamed("Eq").profileName, "");

    // The date is written in the language of the scan, never in English month names.
    struct Case
    {
        const char* language;
        const char* stamped;
        const char* unstamped;
    };
    for (const auto& c :
         {Case{"de", "05. März", "09. Nov."}, Case{"jp", "3月5日", "11月9日"}, Case{"fr", "05 mars", "09 nov."}})
    {
        LocaleManager::getInstance().loadLocale(c.language);
        panel->loadPresetList();
        EXPECT_EQ(recordNamed("Stamped").dateText, juce::String::fromUTF8(c.stamped)) << c.language;
        EXPECT_EQ(recordNamed("Unstamped").dateText, juce::String::fromUTF8(c.unstamped)) << c.language;
    }
    LocaleManager::getInstance().loadLocale("en");
}

TEST_F(PresetScan, FilesThatCannotBeReadAreListedAsSuchAndFolderLoopsAreFollowedOnce)
{
    StoredFile::forgetHolds();
    simplePreset("Survivor", true, "-");
    const auto folder = limiterFolder("SIMPLE_L1", true);
    // A file far larger than any preset, a file that is no XML, a FIFO, and a link back up.
    folder.getChildFile("huge.xml")
        .replaceWithText("<PARAMETERS name=\"Huge\">" + juce::String::repeatedString("x", 17 * 1024 * 1024)
                         + "</PARAMETERS>");
    folder.getChildFile("broken.xml").replaceWithText("<PARAMETERS name=\"Broken\"");
    ASSERT_EQ(::mkfifo(folder.getChildFile("pipe.xml").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE(folder.getParentDirectory().createSymbolicLink(folder.getChildFile("loop"), true));

    makePanel().loadPresetList();
    int survivors = 0;
    std::map<juce::String, StoredFileTexts::Unreadable> unreadable;
    for (const auto& info : panel->allPresets)
    {
        survivors += info.name == "Survivor" ? 1 : 0;
        if (info.unreadable.is)
            unreadable[info.name] = info.unreadable;
    }
    EXPECT_EQ(survivors, 1); // the loop leads to the folder once
    // Each stays in the list under its file name, saying why it cannot be read.
    ASSERT_EQ(unreadable.size(), 3u);
    EXPECT_EQ(unreadable["huge"].why, RegularFile::Refusal::tooLarge);
    EXPECT_EQ(unreadable["pipe"].why, RegularFile::Refusal::notAFile);
    EXPECT_TRUE(unreadable["broken"].damaged);
    EXPECT_TRUE(alertTexts().isEmpty());
    StoredFile::forgetHolds();
}

TEST_F(PresetScan, MigrationsAndTheInboxFollowOnlyScansOnTheMessageThread)
{
    makePanel();
    // A stale copy for the automatic clean-up, and an account for the inbox to notice.
    Header stale;
    stale.name = "Stale";
    stale.groupId = "SOFT_COLUMN";
    stale.uuid = "11111111-2222-3333-4444-555555555555";
    const auto staleFile = writeOfKind(*processor, stale);
    Header newer = stale;
    newer.groupId = "SOFT_LEGACY";
    auto document = groupDocument(*processor, "SOFT_LEGACY");
    const auto newerFile = writePreset(limiterFolder("SOFT_LEGACY", false), document, newer);
    auto newerRoot = PresetService::parsePresetFile(newerFile);
    newerRoot->setAttribute("version", 2);
    ASSERT_TRUE(PresetService::writePresetFile(newerFile, *newerRoot));
    const auto session = PathConstants::getFreeTokenDataFile();
    session.getParentDirectory().createDirectory();
    session.replaceWithText("{\"userEmailAddress\": \"listener@example.com\"}");

    std::thread worker([this] { panel->loadPresetList(); });
    worker.join();
    EXPECT_TRUE(staleFile.existsAsFile());
    ASSERT_NE(processor->getInboxRegistry(), nullptr);
    EXPECT_EQ(processor->getInboxRegistry()->accountKey, "anon");

    panel->loadPresetList();
    // The clean-up is found and made beside the message thread.
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return !staleFile.existsAsFile(); }, 10000));
    EXPECT_EQ(processor->getInboxRegistry()->accountKey, Md5Digest::hexOfUtf8("listener@example.com"));
}

// The panel's own scans (its construction, a refresh) walk the preset folders beside the message
// thread, never on it, a folder linked into a preset folder once and a loop not round; the records
// and the rebuilt tables arrive there, and a scan made meanwhile is not undone by an older one.
TEST_F(PresetScan, ThePanelsOwnScansWalkBesideTheMessageThreadAndArriveWithTheTables)
{
    simplePreset("Survivor", true, "-");
    const auto folder = limiterFolder("SIMPLE_L1", true);
    ASSERT_TRUE(folder.getParentDirectory().createSymbolicLink(folder.getChildFile("loop"), true));
    const int before = FolderWalk::walksOnMessageThread();

    auto& p = makePanel();
    EXPECT_EQ(FolderWalk::walksOnMessageThread(), before);
    EXPECT_TRUE(listed("Survivor"));
    EXPECT_FALSE(p.masterRows.empty()) << "the tables come with the records";

    simplePreset("Later", true, "-");
    p.refreshPresetList();
    settle();
    EXPECT_TRUE(listed("Later"));
    EXPECT_EQ(FolderWalk::walksOnMessageThread(), before);

    // A refresh on its way when the records are read at once (a save's own rescan): the older
    // scan that arrives after is dropped.
    p.refreshPresetList();
    tessaly::test::pumpUntil([&] { return p.isScanning(); });
    simplePreset("Newest", true, "-");
    p.loadPresetList();
    settle();
    EXPECT_TRUE(listed("Newest"));
}
