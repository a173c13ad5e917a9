#pragma once
// The phone-style layout's main sound panel: three mood buttons with an armed Save, the two
// macro rows on macro knobs 0 and 1, the preset row over the listener's preset slots (its pill
// switches output leveling), and the mood scale, over two glows that follow the metered output
// level and gain reduction. It starts in a card layout; the Sound page host switches it to the
// single-column sheet-row layout right after creating it.
//
// Everything runs on the message thread. Parameter, state-tree, router and language callbacks
// may arrive on any thread; there the panel only posts to the message thread, guarded by a safe
// pointer. The timer (16 ms showing, 500 ms hidden), the 500 ms mood hold and the 12 s Save
// timeout read an injectable clock; timerCallback may be called directly.

#include "common/LocaleListener.h"
#include "processor/ParameterRouter.h"
#include "ui/widgets/PresetStepperEntry.h"
#include "ui/widgets/RoundedPanelBase.h"

#include "common/StateModel.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class ProcessorModels;
class TargetRegistry;
class MobileStepperComponent;
class ToggleIconButtonComponent;
class InlineWarningLink;
class MobileMeterReadoutComponent;

class MobileDspMainPanel : public RoundedPanelBase,
                           public juce::Timer,
                           public LocaleListener,
                           public ParameterListener,
                           public ParameterRouter::Listener
{
public:
    /** Milliseconds since the epoch. */
    using Clock = std::function<juce::int64()>;

    /** The slot presets the preset row steps through, read from an assignment file against a
        full-state folder, and the quick positions of its curated list. */
    struct SlotPresets
    {
        std::vector<PresetStepperEntry> entries;
        std::vector<int> quickIndices; // positions in entries, before dropping those past its end
        bool readable = false;         // the file was an object with a "slots" array
    };
    /** Reads the assignment file. A preset name that is not a plain file name (a separator, "..",
        an absolute path) is skipped like a preset without a file. */
    static SlotPresets readSlotPresets(const juce::File& assignmentFile, const juce::File& fullStateFolder);

    /** Where the mood scale's captions (calm, natural, intense) are painted above its bar: the
        ends 72 px about the bar's ends, the middle one the room between them. */
    static juce::Rectangle<float> moodCaptionArea(juce::Rectangle<float> bar, float top, float height, int index);

    static constexpr int kMoodHoldMs = 500;
    static constexpr juce::int64 kSaveTimeoutMs = 12000;
    static constexpr int kShowingRateMs = 16;
    static constexpr int kHiddenRateMs = 500;

    explicit MobileDspMainPanel(ProcessorModels& models, Clock clock = {});
    ~MobileDspMainPanel() override;

    // ---- host callbacks --------------------------------------------------------------------
    std::function<void()> onLayoutChanged;
    std::function<void()> onWarningLinkClicked;
    std::function<void(int)> onSaveMoodRequested;
    std::function<void(int)> onMoodActivated;
    /** Shows a text beside a component of the panel in the host's tooltip. */
    std::function<void(const juce::String& text, juce::Component* anchor)> onTooltipRequested;

    // ---- host setters ----------------------------------------------------------------------
    void setSheetRowLayout(bool shouldUseSheetRows);
    bool isSheetRowLayout() const noexcept { return sheetRowLayout; }
    void setSheetTitle(const juce::String& title);
    void setSheetBlurb(const juce::String& blurb);
    void setMoodRowExpanded(bool expanded);
    /** Sheet rows: the DRIVE and CORRECTION descriptions, the preset row's title and description
        items; the mood row description is built again on its next use. */
    void applySheetRowDescriptions();
    /** The mood row description laid out for a width (null at 1 px or less). The layout is the
        panel's and stays valid until a call with another width or a change of the texts. */
    const juce::TextLayout* sheetDescriptionLayoutForWidth(float width) const;
    /** Installs (or, with null, removes) the overlay that blocks the panel while the audio engine
        stabilises. While it exists and is visible it covers the whole panel, in front of every
        other child; showing or hiding it lays the panel out again. */
    void setWarmupOverlay(std::unique_ptr<juce::Component> overlay);

    // ---- moods and Save --------------------------------------------------------------------
    void activateMood(int mood);
    void disarmSave();
    void handleArmedMoodSelection(int mood);
    void setActiveMoodIndex(int mood);
    void triggerConfirmFlash(int mood);
    void syncMoodButtonsByStateMatch();
    void syncMoodButtonsFromVTS();
    /** The Save button's click: arms, or disarms when armed. */
    void toggleSave();

    // ---- macro and drive state -------------------------------------------------------------
    /** Index 0 relabels the DRIVE row from the state property "macro_display_name_0" (the given
        name is not used); index 1 the CORRECTION row with the given name. Any thread. */
    void updateSliderLabel(int macroIndex, const juce::String& displayName);
    juce::String getMacroOneDisplayLabel() const;
    /** The DRIVE row's label and, while the DRIVE macro moves "drive" alone, its effective-drive
        line: "drive" plus the macro's offset (0 to 20 dB), and with input leveling on the adaptive
        drive after an "A". */
    void refreshEffectiveDriveDisplay();
    /** Follows the hearing correction's power (only where the parameters hold
        "hearingCorrectionEnabled"), or stops following it. */
    void followCorrection(bool follow);
    /** In the sheet rows, a CORRECTION row whose hearing correction is off shows a note. */
    void syncCorrectionRowFromState();
    /** True when exactly one enabled slot of macro knob 0 has a target, and it is "drive". */
    bool isPureDriveMacro() const;
    void setMacroComponentsEnabled(bool enabled);
    void setLowDriveHintVisible(bool visible);

    /** Enters the panel and its controls as demonstration targets; identifiers pass through
        idFor when it is set. */
    void registerDemoTargets(TargetRegistry& registry,
                             const std::function<juce::String(const juce::String&)>& idFor = {});

    /** Records where the preset row stands and stores it in the main state tree. */
    void updateStepperPosition(int index, int count);

    // ---- juce::Component, RoundedPanelBase, listeners --------------------------------------
    void paintContent(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void localeChanged() override;
    void parameterChanged(ParamId id, float newValue) override;
    void routerStateChanged() override;
    void timerCallback() override;

    // ---- state (read by tests and the sheet host) ------------------------------------------
    ProcessorModels& models;
    ParameterRouter* router = nullptr;

    bool sheetRowLayout = false;
    juce::String sheetTitle, sheetBlurb;
    juce::Rectangle<int> titleArea, blurbArea, moodDescriptionArea;
    bool moodRowExpanded = false;
    juce::Rectangle<float> chevronArea, scaleLabelArea, scaleBarArea;
    std::unique_ptr<InlineWarningLink> warningLink;
    bool warningShown = false;
    juce::Font titleFont{18.0f, juce::Font::bold};

    std::array<std::unique_ptr<ToggleIconButtonComponent>, 3> moodButtons;
    std::unique_ptr<ToggleIconButtonComponent> saveButton;
    std::array<std::unique_ptr<ToggleIconButtonComponent>, 3> saveToMoodButtons;
    bool saveArmed = false;
    juce::int64 saveArmedAtMs = 0;
    float flashAmount = 0.0f;
    int flashIndex = -1;

    std::unique_ptr<MobileStepperComponent> macroOneRow, macroTwoRow, presetRow;
    std::unique_ptr<MobileMeterReadoutComponent> meterReadout;
    std::unique_ptr<juce::Component> warmupOverlay;

    int pendingMoodIndex = -1;
    juce::int64 pendingMoodSinceMs = 0;
    int stepperPosition = 0;
    int stepperCount = 1;
    bool lowDriveHintVisible = false;
    bool macroComponentsEnabled = true;
    bool lastShowing = false;

    float smoothedLevelDb = -60.0f, smoothedReductionDb = 0.0f;
    float levelAttack = 0.25f, levelRelease = 0.08f, reductionAttack = 0.3f, reductionRelease = 0.1f;
    float levelGlowAlpha = 0.1f, reductionGlowAlpha = 0.0f, reductionGlowPulse = 0.0f;
    float lastPaintedLevelAlpha = -1.0f, lastPaintedReductionAlpha = -1.0f;

    mutable juce::TextLayout moodDescriptionLayout;
    mutable float moodDescriptionWidth = -1.0f;
    mutable bool moodDescriptionValid = false;
    mutable juce::Colour moodDescriptionColour; // the text colour it was built in (the theme's)

    bool correctionFollowed = false;
    bool driveLabelApplied = false, driveNoteCleared = false;
    juce::String lastDriveLabel, lastDriveNoteText;

private:
    /** Lays the panel out again whenever the overlay is shown or hidden. */
    struct OverlayWatcher : juce::ComponentListener
    {
        explicit OverlayWatcher(MobileDspMainPanel& p) : panel(p) {}
        void componentVisibilityChanged(juce::Component&) override { panel.resized(); }
        MobileDspMainPanel& panel;
    };

    void layoutChildren();
    juce::int64 nowMs() const;
    void fillPresetRowFromAssignmentFile();
    void restoreStoredStepperPosition();
    void moveRowTo(int position);
    void setMoodParameters(int mood);
    void chooseTimerRate();
    void applyWarningRule();
    void applyFactoryDriveWarningText();
    void applyStepperRowLayout(MobileStepperComponent* row);
    void closeRowDescription(MobileStepperComponent& row);
    void handleRowExpansion(MobileStepperComponent* row, bool opened);
    void relayoutAndNotify();
    /** Title and blurb: an emptiness change relays out the sheet rows, any other change repaints. */
    void setSheetText(juce::String& field, const juce::String& value);
    bool lowDriveRule() const;
    int buttonIndex(const juce::Component* c) const;
    float parameterPlain(ParamId id, float fallback) const;
    /** The name of macro 0 or 1 changed in the state. */
    void macroNameChanged(int index);

    Clock clock;
    OverlayWatcher overlayWatcher{*this};
    ParameterListening listening;                // kListenedParameters, while the panel lives
    ParameterListening correctionListening;      // "hearingCorrectionEnabled" while followed
    std::array<StateListening, 2> nameListening; // the names of macros 0 and 1
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileDspMainPanel)
};
