#include "account/update/VersionManager.h"

#include "account/update/NoUpdateDialog.h"
#include "common/AppConstants.h"
#include "common/LocaleManager.h"
#include "net/TaskManager.h"

VersionManager::~VersionManager()
{
    stopTimer();
    masterReference.clear();
    currentDialog.reset();
    hostComponent = nullptr;
    onUpdateAvailable = nullptr;
    onUpToDate = nullptr;
    onCheckFailed = nullptr;
    dialogAreaProvider = nullptr;
}

void VersionManager::performVersionCheck()
{
    const auto language = LocaleManager::getInstance().getCurrentLanguage();
    const bool requested = userRequested;
    const auto host = hostComponent;
    juce::WeakReference<VersionManager> weak(this);

    TaskManager::getInstance().auth()->queueTask([weak, language, requested, host] {
        // Only the message thread may ask the weak reference; the check itself runs regardless and
        // its answer is dropped there when the manager has gone.
        VersionCheckService::VersionInfo info;
        juce::String error;
        const bool success = VersionCheckService::checkForUpdates(info, error, language);
        juce::MessageManager::callAsync([weak, host, requested, success, info, error] {
            if (auto* manager = weak.get())
                manager->handleCheckResult(host, requested, success, info, error);
        });
    });
}

void VersionManager::timerCallback()
{
    userRequested = false;
    performVersionCheck();
}

bool VersionManager::hostIsShown() const
{
    return hostComponent != nullptr && hostComponent->getParentComponent() != nullptr;
}

void VersionManager::handleCheckResult(juce::Component::SafePointer<juce::Component> host, bool requested, bool success,
                                       const VersionCheckService::VersionInfo& info, const juce::String& error)
{
    if (!success)
    {
        if (onCheckFailed)
            onCheckFailed(error);
        return;
    }

    const bool hostUsable = host != nullptr && host->getParentComponent() != nullptr;
    if (VersionCheckService::isNewerVersion(info.currentVersion, AppConstants::applicationVersion))
    {
        if (onUpdateAvailable)
            onUpdateAvailable(info);
        if (hostUsable)
        {
            hostComponent = host;
            showUpdateDialog(info, requested);
        }
        return;
    }

    if (onUpToDate)
        onUpToDate();
    if (requested)
    {
        if (hostUsable)
        {
            hostComponent = host;
            showNoUpdateDialog();
        }
        userRequested = false;
    }
}

void VersionManager::showUpdateDialog(const VersionCheckService::VersionInfo& info, bool showNotesExpanded)
{
    if (!hostIsShown())
        return;

    currentDialog.reset();
    auto dialog = std::make_unique<UpdateDialog>(info, showNotesExpanded);
    if (dialogAreaProvider)
    {
        dialog->anchorArea = dialogAreaProvider();
        dialog->hasAnchorArea = true;
    }
    dialog->anchorAreaProvider = dialogAreaProvider;

    hostComponent->addAndMakeVisible(*dialog);
    dialog->positionInParent();
    dialog->scheduleFrostedBackgroundCapture();
    dialog->toFront(true);
    dialog->setAlwaysOnTop(true);
    dialog->grabKeyboardFocus();

    juce::WeakReference<VersionManager> weak(this);
    const auto release = [weak] {
        if (auto* manager = weak.get())
            manager->currentDialog.reset();
    };
    dialog->onDownloadFinished = release;
    dialog->onDismiss = release;
    currentDialog = std::move(dialog);
}

void VersionManager::showNoUpdateDialog()
{
    if (!hostIsShown())
        return;
    currentDialog.reset();
    NoUpdateDialog::showOver(*hostComponent);
}

void VersionManager::reflowCurrentDialog()
{
    if (currentDialog == nullptr)
        return;
    currentDialog->positionInParent();
    currentDialog->toFront(true);
    currentDialog->invalidateBackground();
}
