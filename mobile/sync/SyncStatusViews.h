#pragma once
// Three cards of the sync screen, driven by their owner (SyncPanel): the status card (state line,
// progress message and progress bar), the button card ("Sync Now" and "Sign In", forwarded to the
// owner's callbacks) and the result card (the last run as a formatted text in a read-only editor).
// The owner sets their texts, relabels them after a language change and registers them as
// demonstration targets; the status and result cards follow the theme themselves. Message thread.

#include "mobile/sync/SyncRecords.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SyncStatusPanel : public RoundedPanelBase, public Theme::ThemeRefreshable
{
public:
    SyncStatusPanel();
    ~SyncStatusPanel() override;

    /** Card, labels and bar in the theme's colours. */
    void applyThemeColours();
    void refreshThemeColours() override;
    void resized() override;
    void paintContent(juce::Graphics&) override {}

    // Driven by the owner, which lays the card out again after a change.
    SyncStatus status = SyncStatus::Ready;
    double progress = -1.0; // what the bar shows
    juce::Label statusLabel{"status"};
    juce::Label messageLabel{"progress"};
    juce::ProgressBar progressBar{progress};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SyncStatusPanel)
};

class SyncActionsPanel : public RoundedPanelBase
{
public:
    SyncActionsPanel();
    ~SyncActionsPanel() override;

    void resized() override;
    void paintContent(juce::Graphics&) override {}

    std::function<void()> onSyncNow;
    std::function<void()> onSignIn;
    /** Whether "Sign In" may be enabled; the owner sets it after each result. */
    bool signInEnabled = false;

    std::unique_ptr<HorizontalButton> syncNowButton;
    std::unique_ptr<HorizontalButton> signInButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SyncActionsPanel)
};

class SyncResultPanel : public RoundedPanelBase, public Theme::ThemeRefreshable
{
public:
    SyncResultPanel();
    ~SyncResultPanel() override;

    /** Keeps the record and, once the card has a parent, writes its text in the current
        language. */
    void setResult(const SyncResult& result);
    const SyncResult& getLastResult() const noexcept { return lastResult; }

    /** The text setResult writes for a record, in the current language. */
    static juce::String formatResult(const SyncResult& result);

    void applyThemeColours();
    void refreshThemeColours() override;
    void resized() override;
    void paintContent(juce::Graphics&) override {}

    juce::Label titleLabel{"title"};
    juce::TextEditor detailsEditor{"details"};

private:
    SyncResult lastResult;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SyncResultPanel)
};
