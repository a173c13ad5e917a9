#pragma once
// The performance data drawer: a header with the title and a close button above the performance
// read-out. The editor's slide host keeps it while closed and calls prepareToShow before each
// slide-in, so the drawer never opens on figures up to 100 ms old; the close button asks the
// owner through onCloseRequested.
//
// Message thread; prepareToShow and language changes from other threads are posted there while
// the drawer exists.

#include "common/LocaleListener.h"
#include "settings/OptimizationPanel.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class ParameterModel;
class ProcessorModels;
class TargetRegistry;

class OptimizationDataPanel : public juce::Component, public Theme::ThemeRefreshable, private LocaleListener
{
public:
    explicit OptimizationDataPanel(ProcessorModels& models);
    ~OptimizationDataPanel() override;

    std::function<void()> onCloseRequested;

    void prepareToShow();
    void registerDemoTargets(TargetRegistry& registry);

    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

    juce::Label title;
    std::unique_ptr<ToggleIconButtonComponent> closeButton;
    std::unique_ptr<OptimizationPanel> panel;

private:
    const ParameterModel& parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OptimizationDataPanel)
};
