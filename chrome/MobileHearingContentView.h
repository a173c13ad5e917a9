#pragma once
// The hearing overview of the phone-style layout: a rounded card with three short paragraphs
// (hearing test, device setup, learning material) stacked from the top. No controls; the layout
// shell owns it and decides where it is shown.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

class MobileHearingContentView : public RoundedPanelBase, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    MobileHearingContentView();
    ~MobileHearingContentView() override;

    juce::Label& getHearingTestLabel() noexcept { return hearingTestLabel; }
    juce::Label& getSetupLabel() noexcept { return setupLabel; }
    juce::Label& getLearnLabel() noexcept { return learnLabel; }

    void paintContent(juce::Graphics&) override {}
    void refreshThemeColours() override;
    /** Any thread; a refresh that arrives while one runs is dropped. */
    void localeChanged() override;
    void resized() override;

private:
    juce::Label hearingTestLabel, setupLabel, learnLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileHearingContentView)
};
