#pragma once
// One parameter of a tree as a view and the widget kit hold it: its value, a write that tells the
// host, a listener and the attachments. The processor's parameter model hands out one per row of
// the parameter table, by its typed id (Param::drive), found once in the tree that holds it; a
// widget is attached by a handle, never by a tree and a text. A bare tree that is no processor's
// (a widget's test, a preview over a tree of its own) makes its handles with inTree.

#include "params/ParamIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>

class ParameterHandle
{
public:
    using Listener = juce::AudioProcessorValueTreeState::Listener;

    /** Holds nothing: reads as `missing`, writes nothing, attaches nothing, has no tree. */
    ParameterHandle() = default;
    /** The row's parameter in that tree (one that holds no parameter when the tree has none). */
    ParameterHandle(juce::AudioProcessorValueTreeState& tree, ParamId id);
    /** A parameter of a tree outside the table, by its identifier. */
    static ParameterHandle inTree(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier);

    /** It holds a parameter. */
    bool isValid() const noexcept { return param != nullptr; }
    /** The row it was made for (none for a default handle or one made by inTree). */
    std::optional<ParamId> id() const noexcept { return paramId; }
    /** The parameter's identifier (empty for a default handle). */
    const juce::String& identifier() const noexcept { return name; }
    juce::RangedAudioParameter* parameter() const noexcept { return param; }
    /** Its plain value as the audio path reads it (any thread). */
    std::atomic<float>* raw() const noexcept { return rawValue; }
    /** The plain value, or `missing` when it holds no parameter. */
    float value(float missing = 0.0f) const;
    /** The plain value is above 0.5. */
    bool isOn() const;
    /** Writes a plain value and tells the host. */
    void set(float plainValue) const;
    /** Hears every change (on the changing thread) until removed. */
    void addListener(Listener* listener) const;
    void removeListener(Listener* listener) const;
    /** The attachments; null for a handle that holds no parameter. */
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attach(juce::Slider& slider) const;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attach(juce::Button& button) const;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attach(juce::ComboBox& box) const;
    /** The tree it was made on, for what takes JUCE's trees (null for a default handle). */
    juce::AudioProcessorValueTreeState* tree() const noexcept { return owner; }

private:
    ParameterHandle(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                    std::optional<ParamId> id);

    juce::AudioProcessorValueTreeState* owner = nullptr;
    juce::String name;
    juce::RangedAudioParameter* param = nullptr;
    std::atomic<float>* rawValue = nullptr;
    std::optional<ParamId> paramId;
};
