#pragma once

#include "ui/widgets/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// What the confirm, notice and input dialogs share: fitting into their parent, the rounded
// surface, the title line and the way an answer leaves the dialog.
namespace DialogFrame
{
/** Space a dialog leaves free in its parent, in each direction. */
inline constexpr int parentMargin = 32;

/** Centres `dialog` in its parent at width min(containerWidth - 32, width) and height
    min(containerHeight - 32, height), neither below zero. */
void centreWithin(juce::Component& dialog, int containerWidth, int containerHeight, int width, int height);

/** Adds `dialog` to `parent` as its front-most visible child, fitted and centred as above at the
    size it asks for (width by height), and brings it to the front with the keyboard focus. From
    then on it follows its parent (see followParent): a parent that has no size yet (a plug-in's
    editor before its host sizes it) shows it at that size as soon as it has one. */
void present(juce::Component& parent, juce::Component& dialog, int width, int height);

/** The same for a box whose height follows the width it is shown at (a notice that grows taller
    to show its whole message): heightAt(shown width) is asked again each time it is fitted. */
void present(juce::Component& parent, juce::Component& dialog, int width, std::function<int(int)> heightAt);

/** The least size of a box in a parent that has room for any: a smaller parent shows it at this
    size (or at the size it asks for, where that is smaller), cut by the parent's edges. */
void keepAtLeast(juce::Component& dialog, int minWidth, int minHeight);

/** Each time the dialog's parent is resized (or it moves to another parent), the dialog is centred
    in it again at the size it asks for, fitted as centreWithin fits it: a parent that shrinks
    shrinks it, and one that grows again grows it back, up to the size it asks for. That size is
    the one given to present, else the dialog's size when it first follows; a size the dialog (or
    whoever lays it out) gives it later, other than this fitting, is the size it asks for from then
    on. A parent with no room (no size yet) leaves it at 0 x 0 and the size it asks for as it was.
    What follows is released with the dialog; asking again for the same dialog changes nothing. */
void followParent(juce::Component& dialog);

/** Fits and centres the dialog in its parent now, by the rule of followParent. */
void fitToParent(juce::Component& dialog);

/** Whether any of the dialog is drawn: it is visible and some of its area lies inside its parent
    and every ancestor's area (a box of 0 x 0, or one in a parent of 0 x 0, is not drawn). */
bool isDrawn(const juce::Component& dialog);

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

/** The most lines a dialog's title is set on: one where it fits its width, else two. */
inline constexpr int maximumTitleLines = 2;

/** The title's lines in a bold font of fontHeight at that width, by the kit's fit rule: on one line
    where it fits, else on two of even length at its own size (it shrinks only where two lines do
    not hold it, and is cut only below the rule's floor). */
TextFit::Layout titleLayout(const juce::String& title, float fontHeight, int width);

/** How much taller than one line of its font the title is set at that width (0 where it fits on
    one line): what a dialog adds above its message, and to its height where it has the room. */
int titleExtraHeight(const juce::String& title, float fontHeight, int width);

/** The title as titleLayout sets it, in the contrast colour of DialogOverlay::BACKGROUND, centred
    across `area`: its first line where `justification` puts one line in `area` (at its top, or in
    its middle), a second one below it, titleExtraHeight further down. */
void paintTitle(juce::Graphics& g, const juce::String& title, float fontHeight, juce::Rectangle<int> area,
                juce::Justification justification = juce::Justification::centredTop);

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

/** What a question's confirm does, which decides where its keyboard starts. A question whose
    confirm deletes, resets or writes over what the listener keeps starts at its cancel, the ring
    round it from the moment it shows, so that a Return or Space meant for the view behind, or
    pressed as the question opens, loses nothing: the listener moves to the confirm (Tab) or
    clicks it. Any other question starts at its confirm, its ring from the first Tab. */
enum class Confirming
{
    keepsWhatIsStored,
    destroysWhatIsStored,
};

/** Marks a layer that lies above every dialog of its window (a walkthrough's dim and spotlight):
    the dialogs that ask for an answer leave it, and what lies in it, free to be used. */
void keepAboveDialogs(juce::Component& layer);

/** Keeps what lies behind a dialog that asks for an answer from being pressed, with the mouse or
    with the keyboard, until it is answered. While the dialog shows in a parent:
    - transparent sheets take every click and wheel turn beside it: one over the parent's whole
      area, right behind the dialog, and one over each of the parent's ancestors up to the window
      (which leaves free the ancestor it lies over, so the window's own buttons, a title bar's
      included, are blocked too). Over the window itself the bare window (its title bar, to move
      the window) and its resizing frame stay free; the dialogs shown after this one stay free too.
      The dialog and its sheets stay above their parents' other children (always on top); a layer
      kept above the dialogs stays free;
    - the keyboard is in the dialog from the moment it shows, at its default control (its safe
      answer), and it moves only as the listener moves it: Tab and shift-Tab round the dialog's own
      controls (from the first Tab on, or from the start at a safe answer (startAtSafeAnswer), a
      ring in the contrast colour of the dialogs' background shows where it is, until the mouse is
      pressed in the dialog), a press of the mouse on one of
      them, or the dialog itself (moveKeyboardTo). Where the framework puts the focus anywhere else
      in the window (a window that gets the system's keyboard back gives it to whatever had it when
      it lost it, which may lie behind the dialog or be another of its buttons), it is brought back;
    - every key is the dialog's, at the control the keyboard is at, wherever the framework's focus is
      (none, behind the dialog, another of its controls): the dialog hears the keys of every
      component of its window that can take the focus before that component does, and hands them
      to the control the keyboard is at. Return and Space press the button the keyboard is at (the
      default control where that is no button), Escape does what `escape` does (the dialog's close
      or cancel; nothing when empty), and no key reaches anything behind it, the window's shortcuts
      included.
    It blocks only while the dialog is drawn (isDrawn): a box of 0 x 0, or one whose parent has no
    size yet, takes no click and no key from the window until it has a size.
    Of several such dialogs in one window, the one shown (or brought to the front) last holds it.
    When the dialog goes, the keyboard focus goes to the dialog that holds the window next, or else
    back to what had it before. Owned by the dialog, declared after what it shows. */
class BlockBehind : private juce::ComponentListener,
                    private juce::KeyListener,
                    private juce::FocusChangeListener,
                    private juce::MouseListener
{
public:
    /** defaultControl: the dialog's control that takes the keyboard when it shows (its first
        control when null), its default button or, say, its text field. */
    explicit BlockBehind(juce::Component& dialog, std::function<void()> escape = {},
                         juce::Component* defaultControl = nullptr);
    ~BlockBehind() override;

    /** For a dialog that makes its controls after its members. The default control comes first
        in the order Tab follows. */
    void setDefaultControl(juce::Component* control);

    /** The keyboard starts at `safeAnswer` (the dialog's cancel) each time the dialog shows, with
        the ring round it from the start: the control the listener keeps to when the other answer
        deletes or resets something. It is the default control from now on. */
    void startAtSafeAnswer(juce::Component* safeAnswer);

    /** The dialog's answer (its Continue, say): Return presses it while the keyboard is at a
        checkbox, which Space ticks. Without one Return ticks the box too. */
    void setAnswerButton(juce::Button* button) { answerButton = button; }

    /** The dialog's own move of the keyboard (to its name field after a blank name, say): the
        keyboard is at `control` from now on, with the focus when the window has the system's. */
    void moveKeyboardTo(juce::Component* control);

    /** The sheet behind the dialog (no parent while the dialog has none or is hidden). */
    const juce::Component& sheet() const noexcept { return cover; }
    /** The control of the dialog the keyboard is at: the one the listener moved it to last, else
        the default one (else the first), whichever component the framework's focus is at. */
    juce::Component* keyboardControl() const;
    /** The control the ring is drawn round in `dialog`, where a dialog's ring shows; else null. */
    static const juce::Component* ringedControl(const juce::Component& dialog);

private:
    class Sheet : public juce::Component
    {
    public:
        explicit Sheet(const BlockBehind& owner);
        bool hitTest(int x, int y) override;
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
        void mouseMagnify(const juce::MouseEvent&, float) override {}
        /** Whoever lays out its holder's children, it keeps the holder's whole area. */
        void moved() override { refit(); }
        void resized() override { refit(); }
        void parentSizeChanged() override { refit(); }
        void refit();

        const BlockBehind& owner;
        /** The child of the sheet's parent whose area the sheet leaves to it (none behind the dialog). */
        juce::Component::SafePointer<juce::Component> passage;
    };

    void componentParentHierarchyChanged(juce::Component&) override;
    void componentVisibilityChanged(juce::Component&) override;
    void componentBroughtToFront(juce::Component&) override;
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentChildrenChanged(juce::Component&) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged(bool isKeyDown, juce::Component* origin) override;
    void globalFocusChanged(juce::Component* focused) override;
    void mouseDown(const juce::MouseEvent&) override;

    /** The ring round the control the keys moved the keyboard to. */
    class Ring : public juce::Component
    {
    public:
        Ring();
        void paint(juce::Graphics& g) override;

        juce::Component::SafePointer<juce::Component> around;
    };

    void place();
    void placeSheet(Sheet& sheet, juce::Component& holder);
    void showRing();
    void watch(const std::vector<juce::Component*>& chain);
    void stand();
    void stepDown(juce::Component* formerWindow);
    bool holdsWindow() const;
    /** Whether the component lies in a layer kept above the dialogs or in a pop-up menu. */
    bool isLeftFree(const juce::Component* component) const;
    bool passesOver(const juce::Component& holder, juce::Point<int> point) const;
    /** Whether the component is the control the keyboard is at, or lies in it. */
    bool isAtKeyboard(const juce::Component* component) const;
    /** The same, or it lies between that control and the dialog. */
    bool isOnTheKeysWay(const juce::Component* component) const;
    bool isUsable(const juce::Component* control) const;
    std::vector<juce::Component*> controls() const;
    /** Hears the keys of a component of the window, before the component itself does. */
    void listenTo(juce::Component& component);
    /** Every component of the window that can take the focus, the dialog's controls and what lies
        behind it. */
    void listenToWindow();
    void stopListening();
    void takeFocus();
    void moveFocus(bool forwards);
    void press();
    static BlockBehind* holderOf(const juce::Component* window);

    juce::Component& dialog;
    std::function<void()> escape;
    juce::Component::SafePointer<juce::Component> defaultControl;
    juce::Component::SafePointer<juce::Button> answerButton;
    Sheet cover{*this};
    Ring ring;
    std::vector<std::unique_ptr<Sheet>> outer;
    /** The dialog's parent and its ancestors, last the window. */
    std::vector<juce::Component::SafePointer<juce::Component>> watched;
    /** The window's components whose keys it hears first. */
    std::vector<juce::Component::SafePointer<juce::Component>> heard;
    juce::Component::SafePointer<juce::Component> window;
    /** Where the keyboard is: the control the listener (or the dialog) moved it to. */
    juce::Component::SafePointer<juce::Component> current;
    juce::Component::SafePointer<juce::Component> focusBefore;
    bool standing = false;
    bool placing = false;
    /** Tab has moved the keyboard: the ring shows where it is. */
    bool keysMoved = false;
    /** The keyboard starts at the default control with its ring (startAtSafeAnswer). */
    bool ringFromTheStart = false;
};

/** Takes the answered dialog out of its parent (the object stays with its owner) and posts
    `deliver` to the message thread, so the caller's callback runs after the click handler has
    returned. Without a running message manager the call is dropped. */
void finish(juce::Component& dialog, std::function<void()> deliver);
} // namespace DialogFrame
