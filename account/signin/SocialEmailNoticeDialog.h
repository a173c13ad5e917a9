#pragma once

#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Shown before a social sign-in completes with a private relay address: the address is the
    account's only e-mail, so the notice shows it, offers to copy it (COPY ADDRESS reads COPIED
    until 1.5 s after the last press) and continues with I UNDERSTAND, which posts onDone after
    removing the notice from its parent. The owner keeps and deletes it. Message thread only. */
class SocialEmailNoticeDialog : public juce::Component,
                                public Theme::ThemeRefreshable,
                                private LocaleListener,
                                private juce::Timer
{
public:
    static constexpr int copiedMs = 1500;

    SocialEmailNoticeDialog(const juce::String& address, std::function<void()> onDone);
    ~SocialEmailNoticeDialog() override;

    int preferredHeightForWidth(int width) const;
    /** Where the notice sits over a host of that size: 400 wide (the host less 24 where the host
        is narrower than 424), as tall as it prefers at that width up to the host less 24, centred. */
    juce::Rectangle<int> boundsInHost(juce::Rectangle<int> host) const;
    int titleHeightForWidth(int width) const;
    static int measuredHeight(const juce::String& text, const juce::Font& font, int width);

    bool isCopied() const noexcept { return copied; }
    /** The end of the COPIED time (also callable directly). */
    void timerCallback() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

    juce::Label titleLabel, bodyLabel, addressLabel;
    juce::TextButton doneButton, copyButton;

private:
    void localeChanged() override;
    void copyAddress();
    void finish();
    void applyLocaleStrings();
    void applyThemeColours();

    juce::String address;
    std::function<void()> onDone;
    bool copied = false;
    DialogPillButtonLookAndFeel buttonLook;
    /** Nothing behind it can be pressed, by mouse or key, until it is answered; Return and Escape
        go on as I UNDERSTAND does (Tab reaches COPY ADDRESS). Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, [this] { finish(); }, &doneButton};

    JUCE_DECLARE_NON_COPYABLE(SocialEmailNoticeDialog)
};
