#pragma once

#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/PresetDialogPillButtonLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The themed message panel with one OK button, put over a view to report an outcome. It enters no
    modal state, though nothing behind it can be pressed until it is answered:
    show adds it to the parent and returns at once, and the caller owns it. OK takes the dialog out
    of its parent and posts the caller's callback. The OK text follows language changes. */
class CustomNoticeDialog : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    static constexpr int defaultWidth = 450;
    static constexpr int defaultHeight = 230;

    /** Shows a new notice in `parent`, centred, at most 450 by 230 and 32 px smaller than the
        parent each way. A null parent shows nothing, returns an empty pointer and never calls the
        callback. */
    static std::unique_ptr<CustomNoticeDialog> show(juce::Component* parent, const juce::String& title,
                                                    const juce::String& message, std::function<void()> callback);

    ~CustomNoticeDialog() override;

    juce::TextButton& getOkButton() noexcept { return okButton; }
    const juce::String& getTitleText() const noexcept { return titleText; }
    const juce::String& getMessageText() const noexcept { return messageText; }
    /** Replaces the title and the message of a notice already shown (an outcome that arrived
        later) and repaints; the OK callback stays. */
    void setTexts(const juce::String& title, const juce::String& message);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

    /** Relabels the OK button; from another thread the work is posted to the message thread and
        dropped if the dialog is gone by then. */
    void localeChanged() override;

private:
    CustomNoticeDialog(const juce::String& title, const juce::String& message);
    void onOk();

    juce::String titleText;
    juce::String messageText;
    juce::TextButton okButton;
    std::function<void()> okCallback;
    PresetDialogPillButtonLookAndFeel okButtonLookAndFeel;
    /** Nothing behind it can be pressed, by mouse or key, until it is answered; Escape answers as
        OK does. Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, [this] { onOk(); }, &okButton};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomNoticeDialog)
};
