// Each tree's ranges and defaults are declared once: the engine's rows, and beside them only what
// a row leaves empty. The snapshots that the audio thread reads start where the trees start.

#include "params/onyr_param_table.h"
#include "processor/CrossfeedParameterSnapshot.h"
#include "processor/CrossfeedParameters.h"
#include "processor/MainParameters.h"
#include "processor/MultibandParameterSnapshot.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/PostDSPEQParameterSnapshot.h"
#include "processor/PostDSPEQParameters.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

/** The value a freshly built parameter holds, in its own units (a choice as its index), not
 *  snapped to its grid. */
double held(juce::RangedAudioParameter& p)
{
    // At most one of these casts succeeds, since the four classes do not derive from each other.
    // get() hands back the stored value itself, so a default that lies off its range's grid comes
    // out unrounded.
    if (auto* f = dynamic_cast<juce::AudioParameterFloat*>(&p))
        return f->get();
    if (auto* i = dynamic_cast<juce::AudioParameterInt*>(&p))
        return i->get();
    if (auto* b = dynamic_cast<juce::AudioParameterBool*>(&p))
        return b->get() ? 1.0 : 0.0;
    if (auto* c = dynamic_cast<juce::AudioParameterChoice*>(&p))
        return c->getIndex();
    // A parameter of none of the four classes gives NaN. NaN equals nothing, so the comparison for
    // a number field fails instead of passing by chance.
    return std::nan("");
}

/** The value a snapshot field stores for a parameter value, by the field's type. */
template <typename T>
double asField(double value)
{
    // A flag needs strictly more than one half, so 0.5 is off. An integer field drops the fraction
    // toward zero, 2.9 becoming 2. A float field goes through T and back, so both sides of an
    // exact comparison carry the same rounding.
    if constexpr (std::is_same_v<T, bool>)
        return value > 0.5 ? 1.0 : 0.0;
    else if constexpr (std::is_integral_v<T>)
        return std::trunc(value);
    else
        return static_cast<double>(static_cast<T>(value));
}

// Each test builds its own processor, so the trees still hold what the constructor left in them.
class ParameterDefaultsTest : public ::testing::Test
{
protected:
    // Must stay above the processor: members are built in order and destroyed in reverse, so
    // JUCE's message manager outlives the processor that relies on it.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ONYRLimiterAudioProcessor processor;
};

} // namespace

// Reads static tables only, so it needs neither the fixture nor a processor.
TEST(ParameterDeclarations, ATableBesideTheEngineRowsHoldsOnlyWhatTheRowLeavesEmpty)
{
    // An entry is allowed here only where the engine row has no default of its own, the two
    // switches below excepted.
    for (const auto& own : MainParameters::ownDefaults)
    {
        SCOPED_TRACE(onyr_param_table[own.row].identifier);
        EXPECT_EQ(onyr_param_table[own.row].tree, ONYR_TREE_MAIN);
        // The two panel switches start on in the engine and off in the host.
        if (own.row == ONYR_PARAM_nav10_button || own.row == ONYR_PARAM_nav11_button)
            EXPECT_NE(onyr_param_table[own.row].defaultValue, own.value);
        else
            EXPECT_EQ(onyr_param_table[own.row].defaultValue, ONYR_PARAM_NONE);
    }
    for (int row = CrossfeedParameters::firstRow; row < CrossfeedParameters::endRow; ++row)
    {
        SCOPED_TRACE(onyr_param_table[row].identifier);
        EXPECT_EQ(onyr_param_table[row].tree, ONYR_TREE_CROSSFEED);
        // The row carries no minimum, so the range has a single source, the table beside it.
        EXPECT_EQ(onyr_param_table[row].min, ONYR_PARAM_NONE);
        // Comparing two booleans with NE is an exclusive or. If the side table says inEngineRow
        // (true), the row must have a default (false on the right). Two trues mean that no table
        // has a default, two falses that both have one.
        EXPECT_NE(CrossfeedParameters::of(row).defaultValue == CrossfeedParameters::inEngineRow,
                  onyr_param_table[row].defaultValue == ONYR_PARAM_NONE)
            << "a default in exactly one of the two tables";
    }
    for (int row = PostDSPEQParameters::firstRow; row < PostDSPEQParameters::endRow; ++row)
    {
        SCOPED_TRACE(onyr_param_table[row].identifier);
        EXPECT_EQ(onyr_param_table[row].tree, ONYR_TREE_POST_DSP);
        EXPECT_EQ(onyr_param_table[row].min, ONYR_PARAM_NONE);
        EXPECT_NE(PostDSPEQParameters::of(row).defaultValue == PostDSPEQParameters::inEngineRow,
                  onyr_param_table[row].defaultValue == ONYR_PARAM_NONE)
            << "a default in exactly one of the two tables";
    }
    // The ranges are half open and must meet without a gap, then run to the table's last row. A
    // row added between or after them without moving these bounds fails here.
    EXPECT_EQ(CrossfeedParameters::endRow, PostDSPEQParameters::firstRow);
    EXPECT_EQ(PostDSPEQParameters::endRow, ONYR_PARAM_COUNT);
}

TEST_F(ParameterDefaultsTest, EverySnapshotStartsWhereItsTreeStarts)
{
    // A snapshot built on its own, not the processor's, so only its initial values are compared
    // with the tree.
    MultibandParameterSnapshot main;
    int compared = 0;
    main.forEachField([&](const char* name, auto& field) {
        using T = typename std::decay_t<decltype(field)>::value_type;
        // This one field is named differently from its parameter; the others are looked up under
        // the field's own name.
        const juce::String identifier = juce::String(name) == "language_selection" ? "current_language" : name;
        auto* parameter = processor.getMainTree().getParameter(identifier);
        // The assertion leaves only this lambda call, so the visit goes on with the next field.
        // The skipped field is not counted, and the total below fails as well.
        ASSERT_NE(parameter, nullptr) << name;
        // Within a float's rounding: the processor may have set a value through its normalised form.
        const double expected = asField<T>(held(*parameter));
        // The tolerance is absolute up to 1 and grows with the value beyond it: 1e-6 for an
        // expected 0.001, but 0.02 for an expected 20000.
        EXPECT_NEAR(static_cast<double>(field.load()), expected, 1e-6 * std::max(1.0, std::abs(expected))) << name;
        ++compared;
    });
    // Shows that the visit reached as many fields as the snapshot declares, so the loop cannot
    // pass by comparing too few.
    EXPECT_EQ(compared, MultibandParameterSnapshot::fieldCount);

    // A field of the crossfeed or post-DSP snapshot against its tree's parameter, exactly.
    const auto expectAtDefault = [](auto& field, juce::AudioProcessorValueTreeState& tree, const char* identifier) {
        using T = typename std::decay_t<decltype(field)>::value_type;
        EXPECT_EQ(static_cast<double>(field.load()), asField<T>(held(*tree.getParameter(identifier)))) << identifier;
    };
    // These fields are paired with their identifiers by hand, so a new one is compared only once
    // it has a line here.
    CrossfeedParameterSnapshot crossfeed;
    const auto expectCrossfeed = [&](auto& field, const char* identifier) {
        expectAtDefault(field, *processor.getCrossfeedTree(), identifier);
    };
    expectCrossfeed(crossfeed.cf_enabled, "cf_enabled");
    expectCrossfeed(crossfeed.cf_insertion_point, "cf_insertion_point");
    expectCrossfeed(crossfeed.cf_cutoff, "cf_cutoff");
    expectCrossfeed(crossfeed.cf_highshelf, "cf_highshelf");
    expectCrossfeed(crossfeed.cf_feedback_param_db, "cf_feedback_param_db");
    expectCrossfeed(crossfeed.cf_boost_db, "cf_boost_db");
    expectCrossfeed(crossfeed.cf_enable_fc, "cf_enable_fc");
    expectCrossfeed(crossfeed.cf_approach, "cf_approach");
    expectCrossfeed(crossfeed.cf_focus, "cf_focus");
    expectCrossfeed(crossfeed.cf_width, "cf_width");
    expectCrossfeed(crossfeed.cf_input, "cf_input");
    expectCrossfeed(crossfeed.cf_output, "cf_output");
    expectCrossfeed(crossfeed.cf_wetdry, "cf_wetdry");
    expectCrossfeed(crossfeed.cf_bypass, "cf_bypass");
    expectCrossfeed(crossfeed.cf_Regulate, "cf_Regulate");
    expectCrossfeed(crossfeed.cf_peak_smoother, "cf_peak_smoother");
    expectCrossfeed(crossfeed.cf_rms_smoother, "cf_rms_smoother");
    expectCrossfeed(crossfeed.cf_limiter_release, "cf_limiter_release");
    expectCrossfeed(crossfeed.cf_targetSampleRate, "cf_targetSampleRate");
    expectCrossfeed(crossfeed.cf_legacyWarping, "cf_legacyWarping");
    expectCrossfeed(crossfeed.cf_max_gain_db, "cf_max_gain_db");
    expectCrossfeed(crossfeed.cf_min_gain_db, "cf_min_gain_db");
    expectCrossfeed(crossfeed.cf_limiter_threshold, "cf_limiter_threshold");
    expectCrossfeed(crossfeed.cf_OutTrim, "cf_OutTrim");

    PostDSPEQParameterSnapshot post;
    const auto expectPost = [&](auto& field, const char* identifier) {
        expectAtDefault(field, *processor.getPostDSPTree(), identifier);
    };
    // The field names here differ from the identifiers, firSizeIndex against postdsp_fir_size for
    // example, so each pair has to be spelled out.
    expectPost(post.enabled, "postdsp_enabled");
    expectPost(post.gainDb, "postdsp_gain_db");
    expectPost(post.wetDry, "postdsp_wet_dry");
    expectPost(post.firSizeIndex, "postdsp_fir_size");
    expectPost(post.useSosFilters, "postdsp_use_sos_filters");
    expectPost(post.firLinearPhase, "postdsp_fir_linear_phase");
    expectPost(post.sosOversample, "postdsp_sos_oversample");
    expectPost(post.sosFreqSpacing, "postdsp_sos_freq_spacing");
}
