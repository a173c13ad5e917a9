#pragma once
// The navigation row under the hearing-test top bar: the take-new-test button (return home while
// a test flow is open), test anonymously, open plugin and the five step buttons. It holds no
// logic: every button raises one of eight callbacks, and the editor decides which buttons are
// visible, enabled and selected. Wide and compact layouts; texts re-read once per show, hide,
// re-parenting or language change.

#include "common/LocaleListener.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <functional>

class TargetRegistry;

class TopNavigationPanel : public juce::Component, public LocaleListener, public juce::ComponentListener
{
public:
    TopNavigationPanel();
    ~TopNavigationPanel() override;

    std::function<void()> onOpenPluginClicked;
    std::function<void()> onTakeNewTestClicked;
    std::function<void()> onTestAnonymouslyClicked;
    std::function<void()> onInformationClicked;
    std::function<void()> onSetupClicked;
    std::function<void()> onTestClicked;
    std::function<void()> onResultsClicked;
    std::function<void()> onDemonstrationClicked;

    bool compactMode = false;
    bool showOpenPlugin = false;

    ToggleIconButtonComponent compactOpenPluginButton;
    ToggleIconButtonComponent compactReturnButton;
    HorizontalButton openPluginButton;
    HorizontalButton takeNewTestButton;
    HorizontalButton testAnonymouslyButton;
    HorizontalButton informationButton;
    HorizontalButton setupButton;
    HorizontalButton testButton;
    HorizontalButton resultsButton;
    HorizontalButton demonstrationButton;

    /** Radio selection of the step buttons: 1 information, 2 setup, 3 test, 4 results; any other
        value selects none. Hidden or detached buttons keep their state. */
    void updateSelection(int step);
    void refreshButtonTexts();
    void registerDemoTargets(TargetRegistry& registry);

    /** How many text refreshes have run (each show, hide, re-parenting or language change posts one). */
    int getTextRefreshCount() const noexcept { return textRefreshes; }

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void resized() override;
    void localeChanged() override;
    void componentVisibilityChanged(juce::Component&) override;
    void componentParentHierarchyChanged(juce::Component&) override;

private:
    void postTextRefresh();
    void layoutCompact(int w, int h);
    void layoutWide(int w, int h);
    std::vector<HorizontalButton*> textButtons();
    std::vector<HorizontalButton*> stepButtons();
    /** The compact home row's pills (the new-test and the anonymous one) at widths and a size at
        which their texts read clear of the rounded ends; returns their widths. */
    std::vector<int> fitHomePills(const std::vector<HorizontalButton*>& pills, int room, int gap, int h);
    /** The pills' text sizes back to what their owner set, in the wide layout. */
    void restoreHomePillSizes();
    /** The step tabs of the wide row at one size: the largest (up to their own) at which every
        tab's text stands on one line clear of its rounded ends, not below the fit rule's floor. */
    void shareStepTabSize(int width, int h);
    /** The row of a test flow (the return pill and the visible step tabs, from `x`, in `room`): one
        size for the whole row on every screen of the flow, the largest (up to their own) at which
        the row with every step of the flow holds each text on one line clear of its rounded ends;
        an even share of the row where it holds the texts, else each what its text needs. */
    void layoutFlowRow(const std::vector<HorizontalButton*>& entries, int x, int room, int gap, int h);

    /** A home pill's size as its owner set it, and the size the compact row last wrote over it. */
    struct PillSize
    {
        float set = 0.0f;
        float written = -1.0f;
    };
    PillSize homePillSizes[2];
    int textRefreshes = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TopNavigationPanel)
};
