#pragma once
// An audio device without hardware: a thread that calls back at the device's sample rate with a
// chosen number of inputs and outputs. The standalone shell offers it in place of the system's
// device types when the environment asks for it (tests, machines without a sound card), and the
// tests drive the plug-in holder through it.

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>

class SimulatedAudioIODevice;

/** The devices this type offers: one that works and one that another program holds. */
struct SimulatedAudioDeviceConfig
{
    /** The name a sound server's device has through ALSA's default device, as a desktop gives
        it: a name to give the simulated device where a view shows a long one. */
    static constexpr const char* soundServersDeviceName = "Playback/recording through the PulseAudio sound server";

    juce::String deviceName = "Simulated Device";
    /** A second device the list shows that never opens (another program holds it), listed after
        the first; empty: none. */
    juce::String busyDeviceName = "Simulated Busy Device";
    /** What opening the busy device answers. */
    juce::String busyError = "Device or resource busy";
    /** Set on the busy device's own copy: open answers busyError. */
    bool failsToOpen = false;
    /** False: the type lists no device at all. */
    bool available = true;
    int numInputs = 2;
    int numOutputs = 2;
    juce::Array<double> sampleRates{44100.0, 48000.0, 96000.0};
    juce::Array<int> bufferSizes{128, 256, 512, 1024};
    int defaultBufferSize = 512;
    /** True: a thread of the device calls back once per block, paced by the sample rate.
        False: nothing calls back until renderNextBlock() is called. */
    bool clocked = true;
    /** The input signal, sample by sample (called on the thread that renders the block).
        Empty: a quiet sine per channel (0.05 full scale, 220 Hz times the channel number). */
    std::function<float(int channel, juce::int64 frame)> inputSignal;
};

class SimulatedAudioIODeviceType : public juce::AudioIODeviceType
{
public:
    static constexpr const char* typeName = "Simulated";

    using Config = SimulatedAudioDeviceConfig;

    /** The environment variable that puts this type in place of the system's device types; its
        value is the number of inputs (a bad or empty number means two). */
    static constexpr const char* environmentVariable = "TESSALY_TEST_AUDIO_INPUTS";

    explicit SimulatedAudioIODeviceType(Config config = {});
    ~SimulatedAudioIODeviceType() override;

    /** A type configured from environmentVariable, or null when the variable is not set. */
    static std::unique_ptr<SimulatedAudioIODeviceType> fromEnvironment();

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames = false) const override;
    int getDefaultDeviceIndex(bool forInput) const override;
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;

private:
    Config config;
};

class SimulatedAudioIODevice : public juce::AudioIODevice, private juce::Thread
{
public:
    /** stop() waits this long for a clocked render to end before it says so in the log (and then
        waits on). */
    static constexpr int stopPatienceMs = 2000;

    explicit SimulatedAudioIODevice(SimulatedAudioIODeviceType::Config config);
    ~SimulatedAudioIODevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override { return config.sampleRates; }
    juce::Array<int> getAvailableBufferSizes() override { return config.bufferSizes; }
    int getDefaultBufferSize() override { return config.defaultBufferSize; }

    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                      int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return callback.load() != nullptr; }
    juce::String getLastError() override { return {}; }

    int getCurrentBufferSizeSamples() override { return blockSize.load(); }
    double getCurrentSampleRate() override { return sampleRate.load(); }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** Unclocked devices: renders one block through the callback on the calling thread; false
        when the device is not started. */
    bool renderNextBlock();

    /** The device changes its rate and block size and announces a new start to its callback,
        without stopping first, as some drivers do after a clock change. Unclocked devices only. */
    void restartWithoutStopping(double newSampleRate, int newBlockSize);

    /** Blocks delivered to the callback since the device was opened. */
    juce::int64 getBlocksRendered() const noexcept { return blocksRendered.load(); }

    /** The last block's outputs, copied after the callback (first block-size frames of each
        active output). */
    juce::AudioBuffer<float> getLastOutput() const;

    /** Starts keeping what the outputs play, sample for sample, from the next block on: up to
        `frames` frames of every active output, in place of what an earlier recording kept.
        Message thread. */
    void startRecording(int frames);
    /** The frames kept since the recording started (at most the number asked for). */
    int getRecordedFrames() const noexcept { return recordedFrames.load(std::memory_order_acquire); }
    /** Ends the recording and hands over what it kept: one channel an active output, as many
        samples as were recorded. Message thread. */
    juce::AudioBuffer<float> takeRecording();

    /** Every clocked device calls back this many times as often as its rate asks (1: in real time;
        at most 100), so that a test script plays minutes of sound in seconds. What is rendered is
        the same, block for block. Any thread. */
    static void setPace(double timesFaster);
    static double pace() noexcept;

private:
    void run() override;
    void renderBlock(juce::AudioIODeviceCallback& target);

    SimulatedAudioIODeviceType::Config config;
    bool opened = false;
    juce::BigInteger activeInputs, activeOutputs;
    std::atomic<double> sampleRate{0.0};
    std::atomic<int> blockSize{0};
    std::atomic<juce::AudioIODeviceCallback*> callback{nullptr};
    std::atomic<juce::int64> blocksRendered{0};
    juce::int64 frameCounter = 0;

    juce::AudioBuffer<float> inputs, outputs;
    juce::Array<const float*> inputPointers;
    juce::Array<float*> outputPointers;
    mutable juce::CriticalSection lastOutputLock;
    juce::AudioBuffer<float> lastOutput;
    // The recording: sized on the message thread while not armed, filled by the rendering
    // thread while armed (which skips a block rather than wait for the lock).
    juce::CriticalSection recordingLock;
    juce::AudioBuffer<float> recording;
    std::atomic<bool> recordingArmed{false};
    std::atomic<int> recordedFrames{0};
};
