#pragma once
// The hearing-test processor: it plays the pre-recorded test stimuli on note commands, at the level
// the adaptive level procedure chose, into the output while the hearing test is on screen, and owns
// everything the test needs on the audio side: the test parameter tree and its atomic mirror, the
// stimulus sampler, the level procedure, the presentation state shared with the test screen, the
// sound-check clip player and the stimulus-load error channel.
//
// The main processor owns the one instance, forwards prepareToPlay and releaseResources to it and,
// while its hearing-test audio flag is set, hands it every audio block instead of running its own
// chain.
//
// Threads:
//  - message thread: construction, destruction, stimulus loading, setSampleLoadErrorCallback,
//    handleAsyncUpdate, the state functions and every posted reload or error delivery;
//  - audio-setup thread: prepareToPlay, releaseResources;
//  - audio thread: processBlock only. It tries pendingMidiLock (a spin lock) once per block (the
//    queued notes wait for the next block while it is busy) and the sampler's samplesLock once per
//    block while a voice sounds, and takes nothing else: it never waits, never allocates or frees
//    (the records it lets go of go to the sampler's release queue) and never posts a message (a
//    completed presentation window is picked up on the message thread, see handleAsyncUpdate);
//  - parameterChanged runs on whichever thread sets a test parameter; it writes only atomics, the
//    sampler's read position and the pending note queue, and posts messages.
//
// The shared state the test screen drives (PresentationControl): pendingMidi under pendingMidiLock,
// loadedSampleCount, sampleLoadError under errorLock, and the window atomics playing, completed,
// completionNotified, elapsedSamples and stopSamples. To present a stimulus the test screen, holding
// pendingMidiLock, appends a note-on (0x90, FD sample number, 127) at sample position 0, sets
// elapsedSamples to 0 and stopSamples to the window length (at least 1), clears completed and
// completionNotified and sets playing.

#include "common/AudioProcessorBase.h"
#include "common/Liveness.h"
#include "common/MadeElsewhere.h"
#include "processor/hearingtest/SimpleHearingTestSampler.h"
#include "processor/hearingtest/TessalyAudioPlayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

class HearingTestSession;
class TestTwoEngine;

class TessalyProcessor : public AudioProcessorBase,
                         public juce::AudioProcessorValueTreeState::Listener,
                         public juce::AsyncUpdater
{
public:
    TessalyProcessor();
    ~TessalyProcessor() override;

    const juce::String getName() const override { return "Tessaly"; }
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    /** Empties the stimulus store; the next prepareToPlay requests a reload. */
    void releaseResources() override;
    /** Renders the queued note commands, the sound-check clip and the spectrogram feed into the
        buffer (its incoming audio is discarded) and counts the presentation window. */
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    /** The editor from the factory the hearing-test views install (setEditorFactory); null
        without one. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    /** The blob holds only the approved state properties (and the device pair when
        "persist_device_selection" is true); never a parameter value. */
    void getStateInformation(juce::MemoryBlock& destination) override;
    /** Restores the approved properties and the device pair; every parameter takes its default.
        A blob that yields no valid tree of the state's type ("Parameters") changes nothing. */
    void setStateInformation(const void* data, int sizeInBytes) override;

    /** Mirrors the plain value; rewinds the voice, posts stimulus reloads and queues the play
        button's note as the parameter asks. */
    void parameterChanged(const juce::String& parameterId, float newValue) override;
    /** Message thread: calls onPresentationComplete when it is set. */
    void handleAsyncUpdate() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Installs (or, with an empty function, removes) the load-error callback. When an error text is
        stored, the new callback receives it once, posted to the message thread. */
    void setSampleLoadErrorCallback(std::function<void(const juce::String&)> callback);
    /** Stops the sound-check clip, drops it and rewinds. */
    void unloadSoundCheckClip();
    /** Message thread: fills the sampler with the stimuli of the current settings (see the .cpp). */
    void loadTestSamples();
    /** Stores the text and delivers it to the load-error callback on the message thread. */
    void reportSampleLoadError(const juce::String& text);
    /** The same for a text written from the locale tables: it is written again in the language
        current when it is delivered or read (an error found before the editor loaded its language
        shows in that language all the same). */
    void reportSampleLoadError(std::function<juce::String()> compose);
    /** The stored load-error text in the current language; empty when there is none. */
    juce::String sampleLoadErrorText() const;
    /** The load-error text of missing sets (their rates), in the current language: where a folder
        in their way takes no writes (inTheWay; foreign: another user's), that folder and the command
        that mends it, in place of the advice to reinstall. */
    static juce::String missingSetsText(const juce::StringArray& setRates, const juce::File& inTheWay, bool foreign);
    /** Message thread: wipes the live test tree between tests: only approved properties, the
        parameter entries and "Transient" stay, and every parameter is reset to its default inside
        a change gesture. */
    void purgeSensitiveState();

    /** The stimulus-set rate for a playback rate: the rate rounded, 48000 when that is 0 or less,
        otherwise the nearest set rate (a tie goes to the lower one). */
    static int setRateForPlaybackRate(double sampleRate);
    /** Queues a note command at sample position 0 under pendingMidiLock. */
    void queueNoteOn(int fdSampleNumber);
    void queueNoteOff(int fdSampleNumber);

    /** The test parameter tree, for the hearing-test services (the session, its store and setup);
        a view reaches a test through its model (HearingTestModel) instead. */
    juce::AudioProcessorValueTreeState& getTree() { return parameters; }
    /** True until this processor starts being destroyed; for calls posted or delayed past the
        caller's return, which check it on the message thread before they touch the processor. */
    Liveness::Watch getLiveness() const { return alive.watch(); }
    /** The test session and its level procedure; null without a maker. */
    HearingTestSession* getTestSession() { return testSession.get(); }
    TestTwoEngine* getTestEngine() { return testEngine; }

    /** The test session lives with the hearing-test services above this library, which install
        how it is made (once, at start-up): make builds the session of a new processor (after its
        parameters and sampler), engineOf names the session's level procedure, and
        setupInitialTestState prepares the start position once the stimuli of a test that is not
        resuming are loaded. Without a maker a processor has no session. */
    struct TestSessionMaker
    {
        std::function<MadeElsewhere<HearingTestSession>(TessalyProcessor&)> make;
        std::function<TestTwoEngine*(HearingTestSession&)> engineOf;
        std::function<void(HearingTestSession&)> setupInitialTestState;
    };
    static void setTestSessionMaker(TestSessionMaker maker);
    using EditorFactory = std::function<juce::AudioProcessorEditor*(TessalyProcessor&)>;
    static void setEditorFactory(EditorFactory factory);

    // ---- members, in the order the test line knows them ---------------------------------------
    /** Called with the new rate at the end of every prepareToPlay; installed by the test screen. */
    std::function<void(double)> onPrepareToPlay;
    std::atomic<double> hostSampleRate{48000.0};
    std::atomic<int> hostBlockSize{512};
    SimpleHearingTestSampler sampler;

private:
    // Reached through getTree().
    juce::AudioProcessorValueTreeState parameters;

public:
    // The parameter mirror: one atomic per parameter but isTestActive and loopDuration, named after
    // the parameter id; bools are true above 0.5, ints truncated toward zero, floats unchanged.
#define TESSALY_MIRROR_TYPE_Bool bool
#define TESSALY_MIRROR_TYPE_Int int
#define TESSALY_MIRROR_TYPE_Float float
#define TESSALY_MIRROR_0(kind, id)
#define TESSALY_MIRROR_1(kind, id) std::atomic<TESSALY_MIRROR_TYPE_##kind> id{};
#define TESSALY_TEST_PARAMETER(id, name, kind, minimum, maximum, defaultValue, step, mirrored)                         \
    TESSALY_MIRROR_##mirrored(kind, id)
#include "processor/hearingtest/TessalyTestParameterTable.inc"
#undef TESSALY_TEST_PARAMETER
#undef TESSALY_MIRROR_1
#undef TESSALY_MIRROR_0
#undef TESSALY_MIRROR_TYPE_Float
#undef TESSALY_MIRROR_TYPE_Int
#undef TESSALY_MIRROR_TYPE_Bool

    /** Called with the new frequencySelectionIndex; posts a stimulus reload. */
    std::function<void(int)> onFrequencySelectionChanged;
    MadeElsewhere<HearingTestSession> testSession;
    TestTwoEngine* testEngine = nullptr; // the session's
    juce::MidiBuffer pendingMidi;
    juce::SpinLock pendingMidiLock;
    TessalyAudioPlayer soundCheckPlayer;
    std::atomic<int> loadedSampleCount{0};
    juce::CriticalSection errorLock; // recursive and priority-inheriting on this platform
    juce::String sampleLoadError;
    std::function<juce::String()> sampleLoadErrorComposer; // under errorLock; empty for a fixed text
    std::function<void(const juce::String&)> onSampleLoadError;
    std::atomic<bool> playing{false};
    std::atomic<bool> completed{false};
    std::atomic<bool> completionNotified{false};
    std::atomic<int64_t> elapsedSamples{0};
    std::atomic<int64_t> stopSamples{0};
    /** On the message thread, after opening a window: its completion is looked for at the quick
        pace from now on (at rest the watch is slow, so that an idle application stays asleep). */
    void watchForCompletion();
    /** Called on the message thread when a presentation window completes. */
    std::function<void()> onPresentationComplete;
    /** Who installed onPresentationComplete: the screen that presents the test session, or the
        session itself when it runs without one. */
    void* completionOwner = nullptr;

private:
    static TestSessionMaker& testSessionMaker();
    static EditorFactory& editorFactory();
    class CompletionWatcher;

    /** Stores the plain value into the mirror of the id; false when the id has no mirror. */
    bool storeInMirror(const juce::String& parameterId, float plainValue);
    /** Applies one MIDI message to the voice: note-ons with velocity above 0 and note-offs (or
        note-ons with velocity 0) of any channel; every other message is ignored. */
    void handleNoteMessage(const juce::MidiMessageMetadata& message, float levelGain) noexcept;
    void renderVoice(juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    /** Reads one stimulus file into the sampler under the FD sample number; false when it fails. */
    bool loadStimulus(int fdSampleNumber, const juce::String& displayName, const juce::String& resourceName);
    /** Empties the sampler and reports the load-failure message naming the stimulus. */
    void failLoad(const juce::String& displayName);
    /** Posts a call that runs only while this processor exists. */
    void postWhileAlive(std::function<void(TessalyProcessor&)> call);

    // Watched by every posted call: ended first when the processor is destroyed.
    Liveness alive;
    // Set by the audio thread when a window completes; turned into handleAsyncUpdate on the message
    // thread by the watcher.
    std::atomic<bool> completionPending{false};
    std::unique_ptr<CompletionWatcher> completionWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TessalyProcessor)
};
