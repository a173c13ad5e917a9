#pragma once
// The easing curves of walkthrough value ramps, x and result in 0..1 (the overshoot curve rises
// above 1 before it settles).

#include <juce_core/juce_core.h>

#include <functional>

namespace DemoRampEasing
{
using Curve = double (*)(double);

double linear(double x);    // x
double easeIn(double x);    // x^2
double easeOut(double x);   // (2 - x) x
double easeInOut(double x); // x^2 (3 - 2x)
double smoother(double x);  // x^3 (x (6x - 15) + 10)
double overshoot(double x); // 1 + t^2 (1.2 + 2.2 t), t = x - 1

/** The curve an "easing" text names: lower-cased, blanks, hyphens and underscores removed, then
    "linear", "easein"/"accelerate", "easeout"/"decelerate", "easeinout"/"smoothstep",
    "overshoot"/"easeoutback"; anything else, the empty text included, is the smoother curve. */
Curve forName(const juce::String& name);
} // namespace DemoRampEasing
