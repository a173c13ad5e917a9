#pragma once
// The times of single calls, for the share of calls over their budget and the longest call.
//
// Each call is timed on the monotonic clock, which costs a few tens of nanoseconds to read; the
// thread's CPU clock costs about a microsecond and a half here, as long as a whole call at one
// frame, so it is read once per group of calls only. A group counts when its thread-CPU time
// equals its wall time within a few microseconds: then no call of it waited for the processor
// (preempted on a loaded machine, or a virtual machine's stolen time), and each call's wall time
// is its own work. Groups that waited are left out and counted.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace tessaly::test
{
class CallTimes
{
public:
    /** budgetUs: the time a call may take (its frames over the sample rate). */
    explicit CallTimes(double budgetUs, int groupSize = 256, double toleranceUs = 5.0)
        : budget(budgetUs), group(std::max(1, groupSize)), tolerance(toleranceUs)
    {
    }

    /** Runs calls(i) for i in [0, count), timing each; with perCall, each call's time goes there
        too (infinity for the calls of a group left out). */
    template <typename Call>
    void run(int64_t count, Call&& call, std::vector<double>* perCall = nullptr)
    {
        if (perCall != nullptr)
            perCall->assign(static_cast<size_t>(count), std::numeric_limits<double>::infinity());
        std::vector<double> times(static_cast<size_t>(group));
        for (int64_t first = 0; first < count; first += group)
        {
            const int n = static_cast<int>(std::min<int64_t>(group, count - first));
            const double cpuStart = threadSeconds();
            const auto wallStart = std::chrono::steady_clock::now();
            auto before = wallStart;
            for (int k = 0; k < n; ++k)
            {
                call(first + k);
                const auto after = std::chrono::steady_clock::now();
                times[static_cast<size_t>(k)] = std::chrono::duration<double, std::micro>(after - before).count();
                before = after;
            }
            const double cpu = 1.0e6 * (threadSeconds() - cpuStart);
            const double wall = std::chrono::duration<double, std::micro>(before - wallStart).count();
            cpuTotal += cpu;
            calls += n;
            if (wall - cpu > tolerance)
            {
                ++groupsLeftOut;
                continue;
            }
            if (perCall != nullptr)
                for (int k = 0; k < n; ++k)
                    (*perCall)[static_cast<size_t>(first + k)] = times[static_cast<size_t>(k)];
            ++groupsKept;
            for (int k = 0; k < n; ++k)
            {
                const double t = times[static_cast<size_t>(k)];
                ++counted;
                if (t > budget)
                    ++overBudget;
                worst = std::max(worst, t);
            }
        }
    }

    /** Thread-CPU microseconds per call over every call (the clock reads included). */
    double meanUs() const { return calls > 0 ? cpuTotal / static_cast<double>(calls) : 0.0; }
    /** Percent of the counted calls that took longer than the budget. */
    double overBudgetPercent() const
    {
        return counted > 0 ? 100.0 * static_cast<double>(overBudget) / static_cast<double>(counted) : 0.0;
    }
    double worstUs() const { return worst; }
    /** Share of the groups that counted (did not wait for the processor). */
    double keptShare() const
    {
        const auto all = groupsKept + groupsLeftOut;
        return all > 0 ? static_cast<double>(groupsKept) / static_cast<double>(all) : 0.0;
    }

private:
    static double threadSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
    }

    double budget;
    int group;
    double tolerance;
    double cpuTotal = 0.0;
    int64_t calls = 0;
    int64_t counted = 0;
    int64_t overBudget = 0;
    int64_t groupsKept = 0;
    int64_t groupsLeftOut = 0;
    double worst = 0.0;
};
/** Per call, the least of its times in runs that gave the same calls the same work (the same
    input from the same state): the call's own work, without what the machine added to it in one
    run or another. */
inline std::vector<double> leastOf(const std::vector<std::vector<double>>& runs)
{
    if (runs.empty())
        return {};
    std::vector<double> least = runs.front();
    for (const auto& run : runs)
        for (size_t i = 0; i < least.size() && i < run.size(); ++i)
            least[i] = std::min(least[i], run[i]);
    return least;
}

/** What per-call times show of the work: the share over the budget, the longest, the median and
    the mean, and
    the heaviest periodic call (a hop, a meter's window): the shortest period, a power of two up
    to 4096 calls, at which one phase's median stands out most over the median of all calls. */
struct CallSummary
{
    double overBudgetPercent = 0.0;
    double worstUs = 0.0;
    double medianUs = 0.0;
    double meanUs = 0.0;
    int64_t period = 0; // 0: no phase's median stands out by a third
    double periodPeakOverMedian = 0.0;
};

inline CallSummary summarise(const std::vector<double>& perCall, double budgetUs)
{
    CallSummary out;
    std::vector<double> counted;
    std::vector<int64_t> index;
    for (size_t i = 0; i < perCall.size(); ++i)
        if (perCall[i] < std::numeric_limits<double>::infinity())
        {
            counted.push_back(perCall[i]);
            index.push_back(static_cast<int64_t>(i));
        }
    if (counted.empty())
        return out;
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    int64_t over = 0;
    double sum = 0.0;
    for (const double t : counted)
    {
        over += t > budgetUs ? 1 : 0;
        out.worstUs = std::max(out.worstUs, t);
        sum += t;
    }
    out.meanUs = sum / static_cast<double>(counted.size());
    out.overBudgetPercent = 100.0 * static_cast<double>(over) / static_cast<double>(counted.size());
    out.medianUs = median(counted);
    std::vector<std::pair<int64_t, double>> peaks;
    double best = 0.0;
    for (int64_t period = 2; period <= 4096; period *= 2)
    {
        std::vector<std::vector<double>> phases(static_cast<size_t>(period));
        for (size_t k = 0; k < counted.size(); ++k)
            phases[static_cast<size_t>(index[k] % period)].push_back(counted[k]);
        double peak = 0.0;
        for (const auto& phase : phases)
            if (phase.size() >= 8)
                peak = std::max(peak, median(phase));
        peaks.emplace_back(period, peak / out.medianUs);
        best = std::max(best, peak / out.medianUs);
    }
    if (best >= 4.0 / 3.0)
        for (const auto& [period, ratio] : peaks)
            if (ratio >= 0.9 * best)
            {
                out.period = period;
                out.periodPeakOverMedian = ratio;
                break;
            }
    return out;
}

/** Rounds of one measurement that give every call the same work: each round's calls, and its
    figures as it measured them. */
class CallRounds
{
public:
    explicit CallRounds(double budgetUs) : budget(budgetUs) {}

    /** The per-call times of the next round, for CallTimes::run. */
    std::vector<double>& next() { return perCall.emplace_back(); }

    /** The figures of the round just run. */
    void add(const CallTimes& times)
    {
        overBudget.push_back(times.overBudgetPercent());
        worst.push_back(times.worstUs());
        mean.push_back(times.meanUs());
    }

    /** The calls' work (the least of each call's times, summarised) as "work_" figures, and the
        median over the rounds of each round's own; each real-time factor is the budget over the
        mean call (of the work, in wall time; of a round, in thread-CPU time). */
    std::vector<std::pair<const char*, double>> figures() const
    {
        const auto work = summarise(leastOf(perCall), budget);
        return {{"work_over_budget_percent", work.overBudgetPercent},
                {"work_worst_us", work.worstUs},
                {"work_median_us", work.medianUs},
                {"work_mean_us", work.meanUs},
                {"work_period", static_cast<double>(work.period)},
                {"work_period_peak", work.periodPeakOverMedian},
                {"work_realtime_factor", work.meanUs > 0.0 ? budget / work.meanUs : 0.0},
                {"over_budget_percent", medianOf(overBudget)},
                {"worst_us", medianOf(worst)},
                {"mean_us", medianOf(mean)},
                {"realtime_factor", medianOf(mean) > 0.0 ? budget / medianOf(mean) : 0.0}};
    }

private:
    static double medianOf(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    }

    double budget;
    std::vector<std::vector<double>> perCall;
    std::vector<double> overBudget, worst, mean;
};

/** Two seconds of fixed stereo noise at a rate, handed out frame after frame and again from the
    start: every round of calls gets the same input. */
class NoiseFrames
{
public:
    explicit NoiseFrames(double rate) : frames(2 * static_cast<size_t>(rate))
    {
        std::mt19937 random(3);
        std::uniform_real_distribution<float> uniform(-0.7f, 0.7f);
        left.resize(frames);
        right.resize(frames);
        for (size_t i = 0; i < frames; ++i)
        {
            left[i] = uniform(random);
            right[i] = uniform(random);
        }
    }

    /** The next frame, left and right. */
    std::pair<float, float> next()
    {
        const size_t at = played++ % frames;
        return {left[at], right[at]};
    }

private:
    size_t frames;
    size_t played = 0;
    std::vector<float> left, right;
};

} // namespace tessaly::test
