#include "ui/widgets/FieldKeepsTheKeyboard.h"

FieldKeepsTheKeyboard::FieldKeepsTheKeyboard(juce::Component& r, std::function<juce::uint32()> clock)
    : root(r), now(clock ? std::move(clock) : [] { return juce::Time::getMillisecondCounter(); })
{
    auto& desktop = juce::Desktop::getInstance();
    desktop.addGlobalMouseListener(this);
    desktop.addFocusChangeListener(this);
}

FieldKeepsTheKeyboard::~FieldKeepsTheKeyboard()
{
    release();
    auto& desktop = juce::Desktop::getInstance();
    desktop.removeFocusChangeListener(this);
    desktop.removeGlobalMouseListener(this);
}

void FieldKeepsTheKeyboard::release()
{
    if (auto* field = pressed.getComponent())
        field->removeKeyListener(this);
    pressed = nullptr;
    heldBefore = nullptr;
}

juce::Component* FieldKeepsTheKeyboard::restoredOnFocusGain(juce::TextEditor& field)
{
    auto* peer = field.getPeer();
    if (peer == nullptr)
        return nullptr;
    auto* restored = peer->getLastFocusedSubcomponent();
    // The window's own component is what it answers when it kept none: the framework then leaves
    // the keyboard where the press put it.
    if (restored == nullptr || restored == &field || restored == &peer->getComponent()
        || !restored->getWantsKeyboardFocus())
        return nullptr;
    return restored;
}

void FieldKeepsTheKeyboard::mouseDown(const juce::MouseEvent& event)
{
    release();
    juce::TextEditor* field = nullptr;
    for (auto* c = event.originalComponent; c != nullptr && c != &root; c = c->getParentComponent())
        if (auto* editor = dynamic_cast<juce::TextEditor*>(c))
        {
            field = editor;
            break;
        }
    // Only a field of this root that took the keyboard with the press (not a read-only one that
    // does not want it, nor one in another editor of the process).
    if (field == nullptr || !root.isParentOf(field) || !field->hasKeyboardFocus(true))
        return;
    // What the framework gives the keyboard back to, when its window gets the system's keyboard
    // back: what had it in this window when the window last lost it. That is this window's own,
    // not the process's last focus, which may be in another window (a second editor).
    heldBefore = restoredOnFocusGain(*field);
    if (heldBefore == nullptr)
        return;
    pressed = field;
    pressedAt = now();
    field->addKeyListener(this);
}

void FieldKeepsTheKeyboard::keyboardMovedTo(juce::Component* focused)
{
    auto* field = pressed.getComponent();
    if (field == nullptr)
        return;
    if (now() - pressedAt > holdMs)
    {
        release();
        return;
    }
    // Lost to another program for now (null), or still at the field: it may yet move.
    if (focused == nullptr || focused == field || field->isParentOf(focused))
        return;
    // Anywhere but back where it was before the press (a box's answer, say), it was sent there.
    auto* before = heldBefore.getComponent();
    const bool givenBack = before != nullptr && (focused == before || before->isParentOf(focused));
    release();
    if (!givenBack)
        return;
    if (field->isShowing() && field->isEnabled() && field->getWantsKeyboardFocus())
        field->grabKeyboardFocus();
}

bool FieldKeepsTheKeyboard::keyPressed(const juce::KeyPress&, juce::Component*)
{
    release(); // the listener moves the keyboard on now (Tab), or types: it goes where it is sent
    return false;
}
