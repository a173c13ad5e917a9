#pragma once
// A hand on the running application for end-to-end tests: when the environment variable
// TESSALY_TEST_CLOSE is "button" or "quit", it waits until the editor shows in the main window,
// reports it on standard output, and then presses the window's close button or makes the
// system's quit request. An editor that does not show within 30 seconds ends the application
// with exit code 1. With TESSALY_TEST_LANGUAGE set to one of the seven codes it first changes the
// language as the language picker does (the main tree's "current_language", then the tables) and
// reports the language and the typeface now drawn; without TESSALY_TEST_CLOSE the application
// then keeps running.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CustomStandaloneFilterWindow;

class StandaloneTestDriver : private juce::Timer
{
public:
    static constexpr const char* environmentVariable = "TESSALY_TEST_CLOSE";
    static constexpr const char* languageVariable = "TESSALY_TEST_LANGUAGE";

    enum class Action
    {
        closeButton,
        systemQuit,
        keepRunning
    };

    /** A driver for the action the environment names, or null when it names none. */
    static std::unique_ptr<StandaloneTestDriver> fromEnvironment(juce::JUCEApplication& app,
                                                                 CustomStandaloneFilterWindow& window);

    StandaloneTestDriver(Action action, juce::JUCEApplication& app, CustomStandaloneFilterWindow& window,
                         juce::String language = {});
    ~StandaloneTestDriver() override;

private:
    void timerCallback() override;

    void changeLanguage();

    Action action;
    juce::String language; // empty: no change
    juce::JUCEApplication& app;
    CustomStandaloneFilterWindow& window;
    juce::uint32 startedMs = 0;
    int ticksShown = 0;
};
