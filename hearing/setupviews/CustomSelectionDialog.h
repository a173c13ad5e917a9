#pragma once
// A small themed panel that asks for one entry of a list: title, wrapped message, a drop-down of
// the choices and two pill buttons (cancel left, confirm right). The owner adds it over its
// top-level component; a button press detaches the dialog at once and hands the chosen index (-1
// for cancel) to onSelectionResult on a later turn of the message loop, so the callback may
// delete the dialog. Narrow below 420 px.

#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedDropDownContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class CustomSelectionDialog : public juce::Component, public Theme::ThemeRefreshable
{
public:
    /** choices must not be empty; selectedIndex is clamped into them. 450 wide, 420 high for more
        than 12 choices, else 300. */
    CustomSelectionDialog(const juce::String& title, const juce::String& message, const juce::StringArray& choices,
                          int selectedIndex, const juce::String& okText, const juce::String& cancelText);
    ~CustomSelectionDialog() override;

    juce::String title;
    juce::String message;
    std::unique_ptr<RoundedDropDownContainer> dropDown;
    juce::TextButton okButton;
    juce::TextButton cancelButton;
    std::function<void(int)> onSelectionResult;

    /** Detaches the dialog and posts the result; a second call delivers nothing. */
    void onResult(int index);

    /** The one look-and-feel of every selection dialog's buttons. */
    static DialogPillButtonLookAndFeel& getDialogLookAndFeel();

    static constexpr int narrowWidth = 420;
    bool isNarrow() const noexcept { return getWidth() < narrowWidth; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

private:
    /** Nothing behind it can be pressed, by mouse or key, until it is answered; Return takes the
        chosen entry unless the keyboard was moved, Escape cancels. */
    DialogFrame::BlockBehind blockBehind{*this, [this] { onResult(-1); }, &okButton};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomSelectionDialog)
};
