/*
 * Puts two ears' threshold lists on one shared frequency list, fills gaps and unheard stretches,
 * and turns the result into hearing levels. The calls form a chain: arrayMatch merges the lists
 * and closes gaps through fillMissingValues, computeUnheardFlags takes that result and fills
 * across thresholds above 130, and computeHearingLevels subtracts the reference levels. No state
 * is kept between calls. Value lists run parallel to an ascending frequency list, and positionOf
 * depends on that order.
 */
#include "services/hearing/results/HearingDataCleaning.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace HearingDataCleaning
{
namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double kSame = 1e-6;
// Written where a gap has only missing or unheard neighbours. It lies above 130, so processEar
// later treats such a gap as an unheard point.
constexpr double kUnheardValue = 200.0;

bool same(double a, double b)
{
    return std::fabs(a - b) < kSame;
}

// Position of a frequency in an ascending list, within the tolerance; -1 when absent. The entry
// just below the search point is looked at as well, since a frequency a hair above a listed one
// is that same frequency.
long positionOf(const std::vector<double>& list, double f)
{
    const auto it = std::lower_bound(list.begin(), list.end(), f);
    const long pos = (long) (it - list.begin());
    if (pos < (long) list.size() && same(list[(size_t) pos], f))
        return pos;
    if (pos > 0 && same(list[(size_t) pos - 1], f))
        return pos - 1;
    return -1;
}

bool containsSame(const std::vector<double>& list, double f)
{
    return std::any_of(list.begin(), list.end(), [f](double g) { return same(f, g); });
}

// Both ends are excluded. 0 and exactly 130 are not heard, yet needsFill does not pick them
// either, so processEar neither overwrites such a value nor copies it to a neighbour.
bool heard(double v)
{
    return v > 0.0 && v < 130.0;
}

bool needsFill(double v)
{
    return std::isnan(v) || v > 130.0;
}

struct EarPass
{
    // `band` holds only the frequencies that took a plain copy of the value below them; averaged
    // points and points filled from above stay out. computeUnheardFlags may overwrite the band
    // with the other ear's values.
    std::vector<double> values, unheard, band;
};

EarPass processEar(const std::vector<double>& f, std::vector<double> v)
{
    EarPass e;
    const size_t n = f.size();
    // Must run before the passes below, which overwrite these values. A NaN gets filled as well
    // but is not listed as unheard.
    for (size_t i = 0; i < n; ++i)
        if (v[i] > 130.0)
            e.unheard.push_back(f[i]);

    // Works upwards in place, so a filled value can feed the next point. With 40, 200, 200, 60 the
    // second point copies 40 and joins the band, then the third sees 40 and 60 and becomes 50
    // without joining it.
    for (size_t c = 1; c < n; ++c)
    {
        if (!needsFill(v[c]))
            continue;
        if (c == n - 1)
        {
            if (heard(v[c - 1]))
            {
                v[c] = v[c - 1];
                e.band.push_back(f[c]);
            }
            continue;
        }
        const double p = v[c - 1], q = v[c + 1];
        if (heard(p) && heard(q))
            v[c] = (p + q) / 2.0;
        else if (heard(p))
        {
            v[c] = p;
            e.band.push_back(f[c]);
        }
    }

    // Works downwards for what is left, mainly an unheard run at the start: 200, 200, 50 becomes
    // 50, 50, 50. The signed index lets the loop end below zero and skips lists shorter than two.
    for (long j = (long) n - 2; j >= 0; --j)
    {
        const size_t u = (size_t) j;
        if (!needsFill(v[u]))
            continue;
        // A value of exactly 130 below also blocks the copy, although heard() rejects it.
        const bool lowerBlocks = j > 0 && v[u - 1] > 0.0 && v[u - 1] <= 130.0;
        if (!lowerBlocks && heard(v[u + 1]))
            v[u] = v[u + 1];
    }
    e.values = std::move(v);
    return e;
}

std::vector<double> valuesAt(const std::vector<double>& f, const std::vector<double>& v, const std::vector<double>& at)
{
    std::vector<double> out;
    for (double g : at)
    {
        const long p = positionOf(f, g);
        if (p >= 0)
            out.push_back(v[(size_t) p]);
    }
    return out;
}
} // namespace

std::vector<double> fillMissingValues(const std::vector<double>& frequencies, const std::vector<double>& values,
                                      const std::vector<double>& target)
{
    const size_t n = target.size();
    std::vector<double> out(n, nan);
    if (n == 0)
        return out;
    // Points that are not on the target list are dropped, and when two points land on the same
    // entry the later one wins.
    for (size_t i = 0; i < frequencies.size() && i < values.size(); ++i)
    {
        const long p = positionOf(target, frequencies[i]);
        if (p >= 0)
            out[(size_t) p] = values[i];
    }
    if (std::isnan(out[0]))
        out[0] = (n >= 2 && !std::isnan(out[1])) ? (out[1] > 130.0 ? kUnheardValue : out[1]) : kUnheardValue;

    // Every entry before k is filled by now, so a run of gaps is closed from the left: 40, gap,
    // gap, 60 becomes 40, 40, 50. A single gap beside an unheard value takes the heard side, so
    // 40, gap, 200 gives 40.
    for (size_t k = 1; k < n; ++k)
    {
        if (!std::isnan(out[k]))
            continue;
        const double p = out[k - 1];
        if (k == n - 1)
        {
            out[k] = (std::isnan(p) || p > 130.0) ? kUnheardValue : p;
            continue;
        }
        const double q = out[k + 1];
        if (!std::isnan(p) && !std::isnan(q))
        {
            if (q > 130.0)
                out[k] = p;
            else if (p > 130.0)
                out[k] = q;
            else
                out[k] = (p + q) / 2.0;
        }
        else if (!std::isnan(p))
            out[k] = p > 130.0 ? kUnheardValue : p;
        else if (std::isnan(q))
            out[k] = kUnheardValue;
        else
            out[k] = q > 130.0 ? kUnheardValue : q;
    }
    return out;
}

ArrayMatchResult arrayMatch(const PointList& first, const PointList& second)
{
    std::vector<double> f1, v1, f2, v2;
    for (const auto& [f, v] : first)
    {
        f1.push_back(f);
        v1.push_back(v);
    }
    for (const auto& [f, v] : second)
    {
        f2.push_back(f);
        v2.push_back(v);
    }
    std::vector<double> all = f1;
    all.insert(all.end(), f2.begin(), f2.end());
    // A frequency that is not a number has no place on the list.
    all.erase(std::remove_if(all.begin(), all.end(), [](double f) { return std::isnan(f); }), all.end());
    std::sort(all.begin(), all.end());

    ArrayMatchResult r;
    // Of several frequencies within the tolerance, the lowest is kept, which leaves the list
    // ascending and without duplicates for positionOf.
    for (double f : all)
        if (r.frequencies.empty() || !same(f, r.frequencies.back()))
            r.frequencies.push_back(f);
    r.firstValues = fillMissingValues(f1, v1, r.frequencies);
    r.secondValues = fillMissingValues(f2, v2, r.frequencies);
    for (double f : r.frequencies)
        if (!containsSame(f1, f) || !containsSame(f2, f))
            r.unmatchedFrequencies.push_back(f);
    return r;
}

UnheardFlagsResult computeUnheardFlags(const ArrayMatchResult& am)
{
    const auto& f = am.frequencies;
    auto first = processEar(f, am.firstValues);
    auto second = processEar(f, am.secondValues);

    // The ears influence each other only when at least one frequency is in both bands.
    std::vector<double> common;
    for (double g : first.band)
        if (containsSame(second.band, g))
            common.push_back(g);
    if (!common.empty())
    {
        auto meanAt = [&](const std::vector<double>& v) {
            double sum = 0;
            int count = 0;
            for (double x : valuesAt(f, v, common))
                if (!std::isnan(x))
                {
                    sum += x;
                    ++count;
                }
            return count > 0 ? sum / count : 0.0;
        };
        const double m1 = meanAt(first.values), m2 = meanAt(second.values);
        auto copyBand = [&](const std::vector<double>& band, std::vector<double>& to, const std::vector<double>& from) {
            for (double g : band)
            {
                const long p = positionOf(f, g);
                if (p >= 0)
                    to[(size_t) p] = from[(size_t) p];
            }
        };
        // The ear with the lower mean over the common frequencies takes the other ear's values
        // across its whole band, not just the common part. With means of 40 and 55 the first ear
        // is overwritten; on a tie the second is.
        if (m2 > m1)
            copyBand(first.band, first.values, second.values);
        else
            copyBand(second.band, second.values, first.values);
    }

    UnheardFlagsResult r;
    r.firstUnheard = first.unheard;
    r.secondUnheard = second.unheard;
    r.frequencies = f;
    r.firstValues = first.values;
    r.secondValues = second.values;
    for (double g : f)
        if (!containsSame(am.unmatchedFrequencies, g))
            r.matchedFrequencies.push_back(g);
    r.allFrequencies = f;
    r.firstMatchedValues = valuesAt(f, r.firstValues, r.matchedFrequencies);
    r.secondAllValues = valuesAt(f, r.secondValues, r.allFrequencies);
    return r;
}

HearingLevelsResult computeHearingLevels(const UnheardFlagsResult& u)
{
    const auto& refF = freqReduceRawList();
    const auto& refL = referenceList();
    // Nothing is interpolated here: when the search finds no equal entry, the last level of the
    // table applies.
    auto reference = [&](double f) {
        const auto it = std::lower_bound(refF.begin(), refF.end(), f);
        if (it != refF.end() && same(*it, f))
            return refL[(size_t) (it - refF.begin())];
        return refL.back();
    };
    auto levels = [&](const std::vector<double>& freqs, const std::vector<double>& values) {
        std::vector<double> out;
        for (size_t i = 0; i < freqs.size() && i < values.size(); ++i)
        {
            const double d = values[i] - reference(freqs[i]);
            out.push_back(std::isnan(d) ? 0.0 : std::max(0.0, d));
        }
        return out;
    };
    HearingLevelsResult r;
    r.matchedFrequencies = u.matchedFrequencies;
    r.allFrequencies = u.allFrequencies;
    // The first ear is reported on the matched frequencies and the second on all of them, so the
    // two level lists can differ in length.
    r.firstLevels = levels(u.matchedFrequencies, u.firstMatchedValues);
    r.secondLevels = levels(u.allFrequencies, u.secondAllValues);
    r.firstUnheard = u.firstUnheard;
    r.secondUnheard = u.secondUnheard;
    // An unheard first-ear frequency outside the matched list gets no level, so this list can be
    // shorter than firstUnheard.
    for (size_t i = 0; i < r.matchedFrequencies.size() && i < r.firstLevels.size(); ++i)
        if (containsSame(u.firstUnheard, r.matchedFrequencies[i]))
            r.firstUnheardLevels.push_back(r.firstLevels[i]);
    for (size_t i = 0; i < r.allFrequencies.size() && i < r.secondLevels.size(); ++i)
        if (containsSame(u.secondUnheard, r.allFrequencies[i]))
            r.secondUnheardLevels.push_back(r.secondLevels[i]);
    return r;
}
}
