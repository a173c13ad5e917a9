#include "engine/CrossfeedStage.h"

#include "params/onyr_param_table.h"

#include <algorithm>
#include <cmath>

namespace onyr
{

namespace
{
double onOff(double v)
{
    return static_cast<float>(v) > 0.5f ? 1.0 : 0.0;
}
} // namespace

void CrossfeedStage::release()
{
    if (kernelPointer == nullptr)
        bindKernelState();
    crossfeed_process_terminate(&kernelPointer->converters);
}

void CrossfeedStage::arm()
{
    if (kernelPointer == nullptr)
        bindKernelState();
    crossfeed_process_init(kernelPointer);
    armed = true;
}

void CrossfeedStage::prepare()
{
    if (armed)
    {
        release();
        armed = false;
    }
    arm();
}

void CrossfeedStage::mapSettings(const double* v, double* s)
{
    s[0] = std::clamp(v[ONYR_PARAM_cf_cutoff], 20.0, 8000.0);
    s[1] = std::clamp(v[ONYR_PARAM_cf_highshelf], 20.0, 8000.0);
    s[2] = std::clamp(v[ONYR_PARAM_cf_feedback_param_db], 6.0, 20.0);
    s[3] = std::clamp(v[ONYR_PARAM_cf_boost_db], 1.0, 10.0);
    s[4] = onOff(v[ONYR_PARAM_cf_enable_fc]);
    s[5] = std::trunc(v[ONYR_PARAM_cf_approach]);
    s[6] = std::clamp(v[ONYR_PARAM_cf_focus], 0.0, 6.0);
    s[7] = std::clamp(v[ONYR_PARAM_cf_width], 0.0, 6.0);
    s[8] = std::clamp(v[ONYR_PARAM_cf_input], -20.0, 20.0);
    s[9] = std::clamp(v[ONYR_PARAM_cf_output], -20.0, 20.0);
    s[10] = std::clamp(v[ONYR_PARAM_cf_wetdry], 0.0, 100.0);
    s[11] = onOff(v[ONYR_PARAM_cf_bypass]);
    s[12] = onOff(v[ONYR_PARAM_cf_Regulate]);
    s[13] = std::clamp(v[ONYR_PARAM_cf_peak_smoother], 0.001, 1.0);
    s[14] = std::clamp(v[ONYR_PARAM_cf_rms_smoother], 0.001, 1.0);
    s[15] = std::clamp(v[ONYR_PARAM_cf_limiter_release], 0.0, 1.0);
    s[16] = std::trunc(v[ONYR_PARAM_cf_targetSampleRate]);
    s[17] = onOff(v[ONYR_PARAM_cf_legacyWarping]);
    s[18] = std::clamp(v[ONYR_PARAM_cf_max_gain_db], 0.0, 24.0);
    s[19] = std::clamp(v[ONYR_PARAM_cf_min_gain_db], -24.0, 0.0);
    s[20] = std::clamp(v[ONYR_PARAM_cf_limiter_threshold], 0.1, 1.0);
    s[21] = std::clamp(v[ONYR_PARAM_cf_OutTrim], 0.0, 2.0);
}

void CrossfeedStage::process(float* left, float* right, int n, double sampleRate, bool enabled, const double* values)
{
    if (!enabled || !armed)
        return;
    if (reprepareRequest)
    {
        reprepareRequest = false;
        release();
        arm();
    }
    if (n < 1 || values == nullptr)
        return;

    double s[settingCount];
    mapSettings(values, s);
    for (int offset = 0; offset < n; offset += chunkFrames)
    {
        const int m = std::min(chunkFrames, n - offset);
        crossfeed_widen(left + offset, m, input);
        crossfeed_widen(right + offset, m, input + m);
        const unsigned int inputSize[2] = {static_cast<unsigned int>(m), 2u};
        unsigned int outputSize[2] = {0u, 2u};
        crossfeed_process(kernelPointer, input, inputSize, output, outputSize, 0.0, 0.0, 0.0, sampleRate, s[0], s[1],
                          s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13], s[14], s[15],
                          s[16], s[17], s[18], s[19], s[20], s[21]);
        // The kernel's count is the stride of its output; a short count leaves the rest as it was.
        const int k = static_cast<int>(std::min<unsigned int>(outputSize[0], chunkFrames));
        const int written = std::min(k, m);
        crossfeed_narrow(output, written, left + offset);
        crossfeed_narrow(output + k, written, right + offset);
    }
}

} // namespace onyr
