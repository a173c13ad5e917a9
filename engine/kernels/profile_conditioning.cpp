/*
 * Turns two hearing-profile slots into four loss curves, one per ear and slot, measured against a
 * shared reference threshold curve. Each slot is first copied into a local profile, so the later
 * in-place steps leave the caller's arrays untouched. The sub-profile step runs on that copy, then
 * outlier rejection if enabled. The reference curve is built once in the caller's scratch, before
 * the loop that computes the losses of both slots from it.
 */
#include "engine/kernels/profile_conditioning.h"
#include "engine/kernels/design_pauses.h"

#include "engine/kernels/hearing_loss_routines.h"

#include <cmath>

// Entries pair by index with hc_profile_grid_hz, so both tables must keep the same order and
// length.
const double genfirhcv2_reference_threshold_db[37] = {
    28.28667856, 17.55425112, 10.53174081, 8.457757573, 8.518437776, 9.268206645, 4.829575033, 1.930510291,
    0.356416852, 0.034231223, 0.336331407, 0.737203925, 1.278192637, 3.637180546, 4.634221263, 7.748078898,
    10.42741949, 11.57494696, 15.4770226,  18.08127646, 18.72818115, 19.69649724, 20.23530472, 20.04478841,
    18.89562486, 18.30143753, 17.82992905, 18.45575262, 21.70999867, 24.42567021, 26.46582347, 28.50561275,
    34.02567021, 42.63235603, 51.02567021, 54.66898439, 49.02567021};

namespace
{

// Cuts the three arrays to one common length so that every frequency has a value for both ears.
// Counts of 37, 37 and 30 load 30 points; a negative count loads none.
void loadSlot(const genfirhcv2_profile_slot& slot, hc_profile* profile)
{
    int n = slot.freqsSize;
    if (slot.leftDbSize < n)
        n = slot.leftDbSize;
    if (slot.rightDbSize < n)
        n = slot.rightDbSize;
    if (n < 0)
        n = 0;
    if (n > HC_PROFILE_MAX_POINTS)
        n = HC_PROFILE_MAX_POINTS;
    for (int i = 0; i < n; ++i)
    {
        profile->freqs[i] = slot.freqs[i];
        profile->left[i] = slot.leftDb[i];
        profile->right[i] = slot.rightDb[i];
    }
    profile->freqsSize = n;
    profile->leftSize = n;
    profile->rightSize = n;
}

} // namespace

extern "C" {

void genfirhcv2_reference_threshold_curve(double* referenceDb)
{
    double logGrid[HC_PROFILE_MAX_POINTS];
    for (int k = 0; k < HC_PROFILE_MAX_POINTS; ++k)
        logGrid[k] = std::log10(hc_profile_grid_hz[k]);
    const double* table = genfirhcv2_reference_threshold_db;

    for (int i = 0; i < HC_RESPONSE_POINTS; ++i)
    {
        // Pauses once per 256 points, first at i = 255.
        if ((i & 255) == 255)
            genfir_pause_point();
        const double f = static_cast<double>(i) * HC_RESPONSE_SPACING_HZ;
        // With a spacing of 2.44140625 Hz, points 0 to 51 (up to about 124.5 Hz) take the first
        // entry, which also keeps zero out of the logarithm.
        if (f <= 125.0)
        {
            referenceDb[i] = table[0];
            continue;
        }
        if (f >= 20000.0)
        {
            referenceDb[i] = table[HC_PROFILE_MAX_POINTS - 1];
            continue;
        }
        const double q = std::fmax(std::log10(std::fmax(f, 1.0)), logGrid[0]);
        int lo = 0, hi = HC_PROFILE_MAX_POINTS - 1;
        // Bisection keeps lo below hi and stops when they are neighbours, so lo + 1 is always a
        // valid index.
        while (hi - lo > 1)
        {
            const int mid = (lo + hi) / 2;
            if (q >= logGrid[mid])
                lo = mid;
            else
                hi = mid;
        }
        // Same form as the profile interpolation, so a profile equal to the table gives no loss.
        const double y0 = table[lo], y1 = table[lo + 1];
        const double t = (q - logGrid[lo]) / (logGrid[lo + 1] - logGrid[lo]);
        // Returning the end values directly avoids rounding, since y0 + (y1 - y0) need not equal
        // y1 exactly.
        if (y0 == y1 || t == 0.0)
            referenceDb[i] = y0;
        else if (t == 1.0)
            referenceDb[i] = y1;
        else
            referenceDb[i] = y0 + t * (y1 - y0);
    }
}

void genfirhcv2_condition_profiles(const genfirhcv2_profile_slot* slot1, const genfirhcv2_profile_slot* slot2,
                                   double subProfile0, double subProfile1, double outlierThresholdDb,
                                   double lowFreqMode, double* scratch, const genfirhcv2_loss_curves* loss)
{
    hc_profile profiles[2];
    loadSlot(*slot1, &profiles[0]);
    loadSlot(*slot2, &profiles[1]);

    gensoshcv2_hc_build_profile_for(&profiles[0], subProfile0);
    // A zero, negative or NaN threshold skips the rejection; one threshold serves both slots.
    if (outlierThresholdDb > 0.0)
        gensoshcv2_hc_post_process_prof(&profiles[0], outlierThresholdDb);
    gensoshcv2_hc_build_profile_for(&profiles[1], subProfile1);
    if (outlierThresholdDb > 0.0)
        gensoshcv2_hc_post_process_prof(&profiles[1], outlierThresholdDb);

    // The first 8193 doubles hold the reference and the next 8193 the grid work area, so the two
    // never overlap.
    double* reference = scratch;
    double* grid = scratch + HC_RESPONSE_POINTS;
    genfirhcv2_reference_threshold_curve(reference);

    double* outputs[2][2] = {{loss->left1, loss->right1}, {loss->left2, loss->right2}};
    for (int s = 0; s < 2; ++s)
    {
        const hc_profile& p = profiles[s];
        gensoshcv2_hc_calculate_hearing(p.freqs, p.freqsSize, p.left, p.leftSize, p.right, p.rightSize, reference, grid,
                                        lowFreqMode, outputs[s][0], outputs[s][1]);
    }
}

} // extern "C"
