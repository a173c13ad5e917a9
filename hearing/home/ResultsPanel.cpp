/*
 * Shows one hearing test's results in a panel with its own export and personalise buttons, or a
 * short text while no test is chosen. The panel starts empty; showResultsForTest stores the test's
 * id and name, hands them to the embedded results view, loads it and lays everything out again.
 * Clicks leave through callbacks that use the stored id, so the id must match what is on screen. A
 * language change is handled later on the message thread, where the texts are looked up again.
 */
#include "hearing/home/ResultsPanel.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoTargetRegistration.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Clicking must not toggle the button: both buttons made here are plain push actions with no
// on/off state.
std::unique_ptr<HorizontalButton> panelButton(const char* key)
{
    auto button = std::make_unique<HorizontalButton>(text(key));
    button->setFontSize(13.0f);
    button->setClickingTogglesState(false);
    return button;
}
} // namespace

ResultsPanel::ResultsPanel(std::optional<HearingTestModel> test, HearingTestSession* session)
    : resultsView(std::make_unique<ResultsView>(std::move(test), session)),
      exportButton(panelButton("results_panel_to_onyr_button")),
      personalizeButton(panelButton("results_panel_personalize_button"))
{
    cornerRadius = 12.0f;
    borderThickness = 1.0f;
    transparent = false;
    surfaceStyle = InsetSection;

    titleLabel.setUnderline(false);
    titleLabel.setJustification(juce::Justification::centred);
    titleLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    titleLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
    addAndMakeVisible(titleLabel);

    emptyStateLabel.setText(text("results_panel_empty"));
    emptyStateLabel.setFont(juce::Font(14.0f));
    emptyStateLabel.setTextColour(TemplateConstantsV2::Text::SECONDARY);
    emptyStateLabel.setJustification(juce::Justification::centredTop);
    emptyStateLabel.setUnderline(false);
    emptyStateLabel.setWrappedTextLayout(true);
    addChildComponent(emptyStateLabel);

    addAndMakeVisible(*exportButton);
    addAndMakeVisible(*personalizeButton);
    exportButton->onClick = [this] {
        if (onExportTest)
            onExportTest(testId);
    };
    personalizeButton->onClick = [this] { personalise(); };

    addAndMakeVisible(*resultsView);
    // Has to follow the addAndMakeVisible calls above: showEmptyState skips components without a
    // parent, so calling it earlier would leave the buttons and the results view visible over the
    // empty text.
    showEmptyState();
    LocaleManager::getInstance().addLocaleListener(this);
}

ResultsPanel::~ResultsPanel()
{
    // Taken off the listener list first, so no language change reaches a half-destroyed panel. The
    // click handlers capture this, so they are dropped as well.
    LocaleManager::getInstance().removeLocaleListener(this);
    exportButton->onClick = nullptr;
    personalizeButton->onClick = nullptr;
}

// Shared by the panel's personalise button and, in onboarding, the results view's main button. The
// id is kept as text but the callback takes a number: "42" goes out as 42. An empty id stops here,
// because getIntValue would turn it into 0.
void ResultsPanel::personalise()
{
    if (onCurrentTestChanged && testId.isNotEmpty())
        onCurrentTestChanged(testId.getIntValue());
}

// Clears the id and name as well as hiding the views, so personalise does nothing and a later
// relabel falls back to the general title.
void ResultsPanel::showEmptyState()
{
    for (juce::Component* c :
         {static_cast<juce::Component*>(resultsView.get()), static_cast<juce::Component*>(exportButton.get()),
          static_cast<juce::Component*>(personalizeButton.get())})
        if (c->getParentComponent() != nullptr)
            c->setVisible(false);
    if (titleLabel.getParentComponent() != nullptr)
        titleLabel.setText(text("results_panel_my_results"));
    emptyStateLabel.setVisible(true);
    testId.clear();
    testName.clear();
}

// Rebuilds the title from testName rather than from the label, so it can be called again after a
// language change: the prefix is translated afresh and the name stays. An unnamed test gets the
// general title.
void ResultsPanel::updateTitleText()
{
    if (titleLabel.getParentComponent() == nullptr)
        return;
    titleLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
    titleLabel.setText(testName.isNotEmpty() ? text("results_panel_results_prefix") + testName
                                             : text("results_panel_my_results"));
}

void ResultsPanel::showResultsForTest(const juce::String& id, const juce::String& name, const juce::String& csv)
{
    testId = id;
    testName = name;
    profileCsvFilename = csv;
    emptyStateLabel.setVisible(false);
    if (resultsView != nullptr && resultsView->getParentComponent() != nullptr)
    {
        resultsView->setVisible(true);
        // The view gets its id, name and file name before loadTestData is called, and its own
        // buttons are hidden after it, so the panel has the last word on what shows.
        resultsView->testId = id;
        resultsView->testName = name;
        resultsView->profileCsvFileName = csv;
        resultsView->loadTestData();
        // The panel's own export and personalise buttons stand in for the screen's export button
        // and hint; its main button is kept only where it continues to the personalisation.
        for (juce::Component* own : {static_cast<juce::Component*>(resultsView->exportButton.get()),
                                     static_cast<juce::Component*>(resultsView->exportHintLabel.get())})
            if (own != nullptr)
                own->setVisible(false);
        if (auto* main = resultsView->mainButton.get())
        {
            main->setVisible(onboardingMode);
            if (onboardingMode)
            {
                resultsView->setOnboardingMode(true);
                resultsView->onContinueToPersonalization = [this] { personalise(); };
            }
        }
        // Called directly because setBounds only triggers a layout when the size changes, and here
        // only the visibility of the view's children has changed.
        resultsView->resized();
    }
    updateTitleText();
    if (exportButton->getParentComponent() != nullptr)
        exportButton->setVisible(true);
    if (personalizeButton->getParentComponent() != nullptr)
        personalizeButton->setVisible(onboardingMode);
    // Comes last because resized places the buttons according to which of them are visible.
    resized();
}

void ResultsPanel::setOnboardingMode(bool onboarding)
{
    // One way: passing false leaves the mode as it was. Nothing on screen changes until the next
    // showResultsForTest, which reads the flag.
    if (onboarding)
        onboardingMode = true;
}

void ResultsPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int row = juce::jmin(h, 36);
    const int y = (row - 26) / 2;
    const int avail = juce::jmax(w - 16, 0);
    const bool exportShown = exportButton->isVisible();
    const bool personaliseShown = personalizeButton->isVisible();
    if (exportShown && personaliseShown)
    {
        // Two equal buttons with a gap of at least 12 and margins of 8. At w = 300, avail is 284
        // and m is 136, so they span 8 to 144 and 156 to 292. In a very narrow panel m goes
        // negative, hence the clamp to 0 on the widths.
        const int m = juce::jmin((avail - 12) / 2, 170);
        exportButton->setBounds(8, y, juce::jmax(m, 0), 26);
        personalizeButton->setBounds(avail - m + 8, y, juce::jmax(m, 0), 26);
    }
    else if (exportShown)
    {
        exportButton->setBounds(8, y, juce::jmin(avail, 150), 26);
    }
    else if (personaliseShown)
    {
        const int width = juce::jmin(avail, 170);
        // Right-aligned: at w = 300 the button is 170 wide and starts at 122, ending 8 short of
        // the edge.
        personalizeButton->setBounds(avail - width + 8, y, width, 26);
    }
    // The button row takes the first 36 pixels, the title the next 36 and the results the rest.
    // With h = 60 the title shrinks to 24 and the results get no height, never a negative one.
    const int titleBottom = juce::jmin(h, 72);
    titleLabel.setBounds(0, row, w, titleBottom - row);
    resultsView->setBounds(0, titleBottom, w, juce::jmax(0, h - titleBottom));
    emptyStateLabel.setBounds(juce::Rectangle<int>(0, titleBottom, w, juce::jmax(0, h - titleBottom)).reduced(20, 8));
}

void ResultsPanel::refreshThemeColours()
{
    titleLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
    repaint();
}

void ResultsPanel::relabel()
{
    const std::pair<HorizontalButton*, const char*> buttons[] = {
        {exportButton.get(), "results_panel_to_onyr_button"},
        {personalizeButton.get(), "results_panel_personalize_button"}};
    for (const auto& [button, key] : buttons)
    {
        const auto label = text(key);
        if (button->getParentComponent() != nullptr && button->getButtonText() != label)
        {
            button->setStateTexts(label, label);
            button->setButtonText(label);
            button->repaint();
        }
    }
    updateTitleText();
    titleLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
    // Updated even while hidden, since showEmptyState only makes this label visible and does not
    // set its text.
    emptyStateLabel.setText(text("results_panel_empty"));
    repaint();
}

// Several language changes before the message loop runs lead to one relabel. The weak reference
// covers a panel deleted while the call is still queued.
void ResultsPanel::localeChanged()
{
    if (relabelQueued)
        return;
    relabelQueued = true;
    juce::WeakReference<ResultsPanel> weak(this);
    juce::MessageManager::callAsync([weak] {
        auto* panel = weak.get();
        if (panel == nullptr)
            return;
        // Reset before the parent check, otherwise a panel without a parent would keep the flag
        // and ignore later language changes.
        panel->relabelQueued = false;
        if (panel->getParentComponent() != nullptr)
            panel->relabel();
    });
}

void ResultsPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Tessaly;
    OnboardingDemoRegistration::registerPanel(registry, Ids::resultsPanel, this,
                                              "Embedded Tessaly results summary panel shown on the home layout.");
    // The registered actions may outlive the panel, so they hold it weakly and do nothing once it
    // is gone. They trigger the real buttons and so run the same onClick handlers as a user's
    // click.
    juce::WeakReference<ResultsPanel> weak(this);
    OnboardingDemoRegistration::registerButton(
        registry, Ids::Results::exportOnyrBtn, exportButton.get(),
        [weak] {
            if (auto* panel = weak.get(); panel != nullptr && panel->exportButton != nullptr)
                panel->exportButton->triggerClick();
        },
        "Export Tessaly results to ONYR from the embedded results panel.");
    OnboardingDemoRegistration::registerButton(
        registry, Ids::Results::personalizeBtn, personalizeButton.get(),
        [weak] {
            if (auto* panel = weak.get(); panel != nullptr && panel->personalizeButton != nullptr)
                panel->personalizeButton->triggerClick();
        },
        "Create personalization from the embedded Tessaly results panel.");
}
