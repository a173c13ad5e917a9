/*
 * Checks the crossfeed response calculation and the preview plots on the home pages. The first
 * tests pass Parameters to targetRate and calculateResponses and compare the results with fixed
 * figures, rates and bounds. The later ones let PlayerHomePreviews fill a
 * DemoFrequencyResponseCard and read its title, status, summary items and curves back. Those
 * curves come from a parameter tree or from a CurveSource whose callbacks the tests swap, with a
 * 24-point placeholder when neither delivers. The text checks need the English locale, which their
 * fixture loads before a card is made.
 */
#include "player/home/CrossfeedResponseModel.h"
#include "player/home/PlayerHomePreviews.h"

#include "common/LocaleManager.h"
#include "tests/player/home/HomeTestTrees.h"
#include "ui/demo/DemoFrequencyResponseCard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

using namespace CrossfeedResponseModel;
using namespace tessaly::test;

namespace
{
// Rows are filled by position, so the six figures have to stay in the order combined, direct,
// cross, each low before high.
struct PreviewModelCase
{
    const char* name;
    Parameters parameters;
    double evaluationRate;
    // Expected dB at 20 Hz and at 20 kHz; NAN where a case does not check that figure.
    double combinedLow, combinedHigh, directLow, directHigh, crossLow, crossHigh;
};

// Starts from the default parameters, so a case states only what differs. The plain function
// pointer accepts lambdas without captures only.
Parameters previewParams(void (*change)(Parameters&))
{
    Parameters p;
    change(p);
    return p;
}

void expectNear(const char* name, const char* curve, double expected, float actual)
{
    // A comparison with NAN is never true, so without this check a figure left out of the table
    // would fail. The tolerance of 0.01 dB matches the table's two decimals.
    if (!std::isnan(expected))
    {
        EXPECT_NEAR(actual, expected, 0.01) << name << " " << curve;
    }
}

} // namespace

TEST(CrossfeedResponseModel, MatchesTheKnownFiguresAtBothEndsOfTheBand)
{
    // At 20 Hz the defaults can be checked by hand: -1.56 dB and -6.00 dB are amplitudes of about
    // 0.836 and 0.501, and their sum 1.337 is 2.52 dB. At 20 kHz such a plain sum would give 0.56
    // dB instead of 0.46, so phase counts there.
    const PreviewModelCase cases[] = {
        {"defaults", Parameters{}, 192000, 2.52, 0.46, -1.56, 0.41, -6.00, -34.97},
        {"bilinear", previewParams([](Parameters& p) { p.approach = false; }), 192000, 0.72, NAN, NAN, NAN, -12.00,
         NAN},
        {"derived corner without boost", previewParams([](Parameters& p) {
             p.enableFc = false;
             p.boostDb = 0;
         }),
         192000, 3.53, NAN, 0.0, 0.0, NAN, NAN},
        {"legacy warping", previewParams([](Parameters& p) { p.legacyWarping = true; }), 192000, NAN, NAN, NAN, NAN,
         NAN, -23.01},
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(targetRate(c.parameters), c.evaluationRate) << c.name;
        const auto r = calculateResponses(c.parameters);
        ASSERT_EQ(r.frequencies.size(), 256u);
        ASSERT_EQ(r.combinedDb.size(), 256u);
        EXPECT_NEAR(r.frequencies.front(), 20.0f, 1e-3f);
        // The tolerance is wider than at 20 Hz because neighbouring floats near 20000 are about
        // 0.002 apart, more than the 1e-3 used above.
        EXPECT_NEAR(r.frequencies.back(), 20000.0f, 0.05f);
        expectNear(c.name, "combined low", c.combinedLow, r.combinedDb.front());
        expectNear(c.name, "combined high", c.combinedHigh, r.combinedDb.back());
        expectNear(c.name, "direct low", c.directLow, r.directDb.front());
        expectNear(c.name, "direct high", c.directHigh, r.directDb.back());
        expectNear(c.name, "cross low", c.crossLow, r.crossDb.front());
        expectNear(c.name, "cross high", c.crossHigh, r.crossDb.back());
    }

    // Without boost the direct path is flat everywhere, not only at the ends.
    const auto flat = calculateResponses(previewParams([](Parameters& p) {
        p.enableFc = false;
        p.boostDb = 0;
    }));
    for (float db : flat.directDb)
        EXPECT_NEAR(db, 0.0f, 0.01f);
}

TEST(CrossfeedResponseModel, OversamplingChoiceAndRateGiveTheEvaluationRate)
{
    struct RateCase
    {
        double sampleRate;
        int choice;
        double expected;
    };
    // Choice 0 keeps the base rate. Choices 1 and 2 lead to a target rate rather than a fixed
    // factor: with choice 1, 48000 is raised four times, 96000 twice and 192000 not at all. 44100
    // and 88200 stay on their own multiples (176400, 352800), while 50000, which belongs to
    // neither family, goes to 192000.
    const RateCase cases[] = {{48000, 0, 48000},  {48000, 2, 384000}, {96000, 1, 192000}, {192000, 1, 192000},
                              {50000, 1, 192000}, {44100, 1, 176400}, {88200, 2, 352800}, {192000, 2, 384000}};
    for (const auto& c : cases)
    {
        Parameters p;
        p.sampleRate = c.sampleRate;
        p.targetSampleRate = c.choice;
        EXPECT_DOUBLE_EQ(targetRate(p), c.expected) << c.sampleRate << " choice " << c.choice;
    }
}

TEST(CrossfeedResponseModel, OutOfRangeInputsStayFiniteAndClamped)
{
    // A cutoff below 20 Hz is computed as 20 Hz.
    const auto low = calculateResponses(previewParams([](Parameters& p) { p.cutoffHz = 5; }));
    const auto at20 = calculateResponses(previewParams([](Parameters& p) { p.cutoffHz = 20; }));
    // Exact equality is intended: once 5 is raised to 20 before the calculation, both runs do the
    // same arithmetic.
    EXPECT_EQ(low.crossDb, at20.crossDb);

    const Parameters extremes[] = {
        previewParams([](Parameters& p) {
            // Choice 0 passes the base rate through, so no fixed target rate hides the zero.
            p.sampleRate = 0;
            p.targetSampleRate = 0;
        }),
        previewParams([](Parameters& p) {
            p.cutoffHz = 1e9;
            p.highShelfHz = -5;
            p.approach = false;
        }),
        previewParams([](Parameters& p) {
            p.boostDb = 0;
            // As an amplitude 400 dB is a factor of 1e20, whose square is already beyond the range
            // of a float.
            p.feedbackDb = 400;
        }),
        previewParams([](Parameters& p) {
            p.boostDb = -30;
            p.enableFc = false;
            p.approach = false;
        }),
    };
    for (const auto& p : extremes)
    {
        const auto r = calculateResponses(p);
        ASSERT_EQ(r.combinedDb.size(), 256u);
        for (size_t i = 0; i < 256; ++i)
        {
            EXPECT_TRUE(std::isfinite(r.combinedDb[i]) && std::isfinite(r.directDb[i]) && std::isfinite(r.crossDb[i]));
            // A magnitude of zero would be minus infinity in decibels, which a plot cannot draw;
            // the cross curve has to stop at -200 dB.
            EXPECT_GE(r.crossDb[i], -200.0f);
        }
    }
}

TEST(PlayerHomePreviews, PlaceholderCurvesStartAndEndWhereExpected)
{
    std::vector<float> f, l, r;
    PlayerHomePreviews::makeFallbackResponse(f, l, r, 0.0f);
    ASSERT_EQ(f.size(), 24u);
    EXPECT_NEAR(f.front(), 20.0f, 0.01f);
    // The 24 points are spaced logarithmically with 23 steps from 20 Hz to 20 kHz, so each step
    // multiplies by 1000^(1/23), about 1.3503, and the second point is 20 * 1.3503 = 27.01 Hz.
    EXPECT_NEAR(f[1], 27.01f, 0.01f);
    EXPECT_NEAR(f.back(), 20000.0f, 2.0f);
    EXPECT_NEAR(l.front(), -0.80f, 0.01f);
    EXPECT_NEAR(l.back(), 2.06f, 0.01f);
    EXPECT_NEAR(r.front(), -0.06f, 0.01f);

    // The vectors are reused, so the call has to replace their contents: the left curve's first
    // value moves from -0.80 to 0.42 with the changed last argument.
    PlayerHomePreviews::makeFallbackResponse(f, l, r, 0.12f);
    EXPECT_NEAR(l.front(), 0.42f, 0.01f);
    for (float v : l)
        EXPECT_LE(std::abs(v), 2.5f);
}

namespace
{
class PreviewTextsTest : public ::testing::Test
{
protected:
    // The tests compare literal English texts, and the locale manager is shared by the whole
    // process, so the language is set again for every test.
    PreviewTextsTest() { LocaleManager::getInstance().initialize("en"); }
};
} // namespace

TEST_F(PreviewTextsTest, CrossfeedPreviewReadsTheTreeAndShowsTheCutoffAsRead)
{
    DemoFrequencyResponseCard plot;
    // Without parameters the card shows the 24-point placeholder and says "Preview".
    PlayerHomePreviews::updateCrossfeed(&plot, nullptr, true);
    EXPECT_EQ(plot.getSummaryTitle(), "Crossfeed Response");
    EXPECT_EQ(plot.getSummaryStatus(), "Preview");
    EXPECT_EQ(plot.getFrequencies().size(), 24u);
    EXPECT_EQ(plot.getRightValues(), plot.getLeftValues()); // one curve for both channels

    auto withRate = makeHomeCrossfeedTree(true);
    HomeModels withRateModels{nullptr, nullptr, withRate.get()};
    // 5 Hz lies below the 20 Hz floor of the calculation. The summary must still show 5, the value
    // read from the tree, although the curve is computed as for 20.
    withRate->set("cf_cutoff", 5.0f);
    PlayerHomePreviews::updateCrossfeed(&plot, &withRateModels.parameters, false);
    EXPECT_EQ(plot.getSummaryStatus(), "Crossfeed Ready");
    ASSERT_EQ(plot.getSummaryItems().size(), 2u);
    EXPECT_EQ(plot.getSummaryItems()[1].second, "5\xc2\xa0"
                                                "Hz");
    EXPECT_EQ(plot.getFrequencies().size(), 256u);
    const auto read = PlayerHomePreviews::crossfeedParameters(withRateModels.parameters);
    EXPECT_NEAR(read.cutoffHz, 5.0, 1e-3);
    EXPECT_EQ(read.targetSampleRate, 0); // the tree's own value
    EXPECT_DOUBLE_EQ(read.sampleRate, 48000.0);
    // The plot receives the combined curve with all its 256 points, not thinned to 96 as the
    // hearing curve is.
    EXPECT_EQ(plot.getLeftValues(), calculateResponses(read).combinedDb);

    // Without the oversampling parameter the preview computes at four times the base rate.
    auto withoutRate = makeHomeCrossfeedTree(false);
    HomeModels withoutRateModels{nullptr, nullptr, withoutRate.get()};
    const auto p = PlayerHomePreviews::crossfeedParameters(withoutRateModels.parameters);
    EXPECT_EQ(p.targetSampleRate, 1);
    EXPECT_DOUBLE_EQ(targetRate(p), 192000.0);

    EXPECT_EQ(PlayerHomePreviews::cutoffText(700.0), "700\xc2\xa0"
                                                     "Hz");
    // At most three decimals are shown, and a whole number such as 700 gets none.
    EXPECT_EQ(PlayerHomePreviews::cutoffText(733.3333), "733.333\xc2\xa0"
                                                        "Hz");
}

TEST_F(PreviewTextsTest, HearingPreviewKeepsItsCurveOnlyWhenAskedTo)
{
    bool available = true;
    PlayerHomePreviews::CurveSource source;
    // The flag is captured by reference, so the same source can deliver a curve first and then
    // stop doing so.
    source.designed = [&available](auto& f, auto& l, auto& r) {
        if (!available)
            return false;
        f.assign(300, 100.0f);
        l.assign(300, 3.0f);
        r.assign(300, -3.0f);
        return true;
    };
    source.fallback = [](auto&, auto&, auto&) { return false; };

    // The mobile page keeps the last processor curve; the desktop page falls back.
    for (const bool keep : {true, false})
    {
        // A new card for each pass, so the desktop pass cannot inherit the curve kept by the
        // mobile one.
        DemoFrequencyResponseCard plot;
        available = true;
        EXPECT_TRUE(PlayerHomePreviews::updateHearing(&plot, source, true, keep));
        EXPECT_EQ(plot.getSummaryTitle(), "Current Response");
        EXPECT_EQ(plot.getLeftValues().size(), 96u);
        EXPECT_EQ(plot.getSummaryItems()[1].second, "Hearing EQ on");
        available = false;
        // The result tells whether a source delivered a curve this time, not whether the card
        // shows one: it is false even when the old 96 points are kept. The 24 points are the
        // placeholder's.
        EXPECT_FALSE(PlayerHomePreviews::updateHearing(&plot, source, true, keep));
        EXPECT_EQ(plot.getSummaryTitle(), keep ? "Current Response" : "Sound Map") << keep;
        EXPECT_EQ(plot.getLeftValues().size(), keep ? 96u : 24u) << keep;
    }

    // The target response stands in when no filter is designed yet; a null plot is skipped.
    source.designed = nullptr;
    source.fallback = [](auto& f, auto& l, auto& r) {
        f = {20.0f, 20000.0f};
        l = r = {1.0f, 2.0f};
        return true;
    };
    DemoFrequencyResponseCard plot;
    EXPECT_TRUE(PlayerHomePreviews::updateHearing(&plot, source, false, false));
    EXPECT_EQ(plot.getLeftValues(), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(plot.getSummaryItems()[1].second, "Hearing EQ off");
    // Without a plot the sources are still asked, so the caller learns whether a curve exists.
    EXPECT_TRUE(PlayerHomePreviews::updateHearing(nullptr, source, false, false));
}

TEST_F(PreviewTextsTest, HeadphonePreviewNamesTheLoadedFileOrFallsBack)
{
    DemoFrequencyResponseCard plot;
    PlayerHomePreviews::updateHeadphone(&plot, {}, true);
    EXPECT_EQ(plot.getSummaryStatus(), "No profile loaded");
    // An empty source gives a flat line at 0 dB.
    EXPECT_EQ(plot.getLeftValues(), std::vector<float>(24, 0.0f));

    PlayerHomePreviews::CurveSource source;
    source.fallback = [](auto& f, auto& l, auto& r) {
        f.assign(8193, 1000.0f);
        l.assign(8193, 1.0f);
        r.assign(8193, 2.0f);
        return true;
    };
    for (const auto& name : {juce::String("HD600.csv"), juce::String()})
    {
        // The name is copied into the callback because the source outlives the loop variable. An
        // empty name has to show as "Loaded profile".
        source.name = [name] { return name; };
        PlayerHomePreviews::updateHeadphone(&plot, source, false);
        EXPECT_EQ(plot.getSummaryStatus(), "Correction Ready");
        EXPECT_EQ(plot.getSummaryItems()[0].second, name.isEmpty() ? juce::String("Loaded profile") : name);
        EXPECT_EQ(plot.getSummaryItems()[1].second, "Post-DSP EQ off");
        EXPECT_EQ(plot.getRightValues().size(), 96u);
    }
}
