#include "processor/metering/ONYRVisualizationEngine.h"

#include "common/JoinThread.h"

namespace ONYRVisualization
{
namespace
{
constexpr int kMeteringReaders[2] = {6, 7};
constexpr int kWaveformReaders[2] = {3, 4};
} // namespace

ONYRVisualizationEngine::ONYRVisualizationEngine()
    : frameRing(std::make_unique<FrameRing>()), outputRecord(std::make_unique<VisualizationOutput>()),
      polarThread(std::make_unique<PolarProcessingThread>())
{
    polarThread->followDemand(&demand);
}

ONYRVisualizationEngine::~ONYRVisualizationEngine()
{
    stopProcessing();
    polarThread.reset();
    for (auto& t : meteringThreads)
        t.reset();
    for (auto& t : waveformThreads)
        t.reset();
    outputRecord.reset();
    frameRing.reset();
}

void ONYRVisualizationEngine::startProcessing(double rate, const MeteringRing* meteringRing,
                                              const WaveformRing* waveformRing)
{
    if (threadsRunning.load())
    {
        // A running engine keeps its threads and the rate it was started with.
        for (auto& t : meteringThreads)
            if (t != nullptr)
                t->attach(meteringRing, sampleRate);
        for (auto& t : waveformThreads)
            if (t != nullptr)
                t->attach(waveformRing);
        return;
    }

    sampleRate = rate;
    sequenceCounter.store(0);
    overflowCount.store(0);
    frameRing->resetPositions();
    outputRecord->clearUpdatedFlags();

    polarThread->attach(frameRing.get(), outputRecord.get(), rate);
    polarThread->setRunning(true);
    polarThread->startThread();

    for (int i = 0; i < 2; ++i)
    {
        if (meteringThreads[i] == nullptr)
        {
            meteringThreads[i] =
                std::make_unique<MeteringProcessingThread>(kMeteringReaders[i], outputRecord->meters[i]);
            meteringThreads[i]->followDemand(&demand);
        }
        meteringThreads[i]->resetMeters();
        meteringThreads[i]->attach(meteringRing, rate);
        meteringThreads[i]->startThread();

        if (waveformThreads[i] == nullptr)
        {
            waveformThreads[i] =
                std::make_unique<WaveformProcessingThread>(kWaveformReaders[i], outputRecord->waveforms[i]);
            waveformThreads[i]->followDemand(&demand);
        }
        waveformThreads[i]->resetHistory();
        waveformThreads[i]->attach(waveformRing);
        waveformThreads[i]->startThread();
    }
    threadsRunning.store(true);
    acceptingFrames.store(true);
}

void ONYRVisualizationEngine::noteDisplayed()
{
    // Threads that have not started yet find the look when they start. The meter and waveform
    // threads, created by a first prepare, are reached only once that has published them.
    if (!demand.note() || !threadsRunning.load())
        return;
    polarThread->notify();
    for (auto& t : meteringThreads)
        if (t != nullptr)
            t->notify();
    for (auto& t : waveformThreads)
        if (t != nullptr)
            t->notify();
}

void ONYRVisualizationEngine::stopProcessing()
{
    if (!threadsRunning.load())
        return;
    acceptingFrames.store(false);
    polarThread->setRunning(false);
    joinThread(*polarThread);
    for (auto& t : meteringThreads)
        if (t != nullptr)
            joinThread(*t);
    for (auto& t : waveformThreads)
        if (t != nullptr)
            joinThread(*t);
    frameRing->resetPositions();
    outputRecord->clearUpdatedFlags();
    threadsRunning.store(false);
}
} // namespace ONYRVisualization
