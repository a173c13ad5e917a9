#pragma once
// The notice of the onboarding and hearing-test screens: a rounded card with a title, a plain
// word-wrapped message and one OK pill, laid over its parent in one fixed layout (not modal,
// though nothing behind it can be pressed until it is answered). OK takes the dialog off its
// parent and posts the owner's close callback; the owner keeps the dialog and normally destroys
// it in that callback.

#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TargetRegistry;

class TYCustomNotificationDialog : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    static constexpr int defaultWidth = 400;
    static constexpr int defaultHeight = 200;

    /** A 400 × 200 notice whose OK pill ("common_ok") takes the given look-and-feel (may be null;
        it must outlive the dialog). The caller adds it to a parent and owns it. */
    TYCustomNotificationDialog(const juce::String& title, const juce::String& message,
                               juce::LookAndFeel* buttonLookAndFeel);
    ~TYCustomNotificationDialog() override;

    /** Runs (posted) after OK has taken the dialog off its parent; may be empty. */
    std::function<void()> onClose;

    /** The dialog as a panel target and OK as "…closeBtn" (a posted click). */
    void registerDemoTargets(TargetRegistry& registry, const juce::String& panelDescription);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    juce::TextButton& getOkButton() noexcept { return okButton; }

    /** The colour of title and message: white on a dark DialogOverlay::BACKGROUND, else near-black. */
    static juce::Colour textColour();
    juce::Rectangle<int> titleArea() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    /** Posted even on the message thread: relabels OK while the dialog is still shown. */
    void localeChanged() override;

private:
    void close();

    const juce::String title;
    const juce::String message;
    juce::TextButton okButton;
    /** Nothing behind it can be pressed, by mouse or key, until it is answered; Escape answers as
        OK does. Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, [this] { close(); }, &okButton};

    JUCE_DECLARE_WEAK_REFERENCEABLE(TYCustomNotificationDialog)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TYCustomNotificationDialog)
};
