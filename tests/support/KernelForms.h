#pragma once
// A scope for tests that compare the kernels' block forms with their plain forms under either
// register width.

#include "engine/kernels/simd_lanes.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tessaly::test
{
/** The kernels' 128-bit forms (or their 256-bit forms for sixteen registers) held in force for its
    lifetime when asked (otherwise the forms this machine picks), named in every failure inside
    it: a case loop run under each compares every block form with the plain forms. Make one only
    while no audio runs. */
class FormsInForce
{
public:
    /** The forms a case runs under: those this machine picks, the 256-bit ones for sixteen
        registers in place of any 32-register one, or the 128-bit ones. */
    enum class Width
    {
        chosen,
        sixteenRegisters,
        narrow
    };

    explicit FormsInForce(bool narrow) : FormsInForce(narrow ? Width::narrow : Width::chosen) {}

    explicit FormsInForce(Width width) : trace(__FILE__, __LINE__, nameOf(width))
    {
        if (width == Width::narrow)
            guard.emplace();
        if (width == Width::sixteenRegisters)
            sixteen.emplace();
    }

    /** Every width that gives this machine a form of its own (no 32-register one to set aside on
        a machine without the registers). */
    static std::vector<Width> everyWidth()
    {
        if (simd::kThirtyTwoRegisters)
            return {Width::chosen, Width::sixteenRegisters, Width::narrow};
        return {Width::chosen, Width::narrow};
    }

private:
    static const char* nameOf(Width width)
    {
        switch (width)
        {
            case Width::narrow: return "128-bit forms";
            case Width::sixteenRegisters: return "256-bit forms for sixteen registers";
            default: return "the forms this machine picks";
        }
    }

    ::testing::ScopedTrace trace;
    std::optional<simd::ScopedNarrowForms> guard;
    std::optional<simd::ScopedSixteenRegisterForms> sixteen;
};
} // namespace tessaly::test
