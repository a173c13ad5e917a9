// The adaptive-drive readout and card: the two idle lines and the six of a session, the lane
// latch with its threshold and its clearing when a session starts, the weights' clamp and
// defaults, the phase word, the status panel's line boxes and the card's preferred heights.

#include "player/home/PlayerHomeAdaptDriveCard.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/support/ParameterModelOver.h"
#include "tests/support/PlainParameters.h"

#include "common/LocaleManager.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
// The range of -5 to 5 is wider than the 0 to 2 the readout accepts, so tests can set values that
// need clamping. An empty list gives a tree without weights, which brings out the readout's
// defaults.
juce::AudioProcessorValueTreeState::ParameterLayout adaptWeightLayout(std::initializer_list<const char*> ids)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto* id : ids)
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id, 1}, id,
                                                               juce::NormalisableRange<float>(-5.0f, 5.0f), 1.0f));
    return layout;
}

class AdaptReadoutTest : public ::testing::Test
{
protected:
    // The expected lines are English texts, so the language is fixed before each test.
    void SetUp() override { LocaleManager::getInstance().initialize("en"); }

    // The model over the current tree is made anew for each call, while deltas and latched belong
    // to the fixture. They carry the session's memory from one call to the next, so the order of
    // calls within a test matters.
    juce::StringArray lines(const AdaptiveDriveStatus& status)
    {
        return AdaptDriveReadout::buildStatusLines(status, *modelOver(*tree), deltas, latched);
    }

    // Replaces the tree only; the latched deltas stay as they were.
    void useWeights(std::initializer_list<const char*> ids)
    {
        tree =
            std::make_unique<juce::AudioProcessorValueTreeState>(owner, nullptr, "Parameters", adaptWeightLayout(ids));
    }

    // First of the members, so JUCE is up before the processor and tree are built and goes down
    // after them. The tree in turn comes after its owner.
    juce::ScopedJuceInitialiser_GUI juceInit;
    BareAudioProcessor owner;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree =
        std::make_unique<juce::AudioProcessorValueTreeState>(owner, nullptr, "Parameters", adaptWeightLayout({}));
    std::array<float, 5> deltas{};
    bool latched = false;
};
} // namespace

TEST_F(AdaptReadoutTest, IdleShowsPhaseAndDriveAndASessionShowsTheLanes)
{
    AdaptiveDriveStatus idle;
    // A default status is idle and gives just two lines. The literal is split before "dB" because
    // d is a hex digit and would be read as part of the \xa0 escape.
    EXPECT_EQ(lines(idle),
              juce::StringArray(juce::String("PHASE: BASELINE"), juce::String::fromUTF8("DRIVE: 0.0\xc2\xa0"
                                                                                        "dB")));

    AdaptiveDriveStatus session;
    session.stage = 2;
    session.publishedPhaseValid = true;
    session.publishedPhase = 2;
    session.driveDb = 2.5f;
    session.lanes = {0.0f, 1.2f, 0.0f, 0.0f, 0.0f};
    // The weights are the defaults, as the tree has none. The con figure fits lane times weight
    // over the sum of the weights: 1.2 * 0.70 / 5.20 = 0.16, printed as 0.2. The other lanes are
    // 0, so the average comes to the same.
    const juce::StringArray six{"PHASE: HOLD",
                                juce::String::fromUTF8("DRIVE: 2.5\xc2\xa0"
                                                       "dB"),
                                "drv [0.0, 1.2, 0.0, 0.0, 0.0]",
                                "[am, br, bm, cr, cm]",
                                "wgt [1.00, 0.70, 1.00, 1.50, 1.00]",
                                "con [0.0, 0.2, 0.0, 0.0, 0.0] avg=0.2"};
    EXPECT_EQ(lines(session), six);
    EXPECT_TRUE(latched);

    // The session ends: the latched lane keeps the details on screen.
    session.stage = 5;
    // The lanes are all zero now, so the unchanged 1.2 can only come from the stored deltas.
    session.lanes = {};
    EXPECT_EQ(lines(session), six);
    // The flag drops with the end of the session even though the deltas remain; that is how the
    // next active call is recognised as a new start.
    EXPECT_FALSE(latched);

    // A new session clears the latched lanes once; staying active keeps what it latches.
    session.stage = 2;
    session.lanes = {0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
    // The old 1.2 is gone: the flag went from false to true, so the deltas were cleared before 0.5
    // was latched.
    EXPECT_EQ(lines(session)[2], "drv [0.5, 0.0, 0.0, 0.0, 0.0]");
    session.lanes = {0.0f, 0.0f, 0.00005f, -0.2f, 0.0f};
    // The first lane is back at 0 but keeps its 0.5, as the session never stopped. A negative
    // value latches too and keeps its sign.
    EXPECT_EQ(lines(session)[2], "drv [0.5, 0.0, 0.0, -0.2, 0.0]");
}

TEST_F(AdaptReadoutTest, PhaseWordsFollowThePublishedPhaseThenTheCurrentOne)
{
    struct Case
    {
        bool valid;
        int published, current;
        const char* expected;
    };
    // Phase 1 reads Re-ramp and 2 reads HOLD. When the published phase is not valid the current
    // one decides, so published 2 with current 1 reads Re-ramp. Published 5 with current 2 reads
    // HOLD, the word for 2, and 3 with 4 ends at BASELINE.
    const Case cases[] = {
        {true, 1, 2, "PHASE: Re-ramp"},  {true, 5, 2, "PHASE: HOLD"},      {false, 2, 1, "PHASE: Re-ramp"},
        {true, 3, 4, "PHASE: BASELINE"}, {false, 0, 0, "PHASE: BASELINE"},
    };
    for (const auto& c : cases)
    {
        AdaptiveDriveStatus status;
        status.publishedPhaseValid = c.valid;
        status.publishedPhase = c.published;
        status.adaptivePhase = c.current;
        EXPECT_EQ(lines(status)[0], c.expected) << c.published << "/" << c.current;
    }
}

TEST_F(AdaptReadoutTest, WeightsAreClampedAndAllZeroWeightsContributeNothing)
{
    // Only two of the five weights exist here, so the line shows clamped values and defaults side
    // by side: 3 becomes 2.00, -1 becomes 0.00, and the rest read 1.00, 1.50 and 1.00.
    useWeights({"adaptWeightA1Momentary", "adaptWeightBRms"});
    setPlain(*tree, "adaptWeightA1Momentary", 3.0f);
    setPlain(*tree, "adaptWeightBRms", -1.0f);
    AdaptiveDriveStatus status;
    // The warm-up flag alone is enough for the full six lines, with the stage left at its default.
    status.shadowWarmupActive = true;
    EXPECT_EQ(lines(status)[4], "wgt [2.00, 0.00, 1.00, 1.50, 1.00]");

    useWeights({"adaptWeightA1Momentary", "adaptWeightBRms", "adaptWeightBMomentary", "adaptWeightCRms",
                "adaptWeightCMomentary"});
    for (const auto* id : {"adaptWeightA1Momentary", "adaptWeightBRms", "adaptWeightBMomentary", "adaptWeightCRms",
                           "adaptWeightCMomentary"})
        setPlain(*tree, id, 0.0f);
    // The lanes are nonzero on purpose: with all weights at 0 their sum is 0 too, and the average
    // must print as 0.0 instead of the result of a division by zero.
    status.lanes = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    EXPECT_EQ(lines(status)[5], "con [0.0, 0.0, 0.0, 0.0, 0.0] avg=0.0");
}

TEST_F(AdaptReadoutTest, CardHeightsAndPanelLines)
{
    EXPECT_FLOAT_EQ(PlayerHomeAdaptDriveCard::getPreferredHeight(420.0f, "Adaptive Drive", "Keeps levels steady."),
                    268.0f);
    // Empty texts give the same height as one short line each, so 268 acts as the minimum at this
    // width.
    EXPECT_FLOAT_EQ(PlayerHomeAdaptDriveCard::getPreferredHeight(420.0f, "", ""), 268.0f);

    const juce::String longTitle = "Adaptive drive keeps every track at one comfortable loudness";
    const juce::String longBody = "It listens to the music as it plays and raises or lowers the drive so that quiet "
                                  "passages stay clear and loud ones never jump out at you while you listen today.";
    // These two checks secure the premise of the height below: the title must really wrap to two
    // lines and the body to three. If the fonts measure differently, the test stops here and not
    // at a puzzling 306, which is 38 px above the minimum.
    ASSERT_EQ(
        PlayerHomeTextMeasure::estimateWrappedLineCount(longTitle, juce::Font(16.0f, juce::Font::bold), 352.0f, 2), 2);
    ASSERT_EQ(PlayerHomeTextMeasure::estimateWrappedLineCount(longBody, juce::Font(14.0f), 384.0f, 3), 3);
    EXPECT_FLOAT_EQ(PlayerHomeAdaptDriveCard::getPreferredHeight(420.0f, longTitle, longBody), 306.0f);

    // 150-px panel: five lines of 25.2 px; ten lines: seven of 18 px, then none.
    const auto five = PlayerHomeAdaptDriveCard::lineBoxes(5, 420.0f, 268.0f);
    ASSERT_EQ(five.size(), 5u);
    // The height of 25.2 is rounded to 25. Five lines of 25.2 px and seven of 18 px both fill 126
    // px.
    EXPECT_EQ(five[0], juce::Rectangle<int>(26, 118, 368, 25));
    // Positions are rounded from the exact offset: 118 + 100.8 = 218.8 gives 219, where adding up
    // rounded heights would give 218.
    EXPECT_EQ(five[4].getY(), juce::roundToInt(118.0f + 4 * 25.2f));
    const auto ten = PlayerHomeAdaptDriveCard::lineBoxes(10, 420.0f, 268.0f);
    // Lines that don't fit keep their entry with height 0, so the indices still match the text
    // lines.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(ten[i].getHeight(), i < 7 ? 18 : 0) << i;
}

TEST_F(AdaptReadoutTest, TheCardReadsItsProcessorAndForgetsIt)
{
    // Declared before the card, which is given a plain pointer to it, so the card is destroyed
    // first.
    ONYRLimiterAudioProcessor processor;
    PlayerHomeAdaptDriveCard card;
    card.setBounds(0, 0, 420, 268);
    // Setting the processor fills the lines at once, without waiting for a timer tick.
    card.setAdaptiveProcessor(&processor);
    EXPECT_EQ(card.getLines(),
              juce::StringArray(juce::String("PHASE: BASELINE"), juce::String::fromUTF8("DRIVE: 0.0\xc2\xa0"
                                                                                        "dB")));
    processor.adaptiveDriveDb.store(1.5f);
    card.timerCallback(); // not showing: nothing is read
    EXPECT_EQ(card.getLines()[1], juce::String::fromUTF8("DRIVE: 0.0\xc2\xa0"
                                                         "dB"));
    // Rebuilding directly reads the processor even though the card is not on screen; the
    // visibility check applies to the timer.
    card.rebuildMetricLines();
    EXPECT_EQ(card.getLines()[1], juce::String::fromUTF8("DRIVE: 1.5\xc2\xa0"
                                                         "dB"));
    card.setAdaptiveProcessor(nullptr);
    // Without a processor the card has no lines at all, not the two idle ones.
    EXPECT_TRUE(card.getLines().isEmpty());
}
