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
//
// The input opens and closes beside the output while it plays (switchInput: a mute switch), so the
// program's blocks go on without a gap.
//
// A call into the driver that opens or closes a side is made beside the message thread
// (DriverCallBeside) and waited for only as long as the driver answers: while the output plays, as
// long as its blocks keep coming (a sound server frozen a moment ago holds its driver's close and
// open until it goes on); a side so given up is closed there once the driver lets it, and made
// afresh at the next open.
//
// A side whose driver thread no longer delivers (it has waited in its driver far longer than its
// blocks take, or ended: its sound server went away) is never waited for at a close: it is handed
// to the left devices (LeftDevices: its driver device is not closed while its thread waits, so the
// thread is never killed while it holds one of the driver's locks; it is closed once it delivers
// again) and a new one is made in its place at the next open, never at the close: its driver may
// be what stopped answering.
//
// What this device tells of itself comes from its own state, never from a driver device's state
// that the driver's thread writes as it runs (JUCE's ALSA devices write their error text there).

#include <juce_audio_devices/juce_audio_devices.h>

#include "app/standalone/CallbackThreadWatch.h"

#include <atomic>
#include <functional>
#include <memory>

class LeftDevices;

class SplitDuplexDevice final : public juce::AudioIODevice
{
public:
    /** Makes a side's driver device afresh (null when the driver no longer offers it). */
    using SideMaker = std::function<std::unique_ptr<juce::AudioIODevice>()>;

    /** Both devices of the same driver: output has outputs only, input inputs only. The makers
        make a side again after one was given up (none: that side cannot open again); a side given
        up goes to `left` (none: it is left to the process). */
    SplitDuplexDevice(std::unique_ptr<juce::AudioIODevice> output, std::unique_ptr<juce::AudioIODevice> input,
                      SideMaker makeOutput = {}, SideMaker makeInput = {}, std::shared_ptr<LeftDevices> left = {});
    ~SplitDuplexDevice() override;

    /** Whether a driver's devices wait for the input inside the thread that plays: those of
        JUCE's ALSA types ("ALSA", "ALSA HW"). */
    static bool driverReadsInputBeforeEachBlock(const juce::String& typeName);

    /** The driver's devices of each side (null where one was left to the process and could not
        be made again). */
    juce::AudioIODevice* outputDevice() const noexcept { return output.get(); }
    juce::AudioIODevice* inputDevice() const noexcept { return input.get(); }

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    /** The rates both sides offer (the output's where they share none). */
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override;

    /** Opens the output, then the input at the output's rate and block size. An input that does
        not open leaves the output open, playing without it: the open succeeds, no input channel is
        active and getInputError gives the input's error (a rate or an output chosen while the
        listener's input is gone still plays). Only an output that does not open fails the open. */
    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                      int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* callback) override;
    void stop() override;

    /** Whether the output is open with these channels, rate and block (a rate or block of 0: any). */
    bool outputRunsAs(const juce::BigInteger& outputChannels, double sampleRate, int bufferSizeSamples) const;
    /** Opens the input with these channels (none: closes it) beside the open output, which plays on
        meanwhile, started with it where the device runs; the input's error, if it does not open
        (the output then plays without one). */
    juce::String switchInput(const juce::BigInteger& inputChannels);
    /** The error of the last input that did not open, at an open or a switch (empty once one
        opens). */
    const juce::String& getInputError() const noexcept { return inputError; }
    /** The input channels the last open or switch asked for (none: it asked for no input),
        whether or not they opened. */
    const juce::BigInteger& getRequestedInputChannels() const noexcept { return requestedInput; }
    /** The last open or switch that asked for input channels, by a number no other attempt of
        any device of the process has (0: none yet), so that a watcher tells one attempt from the
        next. */
    int getInputAttempt() const noexcept { return inputAttempt; }
    /** Whether the last attempt asked for input channels and none opened. */
    bool inputFailedToOpen() const noexcept
    {
        return inputError.isNotEmpty() && !requestedInput.isZero() && !inputOpen;
    }
    /** Started, and its output's thread has not ended. */
    bool isPlaying() override;
    juce::String getLastError() override { return lastError; }

    int getCurrentBufferSizeSamples() override;
    double getCurrentSampleRate() override;
    int getCurrentBitDepth() override;
    juce::BigInteger getActiveOutputChannels() const override;
    juce::BigInteger getActiveInputChannels() const override;
    int getOutputLatencyInSamples() override;
    /** The input's own latency and the ring's start. */
    int getInputLatencyInSamples() override;
    /** The output's underruns: what the listener hears. The input's overruns reach the output
        only as blocks with less input (getShortInputBlocks). */
    int getXRunCount() const noexcept override;

    /** Blocks played since the start with less input than their length, once the ring had begun
        to feed them (the input came late or stopped). */
    juce::int64 getShortInputBlocks() const noexcept { return shortInputBlocks.load(); }
    /** Input frames dropped since the start: the ring's oldest, where it grew past its bound, and
        new ones that found it full. */
    juce::int64 getDroppedInputFrames() const noexcept { return droppedInputFrames.load(); }
    /** Times the input opened or closed while the output went on playing. */
    int getInputSwitchesBeside() const noexcept { return switchesBeside; }
    /** Driver devices given up because their thread no longer delivered. */
    int getSidesLeft() const noexcept { return sidesLeft; }

    /** The output's and the input's callback threads. */
    const CallbackThreadWatch& outputWatch() const noexcept { return outputThread; }
    const CallbackThreadWatch& inputWatch() const noexcept { return inputThread; }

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
    void playWithInput(float* const* outputs, int numOutputs, int numSamples,
                       const juce::AudioIODeviceCallbackContext& context) noexcept;

    /** Opens the input at the output's rate and block (the ring set up for it); its error. */
    juce::String openInput(const juce::BigInteger& inputChannels);
    /** Takes the input away from the output's blocks, then stops and closes it. */
    void closeInput();
    /** Stops and closes a side's driver device, or gives it up when its thread no longer
        delivers (the side is then null until an open makes it afresh). */
    void closeSide(std::unique_ptr<juce::AudioIODevice>& side, const CallbackThreadWatch& watch, bool wasStalled);
    /** Whether the output's driver still answers a call made since fromMs: the output has called
        back within a stall's time of now, or of the call's start. */
    bool outputAnswersSince(double fromMs) const;
    /** How long a close waits for a driver where no output block tells whether it answers. */
    static constexpr double closePatienceMs = 1000.0;
    bool stalledNow(const CallbackThreadWatch& watch) const;

    std::unique_ptr<juce::AudioIODevice> output, input;
    SideMaker makeOutput, makeInput;
    std::shared_ptr<LeftDevices> leftDevices;
    std::unique_ptr<CaptureSide> captureSide;
    std::unique_ptr<PlaySide> playSide;
    std::atomic<juce::AudioIODeviceCallback*> client{nullptr};
    bool opened = false, inputOpen = false, started = false, inputStarted = false;
    juce::BigInteger openedOutputChannels, requestedInput;
    double openedRate = 0.0;
    int openedBlock = 0;
    juce::String lastError, inputError;
    int switchesBeside = 0, sidesLeft = 0, inputAttempt = 0;
    // Whether each side's thread had stopped delivering when the device was stopped.
    bool outputStalledAtStop = false, inputStalledAtStop = false;

    CallbackThreadWatch outputThread, inputThread;

    // The ring: written by the input's thread, read by the output's, while inputFeeds is set. The
    // output's thread marks each block it plays in playing, so that the input is taken away only
    // once no block still reads the ring.
    std::atomic<bool> inputFeeds{false};
    std::atomic<bool> playing{false};
    std::atomic<uint32_t> inputGeneration{0};
    juce::AbstractFifo fifo{1};
    juce::AudioBuffer<float> ring;
    juce::Array<float*> ringWrite; // the ring's channels, as the input's thread writes them
    int ringChannels = 0;
    RingBounds bounds;
    // The block handed to the program (output thread only).
    juce::AudioBuffer<float> block;
    juce::Array<const float*> blockPointers;
    bool feeding = false, fedOnce = false;
    uint32_t seenGeneration = 0;

    std::atomic<juce::int64> shortInputBlocks{0};
    std::atomic<juce::int64> droppedInputFrames{0};
};
