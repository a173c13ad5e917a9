#pragma once
// The home page's results section: a title, an export and a personalise button, and an embedded
// results screen that shows the saved test picked on the home list, or nothing.

#include "common/LocaleListener.h"
#include "hearing/resultsview/ResultsView.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/TYRoundedPanelBase.h"

class TargetRegistry;

class ResultsPanel : public TYRoundedPanelBase, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    /** test and session: the hearing test whose results the embedded screen shows and keeps, and
        the session whose local results it shows (either may be absent). */
    explicit ResultsPanel(std::optional<HearingTestModel> test, HearingTestSession* session = nullptr);
    ~ResultsPanel() override;

    std::function<void(const juce::String& testId)> onExportTest;
    /** The personalise action was chosen for the shown test (never for an empty id). */
    std::function<void(int testId)> onCurrentTestChanged;

    LabelComponent titleLabel;
    /** What the panel says while it shows no test ("results_panel_empty"). */
    LabelComponent emptyStateLabel;
    std::unique_ptr<ResultsView> resultsView;
    std::unique_ptr<HorizontalButton> exportButton;
    std::unique_ptr<HorizontalButton> personalizeButton;

    juce::String testId;
    juce::String testName;
    juce::String profileCsvFilename;

    void showEmptyState();
    void updateTitleText();
    void showResultsForTest(const juce::String& id, const juce::String& name, const juce::String& csv);
    /** Only ever turns onboarding mode on. The results screen's own onboarding switch and its
        continue button join when the results screen offers them. */
    void setOnboardingMode(bool onboarding);
    bool isOnboardingMode() const noexcept { return onboardingMode; }
    /** What personalise does: onCurrentTestChanged with the id as a number, unless it is empty. */
    void personalise();

    /** The panel and its export and personalise buttons (posted clicks). */
    void registerDemoTargets(TargetRegistry& registry);

    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

private:
    void relabel();

    bool onboardingMode = false;
    bool relabelQueued = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ResultsPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResultsPanel)
};
