/*
 * Filters one channel in place, chunk by chunk, and blends linearly between two responses while a
 * fade runs. fadeTo picks the pair, process moves the position on by the samples it blends, and
 * endFade clears the fade once the position reaches its length. prepare has to come before
 * process, because the size of scratch is also the chunk size.
 */
#include "processor/CrossfadingConvolver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void CrossfadingConvolver::prepare(int maxBlock, int length)
{
    // At least one sample, since a chunk size of 0 would keep the loop in process from advancing.
    scratch.assign(static_cast<size_t>(std::max(maxBlock, 1)), 0.0f);
    fadeLength = std::max(length, 0);
    endFade();
}

void CrossfadingConvolver::fadeTo(UniformConvolution* next, bool fromUnfiltered) noexcept
{
    endFade();
    previous = fromUnfiltered ? nullptr : active;
    active = next;
    fadePosition = 0;
    // Fading to the response already in use starts nothing: one convolver would otherwise run
    // twice over each chunk and advance its history twice.
    fading = fadeLength > 0 && previous != active;
    if (!fading)
        previous = nullptr;
}

void CrossfadingConvolver::endFade() noexcept
{
    fading = false;
    previous = nullptr;
    fadePosition = 0;
}

void CrossfadingConvolver::process(float* samples, int n) noexcept
{
    if (samples == nullptr || n <= 0 || (active == nullptr && !fading))
        return;
    const int chunk = static_cast<int>(scratch.size());
    for (int start = 0; start < n; start += chunk)
    {
        const int m = std::min(chunk, n - start);
        float* s = samples + start;
        if (fading)
        {
            float* old = scratch.data();
            std::memcpy(old, s, sizeof(float) * static_cast<size_t>(m));
            if (previous != nullptr)
                previous->process(old, old, m);
            if (active != nullptr)
                active->process(s, s, m);
            const int faded = std::min(m, fadeLength - fadePosition);
            const float step = 1.0f / static_cast<float>(fadeLength);
            for (int i = 0; i < faded; ++i)
            {
                // With a fadeLength of 4 the gains are 0.25, 0.5, 0.75 and 1, so the last blended
                // sample is already the new response alone.
                const float g = static_cast<float>(fadePosition + i + 1) * step;
                s[i] = old[i] + g * (s[i] - old[i]);
            }
            fadePosition += faded;
            if (fadePosition >= fadeLength)
                endFade();
        }
        else
            active->process(s, s, m);

        bool finite = true;
        for (int i = 0; i < m && finite; ++i)
            finite = std::isfinite(s[i]);
        if (!finite)
        {
            std::fill(s, s + m, 0.0f);
            // A value that is not finite would otherwise stay in the histories and spoil later
            // chunks too.
            if (previous != nullptr)
                previous->reset();
            if (active != nullptr)
                active->reset();
        }
        if (active == nullptr && !fading)
            return; // faded out to the unfiltered signal: the rest stays as it is
    }
}

void CrossfadingConvolver::reset() noexcept
{
    endFade();
    if (active != nullptr)
        active->reset();
}

void CrossfadingConvolver::drop() noexcept
{
    endFade();
    active = nullptr;
}
