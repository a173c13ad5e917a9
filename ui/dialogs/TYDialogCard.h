#pragma once
// What the hearing-test line's dialog cards share: the text colour that reads on a themed fill, and
// the card painting of the error and confirm dialogs (rounded body, gradient border, glow, title
// and message).

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class TargetRegistry;

/** Opaque white when the background's perceived brightness is below 0.55, else the default
    palette's near-black; neither follows the theme. */
juce::Colour contrastingDialogTextColour(juce::Colour background) noexcept;

namespace TYDialogCard
{
/** Whether a card of this width uses the narrow layout (below 380 px). */
inline bool isNarrow(int width) noexcept
{
    return width < 380;
}

/** The font a card of this width lays its message out in (before the fit shrinks it), and the width
    of the message's lines: a text placed on lines of its own (a path) fits these. */
juce::Font messageFont(int width);
int messageWidth(int width);

/** Paints the card body, the title (on two lines where one does not hold it,
    DialogFrame::paintTitle) and below it the message (fitted by the kit's rule into at most
    maxMessageLines lines of text, a blank line between paragraphs not counted) for a card of
    width × height. */
void paint(juce::Graphics& g, int width, int height, const juce::String& title, const juce::String& message,
           int maxMessageLines);

/** How much lower than its first line the message starts, for a title set on two lines at that
    width (0 for one line). */
int titleExtraHeight(const juce::String& title, int width);

/** The height at which a card of that width shows the whole title and the whole message at their
    own sizes (its foot, where the buttons stand, included), so that a narrow window cuts nothing a
    taller card would show. */
int heightToShowWhole(const juce::String& title, const juce::String& message, int width);

/** A demonstration action that clicks the button (a posted click); it holds a weak reference to the
    dialog and does nothing once the dialog is gone. */
std::function<void()> clickAction(juce::Component& dialog, juce::Button& button);

/** One button of a view as a demonstration target. */
struct ClickTarget
{
    const juce::String* id;
    juce::Button* button;
    const char* description;
};

/** Registers each as a "button" whose action is clickAction on the owner. */
void registerClickTargets(TargetRegistry& registry, juce::Component& owner, const std::vector<ClickTarget>& targets);
} // namespace TYDialogCard
