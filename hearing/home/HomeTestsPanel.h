#pragma once
// A home layout: a welcome title, a two-by-two grid of tiles (start test, device setup, pre-test,
// refresh) and, in a right-hand column, a saved-tests section of its own.

#include "hearing/home/CardComponent.h"
#include "hearing/home/HearingTestsPanel.h"

class TargetRegistry;

class HomeTestsPanel : public TYRoundedPanelBase
{
public:
    HomeTestsPanel();
    ~HomeTestsPanel() override;

    std::function<void()> onStartTest;
    std::function<void()> onDeviceSetup;
    std::function<void()> onPreTest;
    std::function<void()> onRefresh;
    /** Forwarded from the inner tests panel. */
    std::function<void(int, juce::String)> onDeleteTest;
    std::function<void(int, juce::String, juce::String, std::function<void(bool)>)> onRenameTest;

    void registerDemoTargets(TargetRegistry& registry);
    void resized() override;

    LabelComponent title;
    CardComponent startTestCard;
    CardComponent deviceSetupCard;
    CardComponent preTestCard;
    CardComponent refreshCard;
    std::unique_ptr<HearingTestsPanel> testsPanel;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE(HomeTestsPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HomeTestsPanel)
};
