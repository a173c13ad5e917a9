// The settings files of the phone layout and the graph layouts: read and written in
// juce::PropertiesFile's XML form (either reads what the other wrote), and a special file in
// place of the file neither waited for, nor read, nor written over.

#include "common/SettingsFile.h"
#include "common/StoredFile.h"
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
} // namespace
