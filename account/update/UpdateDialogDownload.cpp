// The installer download of the update dialog: the downloading state, the worker thread and its
// jobs on the message thread, the status line and the close after the end.

#include "account/update/InstallerDownload.h"
#include "common/LocaleForms.h"
#include "account/update/UpdateDialog.h"
#include "common/ExternalOpener.h"
#include "common/LocaleManager.h"
#include "common/DetachedThread.h"
#include "ui/dialogs/DialogFrame.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

void UpdateDialog::startDownload(const juce::File& executable, const juce::File& fallbackBundle)
{
    const auto address = InstallerDownload::chooseAddress(versionInfo, executable, fallbackBundle);
    if (address.isEmpty() || isDownloading)
        return;
    downloadFileInBackground(address);
}

void UpdateDialog::downloadFileInBackground(const juce::String& address)
{
    downloadStarted = true;
    isDownloading = true;
    progress = 0.0;
    progressBar->setVisible(true);
    startTimer(statusRefreshMs);

    statusLabel->setText(text("update_downloading"), juce::dontSendNotification);
    statusLabel->setVisible(true);

    downloadButton->setEnabled(false);
    if (dismissButton != nullptr)
        dismissButton->setEnabled(false);
    if (notesToggle != nullptr)
        notesToggle->setVisible(false);
    resized();

    setButtonTexts(*downloadButton, text("update_download_button"));

    const auto folder = downloadFolder != juce::File() ? downloadFolder : InstallerDownload::downloadsFolder();
    juce::WeakReference<UpdateDialog> weak(this);

    // Each job on the message thread does nothing once the dialog is gone.
    const auto finish = [weak, address](bool success, juce::File file) {
        juce::MessageManager::callAsync([weak, address, success, file] {
            auto* dialog = weak.get();
            if (dialog == nullptr)
                return;
            auto& opener = dialog->externalOpener != nullptr ? *dialog->externalOpener : ExternalOpener::getDefault();
            if (success && file.existsAsFile())
                opener.revealFile(file);
            else if (InstallerDownload::isAcceptedAddress(address))
                opener.openUrl(address);
            dialog->onDownloadComplete(success);
        });
    };

    InstallerDownload::Options options;
    options.version = versionInfo.currentVersion;
    const bool started = DetachedThread::launch([aliveFlag = alive.watch(), weak, address, folder, finish, options] {
        if (!aliveFlag.isAlive())
            return;
        const auto result = InstallerDownload::download(
            address, folder,
            [weak](InstallerDownload::Progress p) {
                const double fraction = p.total >= 1 ? (double) p.bytes / (double) p.total : -1.0;
                juce::MessageManager::callAsync([weak, fraction] {
                    if (auto* dialog = weak.get())
                        dialog->progress = fraction;
                });
            },
            options);
        finish(result.success, result.file);
    });
    if (!started)
        finish(false, {});
}

void UpdateDialog::timerCallback()
{
    if (!statusLabel->isVisible() || !isDownloading)
        return;

    statusLabel->setText(statusText(progress), juce::dontSendNotification);
    progressBar->repaint();
}

juce::String UpdateDialog::statusText(double fraction)
{
    auto status = text("update_downloading");
    if (fraction >= 0.0)
        status << " " << LocaleForms::percent((juce::int64)(fraction * 100.0));
    return status;
}

void UpdateDialog::onDownloadComplete(bool success)
{
    isDownloading = false;
    stopTimer();

    if (success)
        progress = 1.0;
    const auto result = text(success ? "update_download_complete" : "update_download_failed");
    statusLabel->setText(result, juce::dontSendNotification);
    setButtonTexts(*downloadButton, result);

    closeTimer.startTimer(closeAfterDownloadMs);
}

void UpdateDialog::closeAfterDownload()
{
    closeTimer.stopTimer();
    auto callback = std::move(onDownloadFinished);
    onDownloadFinished = nullptr;
    DialogFrame::finish(*this, [callback] {
        if (callback)
            callback();
    });
}
