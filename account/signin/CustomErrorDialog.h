#pragma once

#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The themed error card: a bold title, a wrapped message and an "OK" button. It enters no modal
    state, though nothing behind it can be pressed until it is answered: show adds it to a parent
    and returns at once; the caller owns it (storing a new one deletes the earlier).
    OK takes the dialog out of its parent and posts the close function to the message thread; the
    dialog never deletes itself. Texts come localised from the caller. Message thread. */
class CustomErrorDialog : public juce::Component, public Theme::ThemeRefreshable
{
public:
    static constexpr int defaultWidth = 400;
    static constexpr int defaultHeight = 250;

    /** Shows a new dialog in parent at min(400, max(280, parent width - 32)) by
        min(250, max(180, parent height - 32)), centred on the parent's centre (it may overhang a
        small parent), in front with the keyboard focus. A null parent shows nothing. */
    static std::unique_ptr<CustomErrorDialog> show(juce::Component* parent, const juce::String& title,
                                                   const juce::String& message, std::function<void()> onClose);

    /** The pill look of every error dialog's button. */
    static DialogPillButtonLookAndFeel& getDialogLookAndFeel();

    CustomErrorDialog(const juce::String& title, const juce::String& message);
    ~CustomErrorDialog() override;

    /** The OK button's click. */
    void onClose();

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    /** Narrower than 380 px: the small fonts and insets. */
    static constexpr int compactBelowWidth = 380;
    bool isCompact() const noexcept { return getWidth() < compactBelowWidth; }
    /** How much lower the message starts for a title set on two lines at that width (0 for one). */
    int titleExtraHeight(int width) const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

private:
    juce::String title;
    juce::String message;
    juce::TextButton okButton;
    std::function<void()> closeFunction;
    /** Nothing behind it can be pressed, by mouse or key, until it is answered; Escape answers as
        OK does. Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, [this] { onClose(); }, &okButton};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomErrorDialog)
};
