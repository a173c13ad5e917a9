// The parameter list a host is shown, held against the digest it had before the trees took their
// ranges and defaults from one declaration: every identifier, name, kind, range, step, skew,
// default, choice list, host flag and version hint, tree by tree, in the host's order.

#include "engine/onyr_param_table.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/support/StateDigest.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace
{

juce::String bits(float value)
{
    std::uint32_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    return juce::String::toHexString(static_cast<int>(raw));
}

/** One line of everything the host reads from a parameter. */
juce::String describe(juce::RangedAudioParameter& p)
{
    const auto& range = p.getNormalisableRange();
    juce::String line;
    line << p.getParameterID() << "|" << p.getName(100) << "|" << p.getLabel() << "|" << p.getVersionHint() << "|"
         << (int) p.isMetaParameter() << (int) p.isAutomatable() << (int) p.isDiscrete() << (int) p.isBoolean()
         << (int) p.isOrientationInverted() << "|" << (int) p.getCategory() << "|" << p.getNumSteps() << "|"
         << bits(range.start) << "," << bits(range.end) << "," << bits(range.interval) << "," << bits(range.skew) << ","
         << (int) range.symmetricSkew << "|" << bits(p.getDefaultValue()) << "|" << bits(p.getValue()) << "|"
         << p.getText(p.getValue(), 64) << "|" << p.getText(0.0f, 64) << "|" << p.getText(1.0f, 64);
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(&p))
        line << "|" << choice->choices.joinIntoString(";");
    if (dynamic_cast<juce::AudioParameterFloat*>(&p) != nullptr)
        line << "|F";
    else if (dynamic_cast<juce::AudioParameterInt*>(&p) != nullptr)
        line << "|I";
    else if (dynamic_cast<juce::AudioParameterBool*>(&p) != nullptr)
        line << "|B";
    else if (dynamic_cast<juce::AudioParameterChoice*>(&p) != nullptr)
        line << "|C";
    return line << "\n";
}

juce::String treeOf(const juce::String& identifier)
{
    const int row = onyr_param_find(identifier.toRawUTF8());
    static const char* names[] = {"main", "hearing correction", "crossfeed", "post-DSP"};
    return row < 0 ? juce::String("main") : juce::String(names[onyr_param_table[row].tree]);
}

juce::String digest(const juce::String& text)
{
    const auto utf8 = text.toStdString();
    return tessaly::test::digestOf(juce::MemoryBlock(utf8.data(), utf8.size()), juce::File("/no-home"));
}

} // namespace

TEST(HostParameterList, EachTreeShowsTheHostWhatItShowedBefore)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ONYRLimiterAudioProcessor processor;
    std::map<juce::String, juce::String> byTree;
    juce::String order;
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        ASSERT_NE(ranged, nullptr);
        byTree[treeOf(ranged->getParameterID())] += describe(*ranged);
        order << ranged->getParameterID() << "\n";
    }
    tessaly::test::StepDigests actual;
    for (const auto* tree : {"main", "hearing correction", "crossfeed", "post-DSP"})
        actual.emplace_back(tree, digest(byTree[tree]));
    actual.emplace_back("host order", digest(order));
    tessaly::test::expectDigests(actual, {{"main", "35492:53b69cb5c83a4c72"},
                                          {"hearing correction", "26444:f91f8e5f1be625ea"},
                                          {"crossfeed", "2938:9981aa7b7ca7abd8"},
                                          {"post-DSP", "1000:24e5ed852a6f9023"},
                                          {"host order", "9318:bd05030cfced7686"}});
}
