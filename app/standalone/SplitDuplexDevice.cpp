#include "app/standalone/SplitDuplexDevice.h"

// The input's thread: fills the ring.
struct SplitDuplexDevice::CaptureSide final : juce::AudioIODeviceCallback
{
    explicit CaptureSide(SplitDuplexDevice& d) : device(d) {}
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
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
        device.play(outputs, numOutputs, numSamples, context);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override
    {
        if (device.client != nullptr)
            device.client->audioDeviceAboutToStart(&device);
    }
    void audioDeviceStopped() override
    {
        if (device.client != nullptr)
            device.client->audioDeviceStopped();
    }
    void audioDeviceError(const juce::String& message) override
    {
        if (device.client != nullptr)
            device.client->audioDeviceError(message);
    }
    SplitDuplexDevice& device;
};

SplitDuplexDevice::SplitDuplexDevice(std::unique_ptr<juce::AudioIODevice> outputDevice,
                                     std::unique_ptr<juce::AudioIODevice> inputDevice)
    : juce::AudioIODevice(outputDevice->getName(), outputDevice->getTypeName()), output(std::move(outputDevice)),
      input(std::move(inputDevice)), captureSide(std::make_unique<CaptureSide>(*this)),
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

juce::Array<double> SplitDuplexDevice::getAvailableSampleRates()
{
    const auto outputs = output->getAvailableSampleRates();
    const auto inputs = input->getAvailableSampleRates();
    juce::Array<double> both;
    for (auto rate : outputs)
        if (inputs.contains(rate))
            both.add(rate);
    return both.isEmpty() ? outputs : both;
}

juce::BigInteger SplitDuplexDevice::getActiveInputChannels() const
{
    return inputOpen ? input->getActiveInputChannels() : juce::BigInteger();
}

int SplitDuplexDevice::getInputLatencyInSamples()
{
    return inputOpen ? input->getInputLatencyInSamples() + bounds.startFrames : 0;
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
    lastError = output->open({}, outputChannels, sampleRate, bufferSizeSamples);
    if (lastError.isNotEmpty())
        return lastError;
    opened = true;
    if (inputChannels.isZero())
        return {};

    // The input runs at the rate and block size the output took.
    const double rate = output->getCurrentSampleRate();
    const int outputBlock = output->getCurrentBufferSizeSamples();
    lastError = input->open(inputChannels, {}, rate, outputBlock);
    if (lastError.isNotEmpty())
    {
        input->close();
        close();
        return lastError;
    }
    inputOpen = true;

    ringChannels = input->getActiveInputChannels().countNumberOfSetBits();
    bounds = ringBoundsFor(outputBlock, input->getCurrentBufferSizeSamples());
    ring.setSize(juce::jmax(1, ringChannels), bounds.capacityFrames);
    ring.clear();
    fifo.setTotalSize(bounds.capacityFrames);
    block.setSize(juce::jmax(1, ringChannels), juce::jmax(1, outputBlock));
    block.clear();
    blockPointers.clearQuick();
    for (int c = 0; c < ringChannels; ++c)
        blockPointers.add(block.getReadPointer(c));
    return {};
}

void SplitDuplexDevice::close()
{
    stop();
    if (inputOpen)
        input->close();
    if (opened)
        output->close();
    inputOpen = false;
    opened = false;
}

void SplitDuplexDevice::start(juce::AudioIODeviceCallback* callback)
{
    stop();
    if (!opened || callback == nullptr)
        return;
    // Neither side runs now: the ring starts empty.
    fifo.reset();
    feeding = false;
    fedOnce = false;
    shortInputBlocks = 0;
    droppedInputFrames = 0;
    client = callback;
    started = true;
    if (inputOpen)
        input->start(captureSide.get());
    output->start(playSide.get());
}

void SplitDuplexDevice::stop()
{
    if (!started)
        return;
    // The output first: the program hears its stop from the output's side, as it heard its start.
    output->stop();
    if (inputOpen)
        input->stop();
    started = false;
    client = nullptr;
}

void SplitDuplexDevice::captured(const float* const* inputs, int numInputs, int numSamples) noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToWrite(numSamples, start1, size1, start2, size2);
    const int channels = juce::jmin(numInputs, ringChannels);
    for (int c = 0; c < ring.getNumChannels(); ++c)
    {
        const float* source = c < channels ? inputs[c] : nullptr;
        if (source == nullptr)
        {
            ring.clear(c, start1, size1);
            ring.clear(c, start2, size2);
            continue;
        }
        ring.copyFrom(c, start1, source, size1);
        ring.copyFrom(c, start2, source + size1, size2);
    }
    fifo.finishedWrite(size1 + size2);
    // A full ring: the output stopped taking (it drops down to its start where it takes again).
    if (size1 + size2 < numSamples)
        droppedInputFrames.fetch_add(numSamples - size1 - size2, std::memory_order_relaxed);
}

void SplitDuplexDevice::play(float* const* outputs, int numOutputs, int numSamples,
                             const juce::AudioIODeviceCallbackContext& context) noexcept
{
    if (client == nullptr)
    {
        for (int i = 0; i < numOutputs; ++i)
            if (outputs[i] != nullptr)
                juce::FloatVectorOperations::clear(outputs[i], numSamples);
        return;
    }
    if (!inputOpen)
    {
        client->audioDeviceIOCallbackWithContext(nullptr, 0, outputs, numOutputs, numSamples, context);
        return;
    }
    if (numSamples > block.getNumSamples())
    {
        // Longer than the block the device was opened with (a driver that never does so here):
        // this block goes without its input rather than with part of it.
        client->audioDeviceIOCallbackWithContext(nullptr, 0, outputs, numOutputs, numSamples, context);
        return;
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
    client->audioDeviceIOCallbackWithContext(blockPointers.getRawDataPointer(), ringChannels, outputs, numOutputs,
                                             numSamples, context);
}
