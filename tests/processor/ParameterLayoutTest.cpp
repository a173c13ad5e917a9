/*
 * Checks the parameters of a freshly built processor as a host meets them: order, ranges, names,
 * choices and defaults. The fixture builds a processor for each test and indexes its ranged
 * parameters by identifier; tests fetch them there or from the post-DSP tree and cast to the
 * concrete JUCE class where they need plain values. Some tests move parameters, which is harmless
 * to the others because no processor is shared. The engine's rows are the reference for order,
 * types and post-DSP defaults, while the remaining expectations are literals.
 */
#include "params/onyr_param_table.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace
{

class ParameterLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        // The processor's list spans its trees, so the index does too. It holds plain pointers
        // that stay owned by the processor.
        for (auto* parameter : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
                byId[ranged->getParameterID()] = ranged;
    }

    juce::RangedAudioParameter* find(const char* id)
    {
        // Looks up without operator[], which would insert a null entry for an unknown identifier.
        // Such an identifier gives null.
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }

    // Declared first so that it is destroyed last, after the processor.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    std::map<juce::String, juce::RangedAudioParameter*> byId;
};

// The numbers have to agree with the type column of the engine's table, against which they are
// compared directly.
int typeOf(juce::RangedAudioParameter* p)
{
    if (dynamic_cast<juce::AudioParameterFloat*>(p) != nullptr)
        return 0;
    if (dynamic_cast<juce::AudioParameterInt*>(p) != nullptr)
        return 1;
    if (dynamic_cast<juce::AudioParameterBool*>(p) != nullptr)
        return 2;
    if (dynamic_cast<juce::AudioParameterChoice*>(p) != nullptr)
        return 3;
    return -1;
}

/** The value a freshly built parameter holds (not snapped to the grid). */
float heldValue(juce::RangedAudioParameter* p)
{
    if (auto* f = dynamic_cast<juce::AudioParameterFloat*>(p))
        return f->get();
    if (auto* i = dynamic_cast<juce::AudioParameterInt*>(p))
        return static_cast<float>(i->get());
    if (auto* b = dynamic_cast<juce::AudioParameterBool*>(p))
        return b->get() ? 1.0f : 0.0f;
    if (auto* c = dynamic_cast<juce::AudioParameterChoice*>(p))
        return static_cast<float>(c->getIndex());
    return std::nanf("");
}

} // namespace

TEST_F(ParameterLayoutTest, DeclarationOrderFollowsTheEngineRows)
{
    auto layoutParameters = processor->getMainTree().state;
    int previousRow = -1;
    int count = 0;
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        const int row = onyr_param_find(ranged->getParameterID().toRawUTF8());
        // Passes over parameters of the other trees, and over current_language, which has no row
        // and so gives -1.
        if (row < 0 || onyr_param_table[row].tree != ONYR_TREE_MAIN)
            continue;
        // Strictly greater, so a repeated row fails just as a misplaced one does. Starting from -1
        // lets row 0 through.
        EXPECT_GT(row, previousRow) << ranged->getParameterID();
        previousRow = row;
        ++count;
    }
    // Main rows come first in the table, so the index of the first row after them is also their
    // number. With the rising order above, an equal count leaves no room for a gap.
    EXPECT_EQ(count, ONYR_PARAM_hearingCorrectionEnabled) << "every main row, each once";
}

TEST_F(ParameterLayoutTest, SkewedReleasesPlaceEightTenthsAtTheMiddle)
{
    for (const char* id : {"outputLimiterRelease", "softSafetyLimiterReleaseMVP2"})
    {
        auto* p = find(id);
        ASSERT_NE(p, nullptr);
        // The skew puts 0.8 at the centre of 0.001 to 0.95: (0.799 / 0.949) raised to 4.0288 is
        // 0.5.
        EXPECT_NEAR(p->convertFrom0to1(0.5f), 0.8f, 1e-4f) << id;
        EXPECT_FLOAT_EQ(p->convertFrom0to1(0.0f), 0.001f) << id;
        EXPECT_FLOAT_EQ(p->convertFrom0to1(1.0f), 0.95f) << id;
        // Four digits must follow the decimal point; a text without a point gives an empty
        // remainder and fails.
        EXPECT_EQ(p->getText(p->getValue(), 20).fromFirstOccurrenceOf(".", false, false).length(), 4) << id;
    }
    auto* output = find("outputLimiterRelease");
    auto* input = find("inputLimiterRelease");
    // The output release is skewed, so its default sits at about 0.0001 of the travel. The input
    // release is linear: 0.009 / 0.499 is about 0.018.
    EXPECT_NEAR(output->getNormalisableRange().convertTo0to1(heldValue(output)), std::pow(0.099f / 0.949f, 4.0288053f),
                1e-6f);
    EXPECT_NEAR(input->getNormalisableRange().convertTo0to1(heldValue(input)), 0.009f / 0.499f, 1e-6f);
}

TEST_F(ParameterLayoutTest, DefaultsOffTheGridHoldUntilTheFirstNormalisedWrite)
{
    auto* attack = dynamic_cast<juce::AudioParameterFloat*>(find("safety_attack"));
    ASSERT_NE(attack, nullptr);
    EXPECT_FLOAT_EQ(attack->get(), 0.0001f);
    // The trip through the normalised form snaps to the range's grid, where 0.0001 rounds to 0.
    // The constructor does not snap, hence the two different readings.
    attack->setValueNotifyingHost(attack->convertTo0to1(0.0001f));
    EXPECT_FLOAT_EQ(attack->get(), 0.0f);

    auto* bypass = dynamic_cast<juce::AudioParameterChoice*>(find("bypass"));
    ASSERT_NE(bypass, nullptr);
    // A host lists it by this name (an empty one leaves a blank automation row).
    EXPECT_EQ(bypass->getName(100), "Bypass");
    EXPECT_EQ(bypass->getIndex(), 0);
    EXPECT_EQ(bypass->getCurrentChoiceName(), "in");

    auto* outputBlock = dynamic_cast<juce::AudioParameterInt*>(find("outputBlockSize"));
    auto* inputBlock = dynamic_cast<juce::AudioParameterInt*>(find("inputBlockSize"));
    // Normalised 0 is the bottom of the range, so neither block size can be brought down to zero
    // by a host.
    outputBlock->setValueNotifyingHost(0.0f);
    inputBlock->setValueNotifyingHost(0.0f);
    EXPECT_EQ(outputBlock->get(), 1);
    EXPECT_EQ(inputBlock->get(), 16);
}

TEST_F(ParameterLayoutTest, PostDspTreeMirrorsItsEngineRows)
{
    auto* tree = processor->getPostDSPTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->state.getType().toString(), "PostDSPEQ_VTS");
    // The start is a plain row number, so adding or removing rows ahead of it means changing it
    // here.
    for (int row = 522; row < ONYR_PARAM_COUNT; ++row)
    {
        auto* p = tree->getParameter(onyr_param_table[row].identifier);
        ASSERT_NE(p, nullptr) << onyr_param_table[row].identifier;
        EXPECT_EQ(typeOf(p), onyr_param_table[row].type) << onyr_param_table[row].identifier;
        EXPECT_EQ(p->getVersionHint(), 1);
        // A row without a default leaves it to the table beside it, so there is nothing in the row
        // to compare.
        if (onyr_param_table[row].defaultValue != ONYR_PARAM_NONE)
        {
            EXPECT_FLOAT_EQ(heldValue(p), static_cast<float>(onyr_param_table[row].defaultValue));
        }
    }
    // A meta parameter tells the host that moving it may move others.
    EXPECT_TRUE(tree->getParameter("postdsp_enabled")->isMetaParameter());
    EXPECT_FALSE(tree->getParameter("postdsp_gain_db")->isMetaParameter());
}

TEST_F(ParameterLayoutTest, ViewAndLanguageParameters)
{
    auto* fade = dynamic_cast<juce::AudioParameterChoice*>(find("spectrogram_fade"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getIndex(), 15);
    // A choice's plain value is its position, so an entry inserted ahead of the ones checked here
    // would change what a stored index selects.
    EXPECT_EQ(fade->choices[7], "38%");
    auto* style = dynamic_cast<juce::AudioParameterChoice*>(find("backgroundStyle"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->choices[23], "Tessaly");
    EXPECT_EQ(style->choices[26], "Reda Vevadav Pulse");
    EXPECT_FALSE(find("editor_mode")->isAutomatable());
    EXPECT_EQ(find("nav6_button")->getName(100), "TEST");
    auto* language = dynamic_cast<juce::AudioParameterInt*>(find("current_language"));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(onyr_param_find("current_language"), -1) << "the one main parameter without an engine row";
    EXPECT_EQ(language->get(), 0);
    language->setValueNotifyingHost(0.5f);
    // Half of the range 0 to 6 is 3.
    EXPECT_EQ(language->get(), 3);
}
