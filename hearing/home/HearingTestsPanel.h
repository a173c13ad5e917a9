#pragma once
// The "my hearing tests" accordion section: a rounded panel whose header carries a refresh button
// and whose body lists the saved tests. The panel does nothing with a test itself: every card
// action leaves it through one of six callbacks with the test's id and the values it needs.

#include "hearing/home/HomeScrollView.h"
#include "hearing/home/AccordionHeaderButton.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/IconButtonComponent.h"
#include "ui/widgets/TYRoundedPanelBase.h"

#include <functional>
#include <memory>

class TargetRegistry;

class HearingTestsPanel : public TYRoundedPanelBase, public Theme::ThemeRefreshable, public SavedTestCallbacks
{
public:
    static constexpr int headerHeight = 36;

    HearingTestsPanel();
    ~HearingTestsPanel() override;

    AccordionHeaderButton header{AccordionHeaderButton::PanelEdge::Bottom};
    std::unique_ptr<HomeScrollView> scrollView;
    std::unique_ptr<IconButtonComponent> refreshButton;

    /** The refresh button or its demonstration target was used. */
    std::function<void()> onRefresh;
    /** The header was clicked (only possible while it is interactive). */
    std::function<void()> onHeaderClicked;

    void setTitle(const juce::String& text) { header.titleLabel.setText(text); }
    void setHeaderInteractive(bool interactive);
    void setContentVisible(bool visible);
    bool isContentVisible() const noexcept { return contentVisible; }

    void registerDemoTargets(TargetRegistry& registry);

    void resized() override;
    void refreshThemeColours() override;

private:
    bool contentVisible = true;

    JUCE_DECLARE_WEAK_REFERENCEABLE(HearingTestsPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HearingTestsPanel)
};
