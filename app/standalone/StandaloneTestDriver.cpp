#include "app/standalone/StandaloneTestDriver.h"

#include "app/standalone/CustomStandaloneFilterWindow.h"
#include "app/standalone/CustomStandalonePluginHolder.h"
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "processor/ONYRLimiterAudioProcessor.h"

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
    auto language = juce::SystemStats::getEnvironmentVariable(languageVariable, {}).trim();
    if (!LocaleManager::languageCodes().contains(language))
        language = {};
    if (value == "button")
        return std::make_unique<StandaloneTestDriver>(Action::closeButton, app, window, language);
    if (value == "quit")
        return std::make_unique<StandaloneTestDriver>(Action::systemQuit, app, window, language);
    if (language.isNotEmpty())
        return std::make_unique<StandaloneTestDriver>(Action::keepRunning, app, window, language);
    return nullptr;
}

StandaloneTestDriver::StandaloneTestDriver(Action a, juce::JUCEApplication& application,
                                           CustomStandaloneFilterWindow& w, juce::String languageCode)
    : action(a), language(std::move(languageCode)), app(application), window(w),
      startedMs(juce::Time::getMillisecondCounter())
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
    {
        std::cout << "Tessaly: editor shown " << editor->getWidth() << "x" << editor->getHeight() << " in a window at "
                  << window.getX() << "," << window.getY() << std::endl;
        if (language.isNotEmpty())
            changeLanguage();
    }
    if (ticksShown < ticksBeforeClosing)
        return;

    stopTimer();
    if (action == Action::keepRunning)
        return;
    if (action == Action::closeButton)
        window.closeButtonPressed();
    else
        app.systemRequestedQuit();
}

void StandaloneTestDriver::changeLanguage()
{
    auto* processor = window.pluginHolder != nullptr
                          ? dynamic_cast<ONYRLimiterAudioProcessor*>(window.pluginHolder->getProcessor())
                          : nullptr;
    if (processor != nullptr)
    {
        const auto index = LocaleManager::languageCodes().indexOf(language);
        LocaleStrings::setLanguageForAllParams(processor->getMainTree(), index);
        processor->getMainTree().state.setProperty("current_language", index, nullptr);
    }
    auto& locales = LocaleManager::getInstance();
    if (locales.getCurrentLanguage() != language)
        locales.loadLocale(language);
    std::cout << "Tessaly: language " << language << " drawn in " << juce::Font(14.0f).getTypefacePtr()->getName()
              << std::endl;
}
