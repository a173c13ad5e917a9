// The settings files of the phone layout and the graph layouts: read and written in
// juce::PropertiesFile's XML form (either reads what the other wrote), and a special file in
// place of the file neither waited for, nor read, nor written over; a damaged file, or another
// document in its place (a link to the listener's own XML file, or that file copied there), set
// aside once with its notice, and never written over nor through.

#include "common/SettingsFile.h"
#include "common/StoredFile.h"
#include "tests/common/ScopedFileSizeLimit.h"
#include "tests/common/TempHome.h"
#include "tests/support/HostileFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tessaly::test;

namespace
{
juce::PropertiesFile::Options xmlOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    return options;
}

TEST(SettingsFile, ReadsAndWritesWhatJucesPropertiesFileReadsAndWrites)
{
    TempHome home;
    const auto file = home.home.getChildFile("ui.settings");
    const juce::String layout = R"(<GraphLayout mode="1"><Cell x="0" y="1"/></GraphLayout>)";
    {
        juce::PropertiesFile theirs(file, xmlOptions());
        theirs.setValue("step", 15.0);
        theirs.setValue("collapsed", false);
        theirs.setValue("layout", layout);
        ASSERT_TRUE(theirs.saveIfNeeded());
    }
    SettingsFile ours(file);
    EXPECT_DOUBLE_EQ(ours.getDoubleValue("step"), 15.0);
    EXPECT_FALSE(ours.getBoolValue("collapsed", true));
    EXPECT_EQ(ours.getValue("layout"), layout);
    EXPECT_TRUE(ours.saveIfNeeded()) << "nothing changed: nothing to write";

    ours.setValue("step", 8.0);
    ours.removeValue("collapsed");
    ASSERT_TRUE(ours.saveIfNeeded());
    juce::PropertiesFile reread(file, xmlOptions());
    EXPECT_DOUBLE_EQ(reread.getDoubleValue("step"), 8.0);
    EXPECT_FALSE(reread.containsKey("collapsed"));
    EXPECT_EQ(reread.getValue("layout"), layout);
}

TEST(SettingsFile, ASpecialFileInPlaceOfTheSettingsIsNotWaitedForNorWrittenOver)
{
    TempHome home;
    const auto file = home.home.getChildFile("ui.settings");
    const auto beside = StoredFile::besideOf(file);
    for (const auto& form : hostileFiles())
    {
        SCOPED_TRACE(form.what);
        StoredFile::forgetHolds();
        beside.deleteFile();
        ASSERT_TRUE(form.make(file));
        struct stat before
        {};
        ASSERT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &before), 0);
        std::unique_ptr<SettingsFile> settings;
        EXPECT_LT(bytesReadBy("opening the settings", [&] { settings = std::make_unique<SettingsFile>(file); }),
                  messageThreadReadBudget);
        EXPECT_EQ(settings->getAllProperties().size(), 0);
        settings->setValue("step", 10.0);
        // Whatever stands there stays; the settings go beside it, and are read from there.
        EXPECT_TRUE(settings->saveIfNeeded());
        struct stat after
        {};
        ASSERT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_DOUBLE_EQ(SettingsFile(file).getDoubleValue("step"), 10.0);
        EXPECT_TRUE(beside.existsAsFile());
    }
    StoredFile::forgetHolds();
}

TEST(SettingsFile, AnotherDocumentOrADamagedOneIsSetAsideOnceAndNeverWrittenOver)
{
    TempHome home;
    const auto file = home.home.getChildFile("Music/corvane/product/TESSALY/state/graph_layout.settings");
    const auto thesis = home.home.getChildFile("Documents/thesis.settings");
    ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk()
                && thesis.getParentDirectory().createDirectory().wasOk());
    struct Case
    {
        const char* what;
        const char* bytes;
        bool asLink;
    };
    const Case cases[] = {
        {"a link to another document", "<thesis>chapter one</thesis>", true},
        {"another document", "<thesis>chapter one</thesis>", false},
        {"cut short", "<PROPERTIES><VALUE name=\"new_instance_layout\" va", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredFile::forgetHolds();
        file.deleteFile();
        file.getSiblingFile(file.getFileName() + ".unreadable").deleteFile();
        ASSERT_TRUE(thesis.replaceWithText(c.bytes, false, false, nullptr));
        if (c.asLink)
        {
            ASSERT_EQ(::symlink(thesis.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
        }
        else
            ASSERT_TRUE(thesis.copyFileTo(file));

        for (int read = 0; read < 3; ++read)
        {
            SettingsFile settings(file);
            EXPECT_EQ(settings.getAllProperties().size(), read == 0 ? 0 : 1);
            settings.setValue("step", 10.0 + read);
            EXPECT_TRUE(settings.saveIfNeeded());
        }
        ASSERT_EQ(StoredFile::keptCopies().size(), 1u);
        const auto kept = StoredFile::keptCopies()[0];
        EXPECT_EQ(kept.what, SettingsFile::resetTexts);
        EXPECT_EQ(kept.copy.loadFileAsString(), c.bytes);
        EXPECT_EQ(thesis.loadFileAsString(), c.bytes) << "what the link leads to stays byte for byte";
        EXPECT_FALSE(file.isSymbolicLink());
        EXPECT_DOUBLE_EQ(SettingsFile(file).getDoubleValue("step"), 12.0);
    }
    StoredFile::forgetHolds();
}

// Another document whose copy cannot be kept (the disk takes small writes, not the copy): the
// file stays as it is, and each later start goes on from the settings kept beside it.
TEST(SettingsFile, AFileWhoseCopyCannotBeKeptIsLeftAndTheNextReadGoesOnFromBesideIt)
{
    TempHome home;
    const auto file = home.home.getChildFile("Music/corvane/product/TESSALY/state/graph_layout.settings");
    ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
    const juce::String thesis = "<thesis>" + juce::String::repeatedString("chapter ", 16384) + "</thesis>";
    ASSERT_TRUE(file.replaceWithText(thesis));
    const ScopedFileSizeLimit full(64 * 1024);
    ASSERT_TRUE(full.active);
    for (int start = 0; start < 3; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        StoredFile::forgetHolds(); // a new process
        SettingsFile settings(file);
        EXPECT_EQ(settings.getAllProperties().size(), start == 0 ? 0 : 1);
        if (start > 0)
            EXPECT_DOUBLE_EQ(settings.getDoubleValue("step"), 10.0 + start - 1);
        settings.setValue("step", 10.0 + start);
        EXPECT_TRUE(settings.saveIfNeeded());
        EXPECT_EQ(file.loadFileAsString(), thesis);
    }
    StoredFile::forgetHolds();
}
} // namespace
