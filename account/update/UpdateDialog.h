#pragma once
// The panel that announces a newer release inside the application window: title, version and
// date, the release notes behind a "What's new" row, a Download button and (unless the update is
// forced) a Dismiss button, over a frosted-glass card. Below the notes it shows the progress of
// the installer download (UpdateDialogDownload.cpp). The version manager creates, places and owns
// it; the dialog asks it to delete it through onDismiss and onDownloadFinished, each run in a
// later message after the dialog has taken itself out of its parent.

#include "account/update/VersionCheckService.h"
#include "common/LocaleListener.h"
#include "common/Liveness.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/FrostedGlassCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class DialogPillButtonLookAndFeel;
class ExternalOpener;

class UpdateDialog : public juce::Component,
                     public Theme::ThemeRefreshable,
                     public LocaleListener,
                     public juce::ChangeListener,
                     public juce::Timer
{
public:
    /** The notes row: a hairline, the row's text and a chevron; a press toggles the notes. */
    class AccordionToggle : public juce::Component
    {
    public:
        std::function<void()> onClick;
        bool expanded = false;
        juce::String text;

        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseDown(const juce::MouseEvent&) override;
        void paint(juce::Graphics& g) override;
    };

    static constexpr int normalHeight = 220;
    static constexpr int expandedHeight = 480;
    static constexpr int width = 450;
    /** Below this width the compact measures apply. */
    static constexpr int compactBelowWidth = 380;
    static constexpr int statusRefreshMs = 100;
    static constexpr int closeAfterDownloadMs = 1500;

    UpdateDialog(const VersionCheckService::VersionInfo& info, bool showNotesExpanded);
    ~UpdateDialog() override;

    // Set by the owner.
    std::function<void()> onDownloadFinished;
    std::function<void()> onDismiss;
    bool hasAnchorArea = false;
    juce::Rectangle<int> anchorArea;
    std::function<juce::Rectangle<int>()> anchorAreaProvider;

    /** The desktop opener that reveals the installer or opens the address in the browser; the
        system's unless a test gives another (it must outlive the dialog). */
    void setExternalOpener(ExternalOpener& opener) noexcept { externalOpener = &opener; }
    /** Where the installer goes; "Downloads" in the home folder unless set. */
    void setDownloadFolder(const juce::File& folder) { downloadFolder = folder; }

    /** The pill look of the dialog buttons, shared by every update dialog of the program. */
    static DialogPillButtonLookAndFeel& getDialogLookAndFeel();

    /** Places the dialog in its parent: inside the anchor area when there is one, otherwise at the
        host's lower left corner. Nothing without a parent. */
    void positionInParent();
    /** Posts one capture of what lies behind the dialog; calls before it runs collapse into one. */
    void scheduleFrostedBackgroundCapture();
    void refreshAccordionToggleText();
    void applyThemeColours();

    /** Lets the card cover the dialog again, drops its capture and asks for a new one. */
    void invalidateBackground();

    void refreshThemeColours() override;
    void localeChanged() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // The installer download (UpdateDialogDownload.cpp).
    /** The Download button's click: the installer address for this executable and bundle, then
        the download; nothing when the record has no fitting address. */
    void startDownload(const juce::File& executable, const juce::File& fallbackBundle);
    /** Switches to the downloading state and starts the worker thread on the address. */
    void downloadFileInBackground(const juce::String& address);
    /** Shows the result and takes the dialog off screen 1500 ms later. */
    void onDownloadComplete(bool success);
    /** The status line while downloading (statusText of the progress). */
    void timerCallback() override;
    /** "Downloading 42%" for a progress of 0.42, plain "Downloading" while it is -1 (no length). */
    static juce::String statusText(double progress);
    /** What the delayed close does: out of the parent, then onDownloadFinished in a later message. */
    void closeAfterDownload();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void moved() override;

    // Read by tests and by the owner.
    const VersionCheckService::VersionInfo& getVersionInfo() const noexcept { return versionInfo; }
    bool areNotesExpanded() const noexcept { return notesExpanded; }
    bool isCompact() const noexcept { return getWidth() < compactBelowWidth; }
    bool isDownloadInProgress() const noexcept { return isDownloading.load(); }
    double getProgress() const noexcept { return progress; }
    bool isCloseScheduled() const noexcept { return closeTimer.isTimerRunning(); }
    juce::Label& getTitleLabel() noexcept { return *titleLabel; }
    juce::Label& getVersionLabel() noexcept { return *versionLabel; }
    juce::Label* getNotesLabel() noexcept { return notesLabel.get(); }
    VerticalOnlyViewport* getNotesViewport() noexcept { return notesViewport.get(); }
    AccordionToggle* getNotesToggle() noexcept { return notesToggle.get(); }
    juce::TextButton& getDownloadButton() noexcept { return *downloadButton; }
    juce::TextButton* getDismissButton() noexcept { return dismissButton.get(); }
    juce::ProgressBar& getProgressBar() noexcept { return *progressBar; }
    juce::Label& getStatusLabel() noexcept { return *statusLabel; }
    FrostedGlassCard& getCard() noexcept { return card; }

private:
    class CloseTimer : public juce::Timer
    {
    public:
        explicit CloseTimer(UpdateDialog& d) : dialog(d) {}
        void timerCallback() override;

    private:
        UpdateDialog& dialog;
    };

    void toggleNotes();
    void dismiss();
    juce::String versionText() const;
    int desiredHeight() const;
    void setButtonTexts(juce::TextButton& button, const juce::String& text);

    VersionCheckService::VersionInfo versionInfo;
    FrostedGlassCard card;
    bool capturing = false;
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::Label> versionLabel;
    std::unique_ptr<juce::Label> notesLabel;
    std::unique_ptr<VerticalOnlyViewport> notesViewport;
    std::unique_ptr<AccordionToggle> notesToggle;
    std::unique_ptr<juce::TextButton> downloadButton;
    std::unique_ptr<juce::TextButton> dismissButton;
    bool notesExpanded = false;
    std::unique_ptr<juce::ProgressBar> progressBar;
    std::unique_ptr<juce::Label> statusLabel;
    double progress = 0.0;
    std::atomic<bool> isDownloading{false};
    bool capturePending = false;
    bool downloadStarted = false;
    /** Cleared by the destructor; the download thread reads it, never the dialog itself. */
    Liveness alive;

    ExternalOpener* externalOpener = nullptr;
    juce::File downloadFolder;
    CloseTimer closeTimer{*this};
    /** Nothing behind it can be pressed, by mouse or key, while it waits for its answer; Return
        downloads unless the keyboard was moved, Escape dismisses as Dismiss does (a forced update, or
        one downloading, stays). */
    DialogFrame::BlockBehind blockBehind{*this, [this] {
                                             if (dismissButton != nullptr && dismissButton->isEnabled())
                                                 dismiss();
                                         }};

    JUCE_DECLARE_WEAK_REFERENCEABLE(UpdateDialog)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UpdateDialog)
};
