#pragma once
// A sliding 300 ms RMS window over a shadow lane's dry input and processed output.

#include <cstdint>

namespace onyr
{

/** Takes count frames of one run that stays inside the rings (in[r][k] replaces ring[r][k]) into
    the four running sums sums[r] += v * v - old * old, a non-finite sample as silence. The sums go
    side by side, each adding its frames in their order; the 256-bit form only when wide is set
    and the machine has it. */
void addRingRun(double* sums, const float* const (&in)[4], float* const (&ring)[4], int count, bool wide) noexcept;

class LaneRmsMeter
{
public:
    static constexpr int kMaxWindow = 57601;

    /** Window = clamp(round(0.3 × rate), 1, 57601) frames; clears the rings and sums. */
    void prepare(double sampleRate);
    /** Clears the rings, sums and write index; the window is kept. The rings are cleared as the
        first lap reaches them (each entry just before it is first written again), so a clear
        costs a block no more than the frames it takes. */
    void clear();
    /** Takes one frame of input and output samples. */
    void update(float inLeft, float inRight, float outLeft, float outRight) noexcept;
    /** Takes n frames, as n calls of update would. */
    void update(const float* inLeft, const float* inRight, const float* outLeft, const float* outRight, int n) noexcept;
    /** The same, with the 256-bit form only when wide is set and the machine has it (the other
        form is the one machines without 256-bit registers take). */
    void update(const float* inLeft, const float* inRight, const float* outLeft, const float* outRight, int n,
                bool wide) noexcept;

    float getInputRmsDb() const noexcept;
    float getOutputRmsDb() const noexcept;

    float rings[4][kMaxWindow] = {};
    double sums[4] = {};
    int32_t window = 1;
    int32_t writeIndex = 0;
    bool filled = false;
    /** The entries of every ring from here on still hold what they held before the last clear
        (they count as zero). */
    int32_t clearedUpTo = kMaxWindow;

private:
    float channelDb(int ring) const noexcept;
    /** Clears the entries before to of every ring that the last clear has not reached yet. */
    void clearAhead(int32_t to) noexcept;
};

} // namespace onyr
