#pragma once
// The hearing-test line's floating error card: a title, a message and one close button, shown over
// a view without entering a modal state, though nothing behind it can be pressed until it is
// closed. Callers keep the returned owner (a second show replaces, and so removes, the previous
// dialog); closing detaches the dialog and posts the close callback.

#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/TYDialogPillButtonLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TargetRegistry;

class TYCustomErrorDialog : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    /** Adds a new dialog to the parent (which must not be null), centred, width × height when both
        are at least 1 and 450 × 250 otherwise, limited to the parent's size less 32 each way; brings
        it to the front with keyboard focus. title and message are already localised. */
    static std::unique_ptr<TYCustomErrorDialog> show(juce::Component* parent, const juce::String& title,
                                                     const juce::String& message, std::function<void()> onClose,
                                                     int width, int height);

    /** The pill look shared by the close buttons of every error dialog. */
    static TYDialogPillButtonLookAndFeel& getDialogLookAndFeel();

    TYCustomErrorDialog(const juce::String& title, const juce::String& message, int width, int height);
    ~TYCustomErrorDialog() override;

    /** Detaches the dialog and posts the close callback (at most once). */
    void onClose();

    /** Sets the close text: closeButtonText when not empty, else the localised "common_ok". */
    void updateCloseButtonText();

    /** Registers the dialog as a panel and its close button as a button (a posted click). */
    void registerDemoTargets(TargetRegistry& registry, const juce::String& panelId, const juce::String& closeButtonId,
                             const juce::String& panelDescription);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

    /** When not empty, replaces the localised close text (apply with updateCloseButtonText). */
    juce::String closeButtonText;

    /** When set, writes the title and the message again in the new language whenever the language
        changes (for a dialog whose texts are composed, not fixed). */
    std::function<void(juce::String& title, juce::String& message)> recomposeTexts;

private:
    juce::String title;
    juce::String message;
    juce::TextButton closeButton;
    std::function<void()> closeCallback;
    /** Nothing behind it can be pressed, by mouse or key, while it waits for its close; Escape
        closes it. Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, [this] { onClose(); }, &closeButton};

    JUCE_DECLARE_WEAK_REFERENCEABLE(TYCustomErrorDialog)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TYCustomErrorDialog)
};
