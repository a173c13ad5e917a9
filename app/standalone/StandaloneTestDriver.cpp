#include "app/standalone/StandaloneTestDriver.h"

#include "app/standalone/CustomStandaloneFilterWindow.h"

#include <iostream>

namespace
{
constexpr int tickMs = 50;
constexpr int ticksBeforeClosing = 6; // the editor stays on screen for a few frames first
constexpr juce::uint32 showDeadlineMs = 30000;
} // namespace

std::unique_ptr<StandaloneTestDriver> StandaloneTestDriver::fromEnvironment(juce::JUCEApplication& app,
                                                                            CustomStandaloneFilterWindow& window)
{
    const auto value = juce::SystemStats::getEnvironmentVariable(environmentVariable, {}).trim();
    if (value == "button")
        return std::make_unique<StandaloneTestDriver>(Action::closeButton, app, window);
    if (value == "quit")
        return std::make_unique<StandaloneTestDriver>(Action::systemQuit, app, window);
    return nullptr;
}

StandaloneTestDriver::StandaloneTestDriver(Action a, juce::JUCEApplication& application,
                                           CustomStandaloneFilterWindow& w)
    : action(a), app(application), window(w), startedMs(juce::Time::getMillisecondCounter())
{
    startTimer(tickMs);
}

StandaloneTestDriver::~StandaloneTestDriver()
{
    stopTimer();
}

void StandaloneTestDriver::timerCallback()
{
    auto* editor = window.getEditor();
    const bool shown = editor != nullptr && window.isOnDesktop() && editor->isShowing() && editor->getWidth() > 0
                       && editor->getHeight() > 0;
    if (!shown)
    {
        if (juce::Time::getMillisecondCounter() - startedMs > showDeadlineMs)
        {
            stopTimer();
            std::cout << "Tessaly: the editor did not show" << std::endl;
            app.setApplicationReturnValue(1);
            app.systemRequestedQuit();
        }
        return;
    }

    if (ticksShown++ == 0)
        std::cout << "Tessaly: editor shown " << editor->getWidth() << "x" << editor->getHeight() << " in a window at "
                  << window.getX() << "," << window.getY() << std::endl;
    if (ticksShown < ticksBeforeClosing)
        return;

    stopTimer();
    if (action == Action::closeButton)
        window.closeButtonPressed();
    else
        app.systemRequestedQuit();
}
