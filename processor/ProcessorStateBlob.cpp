#include "processor/ProcessorStateBlob.h"

#include "common/BoundedParse.h"

#include <cmath>

namespace
{

juce::ValueTree childTree(const juce::XmlElement& root, const char* tag)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return juce::ValueTree::fromXml(*child);
    return {};
}

/** A bare tree stands for the main tree only when it holds parameter entries. */
bool looksLikeParameterTree(const juce::XmlElement& element)
{
    return element.getChildByName("PARAM") != nullptr;
}

} // namespace

ProcessorStateBlob::Parsed ProcessorStateBlob::parse(const void* data, int sizeInBytes)
{
    Parsed parsed;
    if (data == nullptr || sizeInBytes <= 0)
        return parsed;

    // JUCE's binary XML form, as getStateInformation writes it.
    if (auto xml = BoundedParse::parseBinaryXml(data, sizeInBytes))
    {
        if (xml->getTagName() == rootTag)
        {
            parsed.main = childTree(*xml, "Parameters");
            parsed.correction = childTree(*xml, correctionTag);
            parsed.crossfeed = childTree(*xml, crossfeedTag);
            parsed.postEq = childTree(*xml, postEqTag);
        }
        else if (looksLikeParameterTree(*xml))
            parsed.main = juce::ValueTree::fromXml(*xml);
        parsed.recognised = parsed.main.isValid() || parsed.correction.isValid() || parsed.crossfeed.isValid()
                            || parsed.postEq.isValid();
        return parsed;
    }

    // A raw binary ValueTree: read only when the whole stream checks out.
    const auto tree = BoundedParse::readBinaryValueTree(data, static_cast<size_t>(sizeInBytes));
    if (tree.isValid() && tree.getChildWithName("PARAM").isValid())
        parsed.main = tree;
    parsed.recognised = parsed.main.isValid();
    return parsed;
}

juce::ValueTree ProcessorStateBlob::sanitised(const juce::ValueTree& tree, const juce::Identifier& type,
                                              juce::AudioProcessorValueTreeState& owner)
{
    if (!tree.isValid())
        return {};
    juce::ValueTree copy(type);
    copy.copyPropertiesFrom(tree, nullptr);
    for (const auto& child : tree)
    {
        auto entry = child.createCopy();
        if (entry.hasType("PARAM"))
        {
            const auto id = entry.getProperty("id").toString();
            if (auto* parameter = owner.getParameter(id))
            {
                const auto& range = parameter->getNormalisableRange();
                const auto raw = entry.getProperty("value");
                double value = raw.isString() ? raw.toString().getDoubleValue() : static_cast<double>(raw);
                if (!std::isfinite(value) || raw.isVoid())
                    value = parameter->convertFrom0to1(parameter->getDefaultValue());
                value = juce::jlimit(static_cast<double>(range.start), static_cast<double>(range.end), value);
                entry.setProperty("value", value, nullptr);
            }
        }
        copy.appendChild(entry, nullptr);
    }
    return copy;
}
