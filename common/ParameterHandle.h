#pragma once
// One parameter of the table as a view and the widget kit hold it: its value, a write that tells
// the host, a listener that hears it by its typed id, and the attachments. Only the parameter
// model (common/ParameterModel.h) makes one, from the tree that holds the row, so a handle can
// never stand on the wrong tree: a view asks the model for Param::drive and keeps what it gets.

#include "common/ListeningHandle.h"
#include "params/ParamIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

/** Hears parameters by their typed ids, on the thread that changed the value (the message thread
    for a view's own writes, any thread under host automation: post to the message thread from
    there). */
class ParameterListener
{
public:
    virtual ~ParameterListener() = default;
    virtual void parameterChanged(ParamId id, float newValue) = 0;
};

/** While it lives, its listener hears the parameters it was made for; destroying it (or reset)
    stops them, so a view keeps it as its last member and needs no removal of its own. */
using ParameterListening = ListeningHandle;

class ParameterHandle
{
public:
    using SliderAttachment = juce::SliderParameterAttachment;
    using ButtonAttachment = juce::ButtonParameterAttachment;
    using ComboBoxAttachment = juce::ComboBoxParameterAttachment;

    /** Holds nothing: reads as `missing`, writes nothing, attaches and hears nothing. */
    ParameterHandle() = default;

    /** It holds a parameter (every handle the model gives does). */
    bool isValid() const noexcept { return param != nullptr; }
    /** The row it stands for; none for an empty handle. */
    std::optional<ParamId> id() const noexcept { return paramId; }
    /** It stands for that row. */
    bool is(ParamId other) const noexcept { return paramId.has_value() && *paramId == other; }
    /** The parameter's identifier, for what names it outside (empty for an empty handle). */
    const juce::String& identifier() const noexcept { return name; }
    juce::RangedAudioParameter* parameter() const noexcept { return param; }
    /** Its plain value as the audio path reads it (any thread). */
    std::atomic<float>* raw() const noexcept { return rawValue; }
    /** The plain value, or `missing` for an empty handle. */
    float value(float missing = 0.0f) const;
    /** The plain value is above 0.5. */
    bool isOn() const;
    /** Writes a plain value and tells the host. */
    void set(float plainValue) const;
    /** Writes a value of 0 to 1 and tells the host. */
    void setNormalised(float normalisedValue) const;
    /** The value of 0 to 1 (0 for an empty handle). */
    float normalised() const;
    /** Hears every change (on the changing thread) while the returned listening lives. */
    [[nodiscard]] ParameterListening listen(ParameterListener& listener) const;
    /** The attachments; null for an empty handle. Each marks its control with the row (an empty
        handle clears the mark), as mark does. */
    std::unique_ptr<SliderAttachment> attach(juce::Slider& slider) const;
    std::unique_ptr<ButtonAttachment> attach(juce::Button& button) const;
    std::unique_ptr<ComboBoxAttachment> attach(juce::ComboBox& box) const;

    /** Marks a control as standing for this row: the attachments and the kit's bindings mark the
        controls they bind, and a control that moves its row by hand (on a scale of its own) is
        marked by its view. An empty handle clears the mark. */
    void mark(juce::Component& control) const;
    /** The row the control was last marked with; none for a control bound to nothing. What names
        the control elsewhere (its demonstration target) is held against it. */
    static std::optional<ParamId> rowOf(const juce::Component& control);

private:
    friend class ParameterModel;
    /** The row's parameter in the tree that holds it; the model makes it only where it is. */
    ParameterHandle(juce::AudioProcessorValueTreeState& tree, ParamId id);

    juce::AudioProcessorValueTreeState* owner = nullptr;
    juce::String name;
    juce::RangedAudioParameter* param = nullptr;
    std::atomic<float>* rawValue = nullptr;
    std::optional<ParamId> paramId;
};
