#pragma once
// A device with both an input and an output, run as two devices of its driver: the output's own
// thread calls the program back, and the input's thread only fills a ring that the next block
// takes from. An input that comes late or not at all never holds the output: its block plays with
// as much input as has come (the rest silent), where one driver thread that reads the input before
// each block would wait for it and let the output run dry. JUCE's ALSA devices are of that kind:
// the output then underruns, and each underrun makes the stream again (the sound server's plug-in
// of ALSA tears its playback stream down and makes a new one at every recovery).
//
// The ring starts to feed the blocks once it holds an input block and an output block (so that an
// input block that comes a little after the output's turn is not missed), starts again so after
// running empty, and drops its oldest frames where it grows past a few blocks (two clocks that
// drift apart, an output that stopped taking): the input's delay stays bounded.
//
// The driver's devices are opened, started and stopped by this one; the program sees one device
// with the input's and the output's channels, rates and latencies, and the output's underruns.
// The audio callbacks neither allocate nor lock.

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>

class SplitDuplexDevice final : public juce::AudioIODevice
{
public:
    /** Both devices of the same driver: output has outputs only, input inputs only. */
    SplitDuplexDevice(std::unique_ptr<juce::AudioIODevice> output, std::unique_ptr<juce::AudioIODevice> input);
    ~SplitDuplexDevice() override;

    /** Whether a driver's devices wait for the input inside the thread that plays: those of
        JUCE's ALSA types ("ALSA", "ALSA HW"). */
    static bool driverReadsInputBeforeEachBlock(const juce::String& typeName);

    juce::AudioIODevice& outputDevice() const noexcept { return *output; }
    juce::AudioIODevice& inputDevice() const noexcept { return *input; }

    juce::StringArray getOutputChannelNames() override { return output->getOutputChannelNames(); }
    juce::StringArray getInputChannelNames() override { return input->getInputChannelNames(); }
    /** The rates both sides offer (the output's where they share none). */
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override { return output->getAvailableBufferSizes(); }
    int getDefaultBufferSize() override { return output->getDefaultBufferSize(); }

    /** Opens the output, then the input at the output's rate and block size; an input that does
        not open closes the output again and gives its error (as the driver's one device would). */
    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                      int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return client != nullptr && output->isPlaying(); }
    juce::String getLastError() override { return lastError; }

    int getCurrentBufferSizeSamples() override { return output->getCurrentBufferSizeSamples(); }
    double getCurrentSampleRate() override { return output->getCurrentSampleRate(); }
    int getCurrentBitDepth() override { return output->getCurrentBitDepth(); }
    juce::BigInteger getActiveOutputChannels() const override { return output->getActiveOutputChannels(); }
    juce::BigInteger getActiveInputChannels() const override;
    int getOutputLatencyInSamples() override { return output->getOutputLatencyInSamples(); }
    /** The input's own latency and the ring's start. */
    int getInputLatencyInSamples() override;
    /** The output's underruns: what the listener hears. The input's overruns reach the output
        only as blocks with less input (getShortInputBlocks). */
    int getXRunCount() const noexcept override { return output->getXRunCount(); }

    /** Blocks played since the start with less input than their length, once the ring had begun
        to feed them (the input came late or stopped). */
    juce::int64 getShortInputBlocks() const noexcept { return shortInputBlocks.load(); }
    /** Input frames dropped since the start: the ring's oldest, where it grew past its bound, and
        new ones that found it full. */
    juce::int64 getDroppedInputFrames() const noexcept { return droppedInputFrames.load(); }

    /** The ring's bounds for the blocks of both sides: it starts to feed at startFrames, drops
        its oldest down to startFrames where it holds more than limitFrames, and holds at most
        capacityFrames. */
    struct RingBounds
    {
        int startFrames = 0, limitFrames = 0, capacityFrames = 0;
    };
    static RingBounds ringBoundsFor(int outputBlock, int inputBlock) noexcept;

private:
    struct CaptureSide;
    struct PlaySide;

    void captured(const float* const* inputs, int numInputs, int numSamples) noexcept;
    void play(float* const* outputs, int numOutputs, int numSamples,
              const juce::AudioIODeviceCallbackContext& context) noexcept;

    std::unique_ptr<juce::AudioIODevice> output, input;
    std::unique_ptr<CaptureSide> captureSide;
    std::unique_ptr<PlaySide> playSide;
    juce::AudioIODeviceCallback* client = nullptr;
    bool opened = false, inputOpen = false, started = false;
    juce::String lastError;

    // The ring: written by the input's thread, read by the output's.
    juce::AbstractFifo fifo{1};
    juce::AudioBuffer<float> ring;
    int ringChannels = 0;
    RingBounds bounds;
    // The block handed to the program (output thread only).
    juce::AudioBuffer<float> block;
    juce::Array<const float*> blockPointers;
    bool feeding = false, fedOnce = false;

    std::atomic<juce::int64> shortInputBlocks{0};
    std::atomic<juce::int64> droppedInputFrames{0};
};
