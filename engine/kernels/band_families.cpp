#include "engine/kernels/band_families.h"

#include "engine/kernels/hearing_loss_routines.h"

extern "C" {

void genfirhcv2_resample_design_to_response(const double* designCurve, double* responseCurve)
{
    auto gridHz = [](int j) { return static_cast<double>(j) * 20000.0 / 8191.0; };
    for (int k = 0; k < HC_RESPONSE_POINTS; ++k)
    {
        const double f = static_cast<double>(k) * HC_RESPONSE_SPACING_HZ;
        // Enclosing pair: the last design point at or below f (the last segment at the top end),
        // found from the uniform spacing and settled against the exact grid values.
        int lo = static_cast<int>(f * 8191.0 / 20000.0);
        if (lo > HC_DESIGN_POINTS - 2)
            lo = HC_DESIGN_POINTS - 2;
        while (lo > 0 && gridHz(lo) > f)
            --lo;
        while (lo < HC_DESIGN_POINTS - 2 && gridHz(lo + 1) <= f)
            ++lo;
        const double x0 = gridHz(lo);
        const double t = (f - x0) / (gridHz(lo + 1) - x0);
        responseCurve[k] = designCurve[lo] + t * (designCurve[lo + 1] - designCurve[lo]);
    }
}

void genfirhcv2_band_family_curves(const genfirhcv2_band_family* families, double* scratch, double* const* curves)
{
    for (int f = 0; f < GENFIRHCV2_FAMILY_COUNT; ++f)
    {
        gensoshcv2_hc_recompute_curve_l(families[f].bandFreqs, families[f].bandParams, scratch, families[f].numBand);
        genfirhcv2_resample_design_to_response(scratch, curves[f]);
    }
}

} // extern "C"
