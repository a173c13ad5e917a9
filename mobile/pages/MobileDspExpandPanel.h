#pragma once
// The ADVANCED HEARING panel of the phone layout: the stereo-mode buttons (M/S, LRC, LRS) on the
// hearing-correction tree's "stereoMode", a preset stepper with its position bar, the INTENSITY
// and SMOOTH rows on macro knobs 2 and 3, the MS WIDTH / LOUD toggle card, the macro power toggle
// and PRESETS; in the bottom sheet's row layout a hearing-correction power toggle beside a title,
// a blurb and a status pill. Two glows behind it follow the metered input level and gain
// reduction (16 ms while showing, 500 ms hidden; timerCallback may be called directly).
// Parameter, state-tree and language callbacks may arrive on any thread; there the panel posts.

#include "common/LocaleListener.h"
#include "mobile/pages/MobileDspExpandablePanelBase.h"
#include "ui/theme/ThemeRefreshable.h"

#include "common/StateModel.h"

#include <array>
#include <functional>
#include <memory>

class HorizontalButton;
class MobileStepperComponent;
class ProcessorModels;
class PresetStepperComponent;
class TargetRegistry;
class ToggleIconButtonComponent;

class MobileDspExpandPanel : public MobileDspExpandablePanelBase,
                             public LocaleListener,
                             public juce::Timer,
                             public ParameterListener,
                             public Theme::ThemeRefreshable
{
public:
    static constexpr int kShowingRateMs = 16;
    static constexpr int kHiddenRateMs = 500;

    explicit MobileDspExpandPanel(ProcessorModels& models);
    ~MobileDspExpandPanel() override;

    std::function<void()> onLayoutChanged;
    std::function<void()> onPresetBrowserRequested;

    void setSheetRowLayout(bool enabled);
    void removePresetStepper();
    void setSheetTitle(const juce::String& text);
    void setSheetBlurb(const juce::String& text);
    void setSheetStatus(const juce::String& text, bool active);

    void updateSliderLabel(int macroIndex, const juce::String& displayName);
    void updateToggleLabel(int toggleIndex, const juce::String& displayName);
    void setMacroComponentsEnabled(bool enabled);
    void applySheetRowDescriptions();
    /** Identifiers pass through idFor when it is set. */
    void registerDemoTargets(TargetRegistry& registry,
                             const std::function<juce::String(const juce::String&)>& idFor = {});
    /** The height the sheet-row layout needs at this width. */
    int sheetContentHeight(int width) const;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void localeChanged() override;
    void parameterChanged(ParamId id, float newValue) override;
    void refreshThemeColours() override;
    void timerCallback() override;

    bool sheetRowLayout = false;
    juce::Font sheetTitleFont{18.0f, juce::Font::bold};
    juce::String sheetBlurb;
    juce::Rectangle<int> sheetBlurbBounds;
    juce::String sheetTitle;
    juce::Rectangle<int> sheetTitleBounds;
    juce::String sheetStatus;
    bool sheetStatusActive = true;
    juce::Rectangle<int> sheetStatusBounds;
    std::unique_ptr<ToggleIconButtonComponent> hearingPowerToggle;
    ProcessorModels& models;
    std::unique_ptr<PresetStepperComponent> presetStepper;
    std::unique_ptr<MobileStepperComponent> intensityRow, smoothRow, toggleRow;
    std::unique_ptr<ToggleIconButtonComponent> macroPowerToggle;
    std::unique_ptr<HorizontalButton> presetsButton;
    std::unique_ptr<HorizontalButton> stereoMsButton, stereoLrcButton, stereoLrsButton;
    int presetIndex = 0;
    int presetCount = 12;
    juce::Rectangle<float> presetBarBounds;
    std::array<float, 3> columnCentres{};
    bool wasShowing = false;
    std::array<float, 2> lastGlowAlphas{-1.0f, -1.0f};
    float levelDb = -100.0f;
    std::array<double, 2> levelCoefficients;
    float reductionDb = 0.0f;
    std::array<double, 2> reductionCoefficients;
    float levelGlowAlpha = 0.0f;
    float reductionGlowAlpha = 0.0f;
    float reductionAmount = 0.0f;
    bool laidOutExpanded = false;

protected:
    void expandedStateChanged() override;
    void headerVisibilityChanged() override;

private:
    void retime();
    void onPresetSelected(int index);
    void setStereoMode(int mode);
    void showStereoMode(int mode);
    void applyPresetPosition(int index, int count);
    void handleDescriptionToggled(MobileStepperComponent* row, bool opened);
    void sheetTextChanged(bool relayout);
    /** The parameter's value, or the fallback for one the parameters lack. */
    float rawValue(ParamId id, float fallback) const;
    /** The macro names and the stepper's position as the state now keeps them. */
    void followState();
    ParameterListening listening;  // the macro switches, the stereo mode and the correction's power
    StateListening stateListening; // the macro names and the stepper's position
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileDspExpandPanel)
};
