#include "engine/SosStage.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace onyr
{

void SosStage::reset()
{
    if (armed)
        hc_process_v2_terminate(&kernelState);
    hc_process_v2_rearm(&kernelState);
    bindKernelState();
    armed = true;
    ++revision;
}

bool SosStage::Call::sameAs(const Call& other) const
{
    return set == other.set && floatMode == other.floatMode
           && std::bit_cast<uint64_t>(sampleRate) == std::bit_cast<uint64_t>(other.sampleRate)
           && oversample == other.oversample && routing.midSide == other.routing.midSide
           && routing.angleMode == other.routing.angleMode
           && std::bit_cast<uint32_t>(routing.angle) == std::bit_cast<uint32_t>(other.routing.angle)
           && std::bit_cast<uint32_t>(routing.blend) == std::bit_cast<uint32_t>(other.routing.blend);
}

bool SosStage::sameFilterStateAs(const SosStage& other) const
{
    return armed == other.armed && hc_process_v2_same_state(&kernelState, &other.kernelState) != 0;
}

void SosStage::takeFilterStateOf(const SosStage& other)
{
    if (&other == this)
        return;
    hc_process_v2_copy_state(&kernelState, &other.kernelState);
    armed = other.armed;
    bindKernelState();
    ++revision;
}

void SosStage::process(float* left, float* right, int n, const onyr_dsp_sos_coeffs& set, double sampleRate,
                       int oversample, const SosRouting& routing)
{
    if (n < 1 || !armed)
        return;
    if (kernelHandle.state == nullptr)
        bindKernelState();
    ++revision;

    enum class Route
    {
        leftRight,
        midSide,
        angle
    };
    const Route route = !routing.midSide ? Route::leftRight : (routing.angleMode ? Route::angle : Route::midSide);
    constexpr float k = 0.70710677f;
    float c = 0.0f, s = 0.0f, g = 0.0f;
    if (route == Route::angle)
    {
        const float t = std::clamp(routing.angle, 0.0f, 1.0f) * 0.5f * 1.5707964f;
        c = std::cos(t);
        s = std::sin(t);
        g = std::clamp(routing.blend, -1.0f, 1.0f) + 1.0f;
    }
    const double mode = static_cast<double>(std::clamp(oversample, 0, 2));

    for (int offset = 0; offset < n; offset += chunkFrames)
    {
        const int frames = std::min(chunkFrames, n - offset);
        float* l = left + offset;
        float* r = right + offset;
        double* c0 = input;
        double* c1 = input + frames;
        for (int i = 0; i < frames; ++i)
        {
            float a, b;
            switch (route)
            {
                case Route::leftRight:
                    a = l[i];
                    b = r[i];
                    break;
                case Route::midSide:
                    a = (l[i] + r[i]) * k;
                    b = (l[i] - r[i]) * k;
                    break;
                default:
                    a = (l[i] + r[i]) * c;
                    b = (l[i] - r[i]) * s;
                    break;
            }
            c0[i] = static_cast<double>(a);
            c1[i] = static_cast<double>(b);
        }

        const int inputSize[2] = {frames, 2};
        int outputSize[2] = {frames, 2};
        hc_process_v2(&kernelHandle, input, inputSize, set.b0, set.a0, set.b1, set.a1, output, sampleRate, mode,
                      outputSize);
        const int rows = std::clamp(outputSize[0], 0, chunkFrames);
        const int written = std::min(frames, rows);
        const double* o0 = output;
        const double* o1 = output + rows;
        for (int i = 0; i < written; ++i)
        {
            const float m = static_cast<float>(o0[i]);
            const float sd = static_cast<float>(o1[i]);
            switch (route)
            {
                case Route::leftRight:
                    l[i] = m;
                    r[i] = sd;
                    break;
                case Route::midSide:
                    l[i] = (m + sd) * k;
                    r[i] = (m - sd) * k;
                    break;
                default:
                    l[i] = m * c + g * s * sd;
                    r[i] = m * c - g * s * sd;
                    break;
            }
        }
    }
}

} // namespace onyr
