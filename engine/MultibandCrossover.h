#pragma once
// The limiter core's four-band path: the crossover with its per-rate coefficient tables, the
// per-block band cache, the per-sample band inputs, the gain reconstruction, the band timing
// and the Simple band side-chain.

#include "engine/DriveReductionCurves.h"

#include <cstdint>

namespace onyr
{

/** One channel state of a second-order section (transposed direct form II), which also runs as a
    first-order section. */
struct XoSection
{
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float z1 = 0.0f;
    float z2 = 0.0f;

    float run(float x) noexcept
    {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    /** The first-order form (b2 and a2 unused): y = b0 x + z1, z1 = b1 x - a1 y. */
    float runFirstOrder(float x) noexcept
    {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y;
        return y;
    }

    void setCoefficients(float newB0, float newB1, float newB2, float newA1, float newA2) noexcept
    {
        b0 = newB0, b1 = newB1, b2 = newB2, a1 = newA1, a2 = newA2;
    }

    void reset() noexcept { z1 = z2 = 0.0f; }
};

/** Constant crossover coefficients for one sample rate: (b0, b1, b2, a1, a2) of 12 sections. */
struct XoTable
{
    double sampleRate;
    float coeffs[60];
};

/** Tables for 44100, 48000, 88200, 96000, 176400 and 192000 Hz, in that order. */
extern const XoTable kXoTables[6];

/** Second-order sections side by side, one per lane; each lane keeps XoSection::run's order. */
template <int Lanes>
struct XoLanes
{
    float b0[Lanes];
    float b1[Lanes] = {};
    float b2[Lanes] = {};
    float a1[Lanes] = {};
    float a2[Lanes] = {};
    float z1[Lanes] = {};
    float z2[Lanes] = {};

    XoLanes() noexcept
    {
        for (float& b : b0)
            b = 1.0f;
    }
};

/** Four-band split at three points: third-order low and high parts per point. The sections of
    both channels run side by side in four stages, the left and right of a section in
    neighbouring lanes: stage 1 HpA 0..2 and LpA 0 on the input, stage 2 HpB 0..2 and LpB 0 on
    their outputs, stage 3 LpA 1 and 2, stage 4 LpB 1 and 2. */
struct Crossover
{
    enum Section
    {
        kLpA = 0,
        kLpB = 3,
        kHpA = 6,
        kHpB = 9
    };

    XoLanes<8> stage1;
    XoLanes<8> stage2;
    XoLanes<4> stage3;
    XoLanes<4> stage4;
    float frequency[3] = {160.0f, 800.0f, 4000.0f};
    double sampleRate = 44100.0;
    bool coefficientsDirty = false;
    bool resetPending = false;

    /** Recomputes every section's coefficients from sampleRate and frequency; keeps z1 and z2. */
    void applyCoefficientUpdateNow() noexcept;
    /** Zeroes z1 and z2 of all 24 channel sections. */
    void clearState() noexcept;
    /** Splits one stereo sample into four bands per channel, low to high. */
    void split(float left, float right, float* leftBands, float* rightBands) noexcept;
    /** Splits count stereo samples (lr[k] is left, right) as count calls of split would, each
        stage over a run of samples with its sections held in registers: bands[k][2b + c] is
        band b of channel c. */
    void splitBlock(const float (*lr)[2], int count, float (*bands)[8]) noexcept;
    /** A copy of one channel's section (kLpA + point and so on). */
    XoSection section(int index, int channel) const noexcept;
    /** Sets one section's coefficients in both channels. */
    void setSection(int index, float b0, float b1, float b2, float a1, float a2) noexcept;
};

struct MBInputs
{
    float band[4][2];
    float threshold[4];
    float toneMultiplier[4];
    float level[4];
    float levelSum;
};

struct MBPassResult
{
    float gain[4][2];
};

struct MultibandTiming
{
    float bandScale[4];
    float attackMs[4];
    float releaseMs[4];
};

struct MultibandCache
{
    int32_t state = 0;
    int32_t stateCounter = 0;
    float toneMultiplier[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool toneCacheValid = false;
    float toneCacheBalance = -999.0f;
    float effectiveDrive[4] = {};
    bool passCacheValid = false;
    float passCacheValue = -999.0f;
    int32_t passCacheKind = -1;
    float thresholdBase[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool thresholdCacheValid = false;
    float thresholdCacheValue = -999.0f;
    float weight[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    bool weightsValid = false;
    float weightBalance = -999.0f;
    float weightResponse = -999.0f;
    float weightPower = -999.0f;
    int32_t lastMethod = -1;
    bool methodChanged = false;
    float bandThreshold[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float bandSample[4][2] = {};
    bool multibandResetRequest = false;
};

struct SimpleMultibandSidechain
{
    double attackCoef[4] = {};
    double releaseCoef[4] = {};
    double envelope[8] = {};
    bool envelopesInitialised = false;
    bool envelopeResetPending = true;
};

/** Band timing from pass-1 attack and release times (ms) and the tone parameters. */
MultibandTiming deriveMultibandTiming(float attackMs, float releaseMs, const double* params) noexcept;

/** Once per block: tone multipliers, the drive reduction with its readout, the band threshold base. */
void updateMultibandCache(MultibandCache& cache, DriveReductionReadout& readout, float passThreshold, float driveGain,
                          float toneBalance, int kind, bool useMath, float driveReductionScale,
                          const double* params) noexcept;

/** Per sample: advances the band state machine and fills the band inputs. */
void prepareMultibandInputs(MultibandCache& cache, Crossover* crossovers, MBInputs& out, const float* lr,
                            float fallbackThreshold, bool enabled, int kind) noexcept;

/** prepareMultibandInputs of an enabled path over count samples lr[k]: each sample's band samples
    (bands[k][2b + c], band b of channel c) and band thresholds; the cache and the crossovers end
    as after count calls. Once the band state machine has settled, the crossover runs over the
    whole run and the thresholds' constant factors are taken once. */
void prepareMultibandInputsBlock(MultibandCache& cache, Crossover* crossovers, const float (*lr)[2], int count,
                                 int kind, float (*bands)[8], float (*threshold)[4]) noexcept;

/** Per sample: folds the eight band gains into one gain per channel. */
void reconstructMultibandOutput(MultibandCache& cache, const float* lr, const MBPassResult& result, float toneBalance,
                                float frequencyResponse, float freqPower, int method, float* gainOut,
                                float* out) noexcept;

/** reconstructMultibandOutput over count samples: lr[k] and result[k] in, each channel's gain and
    output sample out (gainLeft[k], gainRight[k], outLeft[k], outRight[k]); the cache ends as after
    count calls. */
void reconstructMultibandOutputBlock(MultibandCache& cache, const float (*lr)[2], const MBPassResult* result, int count,
                                     float toneBalance, float frequencyResponse, float freqPower, int method,
                                     float* gainLeft, float* gainRight, float* outLeft, float* outRight) noexcept;

/** Recomputes the Simple band envelope coefficients and restarts the band envelopes. */
void resetSimpleMultibandSidechain(SimpleMultibandSidechain& sidechain, const MultibandTiming& timing,
                                   double sampleRate) noexcept;

} // namespace onyr
