#include "app/standalone/SplitDuplexDevice.h"

#include "app/standalone/DriverCallBeside.h"
#include "app/standalone/LeftDevices.h"

#include <atomic>
#include <thread>

namespace
{
/** Numbers the input attempts of every device of the process (message thread). */
int nextInputAttempt()
{
    static std::atomic<int> last{0};
    return ++last;
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

// The input's thread: fills the ring.
struct SplitDuplexDevice::CaptureSide final : juce::AudioIODeviceCallback
{
    explicit CaptureSide(SplitDuplexDevice& d) : device(d) {}
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        const CallbackThreadWatch::Callback watched(device.inputThread, nowMs());
        for (int i = 0; i < numOutputs; ++i)
            if (outputs[i] != nullptr)
                juce::FloatVectorOperations::clear(outputs[i], numSamples);
        device.captured(inputs, numInputs, numSamples);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
    void audioDeviceError(const juce::String& message) override
    {
        // The output plays on without it; the blocks then come short of input.
        juce::Logger::writeToLog("Tessaly: the audio input reported an error: " + message);
    }
    SplitDuplexDevice& device;
};

// The output's thread: the program's callbacks, as from one device.
struct SplitDuplexDevice::PlaySide final : juce::AudioIODeviceCallback
{
    explicit PlaySide(SplitDuplexDevice& d) : device(d) {}
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                          int numSamples, const juce::AudioIODeviceCallbackContext& context) override
    {
        const CallbackThreadWatch::Callback watched(device.outputThread, nowMs());
        device.play(outputs, numOutputs, numSamples, context);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override
    {
        if (auto* c = device.client.load())
            c->audioDeviceAboutToStart(&device);
    }
    void audioDeviceStopped() override
    {
        if (auto* c = device.client.load())
            c->audioDeviceStopped();
    }
    void audioDeviceError(const juce::String& message) override
    {
        if (auto* c = device.client.load())
            c->audioDeviceError(message);
    }
    SplitDuplexDevice& device;
};

SplitDuplexDevice::SplitDuplexDevice(std::unique_ptr<juce::AudioIODevice> outputDevice,
                                     std::unique_ptr<juce::AudioIODevice> inputDevice, SideMaker outputMaker,
                                     SideMaker inputMaker, std::shared_ptr<LeftDevices> left)
    : juce::AudioIODevice(outputDevice->getName(), outputDevice->getTypeName()), output(std::move(outputDevice)),
      input(std::move(inputDevice)), makeOutput(std::move(outputMaker)), makeInput(std::move(inputMaker)),
      leftDevices(std::move(left)), captureSide(std::make_unique<CaptureSide>(*this)),
      playSide(std::make_unique<PlaySide>(*this))
{
}

SplitDuplexDevice::~SplitDuplexDevice()
{
    close();
}

bool SplitDuplexDevice::driverReadsInputBeforeEachBlock(const juce::String& typeName)
{
    return typeName == "ALSA" || typeName == "ALSA HW";
}

juce::StringArray SplitDuplexDevice::getOutputChannelNames()
{
    return output != nullptr ? output->getOutputChannelNames() : juce::StringArray();
}

juce::StringArray SplitDuplexDevice::getInputChannelNames()
{
    return input != nullptr ? input->getInputChannelNames() : juce::StringArray();
}

juce::Array<double> SplitDuplexDevice::getAvailableSampleRates()
{
    if (output == nullptr)
        return {};
    const auto outputs = output->getAvailableSampleRates();
    const auto inputs = input != nullptr ? input->getAvailableSampleRates() : juce::Array<double>();
    juce::Array<double> both;
    for (auto rate : outputs)
        if (inputs.contains(rate))
            both.add(rate);
    return both.isEmpty() ? outputs : both;
}

juce::Array<int> SplitDuplexDevice::getAvailableBufferSizes()
{
    return output != nullptr ? output->getAvailableBufferSizes() : juce::Array<int>();
}

int SplitDuplexDevice::getDefaultBufferSize()
{
    return output != nullptr ? output->getDefaultBufferSize() : 512;
}

bool SplitDuplexDevice::isPlaying()
{
    // Never the output device's own answer: JUCE's ALSA device reads its error text, which its
    // thread writes as it runs.
    return started && output != nullptr && !outputThread.hasEnded(nowMs());
}

int SplitDuplexDevice::getCurrentBufferSizeSamples()
{
    return output != nullptr ? output->getCurrentBufferSizeSamples() : 0;
}

double SplitDuplexDevice::getCurrentSampleRate()
{
    return output != nullptr ? output->getCurrentSampleRate() : 0.0;
}

int SplitDuplexDevice::getCurrentBitDepth()
{
    return output != nullptr ? output->getCurrentBitDepth() : 0;
}

juce::BigInteger SplitDuplexDevice::getActiveOutputChannels() const
{
    return opened && output != nullptr ? output->getActiveOutputChannels() : juce::BigInteger();
}

juce::BigInteger SplitDuplexDevice::getActiveInputChannels() const
{
    return inputOpen ? input->getActiveInputChannels() : juce::BigInteger();
}

int SplitDuplexDevice::getOutputLatencyInSamples()
{
    return output != nullptr ? output->getOutputLatencyInSamples() : 0;
}

int SplitDuplexDevice::getInputLatencyInSamples()
{
    return inputOpen ? input->getInputLatencyInSamples() + bounds.startFrames : 0;
}

int SplitDuplexDevice::getXRunCount() const noexcept
{
    return output != nullptr ? output->getXRunCount() : 0;
}

SplitDuplexDevice::RingBounds SplitDuplexDevice::ringBoundsFor(int outputBlock, int inputBlock) noexcept
{
    outputBlock = juce::jmax(1, outputBlock);
    inputBlock = juce::jmax(1, inputBlock);
    RingBounds b;
    // An input block may come just after the output took its turn: one of each is held.
    b.startFrames = outputBlock + inputBlock;
    // Room for the input to come a few blocks early or in a burst after coming late.
    b.limitFrames = b.startFrames + 4 * juce::jmax(outputBlock, inputBlock);
    b.capacityFrames = b.limitFrames + 2 * juce::jmax(outputBlock, inputBlock) + 1;
    return b;
}

juce::String SplitDuplexDevice::open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                     double sampleRate, int bufferSizeSamples)
{
    close();
    // Made afresh where it was given up (its driver asks the device what it offers as it makes it).
    lastError = DriverCallBeside::run(
        output,
        [make = makeOutput, outputChannels, sampleRate, bufferSizeSamples](std::unique_ptr<juce::AudioIODevice>& side) {
            if (side == nullptr && make)
                side = make();
            if (side == nullptr)
                return juce::String("The output device is no longer available.");
            return side->open({}, outputChannels, sampleRate, bufferSizeSamples);
        },
        [](double waitedMs) { return waitedMs < CallbackThreadWatch::waitingMs; }, true);
    if (lastError.isNotEmpty())
        return lastError;
    opened = true;
    openedOutputChannels = outputChannels;
    openedRate = output->getCurrentSampleRate();
    openedBlock = output->getCurrentBufferSizeSamples();
    requestedInput = inputChannels;
    inputError.clear();
    if (inputChannels.isZero())
        return {};

    // The output plays on without an input that does not open: the program tells it and mutes it.
    inputAttempt = nextInputAttempt();
    inputError = openInput(inputChannels);
    return {};
}

bool SplitDuplexDevice::outputRunsAs(const juce::BigInteger& outputChannels, double sampleRate,
                                     int bufferSizeSamples) const
{
    return opened && outputChannels == openedOutputChannels
           && (sampleRate <= 0.0 || std::abs(sampleRate - openedRate) < 1.0)
           && (bufferSizeSamples <= 0 || bufferSizeSamples == openedBlock);
}

juce::String SplitDuplexDevice::switchInput(const juce::BigInteger& inputChannels)
{
    if (!opened)
        return "The device is not open.";
    if (inputChannels.isZero() && !inputOpen)
    {
        // None asked for and none open: an input that failed before is no longer asked for.
        requestedInput.clear();
        inputError.clear();
        return {};
    }
    if (inputOpen && inputChannels == requestedInput)
        return {};
    ++switchesBeside;
    if (inputOpen)
        closeInput();
    inputError.clear();
    requestedInput = inputChannels;
    if (inputChannels.isZero())
        return {};
    inputAttempt = nextInputAttempt();
    return inputError = openInput(inputChannels);
}

juce::String SplitDuplexDevice::openInput(const juce::BigInteger& inputChannels)
{
    jassert(!inputOpen && !inputFeeds.load());
    // The input runs at the rate and block size the output took (made afresh where it was given
    // up). Beside an output that plays, its blocks tell whether the driver answers; before its
    // start, or before its first block, the open has as long as a driver may wait.
    const bool beside = started && outputThread.calledBack();
    auto error = DriverCallBeside::run(
        input,
        [make = makeInput, inputChannels, rate = openedRate,
         block = openedBlock](std::unique_ptr<juce::AudioIODevice>& side) {
            if (side == nullptr && make)
                side = make();
            if (side == nullptr)
                return juce::String("The input device is no longer available.");
            return side->open(inputChannels, {}, rate, block);
        },
        [this, beside, from = nowMs()](double waitedMs) {
            return beside ? outputAnswersSince(from) : waitedMs < CallbackThreadWatch::waitingMs;
        },
        true);
    if (error.isNotEmpty())
    {
        if (input != nullptr)
            input->close();
        return error;
    }
    inputOpen = true;

    // No block reads the ring now (inputFeeds is clear): it is set up for this input.
    ringChannels = input->getActiveInputChannels().countNumberOfSetBits();
    bounds = ringBoundsFor(openedBlock, input->getCurrentBufferSizeSamples());
    ring.setSize(juce::jmax(1, ringChannels), bounds.capacityFrames);
    ring.clear();
    // The input's thread writes through these alone: the buffer's own writes would mark it as not
    // clear from that thread while the output's reads ask whether it is.
    ring.setNotClear();
    ringWrite.clearQuick();
    for (int c = 0; c < ring.getNumChannels(); ++c)
        ringWrite.add(ring.getWritePointer(c));
    fifo.setTotalSize(bounds.capacityFrames);
    fifo.reset();
    block.setSize(juce::jmax(1, ringChannels), juce::jmax(1, openedBlock));
    block.clear();
    blockPointers.clearQuick();
    for (int c = 0; c < ringChannels; ++c)
        blockPointers.add(block.getReadPointer(c));
    shortInputBlocks = 0;
    droppedInputFrames = 0;
    inputGeneration.fetch_add(1);
    inputFeeds.store(true);
    if (started)
    {
        inputThread.starting(nowMs());
        input->start(captureSide.get());
        inputStarted = true;
    }
    return {};
}

void SplitDuplexDevice::closeInput()
{
    if (!inputOpen)
        return;
    // The output's blocks stop reading the ring before it goes: the block under way, if any, ends
    // first (at most one block; an output that no longer calls back reads nothing).
    inputFeeds.store(false);
    const auto until = nowMs() + 200.0;
    while (playing.load() && nowMs() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const bool stalled = inputStarted ? stalledNow(inputThread) : inputStalledAtStop;
    if (inputStarted)
    {
        inputStarted = false;
        input->stop();
    }
    inputOpen = false;
    closeSide(input, inputThread, stalled);
}

bool SplitDuplexDevice::stalledNow(const CallbackThreadWatch& watch) const
{
    const double stallMs = CallbackThreadWatch::stallMsFor(openedRate, openedBlock);
    return leftDevices != nullptr ? leftDevices->givesUp(watch, nowMs(), stallMs) : watch.isStalled(nowMs(), stallMs);
}

void SplitDuplexDevice::closeSide(std::unique_ptr<juce::AudioIODevice>& side, const CallbackThreadWatch& watch,
                                  bool wasStalled)
{
    if (side == nullptr)
        return;
    if (wasStalled && watch.threadState() != CallbackThreadWatch::ThreadState::ended)
    {
        // Its thread waits inside the driver and would not end: closing the device would wait for
        // it, and a thread killed there keeps the driver's lock. It is closed once it lets go, and
        // the side is made afresh at its next open, never here: its driver may be what stopped
        // answering (a sound server that hangs holds whoever asks it for a device).
        juce::Logger::writeToLog("Tessaly: the audio device's thread no longer delivers; it is closed once it does "
                                 "again");
        if (leftDevices != nullptr)
            leftDevices->leave(std::move(side), watch);
        else
            (void) side.release();
        ++sidesLeft;
        return;
    }
    // A driver that stopped answering a moment ago (its sound server frozen for less than a
    // stall's time) would hold the close: it is made beside, and given up once the output's blocks
    // say the driver no longer answers.
    const auto answered = DriverCallBeside::run(
        side,
        [](std::unique_ptr<juce::AudioIODevice>& device) {
            device->close();
            return juce::String();
        },
        [this, from = nowMs()](double waitedMs) {
            return outputThread.calledBack() ? outputAnswersSince(from) : waitedMs < closePatienceMs;
        },
        false);
    if (answered.isNotEmpty())
        ++sidesLeft;
}

bool SplitDuplexDevice::outputAnswersSince(double fromMs) const
{
    // Its blocks come as its driver lets them: none for longer than a stall's time, counted from
    // the call's start too (the output may have been stopped for it), and the driver does not
    // answer.
    const double stallMs = CallbackThreadWatch::stallMsFor(openedRate, openedBlock);
    return nowMs() - juce::jmax(outputThread.lastMs(), fromMs) <= stallMs;
}

void SplitDuplexDevice::close()
{
    stop();
    closeInput();
    if (opened)
        closeSide(output, outputThread, outputStalledAtStop);
    opened = false;
    openedOutputChannels.clear();
    outputStalledAtStop = inputStalledAtStop = false;
}

void SplitDuplexDevice::start(juce::AudioIODeviceCallback* callback)
{
    stop();
    if (!opened || callback == nullptr || output == nullptr)
        return;
    // Neither side runs now: the ring starts empty.
    fifo.reset();
    inputGeneration.fetch_add(1);
    shortInputBlocks = 0;
    droppedInputFrames = 0;
    client = callback;
    started = true;
    outputStalledAtStop = inputStalledAtStop = false;
    if (inputOpen)
    {
        inputThread.starting(nowMs());
        input->start(captureSide.get());
        inputStarted = true;
    }
    outputThread.starting(nowMs());
    output->start(playSide.get());
}

void SplitDuplexDevice::stop()
{
    if (!started)
        return;
    outputStalledAtStop = stalledNow(outputThread);
    inputStalledAtStop = inputStarted && stalledNow(inputThread);
    // The output first: the program hears its stop from the output's side, as it heard its start.
    // A driver's stop only takes its callback away (it waits for a callback under way, never for
    // the thread's I/O), so a side whose thread no longer delivers is stopped too; only its close
    // would wait for the thread.
    output->stop();
    if (inputStarted)
        input->stop();
    inputStarted = false;
    started = false;
    client = nullptr;
}

void SplitDuplexDevice::captured(const float* const* inputs, int numInputs, int numSamples) noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToWrite(numSamples, start1, size1, start2, size2);
    const int channels = juce::jmin(numInputs, ringChannels);
    for (int c = 0; c < ringWrite.size(); ++c)
    {
        float* const to = ringWrite.getUnchecked(c);
        const float* source = c < channels ? inputs[c] : nullptr;
        if (source == nullptr)
        {
            juce::FloatVectorOperations::clear(to + start1, size1);
            juce::FloatVectorOperations::clear(to + start2, size2);
            continue;
        }
        juce::FloatVectorOperations::copy(to + start1, source, size1);
        juce::FloatVectorOperations::copy(to + start2, source + size1, size2);
    }
    fifo.finishedWrite(size1 + size2);
    // A full ring: the output stopped taking (it drops down to its start where it takes again).
    if (size1 + size2 < numSamples)
        droppedInputFrames.fetch_add(numSamples - size1 - size2, std::memory_order_relaxed);
}

void SplitDuplexDevice::play(float* const* outputs, int numOutputs, int numSamples,
                             const juce::AudioIODeviceCallbackContext& context) noexcept
{
    auto* program = client.load(std::memory_order_acquire);
    if (program == nullptr)
    {
        for (int i = 0; i < numOutputs; ++i)
            if (outputs[i] != nullptr)
                juce::FloatVectorOperations::clear(outputs[i], numSamples);
        return;
    }
    // Marked before the input is looked at, so that the input is never taken away under a block
    // that reads it (closeInput).
    playing.store(true);
    if (inputFeeds.load() && numSamples <= block.getNumSamples())
        playWithInput(outputs, numOutputs, numSamples, context);
    else
        // No input, or a block longer than the one the device was opened with (a driver that never
        // does so here): this block goes without its input rather than with part of it.
        program->audioDeviceIOCallbackWithContext(nullptr, 0, outputs, numOutputs, numSamples, context);
    playing.store(false);
}

void SplitDuplexDevice::playWithInput(float* const* outputs, int numOutputs, int numSamples,
                                      const juce::AudioIODeviceCallbackContext& context) noexcept
{
    if (const auto generation = inputGeneration.load(); generation != seenGeneration)
    {
        // A new input, or a new start: the ring fills again first.
        seenGeneration = generation;
        feeding = fedOnce = false;
    }
    int ready = fifo.getNumReady();
    if (!feeding && ready >= bounds.startFrames)
        feeding = fedOnce = true;
    if (feeding && ready > bounds.limitFrames)
    {
        // Grown past its bound: the oldest go, so that the input's delay stays what it was.
        const int dropped = ready - bounds.startFrames;
        fifo.finishedRead(dropped);
        droppedInputFrames.fetch_add(dropped, std::memory_order_relaxed);
        ready = bounds.startFrames;
    }

    const int taken = feeding ? juce::jmin(ready, numSamples) : 0;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead(taken, start1, size1, start2, size2);
    for (int c = 0; c < ringChannels; ++c)
    {
        block.copyFrom(c, 0, ring, c, start1, size1);
        block.copyFrom(c, size1, ring, c, start2, size2);
        block.clear(c, taken, numSamples - taken);
    }
    fifo.finishedRead(size1 + size2);
    if (taken < numSamples)
    {
        // Late or stopped: the block plays with what came, and the ring fills again first.
        feeding = false;
        if (fedOnce)
            shortInputBlocks.fetch_add(1, std::memory_order_relaxed);
    }
    client.load(std::memory_order_relaxed)
        ->audioDeviceIOCallbackWithContext(blockPointers.getRawDataPointer(), ringChannels, outputs, numOutputs,
                                           numSamples, context);
}
