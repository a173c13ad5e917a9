#pragma once

#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The themed yes/no panel a view puts over itself to have an action confirmed. It enters no modal
    state, though nothing behind it can be pressed until it is answered: show adds it to the parent (usually the view's DialogOverlayLayer) and returns at once; the
    caller owns the dialog. A button press takes the dialog out of its parent and posts the answer
    (true for confirm) to the caller's callback on the message thread. */
class CustomConfirmDialog : public juce::Component, public Theme::ThemeRefreshable
{
public:
    static constexpr int defaultWidth = 450;
    static constexpr int defaultHeight = 250;

    /** Shows a new dialog in `parent`, centred, at most 450 by (250 + extraHeight) and 32 px
        smaller than the parent each way. Lines of the message that start with a dash or a bullet
        make it a list, drawn from the top left. The texts come localised from the caller. A null
        parent shows nothing, returns an empty pointer and never calls the callback. A question
        whose confirm deletes, resets or writes over something starts at cancel (see
        DialogFrame::Confirming); any other at confirm. */
    static std::unique_ptr<CustomConfirmDialog>
    show(juce::Component* parent, const juce::String& title, const juce::String& message,
         std::function<void(bool)> callback, const juce::String& confirmText, const juce::String& cancelText,
         int extraHeight = 0, DialogFrame::Confirming confirming = DialogFrame::Confirming::keepsWhatIsStored);

    /** The pill look shared by the buttons of every confirm dialog. */
    static DialogPillButtonLookAndFeel& getDialogLookAndFeel();

    ~CustomConfirmDialog() override;

    juce::TextButton& getConfirmButton() noexcept { return confirmButton; }
    const juce::String& getTitleText() const noexcept { return titleText; }
    const juce::String& getMessageText() const noexcept { return messageText; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    /** Narrower than this, the dialog uses its compact fonts and margins. */
    static constexpr int compactBelowWidth = 380;
    /** Whether the layout is the compact one of dialogs narrower than 380 px. */
    bool isCompact() const noexcept { return getWidth() < compactBelowWidth; }

    /** The height at which a dialog of that width shows the whole title (on two lines where one
        does not hold it) and the whole message at its own size above its buttons. */
    static int heightToShowWhole(const juce::String& title, const juce::String& message, int width);
    /** How much lower the message starts for a title set on two lines at that width (0 for one). */
    static int titleExtraHeight(const juce::String& title, int width);

    /** Where the message is drawn, and how many lines it may take. */
    juce::Rectangle<int> getMessageArea() const noexcept;
    int getMessageMaxLines() const noexcept;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

private:
    CustomConfirmDialog(const juce::String& title, const juce::String& message, const juce::String& confirmText,
                        const juce::String& cancelText);
    void onResult(bool confirmed);
    float messageFontHeight() const noexcept { return isCompact() ? 13.0f : 16.0f; }

    juce::String titleText;
    juce::String messageText;
    juce::TextButton confirmButton;
    juce::TextButton cancelButton;
    std::function<void(bool)> resultCallback;

    /** Nothing behind it can be pressed, by mouse or key, while it waits for its answer; Return
        and Space press the button the keyboard is at (confirm first, or cancel where confirming
        destroys), Escape cancels. Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, [this] { onResult(false); }, &confirmButton};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomConfirmDialog)
};
