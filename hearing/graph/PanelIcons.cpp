/*
 * Builds each icon's SVG text from a shared 24 x 24 wrapper and a body of shapes. The texts are
 * function-local statics, made on the first call and then returned by reference, so callers may
 * keep the reference while the program runs.
 */
#include "hearing/graph/PanelIcons.h"

namespace PanelIcons
{
namespace
{
juce::String icon(const char* body)
{
    return juce::String("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">")
           + body + "</svg>";
}
} // namespace

const juce::String& gear()
{
    // The eight teeth run from radius 9.5 to 6.8 around the centre (12, 12); on the diagonals 9.5
    // * 0.707 = 6.72 gives 18.72. The ring's stroke reaches out to 7.3, so the teeth overlap it
    // without a gap.
    static const juce::String svg = icon(
        "<g fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"2.2\"><circle cx=\"12\" cy=\"12\" r=\"6.2\"/>"
        "<circle cx=\"12\" cy=\"12\" r=\"2.4\"/></g>"
        "<g stroke=\"#FFFFFF\" stroke-width=\"2.6\" stroke-linecap=\"round\">"
        "<line x1=\"12\" y1=\"2.5\" x2=\"12\" y2=\"5.2\"/><line x1=\"18.72\" y1=\"5.28\" x2=\"16.81\" y2=\"7.19\"/>"
        "<line x1=\"21.5\" y1=\"12\" x2=\"18.8\" y2=\"12\"/><line x1=\"18.72\" y1=\"18.72\" x2=\"16.81\" y2=\"16.81\"/>"
        "<line x1=\"12\" y1=\"21.5\" x2=\"12\" y2=\"18.8\"/><line x1=\"5.28\" y1=\"18.72\" x2=\"7.19\" y2=\"16.81\"/>"
        "<line x1=\"2.5\" y1=\"12\" x2=\"5.2\" y2=\"12\"/><line x1=\"5.28\" y1=\"5.28\" x2=\"7.19\" y2=\"7.19\"/></g>");
    return svg;
}

const juce::String& close()
{
    static const juce::String svg = icon("<g stroke=\"#FFFFFF\" stroke-width=\"2.4\" stroke-linecap=\"round\">"
                                         "<line x1=\"6\" y1=\"6\" x2=\"18\" y2=\"18\"/>"
                                         "<line x1=\"18\" y1=\"6\" x2=\"6\" y2=\"18\"/></g>");
    return svg;
}

const juce::String& refresh()
{
    // The arc covers 315 degrees of a circle of radius 8, leaving its gap at the upper right,
    // where the arrowhead sits.
    static const juce::String svg =
        icon("<path d=\"M17.66 6.34A8 8 0 1 0 20 12\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"2.2\" "
             "stroke-linecap=\"round\"/><path d=\"M20.5 3.5v6h-6z\" fill=\"#FFFFFF\"/>");
    return svg;
}

const juce::String& undo()
{
    // The shaft starts at x = 9, on the base of the arrowhead whose tip is at (3.5, 8).
    static const juce::String svg =
        icon("<path d=\"M9 8h5.5a5.5 5.5 0 0 1 0 11H8\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"2.2\" "
             "stroke-linecap=\"round\"/><path d=\"M3.5 8l5.5-4.5v9z\" fill=\"#FFFFFF\"/>");
    return svg;
}
} // namespace PanelIcons
