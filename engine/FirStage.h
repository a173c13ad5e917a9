#pragma once
// Uniform partitioned FIR stage of the engine: runs the current response slot on two channels
// without added latency and fades linearly from the previous response to a new one, each on its
// own bank of convolvers. Without a response it runs a short fallback filter chosen by the rate.

#include "engine/FirSpectra.h"
#include "engine/RealFFT.h"
#include "engine/SosRouting.h"
#include "engine/UniformEngine.h"

#include <cstdint>

namespace onyr
{

/** Everything one channel of one bank needs. */
struct FirChannelState
{
    UniformEngine head;
    UniformEngine tail;
    float tailOutput[UniformEngine::maxHop];
    float history[3] = {0.0f, 0.0f, 0.0f};

    void clear();
};

class FirStage
{
public:
    static constexpr int maxBlockFrames = 8192;
    static constexpr int tailHop = 128;

    struct Fade
    {
        int32_t length = 0;
        int32_t remaining = 0;
        float gain = 1.0f;
        float endGain = 1.0f;
        float step = 0.0f;
    };

    void prepare(int maxBlock, double sampleRate);
    void reset();

    /** Hands a response to the stage; it switches in at a later beginBlock. With hold set the
        switch waits one further block. */
    void handOver(const FirSpectra* response, bool hold);

    /** The response the next block runs: the one taking over when it is ready, the pending one
        when it switches in there at once, else the current one (null: the fallback filter). */
    const FirSpectra* upcoming() const
    {
        if (incoming != nullptr)
            return incomingReady[0] && incomingReady[1] ? incoming : current;
        return pending != nullptr && !fading[0] && !fading[1] && hold == 0 && !takesOverInSteps() ? pending : current;
    }

    void beginBlock();
    /** A stage that has played nothing since prepare takes its pending response as the current
        one at once: no hold, no fade from the fallback filter. */
    void startWithPending();
    /** A pending response becomes the current one at once, without the stage's own fade, on
        cleared histories: while the stage is not heard, or when the owner fades to it from
        another stage. */
    void takePendingAtOnce();

    /** One channel through one response, or through the fallback filter when there is none. A
        donor is a channel state of this stage that ran the same input before in this call: its
        later level's spectra serve this one's (UniformEngine::processLate). */
    void runEngine(FirChannelState& channelState, const FirSpectra* response, const float* input, float* output, int n,
                   RealFFT& headFft, RealFFT& tailFft, int channel, const FirChannelState* donor = nullptr);

    /** One channel with crossfade and the non-finite guard; input and output may be the same. */
    void processChannel(int channel, const float* input, float* output, int n, RealFFT& headFft, RealFFT& tailFft);

    /** True when the pending response would take over in steps (UniformEngine::beginTakeOver)
        rather than at once: the one in force has a later level whose history costs more to carry at once
        than a block may spend on it. */
    bool takesOverInSteps() const;

    /** True while the slot is the current, pending or incoming response, or the previous one
        during a fade. */
    bool references(const FirSpectra* slot) const;

    /** Hop of the head engines: the power of two at or above the maximum block. */
    int headHop() const { return headHopFor(maxBlock); }
    static int headHopFor(int maxBlock);

    /** A stage that runs the same responses over the same input before this one in each block
        (the engine's own stage, for a shadow lane's): hops it ran already are taken over. */
    const FirStage* twin = nullptr;

    int32_t maxBlock = 0;
    double sampleRate = 0.0;
    const FirSpectra* current = nullptr;
    const FirSpectra* previous = nullptr;
    const FirSpectra* pending = nullptr;
    int32_t hold = 0;
    int32_t activeBank = 0;
    bool fading[2] = {false, false};
    int32_t switchCount = 0;
    int32_t sinceSwitch = 0;               // frames run since the last switch (saturating): a quick fade when close
    bool carryPending[2] = {false, false}; // the channel's next call first carries the input faded out of over
    // A response that takes over the one in force a share at a time, in the other bank, before
    // it fades in (where the later level's hop spans blocks and the history is long), and the
    // channels that stand where the one in force stands (they then run along each block).
    const FirSpectra* incoming = nullptr;
    bool incomingReady[2] = {false, false};
    FirChannelState channels[2][2]; // [bank][channel]
    Fade fades[2];
    float fallbackTaps[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    int32_t fallbackCount = 1;

    // Scratch of the audio thread: the previous response's output during a fade, the fade gains,
    // and the mid and side signals of the routing front end.
    float fadeScratch[maxBlockFrames];
    float gainScratch[maxBlockFrames];
    float midScratch[maxBlockFrames];
    float sideScratch[maxBlockFrames];

private:
    /** Makes the pending response the current one in the other bank; the one fading out (null:
        none) is kept as the previous one, and the channels fade over the stage's fade when asked. */
    void switchToPending(const FirSpectra* fadingOut, bool faded);
    void configureChannel(FirChannelState& channelState, const FirSpectra* response, int channel);
    /** The channel's new response, just switched in over a fade, goes on from the input the
        response faded out of ran (its convolvers' history), as if it had run all along. */
    void carryHistory(int channel, RealFFT& headFft, RealFFT& tailFft);
    /** The pending response begins to take over in the other bank (see incoming); false, with
        it pending again, where a channel's layout does not allow it. */
    bool beginIncoming();
    /** The incoming response, standing where the one in force stands, fades in. */
    void switchToIncoming();
    /** A take-over under way is given up (the one in force was cleared): the response is
        pending again, unless a newer one is. */
    void dropIncoming();
    /** Both channels' fades for a switch (over the stage's own fade when asked). */
    void startFades(bool faded, int32_t since);
    void runFallback(FirChannelState& channelState, const float* input, float* output, int n);
};

/** The hearing-correction entry: begins the block and runs both channels in place with
    left/right or mid/side routing. n is at most 8192. */
void hcFirProcess(FirStage& stage, RealFFT& headFft, RealFFT& tailFft, float* left, float* right, int n,
                  const SosRouting& routing);

} // namespace onyr
