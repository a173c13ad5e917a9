// The phone-style layout's preferences file and the CSS colour text.

#include "common/PathConstants.h"
#include "tests/common/TempHome.h"
#include "ui/widgets/CssHex.h"
#include "ui/widgets/MobileStepperPreferences.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using tessaly::test::TempHome;

// Each test gets its own home folder, but the preferences are cached in static state. Reloading on
// both sides of a test drops that cache, so no value passes from one test to the next.
class Preferences : public ::testing::Test
{
protected:
    TempHome home;

    void SetUp() override { MobileStepperPreferences::reloadFromFile(); }
    void TearDown() override { MobileStepperPreferences::reloadFromFile(); }

    // Spells the path out instead of asking MobileStepperPreferences, so the tests also check
    // where the file is kept.
    static juce::File settingsFile()
    {
        return PathConstants::getPreferredProductDirectory().getChildFile("state/mobile_ui.settings");
    }
    /** Writes the file as another process would, with the same options. */
    static void store(const char* key, const juce::var& value)
    {
        juce::PropertiesFile file(MobileStepperPreferences::getSettingsFile(),
                                  MobileStepperPreferences::createPropertiesOptions());
        file.setValue(key, value);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(file.save());
    }
};

TEST_F(Preferences, AMissingFileOrKeyGivesStepTenAndACollapsedIntro)
{
    // Has to come before the first getter, which creates the folder. Reading defaults needs no
    // file.
    EXPECT_FALSE(settingsFile().exists());
    EXPECT_DOUBLE_EQ(MobileStepperPreferences::getStepSizePercent(), 10.0);
    EXPECT_TRUE(MobileStepperPreferences::isSoundIntroCollapsed());
    EXPECT_TRUE(settingsFile().getParentDirectory().isDirectory()); // "state" is created on first use

    store("unrelated", 1);
    MobileStepperPreferences::reloadFromFile();
    EXPECT_DOUBLE_EQ(MobileStepperPreferences::getStepSizePercent(), 10.0);
    EXPECT_TRUE(MobileStepperPreferences::isSoundIntroCollapsed());
}

TEST_F(Preferences, StoredStepSizesReadAsTheNearestChoice)
{
    struct Case
    {
        double stored, read;
    };
    // The choices are 4, 8, 10, 15 and 20. Values outside them go to the nearest end, so 3 gives 4
    // and 25 gives 20. Midway values go to the lower choice: 6 gives 4, 12.5 gives 10 and 17.5
    // gives 15.
    for (const auto& c : {Case{3, 4}, Case{25, 20}, Case{9, 8}, Case{12, 10}, Case{13, 15}, Case{6, 4}, Case{12.5, 10},
                          Case{17.5, 15}, Case{20, 20}})
    {
        SCOPED_TRACE(c.stored);
        store(MobileStepperPreferences::stepSizeKey, c.stored);
        // The file was written past the cache, so without this the getter would still return the
        // value of the case before.
        MobileStepperPreferences::reloadFromFile();
        EXPECT_DOUBLE_EQ(MobileStepperPreferences::getStepSizePercent(), c.read);
    }
    // NaN has no nearest choice, since comparisons with it are false, so the default is used.
    EXPECT_DOUBLE_EQ(MobileStepperPreferences::normaliseStepSize(std::nan("")), 10.0);
}

TEST_F(Preferences, ASetValueTakesEffectAtOnceAndIsReadBackAfterARestart)
{
    MobileStepperPreferences::setStepSizePercent(14.0);
    EXPECT_DOUBLE_EQ(MobileStepperPreferences::getStepSizePercent(), 15.0);
    MobileStepperPreferences::setSoundIntroCollapsed(false);
    EXPECT_FALSE(MobileStepperPreferences::isSoundIntroCollapsed());

    // reloadFromFile does not reset this count, so the tests compare its growth and not its value.
    const int reads = MobileStepperPreferences::getFileReadCount();
    MobileStepperPreferences::reloadFromFile(); // as a new process would
    EXPECT_DOUBLE_EQ(MobileStepperPreferences::getStepSizePercent(), 15.0);
    EXPECT_FALSE(MobileStepperPreferences::isSoundIntroCollapsed());
    EXPECT_DOUBLE_EQ(MobileStepperPreferences::getStepSizePercent(), 15.0);
    EXPECT_EQ(MobileStepperPreferences::getFileReadCount(), reads + 2); // once per value, then cached

    const auto xml = juce::parseXML(settingsFile());
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(settingsFile().loadFileAsString().contains("mobile_step_size_percent"));
}

// A value read from, or set for, one home's file never shows for another's: a process that moves
// its home (the snapshot tool audits each view in a home of its own) reads the new home's file.
TEST_F(Preferences, AValueBelongsToTheFileOfTheHomeItWasReadFrom)
{
    MobileStepperPreferences::setSoundIntroCollapsed(false);
    MobileStepperPreferences::setStepSizePercent(20.0);
    {
        // While this object lives it is the current home. It has no file yet, so the defaults must
        // show and not the values just set for the first home.
        const TempHome other;
        EXPECT_TRUE(MobileStepperPreferences::isSoundIntroCollapsed());
        EXPECT_DOUBLE_EQ(MobileStepperPreferences::getStepSizePercent(), 10.0);
        store(MobileStepperPreferences::stepSizeKey, 4);
        MobileStepperPreferences::reloadFromFile();
        EXPECT_DOUBLE_EQ(MobileStepperPreferences::getStepSizePercent(), 4.0);
    }
    // Nothing is reloaded here on purpose: the return to the first home must be enough to replace
    // the cached 4. Three getter calls cost two reads, as the last one is served from the cache.
    const int reads = MobileStepperPreferences::getFileReadCount();
    EXPECT_FALSE(MobileStepperPreferences::isSoundIntroCollapsed());
    EXPECT_DOUBLE_EQ(MobileStepperPreferences::getStepSizePercent(), 20.0);
    EXPECT_DOUBLE_EQ(MobileStepperPreferences::getStepSizePercent(), 20.0);
    EXPECT_EQ(MobileStepperPreferences::getFileReadCount(), reads + 2); // the first home's file, once per value
}

TEST_F(Preferences, ConcurrentFirstReadsReadTheFileOnce)
{
    store(MobileStepperPreferences::stepSizeKey, 8);
    MobileStepperPreferences::reloadFromFile();
    const int before = MobileStepperPreferences::getFileReadCount();

    // Holds the threads back until all are started, so that their first reads overlap as much as
    // possible.
    std::atomic<bool> go{false};
    // Sized before the threads start, so each writes its own element without a lock; the joins
    // make the results visible here.
    std::vector<double> seen(8, 0.0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            seen[i] = MobileStepperPreferences::getStepSizePercent();
        });
    go = true;
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(MobileStepperPreferences::getFileReadCount(), before + 1);
    for (const double value : seen)
        EXPECT_DOUBLE_EQ(value, 8.0);
}

TEST(CssHex, OpaqueColoursHaveSixDigitsAndOthersTheAlphaLast)
{
    EXPECT_EQ(TemplateConstantsV2::toCssHex(juce::Colour(0xFF000000u)), "#000000");
    // JUCE keeps alpha in the top byte and CSS writes it last, so 0x80FF0000 becomes FF0000
    // followed by 80. Fully transparent black keeps all eight digits, since six would mean opaque.
    EXPECT_EQ(TemplateConstantsV2::toCssHex(juce::Colour(0x80FF0000u)), "#FF000080");
    EXPECT_EQ(TemplateConstantsV2::toCssHex(juce::Colour(0xFFC315FFu)), "#C315FF");
    EXPECT_EQ(TemplateConstantsV2::toCssHex(juce::Colour(0x00000000u)), "#00000000");
}
} // namespace
