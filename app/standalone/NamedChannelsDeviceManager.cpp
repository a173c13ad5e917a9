#include "app/standalone/NamedChannelsDeviceManager.h"

#include "app/standalone/CallbackThreadWatch.h"
#include "app/standalone/SoundServerDevices.h"
#include "common/Liveness.h"
#include "common/LocaleManager.h"
#include "hearing/home/StandaloneAudioAccess.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace
{
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** A driver's device as it runs, and where its blocks go: the manager's callback, the program's
    bridge through a switch of the input, or none. A sound server's device that plays on through a
    stop outlives the wrapper the manager deletes after it (a new device for another input) and
    runs the next wrapper made for its output (Shared::parked), its output playing all along. */
struct Running final : juce::AudioIODeviceCallback
{
    explicit Running(std::unique_ptr<juce::AudioIODevice> driverDevice)
        : device(std::move(driverDevice)), server(dynamic_cast<SoundServerDevice*>(device.get()))
    {
    }
    ~Running() override
    {
        liveness.end();
        stopNow();
        device->close();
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
        if (std::exchange(stopPending, false))
            stopNow();
    }
    void stopNow()
    {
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
            c->audioDeviceAboutToStart(shown);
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
    SoundServerDevice* const server;
    /** The wrapper the manager holds now (told as the device that starts). */
    juce::AudioIODevice* shown = nullptr;
    // The manager's callback, told of starts and stops; and where the blocks go.
    std::atomic<juce::AudioIODeviceCallback*> client{nullptr}, blocks{nullptr};
    std::atomic<bool> inBlock{false};
    CallbackThreadWatch watch;
    bool started = false;
    bool stopPending = false;
    Liveness liveness;
};

class NamedChannelsDevice final : public juce::AudioIODevice
{
public:
    using Shared = NamedChannelsDeviceManager::Shared;

    NamedChannelsDevice(std::unique_ptr<Running> running, std::shared_ptr<Shared> sharedWithManager,
                        juce::String output, juce::String input)
        : juce::AudioIODevice(running->device->getName(), running->device->getTypeName()), run(std::move(running)),
          device(run->device.get()), server(run->server), shared(std::move(sharedWithManager)),
          outputName(std::move(output)), inputName(std::move(input))
    {
        run->shown = this;
    }
    ~NamedChannelsDevice() override
    {
        // Deleted in the middle of a switch of its input: it plays on for the device made next.
        run->shown = nullptr;
        if (run->stopPending)
            shared->parked = std::move(run);
    }

    juce::AudioIODevice* driverDevice() const noexcept { return device; }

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
        if (run->stopPending && server->outputRunsAs(outputs, rate, size))
        {
            if (const auto error = server->switchInput(inputs); error.isNotEmpty())
                juce::Logger::writeToLog("Tessaly: the audio input did not open beside the output: " + error);
            return {};
        }
        run->finishStop();
        openError = device->open(inputs, outputs, rate, size);
        shared->lastRequest.error = openError;
        return openError;
    }
    void close() override
    {
        run->finishStop();
        openError.clear();
        device->close();
    }
    bool isOpen() override { return device->isOpen(); }
    void start(juce::AudioIODeviceCallback* callback) override
    {
        if (run->stopPending && callback == run->client.load() && callback != nullptr)
        {
            // The stop before was only the first step of a switch of the input: the blocks go back
            // to the manager, which never heard of a stop.
            run->stopPending = false;
            run->handBlocksTo(callback);
            return;
        }
        run->finishStop();
        // Set before the driver starts (it may announce the start at once) and cleared only after
        // it has stopped, so the driver's thread never reads them as they change.
        run->client = callback;
        run->blocks = callback;
        run->watch.starting(nowMs());
        device->start(callback != nullptr ? run.get() : nullptr);
        run->started = callback != nullptr && device->isOpen();
    }
    void stop() override
    {
        // A sound server's device plays on until what follows the stop is known: an open with its
        // output as it runs and a start with the same program switch only its input, on this
        // device or on the one the manager makes next for another input. Meanwhile its blocks go
        // to the program's bridge, never to the manager, which frees what its callback reads once
        // the stop returns. The stop takes effect with anything else, and at the latest once the
        // message loop turns: then nothing followed it (the manager opens nothing where no channel
        // is asked for: no output, the input muted), and the device closes, recording nothing.
        if (server != nullptr && server->isPlaying() && !run->stopPending)
        {
            run->stopPending = true;
            run->handBlocksTo(shared->bridge);
            juce::MessageManager::callAsync([alive = run->liveness.watch(), running = run.get(), shared = shared] {
                if (!alive.isAlive() || !running->stopPending)
                    return;
                if (shared->parked.get() == running)
                    return shared->parked.reset();
                running->finishStop();
                running->device->close();
            });
            return;
        }
        if (!run->stopPending)
            run->stopNow();
    }
    /** As started, while the driver's thread has not ended; never the driver's own answer while
        it runs (JUCE's ALSA device reads its error text, which its thread writes). */
    bool isPlaying() override
    {
        if (run->stopPending)
            return false;
        return server != nullptr ? server->isPlaying() : run->started && !run->watch.hasEnded(nowMs());
    }
    /** The open's answer while the device is open (its driver's thread may be writing its own). */
    juce::String getLastError() override
    {
        return server != nullptr || !device->isOpen() ? device->getLastError() : openError;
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

    std::unique_ptr<Running> run;
    juce::AudioIODevice* const device;
    SoundServerDevice* const server;
    std::shared_ptr<Shared> shared;
    const juce::String outputName, inputName;
    juce::String openError;
};

/** Whether an ALSA device plays through a sound server: its plug-ins' own names, and every device
    whose definition is of their type ("default" where the server's plug-in is installed). */
bool alsaDeviceIsTheServers(const juce::String& id)
{
    const auto plugin = id.upToFirstOccurrenceOf(":", false, false);
    if (plugin == "pulse" || plugin == "pipewire")
        return true;
    // The configuration as the driver reads it (the global one stays unset while only hints were read).
    snd_config_t *top = nullptr, *definition = nullptr;
    if (snd_config_update_ref(&top) < 0)
        return false;
    const bool defined = snd_config_search_definition(top, "pcm", id.toRawUTF8(), &definition) >= 0;
    snd_config_unref(top);
    if (!defined)
        return false;
    snd_config_t* type = nullptr;
    const char* kind = nullptr;
    const bool servers = snd_config_search(definition, "type", &type) >= 0 && snd_config_get_string(type, &kind) >= 0
                         && kind != nullptr && (juce::String(kind) == "pulse" || juce::String(kind) == "pipewire");
    snd_config_delete(definition);
    return servers;
}

/** The descriptions under which JUCE's ALSA type lists the devices that play through a sound
    server (as it names them: the description its driver gives, its lines joined by "; ", or the
    two names it gives "default" and "pulse" where the driver lists them not). */
juce::StringArray alsaEntriesOfTheServer()
{
    juce::StringArray names{"Pulseaudio output", "Pulseaudio input"};
    void** hints = nullptr;
    bool defaultListed = false;
    if (snd_device_name_hint(-1, "pcm", &hints) == 0 && hints != nullptr)
    {
        const auto hint = [](const void* h, const char* field) {
            char* value = snd_device_name_get_hint(h, field);
            const auto text = juce::String::fromUTF8(value != nullptr ? value : "");
            ::free(value);
            return text;
        };
        for (auto** h = hints; *h != nullptr; ++h)
        {
            const auto id = hint(*h, "NAME");
            defaultListed = defaultListed || id == "default";
            if (id.isNotEmpty() && alsaDeviceIsTheServers(id))
            {
                const auto description = hint(*h, "DESC").replace("\n", "; ");
                names.add(description.isNotEmpty() ? description : id);
            }
        }
        snd_device_name_free_hint(hints);
    }
    if (!defaultListed && alsaDeviceIsTheServers("default"))
        names.addArray({"Default ALSA Output", "Default ALSA Input"});
    return names;
}
class NamedChannelsDeviceType final : public juce::AudioIODeviceType, private juce::AudioIODeviceType::Listener
{
public:
    NamedChannelsDeviceType(std::unique_ptr<juce::AudioIODeviceType> driverType,
                            std::shared_ptr<NamedChannelsDeviceManager::Shared> sharedWithManager)
        : juce::AudioIODeviceType(driverType->getTypeName()), held(std::make_shared<Held>()), type(driverType.get()),
          shared(std::move(sharedWithManager)), alsa(getTypeName() == "ALSA")
    {
        held->type = std::move(driverType);
        type->addListener(this);
        if (alsa)
            scanBeside();
    }
    ~NamedChannelsDeviceType() override
    {
        liveness.end();
        type->removeListener(this);
        if (scan.joinable())
        {
            // A scan that a frozen server holds is left to end with the process.
            if (held->scanned.load())
                scan.join();
            else
                scan.detach();
        }
    }

    void scanForDevices() override
    {
        if (!alsa)
            return type->scanForDevices();
        // The first scan runs beside the message thread: it is waited for a moment, and listed
        // once it is done where it takes longer.
        for (int waited = 0; !held->scanned.load() && waited < firstScanMs; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    static constexpr int firstScanMs = 250;
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        if (!alsa)
            return type->getDeviceNames(wantInputNames);
        if (!held->scanned.load())
            return {};
        auto names = type->getDeviceNames(wantInputNames);
        for (const auto& hidden : held->serversEntries)
            names.removeString(hidden);
        return names;
    }
    int getDefaultDeviceIndex(bool forInput) const override
    {
        if (!alsa)
            return type->getDefaultDeviceIndex(forInput);
        const auto all = type->getDeviceNames(forInput);
        const auto shown = getDeviceNames(forInput).indexOf(all[type->getDefaultDeviceIndex(forInput)]);
        return juce::jmax(0, shown);
    }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        // No device open: the one the program waits to open again, as it is listed.
        if (device == nullptr)
        {
            const auto& shown = asInput ? shared->shownInput : shared->shownOutput;
            return shown.isNotEmpty() ? getDeviceNames(asInput).indexOf(shown) : -1;
        }
        if (auto* named = dynamic_cast<NamedChannelsDevice*>(device))
            device = named->driverDevice();
        if (!alsa)
            return type->getIndexOfDevice(device, asInput);
        const auto all = type->getDeviceNames(asInput);
        return getDeviceNames(asInput).indexOf(all[type->getIndexOfDevice(device, asInput)]);
    }
    bool hasSeparateInputsAndOutputs() const override { return type->hasSeparateInputsAndOutputs(); }
    juce::AudioIODeviceType* driverType() const noexcept { return type; }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String& inputName) override
    {
        // The sound server's device that plays on through the manager's change of the input runs
        // the new one where its output is the one asked for; it ends before any other is made.
        std::unique_ptr<Running> running(static_cast<Running*>(shared->parked.release()));
        auto* serverType = dynamic_cast<SoundServerDeviceType*>(type);
        if (running != nullptr && running->server != nullptr && serverType != nullptr
            && serverType->takeOver(*running->server, outputName, inputName))
            return new NamedChannelsDevice(std::move(running), shared, outputName, inputName);
        shared->opening = outputName; // the manager names none while it makes one
        running.reset();
        shared->opening.clear();
        if (alsa && !held->scanned.load())
            return nullptr;
        std::unique_ptr<juce::AudioIODevice> device(type->createDevice(outputName, inputName));
        return device != nullptr ? new NamedChannelsDevice(std::make_unique<Running>(std::move(device)), shared,
                                                           outputName, inputName)
                                 : nullptr;
    }

private:
    void audioDeviceListChanged() override { callDeviceChangeListeners(); }

    void scanBeside()
    {
        // What the scan uses is its own: a scan that outlives this type ends on it.
        scan = std::thread([this, scanned = held, alive = liveness.watch()] {
            scanned->type->scanForDevices();
            scanned->serversEntries = alsaEntriesOfTheServer();
            scanned->scanned.store(true);
            juce::MessageManager::callAsync([this, alive] {
                if (alive.isAlive())
                    callDeviceChangeListeners();
            });
        });
    }

    /** The driver's type and what its first scan found (written by the scan, read once it is done). */
    struct Held
    {
        std::unique_ptr<juce::AudioIODeviceType> type;
        juce::StringArray serversEntries;
        std::atomic<bool> scanned{false};
    };
    std::shared_ptr<Held> held;
    juce::AudioIODeviceType* type;
    std::shared_ptr<NamedChannelsDeviceManager::Shared> shared;
    const bool alsa;
    std::thread scan;
    Liveness liveness;
};
} // namespace

juce::StringArray NamedChannelsDeviceManager::inListenersLanguage(const juce::StringArray& driverNames)
{
    // The form JUCE's ALSA devices give every channel: the word and the channel's number; the
    // sound server names each by its position, in English (libpulse's, in the C locale).
    static constexpr const char* bareNumber = "channel ";
    const auto& texts = LocaleManager::getInstance();
    juce::StringArray names;
    for (const auto& name : driverNames)
    {
        const auto number = name.fromFirstOccurrenceOf(bareNumber, false, false);
        const bool numbered = name.startsWith(bareNumber) && number.isNotEmpty() && number.containsOnly("0123456789");
        const auto position = texts.findString("device_channel_" + name.toLowerCase().replace(" ", "_"));
        names.add(numbered ? texts.getString("device_channel").replace("{number}", number) : position.value_or(name));
    }
    return names;
}

SoundServerDevice* NamedChannelsDeviceManager::serverDeviceOf(juce::AudioIODevice* device)
{
    if (auto* named = dynamic_cast<NamedChannelsDevice*>(device))
        device = named->driverDevice();
    return dynamic_cast<SoundServerDevice*>(device);
}

SoundServerDeviceType* NamedChannelsDeviceManager::serverTypeOf(juce::AudioIODeviceType* type)
{
    if (auto* named = dynamic_cast<NamedChannelsDeviceType*>(type))
        type = named->driverType();
    return dynamic_cast<SoundServerDeviceType*>(type);
}

NamedChannelsDeviceManager::NamedChannelsDeviceManager() : shared(std::make_shared<Shared>())
{
    StandaloneAudioAccess::awaitDevice() = [](juce::AudioDeviceManager& manager, const juce::String& name, bool input) {
        auto* server = serverTypeOf(manager.getCurrentDeviceTypeObject());
        return server != nullptr && (server->awaitDevices(input ? "" : name, input ? name : ""), true);
    };
}

NamedChannelsDeviceManager::~NamedChannelsDeviceManager()
{
    // The device goes while what it shares with this manager is still here.
    closeAudioDevice();
}

void NamedChannelsDeviceManager::closeAudioDevice()
{
    juce::AudioDeviceManager::closeAudioDevice();
    shared->parked.reset();
}

void NamedChannelsDeviceManager::addDriverType(std::unique_ptr<juce::AudioIODeviceType> type)
{
    addAudioDeviceType(std::make_unique<NamedChannelsDeviceType>(std::move(type), shared));
}

void NamedChannelsDeviceManager::showAsChosenWhileClosed(const juce::String& output, const juce::String& input)
{
    shared->shownOutput = output;
    shared->shownInput = input;
}

void NamedChannelsDeviceManager::createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    juce::OwnedArray<juce::AudioIODeviceType> driverTypes;
    driverTypes.add(new SoundServerDeviceType());
    juce::AudioDeviceManager::createAudioDeviceTypes(driverTypes);
    while (!driverTypes.isEmpty())
        types.add(new NamedChannelsDeviceType(std::unique_ptr<juce::AudioIODeviceType>(driverTypes.removeAndReturn(0)),
                                              shared));
}
