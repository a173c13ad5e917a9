#include "app/standalone/CustomStandaloneFilterApp.h"

#include "app/standalone/QuitSignals.h"
#include "processor/player/linux/MprisMediaCentre.h"

#include <iostream>

CustomStandaloneFilterApp::CustomStandaloneFilterApp() = default;

CustomStandaloneFilterApp::~CustomStandaloneFilterApp()
{
    shutdown();
}

void CustomStandaloneFilterApp::initialise(const juce::String&)
{
    // Without a display (DISPLAY unset or unreachable) no window can open: say so and stop
    // instead of running on unseen.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::cerr << "Tessaly needs a graphical display (an X11 or XWayland session); none could be opened."
                  << std::endl;
        setApplicationReturnValue(1);
        juce::MessageManager::callAsync([] { juce::JUCEApplicationBase::quit(); });
        return;
    }
    const auto background =
        juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    mainWindow = std::make_unique<CustomStandaloneFilterWindow>(
        getApplicationName(), background, CustomStandalonePluginHolder::Options::fromEnvironment(),
        [] { juce::JUCEApplicationBase::quit(); });
    testDriver = StandaloneTestDriver::fromEnvironment(*this, *mainWindow);
    // A termination signal (a log-out, a shutdown, `kill`, Ctrl+C, the terminal going) ends the
    // program as the window's close does; a second one while the quit finishes the listener's saves
    // ends it at once.
    QuitSignals::install([this](int) {
        if (mainWindow == nullptr)
            juce::JUCEApplicationBase::quit();
        else if (mainWindow->isQuitting())
            mainWindow->endQuitNow();
        else
            mainWindow->quit(true);
    });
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
    // From here a further signal ends the program at once.
    QuitSignals::uninstall();
    MprisMediaCentre::setRaiseHandler(nullptr);
    testDriver.reset();
    mainWindow.reset();
}

void CustomStandaloneFilterApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->quit(false);
    else
        juce::MessageManager::getInstance()->stopDispatchLoop();
}
