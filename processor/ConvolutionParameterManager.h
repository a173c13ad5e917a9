#pragma once
// Keeps the hearing-correction snapshot in step with its tree, holds the two hearing-profile
// slots and their persistence in the tree's state, keeps one display curve per band family and
// tells its processor about a profile that arrived from the web service.

#include "processor/ConvolutionParameterSnapshot.h"
#include "processor/HearingProfileSlotData.h"
#include "processor/MBECurveService.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>

class AudioClock;

class ConvolutionParameterManager : public juce::Thread
{
public:
    ConvolutionParameterManager();
    ~ConvolutionParameterManager() override;

    void run() override;

    /** Stores one tree value into its snapshot field; false for an identifier the snapshot lacks.
        The row is found once by the identifier's hash, then as updateRow. */
    bool updateConvolutionParameters(const juce::String& identifier, float value);
    /** Stores one value into the snapshot field of an engine row; false for a row the snapshot
        lacks. By the row alone (its family and place from ParamFamilies): no text is compared or
        made, as the writer under host automation is the audio thread. */
    bool updateRow(int32_t row, float value);

    void recomputeAllFamilyCurves();
    MBECurveService::BandParams buildBandParamsForFamily(int family) const;

    /** Asks for a family's curve to follow the snapshot: at once on the message thread; from any
     *  other thread (a host's automation on its audio thread) the manager's thread recomputes it
     *  in its next round, so that the change costs that thread no curve. */
    void requestFamilyCurve(int family);
    /** Recomputes the curves asked for since the last call. */
    void recomputeRequestedFamilyCurves();

    /** The band family (0 Ref .. 7 Cr) a row of the hearing correction belongs to, -1 for a row of
     *  none; and the same for an identifier. */
    static int familyOfRow(int32_t row);
    static int familyOfIdentifier(const juce::String& identifier);

    // Hearing-profile slots.
    void setProfileSlotData(int slot, const ONYR_HC::HearingProfileSlotData& profile);
    /** The blob text of a profile's points (the first n of each array, n the shortest length). */
    static juce::String blobOf(const ONYR_HC::HearingProfileSlotData& profile);
    void setProfileSlotDataWithPersistence(int slot, const ONYR_HC::HearingProfileSlotData& profile,
                                           juce::AudioProcessorValueTreeState& tree);
    void loadProfileFromVTS(int slot, juce::AudioProcessorValueTreeState& tree);
    void initializeFromVTS(juce::AudioProcessorValueTreeState& tree);
    void loadServerProfileToSlot(int slot, const juce::String& profileId, juce::AudioProcessorValueTreeState& tree);

    /** The slot contents of a fresh manager. */
    static ONYR_HC::HearingProfileSlotData defaultProfile(int which); // 1 or 2
    static ONYR_HC::HearingProfileSlotData builtInSlot1();

    void requestSnapshotChangedCallback();

    ConvolutionParameterSnapshot snapshot;
    std::atomic<bool> dirty{false};
    std::atomic<bool> stopRequested{false};
    std::function<void()> onSnapshotChanged;
    std::function<void()> onProfileLoaded;
    MBECurveService curveService;
    std::atomic<double> sampleRate{48000.0};
    /** The clock of the audio thread in whose shadow the thread recomputes the curves (its
        processor's); null: they are recomputed at once. Set before the thread starts. */
    const std::atomic<const AudioClock*>* audioClock = nullptr;

private:
    std::atomic<uint32_t> requestedCurves{0}; // one bit per family
    JUCE_DECLARE_WEAK_REFERENCEABLE(ConvolutionParameterManager)
};
