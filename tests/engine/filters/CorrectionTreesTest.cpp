// The hearing-correction and crossfeed parameter trees and their mirror in the engine's
// parameter table.

#include "tests/support/BareAudioProcessor.h"
#include "params/onyr_param_table.h"
#include "processor/ConvolutionParameterSnapshot.h"
#include "processor/ConvolutionValueTreeState.h"
#include "processor/CrossfeedValueTreeState.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <thread>

namespace
{

using BareProcessor = tessaly::test::BareAudioProcessor;

// Tells the parameter kind from its dynamic class and gives the table's type code for it. The four
// JUCE classes are siblings, none derived from another, so the order of the casts does not matter.
// A null pointer or any other class gives -1.
int kindCode(juce::AudioProcessorParameter* p)
{
    if (dynamic_cast<juce::AudioParameterFloat*>(p) != nullptr)
        return ONYR_PARAM_FLOAT;
    if (dynamic_cast<juce::AudioParameterInt*>(p) != nullptr)
        return ONYR_PARAM_INT;
    if (dynamic_cast<juce::AudioParameterBool*>(p) != nullptr)
        return ONYR_PARAM_BOOL;
    if (dynamic_cast<juce::AudioParameterChoice*>(p) != nullptr)
        return ONYR_PARAM_CHOICE;
    return -1;
}

// The plain value a fresh parameter holds (its declared default): the value for floats and ints,
// the index for choices, 0 or 1 for bools.
double declaredDefault(juce::AudioProcessorParameter* p)
{
    // The getters read the current value, so the result is the default only while nothing has set
    // the parameter.
    if (auto* f = dynamic_cast<juce::AudioParameterFloat*>(p))
        return f->get();
    if (auto* i = dynamic_cast<juce::AudioParameterInt*>(p))
        return i->get();
    if (auto* b = dynamic_cast<juce::AudioParameterBool*>(p))
        return b->get() ? 1.0 : 0.0;
    // The last case is used without a check, so the caller must pass one of the four kinds.
    return dynamic_cast<juce::AudioParameterChoice*>(p)->getIndex();
}

// The order of the members matters. The correction tree is created first, so its 217 parameters
// take processor indices 0 to 216 and the 24 of the crossfeed tree follow at 217 to 240; the tests
// index by this. Both trees refer to the processor, which is declared before them and so outlives
// them.
struct Trees
{
    juce::ScopedJuceInitialiser_GUI juce;
    BareProcessor processor;
    std::unique_ptr<juce::AudioProcessorValueTreeState> convolution = ConvolutionValueTreeState::create(processor);
    std::unique_ptr<juce::AudioProcessorValueTreeState> crossfeed = CrossfeedValueTreeState::create(processor);
};

} // namespace

TEST(HearingCorrectionTree, MirrorsEngineRows281To497)
{
    Trees t;
    const auto& params = t.processor.getParameters();
    // Must hold before the loop, which reaches parameters by position alone.
    ASSERT_EQ(params.size(), 217 + 24);
    EXPECT_EQ(t.convolution->state.getType().toString(), "ConvolutionState");
    for (int n = 0; n < 217; ++n)
    {
        auto* p = params[n];
        // Parameter n belongs to table row 281 + n, so the last one, n = 216, is row 497.
        const auto& row = onyr_param_table[281 + n];
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(p);
        ASSERT_NE(withId, nullptr);
        EXPECT_EQ(withId->getParameterID(), juce::String(row.identifier)) << n;
        EXPECT_EQ(withId->getVersionHint(), 1);
        EXPECT_EQ(row.tree, ONYR_TREE_HEARING_CORRECTION);
        EXPECT_EQ(kindCode(p), row.type) << row.identifier;
        // Every row of this tree needs a default, as both branches below compare against it;
        // crossfeed rows may go without one.
        ASSERT_NE(row.defaultValue, ONYR_PARAM_NONE) << row.identifier;
        if (row.type == ONYR_PARAM_FLOAT || row.type == ONYR_PARAM_INT)
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
            // The limits are narrowed to float, the type the range stores, so a table value that
            // float cannot hold exactly still matches.
            EXPECT_EQ(static_cast<float>(row.min), ranged->getNormalisableRange().start) << row.identifier;
            EXPECT_EQ(static_cast<float>(row.max), ranged->getNormalisableRange().end) << row.identifier;
            // JUCE's tree adapter may move a default that lies off the 0.01 grid by a rounding
            // step when it builds the tree; the declared default is otherwise held as is.
            EXPECT_NEAR(static_cast<float>(row.defaultValue), declaredDefault(p), 0.002) << row.identifier;
        }
        else
        {
            // Bools and choices carry no limits in the table. Their defaults are whole numbers, so
            // they are compared without a tolerance.
            EXPECT_EQ(row.min, ONYR_PARAM_NONE);
            EXPECT_EQ(row.max, ONYR_PARAM_NONE);
            EXPECT_EQ(row.defaultValue, declaredDefault(p)) << row.identifier;
        }
    }
}

// A fresh snapshot of the correction holds what the fresh tree holds: each of its global fields names
// a distinct global of the tree (all but "gridWarp") and holds its default, and so does every band
// setting of every family.
TEST(HearingCorrectionTree, AFreshSnapshotHoldsTheTreeDefaults)
{
    Trees t;
    const auto& params = t.processor.getParameters();
    // Nothing copies the tree into the snapshot, so the loops below see the values it is
    // constructed with.
    const ConvolutionParameterSnapshot s;
    std::set<int> rows;
    for (const auto& g : ConvolutionParameterSnapshot::globalFields)
    {
        SCOPED_TRACE(onyr_param_table[g.row].identifier);
        // The first 25 rows of the tree, 281 to 305, are its globals; a row beyond them would
        // belong to a band family.
        ASSERT_TRUE(g.row >= 281 && g.row < 281 + 25 && g.row != ONYR_PARAM_gridWarp);
        EXPECT_TRUE(rows.insert(g.row).second) << "named twice";
        const double declared = declaredDefault(params[g.row - 281]);
        // A descriptor points to either an int or a float member. A null intField selects
        // floatField, which must then be set.
        if (g.intField != nullptr)
            EXPECT_EQ((s.*g.intField).load(), static_cast<int>(declared));
        else
            EXPECT_NEAR((s.*g.floatField).load(), declared, 0.002);
    }
    for (int f = 0; f < ConvolutionParameterSnapshot::numFamilies; ++f)
    {
        // After the 25 globals each family takes 24 consecutive rows: the band count, five band
        // frequencies, then 18 band settings. Family 1 starts at row 281 + 25 + 24 = 330,
        // parameter index 49, and its last setting (b = 17) is at index 72.
        const int first = 281 + 25 + f * 24;
        EXPECT_EQ(s.numBand[f].load(), static_cast<int>(declaredDefault(params[first - 281])));
        for (int e = 0; e < 5; ++e)
            EXPECT_NEAR(s.cvBandFreq[f][e].load(), declaredDefault(params[first + 1 + e - 281]), 0.002);
        for (int b = 0; b < 18; ++b)
            EXPECT_NEAR(s.bandParam[f][b].load(), declaredDefault(params[first + 6 + b - 281]), 0.002);
    }
}

TEST(HearingCorrectionTree, DefaultsKindsAndFlags)
{
    Trees t;
    // Works only for identifiers that exist in the tree and name a choice, since neither the
    // lookup nor the cast is checked.
    auto index = [&](const char* id) {
        return dynamic_cast<juce::AudioParameterChoice*>(t.convolution->getParameter(id))->getIndex();
    };
    EXPECT_EQ(index("hearingCorrectionEnabled"), 1);
    EXPECT_EQ(index("filterGraphData"), 0);
    EXPECT_EQ(index("htMode"), 1);
    EXPECT_EQ(index("firSize"), 2);
    EXPECT_EQ(index("stdHq"), 1);
    EXPECT_EQ(index("stereoMode"), 2);
    EXPECT_EQ(index("msMode"), 1);
    EXPECT_EQ(index("lowFreqMode"), 0);
    EXPECT_EQ(index("sosOversample"), 1);
    EXPECT_FALSE(dynamic_cast<juce::AudioParameterBool*>(t.convolution->getParameter("useSOSFilters"))->get());
    EXPECT_FALSE(dynamic_cast<juce::AudioParameterBool*>(t.convolution->getParameter("sosFreqSpacing"))->get());
    // Band frequencies stay as declared, also where they do not ascend.
    EXPECT_FLOAT_EQ(t.convolution->getRawParameterValue("cvBandFreqLrP2")->load(), 1000.0f);
    EXPECT_FLOAT_EQ(t.convolution->getRawParameterValue("cvBandFreqLrR1")->load(), 5000.0f);
    EXPECT_FLOAT_EQ(t.convolution->getRawParameterValue("cvBandFreqRef4")->load(), 20000.0f);
    EXPECT_FLOAT_EQ(t.convolution->getRawParameterValue("bandParamMsMB4P0")->load(), 0.5f);
    // The length limit of 100 keeps getName from shortening the text. Names differ from
    // identifiers in their capital first letter.
    EXPECT_EQ(t.convolution->getParameter("numBandRef")->getName(100), "NumBandRef");
    EXPECT_EQ(t.convolution->getParameter("bandParamCrB5P2")->getName(100), "BandParamCrB5P2");

    const juce::StringArray meta{"htSubProfile0", "htSubProfile1", "stereoMode",    "lowFreqMode",
                                 "sosOversample", "useSOSFilters", "sosFreqSpacing"};
    for (int n = 0; n < 217; ++n)
    {
        auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*>(t.processor.getParameters()[n]);
        // Compares in both directions: a listed parameter must be meta, and one outside the list
        // must not be.
        EXPECT_EQ(p->isMetaParameter(), meta.contains(p->getParameterID())) << p->getParameterID();
        EXPECT_EQ(p->isAutomatable(), p->getParameterID() != "filterGraphData") << p->getParameterID();
    }
}

TEST(HearingCorrectionTree, TwoTreesAreIndependent)
{
    Trees t;
    // Uses the JUCE initialiser inside t, so it has to come after t.
    BareProcessor other;
    auto second = ConvolutionValueTreeState::create(other);
    ASSERT_EQ(other.getParameters().size(), 217);
    // Takes a normalised value from 0 to 1. The second tree must still hold its own default
    // afterwards.
    t.convolution->getParameter("htBlend")->setValueNotifyingHost(0.9f);
    EXPECT_FLOAT_EQ(dynamic_cast<juce::AudioParameterFloat*>(second->getParameter("htBlend"))->get(), 0.3780113f);
}

TEST(CrossfeedTree, MirrorsEngineRows498To521)
{
    Trees t;
    const auto& params = t.processor.getParameters();
    // The order of this list is checked too: entry n must match both the nth crossfeed parameter
    // and row 498 + n.
    const auto& ids = CrossfeedValueTreeState::getAllParameterIDs();
    ASSERT_EQ(ids.size(), 24);
    EXPECT_EQ(t.crossfeed->state.getType().toString(), "CrossfeedVTS");
    const juce::StringArray meta{"cf_enabled", "cf_insertion_point", "cf_approach", "cf_targetSampleRate"};
    for (int n = 0; n < 24; ++n)
    {
        auto* p = params[217 + n];
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(p);
        const auto& row = onyr_param_table[498 + n];
        EXPECT_EQ(withId->getParameterID(), ids[n]);
        EXPECT_EQ(withId->getParameterID(), juce::String(row.identifier));
        EXPECT_EQ(withId->getVersionHint(), 1);
        EXPECT_EQ(row.tree, ONYR_TREE_CROSSFEED);
        EXPECT_EQ(kindCode(p), row.type) << row.identifier;
        // No crossfeed row carries limits, whatever its type, so the ranges are not compared with
        // the table here.
        EXPECT_EQ(row.min, ONYR_PARAM_NONE);
        EXPECT_EQ(row.max, ONYR_PARAM_NONE);
        // Rows without a default are passed over; the count after the loop pins how many have one.
        if (row.defaultValue != ONYR_PARAM_NONE)
        {
            EXPECT_EQ(row.defaultValue, declaredDefault(p)) << row.identifier;
        }
        EXPECT_EQ(p->isMetaParameter(), meta.contains(ids[n])) << ids[n];
        EXPECT_TRUE(p->isAutomatable());
    }
    int withDefault = 0;
    for (int r = 498; r < 522; ++r)
        withDefault += onyr_param_table[r].defaultValue != ONYR_PARAM_NONE ? 1 : 0;
    EXPECT_EQ(withDefault, 5);
}

TEST(CrossfeedTree, SkewedRangesAndOddDefaults)
{
    Trees t;
    // getValue gives the position after the range's skew. 680 / 7980 is about 0.0852 and its
    // square root about 0.2919, which is where a skew of 0.5 puts it; a linear range would give
    // 0.0852.
    EXPECT_NEAR(t.crossfeed->getParameter("cf_cutoff")->getValue(), std::sqrt(680.0 / 7980.0), 1e-5);
    EXPECT_NEAR(t.crossfeed->getParameter("cf_highshelf")->getValue(), 0.34138, 1e-5);
    // Compares bit patterns, so a default that is off by a single rounding step fails, which a
    // floating-point tolerance would let through.
    auto bits = [&](const char* id) {
        return std::bit_cast<std::uint32_t>(
            dynamic_cast<juce::AudioParameterFloat*>(t.crossfeed->getParameter(id))->get());
    };
    EXPECT_EQ(bits("cf_input"), 0xB4F00000u);
    EXPECT_EQ(bits("cf_output"), 0xB4F00000u);
    EXPECT_EQ(bits("cf_rms_smoother"), 0x3F666667u);
    // The raw value is in plain units, not normalised as getValue is above.
    EXPECT_FLOAT_EQ(t.crossfeed->getRawParameterValue("cf_wetdry")->load(), 60.0f);
}

TEST(CrossfeedTree, IdentifierListIsBuiltOnceAcrossThreads)
{
    const juce::StringArray* a = nullptr;
    const juce::StringArray* b = nullptr;
    std::thread first([&] { a = &CrossfeedValueTreeState::getAllParameterIDs(); });
    std::thread second([&] { b = &CrossfeedValueTreeState::getAllParameterIDs(); });
    // Joining both threads first makes their writes to a and b visible here.
    first.join();
    second.join();
    EXPECT_EQ(a, b);
    // Equal addresses mean that all three calls returned the same list object, not merely equal
    // copies. This also rules out that both pointers stayed null.
    EXPECT_EQ(a, &CrossfeedValueTreeState::getAllParameterIDs());
    EXPECT_EQ((*a)[0], "cf_enabled");
    EXPECT_EQ((*a)[23], "cf_OutTrim");
}
