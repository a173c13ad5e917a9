// The correction stages' designs taken before audio runs: prepareToPlay installs the design of the
// current settings, and an offline render installs each new design in the block that asked for it,
// so a render does not depend on when the background workers finish.

#include "processor/ConvolutionProcessor.h"
#include "processor/PostDSPEQProcessor.h"

#include <chrono>
#include <thread>

namespace
{
/** Polls until done() or the time is up; true when done. */
template <typename Done>
bool waitUntil(Done&& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
} // namespace

bool ConvolutionProcessor::waitForWorker(int timeoutMs)
{
    const uint64_t wanted = designGeneration.load(std::memory_order_acquire);
    designWaiters.fetch_add(1, std::memory_order_acq_rel);
    const bool done =
        waitUntil([&] { return finishedGeneration.load(std::memory_order_acquire) >= wanted; }, timeoutMs);
    designWaiters.fetch_sub(1, std::memory_order_acq_rel);
    return done;
}

bool ConvolutionProcessor::waitAndInstall(int timeoutMs)
{
    const bool finished = waitForWorker(timeoutMs);
    applyPendingIR();
    return finished;
}

bool ConvolutionProcessor::settleDesign(int timeoutMs)
{
    if (snapshotInput.load() != nullptr)
        return true; // a follower takes its designs from its own blocks
    serviceDesignPipeline();
    return waitAndInstall(timeoutMs);
}

bool PostDSPEQProcessor::waitAndInstall(int timeoutMs)
{
    const int64_t wanted = latestRequestId.load(std::memory_order_acquire);
    designWaiters.fetch_add(1, std::memory_order_acq_rel);
    const bool finished =
        waitUntil([&] { return finishedRequestId.load(std::memory_order_acquire) >= wanted; }, timeoutMs);
    designWaiters.fetch_sub(1, std::memory_order_acq_rel);
    applyPendingIR();
    return finished;
}

bool PostDSPEQProcessor::settleDesign(int timeoutMs)
{
    serviceDesignPipeline();
    if (!correctionLoaded.load())
        return true;
    return waitAndInstall(timeoutMs);
}
