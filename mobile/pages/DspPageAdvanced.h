#pragma once
// The advanced page of the Sound page's bottom sheet: it owns the ADVANCED HEARING panel in its
// sheet-row form (header hidden, expanded, no preset stepper), gives it its title and blurb, and
// keeps its status caption in step with hearing correction, the limiter bypass, the global bypass
// and crossfeed. Parameter and language callbacks may arrive on any thread; there it only posts.

#include "common/LocaleListener.h"

#include "common/ParameterModel.h"

#include <functional>
#include <memory>

class MobileDspExpandPanel;
class MobileHeroPanel;
class ProcessorModels;

class DspPageAdvanced : public juce::Component, public LocaleListener, public ParameterListener
{
public:
    explicit DspPageAdvanced(ProcessorModels& models);
    ~DspPageAdvanced() override;

    std::function<void()> onLayoutChanged;
    std::function<void()> onPresetBrowserRequested;

    /** The caption key for the four switches (the first matching row of the chain table). */
    static const char* captionKey(bool bypassed, bool correctionOn, bool limiterActive, bool crossfeedOn);
    /** The parameter's raw value is above 0.5; `missing` without the parameters or that parameter. */
    static bool switchOn(const ParameterModel* parameters, ParamId id, bool missing);
    void refreshStatusCaption();
    void setHeroPanel(MobileHeroPanel* hero);

    void paint(juce::Graphics&) override {}
    void resized() override;
    void localeChanged() override;
    void parameterChanged(ParamId id, float newValue) override;

    ProcessorModels& models;
    juce::Component::SafePointer<juce::Component> heroPanel;
    std::unique_ptr<MobileDspExpandPanel> expandPanel;

private:
    void applySheetTexts();
    ParameterListening listening; // the four switches of the caption
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DspPageAdvanced)
};
