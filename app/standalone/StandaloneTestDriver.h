#pragma once
// A hand on the running application for end-to-end tests: when the environment variable
// TESSALY_TEST_CLOSE is "button" or "quit", it waits until the editor shows in the main window,
// reports it on standard output, and then presses the window's close button or makes the
// system's quit request. An editor that does not show within 30 seconds ends the application
// with exit code 1.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CustomStandaloneFilterWindow;

class StandaloneTestDriver : private juce::Timer
{
public:
    static constexpr const char* environmentVariable = "TESSALY_TEST_CLOSE";

    enum class Action
    {
        closeButton,
        systemQuit
    };

    /** A driver for the action the environment names, or null when it names none. */
    static std::unique_ptr<StandaloneTestDriver> fromEnvironment(juce::JUCEApplication& app,
                                                                 CustomStandaloneFilterWindow& window);

    StandaloneTestDriver(Action action, juce::JUCEApplication& app, CustomStandaloneFilterWindow& window);
    ~StandaloneTestDriver() override;

private:
    void timerCallback() override;

    Action action;
    juce::JUCEApplication& app;
    CustomStandaloneFilterWindow& window;
    juce::uint32 startedMs = 0;
    int ticksShown = 0;
};
