// The processor's state blob and the purge between tests (rules in StatePersistence).

#include "processor/hearingtest/TessalyProcessor.h"

#include "processor/hearingtest/StatePersistence.h"

void TessalyProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    const auto blob = StatePersistence::makeBlobTree(parameters.copyState());
    if (auto xml = blob.createXml())
        copyXmlToBinary(*xml, destination);
}

void TessalyProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto loaded = StatePersistence::readBlob(data, sizeInBytes, parameters.state.getType());
    if (!loaded.isValid())
        return;
    // The restored state holds no parameter entries, so every parameter takes its default.
    parameters.replaceState(StatePersistence::makeRestoredTree(loaded));
    sampler.readPosition.store(0.0);
}

void TessalyProcessor::purgeSensitiveState()
{
    juce::StringArray parameterIds;
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
            parameterIds.add(withId->paramID);

    const auto purged = StatePersistence::makePurgedCopy(parameters.state, parameterIds);
    if (purged.isValid())
        parameters.replaceState(purged);

    // Every listener, the mirror included, hears the defaults.
    for (auto* parameter : getParameters())
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(parameter->getDefaultValue());
        parameter->endChangeGesture();
    }
}
