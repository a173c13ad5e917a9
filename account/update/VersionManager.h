#pragma once
// Runs the check for a newer release and decides what the listener sees. A check runs on the
// account dispatcher; on the message thread its answer is compared with the running version: a
// newer release opens the update dialog over the host view (with its notes open when the listener
// asked for the check), and a check the listener asked for that finds nothing newer shows the
// up-to-date notice. A failed check only calls onCheckFailed. The owning view sets hostComponent
// to itself, may give an area provider, calls performVersionCheck and, for the automatic check,
// starts the timer with dailyCheckMs; it calls reflowCurrentDialog from its resized.

#include "account/update/UpdateDialog.h"
#include "account/update/VersionCheckService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VersionManager : public juce::Timer
{
public:
    static constexpr int dailyCheckMs = 86400000;

    VersionManager() = default;
    ~VersionManager() override;

    std::function<void(VersionCheckService::VersionInfo)> onUpdateAvailable;
    std::function<void()> onUpToDate;
    std::function<void(juce::String)> onCheckFailed;
    /** The area, in host coordinates, in which the update dialog is placed. */
    std::function<juce::Rectangle<int>()> dialogAreaProvider;
    juce::Component::SafePointer<juce::Component> hostComponent;
    bool userRequested = false;

    /** Starts one check in the background; returns at once. */
    void performVersionCheck();

    /** The daily check: not asked for by the listener. */
    void timerCallback() override;

    /** What the answer of a check leads to, on the message thread (performVersionCheck's result
        job). host is the host at the time of the check. */
    void handleCheckResult(juce::Component::SafePointer<juce::Component> host, bool requested, bool success,
                           const VersionCheckService::VersionInfo& info, const juce::String& error);

    /** Replaces the current dialog by a new one for the record over the host. */
    void showUpdateDialog(const VersionCheckService::VersionInfo& info, bool showNotesExpanded);
    /** Shows the up-to-date notice over the host (it deletes itself). */
    void showNoUpdateDialog();
    /** Re-places the current dialog after the host changed size. */
    void reflowCurrentDialog();

    UpdateDialog* getCurrentDialog() const noexcept { return currentDialog.get(); }

private:
    bool hostIsShown() const;

    std::unique_ptr<UpdateDialog> currentDialog;

    JUCE_DECLARE_WEAK_REFERENCEABLE(VersionManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VersionManager)
};
