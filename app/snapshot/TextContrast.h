#pragma once
// What the text of a drawn view looks like to a reader: the view is painted through a software
// renderer that watches every glyph it draws. For each glyph it compares the picture just before
// and just after the glyph: the changed pixel that differs most from what lay under it gives the
// glyph's contrast (the WCAG ratio of the two colours' relative luminances). Glyphs next to each
// other on one line with one font form a run, reported with its best contrast: a run that reaches
// the threshold can be read.
//
// Glyphs drawn inside a transparency layer (a component drawn at less than full opacity, such as
// a disabled control or a dimmed row) are judged as they end up in the picture: the layer's
// pixels, at the layer's opacity, over everything beneath it. Components that keep their picture
// in a cached image (setBufferedToImage) are drawn without the cache while the text is watched,
// so that their glyphs pass through the watching renderer too.
//
// A run drawn over by a later run of the same size at nearly the same place was its shadow or
// outline and is not reported. A run that is gone when the view is painted again without its
// disabled components is the text of a disabled control.
//
// Text that a listener would see but that left no run (a label, button or text box with a text,
// showing inside the picture, whose glyphs never reached the watching renderer, or changed no
// pixel) is reported as missed: a check that trusts the runs must fail on it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Snapshot
{
struct TextRun
{
    juce::Rectangle<int> bounds; // in the picture's pixels
    float fontHeight = 0.0f;     // in the picture's pixels
    bool bold = false;
    double contrast = 1.0;    // the best of its glyphs, 1 to 21
    juce::Colour ink, ground; // the pixel pair that gave it: the text and what lay under it
    juce::String owner;       // the class of the innermost component under the run that takes clicks
    bool active = true;       // false: the text of a disabled control (or one inside a disabled parent)

    /** Large text in the WCAG sense needs less; the text of an inactive control needs none. */
    double requiredContrast() const noexcept { return !active ? 1.0 : isLarge() ? 3.0 : 4.5; }

    /** Large text in the WCAG sense (18 point, or 14 point bold) needs 3:1, other text 4.5:1. */
    bool isLarge() const noexcept { return fontHeight >= 24.0f || (bold && fontHeight >= 18.5f); }
};

/** A text a listener would see that no run measured. */
struct MissedText
{
    juce::Rectangle<int> bounds; // the part of its component inside the picture
    juce::String owner;          // the class of the component that shows it
    juce::String text;
};

/** The WCAG contrast ratio of two colours (alpha ignored), 1 to 21. */
double contrastRatio(juce::Colour a, juce::Colour b);

/** Paints the component into an image of its size (transparent where it paints nothing, like
    createComponentSnapshot) and reports its text runs, and the texts it shows that left none.
    Pixels that are not opaque count as lying over `ground`, the theme's window background. */
juce::Image paintWatchingText(juce::Component& component, juce::Colour ground, std::vector<TextRun>& runs,
                              std::vector<MissedText>& missed);
} // namespace Snapshot
