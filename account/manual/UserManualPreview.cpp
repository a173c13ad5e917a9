#include "account/manual/UserManualPreview.h"

#include "account/manual/ManualPagePreview.h"
#include "account/manual/UserManualDialog.h"

namespace UserManualPreview
{
std::unique_ptr<juce::Component> create()
{
    ManualDialogServices services;
    services.createBrowser = [] { return std::make_unique<ManualPagePreview>(); };
    return std::make_unique<UserManualDialog>("en", std::move(services));
}

void showDemoManual(juce::Component& view)
{
    auto* dialog = dynamic_cast<UserManualDialog*>(&view);
    if (dialog == nullptr)
        return;
    dialog->getBrowser().goToUrl(
        "data:text/html;charset=utf-8,<html><body><main class=\"docs-content\">"
        "<h1>Tessaly User Manual</h1>"
        "<h2>Getting started</h2><p>Connect the headphones you listen with every day and set the system volume to "
        "a comfortable level. Tessaly guides you through a short sound check before the hearing test.</p>"
        "<h2>Taking the hearing test</h2><p>Press the large button whenever you hear a tone, however quiet. The "
        "test takes about fifteen minutes and can be paused and resumed at any time.</p>"
        "<h2>Listening with your profile</h2><p>After the test your hearing profile shapes all audio: hearing "
        "correction, crossfeed, leveling and the limiter work together. Use the A/B switch to compare.</p>"
        "</main></body></html>");
    dialog->getSearchBox().setText("hearing", juce::dontSendNotification);
}
} // namespace UserManualPreview
