#pragma once

#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The themed notice that views show over themselves: a rounded panel with a title, a wrapped
    message and one OK pill. A child laid over its parent, not a modal window, though nothing behind
    it can be pressed until it is answered. OK takes it off the parent and then posts the caller's
    callback once; the caller owns the dialog and may destroy
    it from the callback. Destroyed while shown, it leaves the parent and never calls back. */
class CustomNotificationDialog : public juce::Component, public Theme::ThemeRefreshable, private LocaleListener
{
public:
    static constexpr int defaultWidth = 400;
    static constexpr int defaultHeight = 200;
    /** Narrower than this, the dialog uses its compact fonts and margins. */
    static constexpr int compactBelowWidth = 380;

    /** Shows a new notice centred in `parent`, at most width by height (400 by 200 unless a
        longer message asks for more) and 32 px smaller than the parent each way. A null parent
        shows nothing, returns null and drops the callback. The look-and-feel is not used. */
    static std::unique_ptr<CustomNotificationDialog> show(juce::Component* parent, const juce::String& title,
                                                          const juce::String& message, std::function<void()> callback,
                                                          juce::LookAndFeel* lookAndFeel = nullptr,
                                                          int width = defaultWidth, int height = defaultHeight);

    CustomNotificationDialog(const juce::String& title, const juce::String& message, juce::LookAndFeel* lookAndFeel);
    ~CustomNotificationDialog() override;

    /** Posts the close callback, once, and leaves it empty. */
    void onClose();

    HorizontalButton& getOkButton() noexcept { return okButton; }

    /** What Escape does while the notice shows, where its owner closes more than the notice with
        it (the window it stands in); empty: Escape answers as OK does. */
    std::function<void()> escapeAnswer;
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    /** Replaces the title and the message of the open notice and repaints it. */
    void setTexts(const juce::String& newTitle, const juce::String& newMessage);

    /** The most lines the message is set on. */
    static constexpr int maximumMessageLines = 32;
    /** The height at which a notice of that width shows the whole title (on two lines where one
        does not hold it) and, below it, the whole message at its own size above the OK button. */
    static int heightToShowWhole(const juce::String& title, const juce::String& message, int width);
    static int heightToShowWhole(const juce::String& message, int width);

    bool isCompact() const noexcept { return getWidth() < compactBelowWidth; }
    float titleFontHeight() const noexcept { return isCompact() ? 17.0f : 22.0f; }
    float messageFontHeight() const noexcept { return isCompact() ? 13.0f : 16.0f; }
    /** Where the title's first line is drawn; a title too wide for it takes a second line below,
        titleExtraHeight() lower, and the message moves down as far. */
    juce::Rectangle<int> titleArea() const;
    int titleExtraHeight() const;
    juce::Rectangle<int> messageArea() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

private:
    void localeChanged() override;

    juce::String title;
    juce::String message;
    HorizontalButton okButton;
    std::function<void()> closeCallback;

    /** OK's answer: off the parent, then the callback. */
    void dismiss();

    /** Nothing behind it can be pressed, by mouse or key, until it is answered; Escape answers as
        OK does, or does escapeAnswer where that is set. Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this,
                                         [this] {
                                             if (escapeAnswer)
                                                 escapeAnswer();
                                             else
                                                 dismiss();
                                         },
                                         &okButton};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomNotificationDialog)
};
