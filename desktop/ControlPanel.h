#pragma once
// The limiter slot's control panel: thirteen columns of limiter and leveling controls (global,
// pass 1 per algorithm, multiband, pass 2 per algorithm, two output-leveling generations, safety),
// each control bound to its parameter when this build declares it.

#include "common/ParameterModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class TargetRegistry;

class ControlPanel : public juce::Component
{
public:
    /** One titled column: its sliders and toggles with the parameter id of each, in creation order. */
    class Column : public juce::Component
    {
    public:
        explicit Column(juce::String title);
        /** The font of the column's title. */
        static juce::Font titleFont() { return juce::Font(11.0f, juce::Font::bold); }
        void paint(juce::Graphics& g) override;
        void resized() override;
        juce::String title;
        std::vector<juce::Component*> sliders;
        std::vector<juce::String> sliderParameters;
        std::vector<juce::Component*> toggles;
        std::vector<juce::String> toggleParameters;
    };

    static constexpr int columnCount = 13;
    static constexpr int directCount = 20;

    explicit ControlPanel(const ParameterModel& parameters);
    ~ControlPanel() override;

    /** The columns as panels and every control bound to its parameter. */
    void registerDemoTargets(TargetRegistry& registry);
    void paint(juce::Graphics& g) override;
    void resized() override;

    /** In the order global, pass-1 Onyr, Simple, Standard, Enhanced, multiband, pass-2 Onyr,
        Simple, Standard, Enhanced, output leveling, its second generation, safety. */
    std::array<Column*, columnCount> columns{};
    /** The direct controls in the order of their targets (threshold first, the reconstruction
        method last); each may be absent. */
    std::array<juce::Component*, directCount> direct{};

private:
    const ParameterModel& parameters;
    std::vector<std::unique_ptr<juce::Component>> owned;
    std::vector<std::unique_ptr<ParameterHandle::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ParameterHandle::ButtonAttachment>> buttonAttachments;
    /** A control of the row's parameter, or a hidden one for a name no parameter of this build bears. */
    juce::Component* makeControl(Column& column, std::optional<ParamId> row, const char* name, bool toggle,
                                 bool listed);
};
