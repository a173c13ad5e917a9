#include "account/manual/UserManualWindow.h"

#include "common/AppConstants.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"

UserManualWindow::UserManualWindow(UserManualDialog::Services services)
    : juce::DocumentWindow(juce::String(AppConstants::applicationName) + " - User Manual",
                           TemplateConstantsV2::CorePalette::DARK_BG, juce::DocumentWindow::allButtons)
{
    setContentOwned(new UserManualDialog("en", std::move(services)), true);
    setResizable(true, true);
    setUsingNativeTitleBar(true);
    centreWithSize(UserManualDialog::defaultWidth, UserManualDialog::defaultHeight);
    setResizeLimits(minWidth, minHeight, maxWidth, maxHeight);
    openWindows().add(this);
}

UserManualWindow::~UserManualWindow()
{
    openWindows().removeFirstMatchingValue(this);
    closingWindows().removeFirstMatchingValue(this);
    clearContentComponent();
}

juce::Array<UserManualWindow*>& UserManualWindow::openWindows()
{
    static juce::Array<UserManualWindow*> windows;
    return windows;
}

juce::Array<UserManualWindow*>& UserManualWindow::closingWindows()
{
    static juce::Array<UserManualWindow*> windows;
    return windows;
}

int UserManualWindow::getNumOpen()
{
    return openWindows().size();
}

void UserManualWindow::closeAll()
{
    while (!openWindows().isEmpty())
        delete openWindows().getLast();
    while (!closingWindows().isEmpty())
        delete closingWindows().getLast();
}

void UserManualWindow::closeButtonPressed()
{
    if (closing)
        return;
    // The page's window, embedded from another process, tells of each change of its size, and the
    // framework hands those notes to the browser through posted calls that must not outlive it:
    // right after the page stepped aside for a notice or came back, the window is hidden at once
    // and deleted a moment later (it counts as closed at once); otherwise it goes at once.
    auto* dialog = getDialog();
    if (dialog == nullptr || !dialog->pageJustResized())
    {
        delete this;
        return;
    }
    closing = true;
    openWindows().removeFirstMatchingValue(this);
    closingWindows().add(this);
    setVisible(false);
    juce::Timer::callAfterDelay(closeDelayMs, [safe = juce::Component::SafePointer<UserManualWindow>(this)] {
        if (auto* window = safe.getComponent())
            delete window;
    });
}

UserManualWindow* UserManualWindow::open(UserManualDialog::Services services)
{
    // One manual window: a press while it is open brings it to the front as it is (its page, its
    // language and its search), rather than opening another over it.
    if (!openWindows().isEmpty())
    {
        auto* window = openWindows().getLast();
        if (window->isMinimised())
            window->setMinimised(false);
        window->setVisible(true);
        window->toFront(true);
        return window;
    }
    auto language = LocaleManager::getInstance().getCurrentLanguage();
    if (language.isEmpty())
        language = "en";

    auto* window = new UserManualWindow(std::move(services));
    if (auto* dialog = window->getDialog())
        dialog->setLanguage(language);
    window->setVisible(true);
    window->toFront(true);
    return window;
}
