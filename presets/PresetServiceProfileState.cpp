// Hearing-profile slot attributes and the post-DSP EQ correction curve of preset elements.

#include "presets/PresetService.h"

#include "processor/ProfileBlobUtils.h"
#include "processor/CorrectionCurveBlob.h"
#include "processor/ONYRLimiterAudioProcessor.h"

namespace
{
int slotOfAttribute(const juce::String& name)
{
    return name.containsChar('1') ? 1 : 0;
}

// A slot whose stored blob is present, not empty and cannot be read is damaged: taking it over
// would replace the listener's profile in the tree with text that no longer decodes.
bool slotBlobIsDamaged(const juce::XmlElement& element, int slot)
{
    const auto name = slot == 0 ? "profile0_blob" : "profile1_blob";
    if (!element.hasAttribute(name))
        return false;
    const auto text = element.getStringAttribute(name);
    if (text.isEmpty())
        return false;
    std::vector<float> f, l, r;
    return !ProfileBlobUtils::decode(text, f, l, r);
}
} // namespace

const std::array<const char*, 8>& PresetService::profileSlotAttributes()
{
    static constexpr std::array<const char*, 8> names = {
        "htProfile0Path", "htProfile1Path", "htProfile0Name", "htProfile1Name",
        "htProfile0Ref",  "htProfile1Ref",  "profile0_blob",  "profile1_blob",
    };
    return names;
}

void PresetService::loadProfileBlobsFromXml(juce::XmlElement* element, juce::AudioProcessorValueTreeState* hearingTree,
                                            ONYRLimiterAudioProcessor& processor)
{
    if (element == nullptr || hearingTree == nullptr)
        return;

    auto& state = hearingTree->state;
    const juce::String blobsBefore[2] = {state.getProperty("profile0_blob").toString(),
                                         state.getProperty("profile1_blob").toString()};
    state.setProperty("server_profile_fetch_status", juce::String(), nullptr);

    const bool damaged[2] = {slotBlobIsDamaged(*element, 0), slotBlobIsDamaged(*element, 1)};
    for (const auto* name : profileSlotAttributes())
    {
        if (!element->hasAttribute(name) || damaged[slotOfAttribute(name)])
            continue;
        state.setProperty(name, element->getStringAttribute(name), nullptr);
    }

    const juce::String refs[2] = {state.getProperty("htProfile0Ref").toString(),
                                  state.getProperty("htProfile1Ref").toString()};
    const juce::String blobs[2] = {state.getProperty("profile0_blob").toString(),
                                   state.getProperty("profile1_blob").toString()};

    auto* correction = processor.getConvolutionProcessor();
    if (correction == nullptr)
        return;

    if (auto* manager = correction->getManager())
        for (int slot = 0; slot < 2; ++slot)
            if (refs[slot].isNotEmpty() && blobs[slot].isEmpty())
                manager->loadServerProfileToSlot(slot, refs[slot], *hearingTree);

    // A profile that changed is designed again even when no correction parameter changed with it
    // (a personal preset made from a new test over the same base): the correction follows the
    // profile the preset carries, not the one it had.
    correction->reloadProfilesFromVTS(blobs[0] != blobsBefore[0] || blobs[1] != blobsBefore[1]);
}

bool PresetService::loadPostDSPEQStateFromXml(juce::XmlElement* element,
                                              juce::AudioProcessorValueTreeState* postDspTree,
                                              ONYRLimiterAudioProcessor& processor)
{
    if (element == nullptr || postDspTree == nullptr)
        return false;

    const auto text = element->getStringAttribute(CorrectionCurveBlob::propertyName);
    if (text.isNotEmpty())
    {
        // A curve that cannot be read would clear the listener's correction: keep what is there.
        CorrectionCurve curve;
        if (!CorrectionCurveBlob::decode(text, curve))
            return false;
        postDspTree->state.setProperty(CorrectionCurveBlob::propertyName, text, nullptr);
    }
    else
    {
        postDspTree->state.removeProperty(CorrectionCurveBlob::propertyName, nullptr);
    }

    if (auto* eq = processor.getPostDSPEQProcessor())
    {
        auto* ownTree = processor.getPostDSPTree();
        eq->getManager().initializeFromVTS(ownTree != nullptr ? *ownTree : *postDspTree);
        eq->reloadCorrectionFromVTS(true);
    }
    return true;
}

void PresetService::savePostDSPEQStateToXml(juce::XmlElement* element, juce::AudioProcessorValueTreeState* postDspTree)
{
    if (element == nullptr || postDspTree == nullptr)
        return;

    element->setAttribute("postdsp_state_version", 1);
    element->setAttribute(CorrectionCurveBlob::propertyName,
                          postDspTree->state.getProperty(CorrectionCurveBlob::propertyName).toString());
}
