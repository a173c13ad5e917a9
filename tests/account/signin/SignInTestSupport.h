#pragma once
// The sign-in dialog tests' frame: the account fixture (HOME, loopback server, in-memory
// keychain), English texts, and a dialog of 480 by 640 inside a host window on the desktop.

#include "account/signin/AuthSignupDialog.h"
#include "common/AppConstants.h"
#include "common/ExternalOpener.h"
#include "common/LocaleManager.h"
#include "net/LoginUtilities.h"
#include "tests/net/accounts/AccountFixture.h"
#include "tests/support/FakeExternalOpener.h"
#include "tests/ui/KitTestSupport.h"

#include <memory>

namespace tessaly::test
{
class SignInFixture : public AccountFixture
{
protected:
    SignInFixture()
    {
        LocaleManager::getInstance().initialize("en");
        pumpFor(20); // its notification reaches no view of this test
        dialog = std::make_unique<AuthSignupDialog>(&window.root, state);
        window.root.addAndMakeVisible(*dialog);
        dialog->setBounds(0, 0, 480, 640);
    }

    ~SignInFixture() override
    {
        dialog.reset();
        pumpFor(10);
    }

    static juce::String text(const char* key) { return LocaleManager::getInstance().getString(key); }

    /** The message of the error card shown, or empty. */
    juce::String shownError()
    {
        auto* error = dialog->getErrorDialog();
        return error != nullptr && error->getParentComponent() != nullptr ? error->getMessage() : juce::String();
    }

    DesktopWindow window{800, 700};
    LoginUtilities state;
    std::unique_ptr<AuthSignupDialog> dialog;
};
} // namespace tessaly::test
