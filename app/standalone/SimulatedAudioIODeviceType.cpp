/*
 * Plays the part of a sound card: the type lists and creates devices, and a device makes input
 * samples, passes them to the callback and keeps what comes back. A device must be opened before
 * it is started; from then on blocks come from its own thread when clocked, or from
 * renderNextBlock() when not, and both end in renderBlock(). Stopping joins the thread before the
 * callback is told. The latest output and an optional recording are shared with other threads
 * under locks that rendering only tries, so a reader never holds up a block.
 */
#include "app/standalone/SimulatedAudioIODeviceType.h"

#include "common/ThreadPriority.h"

#include "common/JoinThread.h"
#include "onboarding/SilentAudioDeviceType.h"

#include <cmath>

namespace
{
// Wraps the phase to one cycle before the sine, which keeps the argument small however long the
// device runs. Channel 0 at 48000 Hz, frame 240: 240 * 220 / 48000 = 1.1 cycles, wrapped to 0.1,
// gives about 0.029.
float quietSine(int channel, juce::int64 frame, double rate)
{
    const double frequency = 220.0 * (channel + 1);
    const double phase = std::fmod(static_cast<double>(frame) * frequency / rate, 1.0);
    return 0.05f * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * phase));
}

// Shared by all devices and read anew for each block, so a change also reaches a device that is
// already running.
std::atomic<double> devicePace{1.0};
} // namespace

void SimulatedAudioIODevice::setPace(double timesFaster)
{
    // The lower bound also keeps the divisor in run() away from zero: 0 or 0.5 becomes 1.
    devicePace.store(juce::jlimit(1.0, 100.0, timesFaster));
}

double SimulatedAudioIODevice::pace() noexcept
{
    return devicePace.load();
}

SimulatedAudioIODeviceType::SimulatedAudioIODeviceType(Config c)
    : juce::AudioIODeviceType(typeName), config(std::move(c))
{
}

SimulatedAudioIODeviceType::~SimulatedAudioIODeviceType() = default;

std::unique_ptr<SimulatedAudioIODeviceType> SimulatedAudioIODeviceType::fromEnvironment()
{
    const auto value = juce::SystemStats::getEnvironmentVariable(environmentVariable, {});
    if (value.isEmpty())
        return nullptr;
    Config c;
    const auto inputs = value.trim();
    // "8" gives eight inputs and "0" none; "abc" or "1000" leaves the default in place.
    if (inputs.containsOnly("0123456789") && inputs.length() <= 3)
        c.numInputs = inputs.getIntValue();
    return std::make_unique<SimulatedAudioIODeviceType>(std::move(c));
}

juce::StringArray SimulatedAudioIODeviceType::getDeviceNames(bool) const
{
    if (!config.available)
        return {};
    // The working device must stay first, because getDefaultDeviceIndex answers 0.
    juce::StringArray names{config.deviceName};
    if (config.busyDeviceName.isNotEmpty())
        names.add(config.busyDeviceName);
    return names;
}

int SimulatedAudioIODeviceType::getDefaultDeviceIndex(bool) const
{
    return config.available ? 0 : -1;
}

int SimulatedAudioIODeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool) const
{
    return device != nullptr && config.available ? getDeviceNames(false).indexOf(device->getName()) : -1;
}

juce::AudioIODevice* SimulatedAudioIODeviceType::createDevice(const juce::String& outputDeviceName,
                                                              const juce::String& inputDeviceName)
{
    if (!config.available)
        return nullptr;
    const auto names = getDeviceNames(false);
    // An empty name means no choice and passes; a name that is not in the list gives no device.
    for (const auto& name : {outputDeviceName, inputDeviceName})
        if (name.isNotEmpty() && !names.contains(name))
            return nullptr;
    if (outputDeviceName.isNotEmpty() && outputDeviceName == config.busyDeviceName)
    {
        // The busy device is created like any other and fails only in open(), so the caller meets
        // the error where a real held device would give it. The caller owns the returned device.
        auto busy = config;
        busy.deviceName = config.busyDeviceName;
        busy.failsToOpen = true;
        return new SimulatedAudioIODevice(busy);
    }
    return new SimulatedAudioIODevice(config);
}

// ---------------------------------------------------------------------------------------------

SimulatedAudioIODevice::SimulatedAudioIODevice(SimulatedAudioIODeviceType::Config c)
    : juce::AudioIODevice(c.deviceName, SimulatedAudioIODeviceType::typeName), juce::Thread("Simulated audio device"),
      config(std::move(c))
{
}

SimulatedAudioIODevice::~SimulatedAudioIODevice()
{
    // Joins the render thread while the buffers and the config it uses still exist.
    close();
}

juce::StringArray SimulatedAudioIODevice::getOutputChannelNames()
{
    return SilentAudioDeviceType::channelNames(false, config.numOutputs);
}

juce::StringArray SimulatedAudioIODevice::getInputChannelNames()
{
    return SilentAudioDeviceType::channelNames(true, config.numInputs);
}

juce::String SimulatedAudioIODevice::open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                          double rate, int bufferSize)
{
    close();
    if (config.failsToOpen)
        return config.busyError;
    activeInputs = inputChannels;
    // Clears the bits above the channels the device has. With two inputs and bits 0 to 7 asked
    // for, the highest bit is 7, so 7 + 1 - 2 = 6 bits are cleared from bit 2 on. An empty mask
    // has highest bit -1, and jmax turns the negative count into 0.
    activeInputs.setRange(config.numInputs, juce::jmax(0, activeInputs.getHighestBit() + 1 - config.numInputs), false);
    activeOutputs = outputChannels;
    activeOutputs.setRange(config.numOutputs, juce::jmax(0, activeOutputs.getHighestBit() + 1 - config.numOutputs),
                           false);
    // A rate or size of zero or less selects the device's own: 44100 Hz and 512 frames with the
    // default config.
    sampleRate = rate > 0.0 ? rate : config.sampleRates[0];
    blockSize = bufferSize > 0 ? bufferSize : config.defaultBufferSize;
    frameCounter = 0;
    blocksRendered = 0;
    opened = true;
    return {};
}

void SimulatedAudioIODevice::close()
{
    stop();
    opened = false;
}

void SimulatedAudioIODevice::start(juce::AudioIODeviceCallback* newCallback)
{
    if (!opened || newCallback == nullptr)
        return;
    // An earlier callback is told it has stopped before the new one is prepared.
    stop();
    newCallback->audioDeviceAboutToStart(this);
    // Set only after audioDeviceAboutToStart has returned, so no block reaches a callback that is
    // not prepared yet.
    callback = newCallback;
    if (config.clocked)
        startThread(juce::Thread::Priority::highest);
}

void SimulatedAudioIODevice::stop()
{
    // No block is rendered once stop() has returned, so a render held up in its callback is waited
    // for (and said so after stopPatienceMs), never killed.
    joinThread(*this, stopPatienceMs);
    // The exchange hands the pointer out once, so repeated stops, as from close() and then the
    // destructor, notify the callback a single time.
    if (auto* previous = callback.exchange(nullptr))
        previous->audioDeviceStopped();
}

bool SimulatedAudioIODevice::renderNextBlock()
{
    auto* target = callback.load();
    // A clocked device refuses, since its own thread renders and a second one would work in the
    // same buffers.
    if (target == nullptr || config.clocked)
        return false;
    renderBlock(*target);
    return true;
}

void SimulatedAudioIODevice::restartWithoutStopping(double newSampleRate, int newBlockSize)
{
    // On a clocked device the render thread could be inside the callback while it is being
    // prepared again. The frame counter is not reset here, so the input signal goes on where it
    // was.
    jassert(!config.clocked);
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    if (auto* target = callback.load())
        target->audioDeviceAboutToStart(this);
}

juce::AudioBuffer<float> SimulatedAudioIODevice::getLastOutput() const
{
    const juce::ScopedLock sl(lastOutputLock);
    return lastOutput;
}

void SimulatedAudioIODevice::run()
{
    // The audio thread: named for the system (JUCE's own naming drops a name longer than Linux
    // keeps), its priority left as the device's starter gave it.
    juce::Thread::setCurrentThreadName(ThreadPriority::systemThreadName(getThreadName().toStdString()));
    auto next = juce::Time::getMillisecondCounterHiRes();
    while (!threadShouldExit())
    {
        if (auto* target = callback.load())
            renderBlock(*target);
        // The due time is summed up as a fraction, not taken from the current time, so the
        // whole-millisecond waits below do not add up to a drift. 512 frames at 48000 Hz are 10.67
        // ms, or 1.07 ms at pace 10. A lag under 100 ms is made up by rendering without a wait.
        next += 1000.0 * blockSize.load() / sampleRate.load() / devicePace.load();
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (next < now - 100.0)
            next = now; // far behind (a debugger, a loaded machine): do not race to catch up
        if (next > now)
            wait(juce::jmax(1, static_cast<int>(next - now)));
    }
}

void SimulatedAudioIODevice::renderBlock(juce::AudioIODeviceCallback& target)
{
    const int n = blockSize.load();
    // open() has cut the masks to the device's channels, so these counts match the number of
    // pointers gathered below.
    const int numIn = activeInputs.countNumberOfSetBits();
    const int numOut = activeOutputs.countNumberOfSetBits();
    // At least one channel is kept even when none is active. The last argument reuses the memory
    // already held, so an unchanged block size allocates nothing.
    inputs.setSize(juce::jmax(1, numIn), n, false, false, true);
    outputs.setSize(juce::jmax(1, numOut), n, false, false, true);
    inputPointers.clearQuick();
    outputPointers.clearQuick();

    const double rate = sampleRate.load();
    int slot = 0;
    for (int channel = 0; channel < config.numInputs; ++channel)
    {
        if (!activeInputs[channel])
            continue;
        // Active channels are packed together while the signal still gets the device's channel
        // number: with inputs 0 and 2 active, slot 1 carries channel 2.
        auto* data = inputs.getWritePointer(slot++);
        for (int i = 0; i < n; ++i)
            data[i] = config.inputSignal ? config.inputSignal(channel, frameCounter + i)
                                         : quietSine(channel, frameCounter + i, rate);
        inputPointers.add(data);
    }
    for (int i = 0; i < numOut; ++i)
        outputPointers.add(outputs.getWritePointer(i));

    target.audioDeviceIOCallbackWithContext(inputPointers.getRawDataPointer(), numIn,
                                            outputPointers.getRawDataPointer(), numOut, n, {});
    frameCounter += n;

    // When a reader holds the lock, this block's copy is skipped and lastOutput keeps an earlier
    // block.
    if (const juce::ScopedTryLock sl(lastOutputLock); sl.isLocked())
        lastOutput.makeCopyOf(outputs, true);
    if (recordingArmed.load(std::memory_order_acquire))
        if (const juce::ScopedTryLock sl(recordingLock); sl.isLocked() && recordingArmed.load())
        {
            const int start = recordedFrames.load(std::memory_order_relaxed);
            // Cuts the last block to the room left: with 1000 frames asked for and blocks of 512,
            // the blocks give 512, 488 and then 0.
            const int count = juce::jmin(n, recording.getNumSamples() - start);
            for (int channel = 0; channel < juce::jmin(numOut, recording.getNumChannels()) && count > 0; ++channel)
                recording.copyFrom(channel, start, outputs, channel, 0, count);
            // Stored after the copy with release order, so a thread that reads the count through
            // getRecordedFrames finds those frames written.
            recordedFrames.store(start + juce::jmax(0, count), std::memory_order_release);
        }
    ++blocksRendered;
}

void SimulatedAudioIODevice::startRecording(int frames)
{
    // Disarmed first and armed last, so the render thread never fills a buffer that is being
    // resized. The channel count comes from the open device's active outputs, so open() has to
    // come before this.
    recordingArmed.store(false);
    const juce::ScopedLock sl(recordingLock);
    recording.setSize(juce::jmax(1, activeOutputs.countNumberOfSetBits()), juce::jmax(0, frames), false, true);
    recordedFrames.store(0);
    recordingArmed.store(true);
}

juce::AudioBuffer<float> SimulatedAudioIODevice::takeRecording()
{
    recordingArmed.store(false);
    const juce::ScopedLock sl(recordingLock);
    // Sized to what was recorded, not to what was asked for. The recording itself is left in
    // place, so a second call returns the same frames.
    juce::AudioBuffer<float> kept(recording.getNumChannels(), recordedFrames.load());
    for (int channel = 0; channel < kept.getNumChannels(); ++channel)
        kept.copyFrom(channel, 0, recording, channel, 0, kept.getNumSamples());
    return kept;
}
