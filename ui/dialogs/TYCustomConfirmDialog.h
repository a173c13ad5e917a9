#pragma once
// The hearing-test line's floating yes-or-no card: a title, a message, a cancel (left) and a
// confirm (right) pill button. Not modal, though nothing behind it can be pressed until it is
// answered: show adds it to the parent and returns the owner; the answer is posted to the callback
// after the dialog has left its parent, at most once.

#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/TYDialogPillButtonLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TargetRegistry;

class TYCustomConfirmDialog : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    /** Shows a new dialog in `parent` (a live component), 450 × 250 unless width and height are
        both above 0, centred and limited to the parent's size less 32 each way. A question whose
        confirm deletes, resets or writes over something starts at cancel (see
        DialogFrame::Confirming); any other at confirm. */
    static std::unique_ptr<TYCustomConfirmDialog>
    show(juce::Component* parent, const juce::String& title, const juce::String& message,
         std::function<void(bool)> onResult, const juce::String& confirmText, const juce::String& cancelText, int width,
         int height, DialogFrame::Confirming confirming = DialogFrame::Confirming::keepsWhatIsStored);

    /** The pill look shared by the buttons of every confirm dialog. */
    static TYDialogPillButtonLookAndFeel& getDialogLookAndFeel();

    ~TYCustomConfirmDialog() override;

    /** Detaches the dialog and posts the answer (true for confirm) to the callback, at most once. */
    void onResult(bool confirmed);

    /** Registers the dialog as a panel and both buttons as buttons (posted clicks). */
    void registerDemoTargets(TargetRegistry& registry, const juce::String& panelId, const juce::String& confirmButtonId,
                             const juce::String& cancelButtonId, const juce::String& panelDescription);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    juce::TextButton& getConfirmButton() noexcept { return confirmButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    /** Relabels the buttons "common_ok" and "common_cancel" (posted), whatever texts show was given. */
    void localeChanged() override;

private:
    TYCustomConfirmDialog(const juce::String& title, const juce::String& message, const juce::String& confirmText,
                          const juce::String& cancelText);

    const juce::String title;
    const juce::String message;
    juce::TextButton confirmButton;
    juce::TextButton cancelButton;
    std::function<void(bool)> resultCallback;

    /** Nothing behind it can be pressed, by mouse or key, while it waits for its answer; Return
        and Space press the button the keyboard is at (confirm first, or cancel where confirming
        destroys), Escape cancels. Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, [this] { onResult(false); }, &confirmButton};

    JUCE_DECLARE_WEAK_REFERENCEABLE(TYCustomConfirmDialog)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TYCustomConfirmDialog)
};
