#pragma once
// The reference hearing curve drawn behind the hearing-test view of the filter graph: 200 points
// at 39 + 100 i Hz (i = 0 .. 199), in dB. It falls from 58 dB at 39 Hz to a shallow minimum near
// 840 Hz, its lowest point near 3.4 kHz, rises to about 20 dB round 9 kHz, dips near 11.8 kHz and
// peaks near 18.9 kHz.

#include <vector>

namespace ReferenceCurveData
{
struct Point
{
    float frequency; // Hz
    float db;
};

/** The 200 points, built on first use. */
const std::vector<Point>& data();
}
