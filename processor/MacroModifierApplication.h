#pragma once
// Lays the macro router's factors over a copy of a parameter snapshot just before a block or a
// design uses it. The trees and the working snapshots are never touched. A factor f gives the
// offset d = f - 1; a full swing (d = +-1) moves a value by half its range.

#include "processor/MacroModifierSnapshot.h"

#include <atomic>
#include <cstdint>

struct MultibandParameterSnapshot;
struct ConvolutionParameterSnapshot;
struct CrossfeedParameterSnapshot;
struct PostDSPEQParameterSnapshot;

namespace MacroModifierRules
{
/** v + (max - min) * d * 0.5, clamped to [min, max]; unchanged when |d| < 0.001. */
void applyFloat(std::atomic<float>& field, float offset, float min, float max) noexcept;
void applyDouble(std::atomic<double>& field, float offset, double min, double max) noexcept;
/** The float rule, then rounded to nearest (halves away from zero). */
void applyInt(std::atomic<int32_t>& field, float offset, float min, float max) noexcept;
/** A set flag stays set unless d <= -0.5; a clear flag is set only when d > 0.5. */
void applyFlag(std::atomic<bool>& field, float offset) noexcept;
/** The same for flags held as ints (non-zero is set); the result is 0 or 1. */
void applyFlag(std::atomic<int32_t>& field, float offset) noexcept;
} // namespace MacroModifierRules

/** The main snapshot's 108 rules, in order; returns at once when no factor is active. */
void applyMacroModifiers(MultibandParameterSnapshot& snapshot, const MacroModifierSnapshot& modifiers) noexcept;

/** The hearing-correction snapshot's 15 rules. */
void applyConvolutionMacroModifiers(ConvolutionParameterSnapshot& snapshot,
                                    const MacroModifierSnapshot& modifiers) noexcept;

/** The crossfeed snapshot's 20 rules. */
void applyCrossfeedMacroModifiers(CrossfeedParameterSnapshot& snapshot,
                                  const MacroModifierSnapshot& modifiers) noexcept;

/** The post-DSP EQ snapshot's 8 rules. */
void applyPostDSPEQMacroModifiers(PostDSPEQParameterSnapshot& snapshot,
                                  const MacroModifierSnapshot& modifiers) noexcept;
