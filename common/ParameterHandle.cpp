/*
 * Holds one parameter through two pointers looked up once in its tree: the atomic plain value for
 * reading, and the ranged parameter for writes that reach the host. Writes, listening and
 * attachments test the parameter pointer first, so they do nothing on an empty handle. Listening
 * goes through an echo object that joins the tree's listeners when built and leaves them when
 * destroyed, passing on the typed id in place of the tree's text. Marks store the row number among
 * a control's properties, where rowOf reads it back.
 */
#include "common/ParameterHandle.h"

namespace
{
/** One parameter heard for one listener: registered with the tree while it lives. The tree calls
    it under its own listener lock, so once removed it is never called again. */
class ParameterEcho : public ListeningHandle::Echo, private juce::AudioProcessorValueTreeState::Listener
{
public:
    ParameterEcho(juce::AudioProcessorValueTreeState& treeToUse, const juce::String& identifierToUse, ParamId idToUse,
                  ParameterListener& listenerToUse)
        : tree(treeToUse), identifier(identifierToUse), id(idToUse), listener(listenerToUse)
    {
        // Registered last, when the members are set: another thread may change the parameter, and
        // so call parameterChanged, from this moment on.
        tree.addParameterListener(identifier, this);
    }
    ~ParameterEcho() override { tree.removeParameterListener(identifier, this); }

private:
    void parameterChanged(const juce::String&, float newValue) override { listener.parameterChanged(id, newValue); }

    juce::AudioProcessorValueTreeState& tree;
    const juce::String identifier;
    const ParamId id;
    ParameterListener& listener;
};
} // namespace

// Both lookups use name, so the class must keep declaring it before param and rawValue; members
// are initialised in the order of declaration.
ParameterHandle::ParameterHandle(juce::AudioProcessorValueTreeState& tree, ParamId idToUse)
    : owner(&tree), name(idToUse.identifier()), param(tree.getParameter(name)),
      rawValue(tree.getRawParameterValue(name)), paramId(idToUse)
{
    // The model makes a handle only for a parameter the tree holds.
    jassert(param != nullptr && rawValue != nullptr);
}

float ParameterHandle::value(float missing) const
{
    return rawValue != nullptr ? rawValue->load() : missing;
}

bool ParameterHandle::isOn() const
{
    // An empty handle reads as 0 here and so is off; exactly 0.5 is off too.
    return value() > 0.5f;
}

void ParameterHandle::set(float plainValue) const
{
    // The host call takes 0 to 1, so the plain value is converted first: on a linear range of 0 to
    // 200, 50 is sent as 0.25.
    if (param != nullptr)
        param->setValueNotifyingHost(param->convertTo0to1(plainValue));
}

void ParameterHandle::setNormalised(float normalisedValue) const
{
    if (param != nullptr)
        param->setValueNotifyingHost(normalisedValue);
}

float ParameterHandle::normalised() const
{
    return param != nullptr ? param->getValue() : 0.0f;
}

ParameterListening ParameterHandle::listen(ParameterListener& listener) const
{
    ParameterListening listening;
    // A non-null param means the constructor ran, so owner and paramId are set as well. The echo
    // keeps a reference to the listener, which must outlive the listening.
    if (param != nullptr)
        listening.keep(std::make_unique<ParameterEcho>(*owner, name, *paramId, listener));
    return listening;
}

namespace
{
const juce::Identifier markedRow{"tessaly_parameter_row"};
} // namespace

void ParameterHandle::mark(juce::Component& control) const
{
    if (paramId.has_value())
        control.getProperties().set(markedRow, paramId->row());
    else
        control.getProperties().remove(markedRow);
}

std::optional<ParamId> ParameterHandle::rowOf(const juce::Component& control)
{
    const auto* row = control.getProperties().getVarPointer(markedRow);
    if (row == nullptr || !row->isInt())
        return std::nullopt;
    const int index = static_cast<int>(*row);
    // Checked before the cast, so that a number outside the table never becomes a row id.
    if (index < 0 || index >= ONYR_PARAM_COUNT)
        return std::nullopt;
    return ParamId::ofRow(static_cast<onyr_param_id>(index));
}

std::unique_ptr<ParameterHandle::SliderAttachment> ParameterHandle::attach(juce::Slider& slider) const
{
    // Marked before the null test, so that attaching an empty handle also clears the mark of a
    // former row.
    mark(slider);
    if (param == nullptr)
        return nullptr;
    return std::make_unique<SliderAttachment>(*param, slider, owner->undoManager);
}

std::unique_ptr<ParameterHandle::ButtonAttachment> ParameterHandle::attach(juce::Button& button) const
{
    mark(button);
    if (param == nullptr)
        return nullptr;
    return std::make_unique<ButtonAttachment>(*param, button, owner->undoManager);
}

std::unique_ptr<ParameterHandle::ComboBoxAttachment> ParameterHandle::attach(juce::ComboBox& box) const
{
    mark(box);
    if (param == nullptr)
        return nullptr;
    return std::make_unique<ComboBoxAttachment>(*param, box, owner->undoManager);
}
