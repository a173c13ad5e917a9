#include "common/ParameterHandle.h"

ParameterHandle::ParameterHandle(juce::AudioProcessorValueTreeState& tree, ParamId idToUse)
    : ParameterHandle(tree, juce::String(idToUse.identifier()), idToUse)
{
}

ParameterHandle::ParameterHandle(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier,
                                 std::optional<ParamId> idToUse)
    : owner(&tree), name(identifier), param(tree.getParameter(identifier)),
      rawValue(tree.getRawParameterValue(identifier)), paramId(idToUse)
{
    if (param == nullptr || rawValue == nullptr)
    {
        param = nullptr;
        rawValue = nullptr;
    }
}

ParameterHandle ParameterHandle::inTree(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier)
{
    return ParameterHandle(tree, identifier, std::nullopt);
}

float ParameterHandle::value(float missing) const
{
    return rawValue != nullptr ? rawValue->load() : missing;
}

bool ParameterHandle::isOn() const
{
    return value() > 0.5f;
}

void ParameterHandle::set(float plainValue) const
{
    if (param != nullptr)
        param->setValueNotifyingHost(param->convertTo0to1(plainValue));
}

void ParameterHandle::addListener(Listener* listener) const
{
    if (param != nullptr)
        owner->addParameterListener(name, listener);
}

void ParameterHandle::removeListener(Listener* listener) const
{
    if (param != nullptr)
        owner->removeParameterListener(name, listener);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
ParameterHandle::attach(juce::Slider& slider) const
{
    if (param == nullptr)
        return nullptr;
    return std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(*owner, name, slider);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
ParameterHandle::attach(juce::Button& button) const
{
    if (param == nullptr)
        return nullptr;
    return std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(*owner, name, button);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>
ParameterHandle::attach(juce::ComboBox& box) const
{
    if (param == nullptr)
        return nullptr;
    return std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment>(*owner, name, box);
}
