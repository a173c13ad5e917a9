#include "account/manual/UserManualPreview.h"

#include "account/manual/ManualDocument.h"
#include "account/manual/ManualPagePreview.h"
#include "account/manual/UserManualDialog.h"
#include "common/EmbeddedResource.h"
#include "common/LocaleManager.h"

namespace UserManualPreview
{
std::unique_ptr<juce::Component> create()
{
    ManualDialogServices services;
    services.createBrowser = [] { return std::make_unique<ManualPagePreview>(); };
    return std::make_unique<UserManualDialog>(LocaleManager::getInstance().getCurrentLanguage(), std::move(services));
}

void showDemoManual(juce::Component& view)
{
    auto* dialog = dynamic_cast<UserManualDialog*>(&view);
    if (dialog == nullptr)
        return;
    // The manual page of the current language, as the editor installs it at start-up.
    const auto code = LocaleManager::getInstance().getCurrentLanguage();
    dialog->getBrowser().goToUrl(
        ManualDocument::dataUrl(EmbeddedResource::text("Tessaly_UserManual_" + code + "_Embed_html")));
    dialog->getSearchBox().setText("hearing", juce::dontSendNotification);
}
} // namespace UserManualPreview
