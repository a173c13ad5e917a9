#include "params/onyr_param_table.h"
#include "processor/PostDSPEQProcessor.h"

#include "processor/AudioShadow.h"
#include "processor/DesignPacing.h"
#include "processor/CorrectionCurveBlob.h"
#include "processor/CorrectionCurveGrid.h"
#include "processor/HearingCorrectionDesign.h"
#include "processor/HostTransitions.h"
#include "processor/LargeStackThread.h"

#include "engine/kernels/postdsp_ir_design.h"
#include "engine/kernels/sos_fit_design.h"
#include "common/ThreadPriority.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
constexpr int kSosChunk = 512;
constexpr int kGrid = CorrectionCurveGrid::points;

int firSizeForIndex(int index)
{
    switch (index)
    {
        case 0: return 4096;
        case 1: return 8192;
        case 2: return 16384;
        case 3: return 32768;
        case 4: return 65536;
        default: return 16384;
    }
}

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};

// The longest an offline block waits for a design before it goes on with the one installed.
constexpr int kOfflineDesignWaitMs = 20000;
} // namespace

// ---------------------------------------------------------------------------------------------

PostDSPEQProcessor::PostDSPEQProcessor(juce::AudioProcessorValueTreeState& treeIn, PostDSPEQParameterManager* m)
    : tree(treeIn), ownedManager(m == nullptr ? std::make_unique<PostDSPEQParameterManager>() : nullptr),
      manager(m == nullptr ? *ownedManager : *m)
{
    if (ownedManager != nullptr)
        ownedManager->initializeFromVTS(tree);
    for (int k = 0; k < 2; ++k)
    {
        sosStates[k] = std::make_unique<hc_process_v2_State>();
        std::memset(sosStates[k].get(), 0, sizeof(hc_process_v2_State));
        sosHandles[k].state = sosStates[k].get();
        hc_process_v2_rearm(sosStates[k].get());
    }
    sosIn.assign(2 * kSosChunk, 0.0);
    sosOut.assign(2 * kSosChunk, 0.0);
    wetBuffer.setSize(2, 512);
    fadeBuffer.setSize(2, 512);
    fade.prepare(onyr::StageCrossfade::framesAt(sampleRate));

    for (const auto& id : PostDSPEQParameterManager::getAllParameterIDs())
        listening.add(tree, id, *this);

    workerStarted = LargeStackThread::create(workerThread, [this] { workerLoop(); });

    copySnapshotFromManager();
    reloadCorrectionFromVTS(false);
}

PostDSPEQProcessor::~PostDSPEQProcessor()
{
    alive.end();
    shuttingDown.store(true);
    latestRequestId.store(++requestCounter);
    handOver.dropPending();
    stopWorker.store(true);
    wakeWorker();
    if (workerStarted)
        pthread_join(workerThread, nullptr);
    handOver.freeRetired();
    listening.reset();
    delete fadingFrom;
    delete installed;
    delete takeOver.end();
    for (auto& state : sosStates)
        hc_process_v2_terminate(state.get());
}

void PostDSPEQProcessor::wakeWorker()
{
    workerWake.fetch_add(1, std::memory_order_release);
    workerWake.notify_one();
}

void PostDSPEQProcessor::copySnapshotFromManager()
{
    manager.copyTo(snapshot);
    processingEnabled.store(snapshot.enabled.load() != 0);
}

void PostDSPEQProcessor::parameterChanged(const juce::String& id, float value)
{
    parameterChangedAt(onyr_param_find(id.toRawUTF8()), value);
}

void PostDSPEQProcessor::parameterChangedAt(int32_t row, float value)
{
    // The row its listener found once: this may run on the audio thread.
    manager.updateRow(row, value);
    if (row == ONYR_PARAM_postdsp_enabled)
        processingEnabled.store(value >= 0.5f);
    if (PostDSPEQParameterManager::isDesignRow(row) && correctionLoaded.load())
        redesignRequested.store(true, std::memory_order_release);
}

void PostDSPEQProcessor::prepareToPlay(double rate, int block)
{
    // The audio thread is stopped here, or this is its own deep reset: nothing is freed, a fade
    // ends at its target (the design it faded out of is given back at the next service), and the
    // design in force stays applied. A design made for another rate is made again for this one.
    if (ownedManager != nullptr)
    {
        ownedManager->stopRequested.store(false);
        if (!ownedManager->isThreadRunning())
            ownedManager->startThread();
    }
    const double rateBefore = sampleRate;
    sampleRate = rate;
    blockSize = std::max(block, 1);
    wetBuffer.setSize(2, blockSize, false, false, true);
    fadeBuffer.setSize(2, blockSize, false, false, true);
    fade.prepare(onyr::StageCrossfade::framesAt(sampleRate));
    ranSinceService = false;
    resetHistories();
    latencySamples.store(latencyOf(installed));
    // With no design in force yet, the one being made is for the rate before: it is given back
    // when it lands, so one for this rate is asked for too.
    const double rateNow = sampleRate > 0.0 ? sampleRate : 48000.0;
    const bool madeForAnother =
        installed != nullptr ? installed->sampleRate != rateNow : rateBefore > 0.0 && rateBefore != sampleRate;
    if (madeForAnother && correctionLoaded.load())
        redesignRequested.store(true, std::memory_order_release);
    // The first seven values follow the manager; the design parameters wait for a request.
    snapshot.enabled.store(manager.enabled.load());
    snapshot.gainDb.store(manager.gainDb.load());
    snapshot.wetDry.store(manager.wetDry.load());
    snapshot.firSizeIndex.store(manager.firSizeIndex.load());
    snapshot.useSosFilters.store(manager.useSosFilters.load());
    snapshot.firLinearPhase.store(manager.firLinearPhase.load());
    snapshot.sosOversample.store(manager.sosOversample.load());
    processingEnabled.store(snapshot.enabled.load() != 0);
}

void PostDSPEQProcessor::resetHistories()
{
    for (auto* p : {installed, fadingFrom, takeOver.record()})
        if (p != nullptr && p->isSos == 0)
            for (auto* c : {p->leftConvolution.get(), p->rightConvolution.get()})
                if (c != nullptr)
                    c->reset();
    for (auto& state : sosStates)
    {
        hc_process_v2_terminate(state.get());
        hc_process_v2_rearm(state.get());
    }
}

void PostDSPEQProcessor::releaseResources()
{
    fade.finish();
    resetHistories();
}

int PostDSPEQProcessor::latencyOf(const IRPayload* payload) const
{
    if (payload == nullptr)
        return 0;
    if (payload->isSos != 0)
        return sosSrcLatencySamples(payload->sosOversample, sampleRate);
    return std::max(payload->latency, 0);
}

// ------------------------------------------------------------------------------ design requests

void PostDSPEQProcessor::serviceDesignPipeline()
{
    if (redesignRequested.load(std::memory_order_acquire)
        && redesignRequested.exchange(false, std::memory_order_acq_rel))
    {
        copySnapshotFromManager();
        if (correctionLoaded.load())
        {
            designApplied.store(false);
            scheduleIRCompute();
            if (waitForDesigns.load(std::memory_order_acquire))
            {
                waitAndInstall(kOfflineDesignWaitMs);
                return;
            }
        }
    }
    applyPendingIR();
}

void PostDSPEQProcessor::scheduleIRCompute()
{
    if (shuttingDown.load())
        return;
    auto& o = requestOptions;
    o.sampleRate.store(sampleRate > 0.0 ? sampleRate : 48000.0);
    o.blockSize.store(blockSize);
    o.firSize.store(firSizeForIndex(manager.firSizeIndex.load()));
    o.useSosFilters.store(manager.useSosFilters.load() != 0 ? 1 : 0);
    o.firLinearPhase.store(manager.firLinearPhase.load() != 0 ? 1 : 0);
    o.sosOversample.store(std::clamp(manager.sosOversample.load(), 0, 2));
    o.sosFreqSpacing.store(manager.sosFreqSpacing.load() > 0 ? 1 : 0);
    const auto id = ++requestCounter;
    lastRequestNs.store(AudioClock::nowNs(), std::memory_order_relaxed);
    latestRequestId.store(id);
    requestedId.store(id, std::memory_order_release);
    wakeWorker();
}

std::shared_ptr<const PostDSPEQProcessor::CorrectionCurvePayload> PostDSPEQProcessor::currentCurve() const
{
    std::lock_guard<std::mutex> lock(curveMutex);
    return curvePayload;
}

void PostDSPEQProcessor::workerLoop()
{
    ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::design, "PostDSPEQProcessor::IRCompute");
    int64_t taken = 0;
    DesignPacing pacing;
    const auto awaited = [this] {
        return waitForDesigns.load(std::memory_order_acquire) || designWaiters.load(std::memory_order_acquire) > 0;
    };
    // Woken from inside a block, the worker first keeps off the audio thread's core until it is over.
    const AudioShadow idle(&audioClock, awaited, nullptr);
    while (!stopWorker.load())
    {
        const int seen = workerWake.load(std::memory_order_acquire);
        AudioShadow::pausePoint();
        handOver.freeRetired();
        if (requestedId.load(std::memory_order_acquire) != taken)
        {
            // Requests that come while a design runs or waits its turn are one: the newest is
            // designed when the turn comes, at once once requests have rested.
            const auto unpaced = [&] {
                return awaited() || AudioClock::nowNs() - lastRequestNs.load(std::memory_order_relaxed) >= kRestingNs;
            };
            pacing.waitForTurn(stopWorker, unpaced);
            if (stopWorker.load())
                break;
            const bool paced = !unpaced();
            const int64_t id = requestedId.load(std::memory_order_acquire);
            taken = id;
            IRComputeTask task;
            const auto& o = requestOptions;
            task.sampleRate = o.sampleRate.load();
            task.blockSize = o.blockSize.load();
            task.firSize = o.firSize.load();
            task.useSosFilters = o.useSosFilters.load() != 0;
            task.firLinearPhase = o.firLinearPhase.load() != 0;
            task.sosOversample = o.sosOversample.load();
            task.sosFreqSpacing = o.sosFreqSpacing.load();
            task.requestId = id;
            task.curveEpoch = curveEpoch.load(std::memory_order_acquire);
            task.curve = currentCurve();
            const double cpu = DesignPacing::threadCpuSeconds();
            if (task.curve != nullptr && !shuttingDown.load() && id == latestRequestId.load())
            {
                // In the audio thread's shadow unless awaited; abandoned on a stop or a curve
                // change, as its design would not be installed.
                const AudioShadow shadow(&audioClock, awaited, [this, &task] { return !designCurrent(task); });
                try
                {
                    runDesign(task);
                }
                catch (const AudioShadow::Cancelled&)
                {
                }
            }
            pacing.designEnded(DesignPacing::threadCpuSeconds() - cpu, paced);
            finishedRequestId.store(id, std::memory_order_release);
            continue;
        }
        if (stopWorker.load())
            break;
        const ThreadPriority::WakeWithoutPreempting aside; // woken from inside an audio block
        workerWake.wait(seen, std::memory_order_acquire);
    }
    handOver.freeRetired();
}

void PostDSPEQProcessor::setFirStaging(FirStagingCallback callback)
{
    std::lock_guard<std::mutex> lock(stagingMutex);
    stageFir = std::move(callback);
}

void PostDSPEQProcessor::fail(const char* text)
{
    std::lock_guard<std::mutex> lock(failureMutex);
    lastFailure = text;
}

juce::String PostDSPEQProcessor::getLastDesignFailure() const
{
    std::lock_guard<std::mutex> lock(failureMutex);
    return lastFailure;
}

void PostDSPEQProcessor::runDesign(const IRComputeTask& task)
{
    {
        std::lock_guard<std::mutex> lock(failureMutex);
        lastFailure.clear();
    }
    const auto& curve = *task.curve;
    if (!curve.isUsable())
        return;
    std::vector<double> left((size_t) kGrid), right((size_t) kGrid);
    CorrectionCurveGrid::resample(curve.frequencies, curve.leftDb, left.data());
    CorrectionCurveGrid::resample(curve.frequencies, curve.rightDb, right.data());
    CorrectionCurveGrid::applyResponseSmoothing(left.data());
    CorrectionCurveGrid::applyResponseSmoothing(right.data());
    const HearingCorrectionDesign::TableCacheScope tables;
    if (task.useSosFilters)
        designSos(task, left, right);
    else
        designFir(task, left, right);
    completedDesigns.fetch_add(1);
}

bool PostDSPEQProcessor::designFir(const IRComputeTask& task, const std::vector<double>& left,
                                   const std::vector<double>& right)
{
    switch (generate_postdsp_ir_v1_check_arguments(left.data(), right.data(), task.firSize, task.sampleRate))
    {
        case POSTDSP_IR_ARGUMENTS_OK: break;
        case POSTDSP_IR_BAD_FIR_SIZE: fail("firSize must be an even integer between 2 and 65536."); return false;
        case POSTDSP_IR_BAD_SAMPLE_RATE: fail("sampleRate must be a finite positive value."); return false;
        case POSTDSP_IR_NON_FINITE_RESPONSE:
            fail("leftResponseDb and rightResponseDb must contain only finite values.");
            return false;
    }

    std::unique_ptr<void, FreeDeleter> workspace(std::calloc(1, GENERATE_POSTDSP_IR_V1_WORKSPACE_BYTES));
    std::unique_ptr<void, FreeDeleter> buffers(std::calloc(4 * 65536, sizeof(double)));
    if (workspace == nullptr || buffers == nullptr)
    {
        fail("Out of memory.");
        return false;
    }
    auto* out = static_cast<double*>(buffers.get());
    int n[4] = {0, 0, 0, 0};
    generate_postdsp_ir_v1(workspace.get(), left.data(), right.data(), task.firLinearPhase ? 1.0 : 2.0, task.firSize,
                           task.sampleRate, out, &n[0], out + 65536, &n[1], out + 2 * 65536, &n[2], out + 3 * 65536,
                           &n[3]);
    workspace.reset();
    const int pair = task.firLinearPhase ? 0 : 2;
    const double* irL = out + pair * 65536;
    const double* irR = out + (pair + 1) * 65536;
    const int nL = n[pair], nR = n[pair + 1];
    if (nL < 1 || nL > 65536 || nR < 1 || nR > 65536)
    {
        fail("Generated PostDSPEQ IR size is invalid.");
        return false;
    }
    for (int i = 0; i < nL; ++i)
        if (!std::isfinite(irL[i]))
            return fail("Generated PostDSPEQ IR contains non-finite values."), false;
    for (int i = 0; i < nR; ++i)
        if (!std::isfinite(irR[i]))
            return fail("Generated PostDSPEQ IR contains non-finite values."), false;

    if (!designCurrent(task))
        return false;

    auto payload = std::make_unique<IRPayload>();
    payload->isSos = 0;
    payload->requestId = task.requestId;
    payload->curveEpoch = task.curveEpoch;
    payload->latency = task.firLinearPhase ? nL / 2 : 0;
    payload->irLeft.assign(irL, irL + nL);
    payload->irRight.assign(irR, irR + nR);
    payload->sampleRate = task.sampleRate;
    buffers.reset();

    {
        std::lock_guard<std::mutex> lock(irMutex);
        irLeft = payload->irLeft;
        irRight = payload->irRight;
        irSampleRate = (float) task.sampleRate;
    }
    std::vector<float> f, l, r, fr;
    computeFirFrequencyResponse(payload->irLeft.data(), nL, (float) task.sampleRate, f, l);
    computeFirFrequencyResponse(payload->irRight.data(), nR, (float) task.sampleRate, fr, r);
    {
        std::lock_guard<std::mutex> lock(responseMutex);
        responsesValid = !f.empty() && f.size() == l.size() && l.size() == r.size();
        responseFrequencies = responsesValid ? f : std::vector<float>{};
        responseLeft = responsesValid ? l : std::vector<float>{};
        responseRight = responsesValid ? r : std::vector<float>{};
    }

    payload->leftConvolution = std::make_unique<UniformConvolution>(payload->irLeft, task.blockSize);
    payload->rightConvolution = std::make_unique<UniformConvolution>(payload->irRight, task.blockSize);
    if (!designCurrent(task))
        return false;
    // What an install of the design needs of its responses is taken here, so that the audio
    // thread's install hands over no samples.
    payload->decaySeconds = std::max(HostTransitions::firDecaySeconds(payload->irLeft, payload->sampleRate),
                                     HostTransitions::firDecaySeconds(payload->irRight, payload->sampleRate));
    {
        std::lock_guard<std::mutex> lock(stagingMutex);
        if (stageFir)
        {
            stageFir((uint64_t) task.requestId, payload->irLeft, payload->irRight, payload->sampleRate,
                     payload->latency);
            payload->staged = true;
        }
    }
    publish(std::move(payload));
    return true;
}

bool PostDSPEQProcessor::designSos(const IRComputeTask& task, const std::vector<double>& left,
                                   const std::vector<double>& right)
{
    if (task.firSize < 2 || task.firSize > 65536 || task.firSize % 2 != 0)
        return fail("firSize must be an even integer between 2 and 65536."), false;
    if (!std::isfinite(task.sampleRate) || task.sampleRate <= 0.0)
        return fail("sampleRate must be a finite positive value."), false;
    if (task.sosFreqSpacing != 0 && task.sosFreqSpacing != 1)
        return fail("freqSpacingType must be 0 or 1."), false;
    if (task.sosOversample < 0 || task.sosOversample > 2)
        return fail("oversample must be 0, 1, or 2."), false;
    for (int i = 0; i < kGrid; ++i)
        if (!std::isfinite(left[(size_t) i]) || !std::isfinite(right[(size_t) i]))
            return fail("leftResponseDb and rightResponseDb must contain only finite values."), false;

    std::unique_ptr<void, FreeDeleter> workspace(std::calloc(1, GENSOS_DESIGN_WORKSPACE_BYTES));
    if (workspace == nullptr)
        return fail("Out of memory."), false;
    std::vector<double> grid((size_t) kGrid), lOut((size_t) kGrid), rOut((size_t) kGrid), lBand(31), rBand(31);
    auto payload = std::make_unique<IRPayload>();
    double designRate = 0.0;
    generate_sos_from_mag_response_v2(workspace.get(), left.data(), right.data(), grid.data(), lOut.data(), rOut.data(),
                                      lBand.data(), rBand.data(), task.firSize, task.sampleRate, task.sosFreqSpacing,
                                      task.sosOversample, payload->sosLeftB.data(), payload->sosLeftA.data(),
                                      payload->sosRightB.data(), payload->sosRightA.data(), &designRate);
    workspace.reset();
    if (!std::isfinite(designRate) || designRate <= 0.0)
        return fail("Generated SOS filter sample rate is invalid."), false;
    if (!designCurrent(task))
        return false;

    payload->isSos = 1;
    payload->requestId = task.requestId;
    payload->curveEpoch = task.curveEpoch;
    payload->sampleRate = task.sampleRate;
    payload->sosSampleRate = designRate;
    payload->sosOversample = task.sosOversample;
    payload->latency = sosSrcLatencySamples(task.sosOversample, task.sampleRate);
    std::vector<float> f, l, r, fr;
    computeSosFrequencyResponse(payload->sosLeftB, payload->sosLeftA, designRate, f, l);
    computeSosFrequencyResponse(payload->sosRightB, payload->sosRightA, designRate, fr, r);
    {
        std::lock_guard<std::mutex> lock(responseMutex);
        responsesValid = !f.empty() && f.size() == l.size() && l.size() == r.size();
        responseFrequencies = responsesValid ? f : std::vector<float>{};
        responseLeft = responsesValid ? l : std::vector<float>{};
        responseRight = responsesValid ? r : std::vector<float>{};
    }
    {
        std::lock_guard<std::mutex> lock(irMutex);
        irLeft.clear();
        irRight.clear();
        irSampleRate = 0.0f;
    }
    publish(std::move(payload));
    return true;
}

void PostDSPEQProcessor::publish(std::unique_ptr<IRPayload> payload)
{
    handOver.publish(std::move(payload));
    notifyResponseUpdatedAsync();
}

void PostDSPEQProcessor::retire(IRPayload* payload)
{
    if (handOver.retire(payload)) // null gives back nothing; room was checked when the payload was taken
        wakeWorker();
}

// ------------------------------------------------------------------------------- installation

void PostDSPEQProcessor::applyPendingIR()
{
    // A fade in progress finishes before the next design is taken, and what it faded from goes back.
    bool continuous = false;
    if (!settleFadeBeforeInstall(
            fade, ranSinceService, fadingFrom, [this](IRPayload* p) { retire(p); }, continuous,
            [this] { return handOver.hasPending() || forgetRequested.load(std::memory_order_relaxed); }))
        return;

    // The design in force no longer belongs to the curve: the stage fades out to the unfiltered
    // signal (at once when it did not filter), and plays unfiltered until the next design.
    if (forgetRequested.load(std::memory_order_acquire) && forgetRequested.exchange(false) && installed != nullptr)
    {
        if (continuous)
            fadingFrom = installed;
        else
            retire(installed);
        fadeSlot = sosSlot;
        installed = nullptr;
        designInForce.store(false);
        sosActive.store(false);
        fade.start();
        if (latencySamples.exchange(0) != 0 && onLatencyChanged)
            onLatencyChanged();
        return;
    }

    // A FIR pair taking over from the pair in force goes in once it stands where that one
    // stands, or at once where the stage no longer filters.
    const auto current = [this](const IRPayload* p) {
        return p->curveEpoch == curveEpoch.load(std::memory_order_acquire)
               && p->sampleRate == (sampleRate > 0.0 ? sampleRate : 48000.0);
    };
    if (takeOver.settle(
            continuous, [&](const IRPayload& p) { return !current(&p); }, [this](IRPayload* p) { retire(p); },
            [this, continuous](IRPayload* p, bool tookOver) { install(p, continuous, tookOver); }))
        return;

    IRPayload* payload = handOver.take();
    if (payload == nullptr)
        return;
    // A design overtaken by newer settings of the same curve is installed: it is nearer to them
    // than what plays. One of an earlier curve, or for another rate, is not.
    if (!current(payload))
    {
        retire(payload);
        return;
    }
    // A FIR pair over the pair in force whose taking over at once would cost more than a block
    // may spend: it takes over a share each block first.
    const IRPayload* inForce = installed;
    if (continuous && payload->isSos == 0 && inForce != nullptr && inForce->isSos == 0
        && takeOver.begin(payload, payload->leftConvolution.get(), payload->rightConvolution.get(),
                          inForce->leftConvolution.get(), inForce->rightConvolution.get(), blockSize, blockSize))
        return;
    install(payload, continuous, false);
}

void PostDSPEQProcessor::continueTakingOver(int n) noexcept
{
    if (installed != nullptr && installed->isSos == 0)
        takeOver.step(installed->leftConvolution.get(), installed->rightConvolution.get(), n, blockSize);
}

void PostDSPEQProcessor::install(IRPayload* payload, bool continuous, bool tookOver)
{
    // The new design fades in from what the stage played in its last block: the design in force
    // when it filtered that block, the unfiltered signal otherwise. A section set continues from
    // the state the sections in force stand in (a copy of it: they run on for the fade), or from
    // silence after a FIR pair.
    IRPayload* previous = installed;
    if (payload->isSos != 0)
    {
        const int next = sosSlot ^ 1;
        if (previous != nullptr && previous->isSos != 0)
            hc_process_v2_copy_state(sosStates[next].get(), sosStates[sosSlot].get());
        else
        {
            hc_process_v2_terminate(sosStates[next].get());
            hc_process_v2_rearm(sosStates[next].get());
        }
        sosSlot = next;
        if (onSosDesigned)
            onSosDesigned(payload->sosLeftB, payload->sosLeftA, payload->sosRightB, payload->sosRightA, sampleRate);
    }
    else
    {
        // A FIR pair that fades in over the pair in force goes on from the input that one ran.
        if (continuous && previous != nullptr && previous->isSos == 0 && !tookOver)
            for (auto [next, before] : {std::pair{payload->leftConvolution.get(), previous->leftConvolution.get()},
                                        std::pair{payload->rightConvolution.get(), previous->rightConvolution.get()}})
                if (next != nullptr && before != nullptr)
                    next->continueFrom(*before);
        if (onFirDesigned)
        {
            FirDesignInstall install;
            install.tag = (uint64_t) payload->requestId;
            install.staged = payload->staged;
            install.left = &payload->irLeft;
            install.right = &payload->irRight;
            install.sampleRate = payload->sampleRate;
            install.latency = payload->latency;
            install.designTagA = install.designTagB = 0;
            install.decaySeconds = payload->decaySeconds;
            onFirDesigned(install);
        }
    }
    installed = payload;
    // Sections faded out of keep the state they stand in: the other slot after new sections, the
    // same after a FIR pair.
    fadeSlot = payload->isSos != 0 ? sosSlot ^ 1 : sosSlot;
    sosActive.store(payload->isSos != 0);
    designInForce.store(true);
    if (continuous)
        fadingFrom = previous; // kept alive until the fade has ended
    else
        retire(previous);
    fade.start();

    const int previousLatency = latencySamples.exchange(latencyOf(payload));
    // Applied: the design of the newest request is in force.
    const bool wasApplied = designApplied.exchange(payload->requestId == latestRequestId.load());
    if (!wasApplied)
    {
        notifyResponseUpdatedAsync();
        if (onLatencyChanged)
            onLatencyChanged();
    }
    else if (previousLatency != latencySamples.load() && onLatencyChanged)
        onLatencyChanged();
}

void PostDSPEQProcessor::runDesign(const IRPayload* payload, int slot, float* left, float* right, int channels, int n,
                                   const IRPayload* donor)
{
    if (payload == nullptr || n <= 0)
        return;
    if (payload->isSos != 0)
    {
        if (channels != 2)
            return;
        for (int s0 = 0; s0 < n; s0 += kSosChunk)
        {
            const int k = std::min(kSosChunk, n - s0);
            for (int i = 0; i < k; ++i)
            {
                sosIn[(size_t) i] = left[s0 + i];
                sosIn[(size_t) (k + i)] = right[s0 + i];
            }
            const int inSize[2] = {k, 2};
            int outSize[2] = {0, 0};
            hc_process_v2(&sosHandles[slot], sosIn.data(), inSize, payload->sosLeftB.data(), payload->sosLeftA.data(),
                          payload->sosRightB.data(), payload->sosRightA.data(), sosOut.data(), sampleRate,
                          payload->sosOversample, outSize);
            const int got = std::min(k, outSize[0]);
            for (int i = 0; i < got; ++i)
            {
                left[s0 + i] = (float) sosOut[(size_t) i];
                right[s0 + i] = (float) sosOut[(size_t) (outSize[0] + i)];
            }
        }
        return;
    }
    const bool fir = donor != nullptr && donor->isSos == 0;
    if (payload->leftConvolution != nullptr)
        payload->leftConvolution->process(left, left, n, nullptr, fir ? donor->leftConvolution.get() : nullptr);
    if (channels >= 2 && payload->rightConvolution != nullptr)
        payload->rightConvolution->process(right, right, n, nullptr, fir ? donor->rightConvolution.get() : nullptr);
}

void PostDSPEQProcessor::processStage(juce::AudioBuffer<float>& buffer)
{
    serviceDesignPipeline();
    const bool forced = filterWhileOff.load(std::memory_order_relaxed);
    if (!processingEnabled.load() && !forced)
        return;
    const int n = buffer.getNumSamples();
    const int channels = std::min(buffer.getNumChannels(), 2);
    manager.copyTo(snapshot);
    const auto* modifiers = macroModifiers.load(std::memory_order_acquire);
    if (macroEnabled.load() && modifiers != nullptr && applyPostDspMacroModifiers)
        applyPostDspMacroModifiers(snapshot, *modifiers);
    processingEnabled.store(snapshot.enabled.load() != 0);
    if ((!processingEnabled.load() && !forced) || n <= 0 || channels <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    ranSinceService = true;
    fade.elapse(n); // a design that follows the last one closely fades in quickly
    const float gainDb = snapshot.gainDb.load();
    const float mix = std::clamp(snapshot.wetDry.load() * 0.01f, 0.0f, 1.0f);
    const bool loaded = correctionLoaded.load();
    const bool filter = loaded && (installed != nullptr || fade.active());
    // A mono buffer runs as a pair of equal sides of which the left is kept, as the engine runs
    // it: a section set filters only a pair, and a FIR pair's sides stay in step.
    const int pair = std::min(wetBuffer.getNumChannels(), fadeBuffer.getNumChannels()) >= 2 ? 2 : channels;
    const int chunk = std::max(1, std::min(wetBuffer.getNumSamples(), fadeBuffer.getNumSamples()));
    for (int start = 0; start < n; start += chunk)
    {
        const int m = std::min(chunk, n - start);
        for (int ch = 0; ch < pair; ++ch)
            wetBuffer.copyFrom(ch, 0, buffer, std::min(ch, channels - 1), start, m);
        if (filter)
        {
            float* left = wetBuffer.getWritePointer(0);
            float* right = pair >= 2 ? wetBuffer.getWritePointer(1) : nullptr;
            const bool fading = fade.active();
            if (fading)
                for (int ch = 0; ch < pair; ++ch)
                    fadeBuffer.copyFrom(ch, 0, buffer, std::min(ch, channels - 1), start, m);
            runDesign(installed, sosSlot, left, right, pair, m);
            if (fading)
            {
                // After the design in force, on the same input: its later levels' spectra serve.
                runDesign(fadingFrom, fadeSlot, fadeBuffer.getWritePointer(0),
                          pair >= 2 ? fadeBuffer.getWritePointer(1) : nullptr, pair, m, installed);
                for (int ch = 0; ch < pair; ++ch)
                    fade.mixChannel(wetBuffer.getWritePointer(ch), fadeBuffer.getReadPointer(ch), m);
                fade.advance(m);
            }
            // A chunk that is not finite becomes silence, and every design forgets its history.
            bool finite = true;
            for (int ch = 0; ch < pair && finite; ++ch)
            {
                const float* w = wetBuffer.getReadPointer(ch);
                for (int i = 0; i < m && finite; ++i)
                    finite = std::isfinite(w[i]);
            }
            if (!finite)
            {
                wetBuffer.clear(0, m);
                resetHistories();
            }
        }
        if (std::fabs(gainDb) > 0.01f)
            wetBuffer.applyGain(0, m, juce::Decibels::decibelsToGain(gainDb, -1000.0f));
        if (mix <= 0.0001f)
            continue;
        for (int ch = 0; ch < channels; ++ch)
        {
            float* dry = buffer.getWritePointer(ch, start);
            const float* wet = wetBuffer.getReadPointer(ch);
            if (mix >= 0.9999f)
                std::memcpy(dry, wet, sizeof(float) * (size_t) m);
            else
                for (int i = 0; i < m; ++i)
                    dry[i] = dry[i] + mix * (wet[i] - dry[i]);
        }
    }
    if (filter)
        continueTakingOver(n);
}

// ------------------------------------------------------------------------------------- curve

bool PostDSPEQProcessor::loadCorrectionFromFile(const juce::File& file, juce::String* error)
{
    const auto result = CorrectionFileImport::importFile(file);
    if (!result.ok())
    {
        if (error != nullptr)
            *error = CorrectionFileImport::errorText(result.error);
        return false;
    }
    storeCorrectionBlobInVTS(result.curve.frequencies, result.curve.leftDb, result.curve.rightDb,
                             result.curve.fileName);
    return true;
}

void PostDSPEQProcessor::storeCorrectionBlobInVTS(const std::vector<float>& f, const std::vector<float>& l,
                                                  const std::vector<float>& r, const juce::String& name)
{
    if (f.size() >= 2 && l.size() == f.size() && r.size() == f.size())
    {
        CorrectionCurve c;
        c.frequencies = f;
        c.leftDb = l;
        c.rightDb = r;
        c.fileName = name;
        tree.state.setProperty(CorrectionCurveBlob::propertyName, CorrectionCurveBlob::encode(c), nullptr);
        reloadCorrectionFromVTS(true);
    }
    else
    {
        tree.state.removeProperty(CorrectionCurveBlob::propertyName, nullptr);
        reloadCorrectionFromVTS(false);
    }
}

void PostDSPEQProcessor::emptyViewData()
{
    {
        std::lock_guard<std::mutex> lock(irMutex);
        irLeft.clear();
        irRight.clear();
        irSampleRate = 0.0f;
    }
    std::lock_guard<std::mutex> lock(responseMutex);
    responseFrequencies.clear();
    responseLeft.clear();
    responseRight.clear();
    responsesValid = false;
}

void PostDSPEQProcessor::reloadCorrectionFromVTS(bool requestDesign)
{
    copySnapshotFromManager();
    CorrectionCurve decoded;
    const auto text = tree.state.getProperty(CorrectionCurveBlob::propertyName).toString();
    if (CorrectionCurveBlob::decode(text, decoded))
    {
        {
            std::lock_guard<std::mutex> lock(curveMutex);
            curvePayload = std::make_shared<const CorrectionCurvePayload>(std::move(decoded));
        }
        curveEpoch.fetch_add(1, std::memory_order_acq_rel);
        correctionLoaded.store(true);
        designApplied.store(false);
        emptyViewData();
        notifyResponseUpdatedAsync();
        // The design in force plays on until the new curve's design takes over from it; without
        // a design request the stage plays unfiltered until one is asked for.
        if (requestDesign)
            redesignRequested.store(true, std::memory_order_release);
        else
            forgetRequested.store(true);
        return;
    }
    correctionLoaded.store(false);
    designApplied.store(false);
    latestRequestId.store(++requestCounter);
    curveEpoch.fetch_add(1, std::memory_order_acq_rel);
    handOver.dropPending();
    forgetRequested.store(true);
    emptyViewData();
    {
        std::lock_guard<std::mutex> lock(curveMutex);
        curvePayload.reset();
    }
    notifyResponseUpdatedAsync();
}

void PostDSPEQProcessor::clearCorrection()
{
    correctionLoaded.store(false);
    designApplied.store(false);
    latestRequestId.store(++requestCounter);
    curveEpoch.fetch_add(1, std::memory_order_acq_rel);
    handOver.dropPending();
    {
        std::lock_guard<std::mutex> lock(curveMutex);
        curvePayload.reset();
    }
    emptyViewData();
    forgetRequested.store(true); // the audio thread lets the design in force go
    tree.state.removeProperty(CorrectionCurveBlob::propertyName, nullptr);
}

// ----------------------------------------------------------------------------------- getters

juce::String PostDSPEQProcessor::getLoadedFileName() const
{
    const auto c = currentCurve();
    return c != nullptr && correctionLoaded.load() ? c->fileName : juce::String();
}

bool PostDSPEQProcessor::getPreparedCorrectionCurves(std::vector<float>& f, std::vector<float>& l,
                                                     std::vector<float>& r) const
{
    const auto c = currentCurve();
    if (c == nullptr || !c->isUsable())
        return false;
    std::vector<double> left((size_t) kGrid), right((size_t) kGrid);
    CorrectionCurveGrid::resample(c->frequencies, c->leftDb, left.data());
    CorrectionCurveGrid::resample(c->frequencies, c->rightDb, right.data());
    f.resize((size_t) kGrid);
    l.resize((size_t) kGrid);
    r.resize((size_t) kGrid);
    for (int i = 0; i < kGrid; ++i)
    {
        f[(size_t) i] = (float) CorrectionCurveGrid::frequencyAt(i);
        l[(size_t) i] = (float) left[(size_t) i];
        r[(size_t) i] = (float) right[(size_t) i];
    }
    return true;
}

bool PostDSPEQProcessor::getImpulseResponse(std::vector<float>& l, std::vector<float>& r, float& rate) const
{
    std::lock_guard<std::mutex> lock(irMutex);
    if ((irLeft.empty() && irRight.empty()) || irSampleRate <= 0.0f)
        return false;
    l = irLeft;
    r = irRight;
    rate = irSampleRate;
    return true;
}

bool PostDSPEQProcessor::getFilterResponses(std::vector<float>& f, std::vector<float>& l, std::vector<float>& r) const
{
    std::lock_guard<std::mutex> lock(responseMutex);
    if (!responsesValid || responseFrequencies.empty() || responseFrequencies.size() != responseLeft.size()
        || responseLeft.size() != responseRight.size())
        return false;
    f = responseFrequencies;
    l = responseLeft;
    r = responseRight;
    return true;
}

void PostDSPEQProcessor::setOnResponseUpdated(std::function<void()> callback)
{
    std::lock_guard<std::mutex> lock(responseCallbackMutex);
    onResponseUpdated = std::move(callback);
}

void PostDSPEQProcessor::notifyResponseUpdatedAsync()
{
    std::function<void()> callback;
    {
        std::lock_guard<std::mutex> lock(responseCallbackMutex);
        callback = onResponseUpdated;
    }
    if (callback == nullptr)
        return;
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->hasStopMessageBeenSent())
        return;
    juce::MessageManager::callAsync([flag = alive.watch(), callback] {
        if (flag.isAlive())
            callback();
    });
}

int PostDSPEQProcessor::getReportedLatencySamples() const
{
    if (processingEnabled.load() && correctionLoaded.load() && designInForce.load())
        return std::max(0, latencySamples.load());
    return 0;
}

int PostDSPEQProcessor::sosSrcLatencySamples(int oversample, double rate)
{
    return HearingCorrectionDesign::sosSrcLatencySamples(oversample, rate);
}

void PostDSPEQProcessor::computeSosFrequencyResponse(const std::array<double, 93>& b, const std::array<double, 93>& a,
                                                     double rate, std::vector<float>& f, std::vector<float>& db)
{
    HearingCorrectionDesign::computeSosFreqz(b, a, rate, f, db);
}

void PostDSPEQProcessor::computeFirFrequencyResponse(const float* taps, int length, float rate, std::vector<float>& f,
                                                     std::vector<float>& db)
{
    f.clear();
    db.clear();
    if (taps == nullptr || length <= 0 || rate <= 0.0f)
        return;
    int n = 2048;
    while (n < length)
        n *= 2;
    const int order = (int) std::lround(std::log2((double) n));
    juce::dsp::FFT fft(order);
    std::vector<juce::dsp::Complex<float>> in((size_t) n), out((size_t) n);
    for (int i = 0; i < length; ++i)
        in[(size_t) i] = {taps[i], 0.0f};
    fft.perform(in.data(), out.data(), false);
    f.resize((size_t) (n / 2 + 1));
    db.resize((size_t) (n / 2 + 1));
    for (int k = 0; k <= n / 2; ++k)
    {
        f[(size_t) k] = (float) k * rate / (float) n;
        db[(size_t) k] = 20.0f * std::log10(std::max(std::abs(out[(size_t) k]), 1e-10f));
    }
}
