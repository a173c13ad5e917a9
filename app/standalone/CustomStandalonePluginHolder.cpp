#include "app/standalone/CustomStandalonePluginHolder.h"

#include "app/editor/StoredFileNotices.h"
#include "app/standalone/SimulatedAudioIODeviceType.h"
#include "app/standalone/SoundServerDevices.h"
#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/RestingBeat.h"
#include "common/RegularFile.h"
#include "common/StoredFile.h"
#include "processor/HostTransitions.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ParameterRouter.h"
#include "processor/ProcessorModels.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "processor/ProcessorStateBlob.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace
{
juce::String text(const juce::String& key)
{
    return LocaleManager::getInstance().getString(key);
}

/** A state file's XML document as the holder reads it (a held file: the file beside it, as
    StoredFile reads it); damaged holds the bytes of one that read and hold no document of the
    file's own, root: one that does not parse, or another document (a link to the listener's
    own XML file, or that file copied there), which is never taken for the holder's. */
struct StateDocument
{
    std::unique_ptr<juce::XmlElement> xml;
    juce::MemoryBlock damaged;
};

StateDocument readStateDocument(const juce::File& file, const char* root)
{
    StateDocument document;
    juce::MemoryBlock bytes;
    if (StoredFile::readData(file, BoundedParse::maxTextBytes, bytes) != StoredFile::Outcome::read || bytes.isEmpty())
        return document;
    if (RegularFile::holdsNoNul(bytes.getData(), bytes.getSize()))
        document.xml = BoundedParse::parseXml(
            juce::String::createStringFromData(bytes.getData(), static_cast<int>(bytes.getSize())));
    if (document.xml != nullptr && !document.xml->hasTagName(root))
        document.xml.reset();
    if (document.xml == nullptr)
        document.damaged = std::move(bytes);
    return document;
}

/** The device attributes the device manager reads from its setup, and "shouldMuteInput". */
bool isDeviceSetupAttribute(const juce::String& name)
{
    static const juce::StringArray names{"deviceType",           "audioDeviceName",     "audioOutputDeviceName",
                                         "audioInputDeviceName", "audioDeviceRate",     "audioDeviceBufferSize",
                                         "audioDeviceInChans",   "audioDeviceOutChans", "shouldMuteInput"};
    return names.contains(name);
}
} // namespace

CustomStandalonePluginHolder::Options CustomStandalonePluginHolder::Options::fromEnvironment()
{
    Options options;
    options.deviceType = SimulatedAudioIODeviceType::fromEnvironment();
    if (options.deviceType == nullptr)
        options.realtime = RealtimeAudioRequest::Platform::system();
    return options;
}

CustomStandalonePluginHolder::CustomStandalonePluginHolder() : CustomStandalonePluginHolder(Options()) {}

CustomStandalonePluginHolder::CustomStandalonePluginHolder(Options options)
    : factory(std::move(options.createProcessor))
{
    if (!factory)
        factory = [] { return std::make_unique<ONYRLimiterAudioProcessor>(); };

    PathConstants::ensureStateDirectoryExists();
    if (options.realtime.has_value())
        realtimeRequest = std::make_unique<RealtimeAudioRequest>(std::move(*options.realtime));

    shouldMuteInput.addListener(this);
    setShouldMuteInput(true);

    createProcessor();
    const int inputs = processor != nullptr ? mainBusChannels(*processor, true) : 0;
    const int outputs = processor != nullptr ? mainBusChannels(*processor, false) : 2;

    if (options.deviceType != nullptr && options.deviceTypeIsDrivers)
        deviceManager.addDriverType(std::move(options.deviceType));
    else if (options.deviceType != nullptr)
        deviceManager.addAudioDeviceType(std::move(options.deviceType));
    outputRecovery = std::make_unique<OutputRecovery>(deviceManager, heardDropouts);
    outputRecovery->onLost = [this](const juce::String& device) {
        pausePlayersForLostOutput();
        if (onOutputLost)
            onOutputLost(device);
    };
    outputRecovery->onBack = [this] {
        resumePlayersAfterLostOutput();
        if (onOutputBack)
            onOutputBack();
    };
    outputRecovery->onChosen = [this](const juce::String& device) {
        if (auto* server = NamedChannelsDeviceManager::serverTypeOf(deviceManager.getCurrentDeviceTypeObject());
            onOutputAwaited)
            onOutputAwaited(device, server != nullptr && server->isConnected());
    };
    deviceManager.addAudioCallback(this);
    // Through a switch of the input, the device plays this holder's blocks itself while its
    // manager believes it stopped (NamedChannelsDeviceManager).
    deviceManager.setBridge(this);

    restoreDeviceSetup(inputs, outputs);
    deviceManager.addChangeListener(&deviceChoiceSaver);

    restorePluginState();
    reprepareForCurrentDevice();

    stateSaveDelayMs = options.stateSaveDelayMs;
    if (stateSaveDelayMs > 0)
        startTimer(stateSaveDelayMs);
    idleDesigns.startTimer(RestingBeat::msUntilNext(RestingBeat::beatMs));
}

void CustomStandalonePluginHolder::pausePlayersForLostOutput()
{
    pausedByLoss.clear();
    auto* models = getModels();
    if (models == nullptr)
        return;
    // Where they are: the track's place is kept, and nothing claims to play meanwhile.
    for (auto* player : {&models->players.music(), models->players.onboarding()})
        if (player != nullptr && player->isTransportPlaying())
        {
            player->stopPlayback();
            pausedByLoss.push_back(player);
        }
}

void CustomStandalonePluginHolder::resumePlayersAfterLostOutput()
{
    auto* models = getModels();
    const auto paused = std::exchange(pausedByLoss, {});
    if (models == nullptr)
        return;
    for (auto* player : {&models->players.music(), models->players.onboarding()})
        if (player != nullptr && std::find(paused.begin(), paused.end(), player) != paused.end()
            && !player->isTransportPlaying())
            player->startPlayback();
}

void CustomStandalonePluginHolder::IdleDesigns::timerCallback()
{
    holder.serviceDesignsWhileNothingPlays();
    startTimer(RestingBeat::msUntilNext(RestingBeat::beatMs));
}

void CustomStandalonePluginHolder::serviceDesignsWhileNothingPlays()
{
    if (prepared.load())
        return;
    // Under the process lock no block can start meanwhile: a device that starts prepares first.
    const juce::ScopedLock sl(processLock);
    if (auto* onyr = dynamic_cast<ONYRLimiterAudioProcessor*>(processor.get()); onyr != nullptr && !prepared.load())
        if (auto* transitions = onyr->getHostTransitions())
            transitions->serviceDesignsWithoutBlocks();
}

void CustomStandalonePluginHolder::restoreDeviceSetup(int inputs, int outputs)
{
    const auto file = getAudioDeviceStateFile();
    auto document = readStateDocument(file, deviceSetupTag);
    const bool damaged = !document.damaged.isEmpty();
    if (damaged)
        document.xml = salvageDeviceSetup(juce::String::createStringFromData(
            document.damaged.getData(), static_cast<int>(document.damaged.getSize())));
    if (document.xml != nullptr)
        setShouldMuteInput(document.xml->getBoolAttribute("shouldMuteInput", true));
    storedMuteInput = isInputMuted();

    // A muted input is not opened: the stored setup opens without its input (which is kept as the
    // listener's choice), and the default setup asks for no input channels.
    const bool muted = isInputMuted();
    std::unique_ptr<juce::XmlElement> openedSetup;
    if (document.xml != nullptr)
    {
        inputChoice = inputChoiceOf(*document.xml);
        openedSetup = muted ? withoutInput(*document.xml) : std::make_unique<juce::XmlElement>(*document.xml);
    }

    // A start while the sound server does not answer (frozen, or away): the stored device is the one
    // awaited, opened at once and playing once the server answers (told as a lost output meanwhile).
    // The stored rate and block are the ones its devices last opened at. With no output chosen and
    // the input muted, the device is made with its input named and nothing open, as it was at the
    // end (the input awaited where it is not plugged in now, as one that left while named stays):
    // the next open (an unmute, an output chosen) and the file take the stored rate and block, not
    // the device manager's defaults.
    if (document.xml != nullptr && document.xml->getStringAttribute("deviceType") == SoundServerDeviceType::typeName)
        for (auto* type : deviceManager.getAvailableDeviceTypes()) // the types are made and scanned
            if (auto* server = NamedChannelsDeviceManager::serverTypeOf(type); server != nullptr)
            {
                const auto output = document.xml->getStringAttribute("audioOutputDeviceName");
                const bool nothingOpens = muted && output.isEmpty();
                server->openedBefore(document.xml->getDoubleAttribute("audioDeviceRate"),
                                     document.xml->getIntAttribute("audioDeviceBufferSize"));
                if (!server->isConnected() || nothingOpens)
                    server->awaitDevices(output, muted && !nothingOpens ? juce::String() : inputChoice.deviceName);
                if (nothingOpens)
                    openedSetup->setAttribute("audioInputDeviceName", inputChoice.deviceName);
            }

    // Falls back to the default device when the stored one is missing; with no device at all the
    // processor simply stays unprepared.
    deviceManager.initialise(muted ? 0 : inputs, outputs, openedSetup.get(), true, {}, nullptr);
    deviceSetUp = true;
    awaitsFirstServer = document.xml == nullptr && deviceManager.getCurrentAudioDevice() == nullptr;
    // A stored input that is gone at this start, where the device opens both sides together: the
    // stored output opens without it (told once the window shows).
    if (!muted && deviceManager.getCurrentAudioDevice() == nullptr && document.xml != nullptr
        && inputChoice.deviceName.isNotEmpty())
    {
        const auto reason = deviceManager.lastOpenRequest().error;
        deviceManager.initialise(0, outputs, withoutInput(*document.xml).get(), true, {}, nullptr);
        if (deviceManager.getCurrentAudioDevice() != nullptr)
            tellInputFailed(inputChoice.deviceName, reason);
    }
    if (!muted)
    {
        const auto opened = deviceManager.getAudioDeviceSetup();
        openedInputName = opened.inputDeviceName;
        openedInputChannels = opened.inputChannels;
        requestedInputChannels = inputChannelsToOpen();
        // The stored input may not open at this start (it is gone): the output plays without it,
        // and that is told once the window shows.
        applyInputMuteToDevice();
    }
    else if (inputRunsApart())
    {
        // A muted input that runs apart is named, none of its channels open, before anything
        // plays: its first unmute then opens it beside the output.
        openedInputName = deviceManager.getAudioDeviceSetup().inputDeviceName;
        applyInputMuteToDevice();
    }

    // The stored output device that did not open is told once (the sound server stopped, the card
    // gone); the file keeps naming it.
    if (!damaged && document.xml != nullptr)
    {
        auto stored = document.xml->getStringAttribute("audioOutputDeviceName");
        if (stored.isEmpty())
            stored = document.xml->getStringAttribute("audioDeviceName");
        const auto storedType = document.xml->getStringAttribute("deviceType");
        auto* device = deviceManager.getCurrentAudioDevice();
        const auto opened = device != nullptr ? deviceManager.getAudioDeviceSetup().outputDeviceName : juce::String();
        const bool sameType = storedType.isEmpty() || storedType == deviceManager.getCurrentAudioDeviceType();
        if (stored.isNotEmpty() && (device == nullptr || !sameType || opened != stored))
        {
            missingStoredDevice = MissingDevice{stored, opened};
            if (storedType == SoundServerDeviceType::typeName)
                awaitedStoredOutput = std::make_unique<juce::XmlElement>(*document.xml);
        }
    }

    // A held file's session goes beside it, whether or not a device is chosen in it.
    if (const auto held = StoredFile::holdOf(file); held.has_value() && held->beside != juce::File())
        keepSessionSetup = true;
    if (damaged)
    {
        // Told once, with what now plays: the file is replaced at once by the session's setup
        // (or, with no device to write, goes), so the next start reads it well.
        juce::StringPairArray fills;
        auto* device = deviceManager.getCurrentAudioDevice();
        if (device != nullptr)
        {
            fills.set("device", device->getName());
            fills.set("rate", juce::String(juce::roundToInt(device->getCurrentSampleRate())));
            fills.set("buffer", juce::String(device->getCurrentBufferSizeSamples()));
        }
        const auto* texts = device == nullptr         ? deviceResetNoDeviceTexts
                            : document.xml != nullptr ? devicePartlyResetTexts
                                                      : deviceResetTexts;
        if (AtomicTextFile::setAside(file, document.damaged, texts, fills) != juce::File())
        {
            keepSessionSetup = true;
            if (device == nullptr)
                StoredFile::remove(file);
        }
    }
    if (keepSessionSetup)
        saveAudioDeviceState();
}

void CustomStandalonePluginHolder::openTheServersDefaultOnceItAnswers()
{
    awaitsFirstServer = awaitsFirstServer && deviceManager.getCurrentAudioDevice() == nullptr;
    SoundServerDeviceType* server = nullptr;
    for (auto* type : deviceManager.getAvailableDeviceTypes())
        server = server != nullptr ? server : NamedChannelsDeviceManager::serverTypeOf(type);
    // The stored output that was not there at the start opens once the server lists it, unless the
    // listener chose another output since (another than the one that opened in its place).
    auto setup = deviceManager.getAudioDeviceSetup();
    if (awaitedStoredOutput != nullptr
        && (deviceManager.getCurrentAudioDeviceType() != SoundServerDeviceType::typeName
            || setup.outputDeviceName != missingStoredDevice->opened))
        awaitedStoredOutput.reset();
    if (const auto stored = awaitedStoredOutput != nullptr ? missingStoredDevice->stored : juce::String();
        server != nullptr && stored.isNotEmpty() && server->getDeviceNames(false).contains(stored))
    {
        setup.outputDeviceName = stored;
        setup.sampleRate = awaitedStoredOutput->getDoubleAttribute("audioDeviceRate", setup.sampleRate);
        setup.bufferSize = awaitedStoredOutput->getIntAttribute("audioDeviceBufferSize", setup.bufferSize);
        setup.useDefaultOutputChannels = !awaitedStoredOutput->hasAttribute("audioDeviceOutChans");
        setup.outputChannels.parseString(awaitedStoredOutput->getStringAttribute("audioDeviceOutChans", "11"), 2);
        awaitedStoredOutput.reset();
        deviceManager.setAudioDeviceSetup(setup, true);
        return;
    }
    if (!awaitsFirstServer || server == nullptr || !server->isConnected() || server->getDeviceNames(false).isEmpty())
        return;
    awaitsFirstServer = false;
    if (deviceManager.getCurrentAudioDeviceType() != SoundServerDeviceType::typeName)
        return deviceManager.setCurrentAudioDeviceType(SoundServerDeviceType::typeName, true);
    setup.outputDeviceName = server->getDeviceNames(false)[server->getDefaultDeviceIndex(false)];
    setup.useDefaultOutputChannels = true;
    deviceManager.setAudioDeviceSetup(setup, true);
}

std::unique_ptr<juce::XmlElement> CustomStandalonePluginHolder::withoutInput(const juce::XmlElement& setup)
{
    auto outputOnly = std::make_unique<juce::XmlElement>(setup);
    if (const auto both = outputOnly->getStringAttribute("audioDeviceName"); both.isNotEmpty())
        outputOnly->setAttribute("audioOutputDeviceName", both);
    outputOnly->removeAttribute("audioDeviceName");
    outputOnly->setAttribute("audioInputDeviceName", juce::String());
    outputOnly->removeAttribute("audioDeviceInChans");
    return outputOnly;
}

std::unique_ptr<juce::XmlElement> CustomStandalonePluginHolder::salvageDeviceSetup(const juce::String& damagedText)
{
    // The opening tag's attributes, one by one, up to the first that does not stand whole.
    const int tag = damagedText.indexOfIgnoreCase("<DEVICESETUP");
    if (tag < 0)
        return nullptr;
    auto salvaged = std::make_unique<juce::XmlElement>(deviceSetupTag);
    auto p = damagedText.getCharPointer() + tag + (int) std::strlen("<DEVICESETUP");
    const auto isNameChar = [](juce::juce_wchar c) {
        return juce::CharacterFunctions::isLetterOrDigit(c) || c == '_' || c == '-' || c == '.' || c == ':';
    };
    for (;;)
    {
        p.incrementToEndOfWhitespace();
        const auto nameStart = p;
        while (isNameChar(*p))
            ++p;
        if (p == nameStart)
            break; // the tag's end, or the damage
        const auto nameEnd = p;
        p.incrementToEndOfWhitespace();
        if (*p != '=')
            break;
        ++p;
        p.incrementToEndOfWhitespace();
        const auto quote = *p;
        if (quote != '"' && quote != '\'')
            break;
        auto close = p + 1;
        while (!close.isEmpty() && *close != quote && *close != '<')
            ++close;
        if (*close != quote)
            break; // cut short within the value
        const juce::String attribute(nameStart, close + 1);
        p = close + 1;
        // Each attribute through the XML reader on its own, so that its escapes read as written.
        if (const auto one = BoundedParse::parseXml("<A " + attribute + "/>"))
        {
            const juce::String name(nameStart, nameEnd);
            if (isDeviceSetupAttribute(name) && one->hasAttribute(name))
                salvaged->setAttribute(name, one->getStringAttribute(name));
        }
    }
    for (const auto* name : {"audioDeviceName", "audioOutputDeviceName", "audioInputDeviceName"})
        if (salvaged->getStringAttribute(name).isNotEmpty())
            return salvaged;
    return nullptr;
}

std::unique_ptr<juce::XmlElement> CustomStandalonePluginHolder::currentSetupXml() const
{
    // As the device manager writes a chosen setup (AudioDeviceManager::createStateXml).
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return nullptr;
    const auto setup = deviceManager.getAudioDeviceSetup();
    auto xml = std::make_unique<juce::XmlElement>(deviceSetupTag);
    xml->setAttribute("deviceType", deviceManager.getCurrentAudioDeviceType());
    xml->setAttribute("audioOutputDeviceName", setup.outputDeviceName);
    xml->setAttribute("audioInputDeviceName", setup.inputDeviceName);
    xml->setAttribute("audioDeviceRate", device->getCurrentSampleRate());
    if (device->getDefaultBufferSize() != device->getCurrentBufferSizeSamples())
        xml->setAttribute("audioDeviceBufferSize", device->getCurrentBufferSizeSamples());
    if (!setup.useDefaultInputChannels)
        xml->setAttribute("audioDeviceInChans", setup.inputChannels.toString(2));
    if (!setup.useDefaultOutputChannels)
        xml->setAttribute("audioDeviceOutChans", setup.outputChannels.toString(2));
    return xml;
}

void CustomStandalonePluginHolder::restorePluginState()
{
    if (processor == nullptr)
        return;
    const auto file = getPluginStateFile();
    juce::MemoryBlock data;
    // A file that cannot be read at all (no permission, a folder in its place, too large) is held:
    // it is never written over, and the state of this session goes beside it (StoredFile). A file
    // that does not load, of which no copy could be kept, is held as it is: the second read is of
    // what the hold reads instead (the session an earlier start kept beside it).
    for (int read = 0; read < 2; ++read)
    {
        if (StoredFile::readData(file, BoundedParse::maxTextBytes, data) != StoredFile::Outcome::read
            || data.getSize() == 0)
            break;
        processor->setStateInformation(data.getData(), static_cast<int>(data.getSize()));
        // The processor keeps its defaults for a blob it does not recognise.
        const auto* onyr = dynamic_cast<ONYRLimiterAudioProcessor*>(processor.get());
        if (onyr == nullptr || ProcessorStateBlob::parse(data.getData(), static_cast<int>(data.getSize())).recognised)
        {
            lastStoredState = std::move(data);
            return;
        }
        if (read > 0)
            return;
        // A file that does not load: the next save replaces it, so what it held is kept aside
        // first (the bytes just read), and the timed save writes the defaults over it soon.
        keptStateCopy = AtomicTextFile::setAside(file, data, StoredFileNotices::stateResetTexts);
        if (keptStateCopy != juce::File() || !StoredFile::holdOf(file).has_value())
            return;
    }
    // No file (or an empty one, or one held): nothing to write until the state changes.
    processor->getStateInformation(lastStoredState);
}

CustomStandalonePluginHolder::~CustomStandalonePluginHolder()
{
    stopTimer();
    idleDesigns.stopTimer();
    // Dialogs that still refer to the device manager or the processor go first.
    delete messageBox.getComponent();
    stateFileChooser.reset();

    deviceManager.removeChangeListener(&deviceChoiceSaver);
    deleteProcessor();
    saveAudioDeviceState();
    deviceManager.removeAudioCallback(this);
    shouldMuteInput.removeListener(this);
    // The device goes before the watch over it (whose end may leave its background thread to the
    // process); closing it never waits for a driver thread that no longer delivers.
    outputRecovery->onLost = nullptr;
    outputRecovery->onBack = nullptr;
    deviceManager.closeAudioDevice();
    deviceManager.setBridge(nullptr);
    outputRecovery.reset();
}

// ---- processor ---------------------------------------------------------------------------------

int CustomStandalonePluginHolder::mainBusChannels(const juce::AudioProcessor& p, bool isInput)
{
    if (const auto* bus = p.getBus(isInput, 0))
        return bus->getNumberOfChannels();
    return isInput ? p.getTotalNumInputChannels() : p.getTotalNumOutputChannels();
}

class CustomStandalonePluginHolder::StateWatch : private juce::AudioProcessorListener, private ParameterRouter::Listener
{
public:
    explicit StateWatch(ONYRLimiterAudioProcessor& p) : processor(p)
    {
        processor.addListener(this);
        stateChanges = processor.models().state.listenToEverything([this] { note(); });
        processor.models().stages.router().addListener(this);
    }

    ~StateWatch() override
    {
        processor.models().stages.router().removeListener(this);
        stateChanges.reset();
        processor.removeListener(this);
    }

    /** True once when something changed since the last call. */
    bool takeChange() noexcept { return changed.exchange(false); }

private:
    void note() noexcept { changed.store(true); }

    // A parameter's change arrives at once, from any thread; its tree shows it only when the tree
    // next writes its values into its state.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { note(); }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { note(); }
    void routerStateChanged() override { note(); }

    ONYRLimiterAudioProcessor& processor;
    std::atomic<bool> changed{true};
    StateListening stateChanges;
};

void CustomStandalonePluginHolder::createProcessor()
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    auto next = factory();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);

    if (next != nullptr)
    {
        next->disableNonMainBuses();
        next->setRateAndBufferSizeDetails(44100.0, 512);
    }
    replaceProcessor(std::move(next));
}

void CustomStandalonePluginHolder::replaceProcessor(std::unique_ptr<juce::AudioProcessor> next)
{
    stateWatch.reset();
    {
        const juce::ScopedLock sl(processLock);
        releaseIfPrepared();
        std::swap(processor, next);
    }
    // The audio callback reads the processor only under the lock, so it can no longer reach the
    // previous one.
    next.reset();
    if (auto* application = dynamic_cast<ONYRLimiterAudioProcessor*>(processor.get()))
        stateWatch = std::make_unique<StateWatch>(*application);
}

ProcessorModels* CustomStandalonePluginHolder::getModels() const
{
    auto* onyr = dynamic_cast<ONYRLimiterAudioProcessor*>(processor.get());
    return onyr != nullptr ? &onyr->models() : nullptr;
}

void CustomStandalonePluginHolder::releaseIfPrepared()
{
    if (prepared && processor != nullptr)
        processor->releaseResources();
    prepared = false;
    preparedSampleRate = 0.0;
    preparedBlockSize = 0;
}

void CustomStandalonePluginHolder::stopPlaying()
{
    const juce::ScopedLock sl(processLock);
    releaseIfPrepared();
}

void CustomStandalonePluginHolder::reprepareForCurrentDevice()
{
    const juce::ScopedLock sl(processLock);
    releaseIfPrepared();
    prepareProcessorForDevice(deviceManager.getCurrentAudioDevice());
}

void CustomStandalonePluginHolder::prepareProcessorForDevice(juce::AudioIODevice* device)
{
    if (device == nullptr || processor == nullptr)
        return;

    const double rate = device->getCurrentSampleRate();
    const int block = device->getCurrentBufferSizeSamples();
    const int inputs = mainBusChannels(*processor, true);
    const int outputs = mainBusChannels(*processor, false);
    processChannels = juce::jmax(2, inputs, outputs);
    processBuffer.setSize(processChannels, block);
    processBuffer.clear();
    incomingMidi.clear();

    if (prepared && preparedBlockSize == block && std::abs(preparedSampleRate - rate) <= 1.0)
        return;

    releaseIfPrepared();
    processor->setRateAndBufferSizeDetails(rate, block);
    processor->setPlayConfigDetails(juce::jmax(2, inputs), juce::jmax(2, outputs), rate, block);
    processor->prepareToPlay(rate, block);
    preparedSampleRate = rate;
    preparedBlockSize = block;
    prepared = true;
}

// ---- audio callback ----------------------------------------------------------------------------

void CustomStandalonePluginHolder::audioDeviceIOCallbackWithContext(const float* const* inputChannelData,
                                                                    int numInputChannels,
                                                                    float* const* outputChannelData,
                                                                    int numOutputChannels, int numSamples,
                                                                    const juce::AudioIODeviceCallbackContext&)
{
    if (realtimeRequest != nullptr)
        realtimeRequest->audioThreadRunning();
    const double now = juce::Time::getMillisecondCounterHiRes();
    const auto watched = outputRecovery->callback(now);
    auto* device = runningDevice.load(std::memory_order_acquire);
    if (device != nullptr)
        heardDropouts.callback(now, numSamples, juce::jmax(0, device->getXRunCount()));
    for (int i = 0; i < numOutputChannels; ++i)
        if (outputChannelData[i] != nullptr)
            juce::FloatVectorOperations::clear(outputChannelData[i], numSamples);

    // The audio thread never waits: while another thread prepares, releases or replaces the
    // processor, the block stays silent.
    const juce::ScopedTryLock sl(processLock);
    if (!sl.isLocked() || processor == nullptr || numSamples <= 0 || numOutputChannels <= 0 || !prepared)
    {
        heardDropouts.blockPlayed(false);
        return;
    }

    // The processor's own suspension (suspendProcessing) is honoured the way hosts honour it.
    const juce::ScopedTryLock processorLock(processor->getCallbackLock());
    if (!processorLock.isLocked() || processor->isSuspended())
    {
        heardDropouts.blockPlayed(false);
        return;
    }

    processBuffer.setSize(processChannels, numSamples, false, false, true);
    processBuffer.clear();

    if (!muteInputFlag.load(std::memory_order_relaxed) && numInputChannels > 0)
    {
        const int copied = juce::jmin(processChannels, numInputChannels);
        for (int i = 0; i < copied; ++i)
            if (inputChannelData[i] != nullptr)
                processBuffer.copyFrom(i, 0, inputChannelData[i], numSamples);
        // A mono input feeds both sides.
        if (numInputChannels == 1 && inputChannelData[0] != nullptr)
            processBuffer.copyFrom(1, 0, inputChannelData[0], numSamples);
    }

    incomingMidi.clear();
    processor->processBlock(processBuffer, incomingMidi);

    const int copiedOut = juce::jmin(processChannels, numOutputChannels);
    bool sounded = false;
    for (int i = 0; i < copiedOut; ++i)
        if (outputChannelData[i] != nullptr)
        {
            juce::FloatVectorOperations::copy(outputChannelData[i], processBuffer.getReadPointer(i), numSamples);
            // Whether the listener hears anything of it: sound stops at its first sample most often.
            const float* out = outputChannelData[i];
            for (int n = 0; n < numSamples && !sounded; ++n)
                sounded = out[n] != 0.0f;
        }
    heardDropouts.blockPlayed(sounded);
}

void CustomStandalonePluginHolder::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    if (realtimeRequest != nullptr)
        realtimeRequest->deviceStarting();
    auto* server = NamedChannelsDeviceManager::serverDeviceOf(device);
    if (device != nullptr)
    {
        // What the device holds ahead of what plays: its latency and the block being written. The
        // sound server tells of every hole it plays itself: its devices are judged by that alone.
        const int latency = device->getOutputLatencyInSamples();
        heardDropouts.deviceStarting(device->getCurrentSampleRate(),
                                     latency > 0 && server == nullptr ? latency + device->getCurrentBufferSizeSamples()
                                                                      : 0,
                                     !device->getActiveOutputChannels().isZero());
    }
    // A sound server's own device outlives the one the manager holds where another input is
    // chosen: it runs the next (NamedChannelsDeviceManager).
    runningDevice.store(server != nullptr ? server : device, std::memory_order_release);
    outputRecovery->deviceStarting();
    const juce::ScopedLock sl(processLock);
    prepareProcessorForDevice(device);
}

void CustomStandalonePluginHolder::audioDeviceError(const juce::String&)
{
    // The device's own thread may tell it: only noted here, the watch closes the device.
    outputRecovery->deviceError();
}

void CustomStandalonePluginHolder::audioDeviceStopped()
{
    // Its callbacks have ended: where it sounded, the listener hears nothing until the next start
    // (nothing missing where they chose no output).
    heardDropouts.deviceStopped(deviceManager.getAudioDeviceSetup().outputDeviceName.isNotEmpty()
                                || deviceManager.outputBeingOpened().isNotEmpty());
    outputRecovery->deviceStopped();
    runningDevice.store(nullptr, std::memory_order_release);
    const juce::ScopedLock sl(processLock);
    releaseIfPrepared();
    processBuffer.setSize(0, 0);
}

// ---- mute --------------------------------------------------------------------------------------

void CustomStandalonePluginHolder::setShouldMuteInput(bool muted)
{
    shouldMuteInput = muted;
    valueChanged(shouldMuteInput);
}

void CustomStandalonePluginHolder::valueChanged(juce::Value& value)
{
    if (!value.refersToSameSourceAs(shouldMuteInput))
        return;
    muteInputFlag = static_cast<bool>(shouldMuteInput.getValue());
    applyInputMuteToDevice();
    // The listener's choice (the start's own settings come before the device is set up) is kept
    // at once, as a device they choose is.
    if (deviceSetUp)
        saveAudioDeviceState();
}

CustomStandalonePluginHolder::InputChoice CustomStandalonePluginHolder::inputChoiceOf(const juce::XmlElement& setup)
{
    InputChoice choice;
    choice.known = true;
    // A setup stored with one name for both sides names the input with it too.
    choice.deviceName = setup.getStringAttribute("audioDeviceName");
    if (choice.deviceName.isEmpty())
        choice.deviceName = setup.getStringAttribute("audioInputDeviceName");
    choice.useDefaultChannels = !setup.hasAttribute("audioDeviceInChans");
    choice.channels.parseString(setup.getStringAttribute("audioDeviceInChans", "11"), 2);
    return choice;
}

void CustomStandalonePluginHolder::noteInputChoice()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return;
    const auto setup = deviceManager.getAudioDeviceSetup();
    // An input that did not open beside the output runs no channel: the listener asked for the
    // channels it was opened with, not for none.
    auto asked = setup.inputChannels;
    if (auto* server = NamedChannelsDeviceManager::serverDeviceOf(device);
        server != nullptr && server->inputFailedToOpen() && server->getInputAttempt() != toldInputAttempt)
        asked = server->getRequestedInputChannels();
    // What this holder opened (or closed) is no choice of the listener's, nor is an input a new
    // output opened without its channels (the device manager opens as many as it last needed).
    const bool asOpened =
        setup.inputDeviceName == openedInputName && (setup.inputDeviceName.isEmpty() || asked == openedInputChannels);
    const bool outputChangedAlone = setup.outputDeviceName != openedOutputName && asked.isZero() && inputChoice.known;
    if (asOpened || outputChangedAlone || (isInputMuted() && setup.inputDeviceName.isEmpty()))
        return;
    inputChoice.known = true;
    inputChoice.deviceName = setup.inputDeviceName;
    inputChoice.channels = asked;
    inputChoice.useDefaultChannels = setup.useDefaultInputChannels && asked == setup.inputChannels;
    if (!isInputMuted())
    {
        // The device runs the choice already: it stands for what this holder opens from now on.
        openedInputName = setup.inputDeviceName;
        openedInputChannels = setup.inputChannels;
        requestedInputChannels = inputChannelsToOpen();
    }
}

bool CustomStandalonePluginHolder::inputRunsApart() const
{
    return deviceManager.getCurrentAudioDeviceType() == SoundServerDeviceType::typeName;
}

juce::BigInteger CustomStandalonePluginHolder::inputChannelsToOpen() const
{
    juce::BigInteger channels;
    if (inputChoice.known && !inputChoice.useDefaultChannels)
        channels = inputChoice.channels;
    else if (processor != nullptr)
        channels.setRange(0, mainBusChannels(*processor, true), true);
    return channels;
}

juce::String CustomStandalonePluginHolder::inputDeviceToOpen() const
{
    auto* type = deviceManager.getCurrentDeviceTypeObject();
    if (type == nullptr)
        return {};
    // One device for both sides: the input is the output's device.
    if (!type->hasSeparateInputsAndOutputs())
        return deviceManager.getAudioDeviceSetup().outputDeviceName;
    const auto names = type->getDeviceNames(true);
    // The sound server's input that is not there now stays the choice: it opens once it is back,
    // and is told as not there meanwhile (the server's device says so).
    if (inputChoice.known
        && (inputChoice.deviceName.isEmpty() || names.contains(inputChoice.deviceName) || inputRunsApart()))
        return inputChoice.deviceName;
    // Nor is the default one it names now taken over by the server's next default when it leaves.
    if (const auto named = deviceManager.getAudioDeviceSetup().inputDeviceName; inputRunsApart() && named.isNotEmpty())
        return named;
    return names[type->getDefaultDeviceIndex(true)];
}

void CustomStandalonePluginHolder::applyInputMuteToDevice()
{
    if (!deviceSetUp)
        return;
    noteInputChoice();
    if (deviceManager.getCurrentAudioDevice() == nullptr)
        return;
    const auto current = deviceManager.getAudioDeviceSetup();
    auto wanted = current;
    // Where the input runs apart from the output, the device keeps naming its input while it is
    // muted (none of its channels open): a switch of the mute then opens or closes the input beside
    // the output as it plays, where a new device would stop the output.
    const bool apart = inputRunsApart();
    wanted.inputDeviceName = isInputMuted() && !apart ? juce::String() : inputDeviceToOpen();
    wanted.inputChannels.clear();
    if (wanted.inputDeviceName.isNotEmpty() && !isInputMuted())
        wanted.inputChannels = inputChannelsToOpen();
    if (wanted.inputChannels.isZero() && (!apart || inputChannelsToOpen().isZero()))
        wanted.inputDeviceName.clear(); // a processor without an input opens none
    // The device manager was set up for as many input channels as the input then needed (none
    // while muted): the channels are named.
    wanted.useDefaultInputChannels = false;
    // The device reports the channels it opened, which may be fewer than asked for: what this
    // holder asked for and what the device then ran are compared, not the two setups.
    const bool matches =
        wanted.inputDeviceName == current.inputDeviceName
        && (wanted.inputDeviceName.isEmpty()
            || (wanted.inputChannels == requestedInputChannels && current.inputChannels == openedInputChannels));
    std::optional<juce::String> inputFailure;
    auto inputName = wanted.inputDeviceName;
    // The input asked for at the device's last open did not open (a channel, a rate, a buffer or an
    // output chosen in a device selector while the input is gone, or the device opened again by
    // itself): the output plays without it, and that is told as an unmute's failure is, once.
    if (auto* server = NamedChannelsDeviceManager::serverDeviceOf(deviceManager.getCurrentAudioDevice());
        server != nullptr && !isInputMuted() && server->inputFailedToOpen()
        && server->getInputAttempt() != toldInputAttempt)
    {
        inputFailure = server->getInputError();
        inputName = current.inputDeviceName;
        toldInputAttempt = server->getInputAttempt();
    }
    else if (!matches && !(askedSetup && askedSetup->first == wanted && askedSetup->second == current))
    {
        // A setup the device manager cannot give (an input muted beside the output whose source is
        // not there, which it does not name) is asked for once: asked again at each of its change
        // messages, each answer would be one more, and the message thread would do nothing else.
        const auto asked = wanted;
        auto error = deviceManager.setAudioDeviceSetup(wanted, false);
        if (error.isNotEmpty() && wanted.inputDeviceName.isNotEmpty())
        {
            // An input that does not open leaves the outputs playing.
            inputFailure = error;
            wanted.inputDeviceName.clear();
            wanted.inputChannels.clear();
            deviceManager.setAudioDeviceSetup(wanted, false);
        }
        else if (error.isEmpty() && !wanted.inputChannels.isZero())
        {
            // An input that runs apart and did not open beside the output: the output plays on.
            auto* server = NamedChannelsDeviceManager::serverDeviceOf(deviceManager.getCurrentAudioDevice());
            if (server != nullptr && server->getActiveInputChannels().isZero())
            {
                inputFailure = server->getInputError();
                toldInputAttempt = server->getInputAttempt();
            }
        }
        requestedInputChannels = wanted.inputChannels;
        askedSetup = std::make_pair(asked, deviceManager.getAudioDeviceSetup());
    }
    const auto opened = deviceManager.getAudioDeviceSetup();
    openedInputName = opened.inputDeviceName;
    openedInputChannels = opened.inputChannels;
    openedOutputName = opened.outputDeviceName;

    if (inputFailure.has_value() && !isInputMuted())
        tellInputFailed(inputName, *inputFailure);
}

void CustomStandalonePluginHolder::tellInputFailed(const juce::String& input, const juce::String& reason)
{
    // Told once, and shown as it is: the input is muted again (the listener's choice kept, for
    // the next unmute), so nothing claims to record.
    juce::Logger::writeToLog("Tessaly: the audio input \"" + input + "\" did not open: " + reason);
    setShouldMuteInput(true);
    if (onInputFailed)
        onInputFailed(input, reason);
    else
        untoldInputFailure = std::make_pair(input, reason); // at the start, before the window listens
}

bool CustomStandalonePluginHolder::openWithoutTheInputThatFailed(const juce::String& error)
{
    // The device manager forgets the names of a device that did not open: the request keeps them.
    const auto& request = deviceManager.lastOpenRequest();
    // A sound server's input that its type no longer lists (taken from a list shown before it
    // left) the device manager refuses with its name before it makes a device, the one that
    // played closed: that output opens again as it ran.
    const juce::String refused = "No such device: ";
    const auto gone = inputRunsApart() && error.startsWith(refused) && openedOutputName.isNotEmpty()
                              && error.substring(refused.length()) != openedOutputName
                          ? error.substring(refused.length())
                          : juce::String();
    if (!deviceSetUp || deviceManager.getCurrentAudioDevice() != nullptr || outputRecovery->isLost()
        || (gone.isEmpty()
            && (inputRunsApart() || request.serial == retriedRequest || request.error.isEmpty()
                || request.setup.inputChannels.isZero() || request.setup.outputDeviceName.isEmpty()
                || request.typeName != deviceManager.getCurrentAudioDeviceType())))
        return false;
    retriedRequest = request.serial;
    auto setup = gone.isEmpty() ? request.setup : deviceManager.getAudioDeviceSetup();
    if (gone.isNotEmpty())
        setup.outputDeviceName = openedOutputName;
    const auto input = gone.isEmpty() ? setup.inputDeviceName : gone;
    const auto reason = gone.isEmpty() ? request.error : error;
    // What was asked for stays the listener's choice, for the next unmute.
    inputChoice.known = true;
    inputChoice.deviceName = input;
    inputChoice.channels = setup.inputChannels;
    inputChoice.useDefaultChannels = gone.isNotEmpty();
    setup.inputDeviceName.clear();
    setup.inputChannels.clear();
    if (deviceManager.setAudioDeviceSetup(setup, true).isNotEmpty())
        return false;
    const auto opened = deviceManager.getAudioDeviceSetup();
    openedInputName = opened.inputDeviceName;
    openedInputChannels = opened.inputChannels;
    tellInputFailed(input, reason);
    return true;
}

// ---- state files -------------------------------------------------------------------------------

juce::File CustomStandalonePluginHolder::getStateFolder()
{
    return PathConstants::getProductDirectory().getChildFile("state");
}

juce::File CustomStandalonePluginHolder::getPluginStateFile()
{
    return getStateFolder().getChildFile("plugin_state.bin");
}

juce::File CustomStandalonePluginHolder::getAudioDeviceStateFile()
{
    return getStateFolder().getChildFile("audio_device_state.xml");
}

juce::File CustomStandalonePluginHolder::getWindowStateFile()
{
    return getStateFolder().getChildFile("window_state.xml");
}

std::unique_ptr<juce::XmlElement> CustomStandalonePluginHolder::readWindowState()
{
    const auto file = getWindowStateFile();
    auto document = readStateDocument(file, windowStateTag);
    if (document.xml != nullptr)
        return std::move(document.xml);
    auto fresh = std::make_unique<juce::XmlElement>(windowStateTag);
    if (!document.damaged.isEmpty())
    {
        // Told once: the file that did not read is replaced at once, after its copy was kept.
        if (AtomicTextFile::setAside(file, document.damaged, windowResetTexts) != juce::File())
            writeXmlFile(file, *fresh);
        // No copy could be kept: the file is held as it is, and the window is what the hold reads
        // instead (the session an earlier start kept beside it).
        else if (auto session = readStateDocument(file, windowStateTag); session.xml != nullptr)
            return std::move(session.xml);
    }
    return fresh;
}

bool CustomStandalonePluginHolder::writeXmlFile(const juce::File& file, const juce::XmlElement& xml)
{
    return AtomicTextFile::write(file, xml.toString());
}

bool CustomStandalonePluginHolder::savePluginState()
{
    if (processor == nullptr)
        return false;
    juce::MemoryBlock data;
    processor->getStateInformation(data);
    return storePluginState(std::move(data));
}

bool CustomStandalonePluginHolder::saveStateIfChanged()
{
    if (processor == nullptr)
        return false;
    // Reading the state writes it out whole (a few thousand values as text): at rest nothing has
    // changed, and the read waits for a change, or for the next full check.
    const bool changed = stateWatch == nullptr || stateWatch->takeChange();
    if (!changed && ++ticksSinceStateRead < fullCheckTicks)
        return false;
    ticksSinceStateRead = 0;
    ++stateReads;
    juce::MemoryBlock data;
    processor->getStateInformation(data);
    if (data == lastStoredState)
        return false;
    return storePluginState(std::move(data));
}

bool CustomStandalonePluginHolder::storePluginState(juce::MemoryBlock data)
{
    const auto file = getPluginStateFile();
    // Zero bytes leave no file, as before; anything else replaces the file whole or not at all.
    const bool written =
        data.isEmpty() ? StoredFile::remove(file) : AtomicTextFile::writeData(file, data.getData(), data.getSize());
    if (written)
        lastStoredState = std::move(data);
    return written;
}

void CustomStandalonePluginHolder::timerCallback()
{
    saveStateIfChanged();
    // An interval of whole resting beats keeps to the beat, so that the look wakes the message
    // thread together with the other resting timers rather than at a moment of its own.
    if (stateSaveDelayMs > 0 && stateSaveDelayMs % RestingBeat::beatMs == 0)
        startTimer(RestingBeat::msUntilNext(stateSaveDelayMs));
}

void CustomStandalonePluginHolder::saveAudioDeviceState()
{
    // The device manager has a state only when a setup was restored from the file or chosen. The
    // input's choice is kept as a chosen device is: where the next start would read it otherwise
    // (the listener unmuted it, with no file or none that names a device), the setup that runs
    // now is written with it.
    const bool muted = static_cast<bool>(shouldMuteInput.getValue());
    auto xml = deviceManager.createStateXml();
    if (xml == nullptr && (keepSessionSetup || muted != storedMuteInput))
        xml = currentSetupXml();
    if (xml != nullptr)
    {
        // The input the listener chose, or the default one, whether or not it is open now (a muted
        // input is not): the file reads as it would with the input open.
        if (!xml->hasAttribute("audioDeviceName"))
        {
            xml->setAttribute("audioInputDeviceName", inputChoice.known ? inputChoice.deviceName : inputDeviceToOpen());
            if (!inputChoice.known || inputChoice.useDefaultChannels)
                xml->removeAttribute("audioDeviceInChans");
            else
                xml->setAttribute("audioDeviceInChans", inputChoice.channels.toString(2));
        }
        xml->setAttribute("shouldMuteInput", muted ? 1 : 0);
        const auto file = getAudioDeviceStateFile();
        juce::String stored;
        if (RegularFile::readText(file, BoundedParse::maxTextBytes, stored) && stored == xml->toString())
            storedMuteInput = muted;
        else if (writeXmlFile(file, *xml))
            storedMuteInput = muted;
    }
}

juce::File CustomStandalonePluginHolder::getLastFile()
{
    const auto path = readWindowState()->getStringAttribute("lastStateFile");
    if (juce::File::isAbsolutePath(path))
        return juce::File(path);
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
}

void CustomStandalonePluginHolder::setLastFile(const juce::File& file)
{
    auto xml = readWindowState();
    xml->setAttribute("lastStateFile", file.getFullPathName());
    writeXmlFile(getWindowStateFile(), *xml);
}

// ---- the Options menu's actions ----------------------------------------------------------------

void CustomStandalonePluginHolder::askUserToSaveState()
{
    stateFileChooser = std::make_unique<juce::FileChooser>(text("standalone_save_state_title"), getLastFile());
    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting;
    stateFileChooser->launchAsync(flags, [this](const juce::FileChooser& chooser) {
        if (const auto file = chooser.getResult(); file != juce::File())
            saveStateToFile(file);
    });
}

void CustomStandalonePluginHolder::askUserToLoadState()
{
    stateFileChooser = std::make_unique<juce::FileChooser>(text("standalone_load_state_title"), getLastFile());
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    stateFileChooser->launchAsync(flags, [this](const juce::FileChooser& chooser) {
        if (const auto file = chooser.getResult(); file != juce::File())
            loadStateFromFile(file);
    });
}

bool CustomStandalonePluginHolder::saveStateToFile(const juce::File& file)
{
    setLastFile(file);
    juce::MemoryBlock data;
    if (processor != nullptr)
        processor->getStateInformation(data);
    if (processor != nullptr && file.replaceWithData(data.getData(), data.getSize()))
        return true;
    showErrorBox("standalone_save_error_title", "standalone_save_error_text");
    return false;
}

bool CustomStandalonePluginHolder::loadStateFromFile(const juce::File& file)
{
    setLastFile(file);
    // A regular file only, read without waiting: the listener may have chosen a FIFO or a device.
    juce::MemoryBlock data;
    if (processor != nullptr && RegularFile::readData(file, BoundedParse::maxTextBytes, data))
    {
        processor->setStateInformation(data.getData(), static_cast<int>(data.getSize()));
        return true;
    }
    showErrorBox("standalone_load_error_title", "standalone_load_error_text");
    return false;
}

void CustomStandalonePluginHolder::showErrorBox(const juce::String& titleKey, const juce::String& textKey)
{
    delete messageBox.getComponent();
    auto* box = new juce::AlertWindow(text(titleKey), text(textKey), juce::MessageBoxIconType::WarningIcon);
    box->addButton(text("common_ok"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    messageBox = box;
    box->enterModalState(true, nullptr, true);
}

juce::Result CustomStandalonePluginHolder::restartAudioDevice()
{
    bool expected = false;
    if (!restartingDevice.compare_exchange_strong(expected, true))
        return juce::Result::ok();
    const auto setup = deviceManager.getAudioDeviceSetup();
    deviceManager.closeAudioDevice();
    if (prepared.load())
        stopPlaying();
    const auto error = deviceManager.setAudioDeviceSetup(setup, true);
    restartingDevice.store(false);
    return error.isEmpty() ? juce::Result::ok() : juce::Result::fail(error);
}
