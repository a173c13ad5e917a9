#pragma once
// The preset formats applied to one processor: every load of a listed preset into its trees (with
// the stages each load restarts), the pieces a save writes from them, the record of the preset in
// force and the factory reset. The preset browser asks it for each of these instead of holding
// the trees or the processor; it hands out neither. Message thread.

#include "common/ParameterModel.h"
#include "params/ParamIds.h"
#include "services/presets/GraphLayout.h"
#include "services/presets/PresetContent.h"
#include "services/presets/PresetService.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <optional>

class ONYRLimiterAudioProcessor;

class ProcessorPresets
{
public:
    explicit ProcessorPresets(ONYRLimiterAudioProcessor& processor);
    /** Over other trees than the processor's own: a test leaves a stage out, or puts another
        tree in its place. */
    ProcessorPresets(ONYRLimiterAudioProcessor& processor, ParameterTrees trees);

    // ---- loads: each true when the preset applied. A load that failed leaves the record of the
    // preset in force as it was. -----------------------------------------------------------------
    /** A parameter-group, crossfeed or post-DSP EQ preset, by its group. */
    bool loadParameterGroup(const juce::File& file, const juce::String& groupId) const;
    /** A QUOZ full preset, the correction settling after it. */
    bool loadQuozFull(const juce::File& file) const;
    /** The macro parameters and the router's state; a file that cannot be read or carries a value
        that reads as NaN is refused whole. */
    bool loadMacro(const juce::File& file) const;
    bool loadGraphs(const juce::File& file, GraphLayout::PanelMode mode) const;
    bool loadMood(const juce::File& file) const;
    /** The limiter side's values by id, the correction settling after it; name receives the
        preset's own name. */
    bool loadFullState(const juce::File& file, juce::String& name) const;
    /** Every sound section, the macros with their router and both graph-panel layouts; refused
        whole for a file that cannot be read or carries a NaN. */
    bool loadMeta(const juce::File& file, bool isFactory) const;
    /** What a listed preset's group sets once it is loaded by a double click: the limiter type of
        its pass and the navigation to its column. */
    void applyGroupFollowUps(const juce::String& group) const;
    /** Every limiter-side and macro parameter, the three side trees, the router and both graph
        layouts to their defaults; the run-time copies, the audio thread and the engine follow. */
    void resetToFactory() const;

    // ---- the record of the preset in force --------------------------------------------------------
    void markLoaded(const juce::String& name, const juce::String& category, const juce::String& path) const;
    void markChosen(const juce::String& group, const juce::String& name) const;
    /** The mobile mood of the slot (1 to 3) on and the others off. */
    void selectMood(int slot) const;

    // ---- what a save writes --------------------------------------------------------------------------
    /** The processor has the stage the presets of the group class set (the crossfeed and the
        post-DSP EQ may be missing). */
    bool hasStageFor(PresetContent::GroupClass groupClass) const;
    /** The group's values from the tree of its class (PresetContent::appendGroupValues). */
    int appendGroupValues(juce::XmlElement& root, const juce::String& groupId,
                          PresetContent::GroupClass groupClass) const;
    std::unique_ptr<juce::XmlElement> fullStateElement(int& count) const;
    /** The QUOZ full children, after clearing the profiles' fetch status. */
    int appendQuozFull(juce::XmlElement& root) const;
    int appendMacros(juce::XmlElement& root) const;
    /** The meta children, after clearing the profiles' fetch status. */
    int appendMeta(juce::XmlElement& root) const;
    std::unique_ptr<juce::XmlElement> layoutElement(GraphLayout::PanelMode mode) const;
    /** The mood-slot document of the current state (MobileStateXml); empty when it cannot be made. */
    juce::String moodState() const;
    PresetService::SaveResult saveSyncedLimiter(const juce::String& name, const juce::String& sourceGroupId,
                                                const juce::String& targetGroupId) const;

    /** The eleven macro parameters in the order the macro and meta loads set them: the bipolar
        switches before the knobs, as switching one puts its knob at its neutral place. */
    static const std::array<ParamId, 11>& macroLoadOrder();

private:
    const ParameterModel& parameters() const;
    /** The trees the formats read and write: the model's, or those given. */
    ParameterTrees targetTrees() const;

    ONYRLimiterAudioProcessor* processor;
    std::optional<ParameterTrees> ownTrees;
};
