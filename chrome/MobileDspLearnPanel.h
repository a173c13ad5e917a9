#pragma once
// The LEARN card at the bottom of the Sound home page: a section title over one card button that
// opens the guided walkthroughs and tutorials (through its chevron zone or a left swipe).

#include "common/LocaleListener.h"
#include "ui/theme/ThemeFollowing.h"
#include "chrome/NavigationCardButton.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <functional>
#include <memory>

class MobileDspLearnPanel : public RoundedPanelBase, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    MobileDspLearnPanel();
    ~MobileDspLearnPanel() override;

    std::function<void()> onOpenLearn;

    void refreshLocaleStrings();
    NavigationCardButton& getCard() noexcept { return *card; }
    juce::Rectangle<int> getTitleArea() const noexcept { return titleArea; }
    const juce::String& getSectionTitle() const noexcept { return sectionTitle; }

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    void localeChanged() override;

private:
    juce::String sectionTitle;
    std::unique_ptr<NavigationCardButton> card;
    juce::Rectangle<int> titleArea;

    // Last but the leak detector, so that no theme change reaches the view once it starts to go.
    Theme::ThemeFollowing themeFollowing{[this] { refreshThemeColours(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileDspLearnPanel)
};
