#pragma once
// The desktop panel of the hearing correction: the filter graph, the profile controls, the
// hearing-correction controls (with a mid/side sub-panel) and the controls of the filter design.
// Each part may be left out. It names every control of its parts as a demonstration target, and
// can have the correction reload both profile slots.

#include "common/ParameterModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ConvolutionParameterManager;
class ConvolutionProcessor;
class FilterGraphPanel;
class ProcessorModels;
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
            ParamId parameter;
            Kind kind;
            std::unique_ptr<juce::Component> component; // declared first: outlives its attachment
            std::unique_ptr<ParameterHandle::SliderAttachment> sliderAttachment;
            std::unique_ptr<ParameterHandle::ButtonAttachment> buttonAttachment;
            std::unique_ptr<ParameterHandle::ComboBoxAttachment> comboAttachment;
        };

        /** One control for each parameter of the list that the model holds. */
        ControlGroup(const ParameterModel& parameters, const std::vector<std::pair<ParamId, Kind>>& controls);
        ~ControlGroup() override;

        /** The control bound to the parameter, or null. */
        juce::Component* find(ParamId parameter) const;
        std::unique_ptr<ControlGroup> subGroup; // the mid/side sub-panel of the correction controls

        void resized() override;

    private:
        std::vector<Control> controls;
    };

    /** Over the processor's models, which outlive the panel; processor is the correction the
        graph draws and the reload redesigns (none for a panel that only shows the parameters). */
    ConvolutionPanel(const ProcessorModels& models, ConvolutionParameterManager* manager,
                     ConvolutionProcessor* processor, Parts parts);
    /** With every part. */
    ConvolutionPanel(const ProcessorModels& models, ConvolutionParameterManager* manager,
                     ConvolutionProcessor* processor);
    ~ConvolutionPanel() override;

    void registerDemoTargets(TargetRegistry& registry);
    /** Has the processor reload both profile slots from the tree and redesign
     *  (HearingProfileSlots::reload); nothing without a processor. */
    void requestProfileReloadAndIRUpdate();

    ConvolutionParameterManager* getParameterManager() const noexcept { return parameterManager; }
    ConvolutionProcessor* getProcessor() const noexcept { return processor; }
    FilterGraphPanel* getFilterGraph() const noexcept { return filterGraph.get(); }
    ProfileControlsPanel* getProfileControls() const noexcept { return profileControls.get(); }
    ControlGroup* getCorrectionControls() const noexcept { return correctionControls.get(); }
    ControlGroup* getDesignControls() const noexcept { return designControls.get(); }

    void resized() override;

private:
    const ProcessorModels& models;
    const ParameterModel& parameters;
    ConvolutionParameterManager* parameterManager = nullptr;
    ConvolutionProcessor* processor = nullptr;

    std::unique_ptr<FilterGraphPanel> filterGraph;
    std::unique_ptr<ProfileControlsPanel> profileControls;
    std::unique_ptr<ControlGroup> correctionControls;
    std::unique_ptr<ControlGroup> designControls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ConvolutionPanel)
};
