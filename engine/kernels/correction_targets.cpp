/*
 * Each grid point is worked out on its own: genfirhcv2_target_responses blends the slots, applies
 * the chosen stereo treatment and passes each ear through scaleAndCap. Only a positive smoothing
 * amount sends the finished curves on through scratch, where they are smoothed, pulled towards
 * their mean above 8 kHz and copied back. No state survives the call, and the caller provides
 * every buffer.
 */
#include "engine/kernels/correction_targets.h"

#include "engine/kernels/band_families.h"
#include "engine/kernels/hearing_loss_routines.h"

#include <cmath>

namespace
{

double signOf(double x)
{
    // A NaN fails both comparisons and gives 0, which scaleAndCap relies on.
    return x < 0.0 ? -1.0 : (x > 0.0 ? 1.0 : 0.0);
}

// Up/down scaling with the Cr curve, then the cap; a NaN becomes 0.
double scaleAndCap(double y, double cr, const genfirhcv2_target_settings& s)
{
    double z;
    if (y <= 0.0)
        z = y * s.globCorrDown;
    else if (y > 0.0)
        z = y * s.globCorrUp;
    else
        z = y;
    z *= cr;
    // The sign is tested before the cap because fmin(NaN, cap) returns the cap, which would turn a
    // NaN into a full correction. With y = -10, globCorrDown 0.5, cr 1 and a cap of 4, z is -5 and
    // the result -4.
    const double sg = signOf(z);
    if (sg == 0.0)
        return 0.0;
    return sg * std::fmin(std::fabs(z), s.maxCorrDb);
}

void flattenHighFrequencies(double* y, double smooth)
{
    const int first = 3277; // first grid point at or above 8000 Hz
    double sum = 0.0;
    for (int k = first; k < HC_RESPONSE_POINTS; ++k)
        sum += y[k];
    // Taken before the loop below rewrites the curve, so that all points move towards the same
    // mean.
    const double mean = sum / static_cast<double>(HC_RESPONSE_POINTS - first);
    for (int k = first; k < HC_RESPONSE_POINTS; ++k)
    {
        const double f = static_cast<double>(k) * HC_RESPONSE_SPACING_HZ;
        // At 11000 Hz s is 0.5 and so is its smoothstep; with smooth 1 the point then lands
        // halfway to the mean, and from 14000 Hz up it equals the mean.
        const double s = std::fmin((f - 8000.0) / 6000.0, 1.0);
        const double sp = s * s * (3.0 - 2.0 * s) * smooth;
        y[k] = (1.0 - sp) * y[k] + sp * mean;
    }
}

} // namespace

extern "C" {

void genfirhcv2_target_responses(const genfirhcv2_loss_curves* loss, const double* const* familyCurves,
                                 const genfirhcv2_target_settings* settings, double* scratch, double* targetFreqHz,
                                 double* targetLeftDb, double* targetRightDb)
{
    const genfirhcv2_target_settings& s = *settings;
    const double* ref = familyCurves[GENFIRHCV2_FAMILY_REF];
    const double* htb = familyCurves[GENFIRHCV2_FAMILY_HTB];
    const double* msm = familyCurves[GENFIRHCV2_FAMILY_MSM];
    const double* mss = familyCurves[GENFIRHCV2_FAMILY_MSS];
    const double* lrp = familyCurves[GENFIRHCV2_FAMILY_LRP];
    const double* lrl = familyCurves[GENFIRHCV2_FAMILY_LRL];
    const double* lrr = familyCurves[GENFIRHCV2_FAMILY_LRR];
    const double* cr = familyCurves[GENFIRHCV2_FAMILY_CR];

    const double blend = s.htMode != 0.0 ? s.htBlend : 0.0;
    const double g = 1.0 - s.lrMonoWeight;
    const double c = s.maxStereoCorr;

    for (int k = 0; k < HC_RESPONSE_POINTS; ++k)
    {
        // Slot blend. With a zero blend slot 2 takes no part at all, so nothing of it can leak in.
        const double w = htb[k] * blend;
        double l, r;
        if (w == 0.0)
        {
            l = ref[k] * loss->left1[k];
            r = ref[k] * loss->right1[k];
        }
        else
        {
            l = ref[k] * (w * loss->left2[k] + (1.0 - w) * loss->left1[k]);
            r = ref[k] * (w * loss->right2[k] + (1.0 - w) * loss->right1[k]);
        }

        targetFreqHz[k] = static_cast<double>(k) * HC_RESPONSE_SPACING_HZ;

        double lo = l, ro = r;
        if (s.stereoMode == 0.0)
        {
            const double m = msm[k] * (l + r) / 2.0;
            const double side = g * (l - r) / 2.0;
            // With l = 30, r = 10, g = 1, c = 12 and unit curves, side 10 is held to 6, so the
            // ears end at 26 and 14, exactly c apart.
            const double limited = mss[k] * signOf(side) * std::fmin(std::fabs(side), c / 2.0);
            lo = m + limited;
            ro = m - limited;
        }
        else if (s.stereoMode == 1.0)
        {
            const double m = (l + r) / 2.0;
            lo = lrp[k] * (m + g * (l - m));
            ro = lrp[k] * (m + g * (r - m));
        }
        else if (s.stereoMode == 2.0)
        {
            const double a = lrl[k] * l;
            const double b = lrr[k] * r;
            const double m = (a + b) / 2.0;
            // Here each ear has its own curve before the mean is taken, and the full difference is
            // held to c, then halved.
            const double d = g * (a - b);
            const double dl = 0.5 * signOf(d) * std::fmin(std::fabs(d), c);
            lo = m + dl;
            ro = m - dl;
        }

        targetLeftDb[k] = scaleAndCap(lo, cr[k], s);
        targetRightDb[k] = scaleAndCap(ro, cr[k], s);
    }

    if (s.smooth > 0.0)
    {
        const double window = std::round(125.0 * s.smooth + 25.0);
        double* smoothLeft = scratch;
        double* smoothRight = scratch + HC_RESPONSE_POINTS;
        gensoshcv2_smoothdata(targetLeftDb, smoothLeft, window);
        gensoshcv2_smoothdata(targetRightDb, smoothRight, window);
        flattenHighFrequencies(smoothLeft, s.smooth);
        flattenHighFrequencies(smoothRight, s.smooth);
        for (int k = 0; k < HC_RESPONSE_POINTS; ++k)
        {
            targetLeftDb[k] = smoothLeft[k];
            targetRightDb[k] = smoothRight[k];
        }
    }
}

} // extern "C"
