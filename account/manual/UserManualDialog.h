#pragma once
// The user manual: the installed HTML manual of a language in an embedded browser, with a
// language picker, an in-page search, a button that opens the same manual in the system's
// browser and a close button. Without an installed manual it shows a page that says so and where
// the manual was expected (ManualDocument). The dialog is the content of a UserManualWindow.

#include "account/manual/ManualBrowser.h"
#include "account/manual/ManualDialogLookAndFeel.h"
#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class CustomNotificationDialog;
class ExternalOpener;

/** What the manual dialog needs of the desktop; empty members take the real ones. */
struct ManualDialogServices
{
    std::function<std::unique_ptr<ManualBrowser>()> createBrowser; // ManualBrowser::create
    ExternalOpener* opener = nullptr;                              // ExternalOpener::getDefault()
    /** Shows a notice (icon, title, message); empty: the program's own notice over the dialog. */
    std::function<void(juce::MessageBoxIconType, const juce::String&, const juce::String&)> showMessage;
};

class UserManualDialog : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    using Services = ManualDialogServices;

    static constexpr int defaultWidth = 1000;
    static constexpr int defaultHeight = 700;

    explicit UserManualDialog(const juce::String& languageCode, Services services = {});
    ~UserManualDialog() override;

    /** Shows another language's manual; the same code (exact comparison) does nothing. The picker
        follows when the code is one of its entries. */
    void setLanguage(const juce::String& code);
    /** Shows the manual of a language in the browser, through a copy with the search script. */
    void loadManualForLanguage(const juce::String& code);
    juce::String getManualContentForLanguage(const juce::String& code) const;
    /** Highlights the term's matches in the shown page; an empty term does nothing. */
    void performSearch(const juce::String& term);
    /** Opens the shown language's manual (without the search script) in the system's browser. */
    void openInSystemBrowser();

    void applyThemeColours();
    void showSearchPlaceholder();
    void refreshThemeColours() override;
    void localeChanged() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The seven picker codes, in picker order. */
    static const juce::StringArray& pickerCodes();

    // Read by tests and by the window.
    const juce::String& getCurrentLanguage() const noexcept { return currentLanguage; }
    ManualBrowser& getBrowser() noexcept { return *browser; }
    HorizontalButton& getCloseButton() noexcept { return closeButton; }
    HorizontalButton& getOpenInBrowserButton() noexcept { return openInBrowserButton; }
    HorizontalButton& getSearchButton() noexcept { return searchButton; }
    juce::TextEditor& getSearchBox() noexcept { return searchBox; }
    juce::ComboBox& getLanguageCombo() noexcept { return languageCombo; }
    juce::Label& getLanguageLabel() noexcept { return languageLabel; }
    /** Whether the page stepped aside for a notice, or came back, within the last pageSettlesMs:
        its embedded window may still tell of that resize (UserManualWindow waits for it before it
        deletes the dialog). */
    bool pageJustResized() const;
    static constexpr juce::uint32 pageSettlesMs = 1000;
    /** The notice the dialog shows over itself; null when none shows. */
    CustomNotificationDialog* getNotice() const noexcept { return notice.get(); }

private:
    void setupLanguageCombo();
    void closeEnclosingWindow();
    /** The same, from a posted call: what a key or a notice asks for goes once its handler has
        returned. */
    void closeEnclosingWindowSoon();
    void message(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text);

    ManualDialogLookAndFeel lookAndFeel;
    Services services;
    std::unique_ptr<ManualBrowser> browser;
    HorizontalButton closeButton;
    HorizontalButton openInBrowserButton;
    juce::TextEditor searchBox;
    HorizontalButton searchButton;
    juce::ComboBox languageCombo;
    juce::Label languageLabel;
    juce::String currentLanguage;
    juce::StringArray languageCodes;
    std::unique_ptr<CustomNotificationDialog> notice;
    juce::uint32 pageResizedAtMs = 0;
    /** Escape closes the window, wherever the keyboard is in it (a notice over the dialog
        closes with it). */
    DialogFrame::EscapeAnswer escapeAnswer{*this, [this] { closeEnclosingWindowSoon(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UserManualDialog)
};
