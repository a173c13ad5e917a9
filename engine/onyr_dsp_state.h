#pragma once
// The engine's single state record. Every component is a fixed member; the bridge allocates it
// once, value-initialises it (all zero, then the components' own defaults) and sets it up.

#include "engine/AdaptiveSystem.h"
#include "engine/CrossfeedStage.h"
#include "engine/EvalHistory.h"
#include "engine/FirStage.h"
#include "engine/LimiterCore.h"
#include "engine/MacroRouter.h"
#include "engine/RealFFT.h"
#include "engine/SosStage.h"
#include "engine/StageCrossfade.h"
#include "engine/SwitchFades.h"
#include "engine/onyr_dsp.h"
#include "params/onyr_param_table.h"

#include <atomic>
#include <cstdint>

/** Ready bit of the state flags. */
constexpr uint8_t ONYR_DSP_FLAG_READY = 1;
constexpr int ONYR_DSP_DRY_RING = ONYR_DSP_MAX_DRY_DELAY + 1;

struct onyr_dsp_param_event
{
    int32_t kind;
    int32_t index;
    double value;
};

/** Latest-value triple buffer of one stage's SOS sets. */
struct onyr_dsp_sos_mailbox
{
    onyr_dsp_sos_coeffs current;
    onyr_dsp_sos_coeffs slots[3];
    int32_t slotStamps[3]; // install stamp of each slot's set, written before it is published
    std::atomic<int32_t> shared;
    int32_t writer;
    int32_t reader;
    bool valid;
    bool rearm;
    std::atomic<int32_t> installStamp;
};

/** Four FIR response slots of one stage and their hand-over control. */
struct onyr_dsp_fir_bank
{
    onyr::FirSpectra slots[ONYR_DSP_FIR_SLOTS];
    std::atomic<int32_t> pending;
    std::atomic<uint32_t> freeMask;
    int32_t current;
    bool valid;
    bool repost;
    int32_t handOverCount;
    std::atomic<int32_t> installStamp;
    // Slots the audio thread has taken from pending and not yet returned; only these are given
    // back to the free mask, never a slot the installer has claimed and is still filling.
    uint32_t takenMask;
};

struct onyr_dsp_reset_request
{
    bool pending;
    int32_t level;
    bool keepSafetyState;
};

struct onyr_dsp_bypass_transition
{
    bool wasBypassed;
    int32_t position;
    int32_t holdLength;
    int32_t fadeLength;
};

struct onyr_dsp_state
{
    double sampleRate;
    int32_t maxBlock;
    int32_t channelCount;
    std::atomic<uint8_t> flags;

    onyr_dsp_param_event ring[ONYR_DSP_RING_SIZE];
    std::atomic<uint32_t> ringWrite;
    std::atomic<uint32_t> ringRead;

    // Written by producers (and by the engine when it pins a value); relaxed atomics so that a
    // producer and the audio thread never race on the same word.
    std::atomic<double> inputValues[ONYR_PARAM_COUNT];
    bool force[ONYR_PARAM_COUNT];
    double currentValues[ONYR_PARAM_COUNT];
    double effectiveValues[ONYR_PARAM_COUNT];
    /** Raised whenever a call's effective values differ (bit for bit) from the last call's: a
        shadow lane that copied them at this generation holds them still. Never 0. */
    uint64_t effectiveGeneration;
    /** A current value was written since the effective values were last copied from them. */
    bool currentValuesWritten;
    /** The effective values hold macro modifiers: they differ from the current values. */
    bool effectiveValuesModified;

    onyr_dsp_sos_mailbox sosMailbox[2];
    onyr::SosStage sosStage[2];
    onyr_dsp_fir_bank firBank[2];
    onyr::FirStage firStage[2];
    int32_t filterKind[2];
    int32_t kindStamp[2]; // install stamp of the design each stage's filter kind follows

    // The design each filter stage fades out of while a new one fades in (a new section set, or
    // a change between sections and FIR): what it ran (0 the unfiltered signal, 1 sections, 2 the
    // FIR stage as it stands), the section set and a state of its own for faded-out sections.
    onyr::StageCrossfade stageFade[2];
    int32_t fadeKind[2];
    onyr_dsp_sos_coeffs fadeSosSet[2];
    onyr::SosStage fadeSos[2];
    bool stageRan[2]; // the stage filtered in the last call
    float fadeScratch[2][ONYR_DSP_MAX_BLOCK];
    // The hearing correction's FIR pass over this call's input where it ran alone (fully heard,
    // not crossfading from another kind of design), with its routing: the lanes, which run the
    // same correction over the same input, take it in place of running their own stages.
    bool correctionPassReady;
    onyr::SosRouting correctionPassRouting;
    float correctionPass[2][ONYR_DSP_MAX_BLOCK];
    // Transforms: [0] the FIR stages' heads, [1] the post-DSP tail, [2] the install thread's cuts,
    // [3] the hearing correction's tail (its own, so that no transform changes size between calls).
    onyr::RealFFT fft[4];
    std::atomic<int32_t> installCounter;

    onyr_dsp_macro_router routerSlots[3];
    std::atomic<int32_t> routerShared;
    int32_t routerWriter;
    int32_t routerReader;
    onyr::MacroRouter router;

    onyr_dsp_block_control control;
    onyr_dsp_lane_comparison laneComparison;
    onyr::CrossfeedStage crossfeed;
    onyr_dsp_reset_request resetRequest;
    onyr::AdaptiveSystem adaptive;
    onyr::EvalHistory history;

    float mainLeft[ONYR_DSP_MAX_BLOCK];
    float mainRight[ONYR_DSP_MAX_BLOCK];
    float wetLeft[ONYR_DSP_MAX_BLOCK];
    float wetRight[ONYR_DSP_MAX_BLOCK];
    float gainLeft[ONYR_DSP_MAX_BLOCK];
    float gainRight[ONYR_DSP_MAX_BLOCK];
    float meterLeft[ONYR_DSP_MAX_BLOCK];
    float meterRight[ONYR_DSP_MAX_BLOCK];

    onyr_dsp_block_meters meters;
    onyr::LimiterCore limiter;
    bool dirty;
    onyr::BlockGains gains;
    int32_t hostLatency;

    float dryRing[2][ONYR_DSP_DRY_RING];
    int32_t dryWrite;
    float alignedDry[2][ONYR_DSP_MAX_BLOCK];
    onyr_dsp_bypass_transition bypass;
    float fadeCopy[2][ONYR_DSP_MAX_BLOCK];
    onyr::SwitchFades fades;
};

namespace onyr
{

/** The engine's latency by stage for the given values: each stage's is that of what it runs. */
struct LatencyParts
{
    int32_t lookahead = 0;
    int32_t hearingCorrection = 0;
    int32_t postDsp = 0;
    int32_t crossfeed = 0;
    int32_t total() const { return lookahead + hearingCorrection + postDsp + crossfeed; }
};
LatencyParts latencyParts(const onyr_dsp_state* state, const double* values);

/** The engine's total latency in samples for the given values (latencyParts summed). */
int32_t hostLatency(const onyr_dsp_state* state, const double* values);

/** The resampler latency of the SOS and crossfeed kernels at a rate. */
int32_t resamplerLatency(double sampleRate);

/** Rebuilds a state in place for a rate, block and channel count, ring empty, defaults loaded. */
void initialiseState(onyr_dsp_state* state, double sampleRate, int maxBlock, int channelCount);

/** Second pass of initialisation: resets every stage of a freshly built state. */
void resetStateStages(onyr_dsp_state* state);

/** Sets the ready flag. */
void markReady(onyr_dsp_state* state);

bool isReady(const onyr_dsp_state* state);

/** Installs an SOS set directly into a stage's mailbox (producer side). */
void publishSosSet(onyr_dsp_state* state, onyr_dsp_sos_stage stage, const onyr_dsp_sos_coeffs& set);
/** The work of onyr_dsp_set_fir. False only when the response was not taken because every slot
 *  of the stage was still in use and none was pending: the caller installs it again later.
 *  Responses that are ignored (null, tap count out of range, state not ready) give true. */
bool setFirResponse(onyr_dsp_state* state, onyr_dsp_sos_stage stage, const onyr_dsp_fir_response* response);
/** setFirResponse in two halves, for a response cut ahead and put in force later by the audio
 *  thread: cutFirResponse claims a free slot of the stage (never the pending one) and cuts the
 *  response into it, on the install side (the bridge's install lock held); -1 when no slot is free
 *  or the response is not taken. postCutFir then stamps that slot and posts it as setFirResponse
 *  does (lock-free: the audio thread may call it), or dropCutFir gives it back unposted. */
int32_t cutFirResponse(onyr_dsp_state* state, onyr_dsp_sos_stage stage, const onyr_dsp_fir_response* response);
void postCutFir(onyr_dsp_state* state, onyr_dsp_sos_stage stage, int32_t slot);
void dropCutFir(onyr_dsp_state* state, onyr_dsp_sos_stage stage, int32_t slot);

/** Appends an event when the ring has room; false when it is full. Caller serialises producers. */
bool pushEvent(onyr_dsp_state* state, int32_t kind, int32_t index, double value);

} // namespace onyr
