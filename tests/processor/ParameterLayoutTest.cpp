#include "engine/onyr_param_table.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace
{

struct Expected
{
    int row;
    const char* identifier;
    int type; // 0 float, 1 int, 2 bool, 3 choice
    bool meta;
    bool automatable;
    const char* name;
    double min, max, interval, skew, defaultValue;
    int choices;
    const char* defaultText;
};

// The gain, leveling, adaptive-drive, soft-safety and tone parameters as declared.
const Expected kExpected[] = {
    {0, "input", 0, false, true, "Input", -20.0, 20.0, 0.01, 1.0, 0.0, 0, ""},
    {1, "output", 0, false, true, "Output", -20.0, 20.0, 0.01, 1.0, 0.0, 0, ""},
    {2, "demoOutputGain", 0, false, false, "Demo Output Gain", -20.0, 0.0, 0.01, 1.0, 0.0, 0, ""},
    {3, "demoPlayerEnabled", 2, true, false, "Demo Player Enabled", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {4, "drive", 0, false, true, "Drive", 0.0, 20.0, 0.01, 1.0, 0.0, 0, ""},
    {5, "threshold", 0, false, true, "Threshold", -30.0, 0.0, 0.01, 1.0, 0.0, 0, ""},
    {6, "ch_link", 0, false, true, "Ch Link", 0.0, 1.0, 0.01, 1.0, 0.0, 0, ""},
    {7, "bypass", 3, false, true, "", 0.0, 1.0, 1.0, 1.0, 0.0, 2, "in"},
    {8, "limiter_bypass", 2, true, true, "Limiter Bypass", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {9, "tone", 2, false, true, "Tone", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {10, "useMathFunctions", 2, false, true, "Use Math Functions", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {11, "driveReductionScale", 0, false, true, "Drive Reduction Scale", -5.0, 2.0, 0.01, 1.0, 0.0, 0, ""},
    {14, "safety_enabled", 2, false, true, "Safety Enabled", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {15, "safety_attack", 0, false, true, "Safety Attack", 0.0, 5.0, 0.01, 1.0, 0.0001, 0, ""},
    {16, "safety_release", 0, false, true, "Safety Release", 1.0, 500.0, 0.01, 1.0, 20.0, 0, ""},
    {17, "safety_knee", 0, false, true, "Safety Knee", 0.0, 12.0, 0.01, 1.0, 0.0, 0, ""},
    {18, "inputLevelingEnabled", 2, true, true, "Input Leveling Enabled", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {19, "inputBlockSize", 1, false, true, "Input Block Size", 16.0, 4096.0, 1.0, 1.0, 64.0, 0, ""},
    {20, "inputOverlap", 1, false, true, "Input Overlap", 16.0, 2048.0, 1.0, 1.0, 16.0, 0, ""},
    {21, "inputPeakSmoother", 0, false, true, "Input Peak Smoother", 0.0, 1.0, 0.01, 1.0, 0.1, 0, ""},
    {22, "inputRmsSmoother", 0, false, true, "Input RMS Smoother", 0.0, 1.0, 0.01, 1.0, 0.1, 0, ""},
    {23, "inputLimiterRelease", 0, false, true, "Input Limiter Release", 0.001, 0.5, 0.01, 1.0, 0.01, 0, ""},
    {24, "inMaxGainDb", 0, false, true, "Input Max Gain", -12.0, 12.0, 0.01, 1.0, 12.0, 0, ""},
    {25, "inMinGainDb", 0, false, true, "Input Min Gain", -12.0, 12.0, 0.01, 1.0, -12.0, 0, ""},
    {26, "inCrestComp", 0, false, true, "Input Crest Compensation", 0.0, 1.0, 0.01, 1.0, 0.35, 0, ""},
    {27, "adaptTargetPercent", 0, false, true, "Adaptive Target %", 0.0, 2.0, 0.01, 1.0, 1.0, 0, ""},
    {28, "adaptEvalIntervalMs", 0, false, true, "Adaptive Eval Interval", 5.0, 100.0, 0.01, 1.0, 50.0, 0, ""},
    {29, "adaptRampRateDbSec", 0, false, true, "Adaptive Ramp Rate", 0.1, 5.0, 0.01, 1.0, 0.5, 0, ""},
    {30, "adaptVelocityFloor", 0, false, true, "Adaptive Velocity Floor", 0.0, 0.5, 0.01, 1.0, 0.0, 0, ""},
    {31, "adaptMaxDriveDb", 0, false, true, "Adaptive Max Drive", 0.0, 24.0, 0.01, 1.0, 12.0, 0, ""},
    {32, "peakAdaptThreshold", 0, false, true, "Peak Adapt Threshold", 0.8, 1.0, 0.01, 1.0, 1.0, 0, ""},
    {33, "adaptPeakGateMode", 2, false, true, "Peak Gate Clamp Mode", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {34, "adaptBaselineMs", 0, false, true, "Adaptive Baseline", 1000.0, 60000.0, 0.01, 1.0, 5000.0, 0, ""},
    {35, "adaptShortWindowMs", 0, false, true, "Adaptive Short Window", 500.0, 5000.0, 0.01, 1.0, 3000.0, 0, ""},
    {36, "adaptIntegratedWindowMs", 0, false, true, "Adaptive Integrated Window", 10000.0, 120000.0, 0.01, 1.0, 30000.0, 0, ""},
    {37, "adaptLongWindowMs", 0, false, true, "Adaptive Long Window", 30000.0, 600000.0, 0.01, 1.0, 120000.0, 0, ""},
    {38, "adaptAccelThreshold", 0, false, true, "Adaptive Accel Threshold", 0.0, 5.0, 0.01, 1.0, 1.7, 0, ""},
    {39, "adaptGrEngagementEvals", 1, false, true, "Adaptive GR Evaluation Count", 1.0, 16.0, 1.0, 1.0, 2.0, 0, ""},
    {40, "adaptGrEngagementDb", 0, false, true, "Adaptive GR Threshold", 0.0, 1.0, 0.01, 1.0, 0.07, 0, ""},
    {41, "adaptWeightA1Momentary", 0, false, true, "Adaptive Weight A1 Momentary", 0.0, 2.0, 0.01, 1.0, 1.0, 0, ""},
    {42, "adaptWeightBRms", 0, false, true, "Adaptive Weight B RMS", 0.0, 2.0, 0.01, 1.0, 0.7, 0, ""},
    {43, "adaptWeightBMomentary", 0, false, true, "Adaptive Weight B Momentary", 0.0, 2.0, 0.01, 1.0, 1.0, 0, ""},
    {44, "adaptWeightCRms", 0, false, true, "Adaptive Weight C RMS", 0.0, 2.0, 0.01, 1.0, 1.5, 0, ""},
    {45, "adaptWeightCMomentary", 0, false, true, "Adaptive Weight C Momentary", 0.0, 2.0, 0.01, 1.0, 1.0, 0, ""},
    {46, "adaptShadowAnalysisMode", 3, true, true, "Adaptive Shadow Analysis Mode", 0.0, 1.0, 1.0, 1.0, 1.0, 2, "slow"},
    {47, "outputLevelingEnabled", 2, false, true, "Output Leveling Enabled", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {48, "outputBlockSize", 1, false, true, "Output Block Size", 1.0, 4096.0, 1.0, 1.0, 32.0, 0, ""},
    {49, "outputOverlap", 1, false, true, "Output Overlap", 0.0, 2048.0, 1.0, 1.0, 16.0, 0, ""},
    {50, "outputPeakSmoother", 0, false, true, "Output Peak Smoother", 0.0, 1.0, 0.01, 1.0, 0.73, 0, ""},
    {51, "outputRmsSmoother", 0, false, true, "Output RMS Smoother", 0.0, 1.0, 0.01, 1.0, 0.37, 0, ""},
    {52, "outputLimiterRelease", 0, false, true, "Output Limiter Release", 0.001, 0.95, 0.0001, 4.0288053, 0.1, 0, ""},
    {53, "outMaxGainDb", 0, false, true, "Output Max Gain", -12.0, 12.0, 0.01, 1.0, 12.0, 0, ""},
    {54, "outMinGainDb", 0, false, true, "Output Min Gain", -12.0, 12.0, 0.01, 1.0, -12.0, 0, ""},
    {55, "outCrestComp", 0, false, true, "Output Crest Compensation", 0.0, 1.0, 0.01, 1.0, 0.8, 0, ""},
    {56, "softSafetyAlgorithm", 1, false, true, "Soft Safety Algorithm", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {57, "softSafetyPeakSmootherMVP2", 0, false, true, "Soft Safety MVP2 Peak Smoother", 0.0, 1.0, 0.01, 1.0, 0.1, 0, ""},
    {58, "softSafetyRmsSmootherMVP2", 0, false, true, "Soft Safety MVP2 RMS Smoother", 0.0, 1.0, 0.01, 1.0, 0.1, 0, ""},
    {59, "softSafetyLimiterReleaseMVP2", 0, false, true, "Soft Safety MVP2 Limiter Release", 0.001, 0.95, 0.0001, 4.0288053, 0.01, 0, ""},
    {60, "softSafetyReferenceMode", 1, false, true, "Soft Safety Reference Mode", 0.0, 2.0, 1.0, 1.0, 2.0, 0, ""},
    {61, "softSafetyDeadband", 0, false, true, "Soft Safety Deadband", 0.0, 6.0, 0.01, 1.0, 0.0, 0, ""},
    {62, "softSafetyHoldMs", 0, false, true, "Soft Safety Hold", 0.0, 200.0, 0.01, 1.0, 0.0, 0, ""},
    {63, "softSafetyLookaheadMs", 0, false, true, "Soft Safety Lookahead", 0.0, 5.0, 0.01, 1.0, 0.0, 0, ""},
    {64, "softSafetyCrestBias", 0, false, true, "Soft Safety Crest Bias", 0.5, 2.0, 0.01, 1.0, 1.0, 0, ""},
    {65, "softSafetyExploitAmount", 0, false, true, "Soft Safety Exploit", 0.0, 1.0, 0.01, 1.0, 0.0, 0, ""},
    {66, "frequency_response", 0, false, true, "Frequency Response", 0.0, 1.0, 0.01, 1.0, 0.3, 0, ""},
    {67, "reconstruction_freq_power", 0, false, true, "Recon K Pow", 0.0, 2.0, 0.01, 1.0, 1.0, 0, ""},
    {68, "reconstruction_method", 3, true, true, "Recon Method", 0.0, 4.0, 1.0, 1.0, 1.0, 5, "Weighted"},
    {69, "tone_balance", 0, false, true, "Tone Balance", -1.0, 1.0, 0.01, 1.0, 0.48, 0, ""},
    {70, "freq_attack_scale", 0, false, true, "Freq Atk Scale", 0.0, 1.0, 0.01, 1.0, 0.05, 0, ""},
    {71, "freq_release_scale", 0, false, true, "Freq Rel Scale", 0.0, 1.0, 0.01, 1.0, 0.05, 0, ""},
    {72, "attackReleaseScaleNew", 2, false, true, "Attack Release Scale New", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},};

class ParameterLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        for (auto* parameter : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
                byId[ranged->getParameterID()] = ranged;
    }

    juce::RangedAudioParameter* find(const char* id)
    {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    std::map<juce::String, juce::RangedAudioParameter*> byId;
};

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

TEST_F(ParameterLayoutTest, EveryParameterIsDeclaredAsSpecifiedAndMirroredByItsEngineRow)
{
    for (const auto& e : kExpected)
    {
        SCOPED_TRACE(e.identifier);
        auto* p = find(e.identifier);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(typeOf(p), e.type);
        EXPECT_EQ(p->isMetaParameter(), e.meta);
        EXPECT_EQ(p->isAutomatable(), e.automatable);
        EXPECT_EQ(p->getName(100), juce::String(e.name));
        EXPECT_EQ(p->getLabel(), juce::String());
        EXPECT_EQ(p->getVersionHint(), 0);
        EXPECT_EQ(p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_FALSE(p->isOrientationInverted());

        const auto& range = p->getNormalisableRange();
        const float def = heldValue(p);
        EXPECT_FLOAT_EQ(range.start, static_cast<float>(e.min));
        EXPECT_FLOAT_EQ(range.end, static_cast<float>(e.max));
        EXPECT_FLOAT_EQ(range.interval, static_cast<float>(e.interval));
        EXPECT_FLOAT_EQ(range.skew, static_cast<float>(e.skew));
        EXPECT_FALSE(range.symmetricSkew);
        EXPECT_NEAR(def, static_cast<float>(e.defaultValue), 1e-6f);
        if (e.type == 3)
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*>(p);
            EXPECT_EQ(choice->choices.size(), e.choices);
            EXPECT_EQ(choice->getCurrentChoiceName(), juce::String(e.defaultText));
        }

        // The engine row: same identifier, tree 0, same type, same range and default.
        const auto& row = onyr_param_table[e.row];
        EXPECT_STREQ(row.identifier, e.identifier);
        EXPECT_EQ(row.tree, ONYR_TREE_MAIN);
        EXPECT_EQ(row.type, e.type);
        EXPECT_EQ(onyr_param_find(e.identifier), e.row);
        const bool releaseWithoutRange = e.row == ONYR_PARAM_outputLimiterRelease
                                         || e.row == ONYR_PARAM_softSafetyLimiterReleaseMVP2;
        const bool weightWithoutDefault = e.row >= ONYR_PARAM_adaptWeightA1Momentary && e.row <= ONYR_PARAM_adaptWeightCMomentary;
        if (e.type == 0 || e.type == 1)
        {
            if (releaseWithoutRange)
            {
                EXPECT_EQ(row.min, ONYR_PARAM_NONE);
                EXPECT_EQ(row.max, ONYR_PARAM_NONE);
            }
            else
            {
                EXPECT_EQ(row.min, e.min);
                EXPECT_EQ(row.max, e.max);
                EXPECT_EQ(static_cast<float>(row.min), range.start);
                EXPECT_EQ(static_cast<float>(row.max), range.end);
            }
        }
        else
        {
            EXPECT_EQ(row.min, ONYR_PARAM_NONE);
            EXPECT_EQ(row.max, ONYR_PARAM_NONE);
        }
        if (releaseWithoutRange || weightWithoutDefault)
            EXPECT_EQ(row.defaultValue, ONYR_PARAM_NONE);
        else
        {
            EXPECT_EQ(row.defaultValue, e.defaultValue);
            EXPECT_NEAR(static_cast<float>(row.defaultValue), def, 1e-6f);
        }
    }
}

TEST_F(ParameterLayoutTest, DeclarationOrderFollowsTheEngineRows)
{
    auto layoutParameters = processor->getMainTree().state;
    int previousRow = -1;
    int count = 0;
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        const int row = onyr_param_find(ranged->getParameterID().toRawUTF8());
        if (row < 0 || onyr_param_table[row].tree != ONYR_TREE_MAIN)
            continue;
        EXPECT_GT(row, previousRow) << ranged->getParameterID();
        previousRow = row;
        ++count;
    }
    EXPECT_EQ(count, static_cast<int>(std::size(kExpected)));
}

TEST_F(ParameterLayoutTest, SkewedReleasesPlaceEightTenthsAtTheMiddle)
{
    for (const char* id : {"outputLimiterRelease", "softSafetyLimiterReleaseMVP2"})
    {
        auto* p = find(id);
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->convertFrom0to1(0.5f), 0.8f, 1e-4f) << id;
        EXPECT_FLOAT_EQ(p->convertFrom0to1(0.0f), 0.001f) << id;
        EXPECT_FLOAT_EQ(p->convertFrom0to1(1.0f), 0.95f) << id;
        EXPECT_EQ(p->getText(p->getValue(), 20).fromFirstOccurrenceOf(".", false, false).length(), 4) << id;
    }
    auto* output = find("outputLimiterRelease");
    auto* input = find("inputLimiterRelease");
    EXPECT_NEAR(output->getNormalisableRange().convertTo0to1(heldValue(output)), std::pow(0.099f / 0.949f, 4.0288053f), 1e-6f);
    EXPECT_NEAR(input->getNormalisableRange().convertTo0to1(heldValue(input)), 0.009f / 0.499f, 1e-6f);
}

TEST_F(ParameterLayoutTest, DefaultsOffTheGridHoldUntilTheFirstNormalisedWrite)
{
    auto* attack = dynamic_cast<juce::AudioParameterFloat*>(find("safety_attack"));
    ASSERT_NE(attack, nullptr);
    EXPECT_FLOAT_EQ(attack->get(), 0.0001f);
    attack->setValueNotifyingHost(attack->convertTo0to1(0.0001f));
    EXPECT_FLOAT_EQ(attack->get(), 0.0f);

    auto* bypass = dynamic_cast<juce::AudioParameterChoice*>(find("bypass"));
    ASSERT_NE(bypass, nullptr);
    EXPECT_TRUE(bypass->getName(100).isEmpty());
    EXPECT_EQ(bypass->getIndex(), 0);
    EXPECT_EQ(bypass->getCurrentChoiceName(), "in");

    auto* outputBlock = dynamic_cast<juce::AudioParameterInt*>(find("outputBlockSize"));
    auto* inputBlock = dynamic_cast<juce::AudioParameterInt*>(find("inputBlockSize"));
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
    for (int row = 522; row < ONYR_PARAM_COUNT; ++row)
    {
        auto* p = tree->getParameter(onyr_param_table[row].identifier);
        ASSERT_NE(p, nullptr) << onyr_param_table[row].identifier;
        EXPECT_EQ(typeOf(p), onyr_param_table[row].type) << onyr_param_table[row].identifier;
        EXPECT_EQ(p->getVersionHint(), 1);
        if (onyr_param_table[row].defaultValue != ONYR_PARAM_NONE)
        {
            EXPECT_FLOAT_EQ(heldValue(p), static_cast<float>(onyr_param_table[row].defaultValue));
        }
    }
    EXPECT_TRUE(tree->getParameter("postdsp_enabled")->isMetaParameter());
    EXPECT_FALSE(tree->getParameter("postdsp_gain_db")->isMetaParameter());
}
