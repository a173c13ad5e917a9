#pragma once
// The closing screen of the onboarding flow: where the hearing profile can be used next. Three
// painted cards (the phone app, the desktop app, a local export) carry two download buttons each
// in the first two and an "Instructions" button in the third; "Return Home" below them hands
// control back to the owner. The download buttons open the configured pages in the browser,
// "Instructions" opens a notice with the export steps. Message thread; a language change from
// another thread is posted there.

#include "ui/dialogs/CustomNotificationDialog.h"
#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/VerticalTabButton.h"

#include <functional>
#include <memory>

class TargetRegistry;

class PostDemoChoicePanel : public RoundedPanelBase, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    /** A painted card: it is no component and takes no clicks. `kind` picks the accent colour
        (0 phone, 1 desktop, 2 export); the keys are looked up at every paint. */
    struct ConclusionCard
    {
        juce::Rectangle<int> bounds;
        juce::String titleKey;
        juce::String bodyKey;
        int kind = 0;
    };

    /** The measures of one layout (compact or full). */
    struct Metrics
    {
        int topMargin, titleHeight;
        float titleFont;
        int subtitleHeight;
        int cardHeights[3];
        int cardGap, buttonHeight, homeGap, homeHeight, homeMaxWidth;
    };
    static const Metrics compactMetrics;
    static const Metrics fullMetrics;

    PostDemoChoicePanel();
    ~PostDemoChoicePanel() override;

    /** Called by "Return Home" while the panel exists. */
    std::function<void()> onReturnHome;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void localeChanged() override;
    void refreshThemeColours() override;

    /** The panel, "Instructions" and "Return Home" as demonstration targets (simulated clicks). */
    void registerDemoTargets(TargetRegistry& registry);

    /** "Instructions": raises the open notice, or opens a new one sized to the panel. */
    void showExportInstructions();

    juce::Label titleLabel, subtitleLabel;
    ConclusionCard phoneCard, desktopCard, exportCard;
    std::unique_ptr<VerticalTabButton> iosButton, androidButton, macButton, windowsButton;
    std::unique_ptr<HorizontalButton> exportButton, returnHomeButton;
    std::unique_ptr<CustomNotificationDialog> exportDialog;

    bool isCompactLayout() const noexcept { return transparentBackground; }

private:
    void drawConclusionCard(juce::Graphics& g, const ConclusionCard& card) const;
    void placeButtonRow(const ConclusionCard& card, int buttonHeight, juce::Button* first, juce::Button* second);

    JUCE_DECLARE_WEAK_REFERENCEABLE(PostDemoChoicePanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PostDemoChoicePanel)
};
