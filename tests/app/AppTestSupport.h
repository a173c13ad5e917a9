#pragma once
// Shared pieces of the standalone-shell tests: a processor that records what reaches it, the
// simulated device's settings, and the state folder of the temporary home.

#include "app/standalone/CustomStandalonePluginHolder.h"
#include "app/standalone/SimulatedAudioIODeviceType.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/support/BareAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tessaly::test
{
/** A stereo processor (JUCE's default buses, enabled) that counts its preparations and blocks and keeps
    the first sample of each input channel of its last block. Its state is a fixed byte string. */
class ProbeProcessor : public BareAudioProcessor
{
public:
    ProbeProcessor() { enableAllBuses(); }

    const juce::String getName() const override { return "probe"; }
    void prepareToPlay(double rate, int block) override
    {
        if (onPrepare)
            onPrepare();
        preparedRate = rate;
        preparedBlock = block;
        ++prepares;
    }
    void releaseResources() override { ++releases; }
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        firstInput[0] = buffer.getNumChannels() > 0 ? buffer.getSample(0, 0) : -1.0f;
        firstInput[1] = buffer.getNumChannels() > 1 ? buffer.getSample(1, 0) : -1.0f;
        channels = buffer.getNumChannels();
        buffer.applyGain(0.5f); // the output shows the processor ran
        if (const float level = soundLevel.load(); level != 0.0f)
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                juce::FloatVectorOperations::add(buffer.getWritePointer(c), level, buffer.getNumSamples());
        ++blocks;
        if (const int ms = stallOnceMs.exchange(0); ms > 0)
            juce::Thread::sleep(ms); // a block that takes far longer than its time
    }
    void getStateInformation(juce::MemoryBlock& destination) override { destination = state; }
    void setStateInformation(const void*, int) override { ++stateLoads; }

    std::atomic<int> prepares{0}, releases{0}, blocks{0}, channels{0}, stateLoads{0};
    std::atomic<double> preparedRate{0.0};
    std::atomic<int> preparedBlock{0};
    std::atomic<float> firstInput[2]{};
    /** The next block takes this long (once). */
    std::atomic<int> stallOnceMs{0};
    /** Added to every output sample: the blocks sound (0: what the input gave, halved). */
    std::atomic<float> soundLevel{0.0f};
    juce::MemoryBlock state{"probe-state", 11};
    /** Runs at the start of each preparation (for tests that hold a preparation open). */
    std::function<void()> onPrepare;
};

/** Holder options with a simulated device and, when probe is given, a factory that hands out
    that probe first (later processors are fresh probes). */
inline CustomStandalonePluginHolder::Options simulatedOptions(SimulatedAudioDeviceConfig config,
                                                              ProbeProcessor** probe = nullptr)
{
    CustomStandalonePluginHolder::Options options;
    options.deviceType = std::make_unique<SimulatedAudioIODeviceType>(std::move(config));
    if (probe != nullptr)
        options.createProcessor = [probe] {
            auto p = std::make_unique<ProbeProcessor>();
            *probe = p.get();
            return std::unique_ptr<juce::AudioProcessor>(std::move(p));
        };
    return options;
}

/** A simulated device that calls back only when the test asks (renderNextBlock). */
inline SimulatedAudioDeviceConfig manualDevice(int inputs = 2)
{
    SimulatedAudioDeviceConfig config;
    config.numInputs = inputs;
    config.clocked = false;
    config.sampleRates = {48000.0, 96000.0};
    return config;
}

/** Input channel c carries the constant 0.1 * (c + 1), so every channel is recognisable. */
inline float channelMarker(int channel, juce::int64)
{
    return 0.1f * static_cast<float>(channel + 1);
}

/** Which defaults a processor is compared with: as a new processor has them, or as a new
    processor has them after a load of nothing. Every state load, even of nothing, sets the
    profile drives from the slots' profiles; a processor that never loaded keeps their declared
    values. */
enum class Defaults
{
    asBuilt,
    afterALoad
};

/** Every parameter of the processor against a new processor's defaults. */
inline ::testing::AssertionResult holdsTheDefaults(juce::AudioProcessor& processor, Defaults which)
{
    ONYRLimiterAudioProcessor reference;
    if (which == Defaults::afterALoad)
        reference.setStateInformation(nullptr, 0);
    const auto& ours = processor.getParameters();
    const auto& theirs = reference.getParameters();
    if (ours.size() != theirs.size())
        return ::testing::AssertionFailure() << "parameter counts differ";
    for (int i = 0; i < ours.size(); ++i)
        if (std::abs(ours[i]->getValue() - theirs[i]->getValue()) > 1.0e-6f)
            return ::testing::AssertionFailure()
                   << ours[i]->getName(64) << " is " << ours[i]->getValue() << ", default " << theirs[i]->getValue();
    return ::testing::AssertionSuccess();
}

/** A simulated driver device that counts the reads of its own state (isPlaying, getLastError) made
    while it is open: JUCE's ALSA devices answer them from an error text that their thread writes
    from the open to the close. */
class DriverDevice : public SimulatedAudioIODevice
{
public:
    explicit DriverDevice(SimulatedAudioDeviceConfig config, const juce::String& driverTypeName = "ALSA")
        : SimulatedAudioIODevice(std::move(config))
    {
        typeName = driverTypeName;
    }
    juce::String open(const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int size) override
    {
        if (driverCall)
            driverCall();
        if (failsNow && failsNow())
            return "Input/output error";
        return SimulatedAudioIODevice::open(inputs, outputs, rate, size);
    }
    void close() override
    {
        if (driverCall)
            driverCall();
        SimulatedAudioIODevice::close();
    }
    bool isPlaying() override
    {
        noteRead();
        return SimulatedAudioIODevice::isPlaying();
    }
    juce::String getLastError() override
    {
        noteRead();
        return {};
    }
    std::atomic<int> readsWhileOpen{0};
    /** Whether an open now fails (the device is gone); none: it opens. */
    std::function<bool()> failsNow;
    /** Runs at the start of each open and close, on the thread that makes it (a driver that
        holds its caller: a sound server that stopped answering); none: nothing. */
    std::function<void()> driverCall;

private:
    void noteRead()
    {
        if (isOpen())
            ++readsWhileOpen;
    }
};

/** A driver's device type of a given name ("ALSA": run as the system's ALSA devices are) that
    lists the cards of `names` (one "Card" unless told) for both sides, makes DriverDevices of
    `device`'s kind (inputs only for an input, outputs only for an output) and notes what it was
    asked and made. */
class DriverLikeType : public juce::AudioIODeviceType
{
public:
    explicit DriverLikeType(const juce::String& name, SimulatedAudioDeviceConfig device = manualDevice())
        : juce::AudioIODeviceType(name), base(std::move(device))
    {
    }
    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool) const override { return names; }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        // The side asked for is told apart by the device it was made as. The newest first: a device
        // deleted earlier may have left its address to the one asked about.
        for (size_t i = made.size(); i-- > 0;)
            if (made[i] == device)
                return asInput == madeAsInput[i] ? names.indexOf(madeAs[i]) : -1;
        return -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String& inputName) override
    {
        // As ALSA's driver opens a device's streams to ask what they offer as it makes it.
        if (*driverCallsHook)
            (*driverCallsHook)();
        asked.add(outputName + "|" + inputName);
        auto config = base;
        config.numInputs = inputName.isNotEmpty() ? base.numInputs : 0;
        config.numOutputs = outputName.isNotEmpty() ? base.numOutputs : 0;
        auto* device = new DriverDevice(config, getTypeName());
        // A device with both sides fails as its input does too (one driver thread for both).
        device->failsNow = [this, isInput = outputName.isEmpty(),
                            both = outputName.isNotEmpty() && inputName.isNotEmpty()] {
            return isInput ? inputFails : outputFails || (both && inputFails);
        };
        // Held with the type's hook, not through the type: a device left to the program's left
        // devices may close after the type has gone.
        device->driverCall = [hook = driverCallsHook] {
            if (*hook)
                (*hook)();
        };
        made.push_back(device);
        madeAsInput.push_back(outputName.isEmpty());
        madeAs.add(outputName.isEmpty() ? inputName : outputName);
        return device;
    }

    juce::StringArray names{"Card"};

    /** Set: its input (output) devices do not open (the device is gone). */
    bool inputFails = false, outputFails = false;
    /** Runs at the start of every making, open and close of its devices (DriverDevice::driverCall). */
    void setDriverCalls(std::function<void()> calls) { *driverCallsHook = std::move(calls); }
    juce::StringArray asked;
    std::vector<DriverDevice*> made;
    std::vector<bool> madeAsInput;
    juce::StringArray madeAs;

private:
    SimulatedAudioDeviceConfig base;
    std::shared_ptr<std::function<void()>> driverCallsHook = std::make_shared<std::function<void()>>();
};

inline SimulatedAudioIODevice* simulatedDevice(CustomStandalonePluginHolder& holder)
{
    return dynamic_cast<SimulatedAudioIODevice*>(holder.deviceManager.getCurrentAudioDevice());
}
} // namespace tessaly::test
