// The level readout: value texts in the language's own figures, the compare icon over its history,
// low input after a minute of quiet source, bypass, and the value columns that shrink in a narrow
// readout.

#include "common/LocaleManager.h"
#include "mobile/pages/MobileMeterReadoutComponent.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/PlainParameters.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

struct ReadoutRig
{
    ReadoutRig() : window((LocaleManager::getInstance().loadLocale("en"), 300), 40), readout(processor.models())
    {
        readout.setCaptionStripEnabled(true);
        window.root.addAndMakeVisible(readout);
        readout.setBounds(0, 0, 300, 40);
    }
    void levels(float source, float mix)
    {
        auto& meters =
            const_cast<ONYRVisualization::MeterArea&>(processor.getVisualisationEngine()->output().meters[0]);
        meters.values[0].store(source);
        meters.values[1].store(source);
        meters.values[4].store(mix);
        meters.values[5].store(mix);
        meters.updated.store(true, std::memory_order_release);
    }
    /** Text updates (five ticks each). */
    void evaluate(int updates)
    {
        for (int i = 0; i < updates * 5; ++i)
            readout.timerCallback();
    }
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    DesktopWindow window;
    MobileMeterReadoutComponent readout;
};

TEST(MobileMeterReadout, ValuesAndCompareIconFollowTheLevels)
{
    struct Case
    {
        float source, mix;
        int index;
        const char* sourceText;
        const char* mixText;
        const char* language = "en";
    };
    for (const auto& c :
         {Case{-18.0f, -18.0f, 1, "-18.0", "-18.0"}, Case{-17.0f, -18.0f, 2, "-17.0", "-18.0"},
          Case{-19.0f, -18.0f, 0, "-19.0", "-18.0"}, Case{-17.5f, -18.0f, 1, "-17.5", "-18.0"},
          Case{-99.5f, -99.5f, 1, "-inf", "-inf"},
          // A language that writes a decimal comma reads the figures with it.
          Case{-17.5f, -18.0f, 1, "-17,5", "-18,0", "de"}, Case{-17.5f, -18.0f, 1, "-17.5", "-18.0", "jp"}})
    {
        ReadoutRig rig;
        LocaleManager::getInstance().loadLocale(c.language);
        rig.levels(c.source, c.mix);
        rig.evaluate(70);
        EXPECT_EQ(rig.readout.compareIndex, c.index) << c.source << " / " << c.mix;
        EXPECT_EQ(rig.readout.sourceValueText, c.sourceText) << c.language;
        EXPECT_EQ(rig.readout.mixValueText, c.mixText) << c.language;
    }
    LocaleManager::getInstance().loadLocale("en");
}

TEST(MobileMeterReadout, LowInputAfter720QuietUpdatesClearedByOneLoudOne)
{
    ReadoutRig rig;
    int changes = 0;
    rig.readout.onLowInputChanged = [&] { ++changes; };
    rig.levels(-30.0f, -18.0f);
    rig.evaluate(719);
    EXPECT_FALSE(rig.readout.lowInput) << "719 updates";
    rig.evaluate(1);
    EXPECT_TRUE(rig.readout.lowInput) << "the 720th";
    EXPECT_EQ(changes, 1);
    rig.levels(-2.0f, -18.0f);
    rig.evaluate(1);
    EXPECT_FALSE(rig.readout.lowInput);
    EXPECT_EQ(changes, 2);
}

TEST(MobileMeterReadout, BypassShowsEqualAndSourceTwice)
{
    ReadoutRig rig;
    rig.levels(-10.0f, -18.0f);
    rig.evaluate(10);
    ASSERT_EQ(rig.readout.compareIndex, 2);
    setPlain(rig.processor.getMainTree(), "bypass", 1.0f);
    EXPECT_EQ(rig.readout.compareIndex, 1);
    rig.evaluate(10);
    EXPECT_EQ(rig.readout.compareIndex, 1);
    const float labelWidth = rig.readout.valueFont.getStringWidthFloat(rig.readout.sourceLabel) + 6.0f;
    EXPECT_FLOAT_EQ(rig.readout.mixLabelArea.getWidth(), std::max(labelWidth, 36.0f));
}

TEST(MobileMeterReadout, NarrowReadoutShrinksTheValueColumns)
{
    ReadoutRig rig;
    EXPECT_FLOAT_EQ(rig.readout.sourceValueArea.getWidth(), 50.0f);
    EXPECT_FLOAT_EQ(rig.readout.sourceValueArea.getY(), 12.0f) << "below the caption strip";
    rig.readout.setBounds(0, 0, 150, 40);
    EXPECT_LT(rig.readout.sourceValueArea.getWidth(), 50.0f);
    EXPECT_GE(rig.readout.sourceValueArea.getWidth(), 40.0f);
    EXPECT_FLOAT_EQ(rig.readout.mixValueArea.getWidth(), rig.readout.sourceValueArea.getWidth());
    rig.readout.setCaptionStripEnabled(false);
    EXPECT_FLOAT_EQ(rig.readout.sourceValueArea.getY(), 0.0f);
}
} // namespace
