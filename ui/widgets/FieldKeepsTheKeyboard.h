#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Keeps the keyboard at the text field the listener pressed, in a window that takes the system's
    keyboard back only with that press. The framework's window, when it gets the system's keyboard
    back, hands it to whatever had it when the window lost it (a button pressed before, say), after
    the press has given it to the field; the keys typed next then go to that button and the field
    stays empty. A plug-in's window inside a host's window (Ardour's) loses the system's keyboard
    to the host whenever the host is used, so it happens at every press there; a standalone window
    clicked into a field while another program had the keyboard does the same.

    For a short while after a press that gave a text field in `root` the keyboard, the keyboard
    going back by itself to the component the field's window had focused when it last lost the
    system's keyboard is undone: the field has it again. That is the window's own: in a process
    with several windows (two editors in one host), the one used last may be another. A move anywhere else (a box that takes it for its answer), a key the field does not use
    (Tab), another press, or the end of that while lets the keyboard go where it is sent. */
class FieldKeepsTheKeyboard : private juce::MouseListener, private juce::FocusChangeListener, private juce::KeyListener
{
public:
    /** How long after the press the field takes the keyboard back. */
    static constexpr juce::uint32 holdMs = 1500;

    /** clock: milliseconds (juce::Time::getMillisecondCounter unless given). */
    explicit FieldKeepsTheKeyboard(juce::Component& root, std::function<juce::uint32()> clock = {});
    ~FieldKeepsTheKeyboard() override;

    /** The field that keeps the keyboard now, if any. */
    juce::TextEditor* heldField() const noexcept { return pressed.getComponent(); }

    /** What the focus callback does, called directly (the framework calls it asynchronously). */
    void keyboardMovedTo(juce::Component* focused);

private:
    void mouseDown(const juce::MouseEvent& event) override;
    void globalFocusChanged(juce::Component* focused) override { keyboardMovedTo(focused); }
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void release();
    /** What the field's window gives the keyboard back to when it gets the system's keyboard
        back, if anything but the field (null when it leaves it where it is). */
    static juce::Component* restoredOnFocusGain(juce::TextEditor& field);

    juce::Component& root;
    std::function<juce::uint32()> now;
    juce::Component::SafePointer<juce::TextEditor> pressed;
    /** What the field's window would give the keyboard back to, kept at the press. */
    juce::Component::SafePointer<juce::Component> heldBefore;
    juce::uint32 pressedAt = 0;
};
