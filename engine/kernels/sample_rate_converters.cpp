#include "engine/kernels/sample_rate_converters.h"

#include <cmath>
#include <cstring>

namespace
{
// First half of the prototype for 44100 Hz (taps 0 .. 69); the centre tap is 1.
constexpr double kHalf44100[70] = {
    -5.402828618870146e-07, -9.632299121270166e-07, 0.0,
    3.34022969568718e-06, 7.690651763752061e-06, 8.404286599181043e-06,
    0.0, -1.7993809853577525e-05, -3.574590315189145e-05,
    -3.4758484676810976e-05, 0.0, 6.237703512631081e-05,
    0.00011560677845045219, 0.00010579794642195906, 0.0,
    -0.0001714982764996577, -0.00030435545738436657, -0.00026775460776847307,
    0.0, 0.0004049197045836797, 0.0006968029226910823,
    0.0005956988308484616, 0.0, -0.0008554212692805787,
    -0.0014378444205845951, -0.0012023057522126586, 0.0,
    0.0016577237402422807, 0.0027347214795740934, 0.0022464724070224524,
    0.0, -0.0029970807248987123, -0.0048692912223100675,
    -0.0039421886127223105, 0.0, 0.005119062999530339,
    0.00821304769080399, 0.006570349740440928, 0.0,
    -0.008345213295765715, -0.01325337059396801, -0.010501098890680266,
    0.0, 0.013106486391637202, 0.020652018595248567,
    0.016245232767846562, 0.0, -0.020023502058341545,
    -0.03138758101342993, -0.024581025049716255, 0.0,
    0.030109875673854092, 0.04712218983276412, 0.036886924288661256,
    0.0, -0.045332669234794835, -0.07124513194492427,
    -0.05612474902911256, 0.0, 0.07043557314976265,
    0.1124795015729172, 0.09048692606362148, 0.0,
    -0.12105518872519076, -0.20297320864831636, -0.1745884784539065,
    0.0, 0.296790647615864, 0.6334856772284473,
    0.8992063571715396,
};

// First half of the prototype for 48000 Hz (taps 0 .. 69); the centre tap is 1.
constexpr double kHalf48000[70] = {
    -5.36229870473657e-07, -9.569105262086979e-07, 0.0,
    3.3215728630744042e-06, 7.650359640082473e-06, 8.362779101797283e-06,
    0.0, -1.791412191819633e-05, -3.559556583266192e-05,
    -3.4619482444948054e-05, 0.0, 6.215091026512416e-05,
    0.0001152074242774047, 0.00010544956618163448, 0.0,
    -0.00017098486252708123, -0.00030348664229275577, -0.0002670258486131544,
    0.0, 0.0004039183940198914, 0.0006951612001982107,
    0.0005943621015315615, 0.0, -0.0008536824593216003,
    -0.0014350649705934906, -0.001200096902334642, 0.0,
    0.001654978673467866, 0.002730427262272357, 0.002243130294277635,
    0.0, -0.0029930899920135147, -0.0048631671393751475,
    -0.003937511000897183, 0.0, 0.005113677556271808,
    0.008204928988963637, 0.006564256494804883, 0.0,
    -0.008338436363410489, -0.013243327482216665, -0.01049368876273615,
    0.0, 0.013098521187602762, 0.020640415303263708,
    0.016236818276181123, 0.0, -0.020014770447332235,
    -0.03137508918684177, -0.024572132202460645, 0.0,
    0.030100997180584024, 0.04710974374515477, 0.036878250212059746,
    0.0, -0.045324397843843636, -0.07123382524988049,
    -0.05611707976867978, 0.0, 0.07042869917128228,
    0.11247043937619276, 0.09048102668227978, 0.0,
    -0.12105042218761816, -0.20296734083247342, -0.17458497539552856,
    0.0, 0.29678850555846215, 0.6334836456906093,
    0.8992056363605847,
};

// First half of the prototype for 88200 Hz (taps 0 .. 12); the centre tap is 1.
constexpr double kHalf88200[13] = {
    0.0001263925202323805, 0.0, -0.0012325674316535713,
    0.0, 0.006278933997033987, 0.0,
    -0.022296848096467724, 0.0, 0.06336723674321747,
    0.0, -0.16576999106231396, 0.0,
    0.6195269373015045,
};

// First half of the prototype for 96000 Hz (taps 0 .. 12); the centre tap is 1.
constexpr double kHalf96000[13] = {
    0.00016860524023084948, 0.0, -0.0015005060001583785,
    0.0, 0.007131127926012242, 0.0,
    -0.02403635980299619, 0.0, 0.06580019015211727,
    0.0, -0.16800895007760103, 0.0,
    0.6204462329630793,
};

constexpr int kTaps4 = 141;
constexpr int kTaps2 = 27;

// Writes the full symmetric prototype from its first half; returns the tap count.
int buildPrototype(const double* half, int halfLength, double* h)
{
    const int taps = 2 * halfLength + 1;
    for (int k = 0; k < halfLength; ++k)
    {
        h[k] = half[k];
        h[taps - 1 - k] = half[k];
    }
    h[halfLength] = 1.0;
    return taps;
}

int ratioForRate(double baseRate)
{
    if (baseRate == 44100.0 || baseRate == 48000.0)
        return 4;
    if (baseRate == 88200.0 || baseRate == 96000.0)
        return 2;
    return 0;
}

int tapsPerPhaseForRatio(int ratio)
{
    return ratio == 4 ? 36 : 14;
}

inline double finiteOrZero(double x)
{
    return std::isfinite(x) ? x : 0.0;
}

// Dot product with four partial sums (n >= 0).
inline double dot(const double* a, const double* b, int n)
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int j = 0;
    for (; j + 3 < n; j += 4)
    {
        s0 += a[j] * b[j];
        s1 += a[j + 1] * b[j + 1];
        s2 += a[j + 2] * b[j + 2];
        s3 += a[j + 3] * b[j + 3];
    }
    for (; j < n; ++j)
        s0 += a[j] * b[j];
    return (s0 + s1) + (s2 + s3);
}

// The L outputs of one input sample: every row against the same recent samples, the rows'
// sums built side by side.
template <int L>
inline void polyphaseOutputs(const double* rows, const double* recent, int T, double* y)
{
    double acc[L] = {};
    for (int j = 0; j < T; ++j)
    {
        const double x = recent[j];
        for (int p = 0; p < L; ++p)
            acc[p] += rows[p * T + j] * x;
    }
    for (int p = 0; p < L; ++p)
        y[p] = acc[p];
}

int frameCount(const int size[2])
{
    return size[0] > 0 ? size[0] : 0;
}

int channelCount(const int size[2])
{
    return size[1] < 0 ? 0 : (size[1] > 2 ? 2 : size[1]);
}

void interpolate(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2], double* output,
                 int outputSize[2])
{
    const int n = frameCount(inputSize);
    const int channels = channelCount(inputSize);
    const int L = obj->ratio;
    const int T = obj->tapsPerPhase;
    if (L != 2 && L != 4)
    {
        outputSize[0] = 0;
        outputSize[1] = channels;
        return;
    }
    if (obj->setupState != SOSPROCV2_CONVERTER_LIVE)
    {
        sosprocv2_reset_interpolator(obj);
        obj->setupState = SOSPROCV2_CONVERTER_LIVE;
        obj->terminated = 0;
    }
    obj->inputFrames = n;

    const int outFrames = L * n;
    int endPosition = obj->position;
    for (int c = 0; c < channels; ++c)
    {
        double* ring = obj->history[c];
        const double* x = input + static_cast<long>(c) * n;
        double* y = output + static_cast<long>(c) * outFrames;
        int pos = obj->position;
        for (int i = 0; i < n; ++i)
        {
            const double v = finiteOrZero(x[i]);
            pos = pos == 0 ? T - 1 : pos - 1;
            ring[pos] = v;
            ring[pos + T] = v;
            const double* recent = ring + pos;
            if (L == 4)
                polyphaseOutputs<4>(obj->rows, recent, T, y + L * i);
            else
                polyphaseOutputs<2>(obj->rows, recent, T, y + L * i);
        }
        endPosition = pos;
    }
    obj->position = endPosition;
    outputSize[0] = outFrames;
    outputSize[1] = channels;
}

void decimate(sosprocv2_Decimator* obj, const double* input, const int inputSize[2], double* output,
              int outputSize[2])
{
    const int n = frameCount(inputSize);
    const int channels = channelCount(inputSize);
    const int L = obj->ratio;
    const int T = obj->tapsPerPhase;
    if (L != 2 && L != 4)
    {
        outputSize[0] = 0;
        outputSize[1] = channels;
        return;
    }
    if (obj->setupState != SOSPROCV2_CONVERTER_LIVE)
    {
        sosprocv2_reset_decimator(obj);
        obj->setupState = SOSPROCV2_CONVERTER_LIVE;
        obj->terminated = 0;
    }
    obj->inputFrames = n;

    const int startPhase = obj->phase;
    const int outFrames = (n + startPhase) / L;
    int endPhase = startPhase;
    int endPosition = obj->position;
    for (int c = 0; c < channels; ++c)
    {
        const double* x = input + static_cast<long>(c) * n;
        double* y = output + static_cast<long>(c) * outFrames;
        int phase = startPhase;
        int pos = obj->position;
        int written = 0;
        double acc = obj->partialSum[c];
        for (int i = 0; i < n; ++i)
        {
            const double v = finiteOrZero(x[i]);
            double* ring = obj->buffer[c][phase];
            ring[pos] = v;
            ring[pos + T] = v;
            acc += dot(obj->rows + phase * T, ring + pos, T);
            if (phase == L - 1)
            {
                y[written++] = acc;
                acc = 0.0;
                phase = 0;
                pos = pos == 0 ? T - 1 : pos - 1;
            }
            else
            {
                ++phase;
            }
        }
        obj->partialSum[c] = acc;
        endPhase = phase;
        endPosition = pos;
    }
    obj->phase = endPhase;
    obj->position = endPosition;
    outputSize[0] = outFrames;
    outputSize[1] = channels;
}
} // namespace

extern "C" {

int sosprocv2_converter_prototype(double baseRate, double* h)
{
    if (baseRate == 44100.0)
        return buildPrototype(kHalf44100, 70, h);
    if (baseRate == 48000.0)
        return buildPrototype(kHalf48000, 70, h);
    if (baseRate == 88200.0)
        return buildPrototype(kHalf88200, 13, h);
    if (baseRate == 96000.0)
        return buildPrototype(kHalf96000, 13, h);
    return 0;
}

int sosprocv2_install_interpolator(sosprocv2_Interpolator* obj, double baseRate)
{
    std::memset(obj, 0, sizeof(*obj));
    double h[kTaps4];
    const int taps = sosprocv2_converter_prototype(baseRate, h);
    const int L = ratioForRate(baseRate);
    if (taps == 0 || L == 0)
        return 0;
    const int T = tapsPerPhaseForRatio(L);
    for (int p = 0; p < L; ++p)
        for (int j = 0; j < T; ++j)
        {
            const int k = L * j + p;
            obj->rows[p * T + j] = k < taps ? h[k] : 0.0;
        }
    obj->ratio = L;
    obj->tapsPerPhase = T;
    obj->setupState = SOSPROCV2_CONVERTER_NOT_SET_UP;
    return L;
}

int sosprocv2_install_decimator(sosprocv2_Decimator* obj, double baseRate)
{
    std::memset(obj, 0, sizeof(*obj));
    sosprocv2_Interpolator up;
    const int L = sosprocv2_install_interpolator(&up, baseRate);
    if (L == 0)
        return 0;
    const int T = up.tapsPerPhase;
    for (int q = 0; q < L; ++q)
        for (int j = 0; j < T; ++j)
            obj->rows[q * T + j] = up.rows[(L - 1 - q) * T + j] / L;
    obj->ratio = L;
    obj->tapsPerPhase = T;
    obj->phase = L - 1;
    obj->setupState = SOSPROCV2_CONVERTER_NOT_SET_UP;
    return L;
}

void sosprocv2_reset_interpolator(sosprocv2_Interpolator* obj)
{
    std::memset(obj->history, 0, sizeof(obj->history));
    obj->position = 0;
}

void sosprocv2_reset_decimator(sosprocv2_Decimator* obj)
{
    std::memset(obj->buffer, 0, sizeof(obj->buffer));
    obj->partialSum[0] = 0.0;
    obj->partialSum[1] = 0.0;
    obj->phase = obj->ratio > 0 ? obj->ratio - 1 : 0;
    obj->position = 0;
}

void sosprocv2_SampleRateConverter_s(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    interpolate(obj, input, inputSize, output, outputSize);
}

void sosprocv2_b_SampleRateConverter(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    interpolate(obj, input, inputSize, output, outputSize);
}

void sosprocv2_c_SampleRateConverter(sosprocv2_Decimator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    decimate(obj, input, inputSize, output, outputSize);
}

void sosprocv2_d_SampleRateConverter(sosprocv2_Decimator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    decimate(obj, input, inputSize, output, outputSize);
}

void cf_SampleRateConverter_stepImpl(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    interpolate(obj, input, inputSize, output, outputSize);
}

void cf_b_SampleRateConverter_stepIm(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    interpolate(obj, input, inputSize, output, outputSize);
}

void cf_c_SampleRateConverter_stepIm(sosprocv2_Decimator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    decimate(obj, input, inputSize, output, outputSize);
}

void cf_d_SampleRateConverter_stepIm(sosprocv2_Decimator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    decimate(obj, input, inputSize, output, outputSize);
}

void sosprocv2_converter_bank_install(sosprocv2_ConverterBank* bank)
{
    sosprocv2_install_interpolator(&bank->up44100, 44100.0);
    sosprocv2_install_interpolator(&bank->up48000, 48000.0);
    sosprocv2_install_interpolator(&bank->up88200, 88200.0);
    sosprocv2_install_interpolator(&bank->up96000, 96000.0);
    sosprocv2_install_decimator(&bank->down44100, 44100.0);
    sosprocv2_install_decimator(&bank->down48000, 48000.0);
    sosprocv2_install_decimator(&bank->down88200, 88200.0);
    sosprocv2_install_decimator(&bank->down96000, 96000.0);
}

void sosprocv2_converter_bank_reset(sosprocv2_ConverterBank* bank)
{
    sosprocv2_Interpolator* ups[4] = {&bank->up44100, &bank->up48000, &bank->up88200, &bank->up96000};
    sosprocv2_Decimator* downs[4] = {&bank->down44100, &bank->down48000, &bank->down88200, &bank->down96000};
    for (int i = 0; i < 4; ++i)
    {
        if (ups[i]->setupState == SOSPROCV2_CONVERTER_LIVE)
            sosprocv2_reset_interpolator(ups[i]);
        if (downs[i]->setupState == SOSPROCV2_CONVERTER_LIVE)
            sosprocv2_reset_decimator(downs[i]);
    }
}

void sosprocv2_converter_bank_terminate(sosprocv2_ConverterBank* bank)
{
    sosprocv2_Interpolator* ups[4] = {&bank->up44100, &bank->up48000, &bank->up88200, &bank->up96000};
    sosprocv2_Decimator* downs[4] = {&bank->down44100, &bank->down48000, &bank->down88200, &bank->down96000};
    for (int i = 0; i < 4; ++i)
    {
        ups[i]->terminated = 1;
        if (ups[i]->setupState == SOSPROCV2_CONVERTER_LIVE)
            ups[i]->setupState = SOSPROCV2_CONVERTER_RELEASED;
        downs[i]->terminated = 1;
        if (downs[i]->setupState == SOSPROCV2_CONVERTER_LIVE)
            downs[i]->setupState = SOSPROCV2_CONVERTER_RELEASED;
    }
}

sosprocv2_Interpolator* sosprocv2_converter_bank_up(sosprocv2_ConverterBank* bank, double baseRate)
{
    if (baseRate == 44100.0)
        return &bank->up44100;
    if (baseRate == 48000.0)
        return &bank->up48000;
    if (baseRate == 88200.0)
        return &bank->up88200;
    if (baseRate == 96000.0)
        return &bank->up96000;
    return nullptr;
}

sosprocv2_Decimator* sosprocv2_converter_bank_down(sosprocv2_ConverterBank* bank, double baseRate)
{
    if (baseRate == 44100.0)
        return &bank->down44100;
    if (baseRate == 48000.0)
        return &bank->down48000;
    if (baseRate == 88200.0)
        return &bank->down88200;
    if (baseRate == 96000.0)
        return &bank->down96000;
    return nullptr;
}

} // extern "C"
