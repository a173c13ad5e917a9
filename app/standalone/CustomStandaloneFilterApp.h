#pragma once
// The standalone application: builds the one main window at start-up and deletes it at
// shut-down. The command line is not read; several instances may run side by side and share the
// same state files.

#include "app/standalone/CustomStandaloneFilterWindow.h"
#include "app/standalone/StandaloneTestDriver.h"
#include "common/AppConstants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CustomStandaloneFilterApp : public juce::JUCEApplication
{
public:
    CustomStandaloneFilterApp();
    ~CustomStandaloneFilterApp() override;

    const juce::String getApplicationName() override { return AppConstants::applicationName; }
    const juce::String getApplicationVersion() override { return AppConstants::applicationVersion; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    /** The window's quit without writing the state first (the window's destruction writes it):
        the listener's saves on their way are finished within the window's finishing time, then
        the message loop stops. A termination signal (SIGTERM, SIGINT, SIGHUP) takes the close
        button's quit (QuitSignals). */
    void systemRequestedQuit() override;

private:
    std::unique_ptr<CustomStandaloneFilterWindow> mainWindow;
    std::unique_ptr<StandaloneTestDriver> testDriver;
};
