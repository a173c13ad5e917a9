#pragma once
// The desktop's sound server as a device type of the program's own, through the server's client
// library (libpulse: PulseAudio, and PipeWire's PulseAudio server): each output and input the
// server offers is listed by its description, and a device is a playback stream and, while the
// input is open, a record stream of one connection to the server.
//
// The server says what changes: the connection tells of the server's end, and a new connection is
// tried every reconnectMs until one answers; a stream tells of its device's leaving; the lists
// follow the server's own change notifications. An open device keeps its choices through all of
// it (device, rate, block, channels): whenever its server device is listed again it makes its
// streams afresh, however often that device comes and goes, and plays on. Nothing the message
// thread or the audio thread calls waits for the server: every request is sent, its answer taken
// as it comes on the connection's thread, so a frozen server holds nobody. The one wait is a
// device's stop, for the block under way.
//
// Threads. The connection's thread (libpulse's threaded main loop) makes and ends the streams,
// moves the rendered blocks into the playback stream and the recorded frames out of the record
// stream; everything else that touches a stream holds the loop's lock for a request's sending,
// never for an answer. The device's own render thread calls the program back, a block at a time,
// whenever the ring towards the server has room for one: it takes its input from the ring the
// record stream fills and puts its output into the ring the playback stream is fed from. Both
// rings are lock-free (one writer, one reader each); the render thread and the connection's thread
// wake each other through an eventfd and a semaphore, neither of which locks: the render thread
// never takes the loop's lock, allocates, frees or waits inside a block.

#include "common/Liveness.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class SoundServerConnection;

class SoundServerDevice : public juce::AudioIODevice
{
public:
    ~SoundServerDevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override { return defaultBufferSize; }
    static constexpr int defaultBufferSize = 512;

    /** Sends the requests that make its streams (none while its server devices are not listed:
        they are made once they are). Fails only where the output is not one the type lists. An
        input that cannot open leaves the output open (inputFailedToOpen). */
    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                      int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return started; }
    juce::String getLastError() override { return lastError; }

    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return outputChannels; }
    juce::BigInteger getActiveInputChannels() const override;
    /** What the server holds ahead of what plays (its target), and the ring towards it. */
    int getOutputLatencyInSamples() override { return opened ? 3 * block : 0; }
    int getInputLatencyInSamples() override { return opened ? 2 * block : 0; }
    /** The underruns the server reported of the playback streams since the start. */
    int getXRunCount() const noexcept override { return underruns.load(std::memory_order_relaxed); }

    // ---- the input beside the output --------------------------------------------------------
    /** Whether the output is open with these channels, rate and block. */
    bool outputRunsAs(const juce::BigInteger& outputs, double sampleRate, int bufferSizeSamples) const;
    /** Opens the input with these channels (none: closes it) beside the output, which plays on;
        the error where it cannot (the output then plays without one). */
    juce::String switchInput(const juce::BigInteger& inputChannels);
    const juce::String& getInputError() const noexcept { return inputError; }
    const juce::BigInteger& getRequestedInputChannels() const noexcept { return requestedInput; }
    /** The last open or switch that asked for input channels, by a number no other attempt of the
        process has (0: none yet). */
    int getInputAttempt() const noexcept { return inputAttempt; }
    /** Whether the last attempt asked for input channels and none opened (its device not listed by
        a server that answers); one that leaves later comes back with its device. */
    bool inputFailedToOpen() const { return inputError.isNotEmpty() && !requestedInput.isZero(); }

    // ---- what the server says -----------------------------------------------------------------
    /** The last time its server answered anything (it is asked something every 100 ms while it
        answers; a frozen one answers nothing), and its answers so far. */
    double lastAnsweredMs() const noexcept;
    uint64_t answersSoFar() const noexcept;
    /** Whether the playback stream lives on the server (made, and its device not gone). */
    bool isOutputAlive() const noexcept { return outputAlive.load(std::memory_order_relaxed); }
    /** The server devices it plays to and records from. */
    const juce::String& sinkName() const noexcept { return sink; }
    const juce::String& sourceName() const noexcept { return source; }

    struct Streams;

private:
    friend class SoundServerDeviceType;
    friend class SoundServerConnection;
    SoundServerDevice(std::shared_ptr<SoundServerConnection> connection, const juce::String& outputName,
                      const juce::String& inputName, juce::String sinkName, juce::String sourceName);

    std::shared_ptr<SoundServerConnection> connection;
    juce::String sink, source;
    /** The server's own names of the two, once a stream was made on each (under the loop's lock). */
    std::string sinkId, sourceId;
    std::unique_ptr<Streams> streams;
    bool opened = false, started = false;
    juce::BigInteger outputChannels, requestedInput;
    double rate = 0.0;
    int block = 0;
    juce::String lastError, inputError;
    int inputAttempt = 0;
    std::atomic<juce::AudioIODeviceCallback*> client{nullptr};
    std::atomic<bool> inBlock{false};
    std::atomic<int> underruns{0};
    std::atomic<bool> outputAlive{false};
};

class SoundServerDeviceType : public juce::AudioIODeviceType
{
public:
    static constexpr const char* typeName = "Sound Server";
    /** How often a connection is tried again while no server answers. */
    static constexpr int reconnectMs = 250;

    /** Connects at once to the user's server ($PULSE_SERVER, else the usual places; none is
        started), and again whenever it ends. */
    SoundServerDeviceType();
    ~SoundServerDeviceType() override;

    /** Waits, once in the process's life, up to firstAnswerMs for the server's first lists (a
        server that answers does within a few ms); after that only reads what it told. */
    void scanForDevices() override;
    static constexpr int firstAnswerMs = 250;
    /** The descriptions of the server's devices, and those an open device of this type waits to
        play to again (its device gone, or the server away). */
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool forInput) const override;
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;

    /** Makes `device`, open and of this type, the device for these names where its output is
        that one: only its input device changes (at its next open, beside the output that plays
        on). False where its output is another. */
    bool takeOver(SoundServerDevice& device, const juce::String& outputName, const juce::String& inputName);
    /** Lists these as the server's until another device is made (waited for at a start, or taken while
        away a moment); `only`: just these, those of the device made, kept while wanted (as listed). */
    void awaitDevices(const juce::String& outputName, const juce::String& inputName, bool only = false);
    /** Whether a server answers now. */
    bool isConnected() const;
    /** The rate and block a device of the type opened at before this process (the stored setup's;
        none: the defaults): the devices made before one opens read them. */
    void openedBefore(double rate, int block);

private:
    std::shared_ptr<SoundServerConnection> connection;
    Liveness liveness;
    mutable std::mutex awaitedLock;
    juce::StringArray awaitedOutputs, awaitedInputs;
};
