#pragma once
// The offer to download the optional high-rate stimulus sets (96 and 192 kHz): a 450 by 260 panel
// drawn inside its parent with a title, an explanation, Download and Later, a progress bar and a
// status line. Download runs SampleDownloadService::downloadAllCommonSamples and shows its
// progress, then "Download complete!" (the panel leaves 1.5 s later) or the service's error with
// Retry and Later. Later puts the offer off for the rest of the process.
//
// The owner keeps the dialog; dismissing it only takes it out of its parent and posts the
// owner's callback. A dialog taken out of its parent while a download runs drops the reports; the
// download itself runs to its end and installs what it fetched. Message thread only.

#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TargetRegistry;

class SampleDownloadDialog : public juce::Component, public Theme::ThemeRefreshable, private LocaleListener
{
public:
    /** Set when the listener chose "Later" in the dialog. */
    static inline bool hasBeenDismissed = false;
    /** Set by whoever makes the offer, so that it is made once per run. */
    static inline bool hasBeenHandled = false;

    static constexpr int defaultWidth = 450;
    static constexpr int defaultHeight = 260;
    /** Narrower than this, the dialog uses its compact fonts, margins and buttons. */
    static constexpr int compactBelowWidth = 380;

    /** True when both base sets (44.1 and 48 kHz) are installed and an optional set (96 or 192
        kHz) is missing: the only case in which the download is worth offering. Reads the file
        system (at most four set checks, stopping at the first rule that decides). */
    static bool optionalSetsMissing();

    /** Offers the download in parent when the offer is due (a parent, no "Later" yet, and
        optionalSetsMissing): the dialog is a visible child of the parent, centred at
        min(parent, 482 x 292) - 32 each way, in front with the keyboard focus. Null otherwise.
        The caller owns the result; onDismissed is posted when it is dismissed. Sets no flag. */
    static std::unique_ptr<SampleDownloadDialog> show(juce::Component* parent, std::function<void()> onDismissed);

    /** A dialog in its offer state, 450 by 260, in no parent, with no dismissal callback. */
    SampleDownloadDialog();
    ~SampleDownloadDialog() override;

    /** The panel and, while they show, its buttons, under the onboarding and the hearing-test
        names. */
    void registerDemoTargets(TargetRegistry& registry);

    /** Takes the dialog out of its parent and posts the dismissal callback. */
    void dismissDialog();

    /** Starts the download (Download, and Retry after a failure). */
    void onDownloadClicked();

    void applyThemeColours();
    void refreshThemeColours() override;

    bool isCompact() const noexcept { return getWidth() < compactBelowWidth; }
    bool isDownloadRunning() const noexcept { return isDownloading; }
    double getProgress() const noexcept { return progress; }
    HorizontalButton& getDownloadButton() noexcept { return downloadButton; }
    HorizontalButton& getLaterButton() noexcept { return laterButton; }
    juce::ProgressBar& getProgressBar() noexcept { return progressBar; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }

    /** The fraction as the status line writes it: "Downloading... 50%" with the whole percent,
        truncated, and the sign as the language sets it ("50 %" in French). */
    static juce::String progressText(float fraction);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void localeChanged() override;
    void showProgress(float fraction);
    void showOutcome(bool success, const juce::String& error);

    // The bar reads `progress` at every repaint, so the value is declared before it.
    double progress = 0.0;
    HorizontalButton downloadButton;
    HorizontalButton laterButton;
    juce::ProgressBar progressBar{progress};
    juce::Label statusLabel;
    bool isDownloading = false;
    std::function<void()> onDismissed;
    /** Nothing behind it can be pressed, by mouse or key, until it is answered; Return downloads
        unless the keyboard was moved to Later, Escape answers as Later does while it shows.
        Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this,
                                         [this] {
                                             if (laterButton.isVisible() && laterButton.onClick)
                                                 laterButton.onClick();
                                         },
                                         &downloadButton};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SampleDownloadDialog)
};
