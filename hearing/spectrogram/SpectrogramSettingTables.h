#pragma once
// The value tables behind the spectrogram's settings. The choice parameters "spectrogram_*" of the
// main tree, the settings overlay's drop-downs and the test screen's stored items all index these
// tables, so a position means the same value everywhere.

#include <array>
#include <cmath>

namespace SpectrogramSettings
{
/** History rows, one per choice of "spectrogram_history". */
inline constexpr std::array<int, 14> historyRows{30, 45, 60, 75, 90, 120, 150, 180, 240, 300, 360, 420, 480, 540};
/** Slices, one per choice of "spectrogram_slices". */
inline constexpr std::array<int, 11> sliceCounts{40, 60, 80, 100, 120, 160, 200, 240, 280, 320, 360};
/** Opacity of the oldest slices, one per choice of "spectrogram_fade". */
inline constexpr std::array<float, 16> fades{0.05f, 0.1f,  0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.38f,
                                             0.4f,  0.45f, 0.5f,  0.6f, 0.7f,  0.8f, 0.9f,  1.0f};
/** Slice intensity, one per choice of "spectrogram_intensity". */
inline constexpr std::array<float, 7> intensities{0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
/** Averaging times in seconds, one per choice of "spectrogram_averaging". */
inline constexpr std::array<float, 8> averagingTimes{0.02f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f};
/** Release times in seconds, one per choice of "spectrogram_release". */
inline constexpr std::array<float, 11> releaseTimes{0.01f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f,
                                                    0.3f,  0.35f, 0.4f, 0.45f, 0.5f};
/** Bottom of the level scale in dB, one per choice of "spectrogram_db_floor". */
inline constexpr std::array<float, 5> dbFloors{-40.0f, -60.0f, -80.0f, -100.0f, -120.0f};

/** The per-frame smoothing coefficient of a time in seconds, for an assumed 60 frames a second. */
inline float smoothingCoefficient(float seconds)
{
    return 1.0f - std::exp(-1.0f / (seconds * 60.0f));
}

/** Entry `index` of a table, or `fallback` when the index lies outside it. */
template <typename T, size_t n>
T entryOr(const std::array<T, n>& table, int index, T fallback)
{
    return index >= 0 && index < static_cast<int>(n) ? table[static_cast<size_t>(index)] : fallback;
}

/** Entry of the index clamped into the table. */
template <typename T, size_t n>
T clampedEntry(const std::array<T, n>& table, int index)
{
    return table[static_cast<size_t>(index < 0 ? 0 : (index >= static_cast<int>(n) ? static_cast<int>(n) - 1 : index))];
}
} // namespace SpectrogramSettings
