#include "app/standalone/NamedChannelsDeviceManager.h"

#include "app/standalone/CallbackThreadWatch.h"
#include "app/standalone/DriverCallBeside.h"
#include "app/standalone/LeftDevices.h"
#include "app/standalone/SplitDuplexDevice.h"
#include "common/Liveness.h"
#include "common/LocaleManager.h"

#include <atomic>
#include <functional>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace
{
using DeviceMaker = std::function<std::unique_ptr<juce::AudioIODevice>()>;

/** A driver's device made beside the message thread: JUCE's ALSA driver opens the device's streams
    to ask what they offer as it makes it, and a sound server that stopped answering holds it there.
    Given up (answered false, none made) once it has taken as long as a driver may wait; the device
    made after that is deleted where it was made. */
std::unique_ptr<juce::AudioIODevice> madeBeside(const DeviceMaker& make, bool& answered)
{
    std::unique_ptr<juce::AudioIODevice> made;
    const auto error = DriverCallBeside::run(
        made,
        [make](std::unique_ptr<juce::AudioIODevice>& side) {
            side = make();
            return juce::String();
        },
        [](double waitedMs) { return waitedMs < CallbackThreadWatch::waitingMs; }, false);
    answered = error.isEmpty();
    return made;
}

/** What stands in for a driver's device that is not there: one given up that cannot be made again
    (its open says so), or one whose driver did not answer as it was made (its error says so, and
    the manager lets it go at once). */
struct DeviceWithoutDriver final : juce::AudioIODevice
{
    DeviceWithoutDriver(const juce::String& name, const juce::String& type, juce::String whyNotOpen,
                        juce::String error = {})
        : juce::AudioIODevice(name, type), openError(std::move(whyNotOpen)), lastError(std::move(error))
    {
    }
    juce::StringArray getOutputChannelNames() override { return {}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return {}; }
    juce::Array<int> getAvailableBufferSizes() override { return {}; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int) override { return openError; }
    void close() override {}
    bool isOpen() override { return false; }
    void start(juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return false; }
    juce::String getLastError() override { return lastError; }
    int getCurrentBufferSizeSamples() override { return 0; }
    double getCurrentSampleRate() override { return 0.0; }
    int getCurrentBitDepth() override { return 0; }
    juce::BigInteger getActiveOutputChannels() const override { return {}; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    const juce::String openError, lastError;
};

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

class NamedChannelsDevice final : public juce::AudioIODevice, private juce::AudioIODeviceCallback
{
public:
    using Shared = NamedChannelsDeviceManager::Shared;

    NamedChannelsDevice(std::unique_ptr<juce::AudioIODevice> driverDevice, DeviceMaker maker,
                        std::shared_ptr<Shared> sharedWithManager, juce::String output, juce::String input)
        : juce::AudioIODevice(driverDevice->getName(), driverDevice->getTypeName()), device(std::move(driverDevice)),
          remake(std::move(maker)), split(dynamic_cast<SplitDuplexDevice*>(device.get())),
          shared(std::move(sharedWithManager)), outputName(std::move(output)), inputName(std::move(input))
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
    /** The output or input it was made with (empty: none). */
    const juce::String& deviceName(bool asInput) const noexcept { return asInput ? inputName : outputName; }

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
        noteRequest(inputs, outputs, rate, size);
        // Opened again after a stop with the output as it runs (a switch of the input): only the
        // input changes, beside the output that plays on.
        if (stopPending && split->outputRunsAs(outputs, rate, size))
        {
            if (const auto error = split->switchInput(inputs); error.isNotEmpty())
                juce::Logger::writeToLog("Tessaly: the audio input did not open beside the output: " + error);
            return {};
        }
        finishStop();
        if (std::exchange(givenUp, false) && remake)
        {
            bool answered = true;
            auto made = madeBeside(remake, answered);
            if (!answered)
            {
                givenUp = true;
                return openError = DriverCallBeside::noAnswer;
            }
            if (made != nullptr)
                device = std::move(made);
        }
        openError = device->open(inputs, outputs, rate, size);
        return openError;
    }
    void close() override
    {
        finishStop();
        // A driver device whose thread no longer delivers is never waited for (SplitDuplexDevice
        // sees to its own sides): it is closed once it lets go, and made afresh at the next open,
        // never here: its driver may be what stopped answering (a sound server that hangs holds
        // whoever asks it for a device).
        if (split == nullptr && stalledAtStop && watch.threadState() != CallbackThreadWatch::ThreadState::ended)
        {
            juce::Logger::writeToLog("Tessaly: the audio device's thread no longer delivers; it is closed once it "
                                     "does again");
            shared->left->leave(std::move(device), watch);
            stalledAtStop = false;
            openError.clear();
            device = std::make_unique<DeviceWithoutDriver>(getName(), getTypeName(),
                                                           "The audio device is no longer available.");
            givenUp = true;
            return;
        }
        stalledAtStop = false;
        openError.clear();
        device->close();
    }
    bool isOpen() override { return device->isOpen(); }
    void start(juce::AudioIODeviceCallback* callback) override
    {
        if (stopPending && callback == client.load() && callback != nullptr)
        {
            // The stop before was only the first step of a switch of the input: the blocks go back
            // to the manager, which never heard of a stop.
            stopPending = false;
            handBlocksTo(callback);
            return;
        }
        finishStop();
        // Set before the driver starts (it may announce the start at once) and cleared only after
        // it has stopped, so the driver's thread never reads them as they change.
        client = callback;
        blocks = callback;
        watch.starting(nowMs());
        device->start(callback != nullptr ? this : nullptr);
        started = callback != nullptr && device->isOpen();
    }
    void stop() override
    {
        // A device whose input runs apart plays on until what follows the stop is known: an open
        // with its output as it runs and a start with the same program switch only its input.
        // Meanwhile its blocks go to the program's bridge, never to the manager, which frees what
        // its callback reads once the stop returns. The stop takes effect with anything else, and
        // at the latest once the message loop turns.
        if (split != nullptr && split->isPlaying() && !stopPending)
        {
            stopPending = true;
            handBlocksTo(shared->bridge);
            juce::MessageManager::callAsync([alive = liveness.watch(), this] {
                if (alive.isAlive())
                    finishStop();
            });
            return;
        }
        if (!stopPending)
            stopNow();
    }
    /** As started, while the driver's thread has not ended; never the driver's own answer while
        it runs (JUCE's ALSA device reads its error text, which its thread writes). */
    bool isPlaying() override
    {
        if (stopPending)
            return false;
        return split != nullptr ? split->isPlaying() : started && !watch.hasEnded(nowMs());
    }
    /** The open's answer while the device is open (its driver's thread may be writing its own). */
    juce::String getLastError() override
    {
        return split != nullptr || !device->isOpen() ? device->getLastError() : openError;
    }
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
    void noteRequest(const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int size)
    {
        auto& request = shared->lastRequest;
        request.typeName = getTypeName();
        request.setup = {};
        request.setup.outputDeviceName = outputName;
        request.setup.inputDeviceName = inputName;
        request.setup.sampleRate = rate;
        request.setup.bufferSize = size;
        request.setup.inputChannels = inputs;
        request.setup.outputChannels = outputs;
        request.setup.useDefaultInputChannels = request.setup.useDefaultOutputChannels = false;
        ++request.serial;
    }
    /** The driver's thread plays its blocks to `target` from now on: once this returns, no block
        plays to the one before (the block under way, if any, has ended). */
    void handBlocksTo(juce::AudioIODeviceCallback* target)
    {
        blocks.store(target);
        while (inBlock.load())
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    void finishStop()
    {
        if (!std::exchange(stopPending, false))
            return;
        stopNow();
    }
    void stopNow()
    {
        if (split == nullptr && started)
        {
            const double stallMs =
                CallbackThreadWatch::stallMsFor(device->getCurrentSampleRate(), device->getCurrentBufferSizeSamples());
            stalledAtStop = shared->left->givesUp(watch, nowMs(), stallMs);
        }
        // The driver tells the manager of the stop, as of a stop at once (it never heard of it
        // where the stop began a switch of the input that did not follow).
        device->stop();
        started = false;
        client = nullptr;
        blocks = nullptr;
    }

    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override
    {
        const CallbackThreadWatch::Callback watched(watch, nowMs());
        // Marked before the target is read, so that a hand-over never returns under a block that
        // plays to the one before (handBlocksTo).
        inBlock.store(true);
        if (auto* target = blocks.load())
            target->audioDeviceIOCallbackWithContext(inputs, numInputs, outputs, numOutputs, numSamples, context);
        else
            for (int i = 0; i < numOutputs; ++i)
                if (outputs[i] != nullptr)
                    juce::FloatVectorOperations::clear(outputs[i], numSamples);
        inBlock.store(false);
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
        // Where the blocks go: never to the manager while it believes the device stopped.
        if (auto* c = blocks.load())
            c->audioDeviceError(message);
    }

    std::unique_ptr<juce::AudioIODevice> device;
    DeviceMaker remake;
    SplitDuplexDevice* split = nullptr;
    std::shared_ptr<Shared> shared;
    const juce::String outputName, inputName;
    // The manager's callback, told of starts and stops; and where the blocks go: the manager's
    // callback, the bridge through a switch of the input, or none.
    std::atomic<juce::AudioIODeviceCallback*> client{nullptr}, blocks{nullptr};
    std::atomic<bool> inBlock{false};
    CallbackThreadWatch watch;
    juce::String openError;
    bool started = false;
    bool stalledAtStop = false;
    bool stopPending = false;
    // The driver device was given up at the close: the next open makes it afresh.
    bool givenUp = false;
    Liveness liveness;
};

class NamedChannelsDeviceType final : public juce::AudioIODeviceType, private juce::AudioIODeviceType::Listener
{
public:
    NamedChannelsDeviceType(std::unique_ptr<juce::AudioIODeviceType> driverType,
                            std::shared_ptr<NamedChannelsDeviceManager::Shared> sharedWithManager)
        : juce::AudioIODeviceType(driverType->getTypeName()), type(std::move(driverType)),
          shared(std::move(sharedWithManager))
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
        // No device open: the one the program waits to open again, as it is listed.
        if (device == nullptr)
        {
            const auto& shown = asInput ? shared->shownInput : shared->shownOutput;
            return shown.isNotEmpty() ? type->getDeviceNames(asInput).indexOf(shown) : -1;
        }
        auto* named = dynamic_cast<NamedChannelsDevice*>(device);
        if (named != nullptr)
            device = named->driverDevice();
        if (auto* split = dynamic_cast<SplitDuplexDevice*>(device))
            device = asInput ? split->inputDevice() : split->outputDevice();
        if (device != nullptr)
            return type->getIndexOfDevice(device, asInput);
        // A side given up and not made again yet: the one it was made as.
        return named != nullptr ? type->getDeviceNames(asInput).indexOf(named->deviceName(asInput)) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return type->hasSeparateInputsAndOutputs(); }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String& inputName) override
    {
        auto* driver = type.get();
        const auto maker = [driver](const juce::String& out, const juce::String& in) {
            return [driver, out, in] { return std::unique_ptr<juce::AudioIODevice>(driver->createDevice(out, in)); };
        };
        std::unique_ptr<juce::AudioIODevice> device;
        bool answered = true;
        // An input and an output of a driver that would read the input before each block run
        // apart, so that an input that comes late never holds the output.
        if (outputName.isNotEmpty() && inputName.isNotEmpty()
            && SplitDuplexDevice::driverReadsInputBeforeEachBlock(type->getTypeName()))
        {
            auto output = madeBeside(maker(outputName, {}), answered);
            auto input = answered ? madeBeside(maker({}, inputName), answered) : nullptr;
            if (output != nullptr && input != nullptr)
                device = std::make_unique<SplitDuplexDevice>(std::move(output), std::move(input), maker(outputName, {}),
                                                             maker({}, inputName), shared->left);
        }
        else
            device = madeBeside(maker(outputName, inputName), answered);
        if (!answered)
        {
            // Asked for as an open is, so that what waits for the device knows which one.
            auto& request = shared->lastRequest;
            request.typeName = getTypeName();
            request.setup = {};
            request.setup.outputDeviceName = outputName;
            request.setup.inputDeviceName = inputName;
            ++request.serial;
            return new DeviceWithoutDriver(outputName.isNotEmpty() ? outputName : inputName, getTypeName(),
                                           DriverCallBeside::noAnswer, DriverCallBeside::noAnswer);
        }
        return device != nullptr ? new NamedChannelsDevice(std::move(device), maker(outputName, inputName), shared,
                                                           outputName, inputName)
                                 : nullptr;
    }

private:
    void audioDeviceListChanged() override { callDeviceChangeListeners(); }

    std::unique_ptr<juce::AudioIODeviceType> type;
    std::shared_ptr<NamedChannelsDeviceManager::Shared> shared;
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

NamedChannelsDeviceManager::Shared::Shared() : left(std::make_shared<LeftDevices>()) {}

NamedChannelsDeviceManager::Shared::~Shared() = default;

NamedChannelsDeviceManager::NamedChannelsDeviceManager() : shared(std::make_shared<Shared>()) {}

NamedChannelsDeviceManager::~NamedChannelsDeviceManager()
{
    // The device goes while what it shares with this manager is still here.
    closeAtTheEnd();
}

void NamedChannelsDeviceManager::closeAtTheEnd()
{
    shared->left->endComing();
    closeAudioDevice();
}

std::unique_ptr<juce::AudioIODeviceType> NamedChannelsDeviceManager::wrap(std::unique_ptr<juce::AudioIODeviceType> type,
                                                                          std::shared_ptr<Shared> shared)
{
    if (type == nullptr)
        return nullptr;
    return std::make_unique<NamedChannelsDeviceType>(std::move(type), shared != nullptr ? std::move(shared)
                                                                                        : std::make_shared<Shared>());
}

void NamedChannelsDeviceManager::showAsChosenWhileClosed(const juce::String& output, const juce::String& input)
{
    shared->shownOutput = output;
    shared->shownInput = input;
}

void NamedChannelsDeviceManager::createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    juce::OwnedArray<juce::AudioIODeviceType> driverTypes;
    juce::AudioDeviceManager::createAudioDeviceTypes(driverTypes);
    while (!driverTypes.isEmpty())
        types.add(wrap(std::unique_ptr<juce::AudioIODeviceType>(driverTypes.removeAndReturn(0)), shared).release());
}
