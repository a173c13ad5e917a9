#include "app/standalone/NamedChannelsDeviceManager.h"

#include "app/standalone/SplitDuplexDevice.h"
#include "app/standalone/CallbackThreadWatch.h"
#include "common/Liveness.h"
#include "common/LocaleManager.h"

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace
{
using DeviceMaker = std::function<std::unique_ptr<juce::AudioIODevice>()>;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

class NamedChannelsDevice final : public juce::AudioIODevice, private juce::AudioIODeviceCallback
{
public:
    NamedChannelsDevice(std::unique_ptr<juce::AudioIODevice> driverDevice, DeviceMaker maker)
        : juce::AudioIODevice(driverDevice->getName(), driverDevice->getTypeName()), device(std::move(driverDevice)),
          remake(std::move(maker)), split(dynamic_cast<SplitDuplexDevice*>(device.get()))
    {
    }
    ~NamedChannelsDevice() override
    {
        liveness.end();
        finishStop();
        stopNow();
        close();
    }

    juce::AudioIODevice* driverDevice() const noexcept { return device.get(); }

    juce::StringArray getOutputChannelNames() override
    {
        return NamedChannelsDeviceManager::inListenersLanguage(device->getOutputChannelNames());
    }
    juce::StringArray getInputChannelNames() override
    {
        return NamedChannelsDeviceManager::inListenersLanguage(device->getInputChannelNames());
    }
    juce::Array<double> getAvailableSampleRates() override { return device->getAvailableSampleRates(); }
    juce::Array<int> getAvailableBufferSizes() override { return device->getAvailableBufferSizes(); }
    int getDefaultBufferSize() override { return device->getDefaultBufferSize(); }
    juce::String open(const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int size) override
    {
        // Opened again after a stop with the output as it runs (a switch of the input): only the
        // input changes, beside the output that plays on.
        if (stopPending && split->outputRunsAs(outputs, rate, size))
        {
            if (const auto error = split->switchInput(inputs); error.isNotEmpty())
                juce::Logger::writeToLog("Tessaly: the audio input did not open beside the output: " + error);
            return {};
        }
        finishStop();
        return device->open(inputs, outputs, rate, size);
    }
    void close() override
    {
        finishStop();
        // A driver device whose thread no longer delivers is never waited for (SplitDuplexDevice
        // sees to its own sides): it is left to the process, and made afresh for the next open.
        if (split == nullptr && stalledAtStop && watch.threadState() != CallbackThreadWatch::ThreadState::ended)
        {
            juce::Logger::writeToLog("Tessaly: the audio device's thread no longer delivers; it is left to end with "
                                     "the program");
            (void) device.release();
            stalledAtStop = false;
            if (remake)
                device = remake();
            if (device == nullptr)
                device = std::make_unique<ClosedDevice>(getName(), getTypeName());
            return;
        }
        stalledAtStop = false;
        device->close();
    }
    bool isOpen() override { return device->isOpen(); }
    void start(juce::AudioIODeviceCallback* callback) override
    {
        if (stopPending && callback == client.load() && callback != nullptr)
        {
            // The stop before was only the first step of a switch of the input: nothing stopped.
            stopPending = false;
            return;
        }
        finishStop();
        // Set before the driver starts (it may announce the start at once) and cleared only after
        // it has stopped, so the driver's thread never reads it as it changes.
        client = callback;
        watch.starting(nowMs());
        device->start(callback != nullptr ? this : nullptr);
    }
    void stop() override
    {
        // A device whose input runs apart plays on until what follows the stop is known: an open
        // with its output as it runs and a start with the same program switch only its input. The
        // stop takes effect with anything else, and at the latest once the message loop turns.
        if (split != nullptr && split->isPlaying() && !stopPending)
        {
            stopPending = true;
            juce::MessageManager::callAsync([alive = liveness.watch(), this] {
                if (alive.isAlive())
                    finishStop();
            });
            return;
        }
        if (!stopPending)
            stopNow();
    }
    bool isPlaying() override { return device->isPlaying(); }
    juce::String getLastError() override { return device->getLastError(); }
    int getCurrentBufferSizeSamples() override { return device->getCurrentBufferSizeSamples(); }
    double getCurrentSampleRate() override { return device->getCurrentSampleRate(); }
    int getCurrentBitDepth() override { return device->getCurrentBitDepth(); }
    juce::BigInteger getActiveOutputChannels() const override { return device->getActiveOutputChannels(); }
    juce::BigInteger getActiveInputChannels() const override { return device->getActiveInputChannels(); }
    int getOutputLatencyInSamples() override { return device->getOutputLatencyInSamples(); }
    int getInputLatencyInSamples() override { return device->getInputLatencyInSamples(); }
    bool hasControlPanel() const override { return device->hasControlPanel(); }
    bool showControlPanel() override { return device->showControlPanel(); }
    bool setAudioPreprocessingEnabled(bool enabled) override { return device->setAudioPreprocessingEnabled(enabled); }
    int getXRunCount() const noexcept override { return device->getXRunCount(); }

private:
    void finishStop()
    {
        if (!std::exchange(stopPending, false))
            return;
        stopNow();
    }
    void stopNow()
    {
        if (split == nullptr && device->isPlaying())
            stalledAtStop =
                watch.isStalled(nowMs(), CallbackThreadWatch::stallMsFor(device->getCurrentSampleRate(),
                                                                         device->getCurrentBufferSizeSamples()));
        device->stop();
        client = nullptr;
    }

    /** What stands in for a driver device left to the process that cannot be made again. */
    struct ClosedDevice final : juce::AudioIODevice
    {
        ClosedDevice(const juce::String& name, const juce::String& type) : juce::AudioIODevice(name, type) {}
        juce::StringArray getOutputChannelNames() override { return {}; }
        juce::StringArray getInputChannelNames() override { return {}; }
        juce::Array<double> getAvailableSampleRates() override { return {}; }
        juce::Array<int> getAvailableBufferSizes() override { return {}; }
        int getDefaultBufferSize() override { return 512; }
        juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int) override
        {
            return "The audio device is no longer available.";
        }
        void close() override {}
        bool isOpen() override { return false; }
        void start(juce::AudioIODeviceCallback*) override {}
        void stop() override {}
        bool isPlaying() override { return false; }
        juce::String getLastError() override { return {}; }
        int getCurrentBufferSizeSamples() override { return 0; }
        double getCurrentSampleRate() override { return 0.0; }
        int getCurrentBitDepth() override { return 0; }
        juce::BigInteger getActiveOutputChannels() const override { return {}; }
        juce::BigInteger getActiveInputChannels() const override { return {}; }
        int getOutputLatencyInSamples() override { return 0; }
        int getInputLatencyInSamples() override { return 0; }
    };

    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override
    {
        const CallbackThreadWatch::Callback watched(watch, nowMs());
        if (auto* c = client.load(std::memory_order_acquire))
            c->audioDeviceIOCallbackWithContext(inputs, numInputs, outputs, numOutputs, numSamples, context);
        else
            for (int i = 0; i < numOutputs; ++i)
                if (outputs[i] != nullptr)
                    juce::FloatVectorOperations::clear(outputs[i], numSamples);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override
    {
        if (auto* c = client.load())
            c->audioDeviceAboutToStart(this);
    }
    void audioDeviceStopped() override
    {
        if (auto* c = client.load())
            c->audioDeviceStopped();
    }
    void audioDeviceError(const juce::String& message) override
    {
        if (auto* c = client.load())
            c->audioDeviceError(message);
    }

    std::unique_ptr<juce::AudioIODevice> device;
    DeviceMaker remake;
    SplitDuplexDevice* split = nullptr;
    std::atomic<juce::AudioIODeviceCallback*> client{nullptr};
    CallbackThreadWatch watch;
    bool stalledAtStop = false;
    bool stopPending = false;
    Liveness liveness;
};

class NamedChannelsDeviceType final : public juce::AudioIODeviceType, private juce::AudioIODeviceType::Listener
{
public:
    explicit NamedChannelsDeviceType(std::unique_ptr<juce::AudioIODeviceType> driverType)
        : juce::AudioIODeviceType(driverType->getTypeName()), type(std::move(driverType))
    {
        type->addListener(this);
    }
    ~NamedChannelsDeviceType() override { type->removeListener(this); }

    void scanForDevices() override { type->scanForDevices(); }
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        return type->getDeviceNames(wantInputNames);
    }
    int getDefaultDeviceIndex(bool forInput) const override { return type->getDefaultDeviceIndex(forInput); }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        if (auto* named = dynamic_cast<NamedChannelsDevice*>(device))
            device = named->driverDevice();
        if (auto* split = dynamic_cast<SplitDuplexDevice*>(device))
            device = asInput ? split->inputDevice() : split->outputDevice();
        return device != nullptr ? type->getIndexOfDevice(device, asInput) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return type->hasSeparateInputsAndOutputs(); }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String& inputName) override
    {
        auto* driver = type.get();
        const auto maker = [driver](const juce::String& out, const juce::String& in) {
            return [driver, out, in] { return std::unique_ptr<juce::AudioIODevice>(driver->createDevice(out, in)); };
        };
        std::unique_ptr<juce::AudioIODevice> device;
        // An input and an output of a driver that would read the input before each block run
        // apart, so that an input that comes late never holds the output.
        if (outputName.isNotEmpty() && inputName.isNotEmpty()
            && SplitDuplexDevice::driverReadsInputBeforeEachBlock(type->getTypeName()))
        {
            std::unique_ptr<juce::AudioIODevice> output(type->createDevice(outputName, {}));
            std::unique_ptr<juce::AudioIODevice> input(type->createDevice({}, inputName));
            if (output != nullptr && input != nullptr)
                device = std::make_unique<SplitDuplexDevice>(std::move(output), std::move(input), maker(outputName, {}),
                                                             maker({}, inputName));
        }
        else
            device.reset(type->createDevice(outputName, inputName));
        return device != nullptr ? new NamedChannelsDevice(std::move(device), maker(outputName, inputName)) : nullptr;
    }

private:
    void audioDeviceListChanged() override { callDeviceChangeListeners(); }

    std::unique_ptr<juce::AudioIODeviceType> type;
};
} // namespace

juce::StringArray NamedChannelsDeviceManager::inListenersLanguage(const juce::StringArray& driverNames)
{
    // The form JUCE's ALSA devices give every channel: the word and the channel's number.
    static constexpr const char* bareNumber = "channel ";
    juce::StringArray names;
    for (const auto& name : driverNames)
    {
        const auto number = name.fromFirstOccurrenceOf(bareNumber, false, false);
        const bool numbered = name.startsWith(bareNumber) && number.isNotEmpty() && number.containsOnly("0123456789");
        names.add(numbered ? LocaleManager::getInstance().getString("device_channel").replace("{number}", number)
                           : name);
    }
    return names;
}

SplitDuplexDevice* NamedChannelsDeviceManager::splitDeviceOf(juce::AudioIODevice* device)
{
    if (auto* named = dynamic_cast<NamedChannelsDevice*>(device))
        device = named->driverDevice();
    return dynamic_cast<SplitDuplexDevice*>(device);
}

std::unique_ptr<juce::AudioIODeviceType> NamedChannelsDeviceManager::wrap(std::unique_ptr<juce::AudioIODeviceType> type)
{
    if (type == nullptr)
        return nullptr;
    return std::make_unique<NamedChannelsDeviceType>(std::move(type));
}

void NamedChannelsDeviceManager::createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    juce::OwnedArray<juce::AudioIODeviceType> driverTypes;
    juce::AudioDeviceManager::createAudioDeviceTypes(driverTypes);
    while (!driverTypes.isEmpty())
        types.add(wrap(std::unique_ptr<juce::AudioIODeviceType>(driverTypes.removeAndReturn(0))).release());
}
