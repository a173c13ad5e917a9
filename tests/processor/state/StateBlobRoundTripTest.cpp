// Saving and restoring the whole processor: every tree changed from its defaults comes back, on
// either processing path, with the blob's own rules (removed properties, revision stamps).

#include "processor/ProcessorStateBlob.h"
#include "tests/processor/state/StateTestSupport.h"

#include <cmath>

using namespace statetest;

namespace
{

bool excludedFromMutation(const juce::String& name)
{
    return name == "macro_router_state" || name.startsWith("macro_display_name_") || name.endsWith("_revision")
           || name.startsWith("selected_device_") || name == "persist_device_selection" || name == "effective_tier"
           || name == "server_profile_fetch_status" || name == "core_engine" || name == "cf_simple_pin"
           || name.containsIgnoreCase("blob")
           || name.containsIgnoreCase("path")
           // A profile reference starts a fetch from the web service that replaces the slot.
           || (name.startsWith("htProfile") && name.endsWith("Ref"));
}

/** Moves every parameter away from its default and changes every plain property. */
void changeEverything(ONYRLimiterAudioProcessor& p)
{
    // A state that has had its one-off defaults: a load keeps its drive mode and routing.
    p.getMainTree().state.setProperty("forced_state_defaults_revision", "2026-07-03-factory-drive-mode-default-v1",
                                      nullptr);
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
        {
            if (ranged->getParameterID() == "force_reset")
                continue;
            const float target = ranged->getDefaultValue() > 0.5f ? 0.2f : 0.8f;
            ranged->setValueNotifyingHost(ranged->convertTo0to1(ranged->convertFrom0to1(target)));
        }
    for (auto* tree : treesOf(p))
    {
        if (tree == nullptr)
            continue;
        auto& state = tree->state;
        for (int i = 0; i < state.getNumProperties(); ++i)
        {
            const auto name = state.getPropertyName(i);
            if (excludedFromMutation(name.toString()))
                continue;
            const auto value = state.getProperty(name);
            if (value.isBool())
                state.setProperty(name, !static_cast<bool>(value), nullptr);
            else if (value.isInt() || value.isInt64())
                state.setProperty(name, static_cast<juce::int64>(value) + 3, nullptr);
            else if (value.isDouble())
                state.setProperty(name, static_cast<double>(value) + 0.25, nullptr);
            else
                state.setProperty(name, value.toString() + "-changed", nullptr);
        }
        state.setProperty("round_trip_marker", juce::String(tree->state.getType().toString()) + "!", nullptr);
    }
}

void dropLoadOnlyKeys(Picture& picture)
{
    picture.properties.erase("main/forced_state_defaults_revision");
    picture.properties.erase("correction/server_profile_fetch_status");
}

class StateRoundTrip : public ProcessorFixture
{};

TEST_F(StateRoundTrip, EveryParameterAndPropertyOfEveryTreeComesBack)
{
    changeEverything(*processor);
    const auto blob = blobOf(*processor);
    auto expected = pictureOf(*processor);

    ONYRLimiterAudioProcessor fresh;
    const auto before = pictureOf(fresh);
    load(fresh, blob);
    auto actual = pictureOf(fresh);
    dropLoadOnlyKeys(expected);
    dropLoadOnlyKeys(actual);
    expectSamePicture(expected, actual);

    // The change really touched every parameter: a fresh processor differs in each of them.
    int unchanged = 0;
    for (const auto& [key, value] : before.values)
        if (std::abs(value - expected.values[key]) < 1.0e-6f && key != "main/force_reset")
            ++unchanged;
    EXPECT_EQ(unchanged, 0);
    pumpMessages();
}

TEST_F(StateRoundTrip, AHostsSaveAndLoadChangesNoParameter)
{
    // A host saves right after inserting the plug-in and loads that into a new instance, or into
    // the same one when it reopens a project: nothing may read back differently (the two
    // profile drives once came back as the factory profile's 6 dB from their default 0).
    for (const bool sameInstance : {false, true})
    {
        SCOPED_TRACE(sameInstance ? "the same instance" : "a fresh instance");
        ONYRLimiterAudioProcessor saved;
        const auto blob = blobOf(saved);
        auto expected = pictureOf(saved);
        ONYRLimiterAudioProcessor fresh;
        auto& target = sameInstance ? saved : fresh;
        load(target, blob);
        auto actual = pictureOf(target);
        dropLoadOnlyKeys(expected);
        dropLoadOnlyKeys(actual);
        expectSamePicture(expected, actual);
        EXPECT_FLOAT_EQ(target.getMainTree().getParameter("htProfile0DriveDb")->getValue(),
                        saved.getMainTree().getParameter("htProfile0DriveDb")->getDefaultValue());
    }
    pumpMessages();
}

TEST_F(StateRoundTrip, SavingTwiceGivesIdenticalBlobsAndRecordsNoHistory)
{
    changeEverything(*processor);
    pumpMessages();
    const auto rowsBefore = processor->getProductStateHistory().rows.size();
    const auto first = blobOf(*processor);
    pumpMessages();
    const auto rowsAfterFirst = processor->getProductStateHistory().rows.size();
    const auto second = blobOf(*processor);
    pumpMessages();
    EXPECT_EQ(first, second);
    EXPECT_EQ(processor->getProductStateHistory().rows.size(), rowsAfterFirst);
    EXPECT_GE(rowsAfterFirst, rowsBefore);
}

TEST_F(StateRoundTrip, TheEnginePathBlobLoadsOnTheInProcessorPathAndBack)
{
    processor->getMainTree().state.setProperty("core_engine", 1, nullptr);
    changeEverything(*processor);
    const auto engineBlob = blobOf(*processor);
    auto expected = pictureOf(*processor);

    ONYRLimiterAudioProcessor chainPath;
    chainPath.getMainTree().state.setProperty("core_engine", 0, nullptr);
    load(chainPath, engineBlob);
    EXPECT_EQ(chainPath.coreEngineSelected.load(), 1);
    chainPath.getMainTree().state.setProperty("core_engine", 0, nullptr);
    EXPECT_EQ(chainPath.coreEngineSelected.load(), 0);

    chainPath.setRateAndBufferSizeDetails(48000.0, 256);
    chainPath.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < 8; ++i)
    {
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 256; ++n)
                buffer.setSample(c, n, 0.25f * std::sin(0.05f * static_cast<float>(n + 256 * i)));
        chainPath.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 256; ++n)
                ASSERT_TRUE(std::isfinite(buffer.getSample(c, n)));
    }
    const auto chainBlob = blobOf(chainPath);

    ONYRLimiterAudioProcessor enginePath;
    load(enginePath, chainBlob);
    EXPECT_EQ(enginePath.coreEngineSelected.load(), 0);
    enginePath.getMainTree().state.setProperty("core_engine", 1, nullptr);
    auto actual = pictureOf(enginePath);
    dropLoadOnlyKeys(expected);
    dropLoadOnlyKeys(actual);
    expectSamePicture(expected, actual);
    chainPath.releaseResources();
    pumpMessages();
}

TEST_F(StateRoundTrip, RemovedPropertiesFollowTheirRules)
{
    auto& state = processor->getMainTree().state;
    state.setProperty("selected_device_uuid", "dev-1", nullptr);
    state.setProperty("selected_device_name", "Phones", nullptr);
    state.setProperty("effective_tier", "pro", nullptr);
    processor->getConvolutionTree()->state.setProperty("server_profile_fetch_status", "fetching", nullptr);

    for (const bool persist : {false, true})
    {
        state.setProperty("persist_device_selection", persist, nullptr);
        const auto blob = blobOf(*processor);
        auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
        ASSERT_NE(xml, nullptr);
        ASSERT_TRUE(xml->hasTagName("ONYRLimiterState"));
        auto* main = xml->getChildByName("Parameters");
        auto* correction = xml->getChildByName("ConvolutionState");
        ASSERT_NE(main, nullptr);
        ASSERT_NE(correction, nullptr);
        EXPECT_NE(xml->getChildByName("CrossfeedState"), nullptr);
        EXPECT_NE(xml->getChildByName("PostDSPEQState"), nullptr);
        EXPECT_EQ(main->hasAttribute("selected_device_uuid"), persist);
        EXPECT_EQ(main->hasAttribute("selected_device_name"), persist);
        EXPECT_FALSE(main->hasAttribute("effective_tier"));
        EXPECT_FALSE(correction->hasAttribute("server_profile_fetch_status"));
    }
    // The live trees keep them; a load clears the fetch status.
    EXPECT_EQ(state.getProperty("effective_tier").toString(), "pro");
    load(*processor, blobOf(*processor));
    EXPECT_EQ(processor->getConvolutionTree()->state.getProperty("server_profile_fetch_status").toString(), "");
}

TEST_F(StateRoundTrip, AlternativeFormsRestoreTheMainTreeOnly)
{
    auto* gain = dynamic_cast<juce::RangedAudioParameter*>(processor->getMainTree().getParameter("drive"));
    ASSERT_NE(gain, nullptr);
    auto* cutoff = processor->getCrossfeedTree()->getParameter("cf_cutoff");
    ASSERT_NE(cutoff, nullptr);

    gain->setValueNotifyingHost(0.6f);
    auto mainOnly = processor->getMainTree().copyState();
    gain->setValueNotifyingHost(0.1f);
    cutoff->setValueNotifyingHost(0.9f);

    // A bare "Parameters" root in the binary XML form.
    juce::MemoryBlock bare;
    juce::AudioProcessor::copyXmlToBinary(*mainOnly.createXml(), bare);
    load(*processor, bare);
    EXPECT_NEAR(gain->getValue(), 0.6f, 1.0e-4f);
    EXPECT_NEAR(cutoff->getValue(), 0.9f, 1.0e-4f);

    // A raw binary ValueTree.
    gain->setValueNotifyingHost(0.1f);
    juce::MemoryOutputStream stream;
    mainOnly.writeToStream(stream);
    load(*processor, stream.getMemoryBlock());
    EXPECT_NEAR(gain->getValue(), 0.6f, 1.0e-4f);
    EXPECT_NEAR(cutoff->getValue(), 0.9f, 1.0e-4f);
}

TEST_F(StateRoundTrip, ChildTagsMatchWithoutCaseButTheRootExactly)
{
    auto* cutoff = processor->getCrossfeedTree()->getParameter("cf_cutoff");
    cutoff->setValueNotifyingHost(0.7f);
    const auto blob = blobOf(*processor);
    auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
    xml->getChildByName("CrossfeedState")->setTagName("crossfeedstate");
    juce::MemoryBlock lower;
    juce::AudioProcessor::copyXmlToBinary(*xml, lower);
    cutoff->setValueNotifyingHost(0.2f);
    load(*processor, lower);
    EXPECT_NEAR(cutoff->getValue(), 0.7f, 1.0e-4f);

    // A root in another case is not the state: taken as a bare tree it holds no parameters.
    xml->setTagName("onyrlimiterstate");
    juce::MemoryBlock wrongRoot;
    juce::AudioProcessor::copyXmlToBinary(*xml, wrongRoot);
    cutoff->setValueNotifyingHost(0.2f);
    load(*processor, wrongRoot);
    EXPECT_NEAR(cutoff->getValue(), 0.2f, 1.0e-4f);
}

TEST_F(StateRoundTrip, RevisionStampsApplyTheirDefaultsOnce)
{
    auto* factory = processor->getMainTree().getParameter("factory_drive_mode");
    if (factory == nullptr)
        GTEST_SKIP() << "the main layout has no \"factory_drive_mode\" yet";
    factory->setValueNotifyingHost(factory->getDefaultValue() > 0.5f ? 0.0f : 1.0f);
    const float changed = factory->getValue();

    // A state from before the stamps: remove the forced-defaults and layout stamps.
    const auto blob = blobOf(*processor);
    auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
    auto* main = xml->getChildByName("Parameters");
    EXPECT_TRUE(main->hasAttribute("forced_state_defaults_revision"));
    main->removeAttribute("forced_state_defaults_revision");
    main->removeAttribute("graph_layout_defaults_revision");
    main->removeAttribute("ui_editor_right_column_width");
    juce::MemoryBlock old;
    juce::AudioProcessor::copyXmlToBinary(*xml, old);
    load(*processor, old);
    auto& state = processor->getMainTree().state;
    EXPECT_NEAR(factory->getValue(), factory->getDefaultValue(), 1.0e-6f);
    EXPECT_EQ(static_cast<int>(state.getProperty("ui_editor_right_column_width")), 600);
    EXPECT_EQ(state.getProperty("forced_state_defaults_revision").toString(),
              "2026-07-03-factory-drive-mode-default-v1");
    EXPECT_EQ(state.getProperty("graph_layout_defaults_revision").toString(), "2026-09-30-split-column-width-600-v1");

    // With the stamps in place the setting survives.
    factory->setValueNotifyingHost(changed);
    load(*processor, blobOf(*processor));
    EXPECT_NEAR(factory->getValue(), changed, 1.0e-6f);
}

TEST_F(StateRoundTrip, TheRouterFollowsItsStoredTextAndKeepsItsSlotsWithoutOne)
{
    auto* router = processor->getParameterRouter();
    ASSERT_NE(router, nullptr);
    // No stamp set by hand: a new processor's own state must keep the routing changed since.
    router->macroSlots[1][5].paramID = "drive";
    router->macroSlots[0][0] = {};
    router->macroSlots[1][5].enabled = true;
    const auto text = router->serializeToBlob();
    const auto blob = blobOf(*processor);

    ONYRLimiterAudioProcessor fresh;
    load(fresh, blob);
    EXPECT_EQ(fresh.getParameterRouter()->serializeToBlob(), text);

    // An empty stored text loads nothing: the router keeps what it had.
    auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
    xml->getChildByName("Parameters")->setAttribute("macro_router_state", "");
    juce::MemoryBlock empty;
    juce::AudioProcessor::copyXmlToBinary(*xml, empty);
    ONYRLimiterAudioProcessor other;
    const auto before = other.getParameterRouter()->serializeToBlob();
    load(other, empty);
    EXPECT_EQ(other.getParameterRouter()->serializeToBlob(), before);
    pumpMessages();
}

} // namespace
