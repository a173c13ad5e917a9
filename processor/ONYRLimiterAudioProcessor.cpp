#include "processor/ONYRLimiterAudioProcessor.h"

#include "engine/host/OnyrPortEngine.h"

#include <algorithm>
#include <cmath>

namespace
{

class PostDSPEQMetaAudioParameterChoice : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;
    bool isMetaParameter() const override { return true; }
};

class PostDSPEQMetaAudioParameterBool : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;
    bool isMetaParameter() const override { return true; }
};

juce::AudioProcessorValueTreeState::ParameterLayout createPostDspLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<PostDSPEQMetaAudioParameterChoice>(juce::ParameterID{"postdsp_enabled", 1},
                                                                   "Post-DSP EQ Enabled",
                                                                   juce::StringArray{"Off", "On"}, 0));
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"postdsp_gain_db", 1}, "Post-DSP EQ Gain",
                                                           juce::NormalisableRange<float>(-12.0f, 12.0f, 0.1f, 1.0f),
                                                           0.0f));
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"postdsp_wet_dry", 1},
                                                           "Post-DSP EQ Wet/Dry",
                                                           juce::NormalisableRange<float>(0.0f, 100.0f, 1.0f, 1.0f),
                                                           100.0f));
    layout.add(std::make_unique<PostDSPEQMetaAudioParameterChoice>(
        juce::ParameterID{"postdsp_fir_size", 1}, "Post-DSP EQ FIR Size",
        juce::StringArray{"4096", "8192", "16384", "32768", "65536"}, 2));
    layout.add(std::make_unique<PostDSPEQMetaAudioParameterBool>(juce::ParameterID{"postdsp_use_sos_filters", 1},
                                                                 "Post-DSP EQ Use SOS Filters", false));
    layout.add(std::make_unique<PostDSPEQMetaAudioParameterBool>(juce::ParameterID{"postdsp_fir_linear_phase", 1},
                                                                 "Post-DSP EQ FIR Linear Phase", false));
    layout.add(std::make_unique<PostDSPEQMetaAudioParameterChoice>(juce::ParameterID{"postdsp_sos_oversample", 1},
                                                                   "Post-DSP EQ SOS Oversample",
                                                                   juce::StringArray{"OFF", "176/192", "352/384"}, 1));
    layout.add(std::make_unique<PostDSPEQMetaAudioParameterBool>(juce::ParameterID{"postdsp_sos_freq_spacing", 1},
                                                                 "Post-DSP EQ SOS Frequency Spacing", false));
    return layout;
}

float rawValue(const juce::AudioProcessorValueTreeState& tree, const char* identifier, float fallback)
{
    if (const auto* value = tree.getRawParameterValue(identifier))
        return value->load(std::memory_order_acquire);
    return fallback;
}

} // namespace

ONYRLimiterAudioProcessor::ONYRLimiterAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, "Parameters", createParameterLayout())
{
    postDspTree = std::make_unique<juce::AudioProcessorValueTreeState>(*this, nullptr, "PostDSPEQ_VTS",
                                                                       createPostDspLayout());
    postDspProcessor = std::make_unique<PostDSPEQProcessor>(*postDspTree);
    portEngine = std::make_unique<OnyrPortEngine>(*this);
    syncCoreEngineFromState();
}

ONYRLimiterAudioProcessor::~ONYRLimiterAudioProcessor()
{
    cancelPendingUpdate();
    portEngine.reset();
}

MultibandParameterSnapshot ONYRLimiterAudioProcessor::captureEffectiveSnapshot() const
{
    MultibandParameterSnapshot snapshot;
    snapshot.bypass = rawValue(parameters, "bypass", 0.0f);
    snapshot.limiter_bypass = rawValue(parameters, "limiter_bypass", 0.0f);
    snapshot.nav4_button = rawValue(parameters, "nav4_button", 0.0f);
    snapshot.demoOutputGain = rawValue(parameters, "demoOutputGain", 0.0f);
    return snapshot;
}

void ONYRLimiterAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    const int block = std::max(samplesPerBlock, 1);
    const int channels = std::max({2, getTotalNumInputChannels(), getTotalNumOutputChannels()});
    workBuffer.setSize(channels, block);
    bypassAlignedBuffer.setSize(channels, block);
    bypassRing.setSize(channels, ONYR_DSP_MAX_DRY_DELAY + ONYR_DSP_MAX_BLOCK + 1);
    bypassRing.clear();
    bypassRingWriteIndex = 0;

    if (portEngine != nullptr)
    {
        portEngine->inputCopy.setSize(channels, block);
        portEngine->outputCopy.setSize(channels, block);
        auto& bridge = portEngine->bridge;
        bridge.audioMutex.lock();
        bridge.installMutex.lock();
        bridge.sampleRate = sampleRate;
        bridge.maxBlockSize = samplesPerBlock;
        bridge.numChannels = std::max(1, std::max(getTotalNumInputChannels(), getTotalNumOutputChannels()));
        bridge.prepared = true;
        if (bridge.enabled.load())
            bridge.initialiseLocked();
        bridge.installMutex.unlock();
        bridge.audioMutex.unlock();
    }
    preparedOnce.store(true);
}

void ONYRLimiterAudioProcessor::syncCoreEngineFromState()
{
    int mode = static_cast<int>(parameters.state.getProperty("core_engine", 1));
    if (mode >= 4 || mode < 0)
        mode = 1;
    const bool engineSelected = mode == 1 || mode == 2;
    coreEngineSelected.store(engineSelected ? 1 : 0);
    crossfeedSimplePinActive.store(static_cast<bool>(parameters.state.getProperty("cf_simple_pin", true)));
    bypassOnOfflineRender.store(static_cast<bool>(parameters.state.getProperty("bypass_on_offline_render", false)));
    if (portEngine == nullptr)
        return;
    portEngine->fastMath.store(mode == 2);

    auto& bridge = portEngine->bridge;
    bridge.audioMutex.lock();
    bridge.installMutex.lock();
    if (bridge.enabled.load() != engineSelected)
    {
        bridge.enabled.store(engineSelected);
        if (!engineSelected)
            bridge.releaseEngineLocked();
        else if (bridge.prepared)
            bridge.initialiseLocked();
    }
    bridge.installMutex.unlock();
    bridge.audioMutex.unlock();
}

bool ONYRLimiterAudioProcessor::postEngineCommand(int32_t index, double value)
{
    if (portEngine == nullptr)
        return false;
    return portEngine->bridge.postCommand(index, value);
}

void ONYRLimiterAudioProcessor::beginSettlingTransition()
{
    postEngineCommand(ONYR_CMD_REEVALUATE, 0.0);
}

void ONYRLimiterAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (!preparedOnce.load(std::memory_order_acquire) || workBuffer.getNumSamples() == 0)
        return;
    const auto snapshot = captureEffectiveSnapshot();
    const bool bypassed = snapshot.bypass > 0.5f || (isNonRealtime() && bypassOnOfflineRender.load());
    float inputPeak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        inputPeak = std::max(inputPeak, buffer.getMagnitude(ch, 0, buffer.getNumSamples()));
    workBuffer.makeCopyOf(buffer, true);

    if (portEngine != nullptr && portEngine->processBlock(buffer, workBuffer, snapshot, bypassed, false, inputPeak))
        return;
    // The in-processor chain is not part of this build yet: the block passes through unchanged.
}

void ONYRLimiterAudioProcessor::copyBypassThroughLatencyRing(juce::AudioBuffer<float>& buffer)
{
    const int length = bypassRing.getNumSamples();
    const int n = buffer.getNumSamples();
    if (length == 0)
        return;
    const int delay = std::clamp(reportedLatency.load(), 0, length - 1);
    const int channels = std::min(buffer.getNumChannels(), bypassRing.getNumChannels());
    int writeIndex = bypassRingWriteIndex;
    for (int ch = 0; ch < channels; ++ch)
    {
        float* ring = bypassRing.getWritePointer(ch);
        float* data = buffer.getWritePointer(ch);
        int w = bypassRingWriteIndex;
        for (int i = 0; i < n; ++i)
        {
            ring[w] = data[i];
            int r = w - delay;
            if (r < 0)
                r += length;
            data[i] = ring[r];
            w = w + 1 == length ? 0 : w + 1;
        }
        writeIndex = w;
    }
    bypassRingWriteIndex = writeIndex;
}

void ONYRLimiterAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (portEngine != nullptr && coreEngineSelected.load() == 1)
    {
        auto& bridge = portEngine->bridge;
        if (bridge.live.load(std::memory_order_acquire) && bridge.beginAudioBlock())
        {
            const int n = buffer.getNumSamples();
            const int chunk = std::max(bridge.blockSize, 1);
            const bool stereo = buffer.getNumChannels() > 1;
            for (int start = 0; start < n && buffer.getNumChannels() > 0; start += chunk)
            {
                const int len = std::min(n - start, chunk);
                const float* in[2] = {buffer.getReadPointer(0, start),
                                      stereo ? buffer.getReadPointer(1, start) : buffer.getReadPointer(0, start)};
                float* out[2] = {bridge.scratchLeft.data(), bridge.scratchRight.data()};
                onyr_dsp_process_bypassed(bridge.state, in, out, len);
                buffer.copyFrom(0, start, bridge.scratchLeft.data(), len);
                if (stereo)
                    buffer.copyFrom(1, start, bridge.scratchRight.data(), len);
            }
            bridge.audioMutex.unlock();
            return;
        }
    }
    copyBypassThroughLatencyRing(buffer);
}

void ONYRLimiterAudioProcessor::handleAsyncUpdate()
{
    const int latency = reportedLatency.load();
    if (latency != getLatencySamples())
        setLatencySamples(latency);
    latencyUpdatePending.store(false);
    if (portEngine == nullptr)
        return;
    portEngine->overflowNotified.store(false);
    auto& bridge = portEngine->bridge;
    if (bridge.overflowed.load())
    {
        bridge.audioMutex.lock();
        bridge.installMutex.lock();
        if (bridge.enabled.load() && bridge.prepared)
            bridge.initialiseLocked();
        bridge.installMutex.unlock();
        bridge.audioMutex.unlock();
    }
}

void ONYRLimiterAudioProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    juce::XmlElement root("ONYRLimiterState");
    if (auto xml = parameters.copyState().createXml())
        root.addChildElement(xml.release());
    if (postDspTree != nullptr)
    {
        auto element = std::make_unique<juce::XmlElement>("PostDSPEQState");
        if (auto xml = postDspTree->copyState().createXml())
            element->addChildElement(xml.release());
        root.addChildElement(element.release());
    }
    copyXmlToBinary(root, destination);
}

void ONYRLimiterAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName("ONYRLimiterState"))
        return;
    if (auto* main = xml->getChildByName(parameters.state.getType()))
        parameters.replaceState(juce::ValueTree::fromXml(*main));
    if (postDspTree != nullptr)
        if (auto* element = xml->getChildByName("PostDSPEQState"))
            if (auto* first = element->getFirstChildElement())
                postDspTree->replaceState(juce::ValueTree::fromXml(*first));
    syncCoreEngineFromState();
    if (portEngine != nullptr)
    {
        portEngine->bridge.resyncAllParameters();
        portEngine->bridge.resyncMacroRouter();
        postEngineCommand(ONYR_CMD_CROSSFEED_REPREPARE, 0.0);
        postEngineCommand(ONYR_CMD_RESET_RUNTIME, 0.0);
    }
}
