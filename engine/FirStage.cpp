#include "engine/FirStage.h"

#include "engine/StageCrossfade.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace onyr
{

namespace
{
int powerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n && p < UniformEngine::maxHop)
        p <<= 1;
    return p;
}

// Whether any of the n values is infinite or NaN: the magnitude bits of such a value exceed
// those of the largest finite float. Read without an early exit, so the loop runs in vector lanes.
bool anyNonFinite(const float* values, int n)
{
    int32_t bad = 0;
    for (int k = 0; k < n; ++k)
    {
        int32_t bits;
        std::memcpy(&bits, values + k, sizeof(bits));
        bad |= (bits & 0x7fffffff) > 0x7f7fffff ? 1 : 0;
    }
    return bad != 0;
}
} // namespace

void FirChannelState::clear()
{
    head.clear();
    tail.clear();
    history[0] = history[1] = history[2] = 0.0f;
}

int FirStage::headHopFor(int maxBlockFramesIn)
{
    return powerOfTwoAtLeast(std::clamp(maxBlockFramesIn, 1, maxBlockFrames));
}

void FirStage::prepare(int maxBlockIn, double sampleRateIn)
{
    maxBlock = std::clamp(maxBlockIn, 1, maxBlockFrames);
    sampleRate = sampleRateIn;
    current = previous = pending = nullptr;
    hold = 0;
    activeBank = 0;
    fading[0] = fading[1] = false;
    carryPending[0] = carryPending[1] = false;
    incoming = nullptr;
    incomingReady[0] = incomingReady[1] = false;
    switchCount = 0;
    const int hop = headHop();
    for (auto& bank : channels)
        for (auto& channelState : bank)
        {
            channelState.head.configure(hop, 0, nullptr);
            channelState.tail.configure(tailHop, 0, nullptr);
            channelState.history[0] = channelState.history[1] = channelState.history[2] = 0.0f;
        }
    const int fadeLength = sampleRate > 0.0 ? static_cast<int>(std::floor(0.05 * sampleRate)) : 0;
    for (auto& fade : fades)
        fade = Fade{fadeLength, 0, 1.0f, 1.0f, 0.0f};
    sinceSwitch = StageCrossfade::quickWithin * fadeLength;

    const long rate = std::lround(sampleRate);
    std::fill(std::begin(fallbackTaps), std::end(fallbackTaps), 0.0f);
    switch (rate)
    {
        case 48000:
            fallbackTaps[0] = 0.7669379f;
            fallbackCount = 1;
            break;
        case 88200:
            fallbackTaps[0] = 0.1464466f;
            fallbackTaps[1] = 0.3661165f;
            fallbackCount = 2;
            break;
        case 96000:
            fallbackTaps[0] = 0.11781937f;
            fallbackTaps[1] = 0.31696326f;
            fallbackCount = 2;
            break;
        case 176400:
            fallbackTaps[0] = 0.024407769f;
            fallbackTaps[1] = 0.09013322f;
            fallbackTaps[2] = 0.15006581f;
            fallbackTaps[3] = 0.16025452f;
            fallbackCount = 4;
            break;
        case 192000:
            fallbackTaps[0] = 0.019510403f;
            fallbackTaps[1] = 0.074018106f;
            fallbackTaps[2] = 0.12878436f;
            fallbackTaps[3] = 0.14711124f;
            fallbackCount = 4;
            break;
        default:
            fallbackTaps[0] = 1.0f;
            fallbackCount = 1;
            break;
    }
}

void FirStage::reset()
{
    for (auto& fade : fades)
    {
        fade.gain = 1.0f;
        fade.endGain = 1.0f;
        fade.remaining = 0;
    }
    channels[activeBank][0].clear();
    channels[activeBank][1].clear();
    fading[0] = fading[1] = false;
    carryPending[0] = carryPending[1] = false;
    dropIncoming();
    previous = nullptr;
}

void FirStage::handOver(const FirSpectra* response, bool holdIn)
{
    pending = response;
    hold = holdIn ? 1 : 0;
}

void FirStage::configureChannel(FirChannelState& channelState, const FirSpectra* response, int channel)
{
    const int hop = headHop();
    const int size = UniformEngine::fftSizeForHop(hop);
    // A slot cut for another transform layout (the engine was re-prepared with another block
    // since) is not played: the stage runs its fallback filter until the slot is cut again.
    const bool usable = response != nullptr && (response->headSize == 0 || response->headSize == size);
    if (!usable)
    {
        channelState.head.configure(hop, 0, nullptr);
        channelState.tail.configure(tailHop, 0, nullptr);
    }
    else
    {
        channelState.head.configure(hop, response->headSegments,
                                    channel == 0 ? response->headLeft : response->headRight);
        const int tail = powerOfTwoAtLeast(std::max<int>(response->headLengthLimit, 1));
        if (response->tailSegments > 0)
            channelState.tail.configure(tail, response->tailSegments,
                                        channel == 0 ? response->tailLeft : response->tailRight);
        else
            channelState.tail.configure(tail, 0, nullptr);
    }
    channelState.history[0] = channelState.history[1] = channelState.history[2] = 0.0f;
}

void FirStage::beginBlock()
{
    // A response that has taken over the one in force fades in.
    if (incoming != nullptr && incomingReady[0] && incomingReady[1])
        switchToIncoming();
    if (pending != nullptr && (fading[0] || fading[1]))
    {
        // A fade still running ends soon, as a quick one would: the response waiting follows it.
        for (auto& fade : fades)
        {
            const int32_t quick = std::max<int32_t>(fade.length / StageCrossfade::quickShare, 1);
            if (fade.remaining > quick)
            {
                fade.remaining = quick;
                fade.step = (fade.endGain - fade.gain) / static_cast<float>(quick);
            }
        }
    }
    if (pending != nullptr && incoming == nullptr && !fading[0] && !fading[1] && hold == 0)
    {
        // The response in force fades out over the stage's own fade, once the new one has
        // taken over from it: at once, or where that costs more than a block may spend, in steps.
        if (!takesOverInSteps() || !beginIncoming())
            switchToPending(current, true);
    }
    if (hold > 0)
        --hold;
}

bool FirStage::takesOverInSteps() const
{
    if (pending == nullptr || current == nullptr || pending->tailSegments < 1)
        return false;
    const int tailHopOfPending = powerOfTwoAtLeast(std::max<int>(pending->headLengthLimit, 1));
    bool costly = false;
    for (const FirChannelState& channelState : channels[activeBank])
    {
        const UniformEngine& from = channelState.tail;
        if (from.segments < 1 || from.response == nullptr || from.hop != tailHopOfPending)
            return false;
        costly = costly || from.takeOverWork(true) > from.takeOverAllowance(maxBlock);
    }
    return costly;
}

bool FirStage::beginIncoming()
{
    incoming = pending;
    pending = nullptr;
    bool begun = true;
    for (int channel = 0; channel < 2; ++channel)
    {
        FirChannelState& spare = channels[activeBank ^ 1][channel];
        configureChannel(spare, incoming, channel);
        begun = begun && spare.tail.beginTakeOver(channels[activeBank][channel].tail, maxBlock);
        spare.head.takingOver = true;
        incomingReady[channel] = false;
    }
    if (!begun)
        dropIncoming();
    return begun;
}

void FirStage::switchToIncoming()
{
    activeBank ^= 1;
    previous = current;
    current = incoming;
    incoming = nullptr;
    incomingReady[0] = incomingReady[1] = false;
    ++switchCount;
    const int32_t since = sinceSwitch;
    sinceSwitch = 0;
    carryPending[0] = carryPending[1] = false;
    startFades(true, since);
}

void FirStage::dropIncoming()
{
    if (incoming == nullptr)
        return;
    if (pending == nullptr)
        pending = incoming;
    incoming = nullptr;
    incomingReady[0] = incomingReady[1] = false;
    for (FirChannelState& spare : channels[activeBank ^ 1])
        spare.head.takingOver = spare.tail.takingOver = false;
}

void FirStage::startWithPending()
{
    if (pending == nullptr || current != nullptr || switchCount != 0)
        return;
    takePendingAtOnce();
}

void FirStage::takePendingAtOnce()
{
    dropIncoming();
    if (pending == nullptr)
        return;
    hold = 0;
    switchToPending(nullptr, false);
}

void FirStage::switchToPending(const FirSpectra* fadingOut, bool faded)
{
    activeBank ^= 1;
    previous = fadingOut;
    current = pending;
    pending = nullptr;
    ++switchCount;
    const int32_t since = sinceSwitch;
    sinceSwitch = 0;
    for (int channel = 0; channel < 2; ++channel)
    {
        configureChannel(channels[activeBank][channel], current, channel);
        // Faded in from a response, the new one starts from the input that one ran: cleared, it
        // would miss, once the fade has ended, the part of its response longer ago than the
        // switch. Done in the channel's next call, which has the transforms.
        carryPending[channel] = faded && fadingOut != nullptr;
    }
    startFades(faded, since);
}

void FirStage::startFades(bool faded, int32_t since)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        Fade& fade = fades[channel];
        if (faded && fade.length > 0)
        {
            // A response that follows the last one closely (a setting moving) fades in quickly.
            const int32_t frames = StageCrossfade::fadeFrames(fade.length, since);
            fade.gain = 1.0f;
            fade.endGain = 0.0f;
            fade.remaining = frames;
            fade.step = -1.0f / static_cast<float>(frames);
            fading[channel] = true;
        }
        else
        {
            // No fade at all: the new response plays at once and nothing stays marked.
            fade.gain = 0.0f;
            fade.endGain = 0.0f;
            fade.remaining = 0;
            fading[channel] = false;
        }
    }
}

void FirStage::carryHistory(int channel, RealFFT& headFft, RealFFT& tailFft)
{
    const FirChannelState& from = channels[activeBank ^ 1][channel];
    FirChannelState& to = channels[activeBank][channel];
    if (to.head.continueFrom(from.head, false, headFft) && to.tail.segments > 0)
        to.tail.continueFrom(from.tail, true, tailFft);
}

void FirStage::runFallback(FirChannelState& channelState, const float* input, float* output, int n)
{
    float* h = channelState.history;
    if (fallbackCount <= 1)
    {
        const float tap = fallbackTaps[0];
        if (tap == 1.0f)
        {
            if (input != output)
                std::memcpy(output, input, sizeof(float) * static_cast<size_t>(n));
        }
        else
        {
            for (int i = 0; i < n; ++i)
                output[i] = tap * input[i];
        }
        return;
    }
    const float t0 = fallbackTaps[0], t1 = fallbackTaps[1], t2 = fallbackTaps[2], t3 = fallbackTaps[3];
    for (int i = 0; i < n; ++i)
    {
        const float x = input[i];
        output[i] = t0 * x + t1 * h[0] + t2 * h[1] + t3 * h[2];
        h[2] = h[1];
        h[1] = h[0];
        h[0] = x;
    }
}

void FirStage::runEngine(FirChannelState& channelState, const FirSpectra* response, const float* input, float* output,
                         int n, RealFFT& headFft, RealFFT& tailFft, int channel, const FirChannelState* donor)
{
    if (n < 1)
        return;
    if (response == nullptr || response->headSegments == 0 || channelState.head.segments == 0)
    {
        runFallback(channelState, input, output, n);
        return;
    }
    UniformEngine& tail = channelState.tail;
    const bool hasTail = response->tailSegments > 0 && tail.segments > 0;
    const UniformEngine* headTwin = nullptr;
    const UniformEngine* tailTwin = nullptr;
    const UniformEngine* tailDonor = donor != nullptr ? &donor->tail : nullptr;
    if (twin != nullptr)
    {
        for (const auto& bank : twin->channels)
        {
            // A bank still taking over (not run yet) has computed nothing to take.
            if (bank[channel].head.response == channelState.head.response && !bank[channel].head.takingOver)
                headTwin = &bank[channel].head;
            if (hasTail && bank[channel].tail.response == tail.response && !bank[channel].tail.takingOver)
                tailTwin = &bank[channel].tail;
        }
        // Whatever the twin plays, its bank in force ran this input first.
        if (tailDonor == nullptr)
            tailDonor = &twin->channels[twin->activeBank][channel].tail;
    }
    // The tail runs one tail hop late, which is exactly the offset of its first tap.
    bool tailDone = false;
    if (hasTail && tailTwin != nullptr)
        for (const auto& bank : twin->channels)
            if (&bank[channel].tail == tailTwin)
                tailDone = tail.keepInStepWith(*tailTwin, input, n, bank[channel].tailOutput, channelState.tailOutput);
    if (hasTail && !tailDone)
        tail.processLate(input, channelState.tailOutput, n, tailFft, tailTwin, tailDonor);
    channelState.head.processSamples(input, output, n, headFft, headTwin);
    if (hasTail)
        for (int i = 0; i < n; ++i)
            output[i] += channelState.tailOutput[i];
}

void FirStage::processChannel(int channel, const float* input, float* output, int n, RealFFT& headFft, RealFFT& tailFft)
{
    if (channel < 0 || channel > 1 || n < 1)
        return;
    if (channel == 0)
        sinceSwitch = std::min<int32_t>(StageCrossfade::quickWithin * fades[0].length, sinceSwitch + n);
    if (carryPending[channel])
    {
        carryPending[channel] = false;
        carryHistory(channel, headFft, tailFft);
    }
    const int chunkLimit = std::max<int>(maxBlock, 1);
    Fade& fade = fades[channel];
    int done = 0;
    while (done < n)
    {
        const int m = std::min(n - done, chunkLimit);
        const float* x = input + done;
        float* y = output + done;
        FirChannelState& active = channels[activeBank][channel];
        if (fade.remaining <= 0)
        {
            // A response that has taken over runs along, unheard, until it fades in.
            const bool along = incoming != nullptr && incomingReady[channel];
            if (along)
                runEngine(channels[activeBank ^ 1][channel], incoming, x, fadeScratch, m, headFft, tailFft, channel);
            runEngine(active, current, x, y, m, headFft, tailFft, channel,
                      along ? &channels[activeBank ^ 1][channel] : nullptr);
        }
        else
        {
            for (int k = 0; k < m; ++k)
            {
                if (fade.remaining > 0)
                {
                    const bool last = fade.remaining == 1;
                    --fade.remaining;
                    fade.gain = last ? fade.endGain : fade.gain + fade.step;
                }
                else
                {
                    fade.gain = fade.endGain;
                }
                gainScratch[k] = fade.gain;
            }
            FirChannelState& other = channels[activeBank ^ 1][channel];
            const FirSpectra* outgoing = fading[channel] ? previous : nullptr;
            runEngine(other, outgoing, x, fadeScratch, m, headFft, tailFft, channel);
            runEngine(active, current, x, y, m, headFft, tailFft, channel, &other);
            for (int k = 0; k < m; ++k)
            {
                const float g = gainScratch[k];
                y[k] = fadeScratch[k] * g + y[k] * (1.0f - g);
            }
            if (fade.remaining <= 0)
                fading[channel] = false;
        }

        if (anyNonFinite(y, m))
        {
            std::memset(y, 0, sizeof(float) * static_cast<size_t>(m));
            fade.gain = 1.0f;
            fade.endGain = 1.0f;
            fade.remaining = 0;
            active.clear();
            fading[channel] = false;
            dropIncoming(); // what it took over from is gone: it begins again
        }
        done += m;
    }

    // A response taking over does a share of it once the one in force has run the call; a
    // channel that stands where that one stands carries its first level over at once.
    if (incoming != nullptr && !incomingReady[channel])
    {
        FirChannelState& spare = channels[activeBank ^ 1][channel];
        const FirChannelState& active = channels[activeBank][channel];
        if (spare.tail.continueTakeOver(active.tail, spare.tail.takeOverAllowance(n), maxBlock, tailFft))
        {
            spare.head.takingOver = false;
            spare.head.continueFrom(active.head, false, headFft);
            incomingReady[channel] = true;
        }
    }
}

bool FirStage::references(const FirSpectra* slot) const
{
    if (slot == nullptr)
        return false;
    if (slot == current || slot == pending || slot == incoming)
        return true;
    return slot == previous && (fading[0] || fading[1]);
}

void hcFirProcess(FirStage& stage, RealFFT& headFft, RealFFT& tailFft, float* left, float* right, int n,
                  const SosRouting& routing)
{
    stage.beginBlock();
    n = std::min(n, FirStage::maxBlockFrames);
    if (n < 1)
        return;
    if (!routing.midSide)
    {
        stage.processChannel(0, left, left, n, headFft, tailFft);
        stage.processChannel(1, right, right, n, headFft, tailFft);
        return;
    }
    float* mid = stage.midScratch;
    float* side = stage.sideScratch;
    if (!routing.angleMode)
    {
        constexpr float k = 0.70710677f;
        for (int i = 0; i < n; ++i)
        {
            mid[i] = (left[i] + right[i]) * k;
            side[i] = (left[i] - right[i]) * k;
        }
        stage.processChannel(0, mid, mid, n, headFft, tailFft);
        stage.processChannel(1, side, side, n, headFft, tailFft);
        for (int i = 0; i < n; ++i)
        {
            left[i] = (mid[i] + side[i]) * k;
            right[i] = (mid[i] - side[i]) * k;
        }
        return;
    }
    const float t = std::clamp(routing.angle, 0.0f, 1.0f) * 0.5f * 1.5707964f;
    const float b = std::clamp(routing.blend, -1.0f, 1.0f);
    const float c = std::cos(t);
    const float s = std::sin(t);
    const float sideGain = (1.0f + b) * s;
    for (int i = 0; i < n; ++i)
    {
        mid[i] = (left[i] + right[i]) * c;
        side[i] = (left[i] - right[i]) * s;
    }
    stage.processChannel(0, mid, mid, n, headFft, tailFft);
    stage.processChannel(1, side, side, n, headFft, tailFft);
    for (int i = 0; i < n; ++i)
    {
        left[i] = mid[i] * c + sideGain * side[i];
        right[i] = mid[i] * c - sideGain * side[i];
    }
}

} // namespace onyr
