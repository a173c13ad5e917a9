#pragma once
// The offer to download the higher-rate stimulus sets (96 and 192 kHz): a yes-or-no card over a
// parent. "Download" starts SampleDownloadService::downloadAllCommonSamples; "Later" records
// that the listener put it off for this run. Either answer closes the card and runs the closing
// callback. Message thread.

#include "hearing/TYCustomConfirmDialog.h"

#include <functional>
#include <memory>

class TargetRegistry;

class SampleDownloadDialog
{
public:
    /** Set when the listener chose "Later" in the dialog. */
    static inline bool hasBeenDismissed = false;
    /** Set by whoever makes the offer, so that it is made once per run. */
    static inline bool hasBeenHandled = false;

    /** Opens the offer over parent (a live component); onClosed runs after either answer. */
    static std::unique_ptr<SampleDownloadDialog> show(juce::Component* parent, std::function<void()> onClosed);

    ~SampleDownloadDialog();

    void registerDemoTargets(TargetRegistry& registry);
    void refreshThemeColours();

    /** The card on show (removed from its parent once answered). */
    TYCustomConfirmDialog* getCard() const noexcept { return card.get(); }

private:
    SampleDownloadDialog() = default;
    std::unique_ptr<TYCustomConfirmDialog> card;
};
