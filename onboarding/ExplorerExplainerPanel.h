#pragma once
// The onboarding screen of the explorer explainer phase: three short feature items on what the
// product does for the listener's sound, then the choice between the essentials (simple) and the
// advanced (full) product mode. On the imported pathway the subtitle and the first and third
// items use other texts. Each button calls a callback the onboarding editor sets. Message thread;
// a language change from another thread is posted there.

#include "common/LocaleListener.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <functional>
#include <memory>

class TargetRegistry;

class ExplorerExplainerPanel : public RoundedPanelBase, public LocaleListener
{
public:
    /** One feature: an emoji in a 50 px column, a bold title and a wrapped description under it. */
    class FeatureItem : public juce::Component
    {
    public:
        explicit FeatureItem(juce::String iconText) : icon(std::move(iconText))
        {
            setInterceptsMouseClicks(false, false);
        }
        juce::String icon, title, description;
        void paint(juce::Graphics& g) override;
        juce::TextLayout makeDescriptionLayout(float width) const;
    };

    ExplorerExplainerPanel();
    ~ExplorerExplainerPanel() override;

    std::function<void()> onChooseEssentials;
    std::function<void()> onChooseAdvanced;

    void setImportPathway(bool imported);
    bool isImportPathway() const noexcept { return importPathway; }
    void applyTexts();
    void localeChanged() override;
    void registerDemoTargets(TargetRegistry& registry);
    void resized() override;

    bool isTransparent() const noexcept { return transparentBackground; }
    float getBorderThickness() const noexcept { return borderThickness; }

    juce::Label titleLabel, subtitleLabel;
    std::unique_ptr<FeatureItem> hearingItem, soundItem, anytimeItem;
    juce::Label modeTitleLabel, essentialsDescription, advancedDescription;
    std::unique_ptr<HorizontalButton> essentialsButton, advancedButton;

    /** The height a label's text needs at the label's width (wrapped by word), plus its borders
        and 4. */
    static int wrappedLabelHeight(const juce::Label& label, int width);

private:
    bool importPathway = false;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ExplorerExplainerPanel)
};
