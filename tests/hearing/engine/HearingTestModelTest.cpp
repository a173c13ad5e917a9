// The hearing test's model: the test to continue with, the device curve a picture writes and the
// card reads, and the listening that follows the changes of the stored state.

#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "tests/support/BareAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

/** The hearing-test parameter layout on a processor of its own, without a session. */
struct TestTree
{
    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree{processor, nullptr, "Parameters",
                                            TessalyProcessor::createParameterLayout()};
    Liveness alive;
    HearingTestModel model{tree, alive.watch()};
};

/** A tree whose "currentTestId" parameter is a float (0 to 1000), so that truncation shows. */
struct FloatIdTree
{
    FloatIdTree()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"currentTestId", 1}, "Current Test ID",
                                                               juce::NormalisableRange<float>(0.0f, 1000.0f), 0.0f));
        tree =
            std::make_unique<juce::AudioProcessorValueTreeState>(processor, nullptr, "Parameters", std::move(layout));
    }

    BareAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree;
    Liveness alive;
};

TEST(HearingTestModel, TheStoredIdWinsFromOneUpAndTheParameterIsTruncated)
{
    struct Case
    {
        const char* name;
        juce::var property; // void: no property
        float parameter;
        int expected;
    };
    const Case cases[] = {
        {"property 7", 7, 41.9f, 7},
        {"property as text", "12", 3.0f, 12},
        {"property 0 falls back", 0, 41.9f, 41},
        {"no property", juce::var(), 41.9f, 41},
        {"negative property", -3, 5.0f, 5},
        {"nothing set", juce::var(), 0.0f, 0},
    };
    for (const auto& c : cases)
    {
        FloatIdTree ids;
        if (!c.property.isVoid())
            ids.tree->state.setProperty("currentTestId", c.property, nullptr);
        auto* parameter = ids.tree->getParameter("currentTestId");
        parameter->setValueNotifyingHost(parameter->convertTo0to1(c.parameter));
        EXPECT_EQ(HearingTestModel(*ids.tree, ids.alive.watch()).store().continuingTestId(), c.expected) << c.name;
    }
}

TEST(HearingTestModel, AWrittenDeviceCurveReadsBackSortedAsStored)
{
    TestTree test;
    test.model.store().setDeviceCurve({{4000, 109}, {125, 98}, {1000, 108.5}});
    const auto* stored = test.tree.state.getProperty("maximum_outputs_original").getArray();
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->size(), 3);
    EXPECT_EQ(static_cast<double>((*stored)[0]["frequency"]), 4000.0); // kept in the order given
    EXPECT_EQ(static_cast<double>((*stored)[2]["maximum_output"]), 108.5);
    EXPECT_EQ(test.model.store().deviceCurve(),
              (std::vector<std::pair<float, float>>{{125.0f, 98.0f}, {1000.0f, 108.5f}, {4000.0f, 109.0f}}));
}

TEST(HearingTestModel, AListeningHearsTheStoredStateButNoParameterUntilItGoes)
{
    TestTree test;
    int heard = 0;
    auto listening = test.model.listen([&heard] { ++heard; });

    struct Step
    {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a root property", [&] { test.model.store().rememberLastTest("7", 20.0f, 30.0f); }},
        {"the run-time child made", [&] { test.model.setScopedAnonymousTest(true); }},
        {"a property of the run-time child",
         [&] { test.model.keepAccountProfile(juce::JSON::parse("{\"age\": 40}")); }},
        {"a state put back whole", [&] { test.model.store().adoptServerTest(12); }},
        {"the run-time child's flag taken away", [&] { test.model.setScopedAnonymousTest(false); }},
    };
    for (const auto& step : steps)
    {
        const int before = heard;
        step.change();
        EXPECT_GT(heard, before) << step.what;
    }
    // A parameter's value is no change of the stored state, even once the tree has kept it in step.
    const int beforeParameter = heard;
    auto* parameter = test.tree.getParameter("currentDb");
    parameter->setValueNotifyingHost(parameter->convertTo0to1(70.0f));
    (void) test.tree.copyState(); // brings the parameters' nodes up to date
    EXPECT_EQ(heard, beforeParameter);

    // A whole state put in place of the tree's keeps the listening.
    test.tree.replaceState(juce::ValueTree("Parameters"));
    const int afterRestore = heard;
    test.model.store().setLanguage(3);
    EXPECT_GT(heard, afterRestore) << "still heard after a restored state";

    listening.reset();
    const int atReset = heard;
    test.model.store().setLanguage(4);
    EXPECT_EQ(heard, atReset);
}

TEST(HearingTestModel, OverAProcessorItReachesItsSessionAndOverATreeNone)
{
    TessalyProcessor processor;
    ASSERT_NE(processor.getTestSession(), nullptr);
    EXPECT_EQ(HearingTestModel(processor).session(), processor.getTestSession());
    TestTree test;
    EXPECT_EQ(test.model.session(), nullptr);
}
} // namespace
