// Values a host sets, through a saved state: every parameter of the four trees set to an
// arbitrary normalised value comes back exactly as the processor held it, a float the host sent
// either as that float or, where the parameter declares a step, as that step; a switch or a
// choice as it showed. A state saved by an earlier build loads to the values it loaded to then.
//
// TESSALY_WRITE_PROCESSOR_STATE=<folder> writes the state and the values it loads to into that
// folder instead (how the stored states under saved/ were made).

#include "tests/processor/state/StateTestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace statetest;

namespace
{

/** An arbitrary value with four decimals, the k-th of a fixed sequence, inside (0, 1). */
float arbitrary(size_t k)
{
    return static_cast<float>((k * 7919 + 3571) % 9973 + 13) / 10000.0f;
}

/** A momentary trigger that returns to off on its own, and the music player's switch, which a
    restored plug-in never turns on: neither is a setting a state keeps. */
bool keptByState(const juce::String& id)
{
    return id != "force_reset" && id != "demoPlayerEnabled";
}

struct Held
{
    float value = 0.0f;
    juce::String text;
};

std::vector<Held> heldBy(ONYRLimiterAudioProcessor& p)
{
    std::vector<Held> out;
    for (auto* parameter : p.getParameters())
        out.push_back({parameter->getValue(), parameter->getCurrentValueAsText()});
    return out;
}

juce::String idOf(juce::AudioProcessorParameter* parameter)
{
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
    return ranged != nullptr ? ranged->getParameterID() : juce::String();
}

/** Sets every kept parameter as a host's generic editor does, the k-th to arbitrary(k + offset). */
void setEverything(ONYRLimiterAudioProcessor& p, size_t offset)
{
    const auto parameters = p.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        if (keptByState(idOf(parameters[i])))
        {
            parameters[i]->beginChangeGesture();
            parameters[i]->setValueNotifyingHost(arbitrary(static_cast<size_t>(i) + offset));
            parameters[i]->endChangeGesture();
        }
    pumpMessages();
}

class HostValues : public ProcessorFixture
{};

TEST_F(HostValues, EveryValueComesBackAsTheProcessorHeldIt)
{
    setEverything(*processor, 0);
    const auto held = heldBy(*processor);
    const auto blob = blobOf(*processor);
    ONYRLimiterAudioProcessor fresh;
    load(fresh, blob);
    pumpMessages();

    const auto parameters = processor->getParameters();
    const auto restored = heldBy(fresh);
    int continuous = 0, asSent = 0, asStep = 0;
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(parameter, nullptr);
        if (!keptByState(parameter->getParameterID()))
            continue;
        const auto k = static_cast<size_t>(i);
        SCOPED_TRACE(parameter->getParameterID().toStdString() + " held " + held[k].text.toStdString());
        EXPECT_EQ(restored[k].text, held[k].text);
        if (parameter->isDiscrete() || parameter->isBoolean())
            continue;
        ++continuous;
        EXPECT_EQ(restored[k].value, held[k].value);
        const float sent = arbitrary(k);
        if (held[k].value == sent)
            ++asSent;
        else if (held[k].value == parameter->convertTo0to1(parameter->convertFrom0to1(sent)))
            ++asStep;
    }
    // The processor held nearly every float as sent or as its step; the rest (the macro knobs a
    // bipolar switch sets to neutral) it moved itself, and the state keeps what it moved them to.
    EXPECT_GT(continuous, 350);
    EXPECT_GT(asSent, 0);
    EXPECT_GE(asSent + asStep, continuous - 4);
}

TEST_F(HostValues, AStateSavedByAnEarlierBuildLoadsToTheValuesItLoadedTo)
{
    const auto folder = juce::File(TESSALY_SAVED_STATES);
    const auto stateFile = folder.getChildFile("arbitrary-values.state");
    const auto valuesFile = folder.getChildFile("arbitrary-values.values");
    auto valuesOf = [](ONYRLimiterAudioProcessor& p) {
        juce::StringArray lines;
        for (auto* parameter : p.getParameters())
            lines.add(idOf(parameter) + "\t" + juce::String(parameter->getValue(), 9) + "\t"
                      + parameter->getCurrentValueAsText());
        return lines;
    };

    if (const char* write = std::getenv("TESSALY_WRITE_PROCESSOR_STATE"); write != nullptr && *write != 0)
    {
        setEverything(*processor, 101);
        const auto blob = blobOf(*processor);
        ONYRLimiterAudioProcessor fresh;
        load(fresh, blob);
        pumpMessages();
        const juce::File out(write);
        out.createDirectory();
        out.getChildFile(stateFile.getFileName()).replaceWithData(blob.getData(), blob.getSize());
        out.getChildFile(valuesFile.getFileName()).replaceWithText(valuesOf(fresh).joinIntoString("\n") + "\n");
        GTEST_SKIP() << "wrote the state into " << out.getFullPathName();
    }

    juce::MemoryBlock blob;
    ASSERT_TRUE(stateFile.loadFileAsData(blob)) << stateFile.getFullPathName();
    juce::StringArray expected;
    expected.addLines(valuesFile.loadFileAsString());
    expected.removeEmptyStrings();
    load(*processor, blob);
    pumpMessages();
    const auto actual = valuesOf(*processor);
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
    {
        juce::StringArray was, now;
        was.addTokens(expected[i], "\t", "");
        now.addTokens(actual[i], "\t", "");
        ASSERT_EQ(was.size(), 3) << expected[i];
        SCOPED_TRACE(was[0].toStdString());
        EXPECT_EQ(now[0], was[0]);
        EXPECT_EQ(now[2], was[2]);
        EXPECT_EQ(now[1].getFloatValue(), was[1].getFloatValue());
    }
}

} // namespace
