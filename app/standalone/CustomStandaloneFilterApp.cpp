#include "app/standalone/CustomStandaloneFilterApp.h"

CustomStandaloneFilterApp::CustomStandaloneFilterApp() = default;

CustomStandaloneFilterApp::~CustomStandaloneFilterApp()
{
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
}

void CustomStandaloneFilterApp::shutdown()
{
    testDriver.reset();
    mainWindow.reset();
}

void CustomStandaloneFilterApp::systemRequestedQuit()
{
    juce::MessageManager::getInstance()->stopDispatchLoop();
}
