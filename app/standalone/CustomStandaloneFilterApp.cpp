#include "app/standalone/CustomStandaloneFilterApp.h"

#include "player/linux/MprisMediaCentre.h"

CustomStandaloneFilterApp::CustomStandaloneFilterApp() = default;

CustomStandaloneFilterApp::~CustomStandaloneFilterApp()
{
    MprisMediaCentre::setRaiseHandler(nullptr);
    testDriver.reset();
    mainWindow.reset();
}

void CustomStandaloneFilterApp::initialise(const juce::String&)
{
    const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour(
        juce::ResizableWindow::backgroundColourId);
    mainWindow = std::make_unique<CustomStandaloneFilterWindow>(
        getApplicationName(), background, CustomStandalonePluginHolder::Options::fromEnvironment(),
        [] { juce::JUCEApplicationBase::quit(); });
    testDriver = StandaloneTestDriver::fromEnvironment(*this, *mainWindow);
    // The desktop's media controls may ask for the player's window (MPRIS Raise).
    MprisMediaCentre::setRaiseHandler([this] {
        if (mainWindow == nullptr)
            return;
        mainWindow->setMinimised(false);
        mainWindow->setVisible(true);
        mainWindow->toFront(true);
    });
}

void CustomStandaloneFilterApp::shutdown()
{
    MprisMediaCentre::setRaiseHandler(nullptr);
    testDriver.reset();
    mainWindow.reset();
}

void CustomStandaloneFilterApp::systemRequestedQuit()
{
    juce::MessageManager::getInstance()->stopDispatchLoop();
}
