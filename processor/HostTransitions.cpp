/*
 * Answers the host's questions about layout, latency and tail length, and hides the clicks when a
 * part of the chain is switched. Design callbacks leave each stage's latest filter data in
 * designs, from which tailSeconds works out how long sound rings on after the input stops.
 * prepareFades sizes the shared buffers and settles the fades, so it has to run before the block
 * functions. In a block, the begin call of a limiter or stage saves what the fade needs and the
 * matching end call mixes old and new sound. The stages share one dry buffer and one weight array,
 * so each begin and end pair must be finished before the next stage begins.
 */
#include "processor/HostTransitions.h"

#include "processor/HearingCorrectionDesign.h"
#include "processor/LimiterLookahead.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/host/OnyrPortEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The fallback stands in both for a missing tree and for an id the tree does not know, so callers
// can ask about a stage that was never created.
float rawValue(juce::AudioProcessorValueTreeState* tree, const char* id, float fallback)
{
    if (tree == nullptr)
        return fallback;
    const auto* value = tree->getRawParameterValue(id);
    return value != nullptr ? value->load() : fallback;
}

// FIR lengths of the two stages' size choices: 4096 doubled per index, at most 65536.
double firTaps(float index)
{
    // The index arrives as a float parameter and is cut to a whole number: 2.0 gives 4096 << 2 =
    // 16384 taps, and 7.0 is held at 4, giving 65536. The clamp also keeps the shift from running
    // past the sizes on offer.
    const int i = std::clamp(static_cast<int>(index), 0, 4);
    return static_cast<double>(4096 << i);
}

// -100 dBFS, where an impulse response counts as died away; and the longest decay counted.
constexpr double kSilent = 1.0e-5;
constexpr double kLongestDecaySeconds = 2.0;
} // namespace

HostTransitions::HostTransitions(ONYRLimiterAudioProcessor& owner) : processor(owner) {}

// Accepts mono to mono, mono to stereo and stereo to stereo. Stereo to mono is refused, and so is
// a layout with a second input or output bus, whatever its main buses are.
bool HostTransitions::supportsLayout(const juce::AudioProcessor::BusesLayout& layouts)
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    if (layouts.inputBuses.size() > 1 || layouts.outputBuses.size() > 1)
        return false;
    return (in == mono && (out == mono || out == stereo)) || (in == stereo && out == stereo);
}

// Mono in with stereo out counts as two fed channels, because spreadMonoInput fills the second
// one. The two conditions on the main buses have to stay alike, or the chain would process a
// channel nobody filled.
int HostTransitions::fedChannels(const juce::AudioProcessor& processor)
{
    const int inputs = processor.getMainBusNumInputChannels();
    return inputs == 1 && processor.getMainBusNumOutputChannels() >= 2 ? 2 : processor.getTotalNumInputChannels();
}

// With a mono input the host's signal is in channel 0 alone, so it is copied to channel 1 before
// the chain treats the block as stereo. A buffer with fewer than two channels is left as it is.
void HostTransitions::spreadMonoInput(const juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    if (processor.getMainBusNumInputChannels() == 1 && processor.getMainBusNumOutputChannels() >= 2
        && buffer.getNumChannels() >= 2)
        buffer.copyFrom(1, 0, buffer, 0, 0, buffer.getNumSamples());
}

// Wraps the design callbacks that are already set: each wrapper records the design first and then
// passes it on to the earlier callback. Calling this again would stack a second wrapper and record
// each design twice. The wrappers hold this object's pointer, so it must outlive their use.
void HostTransitions::observeDesigns()
{
    if (auto* correction = processor.getConvolutionProcessor())
    {
        auto sos = std::move(correction->onSosDesign);
        correction->onSosDesign = [this, sos](const std::array<double, 93>& b0, const std::array<double, 93>& a0,
                                              const std::array<double, 93>& b1, const std::array<double, 93>& a1,
                                              double rate) {
            // The coefficients belong to the oversampled rate, not to the rate the callback
            // reports, so the design rate is worked out from the current oversampling choice. With
            // the wrong rate the decay in samples would turn into wrong seconds.
            const int oversample = static_cast<int>(rawValue(processor.getConvolutionTree(), "sosOversample", 1.0f));
            noteSosDesign(0, b0, a0, b1, a1, HearingCorrectionDesign::sosDesignRate(rate, oversample));
            if (sos)
                sos(b0, a0, b1, a1, rate);
        };
        auto fir = std::move(correction->onFirDesign);
        correction->onFirDesign = [this, fir](const ConvolutionProcessor::FirInstall& install) {
            // The worker measured the decay: the install scans no samples here.
            if (install.sampleRate > 0.0)
                designs[0].firSeconds.store(install.decaySeconds);
            if (fir)
                fir(install);
        };
    }
    if (auto* postDsp = processor.getPostDSPEQProcessor())
    {
        auto sos = std::move(postDsp->onSosDesigned);
        postDsp->onSosDesigned = [this, sos](const std::array<double, 93>& b0, const std::array<double, 93>& a0,
                                             const std::array<double, 93>& b1, const std::array<double, 93>& a1,
                                             double rate) {
            const int oversample =
                static_cast<int>(rawValue(processor.getPostDSPTree(), "postdsp_sos_oversample", 1.0f));
            noteSosDesign(1, b0, a0, b1, a1, HearingCorrectionDesign::sosDesignRate(rate, oversample));
            if (sos)
                sos(b0, a0, b1, a1, rate);
        };
        auto fir = std::move(postDsp->onFirDesigned);
        postDsp->onFirDesigned = [this, fir](const FirDesignInstall& install) {
            if (install.sampleRate > 0.0)
                designs[1].firSeconds.store(install.decaySeconds);
            if (fir)
                fir(install);
        };
    }
}

// The time limit is given to each stage in turn, so two stuck workers could hold the caller for up
// to 40 seconds.
void HostTransitions::settleDesigns()
{
    // A design takes well under a second; the bound only keeps a stuck worker from stopping the host.
    constexpr int timeoutMs = 20000;
    if (auto* correction = processor.getConvolutionProcessor())
        correction->settleDesign(timeoutMs);
    if (auto* postDsp = processor.getPostDSPEQProcessor())
        postDsp->settleDesign(timeoutMs);
}

void HostTransitions::serviceDesignsWithoutBlocks()
{
    if (auto* correction = processor.getConvolutionProcessor())
        correction->serviceDesignPipeline();
    if (auto* postDsp = processor.getPostDSPEQProcessor())
        postDsp->serviceDesignPipeline();
}

// Prepares the processor again with the rate and block size it already has, so that restored
// settings take effect. Before the first prepare there is no rate or block size and nothing
// happens; the host's own prepare comes later.
void HostTransitions::prepareRestoredState()
{
    const double rate = processor.preparedSampleRate.load();
    const int block = processor.preparedBlockCapacity;
    if (!(rate > 0.0) || block < 1)
        return;
    // suspendProcessing waits for a block in progress; the plug-in wrappers and the standalone
    // holder then leave the processor alone (they read the suspension under the callback lock).
    const bool wasSuspended = processor.isSuspended();
    processor.suspendProcessing(true);
    processor.prepareToPlay(rate, block);
    // Puts back the earlier suspension instead of always lifting it, so a processor that was
    // suspended before the call stays suspended.
    processor.suspendProcessing(wasSuspended);
}

// Chooses between the chain's own latency sum and the one the port engine reports. The engine's
// figure counts when the engine exists, is selected and can give its breakdown; otherwise
// chainTotal is returned and the stage latencies stay untouched.
int HostTransitions::preparedLatency(int chainTotal)
{
    auto* engine = processor.getPortEngine();
    if (engine == nullptr || processor.coreEngineSelected.load() != 1)
        return chainTotal;
    onyr_dsp_latency_breakdown breakdown{};
    if (!engine->bridge.latencyBreakdown(breakdown))
        return chainTotal;
    // The per-stage figures are replaced together with the total, so that they describe the same
    // engine as the returned value.
    processor.lookaheadLatency = breakdown.limiter_lookahead;
    processor.correctionLatency = breakdown.hearing_correction;
    processor.postEqLatency = breakdown.post_dsp;
    processor.crossfeedLatency = breakdown.crossfeed;
    return std::max(breakdown.engine_total, 0);
}

// Predicts the latency from the parameters alone, stage by stage, so it can be told before the
// chain has been prepared with them. Each branch has to follow what its stage really delays by, or
// the host would compensate by the wrong amount.
int HostTransitions::expectedLatency(double rate) const
{
    if (!(rate > 0.0))
        return 0;
    MultibandParameterSnapshot snapshot;
    processor.captureEffectiveSnapshot(snapshot);
    int total = limiterLookaheadSamples(snapshot, rate);

    auto* correction = processor.getConvolutionTree();
    if (rawValue(correction, "hearingCorrectionEnabled", 0.0f) > 0.5f)
    {
        // Second-order sections cost just the delay of their resampling. An FIR delays by half its
        // length when stdHq is below 0.5: size index 2 means 16384 taps and so 8192 samples. With
        // stdHq at 0.5 or above the FIR adds nothing.
        if (rawValue(correction, "useSOSFilters", 0.0f) > 0.5f)
            total += HearingCorrectionDesign::sosSrcLatencySamples(
                static_cast<int>(rawValue(correction, "sosOversample", 1.0f)), rate);
        else if (rawValue(correction, "stdHq", 1.0f) < 0.5f)
            total += static_cast<int>(firTaps(rawValue(correction, "firSize", 2.0f))) / 2; // linear phase
    }
    auto* crossfeed = processor.getCrossfeedTree();
    if (rawValue(crossfeed, "cf_enabled", 0.0f) > 0.5f)
    {
        // An enabled crossfeed costs one sample even when bypassed or without a target rate; with
        // a target rate of 1 or more the resampling delay comes on top.
        if (rawValue(crossfeed, "cf_bypass", 0.0f) > 0.5f || rawValue(crossfeed, "cf_targetSampleRate", 0.0f) < 1.0f)
            total += 1;
        else
            total += 1 + HearingCorrectionDesign::sosSrcLatencySamples(1, rate);
    }
    if (const auto* postDsp = processor.getPostDSPEQProcessor())
        total += postDsp->getReportedLatencySamples();
    return total;
}

void HostTransitions::announceLatency(double rate)
{
    const int total = expectedLatency(rate);
    // Both the stored value and the one the host was given must match before the call is skipped,
    // since either may have been changed separately.
    if (total == processor.reportedLatency.load() && total == processor.getLatencySamples())
        return;
    // The stored values are set before setLatencySamples, because that call can notify the host at
    // once and a callback from it should already find the new latency.
    processor.requestedLatency.store(total);
    processor.publishedLatency.store(total);
    processor.reportedLatency.store(total);
    processor.setLatencySamples(total);
}

// Tells both design stages whether this is an offline render, where a block may wait for a
// finished filter; in real time it must not. It is set per block because the host can change the
// mode between blocks.
void HostTransitions::beginBlock()
{
    const bool offline = processor.isNonRealtime();
    if (auto* correction = processor.getConvolutionProcessor())
        correction->waitForDesigns.store(offline, std::memory_order_release);
    if (auto* postDsp = processor.getPostDSPEQProcessor())
        postDsp->waitForDesigns.store(offline, std::memory_order_release);
}

// Hands a design to the tail reader without a lock, through three slots: one belongs to the
// writer, one to the reader and one is shared. A design that was not yet read is replaced by the
// newer one. There may be one writer per stage at a time.
void HostTransitions::noteSosDesign(int stage, const std::array<double, 93>& leftB, const std::array<double, 93>& leftA,
                                    const std::array<double, 93>& rightB, const std::array<double, 93>& rightA,
                                    double designRate) noexcept
{
    if (stage < 0 || stage > 1 || !(designRate > 0.0))
        return;
    auto& d = designs[static_cast<size_t>(stage)];
    auto& slot = d.sosSlots[static_cast<size_t>(d.sosWriter)];
    slot.leftB = leftB;
    slot.leftA = leftA;
    slot.rightB = rightB;
    slot.rightA = rightA;
    slot.rate = designRate;
    // Publishes the filled slot with bit 4 as the mark for fresh data and takes the shared slot in
    // exchange. With writer slot 0 and shared slot 1, the shared value becomes 4 and the writer
    // goes on with slot 1. The mask removes the mark of a design nobody fetched.
    d.sosWriter = d.sosShared.exchange(d.sosWriter | 4, std::memory_order_acq_rel) & 3;
}

// The reader's half of the exchange. It moves the reader index and the cached seconds although the
// method is const, so callers must hold readerLock, as tailSeconds does.
double HostTransitions::sosSecondsOf(int stage) const
{
    auto& d = const_cast<StageDesign&>(designs[static_cast<size_t>(stage)]);
    // The decay is simulated only when a fresh design is there; repeated questions from the host
    // get the cached result.
    if ((d.sosShared.load(std::memory_order_acquire) & 4) != 0)
    {
        // Giving back the old reader slot without bit 4 marks the design as taken. If the writer
        // publishes another one between the load and this exchange, the newer one is received.
        d.sosReader = d.sosShared.exchange(d.sosReader, std::memory_order_acq_rel) & 3;
        const auto& slot = d.sosSlots[static_cast<size_t>(d.sosReader)];
        // The two ears can have different filters, so the one that rings longer decides.
        d.sosSeconds = std::max(sosDecaySeconds(slot.leftB, slot.leftA, slot.rate),
                                sosDecaySeconds(slot.rightB, slot.rightA, slot.rate));
    }
    return d.sosSeconds;
}

// Scans from the end for the last tap above -100 dBFS: with that tap at index 4800 and a rate of
// 48000 the decay is 0.1 s. An empty or wholly silent response gives 0.
double HostTransitions::firDecaySeconds(const std::vector<float>& taps, double rate)
{
    if (!(rate > 0.0))
        return 0.0;
    for (size_t i = taps.size(); i-- > 0;)
        if (std::fabs(taps[i]) > kSilent)
            return static_cast<double>(i) / rate;
    return 0.0;
}

// The 93 values are three runs of 31, one section per column: b0 at j, b1 at 31 + j and b2 at 62 +
// j, with a0, a1 and a2 laid out the same way. The result is the time of the last sample above the
// threshold, at most about two seconds.
double HostTransitions::sosDecaySeconds(const std::array<double, 93>& b, const std::array<double, 93>& a, double rate)
{
    if (!(rate > 0.0))
        return 0.0;
    // The cascade's response to a full-scale impulse, section after section (transposed direct
    // form), until it has stayed below -100 dBFS for a while.
    struct Section
    {
        double b0, b1, b2, a1, a2, z1 = 0.0, z2 = 0.0;
    };
    std::array<Section, 31> sections{};
    int used = 0;
    for (int j = 0; j < 31; ++j)
    {
        const double a0 = a[static_cast<size_t>(j)];
        // A section that cannot be divided by its a0 is left out, which lets the signal through
        // unchanged. Used sections are packed at the front so the sample loop runs over those
        // alone.
        if (!std::isfinite(a0) || a0 == 0.0)
            continue;
        Section s{b[static_cast<size_t>(j)] / a0, b[static_cast<size_t>(31 + j)] / a0,
                  b[static_cast<size_t>(62 + j)] / a0, a[static_cast<size_t>(31 + j)] / a0,
                  a[static_cast<size_t>(62 + j)] / a0};
        if (!std::isfinite(s.b0) || !std::isfinite(s.b1) || !std::isfinite(s.b2) || !std::isfinite(s.a1)
            || !std::isfinite(s.a2))
            continue;
        sections[static_cast<size_t>(used++)] = s;
    }
    const int longest = static_cast<int>(kLongestDecaySeconds * rate);
    // The response must stay quiet for 50 ms, 2400 samples at 48 kHz, before the loop stops. A
    // ringing filter crosses zero again and again, so one quiet sample does not mean it has died
    // away.
    const int quietRun = std::max(1, static_cast<int>(0.05 * rate));
    int last = 0;
    for (int n = 0; n < longest && n - last < quietRun; ++n)
    {
        double x = n == 0 ? 1.0 : 0.0;
        for (int j = 0; j < used; ++j)
        {
            auto& s = sections[static_cast<size_t>(j)];
            const double y = s.b0 * x + s.z1;
            // z1 needs the z2 of the previous sample, so it must be updated before z2 is
            // overwritten.
            s.z1 = s.b1 * x - s.a1 * y + s.z2;
            s.z2 = s.b2 * x - s.a2 * y;
            x = y;
        }
        // A response that grows beyond all bounds belongs to an unstable cascade; it counts as the
        // longest decay.
        if (!std::isfinite(x))
            return kLongestDecaySeconds;
        if (std::fabs(x) > kSilent)
            last = n;
    }
    return static_cast<double>(last) / rate;
}

// Adds up the latency and the decays of the enabled stages. The sum is an upper estimate for
// stages in series, so the host does not cut off sound that is still ringing.
double HostTransitions::tailSeconds() const
{
    // Hosts may ask from more than one thread, and sosSecondsOf allows a single reader at a time.
    const std::lock_guard<std::mutex> lock(readerLock);
    double rate = processor.preparedSampleRate.load();
    if (!(rate > 0.0))
        rate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 48000.0;
    double seconds = std::max(processor.reportedLatency.load(), 0) / rate;

    auto* correctionTree = processor.getConvolutionTree();
    if (rawValue(correctionTree, "hearingCorrectionEnabled", 0.0f) > 0.5f)
    {
        const auto& d = designs[0];
        if (rawValue(correctionTree, "useSOSFilters", 0.0f) > 0.5f)
            seconds += sosSecondsOf(0);
        else
        {
            // A measured decay of 0 counts as not known, and the whole filter length stands in for
            // it: 16384 taps at 48 kHz give about 0.34 s.
            const double designed = d.firSeconds.load();
            seconds += designed > 0.0 ? designed : firTaps(rawValue(correctionTree, "firSize", 2.0f)) / rate;
        }
    }
    if (rawValue(processor.getCrossfeedTree(), "cf_enabled", 0.0f) > 0.5f)
        seconds += crossfeedTailSeconds;
    auto* postTree = processor.getPostDSPTree();
    const auto* postDsp = processor.getPostDSPEQProcessor();
    // The post EQ adds a tail only when a correction is loaded as well; being enabled is not
    // enough.
    if (rawValue(postTree, "postdsp_enabled", 0.0f) > 0.5f && postDsp != nullptr && postDsp->isCorrectionLoaded())
    {
        const auto& d = designs[1];
        if (rawValue(postTree, "postdsp_use_sos_filters", 0.0f) > 0.5f)
            seconds += sosSecondsOf(1);
        else
        {
            const double designed = d.firSeconds.load();
            seconds += designed > 0.0 ? designed : firTaps(rawValue(postTree, "postdsp_fir_size", 2.0f)) / rate;
        }
    }
    return seconds;
}

// ---- The host's bypass and the chain's ramps and crossfades --------------------------------------

void HostTransitions::processHostBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The block takes the normal path with the flag raised, so the chain can fade into the bypass
    // and keep its state instead of being cut off. The flag must be lowered again before the next
    // normal block.
    hostBypassActive = true;
    processor.processBlock(buffer, midi);
    hostBypassActive = false;
}

// Allocates here for the largest block, so that the block functions need no memory of their own; a
// larger block is later passed without a fade.
void HostTransitions::prepareFades(int channels, int block, bool bypassed)
{
    stageDry.setSize(std::max(channels, 2), std::max(block, 1), false, true, true);
    fadeWeights.assign(static_cast<size_t>(std::max(block, 1)), 1.0f);
    chainGain = onyr::GainRamp{};
    // The bypass starts settled on its present state, so playback does not open with a fade.
    chainBypass = bypassed ? onyr::FadeWeight{1.0f, 1.0f, 0.0f} : onyr::FadeWeight{0.0f, 0.0f, 0.0f};
    // Forgetting the stage states makes each stage's first block adopt its switch directly. The
    // loop below then lifts any filtering that an interrupted fade-out had left forced.
    chainStageKnown = {};
    for (int stage = 0; stage < 3; ++stage)
        forceStage(stage, false);
    auto& b = limiterBridge;
    b.input.setSize(2, LimiterBridge::ringLength, false, true, true);
    b.input.clear();
    b.write = 0;
    // A kind of -1 means no limiter has run yet, so the first block has no old type to fade from.
    b.kind = -1;
    b.toNew = onyr::FadeWeight{1.0f, 1.0f, 0.0f};
    std::memset(b.lastOut, 0, sizeof(b.lastOut));
}

void HostTransitions::beginChainLimiter(const juce::AudioBuffer<float>& buffer, int kind, int lookahead)
{
    auto& b = limiterBridge;
    const int n = buffer.getNumSamples();
    const int channels = std::min(buffer.getNumChannels(), 2);
    // The ring must hold the new block, the fitting window and up to 4095 samples of lookahead at
    // once; a longer block would overwrite history that is still to be read.
    if (b.input.getNumSamples() != LimiterBridge::ringLength || channels < 1
        || n > LimiterBridge::ringLength - LimiterBridge::fitLength - 4096)
        return;
    const int length = LimiterBridge::ringLength;
    lookahead = std::clamp(lookahead, 0, 4095);
    if (b.kind >= 0 && kind != b.kind)
    {
        // The old type's gain: the least-squares ratio of its last outputs to its delayed input.
        for (int c = 0; c < 2; ++c)
        {
            const float* ring = b.input.getReadPointer(std::min(c, channels - 1));
            double cross = 0.0, power = 0.0;
            for (int j = 0; j < LimiterBridge::fitLength; ++j)
            {
                // lookahead still holds the old type's value here, which lines each stored output
                // up with the input it came from. That is why the fields are updated after the
                // fit.
                int at = b.write - LimiterBridge::fitLength + j - b.lookahead;
                // The remainder of a negative number is negative in C++, so the length is added
                // and the remainder taken again: -5 becomes length - 5.
                at = ((at % length) + length) % length;
                cross += static_cast<double>(b.lastOut[c][j]) * ring[at];
                power += static_cast<double>(ring[at]) * ring[at];
            }
            // If the last outputs were half the delayed input, cross is half of power and the gain
            // is 0.5. Near silence the ratio means nothing and the gain is 0.
            b.gain[c] = power > 1.0e-12 ? static_cast<float>(cross / power) : 0.0f;
        }
        b.oldLookahead = b.lookahead;
        // The fade starts wholly on the old sound. A further change during a fade starts over,
        // with the gain fitted to the mixed output that was last heard.
        b.toNew.value = b.toNew.target = 0.0f;
        b.toNew.headFor(1.0f, onyr::SwitchFades::fadeLength(processor.getSampleRate()));
    }
    b.kind = kind;
    b.lookahead = lookahead;
    // endChainLimiter needs the place where this block begins, and write moves on below.
    b.blockStart = b.write;
    for (int c = 0; c < 2; ++c)
    {
        const float* in = buffer.getReadPointer(std::min(c, channels - 1));
        float* ring = b.input.getWritePointer(c);
        // The block is copied in two pieces when it runs over the end of the ring. A mono block
        // fills both ring channels, so a later stereo block finds history in each.
        const int first = std::min(n, length - b.write);
        std::memcpy(ring + b.write, in, sizeof(float) * static_cast<size_t>(first));
        std::memcpy(ring, in + first, sizeof(float) * static_cast<size_t>(n - first));
    }
    b.write = (b.write + n) % length;
}

void HostTransitions::endChainLimiter(juce::AudioBuffer<float>& buffer)
{
    auto& b = limiterBridge;
    const int n = buffer.getNumSamples();
    const int channels = std::min(buffer.getNumChannels(), 2);
    if (b.input.getNumSamples() != LimiterBridge::ringLength || channels < 1
        || static_cast<int>(fadeWeights.size()) < n)
        return;
    const int length = LimiterBridge::ringLength;
    if (b.toNew.moving())
    {
        b.toNew.advance(fadeWeights.data(), n);
        for (int c = 0; c < channels; ++c)
        {
            float* out = buffer.getWritePointer(c);
            const float* ring = b.input.getReadPointer(c);
            for (int i = 0; i < n; ++i)
            {
                const float w = fadeWeights[static_cast<size_t>(i)];
                if (w == 1.0f)
                    continue;
                const int at = ((b.blockStart + i - b.oldLookahead) % length + length) % length;
                const float old = b.gain[c] * ring[at];
                // At weight 0.25 an old sample of 0.8 and a new one of 0.4 give 0.8 - 0.4 * 0.25 =
                // 0.7.
                out[i] = w == 0.0f ? old : old + (out[i] - old) * w;
            }
        }
    }
    // The last outputs, for the fit at the next change.
    constexpr int fit = LimiterBridge::fitLength;
    // Kept after the mix and for each block, because a type change cannot be foreseen. A short
    // block shifts the window left by n and appends its samples, so the newest output is always
    // last; memmove is needed as the ranges can overlap.
    for (int c = 0; c < 2; ++c)
    {
        const float* out = buffer.getReadPointer(std::min(c, channels - 1));
        if (n >= fit)
            std::memcpy(b.lastOut[c], out + n - fit, sizeof(float) * fit);
        else
        {
            std::memmove(b.lastOut[c], b.lastOut[c] + n, sizeof(float) * static_cast<size_t>(fit - n));
            std::memcpy(b.lastOut[c] + fit - n, out, sizeof(float) * static_cast<size_t>(n));
        }
    }
}

// Hides steps in the chain's overall gain. The factor applied here ends at exactly 1, so it shapes
// the change from the old gain to the new one and does not apply the gain itself.
void HostTransitions::rampChainGain(juce::AudioBuffer<float>& work, const MultibandParameterSnapshot& s, bool leveling)
{
    if (work.getNumChannels() < 1)
        return;
    const auto toGain = [](float db) { return db <= -100.0f ? 0.0f : std::pow(10.0f, 0.05f * db); };
    const float drive = s.drive.load() + (leveling ? processor.adaptiveDriveDb.load() : 0.0f);
    // With the limiter bypassed the input and drive gains play no part. Otherwise -6 dB output, 0
    // dB drive and +6 dB input multiply to about 1, so moving level between them causes no ramp.
    const float gain = s.limiter_bypass.load() ? toGain(s.output.load())
                                               : toGain(s.output.load()) * toGain(drive) * toGain(s.input.load());
    const int n = work.getNumSamples();
    const double rate = processor.getSampleRate();
    chainGain.follow(gain, onyr::SwitchFades::rampLength(rate, n));
    float* left = work.getWritePointer(0);
    float* right = work.getNumChannels() > 1 ? work.getWritePointer(1) : nullptr;
    if (right != nullptr)
        chainGain.apply(left, right, n);
    else
    {
        // One channel.
        for (int i = 0; i < n && chainGain.remaining > 0; ++i)
        {
            // The last step sets 1 outright, so rounding in the added steps leaves no lasting gain
            // error.
            chainGain.factor = --chainGain.remaining == 0 ? 1.0f : chainGain.factor + chainGain.step;
            left[i] *= chainGain.factor;
        }
    }
}

// Mixes the processed signal with the dry one in aligned, which must have the same delay or the
// mix would comb. The return value tells the caller whether the block is wholly bypassed.
bool HostTransitions::crossfadeChainBypass(juce::AudioBuffer<float>& work, const juce::AudioBuffer<float>& aligned,
                                           bool bypassed, bool fullyBypassedBefore)
{
    const int n = work.getNumSamples();
    const int length = onyr::SwitchFades::fadeLength(processor.getSampleRate());
    // After a full bypass, or when nothing is bypassed or fading, the weight is set at once
    // without a fade. A bypass released in the middle of its fade passes on to the code below and
    // fades back.
    if (fullyBypassedBefore || !bypassed)
    {
        if (fullyBypassedBefore || !chainBypass.moving())
        {
            // Leaving a full bypass: the un-bypass hold and fade take over from here.
            chainBypass.value = chainBypass.target = bypassed ? 1.0f : 0.0f;
            if (!bypassed || chainBypass.value == 0.0f)
                return bypassed;
        }
    }
    chainBypass.headFor(bypassed ? 1.0f : 0.0f, length);
    if (!chainBypass.moving() && chainBypass.value == 0.0f)
        return false;
    // Without room for the weights or enough dry samples the fade is skipped and the switch takes
    // effect as asked.
    if (static_cast<int>(fadeWeights.size()) < n || aligned.getNumSamples() < n)
        return bypassed;
    chainBypass.advance(fadeWeights.data(), n);
    const int shared = std::min(work.getNumChannels(), aligned.getNumChannels());
    for (int c = 0; c < shared; ++c)
    {
        float* w = work.getWritePointer(c);
        const float* d = aligned.getReadPointer(c);
        for (int i = 0; i < n; ++i)
        {
            // The weight is the dry share: at 0.25, dry 0.4 and processed 0.8 give 0.4 + 0.4 *
            // 0.75 = 0.7.
            const float dryWeight = fadeWeights[static_cast<size_t>(i)];
            if (dryWeight == 1.0f)
                w[i] = aligned.hasBeenCleared() ? 0.0f : d[i];
            else if (dryWeight != 0.0f)
                w[i] = d[i] + (w[i] - d[i]) * (1.0f - dryWeight);
        }
    }
    // While the fade is under way this is false, since the processed signal is still part of the
    // mix.
    return bypassed && chainBypass.value == 1.0f;
}

// Stage 0 is the hearing correction, 1 the crossfeed and any other the post EQ. A stage without a
// processor is passed over.
void HostTransitions::forceStage(int stage, bool force)
{
    // Set for every block, nearly always to what it holds: stored only when it changes.
    const auto set = [force](std::atomic<bool>& flag) {
        if (flag.load(std::memory_order_relaxed) != force)
            flag.store(force);
    };
    if (stage == 0)
    {
        if (auto* correction = processor.getConvolutionProcessor())
            set(correction->filterWhileOff);
    }
    else if (stage == 1)
    {
        if (auto* crossfeed = processor.getCrossfeedProcessor())
            set(crossfeed->filterWhileOff);
    }
    else if (auto* postDsp = processor.getPostDSPEQProcessor())
        set(postDsp->filterWhileOff);
}

void HostTransitions::beginChainStage(int stage, bool on, const juce::AudioBuffer<float>& buffer)
{
    auto& w = chainStages[static_cast<size_t>(stage)];
    // The first block after prepareFades has no earlier state to fade from.
    if (!chainStageKnown[static_cast<size_t>(stage)])
    {
        w.value = w.target = on ? 1.0f : 0.0f;
        chainStageKnown[static_cast<size_t>(stage)] = true;
    }
    w.headFor(on ? 1.0f : 0.0f, onyr::SwitchFades::fadeLength(processor.getSampleRate()));
    const int n = buffer.getNumSamples();
    const bool fading = w.moving() && stageDry.getNumSamples() >= n && static_cast<int>(fadeWeights.size()) >= n;
    // A stage being switched off must go on filtering until its fade ends, or there would be no
    // processed signal to fade out.
    forceStage(stage, fading && !on);
    if (!fading)
        return;
    const int channels = std::min(buffer.getNumChannels(), stageDry.getNumChannels());
    // The dry copy has to be taken now, as the stage then overwrites the buffer.
    for (int c = 0; c < channels; ++c)
        stageDry.copyFrom(c, 0, buffer, c, 0, n);
}

void HostTransitions::endChainStage(int stage, juce::AudioBuffer<float>& buffer)
{
    auto& w = chainStages[static_cast<size_t>(stage)];
    const int n = buffer.getNumSamples();
    // The same size conditions as in beginChainStage, so a mix happens only when this block's dry
    // copy was taken.
    if (!w.moving() || stageDry.getNumSamples() < n || static_cast<int>(fadeWeights.size()) < n)
        return;
    w.advance(fadeWeights.data(), n);
    const int channels = std::min(buffer.getNumChannels(), stageDry.getNumChannels());
    for (int c = 0; c < channels; ++c)
    {
        float* out = buffer.getWritePointer(c);
        const float* dry = stageDry.getReadPointer(c);
        for (int i = 0; i < n; ++i)
        {
            const float weight = fadeWeights[static_cast<size_t>(i)];
            if (weight != 1.0f)
                out[i] = weight == 0.0f ? dry[i] : dry[i] + (out[i] - dry[i]) * weight;
        }
    }
    // Once the fade has landed, the forced filtering ends with this block and costs nothing in the
    // next.
    if (!w.moving())
        forceStage(stage, false);
}

// ---- The processor's host answers -------------------------------------------------------------

double ONYRLimiterAudioProcessor::getTailLengthSeconds() const
{
    // The host may ask before the helper exists; the answer is then no tail.
    return hostTransitions != nullptr ? hostTransitions->tailSeconds() : 0.0;
}

const juce::String ONYRLimiterAudioProcessor::getProgramName(int index)
{
    return index == 0 ? juce::String(HostTransitions::programName()) : juce::String();
}

bool ONYRLimiterAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return HostTransitions::supportsLayout(layouts);
}
