#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What the confirm, notice and input dialogs share: fitting into their parent, the rounded
// surface, the title line and the way an answer leaves the dialog.
namespace DialogFrame
{
/** Space a dialog leaves free in its parent, in each direction. */
inline constexpr int parentMargin = 32;

/** Centres `dialog` in its parent at width min(containerWidth - 32, width) and height
    min(containerHeight - 32, height), neither below zero. */
void centreWithin(juce::Component& dialog, int containerWidth, int containerHeight, int width, int height);

/** Adds `dialog` to `parent` as its front-most visible child, fitted and centred as above, and
    brings it to the front with the keyboard focus. From then on it follows its parent (see
    followParent). */
void present(juce::Component& parent, juce::Component& dialog, int width, int height);

/** Each time the dialog's parent is resized (or it moves to another parent), the dialog is centred
    in it again with the rule of a DialogOverlayLayer: fitted as centreWithin fits it at its current
    size, so a parent that shrinks shrinks it and one that grows does not grow it back. Whatever
    its parent, a dialog stays whole and centred in a resized view. What follows is released with
    the dialog; asking again for the same dialog changes nothing. */
void followParent(juce::Component& dialog);

/** The rounded body, the gradient border and (unless withGlow is false, as for the two-factor
    dialog) the glow of the confirm and input dialogs. */
void paintRoundedSurface(juce::Graphics& g, int width, int height, bool withGlow = true);

/** The same surface for a card at `card` inside a larger overlay: body and border on the card
    reduced by 1 with the given corner, the glow on the card reduced by 2 with corner - 2, centred
    on the card with a radius of 0.6 × its height. */
void paintRoundedSurface(juce::Graphics& g, juce::Rectangle<int> card, float corner, bool withGlow = true);

/** The card of the sign-in and terms dialogs: the whole bounds filled as a rounded rectangle of
    corner 12, a radial glow from the centre to the right edge's middle, and a 2 px gradient border
    (1 px inside the edge) running from the top-left to the bottom-right corner. */
void paintCardSurface(juce::Graphics& g, int width, int height);

/** The title: bold, one line cut with an ellipsis, centred at the top of `area`, in the contrast
    colour of DialogOverlay::BACKGROUND. */
void paintTitle(juce::Graphics& g, const juce::String& title, float fontHeight, juce::Rectangle<int> area);

/** Makes `button` a visible child of `dialog` with its text, its click handler and the pill look. */
void addAnswerButton(juce::Component& dialog, juce::TextButton& button, const juce::String& text,
                     juce::LookAndFeel& pillLook, std::function<void()> onClick);

/** The text colour of a button in both its states; it wins over the look-and-feel's table. */
void setButtonTextColour(juce::TextButton& button, juce::Colour colour);

/** Answers a dialog with its cancel or close action on the Escape key, wherever the keyboard
    focus is in the dialog's window, and also when no component has it (a window that does not
    hold the system's focus hands its keys to its top-level component). Owned by the dialog; it
    listens on the window the dialog sits in, from the moment the dialog gets a parent. */
class EscapeAnswer : private juce::ComponentListener, private juce::KeyListener
{
public:
    EscapeAnswer(juce::Component& dialog, std::function<void()> answer);
    ~EscapeAnswer() override;

private:
    void componentParentHierarchyChanged(juce::Component&) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void listenTo(juce::Component* window);

    juce::Component& dialog;
    std::function<void()> answer;
    juce::Component::SafePointer<juce::Component> window;
};

/** Keeps what lies behind a dialog that asks for an answer from being pressed: while the dialog
    shows in a parent, a transparent sheet over the parent's whole area lies right behind it and
    takes every click, so nothing behind it can open another view or dialog until it is answered.
    The dialog and the sheet stay above the parent's other children (both always on top). Owned by
    the dialog, declared after what it shows. */
class BlockBehind : private juce::ComponentListener
{
public:
    explicit BlockBehind(juce::Component& dialog);
    ~BlockBehind() override;

    /** The sheet behind the dialog (no parent while the dialog has none or is hidden). */
    const juce::Component& sheet() const noexcept { return cover; }

private:
    class Sheet : public juce::Component
    {
    public:
        Sheet();
    };

    void componentParentHierarchyChanged(juce::Component&) override;
    void componentVisibilityChanged(juce::Component&) override;
    void componentBroughtToFront(juce::Component&) override;
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void place();

    juce::Component& dialog;
    Sheet cover;
    juce::Component::SafePointer<juce::Component> parent;
    bool placing = false;
};

/** Takes the answered dialog out of its parent (the object stays with its owner) and posts
    `deliver` to the message thread, so the caller's callback runs after the click handler has
    returned. Without a running message manager the call is dropped. */
void finish(juce::Component& dialog, std::function<void()> deliver);
} // namespace DialogFrame
