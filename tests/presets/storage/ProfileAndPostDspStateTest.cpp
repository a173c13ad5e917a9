/*
 * Runs a whole audio processor in a temporary home and checks how preset XML travels into and out
 * of its two parameter trees. Profile slots go through loadProfileBlobsFromXml, and the correction
 * curve goes through the post-DSP save and load functions. The fixture installs a recording
 * profile service before it builds the processor, then wraps the reload callback to count reloads.
 * Tests compare the tree's properties with what the processors hold, because a load has to update
 * both.
 */
#include "services/presets/PresetService.h"
#include "processor/ProfileBlobUtils.h"
#include "processor/CorrectionCurveBlob.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ServerProfileService.h"
#include "tests/common/TempHome.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
// Records every average-profile fetch instead of reaching the web service.
class RecordingProfileService : public ServerProfileService
{
public:
    void getProfileListAsync(ListCallback) override {}
    // The callback is dropped, so a requested fetch doesn't complete and can't fill a slot; tests
    // see just the ids, in call order.
    void getProfileAsync(const juce::String& profileId, Callback) override { requested.push_back(profileId); }
    std::vector<juce::String> requested;
};

const char* const kSlotProperties[] = {"htProfile0Path", "htProfile1Path", "htProfile0Name", "htProfile1Name",
                                       "htProfile0Ref",  "htProfile1Ref",  "profile0_blob",  "profile1_blob"};

// Values follow from the index, left being offset + i and right offset + 2i, so a test can work
// out any point by hand and tell the two ears apart.
juce::String blobOf(int n, float offset)
{
    std::vector<float> f, l, r;
    for (int i = 0; i < n; ++i)
    {
        f.push_back(250.0f * (float) (i + 1));
        l.push_back(offset + (float) i);
        r.push_back(offset + 2.0f * (float) i);
    }
    return ProfileBlobUtils::encode(f, l, r);
}

class PresetStateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The service goes in before the processor exists, so a lookup made during construction
        // already finds the recorder.
        service = std::make_shared<RecordingProfileService>();
        ServerProfileService::setInstance(service);
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        hearing = processor->getConvolutionTree();
        postDsp = processor->getPostDSPTree();
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // these pointers without checking again.
        ASSERT_NE(hearing, nullptr);
        ASSERT_NE(postDsp, nullptr);
        ASSERT_NE(processor->getConvolutionProcessor(), nullptr);
        ASSERT_NE(processor->getPostDSPEQProcessor(), nullptr);

        auto* correction = processor->getConvolutionProcessor();
        // The earlier handler is copied into the lambda and still called, so counting doesn't cut
        // off whatever the processor had connected.
        auto previous = correction->onProfilesReloaded;
        correction->onProfilesReloaded = [this, previous] {
            ++reloads;
            if (previous)
                previous();
        };
    }

    void TearDown() override
    {
        // The processor is destroyed while the recorder is still installed, and only then is the
        // global instance cleared for the next test.
        processor.reset();
        ServerProfileService::setInstance(nullptr);
    }

    // A missing property reads as a void var, so two results can be compared position by position
    // whether or not a property exists.
    std::vector<std::pair<juce::String, juce::var>> slotState() const
    {
        std::vector<std::pair<juce::String, juce::var>> out;
        for (const auto* id : kSlotProperties)
            out.emplace_back(id, hearing->state.getProperty(id));
        return out;
    }

    // Reads the manager's snapshot rather than the tree, which shows that a blob was decoded and
    // handed on, not merely stored.
    int slotCount(int slot) const
    {
        return processor->getConvolutionProcessor()->getManager()->snapshot.profileCount[slot].load();
    }

    float slotLeft(int slot, int i) const
    {
        return processor->getConvolutionProcessor()->getManager()->snapshot.profileLeftDb[slot][i].load();
    }

    // Sixteen rising frequencies from 20 to about 19,100 (20 * 2^9.9), with left and right tilted
    // in opposite directions. A tilt of 0.5 ends at 7.5 on the left and -7.5 on the right.
    static juce::String curveBlob(float tilt)
    {
        CorrectionCurve curve;
        curve.fileName = "Headphone";
        for (int i = 0; i < 16; ++i)
        {
            curve.frequencies.push_back(20.0f * std::pow(2.0f, (float) i * 0.66f));
            curve.leftDb.push_back(tilt * (float) i);
            curve.rightDb.push_back(-tilt * (float) i);
        }
        return CorrectionCurveBlob::encode(curve);
    }

    tessaly::test::TempHome home;
    // Members are destroyed in reverse order, so JUCE stays initialised until the service and
    // processor declared below it are gone, and the temporary home outlasts them all.
    juce::ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<RecordingProfileService> service;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    // Both tree pointers are borrowed from the processor in SetUp, so they are not deleted here.
    juce::AudioProcessorValueTreeState* hearing = nullptr;
    juce::AudioProcessorValueTreeState* postDsp = nullptr;
    int reloads = 0;
};

TEST_F(PresetStateFixture, CopiesOnlyPresentSlotAttributesAndReloadsBothSlots)
{
    // A leftover status is planted so that the load can be seen to clear it.
    hearing->state.setProperty("server_profile_fetch_status", "error:offline", nullptr);
    auto before = slotState();

    juce::XmlElement element("EQ_PARAMS");
    element.setAttribute("htProfile1Name", "Left ear retest");
    PresetService::loadProfileBlobsFromXml(&element, hearing, *processor);

    EXPECT_EQ(hearing->state.getProperty("server_profile_fetch_status").toString(), "");
    for (auto& [id, value] : before)
        if (id == "htProfile1Name")
            EXPECT_EQ(hearing->state.getProperty(id).toString(), "Left ear retest");
        else
            EXPECT_EQ(hearing->state.getProperty(id), value) << id;
    // One load makes one reload, even though there are two slots.
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(service->requested.empty());
}

TEST_F(PresetStateFixture, SlotBlobsReachTheCorrectionProcessor)
{
    // Different point counts and offsets make swapped slots show up.
    const auto blob0 = blobOf(9, 30.0f);
    const auto blob1 = blobOf(21, 5.0f);

    // Written the way a preset file carries them, then parsed back.
    juce::XmlElement written("EQ_PARAMS");
    written.setAttribute("htProfile0Path", "User/default/me.csv");
    written.setAttribute("htProfile0Name", "Me");
    written.setAttribute("htProfile0Ref", "");
    written.setAttribute("profile0_blob", blob0);
    written.setAttribute("htProfile1Path", "User/default/other.csv");
    written.setAttribute("profile1_blob", blob1);
    // Going through text also checks that the blob's characters survive XML writing and parsing.
    const auto element = juce::parseXML(written.toString());
    ASSERT_NE(element, nullptr);

    PresetService::loadProfileBlobsFromXml(element.get(), hearing, *processor);

    EXPECT_EQ(hearing->state.getProperty("profile0_blob").toString(), blob0);
    EXPECT_EQ(hearing->state.getProperty("htProfile0Name").toString(), "Me");
    EXPECT_EQ(hearing->state.getProperty("htProfile1Path").toString(), "User/default/other.csv");
    EXPECT_EQ(slotCount(0), 9);
    EXPECT_EQ(slotCount(1), 21);
    // The last points are 30 + 8 = 38 for slot 0 and 5 + 20 = 25 for slot 1.
    EXPECT_FLOAT_EQ(slotLeft(0, 8), 38.0f);
    EXPECT_FLOAT_EQ(slotLeft(1, 20), 25.0f);
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(service->requested.empty());
}

TEST_F(PresetStateFixture, ReferenceWithoutBlobFetchesThatSlotOnly)
{
    // Both slots carry a reference, but slot 1 also brings its data, so only slot 0 needs a fetch.
    juce::XmlElement element("EQ_PARAMS");
    element.setAttribute("htProfile0Ref", "avg-42");
    element.setAttribute("profile0_blob", "");
    element.setAttribute("htProfile1Ref", "avg-7");
    element.setAttribute("profile1_blob", blobOf(5, 1.0f));
    PresetService::loadProfileBlobsFromXml(&element, hearing, *processor);

    ASSERT_EQ(service->requested.size(), 1u);
    EXPECT_EQ(service->requested[0], "avg-42");
    EXPECT_EQ(hearing->state.getProperty("htProfile0Ref").toString(), "avg-42");
    EXPECT_EQ(reloads, 1);

    // A reference already in the tree counts too when the element brings an empty blob.
    service->requested.clear();
    juce::XmlElement second("EQ_PARAMS");
    // The roles are now swapped. Slot 0 still has avg-42 in the tree, but its blob makes a fetch
    // needless, while slot 1 has only the avg-7 left by the first load.
    second.setAttribute("profile0_blob", blobOf(3, 0.0f));
    second.setAttribute("profile1_blob", "");
    PresetService::loadProfileBlobsFromXml(&second, hearing, *processor);
    ASSERT_EQ(service->requested.size(), 1u);
    EXPECT_EQ(service->requested[0], "avg-7");
}

TEST_F(PresetStateFixture, DamagedBlobLeavesItsSlotAsItWas)
{
    const auto good = blobOf(11, 12.0f);
    juce::XmlElement first("EQ_PARAMS");
    first.setAttribute("htProfile0Name", "Mine");
    first.setAttribute("profile0_blob", good);
    PresetService::loadProfileBlobsFromXml(&first, hearing, *processor);
    ASSERT_EQ(slotCount(0), 11);

    // Three kinds of damage: a right size with an unusable body, a wrong size before a good body,
    // and a text cut off after 600 characters.
    for (const juce::String& damaged :
         {juce::String("776.garbage"), juce::String("76.") + good.substring(4), good.substring(0, 600)})
    {
        juce::XmlElement bad("EQ_PARAMS");
        bad.setAttribute("htProfile0Name", "Broken");
        bad.setAttribute("profile0_blob", damaged);
        bad.setAttribute("htProfile1Name", "Other slot");
        PresetService::loadProfileBlobsFromXml(&bad, hearing, *processor);

        // A slot is taken whole or not at all: the refused blob also holds back the name "Broken"
        // that came with it, while slot 1 still accepts its own name.
        EXPECT_EQ(hearing->state.getProperty("profile0_blob").toString(), good);
        EXPECT_EQ(hearing->state.getProperty("htProfile0Name").toString(), "Mine");
        EXPECT_EQ(hearing->state.getProperty("htProfile1Name").toString(), "Other slot");
        EXPECT_EQ(slotCount(0), 11);
    }
}

TEST_F(PresetStateFixture, NullElementOrTreeDoesNothing)
{
    hearing->state.setProperty("server_profile_fetch_status", "success:x", nullptr);
    juce::XmlElement element("EQ_PARAMS");
    element.setAttribute("htProfile0Name", "Changed");
    const auto before = slotState();

    // Either null must end the call before any of its effects, so the planted status, the slot
    // properties and the reload count all stay as they were.
    PresetService::loadProfileBlobsFromXml(nullptr, hearing, *processor);
    PresetService::loadProfileBlobsFromXml(&element, nullptr, *processor);

    EXPECT_EQ(slotState(), before);
    EXPECT_EQ(hearing->state.getProperty("server_profile_fetch_status").toString(), "success:x");
    EXPECT_EQ(reloads, 0);
}

TEST_F(PresetStateFixture, PostDspCurveRoundTripsThroughPresetXml)
{
    const auto blob = curveBlob(0.5f);
    postDsp->state.setProperty(CorrectionCurveBlob::propertyName, blob, nullptr);

    juce::XmlElement saved("PARAMETERS");
    PresetService::savePostDSPEQStateToXml(&saved, postDsp);
    EXPECT_EQ(saved.getIntAttribute("postdsp_state_version"), 1);
    EXPECT_EQ(saved.getStringAttribute(CorrectionCurveBlob::propertyName), blob);

    // Clear, then load the document text back.
    postDsp->state.removeProperty(CorrectionCurveBlob::propertyName, nullptr);
    // The processor has to be told to follow the emptied tree. The check after it ensures that the
    // correction seen later can only come from the preset.
    processor->getPostDSPEQProcessor()->reloadCorrectionFromVTS(false);
    ASSERT_FALSE(processor->getPostDSPEQProcessor()->isCorrectionLoaded());

    const auto parsed = juce::parseXML(saved.toString());
    ASSERT_NE(parsed, nullptr);
    EXPECT_TRUE(PresetService::loadPostDSPEQStateFromXml(parsed.get(), postDsp, *processor));
    EXPECT_EQ(postDsp->state.getProperty(CorrectionCurveBlob::propertyName).toString(), blob);
    EXPECT_TRUE(processor->getPostDSPEQProcessor()->isCorrectionLoaded());
    // The curve's file name is encoded inside the blob, so it comes back without an attribute of
    // its own.
    EXPECT_EQ(processor->getPostDSPEQProcessor()->getLoadedFileName(), "Headphone");
}

TEST_F(PresetStateFixture, EmptyOrMissingCurveRemovesTheCorrection)
{
    // An empty attribute and an absent one both mean "no curve". The load counts as a success and
    // removes the property instead of storing empty text.
    for (const bool present : {true, false})
    {
        postDsp->state.setProperty(CorrectionCurveBlob::propertyName, curveBlob(1.0f), nullptr);
        processor->getPostDSPEQProcessor()->reloadCorrectionFromVTS(false);
        ASSERT_TRUE(processor->getPostDSPEQProcessor()->isCorrectionLoaded());

        juce::XmlElement element("PARAMETERS");
        if (present)
            element.setAttribute(CorrectionCurveBlob::propertyName, "");
        EXPECT_TRUE(PresetService::loadPostDSPEQStateFromXml(&element, postDsp, *processor));
        EXPECT_FALSE(postDsp->state.hasProperty(CorrectionCurveBlob::propertyName));
        EXPECT_FALSE(processor->getPostDSPEQProcessor()->isCorrectionLoaded());
    }

    // Saving a tree without the property writes the empty text.
    juce::XmlElement saved("PARAMETERS");
    // The attribute is written even when there is no curve, and loading such a document then
    // removes any curve that is present.
    PresetService::savePostDSPEQStateToXml(&saved, postDsp);
    ASSERT_TRUE(saved.hasAttribute(CorrectionCurveBlob::propertyName));
    EXPECT_EQ(saved.getStringAttribute(CorrectionCurveBlob::propertyName), "");
    EXPECT_EQ(saved.getStringAttribute("postdsp_state_version"), "1");
}

TEST_F(PresetStateFixture, UnreadableCurveKeepsTheCurrentCorrection)
{
    const auto blob = curveBlob(0.25f);
    postDsp->state.setProperty(CorrectionCurveBlob::propertyName, blob, nullptr);
    processor->getPostDSPEQProcessor()->reloadCorrectionFromVTS(false);
    ASSERT_TRUE(processor->getPostDSPEQProcessor()->isCorrectionLoaded());

    // Unlike empty text, text that can't be decoded returns false and changes neither the tree nor
    // the loaded correction.
    for (const char* bad : {"not a blob", "12.ABCDEF", "776.AAAA"})
    {
        juce::XmlElement element("PARAMETERS");
        element.setAttribute(CorrectionCurveBlob::propertyName, bad);
        EXPECT_FALSE(PresetService::loadPostDSPEQStateFromXml(&element, postDsp, *processor)) << bad;
        EXPECT_EQ(postDsp->state.getProperty(CorrectionCurveBlob::propertyName).toString(), blob);
        EXPECT_TRUE(processor->getPostDSPEQProcessor()->isCorrectionLoaded());
    }

    juce::XmlElement element("PARAMETERS");
    // This element has no curve attribute and would clear the correction in a normal load, so the
    // unchanged blob shows that a null argument stops the call early.
    EXPECT_FALSE(PresetService::loadPostDSPEQStateFromXml(nullptr, postDsp, *processor));
    EXPECT_FALSE(PresetService::loadPostDSPEQStateFromXml(&element, nullptr, *processor));
    EXPECT_EQ(postDsp->state.getProperty(CorrectionCurveBlob::propertyName).toString(), blob);

    PresetService::savePostDSPEQStateToXml(nullptr, postDsp);
    PresetService::savePostDSPEQStateToXml(&element, nullptr);
    // Zero attributes means that not even the state version was written for the null tree.
    EXPECT_EQ(element.getNumAttributes(), 0);
}

TEST_F(PresetStateFixture, PostDspLoadTakesOverTheTreeParameters)
{
    auto* enabled = postDsp->getParameter("postdsp_enabled");
    ASSERT_NE(enabled, nullptr);
    enabled->setValueNotifyingHost(1.0f);

    // The manager has lost step with its tree; loading a preset state re-reads the tree.
    auto& manager = processor->getPostDSPEQProcessor()->getManager();
    // Changes the manager alone: the tree still says 1 while the manager says 0.
    manager.updateParameter("postdsp_enabled", 0.0f);
    PostDSPEQParameterSnapshot stale;
    manager.copyTo(stale);
    ASSERT_EQ(stale.enabled.load(), 0);

    juce::XmlElement element("PARAMETERS");
    // The element carries only a curve, so the enabled value of 1 found afterwards must have come
    // from the tree.
    element.setAttribute(CorrectionCurveBlob::propertyName, curveBlob(0.75f));
    ASSERT_TRUE(PresetService::loadPostDSPEQStateFromXml(&element, postDsp, *processor));
    PostDSPEQParameterSnapshot fresh;
    manager.copyTo(fresh);
    EXPECT_EQ(fresh.enabled.load(), 1);
    EXPECT_TRUE(processor->getPostDSPEQProcessor()->isCorrectionLoaded());
}
} // namespace
