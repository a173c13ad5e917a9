#pragma once
// Pink noise for tests that hear a signal chain: Paul Kellet's filter over white noise from a
// small linear congruential generator, so that every run and every platform hears the same noise.

#include <cmath>
#include <cstdint>
#include <vector>

namespace tessaly::test
{
class PinkNoise
{
public:
    explicit PinkNoise(uint32_t seed) : state(seed) {}

    /** The RMS of next() over a long stretch, about. */
    static constexpr float typicalRms = 0.2f;

    /** The next sample: pink noise at about typicalRms. */
    float next()
    {
        state = state * 1664525u + 1013904223u;
        const float w = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        b[0] = 0.99886f * b[0] + w * 0.0555179f;
        b[1] = 0.99332f * b[1] + w * 0.0750759f;
        b[2] = 0.96900f * b[2] + w * 0.1538520f;
        b[3] = 0.86650f * b[3] + w * 0.3104856f;
        b[4] = 0.55000f * b[4] + w * 0.5329522f;
        b[5] = -0.7616f * b[5] - w * 0.0168980f;
        const float v = 0.11f * (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362f);
        b[6] = w * 0.115926f;
        return v;
    }

    /** One block, normalised to the RMS level so that the material is steady. */
    void fill(std::vector<float>& out, float rmsDb)
    {
        double energy = 0.0;
        for (float& v : out)
        {
            v = next();
            energy += static_cast<double>(v) * v;
        }
        const double rms = std::sqrt(energy / static_cast<double>(out.size()));
        const float scale = rms > 0.0 ? static_cast<float>(std::pow(10.0, rmsDb / 20.0) / rms) : 0.0f;
        for (float& v : out)
            v *= scale;
    }

private:
    uint32_t state;
    float b[7] = {};
};
} // namespace tessaly::test
