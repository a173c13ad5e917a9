/*
 * Extends a hearing test into the upper band by shifting an average profile onto the listener's
 * own 10 kHz thresholds, and converts thresholds to levels above a reference. A caller picks a
 * profile with selectAverageProfile, usually from embeddedAverageProfiles, and passes the pointer
 * to extendUpperBand, which reads the profile through valueAt. thresholdsToDbhl stands apart and
 * works on whatever lists and reference table it is given. The only lasting data are the two
 * function-local statics, which are built on first use and not changed afterwards.
 */
#include "services/hearing/results/HearingForecast.h"

#include "services/hearing/results/HearingReferenceLevels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace HearingForecast
{
namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// A profile needs a value in both ears at each of these to be a candidate. 10000 is included
// because extendUpperBand anchors there; the others are the frequencies it can add.
constexpr double checkedFrequencies[] = {10000.0, 11200.0, 12500.0, 14000.0, 16000.0, 18000.0, 20000.0};
constexpr double forecastFrequencies[] = {11200.0, 12500.0, 14000.0, 16000.0, 18000.0, 20000.0};

// Both columns must be in the order of snapshotFrequencies, since valueAt pairs frequency and
// value by index. Gender is left empty, which selectAverageProfile reads as fitting anyone.
AverageProfile make(const char* name, int minAge, int maxAge, std::vector<double> first, std::vector<double> second)
{
    AverageProfile p;
    p.name = name;
    p.frequencies = snapshotFrequencies();
    p.firstEar = std::move(first);
    p.secondEar = std::move(second);
    p.minAge = minAge;
    p.maxAge = maxAge;
    return p;
}

bool contains(const std::vector<double>& list, double value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Both ends count, so 39 is inside 20 to 39. A bound of -1 means no age range and never matches,
// which keeps avg_general out of the age searches.
bool ageInRange(const AverageProfile& p, int age)
{
    return p.minAge >= 0 && p.maxAge >= 0 && p.minAge <= age && age <= p.maxAge;
}
} // namespace

double AverageProfile::valueAt(bool firstEarColumn, double frequency) const
{
    const auto& column = firstEarColumn ? firstEar : secondEar;
    // The shorter length limits the search, so a column with too few values yields NaN for the
    // rest instead of being read past its end.
    const size_t n = std::min(frequencies.size(), column.size());
    for (size_t i = 0; i < n; ++i)
        if (frequencies[i] == frequency)
            return column[i];
    return nan;
}

const std::vector<double>& snapshotFrequencies()
{
    static const std::vector<double> frequencies = HearingDataCleaning::freqReduceRawList();
    return frequencies;
}

const std::vector<AverageProfile>& embeddedAverageProfiles()
{
    static const std::vector<AverageProfile> profiles{
        make("avg_minimum", -1, -1, {39, 22, 14, 9,  14, 11, 17, 13, 13, 13, 13, 17, 12, 11, 12, 14, 16, 11, 17,
                                     15, 14, 19, 15, 30, 15, 16, 18, 21, 23, 27, 31, 38, 48, 53, 69, 68, 75},
             {35, 20, 14, 9,  14, 11, 17, 13, 13, 13, 13, 17, 12, 11, 12, 14, 16, 11, 17,
              15, 14, 19, 15, 15, 15, 16, 18, 21, 23, 27, 31, 38, 48, 56, 53, 76, 73}),
        make("avg_general", -1, -1, {42, 31, 27, 22, 23, 24, 29, 30, 31, 35, 34, 35, 33, 35, 34, 35, 35, 34, 37,
                                     37, 38, 41, 42, 46, 48, 50, 57, 56, 63, 68, 70, 71, 91, 89, 91, 93, 96},
             {39, 31, 27, 22, 23, 24, 29, 30, 31, 35, 33, 35, 32, 33, 33, 33, 34, 32, 36,
              34, 37, 38, 41, 44, 47, 51, 54, 55, 59, 67, 67, 72, 82, 88, 94, 93, 96}),
        make("avg_20_39", 20, 39, {40, 28, 24, 19, 22, 19, 25, 22, 21, 25, 22, 27, 21, 22, 21, 21, 27, 20, 23,
                                   22, 32, 25, 29, 29, 27, 31, 25, 34, 37, 48, 48, 53, 75, 78, 80, 85, 87},
             {36, 27, 24, 18, 22, 18, 25, 21, 19, 21, 19, 25, 19, 19, 20, 20, 26, 19, 23,
              22, 28, 24, 29, 27, 28, 33, 29, 35, 34, 47, 48, 54, 71, 79, 82, 84, 88}),
        make("avg_40_59", 40, 59, {39, 29, 26, 18, 21, 23, 25, 23, 24, 27, 27, 32, 26, 29, 28, 29, 30, 28, 30,
                                   29, 35, 33, 41, 44, 45, 49, 49, 60, 64, 72, 72, 72, 95, 87, 94, 90, 96},
             {36, 28, 25, 22, 21, 23, 26, 27, 28, 33, 30, 34, 28, 31, 31, 29, 30, 26, 29,
              26, 29, 31, 36, 41, 45, 50, 49, 56, 61, 73, 70, 74, 84, 86, 95, 91, 94}),
        make("avg_60_99", 60, 99, {46, 33, 29, 26, 26, 29, 39, 44, 49, 54, 53, 52, 53, 57,  55,  58, 57,  59, 65,
                                   66, 64, 69, 68, 79, 80, 80, 95, 88, 93, 95, 95, 95, 103, 100, 97, 101, 95},
             {42, 34, 29, 25, 26, 27, 34, 40, 45, 54, 51, 48, 52, 52, 52,  51,  52,  57, 63,
              63, 66, 65, 72, 73, 80, 84, 92, 90, 90, 93, 93, 94, 99, 100, 100, 102, 100}),
    };
    return profiles;
}

// Only A to Z are lowered, independent of the locale, and other bytes stay as they are. " Male\n"
// becomes "male", and text of white space alone becomes empty, which counts as no gender given.
std::string normaliseGender(std::string gender)
{
    const char* space = " \t\n\v\f\r";
    const auto first = gender.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    const auto last = gender.find_last_not_of(space);
    gender = gender.substr(first, last - first + 1);
    for (char& c : gender)
        if (c >= 'A' && c <= 'Z')
            c = (char) (c - 'A' + 'a');
    return gender;
}

// Searches from the closest match to the loosest, and within a step the first profile in list
// order wins. The result points into `profiles`, so that vector must outlive it and stay
// unmodified while it is used.
const AverageProfile* selectAverageProfile(const std::vector<AverageProfile>& profiles, int age,
                                           const std::string& gender)
{
    std::vector<const AverageProfile*> candidates;
    for (const auto& p : profiles)
    {
        if (p.name == "avg_minimum")
            continue;
        bool complete = true;
        for (double f : checkedFrequencies)
            complete = complete && !std::isnan(p.valueAt(true, f)) && !std::isnan(p.valueAt(false, f));
        if (complete)
            candidates.push_back(&p);
    }
    if (candidates.empty())
        return nullptr;

    const std::string g = normaliseGender(gender);
    if (!g.empty() && age > 0)
        for (const auto* p : candidates)
            if (ageInRange(*p, age) && normaliseGender(p->gender) == g)
                return p;
    // A profile without a gender is preferred here; failing that, one that fits the age is taken
    // whatever its gender. With the embedded profiles, age 45 gives avg_40_59 for any gender.
    if (age > 0)
    {
        for (const auto* p : candidates)
            if (ageInRange(*p, age) && normaliseGender(p->gender).empty())
                return p;
        for (const auto* p : candidates)
            if (ageInRange(*p, age))
                return p;
    }
    // Reached when the age is zero, negative or outside the candidates' ranges. With the embedded
    // profiles, ages 15 and 100 both end at avg_general.
    for (const auto* p : candidates)
        if (p->name == "avg_general")
            return p;
    return nullptr;
}

Result extendUpperBand(const std::vector<double>& frequencies, const std::vector<double>& firstEar,
                       const std::vector<double>& secondEar, const AverageProfile* profile)
{
    // The answer for each early return below: the input in its own order, `applied` false and no
    // profile name. `method` is set even then, so `applied` is the field that tells whether
    // anything was added.
    Result base;
    base.frequencies = frequencies;
    base.firstEar = firstEar;
    base.secondEar = secondEar;
    base.isForecast.assign(frequencies.size(), false);
    base.method = methodName;

    const size_t n = frequencies.size();
    if (n == 0 || firstEar.size() != n || secondEar.size() != n || profile == nullptr)
        return base;
    if (*std::max_element(frequencies.begin(), frequencies.end()) >= 20000.0)
        return base;
    // The anchor must be listed as exactly 10000; a nearby frequency does not count.
    const auto at10k = std::find(frequencies.begin(), frequencies.end(), 10000.0);
    if (at10k == frequencies.end())
        return base;
    const size_t i10k = (size_t) (at10k - frequencies.begin());
    const double e = firstEar[i10k], u = secondEar[i10k];
    // Without a heard anchor in both ears there is nothing to shift the profile onto. A threshold
    // of exactly 130 already counts as unheard here.
    if (std::isnan(e) || std::isnan(u) || !(e < 130.0) || !(u < 130.0))
        return base;
    const double d = profile->valueAt(true, 10000.0), c = profile->valueAt(false, 10000.0);
    if (std::isnan(d) || std::isnan(c))
        return base;

    struct Row
    {
        double frequency, first, second;
        bool forecast;
    };
    std::vector<Row> rows;
    for (size_t i = 0; i < n; ++i)
        rows.push_back({frequencies[i], firstEar[i], secondEar[i], false});

    std::vector<double> added;
    // Measured frequencies are kept and only the missing ones are forecast, so a test that has
    // 12500 but not 11200 still gains 11200.
    for (double F : forecastFrequencies)
    {
        if (contains(frequencies, F))
            continue;
        const double w = profile->valueAt(true, F), v = profile->valueAt(false, F);
        if (std::isnan(w) || std::isnan(v))
            continue;
        // Only the profile's change from 10 kHz is used, not its absolute level. If the listener
        // has 40 at 10 kHz and the profile goes from 60 there to 70 at the new frequency, the
        // forecast is 40 + (70 - 60) = 50.
        rows.push_back({F, e + (w - d), u + (v - c), true});
        added.push_back(F);
    }
    if (added.empty())
        return base;

    // Added rows can fall between measured ones, so whole rows are sorted to keep both ears and
    // the forecast mark with their frequency. The stable sort keeps the input order of equal
    // frequencies.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.frequency < b.frequency; });
    std::sort(added.begin(), added.end());
    Result r;
    for (const auto& row : rows)
    {
        r.frequencies.push_back(row.frequency);
        r.firstEar.push_back(row.first);
        r.secondEar.push_back(row.second);
        r.isForecast.push_back(row.forecast);
    }
    r.applied = true;
    r.profileName = profile->name;
    r.method = methodName;
    r.addedFrequencies = std::move(added);
    return r;
}

// Extra entries in the longer list of either pair are ignored. The reference frequencies must be
// ascending for the interpolation, and with an empty reference the thresholds are only floored at
// 0.
std::vector<double> thresholdsToDbhl(const std::vector<double>& frequencies, const std::vector<double>& thresholds,
                                     const std::vector<double>& referenceFrequencies,
                                     const std::vector<double>& referenceLevels)
{
    const size_t count = std::min(frequencies.size(), thresholds.size());
    const size_t m = std::min(referenceFrequencies.size(), referenceLevels.size());
    std::vector<double> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const double q = frequencies[i];
        double r = 0.0;
        if (m > 0)
        {
            size_t exact = m;
            for (size_t k = 0; k < m; ++k)
                if (referenceFrequencies[k] == q)
                {
                    exact = k;
                    break;
                }
            if (exact < m)
                r = referenceLevels[exact];
            else
            {
                // The lower limit keeps log10 away from zero and negative frequencies.
                const double lq = std::log10(std::max(q, 1e-9));
                auto lg = [&](size_t k) { return std::log10(std::max(referenceFrequencies[k], 1e-9)); };
                // Outside the table the end level is held rather than extrapolated. These two
                // tests also cover a table with one entry, so the branch after them has at least
                // two points to work between.
                if (lq <= lg(0))
                    r = referenceLevels[0];
                else if (lq >= lg(m - 1))
                    r = referenceLevels[m - 1];
                else
                {
                    size_t k = 1;
                    while (k < m - 1 && lq > lg(k))
                        ++k;
                    // Share of the way between the two neighbours on a log scale. With levels of
                    // 20 at 1000 and 30 at 4000, 2000 lies halfway, so r is 25.
                    const double t = (lq - lg(k - 1)) / (lg(k) - lg(k - 1));
                    r = referenceLevels[k - 1] + t * (referenceLevels[k] - referenceLevels[k - 1]);
                }
            }
        }
        const double t = thresholds[i];
        // NaN is tested first because std::max(0.0, NaN) returns 0.0, which would turn a missing
        // threshold into a perfect one.
        out.push_back(std::isnan(t) ? t : std::max(0.0, t - r));
    }
    return out;
}
}
