#pragma once
// A small parameter tree of a few rows of the table, with ranges of its own, its parameter model and
// preset files for the stepper tests: a soft load changes only the parameters a file names
// ("threshold" here), so each preset file is told apart by the threshold it carries.

#include "common/ParameterModel.h"
#include "tests/common/TempHome.h"
#include "tests/support/BareAudioProcessor.h"
#include "ui/widgets/MobileStepperPreferences.h"
#include "ui/widgets/PresetStepperEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tessaly::test
{
/** The rows the stepper tests bind, under the names of the parts they play. */
namespace StepperRows
{
inline constexpr ParamId mix = Param::ch_link;         // 0 to 1
inline constexpr ParamId gain = Param::drive;          // 0 to 24
inline constexpr ParamId wide = Param::input;          // 0 to 36
inline constexpr ParamId mode = Param::reset_level;    // 0 to 2
inline constexpr ParamId threshold = Param::threshold; // -30 to 0
inline constexpr ParamId toggle = Param::limiter_bypass;
inline constexpr ParamId a = Param::macro_toggle_1; // off
inline constexpr ParamId b = Param::macro_toggle_2; // on
} // namespace StepperRows

class StepperTree
{
public:
    StepperTree() : tree(processor, nullptr, "Parameters", layout()) {}

    float value(ParamId id) const { return parameters.handle(id).value(); }
    float normalised(ParamId id) const { return parameters.handle(id).normalised(); }
    void set(ParamId id, float plain) { parameters.set(id, plain); }
    const ParameterHandle& handle(ParamId id) const { return parameters.handle(id); }

    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree;
    const ParameterModel parameters{ParameterTrees{&tree}};

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        using Bool = juce::AudioParameterBool;
        // Continuous ranges (no interval), so that the stepper's own grid is what the tests see.
        const auto real = [](ParamId id, float min, float max, float start) {
            return std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id.identifier(), 1}, id.identifier(),
                                                               juce::NormalisableRange<float>(min, max), start);
        };
        const auto flag = [](ParamId id, bool start) {
            return std::make_unique<Bool>(juce::ParameterID{id.identifier(), 1}, id.identifier(), start);
        };
        namespace R = StepperRows;
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add(real(R::mix, 0.0f, 1.0f, 0.5f));
        l.add(real(R::gain, 0.0f, 24.0f, 0.0f));
        l.add(real(R::wide, 0.0f, 36.0f, 0.0f));
        l.add(real(R::mode, 0.0f, 2.0f, 0.0f));
        l.add(real(R::threshold, -30.0f, 0.0f, 0.0f));
        l.add(flag(R::toggle, false));
        l.add(flag(R::a, false));
        l.add(flag(R::b, true));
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
               : juce::roundToInt(-t.value(StepperRows::threshold));
}
} // namespace tessaly::test
