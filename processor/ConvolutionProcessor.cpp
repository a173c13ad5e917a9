#include "processor/ConvolutionProcessor.h"

#include "processor/AudioShadow.h"
#include "processor/DesignPacing.h"
#include "processor/HearingCorrectionParameters.h"
#include "processor/HostTransitions.h"
#include "processor/LargeStackThread.h"
#include "common/ThreadPriority.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>
#include <utility>

namespace
{
constexpr int kSosChunk = 512;
// The longest an offline block waits for a design before it goes on with the one installed.
constexpr int kOfflineDesignWaitMs = 20000;

using StereoForm = ConvolutionProcessor::StereoForm;

/** The stereo form of a stereo mode, with the snapshot's mid/side settings. */
StereoForm stereoFormOf(const ConvolutionParameterSnapshot& s, int stereoMode)
{
    StereoForm f;
    if (stereoMode != 0)
        return f;
    if (s.msMode.load() == 1)
    {
        const float angle = s.msAngle.load();
        const float blend = s.msBlend.load();
        const double theta = angle < 0.0f ? 0.0 : std::min(angle, 1.0f) * juce::MathConstants<double>::pi / 4.0;
        f.kind = 1;
        f.cosTheta = std::cos(theta);
        f.sinTheta = std::sin(theta);
        f.sideGain = blend < -1.0f ? 0.0 : 1.0 + std::min(blend, 1.0f);
        return f;
    }
    f.kind = 2;
    return f;
}

inline void encode(const StereoForm& f, double l, double r, double& a, double& b)
{
    switch (f.kind)
    {
        case 1:
            a = (l + r) * f.cosTheta;
            b = (l - r) * f.sinTheta;
            break;
        case 2:
            a = (l + r) * 0.70710677;
            b = (l - r) * 0.70710677;
            break;
        default:
            a = l;
            b = r;
            break;
    }
}

inline void decode(const StereoForm& f, double a, double b, double& l, double& r)
{
    switch (f.kind)
    {
        case 1:
            l = a * f.cosTheta + f.sideGain * f.sinTheta * b;
            r = a * f.cosTheta - f.sideGain * f.sinTheta * b;
            break;
        case 2:
            l = (a + b) * 0.70710677;
            r = (a - b) * 0.70710677;
            break;
        default:
            l = a;
            r = b;
            break;
    }
}

/** Runs a pair of channel convolvers over n frames in place, through the stereo form's pair when
    it has one (in chunks of the mid/side scratch); a twin, when given, is the same channel of the
    twin correction. */
template <typename Convolver>
void convolvePair(std::vector<float>& midSide, Convolver& left, Convolver& right,
                  std::type_identity_t<const Convolver*> twinLeft, std::type_identity_t<const Convolver*> twinRight,
                  float* l, float* r, int n, const StereoForm& form,
                  std::type_identity_t<const Convolver*> donorLeft = nullptr,
                  std::type_identity_t<const Convolver*> donorRight = nullptr)
{
    if (r != nullptr && form.kind != 0)
    {
        const int chunk = std::max(1, (int) midSide.size() / 2);
        float* mid = midSide.data();
        float* side = midSide.data() + chunk;
        for (int start = 0; start < n; start += chunk)
        {
            const int m = std::min(chunk, n - start);
            for (int i = 0; i < m; ++i)
            {
                double a, b;
                encode(form, l[start + i], r[start + i], a, b);
                mid[i] = (float) a;
                side[i] = (float) b;
            }
            left.process(mid, mid, m, twinLeft, donorLeft);
            right.process(side, side, m, twinRight, donorRight);
            for (int i = 0; i < m; ++i)
            {
                double a, b;
                decode(form, mid[i], side[i], a, b);
                l[start + i] = (float) a;
                r[start + i] = (float) b;
            }
        }
        return;
    }
    left.process(l, l, n, twinLeft, donorLeft);
    if (r != nullptr)
        right.process(r, r, n, twinRight, donorRight);
}

// True when no sample is an infinity or not a number: every exponent field is below all ones.
// The whole run is looked at, without a branch per sample, so the loop runs on vector registers.
bool allFinite(const float* x, int n) noexcept
{
    uint32_t nonFinite = 0;
    for (int i = 0; i < n; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, x + i, sizeof bits);
        nonFinite |= static_cast<uint32_t>((bits & 0x7f800000u) == 0x7f800000u);
    }
    return nonFinite == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void ConvolutionProcessor::ChannelConvolver::process(const float* in, float* out, int n, const ChannelConvolver* twin,
                                                     const ChannelConvolver* donor)
{
    if (n <= 0)
        return;
    const int chunk = std::min(blockSize, (int) scratch.size());
    if (active == nullptr || chunk <= 0)
    {
        if (in != out)
            std::memmove(out, in, sizeof(float) * (size_t) n);
        return;
    }
    for (int start = 0; start < n; start += chunk)
    {
        const int m = std::min(chunk, n - start);
        active->process(in + start, scratch.data(), m, twin != nullptr ? twin->active : nullptr,
                        donor != nullptr ? donor->active : nullptr);
        if (allFinite(scratch.data(), m))
            std::memcpy(out + start, scratch.data(), sizeof(float) * (size_t) m);
        else
        {
            std::fill(out + start, out + start + m, 0.0f);
            active->reset();
        }
    }
}

// ---------------------------------------------------------------------------------------------

const juce::StringArray& ConvolutionProcessor::getListenedParameterIDs()
{
    static const juce::StringArray ids = [] {
        using namespace HearingCorrectionParameters;
        juce::StringArray a;
        for (const int row : {ONYR_PARAM_hearingCorrectionEnabled,
                              ONYR_PARAM_filterGraphData,
                              ONYR_PARAM_htMode,
                              ONYR_PARAM_htBlend,
                              ONYR_PARAM_htSubProfile0,
                              ONYR_PARAM_htSubProfile1,
                              ONYR_PARAM_mbeSelector,
                              ONYR_PARAM_firSize,
                              ONYR_PARAM_stdHq,
                              ONYR_PARAM_stereoMode,
                              ONYR_PARAM_globCorrUp,
                              ONYR_PARAM_globCorrDown,
                              ONYR_PARAM_maxCorrDb,
                              ONYR_PARAM_maxStereoCorr,
                              ONYR_PARAM_globLrMono,
                              ONYR_PARAM_msBlend,
                              ONYR_PARAM_msAngle,
                              ONYR_PARAM_msMode,
                              ONYR_PARAM_smooth,
                              ONYR_PARAM_outlierThresholdDb,
                              ONYR_PARAM_lowFreqMode,
                              ONYR_PARAM_useSOSFilters,
                              ONYR_PARAM_sosOversample,
                              ONYR_PARAM_sosFreqSpacing})
            a.add(id(row));
        for (int row = firstFamilyRow; row < endRow; ++row) // every family's band count, edges and bands
            a.add(id(row));
        return a;
    }();
    return ids;
}

ConvolutionProcessor::ConvolutionProcessor(juce::AudioProcessorValueTreeState& treeIn) : tree(treeIn)
{
    sosState = std::make_unique<hc_process_v2_State>();
    std::memset(sosState.get(), 0, sizeof(hc_process_v2_State));
    sosHandle.state = sosState.get();
    hc_process_v2_rearm(sosState.get());
    sosStateInitialised.store(true);
    ++sectionRevision;
    fadeSosState = std::make_unique<hc_process_v2_State>();
    std::memset(fadeSosState.get(), 0, sizeof(hc_process_v2_State));
    fadeSosHandle.state = fadeSosState.get();
    hc_process_v2_rearm(fadeSosState.get());
    sosIn.assign(2 * kSosChunk, 0.0);
    sosOut.assign(2 * kSosChunk, 0.0);
    for (auto* c : {&leftConvolver, &rightConvolver, &fadeLeft, &fadeRight})
        c->scratch.assign((size_t) blockSize, 0.0f);
    midSide.assign(2 * (size_t) blockSize, 0.0f);
    monoRight.assign((size_t) blockSize, 0.0f);
    fadeScratch.assign(2 * (size_t) blockSize, 0.0f);
    passInput.assign(2 * (size_t) blockSize, 0.0f);
    passOutput.assign(2 * (size_t) blockSize, 0.0f);
    fade.prepare(onyr::StageCrossfade::framesAt(sampleRate));

    manager = std::make_unique<ConvolutionParameterManager>();
    managerPtr = manager.get();
    manager->audioClock = &audioClock;
    manager->stopRequested.store(false);
    manager->startThread();
    redesignRequested.store(false);

    for (const auto& id : getListenedParameterIDs())
        listening.add(tree, id, *this);

    workerStarted = LargeStackThread::create(workerThread, [this] { workerLoop(); });
}

ConvolutionProcessor::~ConvolutionProcessor()
{
    stopWorker.store(true);
    wakeWorker();
    if (workerStarted)
        pthread_join(workerThread, nullptr);

    listening.reset();

    manager.reset();
    managerPtr = nullptr;

    leftConvolver.active = rightConvolver.active = nullptr;
    fadeLeft.active = fadeRight.active = nullptr;
    if (sosStateInitialised.exchange(false))
        hc_process_v2_terminate(sosState.get());
    hc_process_v2_terminate(fadeSosState.get());
    ++sectionRevision;

    handOver.dropPending();
    delete installed;
    delete fadingFrom;
    delete takeOver.end();
    handOver.freeRetired();
}

void ConvolutionProcessor::wakeWorker()
{
    wakeCounter.fetch_add(1, std::memory_order_release);
    wakeCounter.notify_one();
}

void ConvolutionProcessor::initializeParameterManager()
{
    if (manager == nullptr)
        return;
    manager->onSnapshotChanged = [this] { redesignRequested.store(true, std::memory_order_release); };
    manager->onProfileLoaded = [this] {
        if (onProfilesReloaded)
            onProfilesReloaded();
    };
    manager->initializeFromVTS(tree);
    for (const auto& id : getListenedParameterIDs())
        if (auto* value = tree.getRawParameterValue(id))
            manager->updateConvolutionParameters(id, value->load());
}

void ConvolutionProcessor::parameterChanged(const juce::String& id, float value)
{
    parameterChangedAt(onyr_param_find(id.toRawUTF8()), value);
}

void ConvolutionProcessor::parameterChangedAt(int32_t row, float value)
{
    // The row its listener found once: this may run on the audio thread.
    if (managerPtr != nullptr && managerPtr->updateRow(row, value))
        managerPtr->requestFamilyCurve(ConvolutionParameterManager::familyOfRow(row));
    if (row == ONYR_PARAM_hearingCorrectionEnabled)
    {
        // The switch is no part of the design: the design in place plays on when it comes back.
        updateEnabled(value > 0.5f);
        return;
    }
    if ((row == ONYR_PARAM_firSize || row == ONYR_PARAM_stdHq || row == ONYR_PARAM_useSOSFilters) && onLatencyChanged)
        onLatencyChanged();
    redesignRequested.store(true, std::memory_order_release);
}

void ConvolutionProcessor::updateEnabled(bool nowEnabled)
{
    // Every block tells; nearly always nothing changed, which a load settles without an exchange.
    if (enabled.load(std::memory_order_acquire) == nowEnabled)
        return;
    if (enabled.exchange(nowEnabled) != nowEnabled && onLatencyChanged)
        onLatencyChanged();
}

void ConvolutionProcessor::prepareToPlay(double rate, int block)
{
    sampleRate = rate;
    preparedRate.store(rate);
    blockSize = std::max(block, 1);
    for (auto& ring : snapshotOutputs)
        if (auto* r = ring.load())
            r->clear();
    if (auto* r = snapshotInput.load())
        r->clear();

    // The audio thread is stopped here, or this is its own deep reset: nothing is freed. The
    // design in force stays applied with its history cleared until the design for this rate
    // arrives; a fade ends at its target (the design it faded out of is given back at the next
    // service); a design still waiting for another rate is given back when it is taken; a pair
    // taking over began from a history now cleared, so its own is cleared too (it goes in at the
    // next service, or back where it was made for another rate).
    for (auto* c : {&leftConvolver, &rightConvolver, &fadeLeft, &fadeRight})
        c->scratch.assign((size_t) blockSize, 0.0f);
    clearHistories();
    midSide.assign(2 * (size_t) blockSize, 0.0f);
    monoRight.assign((size_t) blockSize, 0.0f);
    fadeScratch.assign(2 * (size_t) blockSize, 0.0f);
    passInput.assign(2 * (size_t) blockSize, 0.0f);
    passOutput.assign(2 * (size_t) blockSize, 0.0f);
    passFrames = 0;
    tookTwinPass = false;
    fade.prepare(onyr::StageCrossfade::framesAt(rate));
    fadeKind = kindNone;
    ranSinceService = false;

    if (sosStateInitialised.load())
        hc_process_v2_terminate(sosState.get());
    hc_process_v2_rearm(sosState.get());
    sosStateInitialised.store(true);
    hc_process_v2_terminate(fadeSosState.get());
    hc_process_v2_rearm(fadeSosState.get());
    ++sectionRevision;

    if (managerPtr != nullptr)
    {
        managerPtr->sampleRate.store(rate);
        redesignRequested.store(true, std::memory_order_release);
    }
}

void ConvolutionProcessor::submitIRComputeTask(const ConvolutionParameterSnapshot& snapshot)
{
    snapshot.copyTo(submitted);
    submittedRate.store(sampleRate);
    submittedBlockSize.store(blockSize);
    const int64_t now = AudioClock::nowNs();
    previousSubmitNs.store(lastSubmitNs.load(std::memory_order_relaxed), std::memory_order_relaxed);
    lastSubmitNs.store(now, std::memory_order_relaxed);
    designGeneration.fetch_add(1, std::memory_order_acq_rel);
    wakeWorker();
}

bool ConvolutionProcessor::settingsMoving() const noexcept
{
    const int64_t last = lastSubmitNs.load(std::memory_order_relaxed);
    const int64_t before = previousSubmitNs.load(std::memory_order_relaxed);
    return before != 0 && last - before < kMovingNs && AudioClock::nowNs() - last < kMovingNs;
}

void ConvolutionProcessor::workerLoop()
{
    ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::design, "ConvolutionProcessor::IRCompute");
    auto local = std::make_unique<ConvolutionParameterSnapshot>();
    HearingCorrectionDesign::Memory memory;
    uint64_t taken = 0;      // the newest generation designed, in full or as a sketch
    bool sketchOwed = false; // that one as a sketch: its full design follows once the settings rest
    DesignPacing pacing;
    const auto awaited = [this] {
        return waitForDesigns.load(std::memory_order_acquire) || designWaiters.load(std::memory_order_acquire) > 0;
    };
    // All the worker does runs in the audio thread's shadow: woken from inside a block (a request
    // or a record given back), it first keeps off the audio thread's core until the block is over.
    const AudioShadow shadow(&audioClock, awaited, nullptr);
    while (!stopWorker.load())
    {
        const int seen = wakeCounter.load(std::memory_order_acquire);
        AudioShadow::pausePoint();
        takeBackRetired();
        const bool fresh = designGeneration.load(std::memory_order_acquire) != taken;
        if (fresh || sketchOwed)
        {
            if (!fresh && !awaited() && settingsMoving())
            {
                // The settings the sketch in force shows may move on again: their full design waits
                // until they have rested (its wake-up, often inside an audio block, pre-empting
                // nobody).
                const ThreadPriority::WakeWithoutPreempting aside;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            // Requests that come while a design runs or waits its turn are one: the newest
            // settings are designed when the turn comes. Settings at rest are designed at once:
            // the share holds back only the designs of settings that move.
            pacing.waitForTurn(stopWorker, [&] { return awaited() || !settingsMoving(); });
            if (stopWorker.load())
                break;
            AudioShadow::pausePoint();
            // What the audio thread gave back while the turn came serves this design: cutting a
            // kept convolution costs a tenth of making a new one, and while settings move the cost
            // of each design sets the wait before the next.
            takeBackRetired();
            const uint64_t generation = designGeneration.load(std::memory_order_acquire);
            // While the settings move, each design is a sketch of them; at rest, the design itself.
            bool sketch = !awaited() && settingsMoving();
            const bool paced = sketch;
            taken = generation;
            submitted.copyTo(*local);
            const double cpu = DesignPacing::threadCpuSeconds();
            bool made = false;
            try
            {
                made =
                    processIRTask(*local, submittedRate.load(), submittedBlockSize.load(), generation, sketch, memory);
            }
            catch (const AudioShadow::Cancelled&)
            {
                taken = 0; // abandoned: designed again from the newest settings
            }
            // A full design given up for a sketch of newer settings does not hold the sketch back.
            pacing.designEnded(taken == 0 && !sketch ? 0.0 : DesignPacing::threadCpuSeconds() - cpu, paced);
            sketchOwed = sketch && made;
            if (!sketch && taken != 0)
                finishedGeneration.store(generation, std::memory_order_release);
            continue;
        }
        if (stopWorker.load())
            break;
        const ThreadPriority::WakeWithoutPreempting aside; // woken from inside an audio block
        wakeCounter.wait(seen, std::memory_order_acquire);
    }
    handOver.freeRetired();
}

bool ConvolutionProcessor::processIRTask(const ConvolutionParameterSnapshot& snapshot, double rate, int block,
                                         uint64_t generation, bool& sketch, HearingCorrectionDesign::Memory& memory)
{
    // The work runs in the audio thread's shadow, unless somebody waits for it; it is abandoned
    // when the worker stops or the stage was prepared for another rate or block size meanwhile,
    // and a full design also once its settings start to move (newer ones came within kMovingNs):
    // a sketch of the newest is heard sooner than the rest of it, on a busy machine by far.
    bool abandonOnMove = false;
    const auto awaited = [this] {
        return waitForDesigns.load(std::memory_order_acquire) || designWaiters.load(std::memory_order_acquire) > 0;
    };
    const AudioShadow shadow(&audioClock, awaited, [this, rate, block, generation, &abandonOnMove, &awaited] {
        return stopWorker.load(std::memory_order_acquire) || submittedRate.load(std::memory_order_relaxed) != rate
               || submittedBlockSize.load(std::memory_order_relaxed) != block
               || (abandonOnMove && designGeneration.load(std::memory_order_acquire) != generation && settingsMoving()
                   && !awaited());
    });
    const auto params = ONYR_HC::HearingParamBuilder::buildHearingParamsFromConvolutionSnapshot(snapshot);
    // A FIR pair no longer than a sketch's is designed in full: a sketch of it would cost as much.
    const bool sketchable = snapshot.useSOSFilters.load() != 0 || params.firLength > kSketchTaps;
    sketch = sketch && sketchable;
    abandonOnMove = !sketch && sketchable;
    auto record = std::make_unique<PendingIR>();
    const auto status =
        HearingCorrectionDesign::design(snapshot, params, rate, record->result, &memory, sketch ? kSketchTaps : 0);
    completedDesignCount.fetch_add(1);
    // A design overtaken by newer settings while it ran is still handed over: it is nearer to
    // them than the design that plays, and the newest settings are designed next.
    if (status != HearingCorrectionDesign::Status::ok || stopWorker.load())
        return false;

    auto& r = record->result;
    if (r.mode == 0)
    {
        if (!r.irLeft.empty())
            record->left.convolution = convolutionFor(r.irLeft, block);
        AudioShadow::pausePoint();
        if (!r.irRight.empty())
            record->right.convolution = convolutionFor(r.irRight, block);
        for (auto* e : {&record->left, &record->right})
        {
            e->blockSize = block;
            e->latency = 0; // the convolution adds none
        }
        AudioShadow::pausePoint();
        if (stopWorker.load())
            return false;
    }
    record->generation = generation;
    record->sketch = sketch;
    record->tag = ++publishedTags;
    record->sampleRate = rate;
    record->sosOversample = snapshot.sosOversample.load();
    record->stereoMode = snapshot.stereoMode.load();
    if (r.mode == 0)
    {
        // What an install of the design needs of its responses is taken here, so that the audio
        // thread's install hands over no samples.
        record->decaySeconds = std::max(HostTransitions::firDecaySeconds(r.irLeft, r.irSampleRate),
                                        HostTransitions::firDecaySeconds(r.irRight, r.irSampleRate));
        AudioShadow::pausePoint();
        std::lock_guard<std::mutex> lock(stagingMutex);
        if (stageFir && !r.irLeft.empty())
        {
            stageFir(record->tag, r.irLeft, r.irRight, r.irSampleRate, r.latency);
            record->staged = true;
        }
    }
    AudioShadow::pausePoint();
    publish(std::move(record));
    return true;
}

void ConvolutionProcessor::takeBackRetired()
{
    handOver.freeRetired([this](PendingIR& record) {
        // A record is given back to the system a part at a time, with a pause point after each:
        // freeing its convolutions and long responses returns whole pages, which takes a while.
        for (auto* engine : {&record.left, &record.right})
        {
            if (engine->convolution != nullptr && spareConvolutions.size() < kSpareConvolutions)
                spareConvolutions.push_back(std::move(engine->convolution));
            engine->convolution.reset();
            AudioShadow::pausePoint();
        }
        auto& r = record.result;
        for (auto* v : {&r.irLeft, &r.irRight, &r.targetFreq, &r.targetLeft, &r.targetRight, &r.filterFreqLeft,
                        &r.filterLeft, &r.filterFreqRight, &r.filterRight})
        {
            std::vector<float>().swap(*v);
            AudioShadow::pausePoint();
        }
    });
}

std::unique_ptr<UniformConvolution> ConvolutionProcessor::convolutionFor(const std::vector<float>& response, int block)
{
    if (spareConvolutions.empty())
        return std::make_unique<UniformConvolution>(response, block);
    auto convolution = std::move(spareConvolutions.back());
    spareConvolutions.pop_back();
    convolution->cut(response, block);
    return convolution;
}

void ConvolutionProcessor::publish(std::unique_ptr<PendingIR> record)
{
    auto& r = record->result;
    {
        std::lock_guard<std::mutex> lock(irMutex);
        irLeftCopy = r.irLeft;
        irRightCopy = r.irRight;
        irSampleRate = r.irSampleRate;
        hasImpulseResponse.store(!irLeftCopy.empty() || !irRightCopy.empty());
    }
    AudioShadow::pausePoint(); // between the copies of a long design's responses
    {
        std::lock_guard<std::mutex> lock(targetMutex);
        const bool significant =
            std::any_of(r.targetLeft.begin(), r.targetLeft.end(), [](float v) { return std::fabs(v) > 0.01f; });
        if (significant || !hasTargetResponse.load())
        {
            targetFreq = r.targetFreq;
            targetLeft = r.targetLeft;
            targetRight = r.targetRight;
            hasTargetResponse.store(true);
        }
    }
    // A sketch of sections has no magnitude response: the graphs keep the last design's.
    if (!(record->sketch && r.mode == 1))
    {
        std::lock_guard<std::mutex> lock(filterMutex);
        if (!r.filterLeft.empty())
        {
            filterFreq = r.filterFreqLeft;
            filterLeft = r.filterLeft;
            filterRight = r.filterRight;
            hasFilterResponse.store(true);
        }
        else
        {
            filterFreq.clear();
            filterLeft.clear();
            filterRight.clear();
            hasFilterResponse.store(false);
        }
    }
    handOver.publish(std::move(record));
    postResponseCallbacks();
}

void ConvolutionProcessor::setFirStaging(FirStagingCallback callback)
{
    std::lock_guard<std::mutex> lock(stagingMutex);
    stageFir = std::move(callback);
}

void ConvolutionProcessor::postResponseCallbacks()
{
    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard<std::mutex> lock(callbackMutex);
        for (const auto& entry : responseCallbacks)
            callbacks.push_back(entry.second);
    }
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (callbacks.empty() || messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return;
    for (auto& callback : callbacks)
        juce::MessageManager::callAsync(std::move(callback));
}

void ConvolutionProcessor::setResponseCallback(const void* owner, std::function<void()> callback)
{
    std::lock_guard<std::mutex> lock(callbackMutex);
    if (callback)
        responseCallbacks[owner] = std::move(callback);
    else
        responseCallbacks.erase(owner);
}

void ConvolutionProcessor::removeResponseCallback(const void* owner)
{
    std::lock_guard<std::mutex> lock(callbackMutex);
    responseCallbacks.erase(owner);
}

void ConvolutionProcessor::retire(PendingIR* record)
{
    if (handOver.retire(record)) // null gives back nothing; room was checked when the record was taken
        wakeWorker();
}

void ConvolutionProcessor::applyPendingIR()
{
    // A fade in progress finishes before the next design is taken, and what it faded from goes back.
    bool continuous = false;
    if (!settleFadeBeforeInstall(
            fade, ranSinceService, fadingFrom, [this](PendingIR* r) { retire(r); }, continuous,
            [this] { return handOver.hasPending(); }))
        return;
    // A FIR pair taking over from the pair in force goes in once it stands where that one
    // stands, or at once where the stage no longer filters (and back, made before a new prepare
    // for another rate).
    if (takeOver.settle(
            continuous, [this](const PendingIR& r) { return r.generation == 0 || r.sampleRate != sampleRate; },
            [this](PendingIR* r) { retire(r); },
            [this, continuous](PendingIR* r, bool tookOver) { install(r, continuous, tookOver); }))
        return;
    fadeKind = kindNone;
    fadeLeft.active = fadeRight.active = nullptr;

    PendingIR* record = handOver.take();
    if (record == nullptr)
        return;
    if (record->generation == 0 || record->sampleRate != sampleRate)
    {
        retire(record); // stale: made before a new prepare, for another rate
        return;
    }
    // A FIR pair over the pair in force, on the same signal, whose taking over at once would
    // cost more than a block may spend: it takes over a share each block first.
    if (continuous && record->result.mode != 1 && designKind.load(std::memory_order_relaxed) == kindFir
        && installedStereoMode == record->stereoMode
        && takeOver.begin(record, record->left.convolution.get(), record->right.convolution.get(), leftConvolver.active,
                          rightConvolver.active, record->left.blockSize, blockSize))
        return;
    install(record, continuous, false);
}

void ConvolutionProcessor::clearHistories() noexcept
{
    for (auto* c : {&leftConvolver, &rightConvolver, &fadeLeft, &fadeRight})
        if (c->active != nullptr)
            c->active->reset();
    takeOver.reset();
}

void ConvolutionProcessor::continueTakingOver(int n) noexcept
{
    takeOver.step(leftConvolver.active, rightConvolver.active, n, blockSize);
}

void ConvolutionProcessor::install(PendingIR* record, bool continuous, bool tookOver)
{
    fadeKind = kindNone;
    fadeLeft.active = fadeRight.active = nullptr;
    const int previousLatency = getLatencySamples();

    // What the stage played in its last block fades out while the new design fades in: the design
    // in force (its FIR pair, or its sections on a copy of their state), or the unfiltered signal.
    const int previousKind = designKind.load(std::memory_order_relaxed);
    if (continuous)
    {
        fadeKind = previousKind;
        fadeStereoMode = installedStereoMode;
        if (previousKind == kindFir)
        {
            fadeLeft.active = leftConvolver.active;
            fadeLeft.blockSize = leftConvolver.blockSize;
            fadeRight.active = rightConvolver.active;
            fadeRight.blockSize = rightConvolver.blockSize;
        }
        else if (previousKind == kindSections)
        {
            fadeLeftB = sosLeftB;
            fadeLeftA = sosLeftA;
            fadeRightB = sosRightB;
            fadeRightA = sosRightA;
            fadeOversample = designOversample.load(std::memory_order_relaxed);
            hc_process_v2_copy_state(fadeSosState.get(), sosState.get());
        }
        fade.start();
    }
    fadingFrom = installed; // given back at the next service after the fade
    installed = nullptr;
    installedStereoMode = record->stereoMode;

    const auto& r = record->result;
    if (r.mode == 1)
    {
        sosLeftB = r.sosLeftB;
        sosLeftA = r.sosLeftA;
        sosRightB = r.sosRightB;
        sosRightA = r.sosRightA;
        designOversample.store(record->sosOversample);
        // New sections continue from the state the sections in force stand in, or from silence.
        if (previousKind != kindSections)
        {
            hc_process_v2_terminate(sosState.get());
            hc_process_v2_rearm(sosState.get());
            ++sectionRevision;
        }
        leftConvolver.active = rightConvolver.active = nullptr;
        designKind.store(kindSections);
        if (onSosDesign)
            onSosDesign(sosLeftB, sosLeftA, sosRightB, sosRightA, sampleRate);
        if (!record->sketch)
            installedGenerationValue.store(record->generation);
        retire(record);
    }
    else
    {
        if (sosStateInitialised.load())
            hc_process_v2_terminate(sosState.get());
        hc_process_v2_rearm(sosState.get());
        sosStateInitialised.store(true);
        ++sectionRevision;

        // A FIR pair that fades in over the pair in force, on the same signal (the same stereo
        // mode), goes on from the input that one ran: cleared, it would miss once the fade has
        // ended the part of its response longer ago than the switch.
        if (fadeKind == kindFir && fadeStereoMode == record->stereoMode && !tookOver)
            for (auto [next, before] : {std::pair{record->left.convolution.get(), fadeLeft.active},
                                        std::pair{record->right.convolution.get(), fadeRight.active}})
                if (next != nullptr && before != nullptr)
                    next->continueFrom(*before);
        leftConvolver.active = record->left.convolution.get();
        leftConvolver.blockSize = record->left.blockSize;
        rightConvolver.active = record->right.convolution.get();
        rightConvolver.blockSize = record->right.blockSize;
        installed = record;
        designLatency.store(std::max(r.latency, 0));
        designKind.store(kindFir);

        if (onFirDesign)
        {
            FirInstall install;
            install.tag = record->tag;
            install.staged = record->staged;
            install.left = &r.irLeft;
            install.right = &r.irRight;
            install.sampleRate = r.irSampleRate;
            install.latency = r.latency;
            install.designTagA = managerPtr != nullptr ? managerPtr->snapshot.firSize.load() : -1;
            install.designTagB = managerPtr != nullptr ? managerPtr->snapshot.stdHq.load() : -1;
            install.decaySeconds = record->decaySeconds;
            onFirDesign(install);
        }
        if (!record->sketch)
            installedGenerationValue.store(record->generation);
    }
    if (getLatencySamples() != previousLatency && onLatencyChanged)
        onLatencyChanged();
}

void ConvolutionProcessor::buildBlockSnapshot(ConvolutionParameterSnapshot& s)
{
    if (managerPtr != nullptr)
        managerPtr->snapshot.copySettingsTo(s);
    const auto* modifiers = macroModifiers.load(std::memory_order_acquire);
    if (macroModifiersEnabled.load() && modifiers != nullptr && applyConvolutionMacroModifiers)
        applyConvolutionMacroModifiers(s, *modifiers);
}

bool ConvolutionProcessor::takeRedesignRequest() noexcept
{
    return redesignRequested.load(std::memory_order_acquire)
           && redesignRequested.exchange(false, std::memory_order_acq_rel);
}

void ConvolutionProcessor::takeDesignInputs(ConvolutionParameterSnapshot& s)
{
    // The macro modifiers leave these fields alone: they are the tree's own.
    if (managerPtr != nullptr)
        managerPtr->snapshot.copyDesignInputsTo(s);
}

void ConvolutionProcessor::installAndSubmit(bool due)
{
    const bool offline = waitForDesigns.load(std::memory_order_acquire);
    if (!offline)
        applyPendingIR();
    if (due)
    {
        takeDesignInputs(blockSnapshot);
        submitIRComputeTask(blockSnapshot);
        if (offline)
            waitForWorker(kOfflineDesignWaitMs);
    }
    if (offline)
        applyPendingIR();
}

void ConvolutionProcessor::serviceDesignPipeline()
{
    if (snapshotInput.load() != nullptr)
        return;
    const bool due = managerPtr != nullptr && takeRedesignRequest();
    buildBlockSnapshot(blockSnapshot);
    installAndSubmit(due);
    updateEnabled(blockSnapshot.hearingCorrectionEnabled.load() != 0);
}

void ConvolutionProcessor::processBlock(juce::AudioBuffer<float>& buffer)
{
    if (auto* ring = snapshotInput.load(std::memory_order_acquire))
    {
        applyPendingIR();
        // Every waiting snapshot is taken and the newest used, read in its slot rather than
        // copied out: the producer writes no slot from the read index on, and the index moves
        // past the taken snapshots only once this block is done with the newest.
        const uint64_t read = ring->readIndex.load(std::memory_order_relaxed);
        const uint64_t written = ring->writeIndex.load(std::memory_order_acquire);
        if (read == written)
            return;
        struct Taken
        {
            ConvolutionSnapshotRing& ring;
            uint64_t next;
            ~Taken() { ring.readIndex.store(next, std::memory_order_release); }
        } const taken{*ring, written};
        const ConvolutionParameterSnapshot& newest = ring->slots[(written + 7) & 7];
        // A design asked for by any waiting snapshot is made, of the newest settings: skipped
        // snapshots do not lose their requests.
        bool requested = takeRedesignRequest();
        for (uint64_t i = read; i != written && !requested; i = (i + 1) & 7)
            requested = ring->slots[i].redesignRequested.load() != 0;
        if (requested)
            submitIRComputeTask(newest);
        filterWhenEnabled(buffer, newest);
        return;
    }

    const bool due = managerPtr != nullptr && takeRedesignRequest();
    // A block reads the settings; the design inputs are copied only for a snapshot a design can
    // read: one handed to a follower, or the one a due design is made of.
    buildBlockSnapshot(blockSnapshot);
    blockSnapshot.redesignRequested.store(due ? 1 : 0, std::memory_order_relaxed); // published by the ring
    bool designInputsTaken = false;
    for (auto& out : snapshotOutputs)
        if (auto* ring = out.load(std::memory_order_acquire); ring != nullptr && ring->hasRoom())
        {
            if (!designInputsTaken)
                takeDesignInputs(blockSnapshot);
            designInputsTaken = true;
            ring->push(blockSnapshot);
        }
    installAndSubmit(due);
    filterWhenEnabled(buffer, blockSnapshot);
}

void ConvolutionProcessor::filterWhenEnabled(juce::AudioBuffer<float>& buffer, const ConvolutionParameterSnapshot& s)
{
    updateEnabled(s.hearingCorrectionEnabled.load() != 0);
    if (!enabled.load() && !filterWhileOff.load(std::memory_order_relaxed))
        return;
    filterBlock(buffer, s);
}

bool ConvolutionProcessor::SectionCall::sameAs(const SectionCall& other) const
{
    const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    return same(leftB, other.leftB) && same(leftA, other.leftA) && same(rightB, other.rightB)
           && same(rightA, other.rightA) && same(sampleRate, other.sampleRate) && same(oversample, other.oversample)
           && formKind == other.formKind && same(cosTheta, other.cosTheta) && same(sinTheta, other.sinTheta)
           && same(sideGain, other.sideGain) && floatMode == other.floatMode;
}

bool ConvolutionProcessor::sameFilterStateAs(const ConvolutionProcessor& other) const noexcept
{
    return sosState != nullptr && other.sosState != nullptr
           && hc_process_v2_same_state(sosState.get(), other.sosState.get()) != 0;
}

void ConvolutionProcessor::takeFilterStateOf(const ConvolutionProcessor& other) noexcept
{
    if (&other == this || sosState == nullptr || other.sosState == nullptr)
        return;
    hc_process_v2_copy_state(sosState.get(), other.sosState.get());
    ++sectionRevision;
}

namespace
{
/** One section pass over n frames of a stereo pair in place, in the stereo form. */
void sectionPass(hc_process_v2_Handle& handle, const std::array<double, 93>& leftB, const std::array<double, 93>& leftA,
                 const std::array<double, 93>& rightB, const std::array<double, 93>& rightA, double rate,
                 double oversample, const StereoForm& form, std::vector<double>& in, std::vector<double>& out, float* l,
                 float* r, int n)
{
    for (int start = 0; start < n; start += kSosChunk)
    {
        const int m = std::min(kSosChunk, n - start);
        for (int i = 0; i < m; ++i)
            encode(form, l[start + i], r[start + i], in[(size_t) i], in[(size_t) (m + i)]);
        const int inSize[2] = {m, 2};
        int outSize[2] = {0, 0};
        hc_process_v2(&handle, in.data(), inSize, leftB.data(), leftA.data(), rightB.data(), rightA.data(), out.data(),
                      rate, oversample, outSize);
        const int k = std::min(m, outSize[0]);
        for (int i = 0; i < k; ++i)
        {
            double a, b;
            decode(form, out[(size_t) i], out[(size_t) (outSize[0] + i)], a, b);
            l[start + i] = (float) a;
            r[start + i] = (float) b;
        }
    }
}
} // namespace

void ConvolutionProcessor::filterBlock(juce::AudioBuffer<float>& buffer, const ConvolutionParameterSnapshot& s)
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (!buffer.hasBeenCleared())
        for (int ch = 2; ch < channels; ++ch)
            buffer.clear(ch, 0, n);
    if (n <= 0 || channels < 1)
        return;
    const int pair = std::min(channels, 2);
    if (takeTwinPass(buffer, n, pair))
        return;
    bool followed = false;
    for (const auto& out : snapshotOutputs)
        followed = followed || out.load(std::memory_order_relaxed) != nullptr;
    const size_t frames = static_cast<size_t>(n) * static_cast<size_t>(pair);
    const bool keep = followed && frames <= passInput.size() && frames <= passOutput.size();
    passFrames = 0;
    if (keep)
        for (int ch = 0; ch < pair; ++ch)
            std::memcpy(passInput.data() + ch * n, buffer.getReadPointer(ch), sizeof(float) * (size_t) n);
    filterOwn(buffer, s);
    if (keep)
    {
        for (int ch = 0; ch < pair; ++ch)
            std::memcpy(passOutput.data() + ch * n, buffer.getReadPointer(ch), sizeof(float) * (size_t) n);
        passFrames = n;
        passChannels = pair;
    }
}

bool ConvolutionProcessor::takeTwinPass(juce::AudioBuffer<float>& buffer, int n, int pair) noexcept
{
    const ConvolutionProcessor* twin = twinCorrection;
    if (twin == nullptr)
        return false;
    bool same = twin->passFrames == n && twin->passChannels == pair;
    for (int ch = 0; ch < pair && same; ++ch)
        same = std::memcmp(twin->passInput.data() + ch * n, buffer.getReadPointer(ch), sizeof(float) * (size_t) n) == 0;
    if (same)
    {
        for (int ch = 0; ch < pair; ++ch)
            std::memcpy(buffer.getWritePointer(ch), twin->passOutput.data() + ch * n, sizeof(float) * (size_t) n);
        // Nothing of this correction's own ran: its designs go in at once, without a fade.
        tookTwinPass = true;
        return true;
    }
    if (tookTwinPass)
    {
        // Its own histories are not this input's: they start again from silence.
        tookTwinPass = false;
        clearHistories();
        fade.finish();
        if (sosStateInitialised.load())
            hc_process_v2_terminate(sosState.get());
        hc_process_v2_rearm(sosState.get());
        sosStateInitialised.store(true);
        ++sectionRevision;
    }
    return false;
}

void ConvolutionProcessor::filterOwn(juce::AudioBuffer<float>& buffer, const ConvolutionParameterSnapshot& s)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    ranSinceService = true;
    fade.elapse(n); // a design that follows the last one closely fades in quickly
    // A design runs in the stereo mode it was made for: a new mode comes in with its design,
    // crossfaded from the design in force in the mode that one plays.
    const int blockMode = s.stereoMode.load();
    const StereoForm form =
        stereoFormOf(s, designKind.load(std::memory_order_relaxed) == kindNone ? blockMode : installedStereoMode);
    const StereoForm fadingForm = stereoFormOf(s, fadeKind == kindNone ? blockMode : fadeStereoMode);
    float* l = buffer.getWritePointer(0);
    if (channels >= 2 || monoRight.empty())
    {
        filterPair(l, channels >= 2 ? buffer.getWritePointer(1) : nullptr, n, form, fadingForm);
        continueTakingOver(n);
        return;
    }
    // A mono buffer runs as a pair of equal sides of which the left is kept, as the engine runs
    // it: the stereo form and both sides' filters apply as they do to a stereo buffer.
    const int chunk = std::max(1, (int) monoRight.size());
    for (int start = 0; start < n; start += chunk)
    {
        const int m = std::min(chunk, n - start);
        std::memcpy(monoRight.data(), l + start, sizeof(float) * (size_t) m);
        filterPair(l + start, monoRight.data(), m, form, fadingForm);
    }
    continueTakingOver(n);
}

void ConvolutionProcessor::filterPair(float* l, float* r, int n, const StereoForm& form, const StereoForm& fadingForm)
{
    if (!fade.active())
    {
        filterCurrent(l, r, n, form);
        return;
    }
    // While a new design fades in, the one faded out of runs on a copy of the same input.
    const int chunk = std::max(1, (int) fadeScratch.size() / 2);
    float* oldLeft = fadeScratch.data();
    float* oldRight = fadeScratch.data() + chunk;
    for (int start = 0; start < n; start += chunk)
    {
        const int m = std::min(chunk, n - start);
        std::memcpy(oldLeft, l + start, sizeof(float) * (size_t) m);
        if (r != nullptr)
            std::memcpy(oldRight, r + start, sizeof(float) * (size_t) m);
        filterCurrent(l + start, r != nullptr ? r + start : nullptr, m, form);
        filterFading(oldLeft, r != nullptr ? oldRight : nullptr, m, fadingForm);
        fade.mixChannel(l + start, oldLeft, m);
        if (r != nullptr)
            fade.mixChannel(r + start, oldRight, m);
        fade.advance(m);
    }
}

void ConvolutionProcessor::filterCurrent(float* l, float* r, int n, const StereoForm& form)
{
    const ChannelConvolver* twinLeft = twinCorrection != nullptr ? &twinCorrection->leftConvolver : nullptr;
    const ChannelConvolver* twinRight = twinCorrection != nullptr ? &twinCorrection->rightConvolver : nullptr;

    if (designKind.load(std::memory_order_relaxed) == kindSections)
    {
        if (r == nullptr)
            return;
        const double oversample = designOversample.load(std::memory_order_relaxed);
        const auto filter = [&] {
            ++sectionRevision;
            sectionPass(sosHandle, sosLeftB, sosLeftA, sosRightB, sosRightA, sampleRate, oversample, form, sosIn,
                        sosOut, l, r, n);
        };
        if (sectionSharing == nullptr && sectionDonation == nullptr)
        {
            filter();
            return;
        }
        SectionCall call;
        call.leftB = sosLeftB;
        call.leftA = sosLeftA;
        call.rightB = sosRightB;
        call.rightA = sosRightA;
        call.sampleRate = sampleRate;
        call.oversample = oversample;
        call.formKind = form.kind;
        call.cosTheta = form.cosTheta;
        call.sinTheta = form.sinTheta;
        call.sideGain = form.sideGain;
        call.floatMode = onyr::floatingPointMode();
        if (sectionSharing != nullptr)
            sectionSharing->process(sectionLane, *this, l, r, n, call, filter);
        else
            sectionDonation->donate(*this, l, r, n, call, filter);
        return;
    }

    // The twin ran this input first, whatever it plays: its later levels' spectra serve too.
    convolvePair(midSide, leftConvolver, rightConvolver, twinLeft, twinRight, l, r, n, form, twinLeft, twinRight);
}

void ConvolutionProcessor::filterFading(float* l, float* r, int n, const StereoForm& form)
{
    if (fadeKind == kindSections)
    {
        if (r != nullptr)
            sectionPass(fadeSosHandle, fadeLeftB, fadeLeftA, fadeRightB, fadeRightA, sampleRate, fadeOversample, form,
                        sosIn, sosOut, l, r, n);
        return;
    }
    if (fadeKind != kindFir)
        return; // faded out of the unfiltered signal
    // The pair fading in ran this input first (filterPair).
    convolvePair(midSide, fadeLeft, fadeRight, nullptr, nullptr, l, r, n, form, &leftConvolver, &rightConvolver);
}

int ConvolutionProcessor::getLatencySamples() const
{
    if (!enabled.load())
        return 0;
    switch (designKind.load())
    {
        case kindFir: return std::max(designLatency.load(), 0);
        case kindSections:
            return HearingCorrectionDesign::sosSrcLatencySamples(designOversample.load(),
                                                                 std::round(preparedRate.load()));
        default: return 0;
    }
}

void ConvolutionProcessor::reloadProfilesFromVTS(bool markRedesign)
{
    if (managerPtr != nullptr)
    {
        managerPtr->loadProfileFromVTS(0, tree);
        managerPtr->loadProfileFromVTS(1, tree);
        if (markRedesign)
            redesignRequested.store(true, std::memory_order_release);
    }
    if (onProfilesReloaded)
        onProfilesReloaded();
}

bool ConvolutionProcessor::getTargetResponse(std::vector<float>& f, std::vector<float>& l, std::vector<float>& r) const
{
    std::lock_guard<std::mutex> lock(targetMutex);
    if (!hasTargetResponse.load())
        return false;
    f = targetFreq;
    l = targetLeft;
    r = targetRight;
    return true;
}

bool ConvolutionProcessor::getFilterResponse(std::vector<float>& f, std::vector<float>& l, std::vector<float>& r) const
{
    std::lock_guard<std::mutex> lock(filterMutex);
    if (!hasFilterResponse.load())
        return false;
    f = filterFreq;
    l = filterLeft;
    r = filterRight;
    return true;
}

bool ConvolutionProcessor::getImpulseResponse(std::vector<float>& l, std::vector<float>& r, float& rate) const
{
    std::lock_guard<std::mutex> lock(irMutex);
    if (!hasImpulseResponse.load())
        return false;
    l = irLeftCopy;
    r = irRightCopy;
    rate = irSampleRate;
    return true;
}

bool ConvolutionProcessor::getHearingTestProfileData(std::vector<float>& f, std::vector<float>& l,
                                                     std::vector<float>& r) const
{
    f.clear();
    l.clear();
    r.clear();
    if (managerPtr == nullptr)
        return false;
    const auto& s = managerPtr->snapshot;
    const int count = s.profileCount[0].load();
    if (count < 1 || count > ConvolutionParameterSnapshot::maxProfilePoints)
        return false;
    for (int i = 0; i < count; ++i)
    {
        f.push_back(s.profileFrequencies[0][i].load());
        l.push_back(s.profileLeftDb[0][i].load());
        r.push_back(s.profileRightDb[0][i].load());
    }
    return true;
}
