#pragma once
// Table-based decibel conversions for the limiter's fast-math form: a base-2 logarithm and a
// base-2 power, each from a 257-entry table with linear interpolation and exponent arithmetic.

namespace onyr::fastdb
{

/** log2(1 + i/256) for i = 0 … 256. */
extern const float kLog2[257];
/** 2^(i/256) for i = 0 … 256. */
extern const float kPow2[257];

/** Fast log2 of max(|x|, 2^-52). */
float fastLog2(double x) noexcept;
/** Fast 2^y with y clamped to [-126, 126]. */
float fastPow2(float y) noexcept;

/** 20·log10(max(|x|, 2^-52)) from the tables. */
float linToDb(double x) noexcept;
/** 10^(d/20) from the tables, d·log2(10)/20 clamped to [-126, 126]. */
float dbToLin(double d) noexcept;

} // namespace onyr::fastdb
