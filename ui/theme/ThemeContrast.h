#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Theme
{
/** Fills whose perceived brightness (sqrt (0.241 r² + 0.691 g² + 0.068 b²), channels 0..1) is
    below this take light text. */
inline constexpr float contrastThreshold = 0.55f;

/** The text colour that reads on `fill`: `lightText` on a dark fill, `darkText` on a light one.
    Every contrast rule of the interface goes through here; they differ only in the two colours. */
juce::Colour contrastColour(juce::Colour fill, juce::Colour lightText, juce::Colour darkText) noexcept;

/** Of `lightText` and `darkText`, the one with the higher WCAG contrast ratio against `fill`: for
    texts on a colour that the user picks (where the brightness rule leaves white below 4.5:1 on
    mid-bright colours). */
juce::Colour higherContrastOf(juce::Colour fill, juce::Colour lightText, juce::Colour darkText) noexcept;

/** The WCAG contrast ratio of two opaque colours (their alpha is ignored), 1 to 21. */
double contrastRatio(juce::Colour a, juce::Colour b) noexcept;

/** Text that reads on every one of the grounds (each opaque): the text itself when, laid over
    each ground at its own alpha, it reaches `minimum` (4.5:1 for body text, 3:1 for large text);
    otherwise the text moved step by step towards white (on dark grounds) or black (on light ones),
    and made opaque when that alone is not enough. The hue stays as far as the ratio allows. */
juce::Colour readableOn(juce::Colour text, std::initializer_list<juce::Colour> grounds, double minimum = 4.5) noexcept;

/** readableOn against the theme's surfaces (the background, raised background, panel and card
    fills of the current palette), with a point and a half to spare for the views' own fills near
    them. */
juce::Colour readableText(juce::Colour text, double minimum = 4.5) noexcept;

/** A faint mark (such as the note that stands in for missing artwork) on `fill`, which may be
    translucent: `text` at the least opacity, no lower than its own, that reads on `fill` laid over
    each of the theme's surfaces, with the same point and a half to spare; readableOn those grounds
    when even the opaque colour falls short. */
juce::Colour readableOnFill(juce::Colour text, juce::Colour fill, double minimum = 4.5) noexcept;

/** The opacity for a component that is set back (drawn at `wanted` opacity) while its text is
    still to be read, such as a caption or a readout beside a control that is off: `wanted` when
    `text`, drawn at that opacity over `fill` laid over each of the theme's surfaces, reaches
    `minimum` with half a point to spare; otherwise the least opacity above it that does, in steps
    of 0.05, so that the text stays as far set back as the theme allows; 1 when none does. */
float readableOpacity(juce::Colour text, float wanted, juce::Colour fill = juce::Colours::transparentBlack,
                      double minimum = 4.5) noexcept;
} // namespace Theme
