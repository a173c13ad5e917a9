#pragma once
// The chrome tests' frame: a small parameter tree with the main tree's "editor_mode" and module
// switches, English texts, and fixed display insets.

#include "common/LocaleManager.h"
#include "common/ParameterModel.h"
#include "tests/support/BareAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tessaly::test
{
/** A processor whose four trees hold the parameters the chrome reads (the main tree "editor_mode"
    and the leveling switch, each other tree its module's switch), with their parameter model. */
struct ChromeTree
{
    ChromeTree()
        : tree(
            processor, nullptr, "PARAMS",
            {std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"editor_mode", 1}, "Editor Mode",
                                                          juce::StringArray{"Advanced", "Simple", "Essentials"}, 0),
             std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"inputLevelingEnabled", 1}, "Drive", false)}),
          correction(processor, nullptr, "ConvolutionState",
                     {std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"hearingCorrectionEnabled", 1},
                                                                 "Correction", false)}),
          crossfeed(
              processor, nullptr, "CrossfeedState",
              {std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"cf_enabled", 1}, "Crossfeed", false)}),
          postEq(processor, nullptr, "PostDSPEQ_VTS",
                 {std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"postdsp_enabled", 1}, "EQ", false)})
    {
        LocaleManager::getInstance().loadLocale("en");
    }

    juce::AudioProcessorValueTreeState& treeOf(const char* id)
    {
        for (auto* t : {&tree, &correction, &crossfeed, &postEq})
            if (t->getParameter(id) != nullptr)
                return *t;
        return tree;
    }
    float value(const char* id) { return treeOf(id).getRawParameterValue(id)->load(); }
    void set(const char* id, float plainValue)
    {
        auto* parameter = treeOf(id).getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
    }

    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree; // the main tree
    juce::AudioProcessorValueTreeState correction, crossfeed, postEq;
    const ParameterModel parameters{ParameterTrees{&tree, &correction, &crossfeed, &postEq}};
};

/** A main tree of "editor_mode" alone, with its parameter model, for what binds by a handle. */
struct EditorModeTree
{
    EditorModeTree()
        : tree(processor, nullptr, "PARAMS",
               {std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{Param::editor_mode.identifier(), 1},
                                                             "Editor Mode",
                                                             juce::StringArray{"Advanced", "Simple", "Essentials"}, 0)})
    {
        LocaleManager::getInstance().loadLocale("en");
    }

    const ParameterHandle& mode() const { return parameters.handle(Param::editor_mode); }
    float value() const { return mode().value(); }
    void set(float plainValue) { mode().set(plainValue); }

    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree;
    const ParameterModel parameters{ParameterTrees{&tree}};
};
} // namespace tessaly::test
