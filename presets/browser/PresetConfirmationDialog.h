#pragma once
// What the preset browser's delete and resave confirmations share: a title and a body over the
// preset dialog surface, CANCEL at the bottom left and the confirm button at the bottom right.
// Neither is modal (though nothing behind them can be pressed until they are answered) and neither
// owns its life: the owner adds it to its dialog layer, keeps it and destroys it from the callback
// a button posts. The first press empties both callbacks, so a second press runs nothing.

#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/PresetDialogPillButtonLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PresetConfirmationDialog : public juce::Component, public Theme::ThemeRefreshable, private LocaleListener
{
public:
    ~PresetConfirmationDialog() override;

    /** Posted to the message thread after the confirm button, once; empty ones are not called.
        The owner's callback is expected to destroy the dialog. */
    std::function<void()> confirmCallback;
    /** Posted to the message thread after CANCEL, once; confirmCallback is dropped. */
    std::function<void()> cancelCallback;

    juce::TextButton confirmButton;
    juce::TextButton cancelButton;

    /** The title in the current language. */
    juce::String titleText() const;
    /** The body as painted. */
    virtual juce::String bodyText() const = 0;
    /** Where the body is drawn: (30, 70, width - 60, 100). */
    juce::Rectangle<int> bodyArea() const;
    /** The title's colour (the contrast colour of the dialog background) and the body's (the same
        at alpha 0xD9). */
    static juce::Colour titleColour();
    static juce::Colour bodyColour();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

protected:
    PresetConfirmationDialog(const char* titleKey, const char* confirmKey, int width, int height, int buttonWidth);
    /** Takes the dialog out of its parent and posts the chosen callback; both are emptied. */
    void answer(bool confirmed);

private:
    const char* titleKey;
    const char* confirmKey;
    int buttonWidth;
    PresetDialogPillButtonLookAndFeel pillLookAndFeel;
    /** Nothing behind it can be pressed, by mouse or key, until it is answered. Both kinds delete
        or write over a preset: the keyboard starts at CANCEL, its ring shown, and Return and Space
        press the button it is at; Escape cancels. Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, [this] { answer(false); }, &cancelButton};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetConfirmationDialog)
};

/** Asks before a preset file is deleted: "DELETE PRESET", the confirmation message naming the
    preset, CANCEL and DELETE; 450 by 250. */
class CustomPresetDeleteDialog : public PresetConfirmationDialog
{
public:
    static constexpr int defaultWidth = 450;
    static constexpr int defaultHeight = 250;

    /** presetName is the name shown in the message, inserted unchanged. */
    explicit CustomPresetDeleteDialog(const juce::String& presetName);

    /** The DELETE button. */
    void onDelete() { answer(true); }
    /** The CANCEL button. */
    void onCancel() { answer(false); }

    juce::String bodyText() const override;

    const juce::String presetName;
};

/** Asks before a preset is written over from the current state: "RESAVE PRESET", the caller's
    message, CANCEL and CONFIRM; 520 by 240. */
class CustomPresetResaveDialog : public PresetConfirmationDialog
{
public:
    static constexpr int defaultWidth = 520;
    static constexpr int defaultHeight = 240;

    /** message is shown as given, without lookup or replacement. */
    explicit CustomPresetResaveDialog(const juce::String& message);

    /** The CONFIRM button. */
    void onConfirm() { answer(true); }
    /** The CANCEL button. */
    void onCancel() { answer(false); }

    juce::String bodyText() const override { return message; }

    const juce::String message;
};
