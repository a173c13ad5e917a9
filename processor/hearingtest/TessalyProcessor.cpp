/*
 * Connects the test parameters, the stimulus sampler, the sound-check clip and the test session,
 * and moves work between threads. Parameter changes land in atomics and from there rewind the
 * voice, queue notes or post a stimulus reload to the message thread. A finished presentation
 * window travels the other way: a mark is polled by a timer, which triggers the asynchronous
 * update that calls the screen's callback. Posted calls carry a liveness flag, which the
 * destructor ends before it takes anything else down.
 */
#include "processor/hearingtest/TessalyProcessor.h"

#include "common/RestingBeat.h"
#include "processor/hearingtest/SharedVisualization.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"

namespace
{
// How often the message thread looks for a presentation window the audio thread completed: often
// while a window is open, seldom while none is (the test screen asks for the quick pace as it
// opens one).
constexpr int completionPollMs = 10;
constexpr int restingPollMs = 500;

// Converts by the type of the mirror atomic: 2.9 becomes 2 and -1.7 becomes -1 for an int, while a
// bool needs more than 0.5, so exactly 0.5 is false.
template <typename T>
T mirrorValue(float plain)
{
    if constexpr (std::is_same_v<T, bool>)
        return plain > 0.5f;
    else if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(plain); // truncated toward zero
    else
        return plain;
}

// An undefined wrapper type counts as not being a plugin, so prepareToPlay then leaves the buses
// as they are.
bool isPluginForm()
{
    const auto type = juce::PluginHostType::getPluginLoadedAs();
    return type != juce::AudioProcessor::wrapperType_Standalone && type != juce::AudioProcessor::wrapperType_Undefined;
}
} // namespace

// The audio thread never posts a message (posting allocates and locks on this platform): it marks
// a completed window, and this timer turns the mark into the asynchronous update on the message
// thread.
class TessalyProcessor::CompletionWatcher : public juce::Timer
{
public:
    explicit CompletionWatcher(TessalyProcessor& processor) : owner(processor) { startTimer(completionPollMs); }
    ~CompletionWatcher() override { stopTimer(); }

    void timerCallback() override
    {
        // The exchange takes the mark and clears it in one step, so one completed window gives one
        // update.
        if (owner.completionPending.exchange(false))
            owner.triggerAsyncUpdate();
        // A mark set just after the exchange still counts as an open window and keeps the quick
        // pace, so it is not left for a resting tick.
        const bool windowOpen = owner.playing.load() || owner.completionPending.load();
        if (!windowOpen)
            startTimer(RestingBeat::msUntilNext(restingPollMs));
        else if (getTimerInterval() != completionPollMs)
            startTimer(completionPollMs);
    }

    void watchClosely() { startTimer(completionPollMs); }

private:
    TessalyProcessor& owner;
};

TessalyProcessor::TessalyProcessor()
    : AudioProcessorBase(BusesProperties()
                             .withInput("Input", juce::AudioChannelSet::stereo(), false)
                             .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, "Parameters", createParameterLayout())
{
    // The processor makes sound from notes alone, so an input bus that has channels is switched
    // off.
    if (auto* input = getBus(true, 0); input != nullptr && input->getNumberOfChannels() > 0)
        input->setCurrentLayout(juce::AudioChannelSet::disabled());

    // Built here, so the audio thread never runs the ring's first-use construction.
    SharedVisualization::TYSharedFFTBuffer::getInstance();

    sampler.onSampleMissing = [](int) {};
    sampler.onReloadRequested = [this, flag = alive.watch()] {
        if (flag.isAlive())
            loadTestSamples();
    };

    for (const char* id : TessalyTestParameterIds::all)
        parameters.addParameterListener(id, this);

    // Has to be installed before the seeding loop below, which calls it. The load is posted rather
    // than run here, so it starts only after construction has finished.
    onFrequencySelectionChanged = [this](int) { postWhileAlive([](TessalyProcessor& p) { p.loadTestSamples(); }); };

    // Seeding the mirror also posts the first stimulus load (through frequencySelectionIndex).
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            parameterChanged(ranged->paramID, ranged->convertFrom0to1(ranged->getValue()));

    // Comes after the parameters, listeners and mirror are set up, because the maker receives this
    // processor and may use them.
    if (const auto& maker = testSessionMaker(); maker.make)
    {
        testSession = maker.make(*this);
        if (testSession != nullptr && maker.engineOf)
            testEngine = maker.engineOf(*testSession);
    }

    // A timer needs the message manager; without one there is no watcher, and watchForCompletion
    // does nothing.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        completionWatcher = std::make_unique<CompletionWatcher>(*this);
}

void TessalyProcessor::watchForCompletion()
{
    if (completionWatcher != nullptr)
        completionWatcher->watchClosely();
}

TessalyProcessor::~TessalyProcessor()
{
    // Comes first, so that calls already posted find the flag ended and leave the processor alone.
    // The watcher goes next, since its timer could otherwise trigger another update.
    alive.end();
    completionWatcher.reset();

    playing.store(false);
    completed.store(false);
    completionNotified.store(false);
    elapsedSamples.store(0);

    onPresentationComplete = nullptr;
    completionOwner = nullptr;
    onPrepareToPlay = nullptr;

    setSampleLoadErrorCallback({});

    sampler.onSampleMissing = nullptr;
    sampler.onReloadRequested = nullptr;
    onFrequencySelectionChanged = nullptr;

    for (const char* id : TessalyTestParameterIds::all)
        parameters.removeParameterListener(id, this);
    // Last, once the watcher that triggers updates is gone: an update still pending would reach a
    // destroyed object.
    cancelPendingUpdate();
}

juce::AudioProcessorEditor* TessalyProcessor::createEditor()
{
    if (const auto& factory = editorFactory())
        return factory(*this);
    return nullptr;
}

TessalyProcessor::TestSessionMaker& TessalyProcessor::testSessionMaker()
{
    // Built on first use, so a maker can be installed at any point of start-up, whatever the order
    // in which static objects are initialised.
    static TestSessionMaker maker;
    return maker;
}

TessalyProcessor::EditorFactory& TessalyProcessor::editorFactory()
{
    static EditorFactory factory;
    return factory;
}

void TessalyProcessor::setTestSessionMaker(TestSessionMaker maker)
{
    testSessionMaker() = std::move(maker);
}

void TessalyProcessor::setEditorFactory(EditorFactory factory)
{
    editorFactory() = std::move(factory);
}

void TessalyProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    hostSampleRate.store(sampleRate);
    hostBlockSize.store(samplesPerBlock);

    if (isPluginForm())
    {
        // Only the first output bus plays; no input is read.
        auto layout = getBusesLayout();
        for (auto& input : layout.inputBuses)
            input = juce::AudioChannelSet::disabled();
        // Starts at 1 to keep the main output as the host set it.
        for (int i = 1; i < layout.outputBuses.size(); ++i)
            layout.outputBuses.getReference(i) = juce::AudioChannelSet::disabled();
        setBusesLayout(layout);
        // Changing the layout does not carry the rate and block size, so they are set separately.
        setRateAndBufferSizeDetails(sampleRate, samplesPerBlock);
    }
    else
    {
        setPlayConfigDetails(getTotalNumInputChannels(), getTotalNumOutputChannels(), sampleRate, samplesPerBlock);
    }

    sampler.prepareToPlay(sampleRate, samplesPerBlock);

    // Runs after the sampler is prepared, so the callback meets a sampler already at the new rate.
    if (onPrepareToPlay)
        onPrepareToPlay(sampleRate);
}

void TessalyProcessor::releaseResources()
{
    sampler.clearAllSamples();
}

void TessalyProcessor::parameterChanged(const juce::String& parameterId, float newValue)
{
    namespace Ids = TessalyTestParameterIds;
    // Read before the mirror is overwritten; the tone-set test below needs the old value.
    const int previousToneType = toneType.load();

    storeInMirror(parameterId, newValue);

    if (parameterId == Ids::frequencySelectionIndex && onFrequencySelectionChanged)
        onFrequencySelectionChanged(static_cast<int>(newValue));

    // The voice returns to its start when play is switched off or another sample, tone type or
    // calibration type is chosen, so no stimulus begins partway through.
    if ((parameterId == Ids::isPlaying && newValue <= 0.5f) || parameterId == Ids::currentFDSampleNum
        || parameterId == Ids::toneType || parameterId == Ids::calibrationType)
        sampler.readPosition.store(0.0);

    // Tone types 0 and 1 play the tone set, 2 and 3 the noise set.
    if (parameterId == Ids::toneType && (previousToneType < 2) != (static_cast<int>(newValue) < 2))
        postWhileAlive([](TessalyProcessor& p) { p.loadTestSamples(); });

    // The note takes its number from the mirror, so currentFDSampleNum must be set before the
    // button is pressed. A negative number queues nothing.
    if (parameterId == Ids::playButtonPressed && newValue > 0.5f)
        if (const int fdSampleNumber = currentFDSampleNum.load(); fdSampleNumber >= 0)
            queueNoteOn(fdSampleNumber);
}

bool TessalyProcessor::storeInMirror(const juce::String& parameterId, float plainValue)
{
#define TESSALY_STORE_0(kind, id)
#define TESSALY_STORE_1(kind, id)                                                                                      \
    if (parameterId == #id)                                                                                            \
    {                                                                                                                  \
        id.store(mirrorValue<decltype(id.load())>(plainValue));                                                        \
        return true;                                                                                                   \
    }
// The table expands to one comparison per mirrored parameter; the mirrored column, 0 or 1, picks
// the macro, and 0 produces no code. A new table row therefore gains its store here without
// further edits.
#define TESSALY_TEST_PARAMETER(id, name, kind, minimum, maximum, defaultValue, step, mirrored)                         \
    TESSALY_STORE_##mirrored(kind, id)
#include "processor/hearingtest/TessalyTestParameterTable.inc"
#undef TESSALY_TEST_PARAMETER
#undef TESSALY_STORE_1
#undef TESSALY_STORE_0
    return false; // isTestActive, loopDuration and ids that name no parameter
}

void TessalyProcessor::handleAsyncUpdate()
{
    // Calls a copy, so the callback may replace or clear onPresentationComplete while it runs.
    if (auto callback = onPresentationComplete)
        callback();
}

void TessalyProcessor::queueNoteOn(int fdSampleNumber)
{
    // The audio thread only tries this lock and puts its notes off to the next block when it is
    // taken, so hold it briefly.
    const juce::SpinLock::ScopedLockType lock(pendingMidiLock);
    pendingMidi.addEvent(juce::MidiMessage::noteOn(1, fdSampleNumber & 0x7f, static_cast<juce::uint8>(127)), 0);
}

void TessalyProcessor::queueNoteOff(int fdSampleNumber)
{
    const juce::SpinLock::ScopedLockType lock(pendingMidiLock);
    pendingMidi.addEvent(juce::MidiMessage::noteOff(1, fdSampleNumber & 0x7f, static_cast<juce::uint8>(0)), 0);
}

void TessalyProcessor::setSampleLoadErrorCallback(std::function<void(const juce::String&)> callback)
{
    std::function<void(const juce::String&)> installed;
    bool stored = false;
    {
        const juce::ScopedLock lock(errorLock);
        onSampleLoadError = std::move(callback);
        // Copied under the lock and used after it, so the callback never runs while errorLock is
        // held.
        installed = onSampleLoadError;
        stored = sampleLoadError.isNotEmpty();
    }
    // The stored text is not cleared: every newly installed callback hears of it once, in the
    // language current when the message arrives.
    if (installed && stored)
        juce::MessageManager::callAsync([this, flag = alive.watch(), installed] {
            if (flag.isAlive())
                if (const auto text = sampleLoadErrorText(); text.isNotEmpty())
                    installed(text);
        });
}

void TessalyProcessor::unloadSoundCheckClip()
{
    // Raised before the clip is dropped, so a block that still finds the old clip rewinds instead
    // of playing. With no clip in the slot the request stays pending, and the first block with a
    // new clip uses it up.
    soundCheckPlayer.stopRequested.store(true);
    soundCheckPlayer.playing.store(false);
    auto released = soundCheckPlayer.clip.exchange(nullptr);
    soundCheckPlayer.position.store(0.0);
    // Frees the clip here unless another owner remains; if the audio thread was still reading it
    // during the exchange, the slot's retired list keeps it until a later exchange.
    released.reset();
}

void TessalyProcessor::postWhileAlive(std::function<void(TessalyProcessor&)> call)
{
    // The flag is captured by value and tested before this is used. Destruction also happens on
    // the message thread, so the processor cannot vanish between the test and the call.
    juce::MessageManager::callAsync([this, flag = alive.watch(), call = std::move(call)] {
        if (flag.isAlive())
            call(*this);
    });
}
