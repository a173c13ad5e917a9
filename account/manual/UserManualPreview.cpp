#include "account/manual/UserManualPreview.h"

#include "account/manual/ManualDocument.h"
#include "account/manual/ManualPagePreview.h"
#include "account/manual/UserManualDialog.h"
#include "common/EmbeddedResource.h"
#include "common/ExternalOpener.h"
#include "common/LocaleManager.h"
#include "common/PathText.h"

namespace UserManualPreview
{
namespace
{
/** The manual page of the current language, as the editor installs it at start-up. */
juce::String installedPage()
{
    return EmbeddedResource::text("Tessaly_UserManual_" + LocaleManager::getInstance().getCurrentLanguage()
                                  + "_Embed_html");
}

/** A desktop on which nothing can be started to open a page. */
class NoOpener : public ExternalOpener
{
public:
    bool openUrl(const juce::String&) override { return false; }
    bool openFile(const juce::File&) override { return false; }
    bool revealFile(const juce::File&) override { return false; }
};

std::unique_ptr<UserManualDialog> dialogShowing(const juce::String& page, ExternalOpener* opener = nullptr)
{
    ManualDialogServices services;
    services.opener = opener;
    services.createBrowser = [] { return std::make_unique<ManualPagePreview>(); };
    auto dialog =
        std::make_unique<UserManualDialog>(LocaleManager::getInstance().getCurrentLanguage(), std::move(services));
    // The page itself, whatever this machine's home holds.
    dialog->getBrowser().goToUrl(ManualDocument::dataUrl(page));
    return dialog;
}
} // namespace

std::unique_ptr<juce::Component> create()
{
    return dialogShowing(installedPage());
}

void showDemoManual(juce::Component& view)
{
    auto* dialog = dynamic_cast<UserManualDialog*>(&view);
    if (dialog == nullptr)
        return;
    // A search of the page's own words, marked as the listener sees it.
    dialog->getSearchBox().setText(LocaleManager::getInstance().getString("manual_demo_search"),
                                   juce::dontSendNotification);
    dialog->performSearch(dialog->getSearchBox().getText());
}

std::unique_ptr<juce::Component> createUncached()
{
    ManualDocument::Trouble trouble;
    trouble.kind = ManualDocument::Trouble::Kind::notCopied;
    trouble.why = ManualDocument::Trouble::Why::anotherUsers;
    trouble.place = juce::File("/home/listener/.cache");
    trouble.owner = "root";
    trouble.command = PathText::mendCommand(trouble.place, true);
    return dialogShowing(ManualDocument::withNotice(installedPage(), trouble));
}
std::unique_ptr<juce::Component> createHeld()
{
    // A file stands where the copies' folder belongs: the command that moves it aside.
    ManualDocument::Trouble trouble;
    trouble.kind = ManualDocument::Trouble::Kind::notCopied;
    trouble.why = ManualDocument::Trouble::Why::notAFolder;
    trouble.place = juce::File("/home/listener/.cache/tessaly");
    trouble.command =
        "mv -n \"" + trouble.place.getFullPathName() + "\" \"" + trouble.place.getFullPathName() + ".moved\"";
    return dialogShowing(ManualDocument::withNotice(installedPage(), trouble));
}
std::unique_ptr<juce::Component> createWithoutOpener()
{
    static NoOpener noOpener;
    auto dialog = dialogShowing(installedPage(), &noOpener);
    dialog->openInSystemBrowser();
    return dialog;
}
} // namespace UserManualPreview
