#pragma once
// The advanced editor's crossfeed module panel: twelve slider rows, the target selector and six
// toggles, all bound to the crossfeed parameters (a control whose parameter the model lacks is not
// built).

#include "common/ParameterModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class TargetRegistry;

class CrossfeedPanel : public juce::Component
{
public:
    /** One labelled slider; the slider, not the row, is what the targets anchor. */
    class SliderRow : public juce::Component
    {
    public:
        explicit SliderRow(const ParameterHandle& parameter);
        void resized() override;
        juce::Label label;
        juce::Slider slider;

    private:
        std::unique_ptr<ParameterHandle::SliderAttachment> attachment;
    };

    static constexpr int rowCount = 12;
    static constexpr int toggleCount = 6;

    explicit CrossfeedPanel(const ParameterModel& parameters);
    ~CrossfeedPanel() override;

    void registerDemoTargets(TargetRegistry& registry);
    void paint(juce::Graphics& g) override;
    void resized() override;

    std::array<std::unique_ptr<SliderRow>, rowCount> rows;
    std::unique_ptr<juce::ComboBox> targetSelector;
    std::array<std::unique_ptr<juce::ToggleButton>, toggleCount> toggles;
    // They refer to the controls above: whoever removes a control lets go of its attachment first.
    std::unique_ptr<ParameterHandle::ComboBoxAttachment> selectorAttachment;
    std::array<std::unique_ptr<ParameterHandle::ButtonAttachment>, toggleCount> toggleAttachments;
};
