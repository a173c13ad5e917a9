// The Sound home page's signal-path card on the real processor's trees: the pills per module and
// switch, when a change relayouts, the pill rows' wrapping, the preferred heights and the
// collapse click with its stored preference.

#include "common/LocaleManager.h"
#include "mobile/sound/MobileDspIntroPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "ui/widgets/MobileStepperPreferences.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace tessaly::test;

void introSet(juce::AudioProcessorValueTreeState* tree, const char* id, float value)
{
    auto* parameter = tree->getParameter(id);
    ASSERT_NE(parameter, nullptr) << id;
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

struct IntroCard : ::testing::Test
{
    IntroCard()
    {
        LocaleManager::getInstance().initialize("en");
        MobileStepperPreferences::setSoundIntroCollapsed(true);
        introSet(&processor.getMainTree(), "bypass", 0.0f);
    }

    std::unique_ptr<MobileDspIntroPanel> make(bool withCrossfeed = true)
    {
        models.push_back(std::make_unique<ParameterModel>(
            ParameterTrees{&processor.getMainTree(), processor.getConvolutionTree(),
                           withCrossfeed ? processor.getCrossfeedTree() : nullptr, processor.getPostDSPTree()}));
        auto card = std::make_unique<MobileDspIntroPanel>(*models.back());
        card->setSize(360, card->getPreferredHeightForWidth(360));
        card->onHeightChanged = [this] { ++heightReports; };
        return card;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    std::vector<std::unique_ptr<ParameterModel>> models; // one per card made, outliving it
    int heightReports = 0;
};
} // namespace

TEST_F(IntroCard, PillsFollowTheModulesAndTheirSwitches)
{
    auto card = make();
    ASSERT_EQ(card->getPills().size(), 5u);

    introSet(&processor.getMainTree(), "bypass", 1.0f);
    card->handleAsyncUpdate();
    ASSERT_EQ(card->getPills().size(), 5u);
    for (const auto& pill : card->getPills())
        EXPECT_FALSE(pill.on) << pill.label;
    EXPECT_EQ(card->getPills()[0].stateText, LocaleManager::getInstance().getString("dsppage_common_off"));

    auto fourPills = make(false);
    ASSERT_EQ(fourPills->getPills().size(), 4u);
    EXPECT_EQ(fourPills->getPills()[3].label,
              LocaleManager::getInstance().getString("dsppage_home_signal_corrective_eq"));
}

TEST_F(IntroCard, OnlyAChangedPillRelayoutsAndDriveAloneNeverRebuilds)
{
    introSet(&processor.getMainTree(), "limiter_bypass", 0.0f);
    auto card = make();
    ASSERT_TRUE(card->getPills()[2].on);
    heightReports = 0;

    // A notification that changes no pill: no relayout, no report.
    card->parameterChanged(Param::limiter_bypass, 0.0f);
    card->handleAsyncUpdate();
    EXPECT_EQ(heightReports, 0);

    // The limiter's value changes behind the card's back (no notification): a "drive" change
    // alone leaves the pills as they were; the limiter's own notification rebuilds them.
    processor.getMainTree().getRawParameterValue("limiter_bypass")->store(1.0f);
    card->parameterChanged(Param::drive, 0.3f);
    card->handleAsyncUpdate();
    EXPECT_TRUE(card->getPills()[2].on);
    card->parameterChanged(Param::limiter_bypass, 1.0f);
    card->handleAsyncUpdate();
    EXPECT_FALSE(card->getPills()[2].on);

    // "inputLevelingEnabled" updates the pills and the low-drive hint together.
    introSet(&processor.getMainTree(), "drive", 0.2f);
    introSet(&processor.getMainTree(), "inputLevelingEnabled", 0.0f);
    card->handleAsyncUpdate();
    EXPECT_FALSE(card->getPills()[0].on);
    EXPECT_TRUE(card->isLowDriveHintVisible());

    // A language change always relayouts and reports.
    heightReports = 0;
    card->localeChanged();
    EXPECT_EQ(heightReports, 1);
}

TEST_F(IntroCard, PillRowsWrapOnlyPastTheEdgeByMoreThanHalfAPixel)
{
    std::vector<PlayerHomeSignalPill> pills(3);
    const std::vector<float> widths{40.0f, 40.0f, 40.0f};
    const juce::Font font(10.5f, juce::Font::bold);
    struct Case
    {
        float width;
        float height;
    };
    // Two pills and a gap take 86; the third ends at 132.
    for (const auto& c : {Case{132.0f, 20.0f}, Case{131.5f, 20.0f}, Case{131.4f, 46.0f}, Case{86.0f, 46.0f},
                          Case{85.4f, 72.0f}, Case{0.0f, 0.0f}})
        EXPECT_FLOAT_EQ(PlayerHomeSignalPills::layoutRow(nullptr, {0.0f, 0.0f, c.width, 1.0f}, pills, widths, font),
                        c.height)
            << c.width;
    // A pill wider than the row is cut to it and the next goes below.
    EXPECT_FLOAT_EQ(PlayerHomeSignalPills::layoutRow(nullptr, {0.0f, 0.0f, 30.0f, 1.0f}, pills, widths, font), 72.0f);
    EXPECT_FLOAT_EQ(PlayerHomeSignalPills::layoutRow(nullptr, {0.0f, 0.0f, 300.0f, 1.0f}, {}, {}, font), 0.0f);
}

TEST_F(IntroCard, CollapsedHeightsAndTheHeaderClick)
{
    auto card = make();
    ASSERT_TRUE(card->isCollapsed());
    introSet(&processor.getMainTree(), "inputLevelingEnabled", 1.0f);
    card->handleAsyncUpdate();
    ASSERT_FALSE(card->isLowDriveHintVisible());
    const int block = card->getPillBlockHeight(360 - 24);
    EXPECT_GT(block, 0);
    EXPECT_EQ(card->getPreferredHeightForWidth(360), 44 + 22 + block + 12);

    // A main tree without any module parameter gives the bare header.
    juce::AudioProcessorValueTreeState::ParameterLayout noModules;
    tessaly::test::BareAudioProcessor bareProcessor;
    juce::AudioProcessorValueTreeState bareTree(bareProcessor, nullptr, "Parameters", std::move(noModules));
    const ParameterModel bareParameters(ParameterTrees{&bareTree});
    MobileDspIntroPanel bare(bareParameters);
    EXPECT_TRUE(bare.getPills().empty());
    EXPECT_EQ(bare.getPreferredHeightForWidth(360), 44);

    // A click inside the header toggles and stores; a drag or a click below it does not.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    auto release = [&](juce::Point<float> at, bool dragged) {
        const auto down = dragged ? at + juce::Point<float>(30.0f, 0.0f) : at;
        return juce::MouseEvent(source, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                card.get(), card.get(), juce::Time::getCurrentTime(), down,
                                juce::Time::getCurrentTime(), 1, dragged);
    };
    heightReports = 0;
    card->mouseUp(release({100.0f, 60.0f}, false));
    EXPECT_TRUE(card->isCollapsed());
    card->mouseUp(release({100.0f, 20.0f}, true));
    EXPECT_TRUE(card->isCollapsed());
    EXPECT_EQ(heightReports, 0);
    card->mouseUp(release({100.0f, 20.0f}, false));
    EXPECT_FALSE(card->isCollapsed());
    EXPECT_FALSE(MobileStepperPreferences::isSoundIntroCollapsed());
    EXPECT_EQ(heightReports, 1);
    EXPECT_GT(card->getPreferredHeightForWidth(360), 44 + 22 + block + 12);
}
