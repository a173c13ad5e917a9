#pragma once
// Identifiers of the hearing-test parameter tree: the shared vocabulary of the hearing-test line.
// The table itself (names, ranges, defaults) is TessalyTestParameterTable.inc.

#include <array>

namespace TessalyTestParameterIds
{
#define TESSALY_TEST_PARAMETER(id, name, kind, minimum, maximum, defaultValue, step, mirrored)                         \
    inline constexpr const char* id = #id;
#include "processor/hearingtest/TessalyTestParameterTable.inc"
#undef TESSALY_TEST_PARAMETER

/** Every identifier, in declaration order. */
inline constexpr std::array all{
#define TESSALY_TEST_PARAMETER(id, name, kind, minimum, maximum, defaultValue, step, mirrored) #id,
#include "processor/hearingtest/TessalyTestParameterTable.inc"
#undef TESSALY_TEST_PARAMETER
};

static_assert(all.size() == 60);
} // namespace TessalyTestParameterIds
