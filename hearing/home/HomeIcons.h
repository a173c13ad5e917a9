#pragma once
// The embedded icons of the hearing-test home: SVG bytes passed on with their counts (the bytes
// are not zero-terminated within the count).

namespace HomeIcons
{
/** A circular arrow, 48 px, view box "0 -960 960 960", white fill. */
extern const char refreshSvg[];
constexpr int refreshSvgSize = 352;

/** A gear, 24 x 24, white fill. */
extern const char gearSvg[];
constexpr int gearSvgSize = 1011;
} // namespace HomeIcons
