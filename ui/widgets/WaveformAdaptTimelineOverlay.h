#pragma once

#include "common/LocaleListener.h"
#include "common/ParameterModel.h"
#include "common/VisualisationFeed.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TargetRegistry;

/** The adaptive-gain timeline overlay of the advanced desktop editor: a timeline of the adaptive
    output gain (read from the processor's adaptive state feed, one point per tick), below it a
    control strip of the adaptive-gain parameters (a main row, and with the advanced bands a
    dropdown band and two slider bands), and above the strip an evidence view of recorded
    engagement events. The owner lays it out through layoutControlStrip, layoutEvidenceView and
    updateControlStripVisibility and registers its 26 demonstration targets. The history reset
    writes the overlay's lane mark into the feed, so the lane's readers start afresh. */
class WaveformAdaptTimelineOverlay : public juce::Component,
                                     public juce::SettableTooltipClient,
                                     public Theme::ThemeRefreshable,
                                     public RoundedDropDownContainer::Listener,
                                     public ParameterListener,
                                     public LocaleListener,
                                     public juce::Timer
{
public:
    /** One parameter of the strip: a caption with the value and a horizontal slider bound to it. */
    class ControlSliderRow : public juce::Component
    {
    public:
        /** Bound to the handle's parameter (an empty handle leaves the slider unbound). */
        explicit ControlSliderRow(const ParameterHandle& parameter);
        ~ControlSliderRow() override;

        void setCaption(const juce::String& caption);
        const ParameterHandle& getBoundParameter() const noexcept { return parameter; }
        juce::Slider& getSlider() noexcept { return slider; }
        void applyThemeColours();

        void paint(juce::Graphics& g) override;
        void resized() override;

    private:
        ParameterHandle parameter;
        juce::String caption;
        juce::Slider slider;
        std::unique_ptr<ParameterHandle::SliderAttachment> attachment;
    };

    /** A caption and a drop-down list; the list's inner combo box is the demonstration target. */
    class ControlDropdownRow : public juce::Component
    {
    public:
        ControlDropdownRow();
        void setCaption(const juce::String& caption);
        RoundedDropDownContainer& getDropdown() noexcept { return dropdown; }
        juce::ComboBox& getComboBox() noexcept { return dropdown.getComboBox(); }
        void paint(juce::Graphics& g) override;
        void resized() override;

    private:
        juce::String caption;
        RoundedDropDownContainer dropdown;
    };

    /** The strip's surface; its corners are square while the overlay is collapsed. */
    class ControlStrip : public RoundedPanelBase
    {
    public:
        ControlStrip();
        bool hasRoundedCorners() const noexcept { return roundedCorners; }
        /** True when the setting changed. */
        bool setRoundedCorners(bool rounded);
    };

    /** Markers of recorded engagement events over the timeline, with a detail readout. */
    class EvidenceView : public juce::Component
    {
    public:
        EvidenceView();
        /** Adds a marker with its label at a horizontal position (0 to 1 of the width). */
        void addEvent(float position, const juce::String& label);
        /** Removes and deletes every marker and label, clears the events and hides the detail. */
        void clearEvents();
        int getEventCount() const noexcept { return eventCount; }
        size_t getMarkerCount() const noexcept { return markers.size(); }
        juce::Label& getDetail() noexcept { return detail; }
        void paint(juce::Graphics& g) override;
        void resized() override;

    private:
        std::vector<std::unique_ptr<juce::Component>> markers;
        std::vector<std::unique_ptr<juce::Label>> markerLabels;
        std::vector<float> eventPositions;
        int eventCount = 0;
        juce::Label detail;
    };

    /** Number of points of each history series. */
    static constexpr int historyLength = 240;
    static constexpr int historySeriesCount = 15;
    /** The baseline lengths the baseline list offers, in milliseconds. */
    static const std::array<float, 7>& baselineChoicesMs();

    /** `parameters` is the parameter model and `ring` the processor's adaptive state feed (either
        may be null); `lane` is 1 to 3 (any other value uses the feed's general mark). */
    WaveformAdaptTimelineOverlay(const ParameterModel* parameters, AdaptiveStateFeed* ring, int lane);
    ~WaveformAdaptTimelineOverlay() override;

    /** Runs when the reset button is clicked (the owner resets the adaptive gain). */
    std::function<void()> onResetAdaptiveGain;

    void layoutControlStrip();
    void layoutEvidenceView();
    void updateControlStripVisibility();
    void registerDemoTargets(TargetRegistry& registry);
    /** Resets the lane's history: the feed mark, the series, the evidence and the collapsed look. */
    void resetHistory();

    /** Shows or hides the advanced bands (strip 170 instead of 50 high). */
    void setAdvancedShown(bool shown);
    void setControlStripEnabled(bool enabled);

    // ---- members the layout, the visibility rules and the targets work on --------------------
    const ParameterModel* parameters = nullptr;
    AdaptiveStateFeed* timelineRing = nullptr;
    int lane = 1;

    std::unique_ptr<ControlStrip> controlStrip;
    std::unique_ptr<ToggleIconButtonComponent> levelingToggle;
    std::unique_ptr<juce::Label> statusDisplay;
    std::unique_ptr<ControlSliderRow> targetPercentRow, bendRow, grEvalsRow, maxDriveRow;
    std::unique_ptr<ToggleIconButtonComponent> resetButton;
    std::unique_ptr<ToggleIconButtonComponent> advancedToggle;
    std::unique_ptr<ToggleIconButtonComponent> collapseButton;
    std::unique_ptr<EvidenceView> evidenceView;
    std::unique_ptr<ToggleIconButtonComponent> evidenceToggle;
    std::unique_ptr<ControlSliderRow> grDbRow, peakThresholdRow, rampRateRow, evalIntervalRow, velocityFloorRow;
    std::unique_ptr<ControlSliderRow> weightA1MomentaryRow, weightBRmsRow, weightBMomentaryRow, weightCRmsRow,
        weightCMomentaryRow;
    std::unique_ptr<ControlDropdownRow> baselineDropdown;
    std::unique_ptr<ToggleIconButtonComponent> clampModeToggle;
    std::unique_ptr<ControlDropdownRow> shadowModeDropdown;

    std::mutex historyLock;
    bool evidenceShown = false;
    bool collapsed = false;
    bool advancedShown = false;
    bool levelingEnabled = false;
    bool controlStripEnabled = true;
    /** The timeline's two view modes (the gain ramp and the acceleration plot), set by the owner. */
    bool rampView = false;
    bool accelPlotView = false;
    /** The time inspected on the timeline, in seconds; -1 for none. */
    double inspectedTime = -1.0;

    /** The timeline's series (series 0 the live gain, series 1 the state code), its events and
        running figures, guarded by historyLock. */
    struct History
    {
        std::array<std::vector<float>, historySeriesCount> series;
        std::vector<juce::int64> events;
        int writePoint = 0;
        float peakGain = 0.0f;
        float lastStateCode = 3.0f;
        int pulseCount = 0;
        int lastEventPoint = -1;
        double gainSum = 0.0;
        int pointsRead = 0;
        juce::uint32 readPosition = 0;
        int selectedEvent = -1;
        int eventCounter = 0;
    };
    History history;

    /** The four main controls, then the ten advanced ones, in layout order. */
    std::array<ControlSliderRow*, 4> mainRows() const;
    std::array<ControlSliderRow*, 10> advancedRows() const;

    /** The down chevron (collapse) and the up chevron (expand) of the collapse button. */
    static juce::String collapseChevronSvg(bool up);

    // juce::Component and the listeners
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void dropdownChanged(RoundedDropDownContainer* source, int selectedIndex) override;
    void parameterChanged(ParamId id, float newValue) override;
    void localeChanged() override;
    /** Takes the newest point of the feed into the history (10 Hz while showing). */
    void timerCallback() override;
    void visibilityChanged() override;

private:
    void updateLocalizedText();
    void showDrive(float driveDb);
    void selectBaselineFromParameter();
    void resetHistorySeries();
    void applyEvidenceVisibility();
    juce::Rectangle<int> timelineArea() const;
    /** The parameter's handle; an empty one without a model. */
    ParameterHandle handleOf(ParamId id) const;

    juce::Component::SafePointer<WaveformAdaptTimelineOverlay> self;
    // Last, so that no parameter is heard once the overlay starts to go.
    ParameterListening listening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveformAdaptTimelineOverlay)
};
