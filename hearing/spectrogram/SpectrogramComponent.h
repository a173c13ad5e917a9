#pragma once
// The live spectrogram: a stereo feed analysed by FFT into five channel spectra (sum, left, right,
// mid, side) on a logarithmic axis from 20 Hz to 20 kHz, smoothed in time, with a ring of past
// rows of the selected channel drawn as a box in a Classic (oblique) or a True 3D projection.
//
// Threads: every call but parameterChanged runs on the message thread, where the host also feeds
// pushSample (the audio thread fills a lock-free ring that the host drains). pushSample holds
// analysisLock and, inside it, briefly historyLock; paint takes historyLock only to copy rows.
// parameterChanged may arrive on any thread: off the message thread it only stores the value in
// an atomic slot and posts the change, which the message thread applies.

#include "ui/widgets/KitLookAndFeel.h"
#include "common/LocaleListener.h"
#include "common/ParameterModel.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class SpectrogramComponent : public juce::Component,
                             public juce::Timer,
                             public juce::Button::Listener,
                             public ParameterListener,
                             public Theme::ThemeRefreshable,
                             public LocaleListener,
                             private juce::AsyncUpdater
{
public:
    static constexpr int numChannels = 5;
    static constexpr int analysisTimerMs = 55;
    static constexpr float analysisFloorDb = -100.0f;
    static constexpr int defaultHistoryCapacity = 1080;
    static constexpr int defaultWidth = 340;
    static constexpr int defaultHeight = 250;

    enum ProjectionModel
    {
        Classic = 0,
        True3D = 1
    };

    enum ViewPlacementMode
    {
        EnvelopeGrid = 0,
        EnvelopeFit = 1,
        FrontGrid = 2,
        FrontAnchor = 3
    };

    /** The thirteen parameters the component follows, in the order the container registers them. */
    static const std::array<ParamId, 13>& listenedParameters();

    /** The precomputed projection of one paint: the fit of the box into the plot area and the
        cached terms of the True 3D model. */
    struct SpectrogramProjectionContext
    {
        juce::Rectangle<float> plotBounds;
        float boundsX = 0.0f, boundsY = 0.0f, boundsWidth = 0.0f, boundsHeight = 0.0f;
        float offsetX = 0.0f, offsetY = 0.0f;
        float fitScale = 1.0f;
        float referenceDb = -100.0f;
        float zOrigin = -0.5f;
        float historyDepth = 1.0f;
        float cameraDistance = 1.0f;
        int modelWidth = 1, modelHeight = 1;
        int model = True3D;
        float centreX = 0.0f, centreY = 0.0f, centreZ = 0.0f;
        float cosYaw = 1.0f, sinYaw = 0.0f, cosPitch = 1.0f, sinPitch = 0.0f, cosRoll = 1.0f, sinRoll = 0.0f;
        float referenceY = 0.0f;
        float interfaceScale = 1.0f;
        float textSize = 12.0f;
    };

    /** A projected model point: screen (or unscaled model-view) position and its depth. */
    struct ProjectedPoint
    {
        float x = 0.0f;
        float y = 0.0f;
        float depth = 0.0f;
    };

    /** The dB range box's look: only a chevron in a pill; the range shows in the pop-up list. */
    class ArrowOnlyComboBoxLookAndFeel : public KitLookAndFeel
    {
    public:
        void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                          int buttonW, int buttonH, juce::ComboBox&) override;
        void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
        void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                               bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                               const juce::String& shortcutKeyText, const juce::Drawable* icon,
                               const juce::Colour* textColour) override;
        juce::Font getPopupMenuFont() override;
    };

    SpectrogramComponent();
    ~SpectrogramComponent() override;

    // ---- Feed and analysis (message thread) --------------------------------------------------

    /** Appends one stereo pair; analyses a frame of the newest N samples every hopSize pairs. */
    void pushSample(float left, float right);
    /** Clears the analysis and the history when the value changes; runs or stops the timer. */
    void setEnabled(bool shouldBeEnabled);
    bool isAnalysisEnabled() const noexcept { return enabled; }
    void resetSpectrogramHistory();
    /** Order clamped to [10, 11]; the current order changes nothing, not even the window. */
    void setFFTSize(int order, juce::dsp::WindowingFunction<float>::WindowingMethod method);
    /** Rebuilds the window table for the current size with this method. */
    void rebuildWindow(int method);
    void setUseFixedWhiteText(bool useWhite);
    /** A smoothing time with its per-frame coefficient. */
    void setAveragingTime(float seconds);
    void setReleaseTime(float seconds);
    /** Stops following the parameters (the container binds them anew). */
    void removeSpectrogramParameterListeners();

    void parameterChanged(ParamId id, float newValue) override;
    void buttonClicked(juce::Button*) override;
    void timerCallback() override;
    void localeChanged() override;

    // ---- Rendering ---------------------------------------------------------------------------

    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void refreshThemeColours() override;

    /** The warp zone at the bottom left: (93, height - 25, 100 x 20). */
    juce::Rectangle<int> getWarpZone() const { return {93, getHeight() - 25, 100, 20}; }
    /** How far below the top of its zone the warp slider is placed. */
    static constexpr int warpSliderDrop = 4;
    /** Whether a pointer position (whole pixels) lies in the warp zone. */
    bool isInWarpZone(juce::Point<int> position) const;
    /** The plot area of the current size. */
    juce::Rectangle<float> getPlotArea() const;
    /** The part of the plot that something drawn over it hides (the container's open settings
        card), in this component's coordinates; no axis label is drawn into it. Empty: none. */
    void setLabelsCoveredArea(juce::Rectangle<int> area);
    juce::Rectangle<int> getLabelsCoveredArea() const noexcept { return labelsCoveredArea; }
    /** What the last paint drew, for tests and the benchmark's checks. */
    struct PaintReport
    {
        bool floorDrawn = false, gridDrawn = false, boxDrawn = false, axesDrawn = false;
        int slicesDrawn = 0;
        int sliceRecords = 0;
        int binStep = 0;
        std::vector<juce::String> levelLabels; // the level axis's values, drawn or thinned out
        struct DrawnLabel
        {
            juce::String text;
            juce::Rectangle<int> box; // the space the text itself takes on screen
        };
        std::vector<DrawnLabel> drawnLabels;               // every axis label drawn, in drawing order
        std::vector<juce::Rectangle<int>> depthLabelBoxes; // "50%", "100%"
        bool depthLabelsMoved = false;
        std::vector<int> drawnRows; // snapshot rows of the drawn slices, far to near
    };
    const PaintReport& getLastPaintReport() const noexcept { return lastPaint; }

    /** Bins between sampled points of a slice: about one per pixel of the front edge. */
    static int binStepFor(int bins, float frontEdgeLength);
    /** Opacity of a slice of this age (units of 179 rows) whose loudest point is peakDb. */
    float sliceAlpha(float age, float peakDb) const;

    // ---- Projection (pure, on the fields) ----------------------------------------------------

    float frequencyToSpectrogramProportion(float hz) const;
    ProjectedPoint projectSpectrogramLocalPointForView(float x, float levelDb, float z, int modelWidth, int modelHeight,
                                                       float referenceDb, float historyDepth, float yaw, float pitch,
                                                       float roll, float depth, float perspectiveAmount, int model,
                                                       int placementMode) const;
    juce::Point<float> projectSpectrogramPointFast(float x, float levelDb, float zWithOrigin,
                                                   const SpectrogramProjectionContext& context) const;
    /** The full projection of a model point with the context's model and the current view. */
    ProjectedPoint projectFull(float x, float levelDb, float z, const SpectrogramProjectionContext& context) const;
    /** Fills the context for the component's current size and fields. */
    SpectrogramProjectionContext buildProjectionContext() const;

    // ---- Fields ------------------------------------------------------------------------------

    int fftOrder = 10;
    int fftSize = 1024;
    int displayPointCount = 512;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::unique_ptr<juce::dsp::WindowingFunction<float>> window;
    int windowMethod = 2;
    std::array<std::vector<float>, numChannels> inputBuffers;
    std::array<std::vector<float>, numChannels> fftBuffers;
    std::array<std::vector<float>, numChannels> levelsDb;
    std::array<std::vector<float>, numChannels> envelopeDb;
    juce::CriticalSection historyLock;
    std::vector<std::vector<float>> historyRows;
    int historyWriteRow = 0;
    int historyFilledRows = 0;
    int historyCapacity = defaultHistoryCapacity;
    int historyVisibleRows = 360;
    int sampleWriteIndex = 0;
    int samplesSinceFrame = 0;
    double sampleRate = 44100.0;
    int selectedChannel = 0;
    float averagingTime = 0.3f;
    float attackTime = 0.01f;
    float releaseTime = 0.05f;
    float averagingCoeff = 0.05404055f;
    float attackCoeff = 0.81112444f;
    float releaseCoeff = 0.28346872f;
    bool enabled = true;
    std::array<std::unique_ptr<HorizontalButton>, numChannels> channelButtons;
    std::unique_ptr<ParameterHandle::SliderAttachment> warpAttachment;
    juce::ComboBox dbRangeBox;
    std::unique_ptr<ArrowOnlyComboBoxLookAndFeel> comboLookAndFeel;
    float dbFloor = -100.0f;
    float dbCeiling = 0.0f;
    float yawDegrees = -60.0f;
    float pitchDegrees = 25.0f;
    float rollDegrees = 0.0f;
    float viewDepth = 320.0f;
    float perspective = 1.15f;
    int projectionMode = True3D;
    int placement = EnvelopeGrid;
    float levelHeightScale = 1.0f;
    float sliceLineWidth = 0.45f;
    int sliceCount = 160;
    float fade = 1.0f;
    float intensity = 1.0f;
    juce::Slider warpSlider;
    float warpAmount = 0.0f;
    bool warpZoneHovered = false;
    std::vector<int> sampledBinIndices;
    std::vector<float> sampledBinPositions;
    int hopSize = 768;
    juce::CriticalSection analysisLock;
    /** The model whose language the channel buttons speak (the locale's without one). */
    const ParameterModel* parameters = nullptr;
    /** While it lives the component hears the listened parameters (the container makes it). */
    ParameterListening parameterListening;
    juce::Label titleLabel;
    bool controlRowVisible = true;
    bool titleVisible = true;
    bool embeddedFixedView = false;
    bool useFixedWhiteText = false;
    float historyDepthScale = 1.0f;
    float plotWidthScale = 0.9f;
    float plotHeightScale = 0.9f;
    float fixedViewScale = 1.02f;
    float fixedViewHeightFactor = 1.0f;

private:
    void handleAsyncUpdate() override;
    void applyParameter(int index, float value);
    void analyseFrame();
    void rebuildPointTable();
    void updateDisplayPoints(int channel);
    void pushHistoryRow();
    void clearAnalysis();
    void applyControlColours();

    // Rendering steps, each in the paint's current clip.
    void paintFloor(juce::Graphics&, const SpectrogramProjectionContext&);
    void paintGrid(juce::Graphics&, const SpectrogramProjectionContext&, const std::vector<float>& levels);
    void paintBoxOutline(juce::Graphics&, const SpectrogramProjectionContext&);
    void paintAxesAndLabels(juce::Graphics&, const SpectrogramProjectionContext&);
    void paintHistorySlices(juce::Graphics&, const SpectrogramProjectionContext&);
    juce::Point<float> screenPoint(float x, float levelDb, float z, const SpectrogramProjectionContext&) const;
    float levelToHeight(float levelDb, int modelHeight) const;

    float windowPower = 1.0f;
    std::vector<int> pointBins;      // per display point: the bin it reads, -1 above half the rate
    std::vector<float> pointWeights; // and the weight of the bin after it
    double pointTableRate = 0.0;
    int pointTableSize = 0;
    std::atomic<float> pendingValues[13];
    std::atomic<juce::uint32> pendingMask{0};
    std::vector<std::vector<float>> historySnapshot; // paint-local copy, kept for its capacity
    PaintReport lastPaint;
    juce::Rectangle<int> labelsCoveredArea;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SpectrogramComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpectrogramComponent)
};
