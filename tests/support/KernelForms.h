#pragma once
// A scope for tests that compare the kernels' block forms with their plain forms under either
// register width.

#include "engine/kernels/simd_lanes.h"

#include <gtest/gtest.h>

#include <optional>

namespace tessaly::test
{
/** The kernels' 128-bit forms held in force for its lifetime when asked (otherwise the forms this
    machine picks), named in every failure inside it: a case loop run under both compares each
    block form of either width with the plain forms. Make one only while no audio runs. */
class FormsInForce
{
public:
    explicit FormsInForce(bool narrow)
        : trace(__FILE__, __LINE__, narrow ? "128-bit forms" : "the forms this machine picks")
    {
        if (narrow)
            guard.emplace();
    }

private:
    ::testing::ScopedTrace trace;
    std::optional<simd::ScopedNarrowForms> guard;
};
} // namespace tessaly::test
