#include "processor/metering/SelfTestRunner.h"
#include "common/ThreadPriority.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <system_error>

namespace
{
int nearest(double x)
{
    return (int) std::lround(x);
}

/** Sliding RMS over the last `length` samples (fewer at the start). */
std::vector<double> slidingRms(const std::vector<float>& x, int length)
{
    std::vector<double> env(x.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        sum += (double) x[i] * x[i];
        if (i >= (std::size_t) length)
            sum -= (double) x[i - (std::size_t) length] * x[i - (std::size_t) length];
        const double count = (double) std::min<std::size_t>(i + 1, (std::size_t) length);
        env[i] = std::sqrt(std::max(sum, 0.0) / std::max(count, 1.0));
    }
    return env;
}

double levelDb(double x)
{
    return std::max(20.0 * std::log10(std::max(x, 1e-7)), -100.0);
}

void peakOf(const std::vector<float>& x, float& peak, int& index)
{
    peak = 0.0f;
    index = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > peak)
        {
            peak = std::fabs(x[i]);
            index = (int) i;
        }
}
} // namespace

SelfTestRunner::~SelfTestRunner()
{
    waitForCompletion();
}

void SelfTestRunner::waitForCompletion()
{
    if (worker.joinable())
        worker.join();
}

bool SelfTestRunner::startSelfTest(float frequencyHz, SelfTestChain& chain)
{
    if (record.running.exchange(true))
        return false;
    if (worker.joinable())
        worker.join(); // the previous test has ended; its thread is finishing
    try
    {
        worker = std::thread([this, frequencyHz, &chain] { runTest(frequencyHz, chain); });
    }
    catch (const std::system_error&)
    {
        record.running.store(false);
        return false;
    }
    return true;
}

std::vector<float> SelfTestRunner::makeTestSignal(double sampleRate, float frequencyHz, int& overshootIndex)
{
    const int n = std::max(nearest(2.0 * sampleRate), 1);
    const double f = std::clamp((double) frequencyHz, 20.0, 20000.0);
    std::vector<float> x((std::size_t) n);
    for (int i = 0; i < n; ++i)
        x[(std::size_t) i] = (float) (0.8 * std::sin(2.0 * std::numbers::pi * f * (double) i / sampleRate));
    overshootIndex = std::clamp(nearest(sampleRate), 0, n - 1);
    x[(std::size_t) overshootIndex] = 1.2f;
    return x;
}

SelfTestAnalysis SelfTestRunner::analyse(const std::vector<float>& left, const std::vector<float>& right, double sr,
                                         int o)
{
    SelfTestAnalysis a;
    const int n = (int) std::min(left.size(), right.size());
    peakOf(left, a.peakLeft, a.peakIndexLeft);
    peakOf(right, a.peakRight, a.peakIndexRight);
    if (n == 0)
        return a;

    const int envelopeLength = std::max(nearest(0.003 * sr), 8);
    const auto envL = slidingRms(left, envelopeLength);
    const auto envR = slidingRms(right, envelopeLength);

    // Steady level just before the overshoot.
    const int from = std::max(o - std::max(nearest(0.05 * sr), 32), 0);
    const int to = std::min(n - 1, o - 1);
    if (o >= 2 && to >= from)
    {
        double sumL = 0.0, sumR = 0.0;
        for (int i = from; i <= to; ++i)
        {
            sumL += levelDb(envL[(std::size_t) i]);
            sumR += levelDb(envR[(std::size_t) i]);
        }
        const double count = (double) (to - from + 1);
        a.steadyLevelDb = (sumL / count + sumR / count) / 2.0;
    }

    // Recovery: the first run of samples back within 0.1 dB of the steady level.
    const int run = std::max(nearest(0.005 * sr), 8);
    int k = -1, inRun = 0;
    for (int i = std::max(o, 0); i < n; ++i)
    {
        const double e = levelDb((envL[(std::size_t) i] + envR[(std::size_t) i]) / 2.0);
        inRun = std::fabs(e - a.steadyLevelDb) <= 0.1 ? inRun + 1 : 0;
        if (inRun == run)
        {
            k = i;
            break;
        }
    }
    if (k >= 0)
        a.viewEnd = std::min(n - 1, k + std::max(nearest(0.01 * sr), 8));
    else
        a.viewEnd = std::min(n - 1, o + std::min(nearest(0.3 * sr), nearest(0.2 * sr)));

    const int p = nearest((double) std::max(a.viewEnd - o, 1) * 0.18 / 0.82);
    const int shortest = nearest(0.01 * sr), longest = nearest(0.15 * sr);
    const int lead = p < shortest ? shortest : (p > longest ? longest : p);
    a.viewStart = std::max(o - lead, 0);
    return a;
}

void SelfTestRunner::runTest(float frequencyHz, SelfTestChain& chain)
{
    ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::testing, "Self-test");
    const double sr = chain.selfTestSampleRate();
    if (!(sr > 0.0) || !chain.selfTestChainPrepared())
    {
        record.running.store(false);
        return;
    }

    int overshoot = 0;
    const auto signal = makeTestSignal(sr, frequencyHz, overshoot);
    const int total = (int) signal.size();

    chain.setLiveProcessingSuspended(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    chain.beginSelfTestRender();

    const int blockSize = chain.selfTestBlockSize() < 1 ? 512 : chain.selfTestBlockSize();
    juce::AudioBuffer<float> work(2, blockSize);
    work.clear();
    std::vector<float> left((std::size_t) total), right((std::size_t) total);
    for (int start = 0; start < total; start += blockSize)
    {
        const int count = std::min(blockSize, total - start);
        work.setSize(2, count, false, false, true);
        work.copyFrom(0, 0, signal.data() + start, count);
        work.copyFrom(1, 0, signal.data() + start, count);
        chain.renderSelfTestBlock(work);
        const int back = std::min(count, work.getNumSamples());
        std::copy(work.getReadPointer(0), work.getReadPointer(0) + back, left.begin() + start);
        std::copy(work.getReadPointer(work.getNumChannels() > 1 ? 1 : 0),
                  work.getReadPointer(work.getNumChannels() > 1 ? 1 : 0) + back, right.begin() + start);
    }

    for (auto* channel : {&left, &right})
        for (float& v : *channel)
            if (!std::isfinite(v))
                v = 0.0f;

    const SelfTestAnalysis a = analyse(left, right, sr, overshoot);
    {
        std::lock_guard<std::mutex> lock(record.mutex);
        record.leftOutput = std::move(left);
        record.rightOutput = std::move(right);
        record.sampleRate = sr;
        record.peakLeft = a.peakLeft;
        record.peakRight = a.peakRight;
        record.durationSeconds = 2.0f;
        record.peakIndexLeft = a.peakIndexLeft;
        record.peakIndexRight = a.peakIndexRight;
        record.viewStart = a.viewStart;
        record.viewEnd = a.viewEnd;
        record.overshootIndex = overshoot;
    }
    record.resultReady.store(true);

    chain.setLiveProcessingSuspended(false);
    record.running.store(false);
}
