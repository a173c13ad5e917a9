#pragma once

#include "common/ParameterModel.h"
// The desktop panel of the hearing correction: the filter graph, the profile controls, the
// hearing-correction controls (with a mid/side sub-panel) and the controls of the filter design.
// Each part may be left out. It names every control of its parts as a demonstration target, and
// can have the correction reload both profile slots from its tree.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class ConvolutionParameterManager;
class ConvolutionProcessor;
class FilterGraphPanel;
class ProfileControlsPanel;
class TargetRegistry;

class ConvolutionPanel : public juce::Component
{
public:
    /** Which parts the panel builds. */
    struct Parts
    {
        bool filterGraph = true;
        bool profileControls = true;
        bool correctionControls = true;
        bool midSide = true; // inside the correction controls
        bool designControls = true;
    };

    /** A column of parameter-bound controls (sliders, toggles and drop-downs). */
    class ControlGroup : public juce::Component
    {
    public:
        enum class Kind
        {
            slider,
            toggle,
            dropdown
        };

        struct Control
        {
            juce::String parameterId;
            Kind kind;
            std::unique_ptr<juce::Component> component; // declared first: outlives its attachment
            std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
            std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachment;
            std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> comboAttachment;
        };

        ControlGroup(juce::AudioProcessorValueTreeState& tree,
                     const std::vector<std::pair<const char*, Kind>>& controls);
        ~ControlGroup() override;

        /** The control bound to the parameter, or null. */
        juce::Component* find(const juce::String& parameterId) const;
        std::unique_ptr<ControlGroup> subGroup; // the mid/side sub-panel of the correction controls

        void resized() override;

    private:
        std::vector<Control> controls;
    };

    ConvolutionPanel(juce::AudioProcessorValueTreeState& correctionTree, juce::AudioProcessorValueTreeState& mainTree,
                     ConvolutionParameterManager* manager, ConvolutionProcessor* processor, Parts parts);
    /** With every part. */
    ConvolutionPanel(juce::AudioProcessorValueTreeState& correctionTree, juce::AudioProcessorValueTreeState& mainTree,
                     ConvolutionParameterManager* manager, ConvolutionProcessor* processor);
    ~ConvolutionPanel() override;

    void registerDemoTargets(TargetRegistry& registry);
    /** Has the processor reload both profile slots from the tree and redesign
     *  (HearingProfileSlots::reload); nothing without a processor. */
    void requestProfileReloadAndIRUpdate();

    juce::AudioProcessorValueTreeState& getCorrectionTree() noexcept { return correctionTree; }
    ConvolutionParameterManager* getParameterManager() const noexcept { return parameterManager; }
    ConvolutionProcessor* getProcessor() const noexcept { return processor; }
    FilterGraphPanel* getFilterGraph() const noexcept { return filterGraph.get(); }
    ProfileControlsPanel* getProfileControls() const noexcept { return profileControls.get(); }
    ControlGroup* getCorrectionControls() const noexcept { return correctionControls.get(); }
    ControlGroup* getDesignControls() const noexcept { return designControls.get(); }

    void resized() override;

private:
    juce::AudioProcessorValueTreeState& correctionTree;
    const ParameterModel parameters;
    ConvolutionParameterManager* parameterManager = nullptr;
    ConvolutionProcessor* processor = nullptr;

    std::unique_ptr<FilterGraphPanel> filterGraph;
    std::unique_ptr<ProfileControlsPanel> profileControls;
    std::unique_ptr<ControlGroup> correctionControls;
    std::unique_ptr<ControlGroup> designControls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ConvolutionPanel)
};
