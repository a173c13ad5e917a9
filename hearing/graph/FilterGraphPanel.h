#pragma once
// The response graph of the hearing correction: one data set per view (the target response the
// correction aims at, the response of the filter designed or of its impulse response, and the
// hearing test it comes from), drawn over a GridComponent that fills the panel. The view is the
// hearing-correction parameter "filterGraphData", so every graph bound to the hearing correction
// follows a choice made in any of them; "htMode" and the state properties "htProfile0Name" and
// "htProfile1Name" drive a caption naming the profiles; "gridWarp" drives the grid's warp.
//
// With a ConvolutionProcessor the panel pulls the three data sets whenever the processor reports
// a finished design; owners without one feed data sets through setGraphData. A preview panel
// (cards that show a graph of their own) listens to no parameter and switches its view itself; a
// graph given no parameter model (one that shows another stage's data, the post-DSP EQ's) follows
// nothing of the hearing correction at all.
//
// Its controls come in two forms: the header bar (view pills, L and R toggles, a lock slot) or,
// after setInPlotChrome, a small view chip inside the plot with an optional gear that opens a
// popover holding the same controls.

#include "common/LocaleListener.h"
#include "hearing/graph/GraphCard.h"
#include "hearing/graph/GraphHeaderBar.h"
#include "processor/HearingProfileSlots.h"
#include "ui/widgets/GridComponent.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class ConvolutionProcessor;
class TargetRegistry;

class FilterGraphPanel : public GraphCard,
                         public ParameterListener,
                         public Theme::ThemeRefreshable,
                         public LocaleListener
{
public:
    enum GraphDataType
    {
        targetResponse = 0,
        filterResponse = 1,
        hearingTest = 2
    };

    struct GraphDataSet
    {
        std::vector<float> frequencies; // Hz, ascending as delivered
        std::vector<float> left;        // dB
        std::vector<float> right;       // dB
        juce::String label;
        bool valid = false; // all three are non-empty
    };

    /** parameters: the model whose hearing correction the graph follows (it outlives the panel),
        or null for a graph of another stage's data. */
    FilterGraphPanel(const ParameterModel* parameters, ConvolutionProcessor* processor, bool previewMode);
    ~FilterGraphPanel() override;

    /** Called with the new view after every change of the current view. */
    std::function<void(int)> onViewChanged;

    // ---- data and view ----
    void setGraphData(int type, const std::vector<float>& frequencies, const std::vector<float>& left,
                      const std::vector<float>& right, const juce::String& label);
    /** Pulls target, filter (or impulse) and hearing-test data from the processor, then
     *  updateCurrentDisplay. Nothing without a processor or before its first design. */
    void updateFilterResponse();
    /** Copies the current view's data set for drawing and fits the value axis to it (unless the
     *  grid is locked). */
    void updateCurrentDisplay();
    void setVisibleChannels(bool left, bool right);
    /** The owner-side view switch (clamped to 0..2); a locked range survives it. */
    void setCurrentView(int index);
    int getCurrentView() const noexcept { return currentView; }
    void requestProfileNamesUpdate();
    void registerDemoTargets(TargetRegistry& registry);

    /** The magnitude response of an impulse response: an FFT of at least 2048 points (the
     *  smallest power of two not below the length), bins 0 .. N/2 at rate / N Hz apart, in dB
     *  with a floor of -200 dB. Empty for no samples or a rate that is not above 0. */
    static void computeIRFrequencyResponse(const std::vector<float>& samples, float sampleRate,
                                           std::vector<float>& frequencies, std::vector<float>& db);

    // ---- controls (header bar and in-plot chrome) ----
    /** A view chosen by the user: clamped to the pills shown, then written to "filterGraphData"
     *  (only when it differs); the view follows when the change comes back. A preview panel, or one
     *  without the hearing correction, switches directly. */
    void applyViewFromUser(int index);
    void syncViewControls();
    /** The three view names, in view order, in the current language. */
    juce::StringArray viewLabels() const;
    void setShowHeaderControls(bool show);
    void setVisibleViewCount(int count);
    void setHeaderLayoutMode(int mode);
    void setLargeHeaderPills();
    void setInPlotChrome();
    void ensureInPlotChrome();
    void setShowSettingsButton(bool show);
    void layoutInPlotChrome();

    // ---- state read by owners and tests ----
    GridComponent& getGrid() noexcept { return grid; }
    GraphHeaderBar& getHeaderBar() noexcept { return header; }
    const GraphDataSet* getDataSet(int type) const;
    const std::vector<float>& getDisplayFrequencies() const noexcept { return displayFrequencies; }
    const std::vector<float>& getDisplayLeft() const noexcept { return displayLeft; }
    const std::vector<float>& getDisplayRight() const noexcept { return displayRight; }
    bool isShowingLeft() const noexcept { return showLeft; }
    bool isShowingRight() const noexcept { return showRight; }
    bool isPreview() const noexcept { return previewMode; }
    bool isInPlotChrome() const noexcept { return inPlotChrome; }
    bool isPopoverOpen() const noexcept { return popoverOpen; }
    const juce::String& getCaptionText() const noexcept { return captionText; }
    /** The range the last automatic fit asked the grid for (before the grid's step widened it). */
    juce::Range<float> getAutoRange() const noexcept { return {autoRangeMin, autoRangeMax}; }
    juce::Rectangle<int> getCaptionBounds() const noexcept { return captionBounds; }

    /** The in-plot chrome, null until ensureInPlotChrome. */
    struct Chrome;
    Chrome* getChrome() noexcept { return chrome.get(); }

    void visibilityChanged() override;
    void resized() override;
    void refreshThemeColours() override;
    void parameterChanged(ParamId id, float newValue) override;
    void localeChanged() override;

private:
    /** Draws the curves and the caption over the grid and under the controls, so the in-plot
     *  chip and popover stay readable. Takes no clicks. */
    class CurveLayer : public juce::Component
    {
    public:
        explicit CurveLayer(FilterGraphPanel& panel);
        void paint(juce::Graphics& g) override;

    private:
        FilterGraphPanel& owner;
    };

    void paintCurves(juce::Graphics& g);
    void updateProfileNames();
    void layoutPlotNamesCaption();
    void applyChannels(bool left, bool right);
    void placeLockButton();
    int headerPillCount() const;
    void paintChannelCurves(juce::Graphics& g);
    void paintHearingTest(juce::Graphics& g);

    const ParameterModel* const parameters;
    /** The slots' names, which the caption follows. */
    std::unique_ptr<HearingProfileSlots::Watch> slotWatch;
    ConvolutionProcessor* processor = nullptr;
    const bool previewMode;

    GridComponent grid;
    CurveLayer curves{*this};
    GraphHeaderBar header;
    std::unique_ptr<Chrome> chrome;

    std::map<int, GraphDataSet> dataSets;
    int currentView = 0;
    std::vector<float> displayFrequencies, displayLeft, displayRight;
    bool showLeft = true, showRight = true;

    juce::String profileName0, profileName1, captionText;
    bool twoProfiles = false;
    juce::Rectangle<int> captionBounds;

    float lastPeak = 0.0f, autoRangeMin = -2.0f, autoRangeMax = 10.0f;

    int visibleViewCount = 0;
    bool showHeaderControls = true;
    bool inPlotChrome = false;
    int headerLayoutMode = GraphHeaderBar::automatic;
    bool showViewChip = false, showSettingsButton = false, popoverOpen = false;

    // Last, so that no parameter is heard once the panel starts to go.
    ParameterListening listening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilterGraphPanel)
};
