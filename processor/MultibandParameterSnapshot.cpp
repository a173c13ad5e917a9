#include "processor/MultibandParameterSnapshot.h"

#include "params/onyr_param_table.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
/** Truncation toward zero that stays defined for NaN and values beyond the int range. */
int32_t truncateToInt(float value) noexcept
{
    if (!(value == value))
        return 0;
    constexpr float lo = static_cast<float>(std::numeric_limits<int32_t>::min());
    constexpr float hi = 2147483520.0f; // largest float below 2^31
    if (value <= lo)
        return std::numeric_limits<int32_t>::min();
    if (value >= hi)
        return static_cast<int32_t>(hi);
    return static_cast<int32_t>(value);
}
} // namespace

void MultibandParameterSnapshot::copyTo(MultibandParameterSnapshot& dst) const noexcept
{
    // Relaxed: the copy is consistent per field only, and whoever hands dst to another thread
    // publishes it with its own release store. A sequentially consistent store is a locked
    // exchange on x86, which made this copy of 237 fields a visible part of every block.
    constexpr auto relaxed = std::memory_order_relaxed;
#define TESSALY_SNAPSHOT_COPY(name) dst.name.store(name.load(relaxed), relaxed);
    TESSALY_MULTIBAND_SNAPSHOT_FIELDS(TESSALY_SNAPSHOT_COPY, TESSALY_SNAPSHOT_COPY, TESSALY_SNAPSHOT_COPY,
                                      TESSALY_SNAPSHOT_COPY, TESSALY_SNAPSHOT_COPY)
#undef TESSALY_SNAPSHOT_COPY
}

int32_t MultibandParameterSnapshot::storeRow(const char* identifier, float value) noexcept
{
    if (identifier == nullptr)
        return notStored;
    if (const int32_t row = onyr_param_find(identifier); row >= 0)
        return storeAt(row, value);
    // The one field of no engine row.
    if (std::strcmp(identifier, "language_selection") == 0)
    {
        language_selection.store(truncateToInt(value), std::memory_order_release);
        return ONYR_PARAM_COUNT;
    }
    return notStored;
}

int32_t MultibandParameterSnapshot::storeAt(int32_t row, float value) noexcept
{
    constexpr auto release = std::memory_order_release;
#define TESSALY_STORE_FLOAT(name)                                                                                      \
    case ONYR_PARAM_##name:                                                                                            \
        name.store(value, release);                                                                                    \
        return row;
#define TESSALY_STORE_INT(name)                                                                                        \
    case ONYR_PARAM_##name:                                                                                            \
        name.store(truncateToInt(value), release);                                                                     \
        return row;
#define TESSALY_STORE_BOOL(name)                                                                                       \
    case ONYR_PARAM_##name:                                                                                            \
        name.store(value > 0.5f, release);                                                                             \
        return row;
#define TESSALY_STORE_TRUNCATED(name)                                                                                  \
    case ONYR_PARAM_##name:                                                                                            \
        name.store(static_cast<float>(truncateToInt(value)), release);                                                 \
        return row;
#define TESSALY_STORE_LANGUAGE(name)
    switch (row)
    {
        TESSALY_MULTIBAND_SNAPSHOT_FIELDS(TESSALY_STORE_FLOAT, TESSALY_STORE_INT, TESSALY_STORE_BOOL,
                                          TESSALY_STORE_TRUNCATED, TESSALY_STORE_LANGUAGE)
        default: return notStored;
    }
#undef TESSALY_STORE_FLOAT
#undef TESSALY_STORE_INT
#undef TESSALY_STORE_BOOL
#undef TESSALY_STORE_TRUNCATED
#undef TESSALY_STORE_LANGUAGE
}
