/*
 * Puts the download offer on a TYCustomConfirmDialog card and passes demo-target registration and
 * colour refreshes on to it. The returned object owns the card, so the caller must keep it while
 * the offer is open.
 */
#include "hearing/SampleDownloadDialog.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "hearing/setup/SampleDownloadService.h"

std::unique_ptr<SampleDownloadDialog> SampleDownloadDialog::show(juce::Component* parent, std::function<void()> onClosed)
{
    auto& locale = LocaleManager::getInstance();
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<SampleDownloadDialog> dialog(new SampleDownloadDialog());
    dialog->card = TYCustomConfirmDialog::show(
        parent, locale.getString("sample_download_offer_title"), locale.getString("sample_download_offer_message"),
        [onClosed](bool download) {
            if (download)
                SampleDownloadService::downloadAllCommonSamples({}, {});
            else
                hasBeenDismissed = true;
            // Runs last, so the callback already sees hasBeenDismissed set after "Later". The
            // lambda captures only onClosed and keeps no pointer to the dialog.
            if (onClosed)
                onClosed();
        },
        locale.getString("sample_download_offer_download"), locale.getString("sample_download_offer_later"), 460, 260);
    return dialog;
}

SampleDownloadDialog::~SampleDownloadDialog() = default;

void SampleDownloadDialog::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Tessaly::Dialog;
    if (card != nullptr)
        card->registerDemoTargets(registry, Ids::sampleDownload, Ids::sampleDownloadDownloadBtn,
                                  Ids::sampleDownloadLaterBtn, "Offer to download the high-rate hearing-test sounds.");
}

void SampleDownloadDialog::refreshThemeColours()
{
    if (card != nullptr)
        card->refreshThemeColours();
}
