// The soft-column migrations on fixture trees: the move into the category of each preset's
// algorithm, the stale-copy clean-up, the folder clean-up and the failures in between.

#include "services/migration/SoftColumnPresets.h"
#include "tests/migration/MigrationFixtures.h"

#include "common/AtomicTextFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace
{
using namespace Migration;
using namespace migrationtest;

// Runs the move and the clean-up of stale copies against real files under a temporary home. A test
// writes presets into the old folder, and where it matters into SOFT_LEGACY or SOFT_MVP2, then
// asks a definition what is pending, runs it and checks the counts, the log and the files left on
// disk. Both definitions work on the same folders, so a file that has a newer copy belongs to the
// clean-up and the rest to the move. Some tests change the files from inside the progress
// callback, to check that a run judges each file when it reaches it and not from its first
// listing.
class SoftColumnPresetsTest : public ::testing::Test
{
protected:
    static juce::File source(const juce::String& name)
    {
        return SoftColumnPresets::sourceDirectory().getChildFile(name);
    }
    static juce::File legacy(const juce::String& name)
    {
        return SoftColumnPresets::targetDirectory("SOFT_LEGACY").getChildFile(name);
    }
    static juce::File mvp2(const juce::String& name)
    {
        return SoftColumnPresets::targetDirectory("SOFT_MVP2").getChildFile(name);
    }

    // Detects first and hands the count on as the total, so the run starts from the state on disk
    // at this moment. The caller's counter is raised once per progress call and is not reset here:
    // a test that runs twice with one counter sees the sum.
    static Result run(const Definition& definition, int& steps)
    {
        Progress progress;
        progress.total = definition.detect();
        progress.onProgress = [&steps](int, int) { ++steps; };
        return definition.run(progress);
    }

    // Takes a copy, so the caller's log keeps its order. Needed where several files are handled in
    // one run, as the tests do not rely on the order in which the folder lists them.
    static std::vector<std::string> sorted(std::vector<std::string> lines)
    {
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // Declared before the definitions because members are built in this order and destroyed in
    // reverse: the temporary home exists before either definition is made and outlives both.
    tessaly::test::TempHome home;
    Definition move = SoftColumnPresets::makeDefinition({}, {});
    Definition staleCopies = SoftColumnPresets::makeStaleCopiesDefinition();
};

// The empty case for both definitions: a missing old folder is not an error. It gives zero counts,
// an empty log, no change and not a single progress call.
TEST_F(SoftColumnPresetsTest, WithoutTheOldFolderNothingIsPendingOrDone)
{
    EXPECT_EQ(move.detect(), 0);
    EXPECT_EQ(staleCopies.detect(), 0);
    int steps = 0;
    for (const auto* definition : {&move, &staleCopies})
    {
        const auto result = run(*definition, steps);
        EXPECT_EQ(result.migrated + result.skipped + result.failed, 0);
        EXPECT_TRUE(result.log.empty());
        EXPECT_FALSE(result.changed);
    }
    EXPECT_EQ(steps, 0);
}

TEST_F(SoftColumnPresetsTest, EachPresetMovesToTheCategoryOfItsAlgorithmWithARaisedVersion)
{
    struct Case
    {
        const char* file;
        Attributes attributes;
        const char* target;
        int version;
        bool lookupId;
    };
    // The border is 0.5: that value goes to SOFT_MVP2, while 0.49, no value and the word "soft" go
    // to SOFT_LEGACY. Each version is raised by one, so 7 becomes 8 and " +2", read as 2 in spite
    // of the space and sign, becomes 3. A preset given no version here comes out as 2.
    const std::vector<Case> cases{
        {"Warm.xml",
         {{"softSafetyAlgorithm", "0.7"}, {"version", "3"}, {"lookupId", "SOFT_COLUMN"}},
         "SOFT_MVP2",
         4,
         true},
        {"Edge.xml", {{"softSafetyAlgorithm", "0.5"}, {"version", "7"}}, "SOFT_MVP2", 8, false},
        {"Below.xml", {{"softSafetyAlgorithm", "0.49"}}, "SOFT_LEGACY", 2, false},
        {"Plain.xml", {}, "SOFT_LEGACY", 2, false},
        {"Word.xml", {{"softSafetyAlgorithm", "soft"}, {"version", " +2"}}, "SOFT_LEGACY", 3, false},
    };
    for (const auto& c : cases)
        writeXml(source(c.file), softPreset(c.attributes));
    EXPECT_EQ(move.detect(), static_cast<int>(cases.size()));
    // None of these files has a copy in a new folder, so all five belong to the move and the
    // clean-up has nothing to do.
    EXPECT_EQ(staleCopies.detect(), 0);

    int steps = 0;
    // One second of slack, so that a time stamp cut to whole seconds would still not count as
    // older than the start of the run.
    const auto before = juce::Time::currentTimeMillis() - 1000;
    const auto result = run(move, steps);
    EXPECT_EQ(result.migrated, static_cast<int>(cases.size()));
    EXPECT_EQ(result.failed + result.skipped, 0);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(steps, static_cast<int>(cases.size()));

    std::vector<std::string> expectedLines;
    for (const auto& c : cases)
    {
        expectedLines.push_back(std::string("moved ") + c.file + " -> " + c.target + " (v" + std::to_string(c.version)
                                + ")");
        const auto moved = SoftColumnPresets::targetDirectory(c.target).getChildFile(c.file);
        const auto xml = readXml(moved);
        // Ends the test on a missing file, since the checks below go through the pointer.
        ASSERT_NE(xml, nullptr) << c.file;
        EXPECT_EQ(xml->getStringAttribute("category"), c.target) << c.file;
        EXPECT_EQ(xml->getStringAttribute("parameterGroupId"), c.target) << c.file;
        EXPECT_EQ(xml->getStringAttribute("version"), juce::String(c.version)) << c.file;
        // An existing lookupId is rewritten to the new category, but none is added to a preset
        // that had none: only Warm.xml carries one afterwards.
        EXPECT_EQ(xml->hasAttribute("lookupId"), c.lookupId) << c.file;
        if (c.lookupId)
        {
            EXPECT_EQ(xml->getStringAttribute("lookupId"), c.target);
        }
        EXPECT_GE(juce::Time::fromISO8601(xml->getStringAttribute("client_updated_at")).toMilliseconds(), before);
        EXPECT_EQ(xml->getStringAttribute("name"), "Soft"); // everything else stays
        // Pins the exact first bytes of the written file, the CRLF after the declaration included,
        // which a check on the parsed XML would not notice.
        EXPECT_TRUE(moved.loadFileAsString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    }
    EXPECT_EQ(sorted(result.log), sorted(expectedLines));
    // Nothing was left: the old folder is gone.
    EXPECT_FALSE(SoftColumnPresets::sourceDirectory().exists());
    EXPECT_EQ(move.detect(), 0);
}

// Sorts four old files by who owns them. Warm.xml is v2 against a v3 with the same preset_uuid, so
// it is stale. Same.xml meets an equal version, which is not newer. NoId.xml has no preset_uuid,
// so the v9 file beside it cannot be recognised as its copy. broken.xml cannot be read at all.
TEST_F(SoftColumnPresetsTest, AFileWithANewerCopyIsTheCleanUpsAndIsRemovedByIt)
{
    writeXml(source("Warm.xml"), softPreset({{"preset_uuid", "u-1"}, {"version", "2"}}));
    writeXml(mvp2("Warm.xml"), softPreset({{"preset_uuid", "u-1"}, {"version", "3"}}));
    writeXml(source("Same.xml"), softPreset({{"preset_uuid", "u-2"}, {"version", "3"}}));
    writeXml(legacy("Same.xml"), softPreset({{"preset_uuid", "u-2"}, {"version", "3"}})); // not newer
    writeXml(source("NoId.xml"), softPreset({{"version", "1"}}));
    writeXml(legacy("NoId copy.xml"), softPreset({{"version", "9"}}));
    writeFile(source("broken.xml"), "not a preset");

    // Starts at a value no lookup gives, so the checks show that the call writes it each time: 3
    // when a newer copy is found, and back to 0 when none is.
    int version = -1;
    EXPECT_EQ(SoftColumnPresets::newerCopyOf(source("Warm.xml"), version), mvp2("Warm.xml"));
    EXPECT_EQ(version, 3);
    EXPECT_EQ(SoftColumnPresets::newerCopyOf(source("Same.xml"), version), juce::File());
    EXPECT_EQ(version, 0);
    EXPECT_EQ(SoftColumnPresets::newerCopyOf(source("NoId.xml"), version), juce::File());
    EXPECT_EQ(staleCopies.detect(), 1);
    // Same.xml, NoId.xml and broken.xml; Warm.xml is left out because it has a newer copy.
    EXPECT_EQ(move.detect(), 3); // the broken file counts for the move and keeps it pending

    int steps = 0;
    const auto result = run(staleCopies, steps);
    // A removed stale copy counts as skipped, not as migrated, and leaves changed false, although
    // a file is gone from the old folder. Code that reads the result must not take changed for
    // "something was deleted".
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.migrated + result.failed, 0);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(result.log, (std::vector<std::string>{"removed stale copy Warm.xml (v3 already in SOFT_MVP2)"}));
    EXPECT_FALSE(source("Warm.xml").exists());
    EXPECT_TRUE(source("Same.xml").existsAsFile());
    // Three files are still in it, so the clean-up must leave the folder for the move.
    EXPECT_TRUE(SoftColumnPresets::sourceDirectory().isDirectory());

    // The move then writes the rest; the broken file fails and keeps the folder.
    const auto moved = run(move, steps);
    // Same.xml and NoId.xml. The v3 of Same.xml in the new folder is no obstacle: it is the same
    // preset and not newer, so the move raises the old one to v4 and writes over it.
    EXPECT_EQ(moved.migrated, 2);
    EXPECT_EQ(moved.failed, 1);
    EXPECT_NE(std::find(moved.log.begin(), moved.log.end(),
                        "failed: not valid XML: " + source("broken.xml").getFullPathName().toStdString()),
              moved.log.end());
    EXPECT_EQ(rootAttribute(legacy("Same.xml"), "version"), "4"); // same preset, replaced
    EXPECT_TRUE(SoftColumnPresets::sourceDirectory().isDirectory());
}

TEST_F(SoftColumnPresetsTest, WhatChangesWhileTheCleanUpOrTheMoveRunsIsJudgedAsItIsThen)
{
    // After the first item a run handles, the listener (or a sync tool) writes a newer version of
    // every other old copy, or puts another preset in place of every newer copy: what was stale
    // when the run listed it is no longer, and is kept.
    struct Case
    {
        const char* what;
        bool cleanUp; // the clean-up, else the move
        bool sourceChanges;
    };
    // In the first two cases the clean-up must keep the two files it has not reached yet. In the
    // third the move meets a newer copy first and removes the old file, then has to write the
    // other two, whose newer copies have meanwhile been replaced by someone else's preset.
    const std::vector<Case> cases{{"a newer version written into the old folder", true, true},
                                  {"another preset put in the newer copy's place", true, false},
                                  {"another preset put in the newer copy's place, the move", false, false}};
    const std::vector<juce::String> names{"A.xml", "B.xml", "C.xml"};
    for (const auto& c : cases)
    {
        for (const auto& name : names)
        {
            const auto uuid = "u-" + name.upToFirstOccurrenceOf(".", false, false);
            writeXml(source(name), softPreset({{"preset_uuid", uuid}, {"version", "1"}}));
            writeXml(legacy(name), softPreset({{"preset_uuid", uuid}, {"version", "2"}}));
        }
        // Both operands are members of the same type, so this refers to the chosen definition and
        // copies nothing.
        const auto& definition = c.cleanUp ? staleCopies : move;
        Progress progress;
        // Three for the clean-up but zero for the move, as at this point every old file has a
        // newer copy.
        progress.total = definition.detect();
        // Acts once, after the first file is handled. Which file that was is not assumed: those
        // still in the old folder are the ones not yet reached, and only they or their copies are
        // changed.
        progress.onProgress = [&](int done, int) {
            if (done != 1)
                return;
            for (const auto& name : names)
                if (source(name).existsAsFile())
                {
                    const auto uuid = "u-" + name.upToFirstOccurrenceOf(".", false, false);
                    if (c.sourceChanges)
                        writeXml(source(name), softPreset({{"preset_uuid", uuid}, {"version", "9"}}));
                    else
                        writeXml(legacy(name), softPreset({{"preset_uuid", "someone-else"}, {"version", "2"}}));
                }
        };
        const auto result = definition.run(progress);
        // Only the first file was still stale when its turn came. A run that trusted its opening
        // list would skip all three and lose the other two.
        EXPECT_EQ(result.skipped, 1) << c.what;
        EXPECT_EQ(result.failed, 0) << c.what;
        int left = 0;
        for (const auto& name : names)
            if (source(name).existsAsFile())
            {
                ++left;
                if (c.sourceChanges)
                {
                    EXPECT_EQ(rootAttribute(source(name), "version"), "9") << c.what;
                }
            }
        // The move writes what it kept into the new folder beside the other preset.
        if (!c.cleanUp)
            left += static_cast<int>(result.migrated);
        // Two presets must survive in each case. The clean-up leaves them in the old folder, which
        // gives 2 + 0; the move takes them out of it and counts them as migrated, which gives 0 +
        // 2.
        EXPECT_EQ(left, 2) << c.what;
        // The cases share one temporary home, so both folders are emptied before the next one. The
        // call also succeeds for a folder that is already gone, as the old one is after a complete
        // move.
        for (const auto& folder :
             {SoftColumnPresets::sourceDirectory(), SoftColumnPresets::targetDirectory("SOFT_LEGACY")})
            ASSERT_TRUE(folder.deleteRecursively());
    }
}

TEST_F(SoftColumnPresetsTest, ANewerCopyThatArrivesWhileTheMoveRunsIsNeverWrittenOver)
{
    // After the move's first preset, a sync brings a newer version of each other one into the new
    // folder under its own name: each is kept, and its old copy goes as a stale one.
    const std::vector<juce::String> names{"A.xml", "B.xml", "C.xml"};
    const auto uuidOf = [](const juce::String& name) { return "u-" + name.upToFirstOccurrenceOf(".", false, false); };
    for (const auto& name : names)
        writeXml(source(name), softPreset({{"preset_uuid", uuidOf(name)}, {"version", "1"}}));
    Progress progress;
    // Three this time: nothing has a newer copy until the callback brings two in, after the run
    // has begun.
    progress.total = move.detect();
    progress.onProgress = [&](int done, int) {
        if (done == 1)
            for (const auto& name : names)
                if (source(name).existsAsFile())
                    writeXml(legacy(name), softPreset({{"preset_uuid", uuidOf(name)}, {"version", "9"}}));
    };
    const auto result = move.run(progress);
    // The first file moves as v2. The other two find a v9 of their own preset when their turn
    // comes, so they are skipped and their old files removed, which lets the folder go as well.
    EXPECT_EQ(result.migrated, 1);
    EXPECT_EQ(result.skipped, 2);
    // Counts the v9 files instead of naming them, because it is not fixed which preset was moved
    // first.
    int newer = 0;
    for (const auto& name : names)
        newer += rootAttribute(legacy(name), "version") == "9" ? 1 : 0;
    EXPECT_EQ(newer, 2);
    EXPECT_FALSE(SoftColumnPresets::sourceDirectory().exists());
}

// Through the link, each preset would look like an old file that also lies in a new folder.
// Warm.xml at v1 would then be stale against Warm v2.xml and be deleted, although both are the
// listener's own files in their proper place.
TEST_F(SoftColumnPresetsTest, AnOldFolderThatIsOneOfTheNewOnesHoldsNothingToMoveOrRemove)
{
    // The old folder a link to a new one: the listener's two versions of a preset there, and
    // another preset, stay as they are, whichever run comes.
    for (const char* target : {"SOFT_LEGACY", "SOFT_MVP2"})
    {
        SCOPED_TRACE(target);
        const auto folder = SoftColumnPresets::targetDirectory(target);
        writeXml(folder.getChildFile("Warm.xml"), softPreset({{"preset_uuid", "u-1"}, {"version", "1"}}));
        writeXml(folder.getChildFile("Warm v2.xml"), softPreset({{"preset_uuid", "u-1"}, {"version", "2"}}));
        writeXml(folder.getChildFile("Cool.xml"), softPreset({{"preset_uuid", "u-2"}, {"version", "3"}}));
        // The link is created at the argument and leads to the folder the call is made on, so the
        // old folder's path now opens the new folder.
        ASSERT_TRUE(folder.createSymbolicLink(SoftColumnPresets::sourceDirectory(), true));
        const auto before = folder.findChildFiles(juce::File::findFiles, false);
        EXPECT_EQ(staleCopies.detect(), 0);
        EXPECT_EQ(move.detect(), 0);
        EXPECT_TRUE(SoftColumnPresets::sourceFiles().empty());
        int steps = 0;
        for (const auto* definition : {&staleCopies, &move})
        {
            const auto result = run(*definition, steps);
            EXPECT_EQ(result.migrated + result.skipped + result.failed, 0);
        }
        EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false).size(), before.size());
        EXPECT_EQ(rootAttribute(folder.getChildFile("Warm.xml"), "version"), "1");
        EXPECT_EQ(rootAttribute(folder.getChildFile("Cool.xml"), "version"), "3");
        EXPECT_TRUE(SoftColumnPresets::sourceDirectory().isSymbolicLink());
        // Deleting a link leaves what it leads to, so the new folder has to be removed separately
        // before the next round.
        ASSERT_TRUE(SoftColumnPresets::sourceDirectory().deleteFile());
        ASSERT_TRUE(folder.deleteRecursively());
    }
}

// The copy in SOFT_LEGACY is found by its preset_uuid, although its file name differs from the old
// one. With newer copies in both new folders the file is still skipped once, and the log names the
// v5.
TEST_F(SoftColumnPresetsTest, TheFirstNewerCopyFoundIsInSoftLegacy)
{
    writeXml(source("Warm.xml"), softPreset({{"preset_uuid", "u-1"}, {"version", "3"}}));
    writeXml(mvp2("Warm.xml"), softPreset({{"preset_uuid", "u-1"}, {"version", "4"}}));
    writeXml(legacy("Warm v5.xml"), softPreset({{"preset_uuid", "u-1"}, {"version", "5"}}));
    int steps = 0;
    const auto result = run(move, steps);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.log, (std::vector<std::string>{"skipped: newer copy (v5) already migrated (Warm.xml)"}));
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(steps, 1); // done can pass total (0) when files had newer copies
}

// Whichever file comes first is moved and becomes v3. The other, still v2, then has a newer copy
// and is removed as stale, so the folder ends up empty and goes too.
TEST_F(SoftColumnPresetsTest, TwoFilesOfOnePresetMoveOnce)
{
    writeXml(source("A.xml"), softPreset({{"preset_uuid", "u-1"}, {"version", "2"}}));
    writeXml(source("B.xml"), softPreset({{"preset_uuid", "u-1"}, {"version", "2"}}));
    int steps = 0;
    const auto result = run(move, steps);
    EXPECT_EQ(result.migrated, 1);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_FALSE(SoftColumnPresets::sourceDirectory().exists());
}

// The v6 under the same name has another preset_uuid, so it is neither a newer copy nor something
// to replace. The moved preset takes the free name Warm (2).xml, and its version still rises from
// 1 to 2.
TEST_F(SoftColumnPresetsTest, AnotherPresetOfTheSameNameIsNeverReplaced)
{
    writeXml(source("Warm.xml"), softPreset({{"preset_uuid", "mine"}, {"version", "1"}}));
    writeXml(legacy("Warm.xml"), softPreset({{"preset_uuid", "theirs"}, {"version", "6"}}));
    int steps = 0;
    const auto result = run(move, steps);
    EXPECT_EQ(result.migrated, 1);
    EXPECT_EQ(result.log,
              (std::vector<std::string>{
                  "moved Warm.xml -> SOFT_LEGACY (v2) as Warm (2).xml (another preset holds Warm.xml there)"}));
    EXPECT_EQ(rootAttribute(legacy("Warm.xml"), "preset_uuid"), "theirs");
    EXPECT_EQ(rootAttribute(legacy("Warm.xml"), "version"), "6");
    EXPECT_EQ(rootAttribute(legacy("Warm (2).xml"), "preset_uuid"), "mine");
    EXPECT_EQ(rootAttribute(legacy("Warm (2).xml"), "version"), "2");
}

TEST_F(SoftColumnPresetsTest, TheOldFolderGoesOnlyWhenNothingOfTheListenersIsLeftInIt)
{
    // What a listener keeps beside the presets, one at a time beside a stale copy: the clean-up
    // that runs by itself at a start removes the copy and leaves the item, and the folder with it.
    struct Case
    {
        const char* what;
        std::function<void()> make;
        const char* name;
    };
    const std::vector<Case> kept{
        {"notes", [] { writeFile(source(".notes.md"), "my notes on these presets"); }, ".notes.md"},
        {"a worktree's pointer", [] { writeFile(source(".git"), "gitdir: /elsewhere/.git/worktrees/presets"); },
         ".git"},
        {"a sync tool's ignore list", [] { writeFile(source(".stignore"), "*.tmp"); }, ".stignore"},
        {"an empty marker folder", [] { ASSERT_TRUE(source(".stfolder").createDirectory()); }, ".stfolder"},
        {"a link",
         [this] {
             // An ASSERT here leaves only this lambda and not the test, and works because the
             // lambda returns void.
             ASSERT_TRUE(home.root.getChildFile("backup").createDirectory());
             ASSERT_TRUE(home.root.getChildFile("backup").createSymbolicLink(source(".backup"), true));
         },
         ".backup"},
        {"the system's own file", [] { writeFile(source(".DS_Store"), "finder"); }, ".DS_Store"},
        {"a visible file", [] { writeFile(source("notes.txt"), "keep me"); }, "notes.txt"},
    };
    // Each round starts with a fresh stale copy and ends by trying both unlink and rmdir on the
    // item. Only the one that fits its kind succeeds, so their results are not checked.
    for (const auto& c : kept)
    {
        writeXml(source("Warm.xml"), softPreset({{"preset_uuid", "u-1"}, {"version", "1"}}));
        writeXml(legacy("Warm.xml"), softPreset({{"preset_uuid", "u-1"}, {"version", "2"}}));
        c.make();
        int steps = 0;
        const auto result = run(staleCopies, steps);
        EXPECT_EQ(result.skipped, 1) << c.what;
        EXPECT_FALSE(source("Warm.xml").exists()) << c.what;
        struct stat entry
        {};
        // lstat looks at the entry itself, so for .backup it proves that the link is still there,
        // not merely the folder it leads to.
        EXPECT_EQ(::lstat(source(c.name).getFullPathName().toRawUTF8(), &entry), 0) << c.what;
        EXPECT_TRUE(SoftColumnPresets::sourceDirectory().isDirectory()) << c.what;
        ::unlink(source(c.name).getFullPathName().toRawUTF8());
        ::rmdir(source(c.name).getFullPathName().toRawUTF8());
    }
    // What the link led to is untouched.
    EXPECT_TRUE(home.root.getChildFile("backup").isDirectory());

    // With nothing left, or only what a write of the program's left when it was cut short, the
    // folder goes.
    const auto leftover = AtomicTextFile::temporaryNameFor(source("Warm.xml"));
    // Unlike the items above, a temporary file under the program's own naming scheme does not hold
    // the folder back: it goes along with it.
    writeFile(leftover, "<PARAMETERS/>");
    EXPECT_TRUE(SoftColumnPresets::removeSourceDirIfEmpty());
    EXPECT_FALSE(SoftColumnPresets::sourceDirectory().exists());
    EXPECT_TRUE(SoftColumnPresets::removeSourceDirIfEmpty()); // nothing to remove is no failure

    // A folder linked in the old one's place is never removed.
    ASSERT_TRUE(home.root.getChildFile("elsewhere").createDirectory());
    // The folder linked to is empty, so the refusal below can only come from the link and not from
    // something found inside.
    ASSERT_TRUE(home.root.getChildFile("elsewhere").createSymbolicLink(SoftColumnPresets::sourceDirectory(), true));
    EXPECT_FALSE(SoftColumnPresets::removeSourceDirIfEmpty());
    EXPECT_TRUE(SoftColumnPresets::sourceDirectory().isSymbolicLink());
}

// Covers a failure in the middle of a run: the remaining files are still handled, the failed one
// keeps its old file, and a second run needs to do only that one.
TEST_F(SoftColumnPresetsTest, AMoveThatFailsHalfWayLosesNothingAndTheNextRunFinishes)
{
    const std::vector<juce::String> names{"A.xml", "B.xml", "C.xml", "D.xml", "E.xml"};
    for (const auto& name : names)
        writeXml(source(name), softPreset({{"preset_uuid", "id-" + name}, {"softSafetyAlgorithm", "0.9"}}));
    // The third file's write fails: a folder stands where it goes.
    ASSERT_TRUE(mvp2("C.xml").createDirectory());

    int steps = 0;
    const auto result = run(move, steps);
    EXPECT_EQ(result.migrated, 4);
    EXPECT_EQ(result.failed, 1);
    EXPECT_NE(std::find(result.log.begin(), result.log.end(),
                        "failed: cannot write " + mvp2("C.xml").getFullPathName().toStdString()),
              result.log.end());
    for (const auto& name : names)
    {
        const auto old = readXml(source(name));
        const auto moved = mvp2(name).existsAsFile() ? readXml(mvp2(name)) : nullptr;
        // The rule the move must keep at every point: a preset is readable in the old folder or in
        // the new one, never in neither and, once the run is over, not in both. For C.xml a folder
        // stands at the new path, so only the old file counts.
        EXPECT_TRUE((old != nullptr) != (moved != nullptr)) << name; // readable in exactly one place
        // Both sides are const pointers of the same type, so this refers to one of them; a
        // unique_ptr could not be copied here.
        const auto& readable = old != nullptr ? old : moved;
        ASSERT_NE(readable, nullptr) << name;
        EXPECT_EQ(readable->getStringAttribute("preset_uuid"), "id-" + name);
    }
    EXPECT_TRUE(SoftColumnPresets::sourceDirectory().isDirectory());
    // Only C.xml is left. What has been moved is no longer in the old folder and cannot be counted
    // again.
    EXPECT_EQ(move.detect(), 1);

    ASSERT_TRUE(mvp2("C.xml").deleteRecursively());
    const auto retry = run(move, steps);
    EXPECT_EQ(retry.migrated, 1);
    // Still v2: the failed attempt did not touch the version in the old file, so the retry raises
    // it once and not twice.
    EXPECT_EQ(retry.log, (std::vector<std::string>{"moved C.xml -> SOFT_MVP2 (v2)"}));
    EXPECT_FALSE(SoftColumnPresets::sourceDirectory().exists());
    EXPECT_EQ(namesIn(SoftColumnPresets::targetDirectory("SOFT_MVP2")),
              (std::vector<std::string>{"A.xml", "B.xml", "C.xml", "D.xml", "E.xml"}));
}

} // namespace
