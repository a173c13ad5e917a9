/*
 * Turns recorded hearing answers into one threshold list per ear, replaces the values that outlier
 * detection flags, and computes the unheard flags from the result. cleanFromHeardData runs these
 * steps in that order, so the unheard flags are based on the filled values, not the raw ones.
 */
#include "services/hearing/results/HeardDataCleaning.h"

#include "services/hearing/results/HearingOutlierDetection.h"

#include <cmath>
#include <map>

namespace HeardDataCleaning
{
namespace
{
// A property that is present but null counts as missing.
bool hasValue(const juce::var& object, const juce::Identifier& name)
{
    auto* o = object.getDynamicObject();
    if (o == nullptr || !o->hasProperty(name))
        return false;
    const auto& v = o->getProperty(name);
    return !v.isVoid() && !v.isUndefined();
}
} // namespace

bool pointsFromHeardData(const juce::var& heardData, PointList& left, PointList& right)
{
    left.clear();
    right.clear();
    if (!heardData.isArray())
        return false;
    struct Ears
    {
        bool hasLeft = false, hasRight = false;
        double left = 0, right = 0;
    };
    // Sorts the points by frequency and joins both ears. A repeated ear and frequency keeps the
    // last answer: left 1000 with 20, then with 25, gives 25.
    std::map<double, Ears> byFrequency;
    for (const auto& e : *heardData.getArray())
    {
        if (!e.isObject() || !hasValue(e, "heard_db"))
            continue;
        const double frequency = (double) e.getProperty("frequency", 0.0);
        if (std::isnan(frequency))
            continue; // not a number: it cannot be ordered among the frequencies
        const double heard = (double) e.getProperty("heard_db", 0.0);
        const auto ear = e.getProperty("ear", {}).toString().toLowerCase();
        // An entry whose ear is neither left nor right sets no flag here and so yields no point.
        auto& entry = byFrequency[frequency];
        if (ear == "left")
        {
            entry.hasLeft = true;
            entry.left = heard;
        }
        else if (ear == "right")
        {
            entry.hasRight = true;
            entry.right = heard;
        }
    }
    for (const auto& [f, e] : byFrequency)
    {
        if (e.hasLeft)
            left.emplace_back(f, e.left);
        if (e.hasRight)
            right.emplace_back(f, e.right);
    }
    return !left.empty() || !right.empty();
}

bool isApoDevice(const juce::var& record)
{
    return record.isObject() && hasValue(record, "apo_device") && (bool) record.getProperty("apo_device", false);
}

void detectAndFill(PointList& points, bool apoDevice, bool, std::vector<double>& flagged, PointList& replaced)
{
    using HearingOutlierDetection::Reason;
    flagged.clear();
    replaced.clear();
    if (points.empty())
        return;
    const auto r = HearingOutlierDetection::detectEar(points, apoDevice);
    flagged = r.flaggedFrequencies();
    // With nothing flagged, points stays exactly as it came in; otherwise it is rebuilt from the
    // detector's arrays.
    if (flagged.empty())
        return;

    const size_t n = r.frequencies.size();
    std::vector<double> values = r.thresholds;
    std::vector<bool> kept(n);
    // Only valid, unflagged points may serve as neighbours below, so one outlier is never filled
    // from another.
    for (size_t i = 0; i < n; ++i)
        kept[i] = r.valid[i] && !r.flagged[i];

    for (size_t j = 0; j < n; ++j)
    {
        if (!r.flagged[j])
            continue;
        const Reason why = r.reasons[j];
        // The expected edge value is relative to the reference level, which is added back. Without
        // an expected value, an edge point falls through to the local fit or the neighbours.
        if ((why == Reason::LowEdge || why == Reason::HighEdge) && !std::isnan(r.edgeExpected[j]))
            values[j] = HearingOutlierDetection::referenceDb(r.frequencies[j]) + r.edgeExpected[j];
        else if (why == Reason::HeardAboveUnheard)
            values[j] = 200.0;
        else if (r.hasLocalFit[j])
            values[j] = r.thresholds[j] - r.localResidual[j];
        else
        {
            // Takes the nearest kept point within two positions on each side: 20 and 30 give 25,
            // one side alone gives its own value, and with none the threshold stays. The indices
            // are signed because j - 1 is -1 at the first point.
            long leftN = -1, rightN = -1;
            for (long k = (long) j - 1; k >= (long) j - 2 && k >= 0 && leftN < 0; --k)
                if (kept[(size_t) k])
                    leftN = k;
            for (long k = (long) j + 1; k <= (long) j + 2 && k < (long) n && rightN < 0; ++k)
                if (kept[(size_t) k])
                    rightN = k;
            if (leftN >= 0 && rightN >= 0)
                values[j] = 0.5 * (r.thresholds[(size_t) leftN] + r.thresholds[(size_t) rightN]);
            else if (leftN >= 0)
                values[j] = r.thresholds[(size_t) leftN];
            else if (rightN >= 0)
                values[j] = r.thresholds[(size_t) rightN];
        }
    }

    PointList rebuilt;
    for (size_t i = 0; i < n; ++i)
    {
        // A point that still has no value is dropped, so the list may come back shorter.
        if (std::isnan(values[i]))
            continue;
        // Records the measured threshold, not its substitute. A flagged point whose value did not
        // change is left out.
        if (r.flagged[i] && values[i] != r.thresholds[i])
            replaced.emplace_back(r.frequencies[i], r.thresholds[i]);
        rebuilt.emplace_back(r.frequencies[i], values[i]);
    }
    points = std::move(rebuilt);
}

Cleaned cleanFromHeardData(const juce::var& heardData, bool apoDevice, bool flag)
{
    Cleaned c;
    PointList left, right;
    if (!pointsFromHeardData(heardData, left, right))
        return c;
    // Each ear is judged on its own; an ear without points just gets empty lists.
    detectAndFill(left, apoDevice, flag, c.flaggedLeft, c.replacedLeft);
    detectAndFill(right, apoDevice, flag, c.flaggedRight, c.replacedRight);
    c.unheardFlags = HearingDataCleaning::computeUnheardFlags(HearingDataCleaning::arrayMatch(left, right));
    c.ok = !c.unheardFlags.frequencies.empty();
    return c;
}
}
