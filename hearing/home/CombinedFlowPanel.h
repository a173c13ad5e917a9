#pragma once
// The rounded panel that replaces the hearing-test home while the setup, test or results view is
// shown; it owns the hosted view. Its background is painted only in the wide layout and only when
// the host asks for it (the setup and results views).

#include "common/LocaleListener.h"
#include "hearing/home/StyledButton.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <functional>
#include <memory>

class TargetRegistry;

class CombinedFlowPanel : public RoundedPanelBase, public LocaleListener
{
public:
    CombinedFlowPanel();
    ~CombinedFlowPanel() override;

    LabelComponent titleLabel;
    std::unique_ptr<juce::Component> content;
    StyledButton backButton{"combinedFlowBack"};
    std::function<void()> onBackToHome;

    /** Removes and deletes the hosted view, then shows the new one (null leaves the panel empty). */
    void setContent(std::unique_ptr<juce::Component> view)
    {
        if (content != nullptr)
        {
            removeChildComponent(getIndexOfChildComponent(content.get()));
            content.reset();
        }
        content = std::move(view);
        if (content != nullptr)
        {
            addAndMakeVisible(*content);
            resized();
        }
    }
    void hideHeader()
    {
        headerShown = false;
        if (titleLabel.getParentComponent() != nullptr)
            titleLabel.setVisible(false);
        if (backButton.getParentComponent() != nullptr)
            backButton.setVisible(false);
        resized();
    }
    void setTitleText(const juce::String& text)
    {
        if (titleLabel.getParentComponent() != nullptr)
            titleLabel.setText(text);
    }
    void setFillWhenWide(bool fill)
    {
        fillWhenWide = fill;
        applyBackgroundRule();
    }

    bool isFillingWhenWide() const noexcept { return fillWhenWide; }
    /** True while the panel's background is left out. */
    bool isBackgroundLeftOut() const noexcept { return transparentBackground; }

    void registerDemoTargets(TargetRegistry& registry);

    void parentHierarchyChanged() override;
    void resized() override;
    void localeChanged() override;

private:
    void applyBackgroundRule();

    bool headerShown = false;
    bool fillWhenWide = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CombinedFlowPanel)
};
