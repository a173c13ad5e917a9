#pragma once
// A small parameter tree and preset files for the stepper tests: the steppers bind to any tree,
// and a soft load changes only the parameters a file names ("threshold" here), so each preset file
// is told apart by the threshold it carries.

#include "tests/common/TempHome.h"
#include "tests/support/BareAudioProcessor.h"
#include "ui/widgets/MobileStepperPreferences.h"
#include "ui/widgets/PresetStepperEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tessaly::test
{
class StepperTree
{
public:
    StepperTree() : tree(processor, nullptr, "Parameters", layout()) {}

    float value(const char* id) const
    {
        return tree.getParameter(id)->convertFrom0to1(tree.getParameter(id)->getValue());
    }
    float normalised(const char* id) const { return tree.getParameter(id)->getValue(); }
    void set(const char* id, float plain)
    {
        auto* p = tree.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(plain));
    }

    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        using Bool = juce::AudioParameterBool;
        // Continuous ranges (no interval), so that the stepper's own grid is what the tests see.
        const auto real = [](const char* id, float min, float max, float start) {
            return std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id, 1}, id,
                                                               juce::NormalisableRange<float>(min, max), start);
        };
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add(real("mix", 0.0f, 1.0f, 0.5f));
        l.add(real("gain", 0.0f, 24.0f, 0.0f));
        l.add(real("wide", 0.0f, 36.0f, 0.0f));
        l.add(real("mode", 0.0f, 2.0f, 0.0f));
        l.add(real("threshold", -30.0f, 0.0f, 0.0f));
        l.add(std::make_unique<Bool>(juce::ParameterID{"switch", 1}, "Switch", false));
        l.add(std::make_unique<Bool>(juce::ParameterID{"a", 1}, "A", false));
        l.add(std::make_unique<Bool>(juce::ParameterID{"b", 1}, "B", true));
        return l;
    }
};

/** Preset files in a folder of their own: preset k sets "threshold" to -k. */
class PresetFiles
{
public:
    explicit PresetFiles(const juce::File& folderToUse) : folder(folderToUse) { folder.createDirectory(); }

    PresetStepperEntry preset(int k, const juce::String& name)
    {
        const auto file = folder.getChildFile("preset" + juce::String(k) + ".xml");
        file.replaceWithText("<FULL_STATE name=\"" + name + "\"><PARAM id=\"threshold\" value=\"" + juce::String(-k)
                             + "\"/></FULL_STATE>");
        return {name, file};
    }
    /** A file that is not XML: its soft load fails. */
    PresetStepperEntry unreadable(const juce::String& name)
    {
        const auto file = folder.getChildFile("broken.xml");
        file.replaceWithText("this is not a preset <<<");
        return {name, file};
    }
    std::vector<PresetStepperEntry> presets(int count)
    {
        std::vector<PresetStepperEntry> entries;
        for (int k = 0; k < count; ++k)
            entries.push_back(preset(k, "Preset " + juce::String(k + 1) + " [id=p" + juce::String(k) + "]"));
        return entries;
    }

    juce::File folder;
};

/** The loaded preset's number from the tree ("threshold" = -k), or -1 before any load. */
inline int loadedPreset(const StepperTree& t)
{
    return t.tree.state.getProperty("currentPresetFilePath").toString().isEmpty()
               ? -1
               : juce::roundToInt(-t.value("threshold"));
}
} // namespace tessaly::test
