// The two-filter form of OnyrMaxFilter against two single-filter processMagnitudes calls: every
// held value, the held value and counter of each filter, and its window (probed by feeding both
// copies on), bit for bit after every call, in each machine form.
#include "engine/kernels/simd_lanes.h"
#include "processor/chain/OnyrMaxFilter.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using PairForm = void (*)(OnyrMaxFilter&, OnyrMaxFilter&, const float*, const float*, float*, float*, int) noexcept;

struct NamedForm
{
    const char* name;
    PairForm form;
};

std::vector<NamedForm> pairForms()
{
    std::vector<NamedForm> forms{{"narrow", &OnyrMaxFilter::processMagnitudesPairNarrow},
                                 {"picked", &OnyrMaxFilter::processMagnitudesPair}};
#if SIMD_HAS_WIDE_FORMS
    if (simd::kWideRegisters)
        forms.push_back({"wide", &OnyrMaxFilter::processMagnitudesPairWide});
#endif
    return forms;
}

enum class Signal
{
    noise,   // uniform in [0, 1)
    bursts,  // quiet with sparse loud peaks: holds start, run out and restart
    special, // NaN, infinities, the largest float, subnormals, signed zeros among the noise
    steps,   // plateaus (equal values never rise) and falling staircases
};

float sample(Signal signal, std::mt19937& rng, int i)
{
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    switch (signal)
    {
        case Signal::noise: return u(rng);
        case Signal::bursts: return rng() % 29 == 0 ? 1.0f + u(rng) : 0.01f * u(rng);
        case Signal::special:
        {
            static const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::infinity(),
                                           std::numeric_limits<float>::max(),
                                           std::numeric_limits<float>::denorm_min(),
                                           1e-40f,
                                           0.0f,
                                           -0.0f,
                                           1e30f};
            const unsigned pick = rng() % 16;
            return pick < 8 ? values[pick] : u(rng);
        }
        case Signal::steps: return (float) ((i / 7) % 5) * 0.25f;
    }
    return 0.0f;
}

struct Step
{
    enum Kind
    {
        run,   // count samples through both filters
        setup, // both filters of each side set up anew (a window or hold change)
        clear, // one filter cleared (which: 0 or 1)
    } kind;
    int count = 0;
    int length[2] = {0, 0};
    int hold[2] = {0, 0};
    int which = 0;
};

Step runOf(int n)
{
    return {Step::run, n};
}
Step setupOf(int l0, int h0, int l1, int h1)
{
    return {Step::setup, 0, {l0, l1}, {h0, h1}};
}
Step clearOf(int which)
{
    return {Step::clear, 0, {}, {}, which};
}

struct Case
{
    std::string name;
    Signal signal;
    int length[2];
    int hold[2];
    std::vector<Step> steps;
};

std::vector<Step> shortRunsThenLong()
{
    std::vector<Step> steps;
    for (int n = 0; n <= 17; ++n)
        steps.push_back(runOf(n));
    steps.push_back(runOf(300));
    steps.push_back(runOf(1031));
    for (int n = 17; n >= 0; --n)
        steps.push_back(runOf(n));
    return steps;
}

std::vector<Case> cases()
{
    std::vector<Case> table;
    // Counter edges: holds of 1 (the window maximum itself) up to past the runs, on windows
    // shorter and longer than a register's four samples.
    for (int hold : {1, 2, 3, 4, 5, 8, 17, 40})
        for (int length : {1, 3, 20})
            for (Signal signal : {Signal::noise, Signal::bursts, Signal::steps})
                table.push_back({"hold" + std::to_string(hold) + "_length" + std::to_string(length) + "_signal"
                                     + std::to_string((int) signal),
                                 signal,
                                 {length, length},
                                 {hold, hold},
                                 shortRunsThenLong()});
    // Holds at and past 16 bits (counters beyond it take a form of their own), long enough for
    // them to run out: the steps' plateaus rise to their top once and never pass it.
    table.push_back({"hold65535", Signal::steps, {20, 20}, {65535, 65535}, {runOf(3), runOf(65536), runOf(70001)}});
    table.push_back({"hold65536", Signal::steps, {20, 9}, {65536, 65535}, {runOf(65535), runOf(5), runOf(66003)}});
    table.push_back(
        {"hold70000",
         Signal::steps,
         {3, 3},
         {70000, 70000},
         {runOf(69998), runOf(1), runOf(1), runOf(1), runOf(7), runOf(4000), setupOf(3, 2, 3, 70000), runOf(71000)}});
    // The two filters on different windows and holds.
    table.push_back({"unequal", Signal::bursts, {20, 7}, {10, 3}, shortRunsThenLong()});
    table.push_back({"unequalSpecial", Signal::special, {5, 64}, {1, 33}, shortRunsThenLong()});
    table.push_back({"special", Signal::special, {20, 20}, {10, 10}, shortRunsThenLong()});
    // Window and hold changes between runs (setup clears), resets of either filter, and runs
    // that end anywhere within the register's four samples.
    table.push_back({"changes",
                     Signal::bursts,
                     {20, 20},
                     {10, 10},
                     {runOf(13), setupOf(7, 2, 7, 2), runOf(5), runOf(11), setupOf(40, 30, 9, 1), runOf(97), clearOf(0),
                      runOf(6), runOf(3), clearOf(1), runOf(64), setupOf(1, 1, 2, 5), runOf(17),
                      setupOf(300, 4, 300, 4), runOf(1000), clearOf(0), clearOf(1), runOf(2), runOf(555)}});
    table.push_back({"changesSpecial",
                     Signal::special,
                     {3, 11},
                     {2, 6},
                     {runOf(9), clearOf(1), runOf(4), setupOf(16, 16, 16, 16), runOf(33), runOf(1), setupOf(5, 3, 2, 9),
                      runOf(250), clearOf(0), runOf(7)}});
    return table;
}

::testing::AssertionResult sameFilter(const OnyrMaxFilter& expected, const OnyrMaxFilter& actual)
{
    if (expected.getLength() != actual.getLength() || expected.getHold() != actual.getHold())
        return ::testing::AssertionFailure() << "length or hold differs";
    if (std::bit_cast<uint32_t>(expected.getHeldValue()) != std::bit_cast<uint32_t>(actual.getHeldValue()))
        return ::testing::AssertionFailure()
               << "held value " << actual.getHeldValue() << " for " << expected.getHeldValue();
    if (expected.getHoldCounter() != actual.getHoldCounter())
        return ::testing::AssertionFailure()
               << "hold counter " << actual.getHoldCounter() << " for " << expected.getHoldCounter();
    // The window: copies of both fed the same descending probe give the same held values.
    OnyrMaxFilter e = expected, a = actual;
    const int n = expected.getLength() + expected.getHold() + 2;
    std::vector<float> probe((size_t) n), outE((size_t) n), outA((size_t) n);
    for (int i = 0; i < n; ++i)
        probe[(size_t) i] = i % 3 == 0 ? 0.0f : 1e-3f / (float) (i + 1);
    e.processMagnitudes(probe.data(), outE.data(), n);
    a.processMagnitudes(probe.data(), outA.data(), n);
    for (int i = 0; i < n; ++i)
        if (std::bit_cast<uint32_t>(outE[(size_t) i]) != std::bit_cast<uint32_t>(outA[(size_t) i]))
            return ::testing::AssertionFailure() << "window differs (probe sample " << i << ")";
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(OnyrMaxFilterPair, EveryFormGivesTheSingleFiltersHeldValuesAndStates)
{
    for (const NamedForm& form : pairForms())
        for (const Case& c : cases())
        {
            SCOPED_TRACE(std::string(form.name) + " " + c.name);
            std::mt19937 rng(1234u + (unsigned) c.name.size());
            OnyrMaxFilter single[2], pair[2];
            for (int j = 0; j < 2; ++j)
            {
                single[j].setup(c.length[j], c.hold[j]);
                pair[j].setup(c.length[j], c.hold[j]);
            }
            int at = 0;
            for (size_t s = 0; s < c.steps.size(); ++s)
            {
                const Step& step = c.steps[s];
                SCOPED_TRACE("step " + std::to_string(s));
                if (step.kind == Step::setup)
                {
                    for (int j = 0; j < 2; ++j)
                    {
                        single[j].setup(step.length[j], step.hold[j]);
                        pair[j].setup(step.length[j], step.hold[j]);
                    }
                    continue;
                }
                if (step.kind == Step::clear)
                {
                    single[step.which].clear();
                    pair[step.which].clear();
                    continue;
                }
                const int n = step.count;
                std::vector<float> mag[2], expected[2], actual[2];
                for (int j = 0; j < 2; ++j)
                {
                    // One spare value past the run, which no form may touch.
                    mag[j].resize((size_t) n + 1);
                    for (int i = 0; i < n; ++i)
                        mag[j][(size_t) i] = sample(c.signal, rng, at + i + 5 * j);
                    expected[j].assign((size_t) n + 1, -7.0f);
                    actual[j].assign((size_t) n + 1, -7.0f);
                    single[j].processMagnitudes(mag[j].data(), expected[j].data(), n);
                }
                at += n;
                {
                    tessaly::test::AllocationScope scope;
                    form.form(pair[0], pair[1], mag[0].data(), mag[1].data(), actual[0].data(), actual[1].data(), n);
                    ASSERT_EQ(scope.count(), 0u);
                }
                for (int j = 0; j < 2; ++j)
                {
                    for (int i = 0; i <= n; ++i)
                        ASSERT_EQ(std::bit_cast<uint32_t>(actual[j][(size_t) i]),
                                  std::bit_cast<uint32_t>(expected[j][(size_t) i]))
                            << "filter " << j << " sample " << i << " of " << n << ": " << actual[j][(size_t) i]
                            << " for " << expected[j][(size_t) i];
                    ASSERT_TRUE(sameFilter(single[j], pair[j])) << "filter " << j;
                }
            }
        }
}

// One filter as both of the pair takes the two runs one after the other.
TEST(OnyrMaxFilterPair, OneFilterAsBothTakesTheRunsInTurn)
{
    for (const NamedForm& form : pairForms())
    {
        SCOPED_TRACE(form.name);
        std::mt19937 rng(99u);
        OnyrMaxFilter single, pair;
        single.setup(9, 4);
        pair.setup(9, 4);
        for (int n : {0, 1, 5, 8, 23, 200})
        {
            std::vector<float> a((size_t) n), b((size_t) n), ea((size_t) n), eb((size_t) n), oa((size_t) n),
                ob((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                a[(size_t) i] = sample(Signal::bursts, rng, i);
                b[(size_t) i] = sample(Signal::bursts, rng, i);
            }
            single.processMagnitudes(a.data(), ea.data(), n);
            single.processMagnitudes(b.data(), eb.data(), n);
            form.form(pair, pair, a.data(), b.data(), oa.data(), ob.data(), n);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ(std::bit_cast<uint32_t>(oa[(size_t) i]), std::bit_cast<uint32_t>(ea[(size_t) i])) << i;
                ASSERT_EQ(std::bit_cast<uint32_t>(ob[(size_t) i]), std::bit_cast<uint32_t>(eb[(size_t) i])) << i;
            }
            ASSERT_TRUE(sameFilter(single, pair)) << n;
        }
    }
}
