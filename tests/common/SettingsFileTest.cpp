// The settings files of the phone layout and the graph layouts: read and written in
// juce::PropertiesFile's XML form (either reads what the other wrote), and a special file in
// place of the file neither waited for nor read.

#include "common/SettingsFile.h"
#include "tests/common/TempHome.h"
#include "tests/support/HostileFiles.h"

#include <gtest/gtest.h>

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

TEST(SettingsFile, ASpecialFileInPlaceOfTheSettingsIsNotWaitedFor)
{
    TempHome home;
    const auto file = home.home.getChildFile("ui.settings");
    for (const auto& form : hostileFiles())
    {
        SCOPED_TRACE(form.what);
        ASSERT_TRUE(form.make(file));
        std::unique_ptr<SettingsFile> settings;
        EXPECT_LT(timeOf([&] { settings = std::make_unique<SettingsFile>(file); }), messageThreadBudget);
        EXPECT_EQ(settings->getAllProperties().size(), 0);
        settings->setValue("step", 10.0);
        // A folder stays a folder; anything else is replaced by the settings written.
        EXPECT_EQ(settings->saveIfNeeded(), juce::String(form.what) != "a folder");
    }
}
} // namespace
