#pragma once
// Fixed tables of the level procedure, indexed by frequencySelectionIndex (0-27: part-two choice
// 0-6, plus 7 for the pulsed kinds, plus 14 for the enhanced ones). They hold the same numbers as
// the rows of the stimulus matrices (Sounds).

#include <array>
#include <cstddef>
#include <cstdint>

namespace TestTwoData
{
namespace detail
{
constexpr std::array<std::array<int32_t, 3>, 7> breakpointsPerChoice{{
    {43, 53, 61},
    {37, 0, 0},
    {41, 0, 0},
    {39, 45, 51},
    {39, 45, 51},
    {41, 49, 57},
    {40, 47, 54},
}};
constexpr std::array<int32_t, 7> partTwoSamplesPerChoice{36, 8, 16, 24, 24, 32, 28};

template <typename T, size_t N>
constexpr std::array<T, N * 4> repeatedForFourKinds(const std::array<T, N>& perChoice)
{
    std::array<T, N * 4> out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = perChoice[i % N];
    return out;
}
} // namespace detail

/** The FD sample numbers at which part-two segments 2, 3 and 4 start; 0 where the row has fewer. */
inline constexpr std::array<std::array<int32_t, 3>, 28> BREAKPOINTS =
    detail::repeatedForFourKinds(detail::breakpointsPerChoice);

/** The number of part-two stimuli of each row: its length less the 33 part-one stimuli. */
inline constexpr std::array<int32_t, 28> TOTAL_PART_TWO_SAMPLES =
    detail::repeatedForFourKinds(detail::partTwoSamplesPerChoice);
} // namespace TestTwoData
