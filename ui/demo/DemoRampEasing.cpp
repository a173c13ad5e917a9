/*
 * Stateless polynomials that map ramp progress to eased progress, and the lookup that turns a
 * script's easing text into one of them; x is used as given, without clamping.
 */
#include "ui/demo/DemoRampEasing.h"

namespace DemoRampEasing
{
double linear(double x)
{
    return x;
}

double easeIn(double x)
{
    return x * x;
}

double easeOut(double x)
{
    return (2.0 - x) * x;
}

double easeInOut(double x)
{
    return x * x * (3.0 - 2.0 * x);
}

double smoother(double x)
{
    return x * x * x * (x * (6.0 * x - 15.0) + 10.0);
}

double overshoot(double x)
{
    const auto t = x - 1.0;
    // At x = 0, t is -1 and the result 1 + (1.2 - 2.2) = 0; the peak is about 1.05, near x = 0.64.
    return 1.0 + t * t * (1.2 + 2.2 * t);
}

Curve forName(const juce::String& name)
{
    // "Ease-In_Out" becomes "easeinout" here, so spelling variants need no entries of their own.
    const auto key = name.toLowerCase().removeCharacters(" \t\r\n-_");
    if (key == "linear")
        return linear;
    if (key == "easein" || key == "accelerate")
        return easeIn;
    if (key == "easeout" || key == "decelerate")
        return easeOut;
    if (key == "easeinout" || key == "smoothstep")
        return easeInOut;
    if (key == "overshoot" || key == "easeoutback")
        return overshoot;
    return smoother;
}
} // namespace DemoRampEasing
