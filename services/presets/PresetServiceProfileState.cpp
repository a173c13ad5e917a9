// Hearing-profile slot attributes and the post-DSP EQ correction curve of preset elements.

#include "services/presets/PresetService.h"
#include "common/ParameterTreeAccess.h"

#include "processor/HearingProfileSlots.h"
#include "processor/CorrectionCurveBlob.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"

const std::array<juce::Identifier, 8>& PresetService::profileSlotAttributes()
{
    return HearingProfileSlots::presetOrder();
}

// Does its work through a temporary HearingProfileSlots bound to the hearing tree and the
// correction stage. ProcessorPresets::loadMeta calls it after the plain EQ values are read and
// reloads the slots itself later on.
void PresetService::loadProfileBlobsFromXml(juce::XmlElement* element, juce::AudioProcessorValueTreeState* hearingTree,
                                            ONYRLimiterAudioProcessor& processor)
{
    if (element == nullptr || hearingTree == nullptr)
        return;
    HearingProfileSlots(*hearingTree, &processor.models().stages.correction()).restore(*element);
}

bool PresetService::loadPostDSPEQStateFromXml(juce::XmlElement* element,
                                              juce::AudioProcessorValueTreeState* postDspTree,
                                              ONYRLimiterAudioProcessor& processor)
{
    if (element == nullptr || postDspTree == nullptr)
        return false;

    // A missing attribute and an empty one both read as empty text, and both mean the preset has
    // no curve.
    const auto text = element->getStringAttribute(CorrectionCurveBlob::propertyName);
    if (text.isNotEmpty())
    {
        // A curve that cannot be read would clear the listener's correction: keep what is there.
        CorrectionCurve curve;
        // Decoding serves as a check here: the decoded curve is dropped and the text itself is
        // stored below. Leaving at this point also skips the reload, so the stage goes on as it
        // was.
        if (!CorrectionCurveBlob::decode(text, curve))
            return false;
        postDspTree->state.setProperty(CorrectionCurveBlob::propertyName, text, nullptr);
    }
    else
    {
        postDspTree->state.removeProperty(CorrectionCurveBlob::propertyName, nullptr);
    }

    // Both branches arrive here, so removing a curve refreshes the stage just as storing one does.
    auto& eq = processor.models().stages.postEq();
    eq.getManager().initializeFromVTS(*ParameterTreeAccess::of(processor.models().parameters).postEq);
    eq.reloadCorrectionFromVTS(true);
    return true;
}

void PresetService::savePostDSPEQStateToXml(juce::XmlElement* element, juce::AudioProcessorValueTreeState* postDspTree)
{
    if (element == nullptr || postDspTree == nullptr)
        return;

    element->setAttribute("postdsp_state_version", 1);
    // With no stored curve the property is void and turns into empty text. The attribute is still
    // written, and loading it takes the branch that removes the curve.
    element->setAttribute(CorrectionCurveBlob::propertyName,
                          postDspTree->state.getProperty(CorrectionCurveBlob::propertyName).toString());
}
