#pragma once
// The hearing correction's band families and the limiter's drive-reduction tables as runs of rows
// of the engine's table, so that code walks a family by its rows instead of joining or testing its
// identifiers by pieces of text.

#include "params/onyr_param_table.h"

namespace ParamFamilies
{
/** A band family of the hearing correction is a run of rows from its band count: the band count,
 *  the crossover frequencies of its bands, then the parameters of each band. */
inline constexpr int crossovers = 5;
inline constexpr int bands = 6;
inline constexpr int parametersPerBand = 3;
inline constexpr int rowsPerBandFamily = 1 + crossovers + bands * parametersPerBand;

/** The families' band-count rows, in table order (Ref, Htb, MsM, MsS, LrP, LrL, LrR, Cr). */
inline constexpr int bandFamilies[] = {ONYR_PARAM_numBandRef, ONYR_PARAM_numBandHtb, ONYR_PARAM_numBandMsM,
                                       ONYR_PARAM_numBandMsS, ONYR_PARAM_numBandLrP, ONYR_PARAM_numBandLrL,
                                       ONYR_PARAM_numBandLrR, ONYR_PARAM_numBandCr};

/** The row of crossover k (0 to 4) of the family whose band count is row bandCountRow. */
constexpr int crossoverRow(int bandCountRow, int k)
{
    return bandCountRow + 1 + k;
}

/** The row of parameter p (0 to 2) of band b (0 to 5) of that family. */
constexpr int bandParameterRow(int bandCountRow, int b, int p)
{
    return bandCountRow + 1 + crossovers + b * parametersPerBand + p;
}

/** The drive-reduction tables (ONYR pass 1, simple, standard, enhanced, in the order of the update
 *  manager's callbacks) are runs of rows: six points, each its drive and its reduction. */
inline constexpr int driveTables = 4;
inline constexpr int rowsPerDriveTable = 12;
inline constexpr int driveTableFirstRows[driveTables] = {ONYR_PARAM_onyrPass1Point0Drive, ONYR_PARAM_simplePoint0Drive,
                                                         ONYR_PARAM_standardPoint0Drive,
                                                         ONYR_PARAM_enhancedPoint0Drive};

/** The drive-reduction table a row is a point of; -1 for any other row. */
constexpr int driveTableOf(int row)
{
    for (int table = 0; table < driveTables; ++table)
        if (row >= driveTableFirstRows[table] && row < driveTableFirstRows[table] + rowsPerDriveTable)
            return table;
    return -1;
}

static_assert(driveTableOf(ONYR_PARAM_onyrPass1Point5Reduction) == 0 && driveTableOf(ONYR_PARAM_simplePoint0Drive) == 1
              && driveTableOf(ONYR_PARAM_standardPoint5Reduction) == 2
              && driveTableOf(ONYR_PARAM_enhancedPoint5Reduction) == 3
              && driveTableOf(ONYR_PARAM_enhancedPoint5Reduction + 1) == -1
              && driveTableOf(ONYR_PARAM_onyrPass1Point0Drive - 1) == -1);

#define PARAM_FAMILIES_CHECK_BAND_FAMILY(F)                                                                            \
    static_assert(crossoverRow(ONYR_PARAM_numBand##F, 0) == ONYR_PARAM_cvBandFreq##F##0                                \
                  && crossoverRow(ONYR_PARAM_numBand##F, 4) == ONYR_PARAM_cvBandFreq##F##4                             \
                  && bandParameterRow(ONYR_PARAM_numBand##F, 0, 0) == ONYR_PARAM_bandParam##F##B0P0                    \
                  && bandParameterRow(ONYR_PARAM_numBand##F, 2, 1) == ONYR_PARAM_bandParam##F##B2P1                    \
                  && bandParameterRow(ONYR_PARAM_numBand##F, 5, 2) == ONYR_PARAM_bandParam##F##B5P2);
PARAM_FAMILIES_CHECK_BAND_FAMILY(Ref)
PARAM_FAMILIES_CHECK_BAND_FAMILY(Htb)
PARAM_FAMILIES_CHECK_BAND_FAMILY(MsM)
PARAM_FAMILIES_CHECK_BAND_FAMILY(MsS)
PARAM_FAMILIES_CHECK_BAND_FAMILY(LrP)
PARAM_FAMILIES_CHECK_BAND_FAMILY(LrL)
PARAM_FAMILIES_CHECK_BAND_FAMILY(LrR)
PARAM_FAMILIES_CHECK_BAND_FAMILY(Cr)
#undef PARAM_FAMILIES_CHECK_BAND_FAMILY
} // namespace ParamFamilies
