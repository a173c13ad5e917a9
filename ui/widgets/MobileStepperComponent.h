#pragma once

#include "common/ParameterModel.h"
#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/PresetStepperEntry.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ScrollingNameLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

/** The stepper from which the phone-style sound pages are built: one value with circular minus
    and plus buttons (press, hold to repeat, move off to cancel), a direct text entry on a
    double-click, bound to a parameter by its handle or holding a value of its own.

    Presentations, chosen once by the owning page: value (the default), toggle (ON/OFF), segment
    (a row of circular options), list (previous and next walk a list of preset files and
    soft-load the chosen one; preset-list mode adds a curated/all browser and a MODERN/CLASSICAL
    pill), dual toggle (two ON/OFF buttons bound to two boolean parameters) and manual value
    (value mode without a parameter). Each is laid out as a tile (label on top, buttons in the
    middle, value below) or as a row (label at the left, value and buttons at the right, an
    optional chevron that expands a description below the line); the preset row is the row form
    of the preset list.

    Configuration members are public: owners set them after construction and then call
    updateValueText (texts) or resized (layout); the setters below store, refresh and repaint.
    Everything runs on the message thread, except the parameter listeners, which only post to it.
    The press and long-press times read an injectable clock (setClock). */
class MobileStepperComponent : public RoundedPanelBase,
                               public Theme::ThemeRefreshable,
                               public LocaleListener,
                               public juce::Timer
{
public:
    /** One option of segment mode: its label and the parameter value (real units) it selects. */
    struct SegmentOption
    {
        juce::String label;
        float value = 0.0f;
    };

    /** Hears the bound parameter; posts updateValueText to the message thread. */
    class ParamListener : public ParameterListener
    {
    public:
        explicit ParamListener(MobileStepperComponent* ownerToUse) : owner(ownerToUse) {}
        void parameterChanged(ParamId id, float newValue) override;

    private:
        MobileStepperComponent* owner;
    };

    /** Hears the two dual-toggle parameters; posts a repaint to the message thread. */
    class DualToggleListener : public ParameterListener
    {
    public:
        explicit DualToggleListener(MobileStepperComponent* ownerToUse) : owner(ownerToUse) {}
        void parameterChanged(ParamId id, float newValue) override;

    private:
        MobileStepperComponent* owner;
    };

    /** Milliseconds of a steady clock. */
    using Clock = std::function<juce::int64()>;

    /** Auto-repeat step factors by repeat count (0 to 9). */
    static constexpr float kRepeatStepMultipliers[10] = {1.0f, 1.0f, 1.0f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f};
    static constexpr int kFirstRepeatDelayMs = 400;
    static constexpr juce::int64 kLongPressMs = 500;
    static constexpr juce::int64 kFastAfterMs = 1200;
    static constexpr float kDragCancelMargin = 8.0f;

    MobileStepperComponent();
    ~MobileStepperComponent() override;

    /** Replaces the clock (default: juce::Time::getMillisecondCounterHiRes in milliseconds). */
    void setClock(Clock newClock);

    // ---- callbacks ---------------------------------------------------------------------------
    std::function<void(MobileStepperComponent*, bool)> onExpandedChanged;
    /** After the list position changed and its entry was loaded (list mode), and after a switch
        of the preset browser. Not called when the entry's soft load failed. */
    std::function<void(int, const PresetStepperEntry&)> onListIndexChanged;
    std::function<void(bool)> onModernToggled;
    /** On release after a press of at least 500 ms on the value area. */
    std::function<void(MobileStepperComponent*)> onValueLongPress;

    // ---- binding -----------------------------------------------------------------------------
    /** Binds the list to the trees its chosen preset soft-loads into (list mode); drops an
        earlier parameter binding and leaves manual-value mode. */
    void attachToPresets(const ParameterModel& parameters);
    /** Binds one parameter by its handle, and keeps the handle (an empty one binds nothing). */
    void attachToParameter(const ParameterHandle& handle);

    /** The bound parameter's handle (empty when none is bound). */
    ParameterHandle boundParameter;
    juce::RangedAudioParameter* parameter = nullptr;

    // ---- texts -------------------------------------------------------------------------------
    void setLabel(const juce::String& text);
    void setSecondaryValueText(const juce::String& text);
    void setPresetRowHint(const juce::String& hint);

    juce::String labelText; // in list mode the current entry's display name
    juce::String valueText; // in list mode the position text ("3 / 12")
    juce::String unitSuffix;
    int decimalPlaces = 2;
    std::function<juce::String(float)> valueFormatter;
    juce::String secondaryValueText;

    // ---- presentation ------------------------------------------------------------------------
    float stepSize = 0.05f;
    bool toggleMode = false;
    bool listMode = false;
    bool segmentMode = false;
    bool dualToggleMode = false;
    bool bipolar = false;
    bool compactLayout = false;
    bool manualValueMode = false;
    bool rowLayout = false;
    bool expanded = false;
    float rowButtonSize = 0.0f; // 0 or less: 36 (28 and 30 for the preset row's pill and switch)
    bool chevronHovered = false;
    juce::String rowDescription;
    juce::String dualDescriptionA, dualDescriptionB;
    std::vector<std::pair<juce::String, juce::String>> descriptionSections; // (title, body)
    juce::Rectangle<float> chevronBounds;
    juce::Rectangle<float> descriptionBounds;
    bool showsSubLabel = false; // read-only row: sub-label line, dimmed step buttons that do nothing
    juce::String subLabelText;
    juce::Rectangle<float> secondaryTextBounds;
    bool presetRowLayout = false;
    juce::String presetRowTitle;
    juce::String presetRowHint;
    juce::String positionDisplayText;
    juce::String secondaryTextOneLine;
    juce::Rectangle<float> positionTextBounds;

    // ---- fonts (one per text role) -----------------------------------------------------------
    juce::Font descriptionFont{15.0f};
    juce::Font descriptionTitleFont{15.0f, juce::Font::bold};
    juce::Font rowLabelFont{16.0f};
    juce::Font rowSecondaryFont{16.0f, juce::Font::bold};
    juce::Font rowTitleFont{14.0f, juce::Font::bold};
    juce::Font tileLabelFont{14.0f, juce::Font::bold};
    juce::Font compactLabelFont{12.0f};
    juce::Font toggleTextFont{13.0f, juce::Font::bold};
    juce::Font toggleValueFont{22.0f, juce::Font::bold};
    juce::Font segmentFont{11.0f, juce::Font::bold};
    juce::Font listPositionFont{14.0f, juce::Font::bold};
    juce::Font secondaryLine1Font{12.0f, juce::Font::bold};
    juce::Font secondaryLine2Font{10.0f, juce::Font::bold};
    juce::Font subLabelFont{10.5f, juce::Font::bold};
    juce::Font presetNameFont{15.0f, juce::Font::bold};
    juce::Font presetPositionFont{10.5f};

    // ---- manual value and ranges -------------------------------------------------------------
    void setManualValue(float value, juce::NotificationType notification);
    void setManualRange(float min, float max, float interval);
    void setCustomRange(float start, float end);

    float manualValue = 0.0f;
    float manualMin = 0.0f, manualMax = 1.0f;
    float manualInterval = 0.0f; // 0 or less: no grid
    /** After a user step in manual-value mode (never after setManualValue). */
    std::function<void(float)> onManualValueChanged;
    bool useCustomRange = false;
    float customRangeStart = 0.0f, customRangeEnd = 1.0f;

    // ---- segment mode ------------------------------------------------------------------------
    std::vector<SegmentOption> segmentOptions;
    int selectedSegment = 0;
    std::vector<juce::Rectangle<float>> segmentBounds;

    // ---- list mode ---------------------------------------------------------------------------
    void setListMode(bool enabled);
    void setListIndex(int index);
    void setDirectEntryEnabled(bool enabled);

    std::vector<PresetStepperEntry> listEntries;
    int listIndex = -1;
    bool listActive = true; // false dims the list controls: the entry is not the sound in use
    bool directEntryEnabled = true;
    ScrollingNameLabel presetNameLabel;

    // ---- preset-list mode --------------------------------------------------------------------
    /** Preset-list mode on: all entries and the positions of the curated ones (invalid positions
        dropped; none left means every entry). Selects the second curated preset. */
    void setPresetBrowserSource(const std::vector<PresetStepperEntry>& entries, const std::vector<int>& curated);
    /** Curated (false) or all presets (true); collapsing moves to the nearest curated preset and
        loads it, expanding loads nothing. */
    void setPresetBrowserExpanded(bool shouldBeExpanded);
    /** Rebuilds listEntries and selects the entry nearest to a position of the full list; loads
        nothing and calls nothing. */
    void rebuildPresetBrowserEntries(int targetAllIndex);
    void notifyCurrentPresetChanged();
    void setModernSelected(bool selected);
    void setPresetRowLayout(bool enabled);

    bool presetBrowserMode = false;
    bool presetBrowserExpanded = false;
    bool modernSelected = true;
    int browserAllIndex = 0;
    std::vector<PresetStepperEntry> presetBrowserEntries;
    std::vector<int> curatedIndices;

    // ---- icons -------------------------------------------------------------------------------
    std::unique_ptr<juce::Drawable> chevronDownIcon, chevronUpIcon, chevronLeftIcon, chevronRightIcon;
    std::unique_ptr<juce::Drawable> listExpandIcon, listCollapseIcon;
    /** Tinted copies by (icon, ARGB); never more than 128, emptied on every theme change. */
    std::map<std::pair<juce::Drawable*, juce::uint32>, std::unique_ptr<juce::Drawable>> tintedIconCache;

    /** The SVG document of an icon: an invisible 24 by 24 box, then one path per path data, all
        in the icon source colour (Transport::ICON_SVG_SOURCE). */
    static juce::String makeIconSvg(std::initializer_list<const char*> pathData);

    // ---- localised texts (localeChanged) -----------------------------------------------------
    juce::String onText, offText, modernText, classicalText, curatedText, allText;

    // ---- dual-toggle mode --------------------------------------------------------------------
    void setDualToggleParameters(const ParameterHandle& a, const ParameterHandle& b);
    void setDualToggleLabels(const juce::String& labelA, const juce::String& labelB);

    juce::String dualLabelA, dualLabelB;
    ParameterHandle dualHandleA, dualHandleB;
    juce::RangedAudioParameter* dualParameterA = nullptr;
    juce::RangedAudioParameter* dualParameterB = nullptr;
    std::unique_ptr<juce::ToggleButton> dualToggleButtonA, dualToggleButtonB;
    std::unique_ptr<ParameterHandle::ButtonAttachment> dualAttachmentA, dualAttachmentB;

    // ---- layout ------------------------------------------------------------------------------
    void setRowLayout(bool enabled);
    void setRowButtonSize(float size);
    void setRowDescription(const juce::String& description);

    juce::Rectangle<float> labelBounds, minusBounds, plusBounds, previousBounds, nextBounds, browserToggleBounds,
        modernPillBounds, valueBounds, secondaryValueBounds, toggleBounds, dualToggleBoundsA, dualToggleBoundsB,
        dualLabelBoundsA, dualLabelBoundsB;

    // ---- input state -------------------------------------------------------------------------
    bool minusHovered = false, plusHovered = false, browserToggleHovered = false, modernPillHovered = false;
    bool minusPressed = false, plusPressed = false; // also previous and next
    int repeatDirection = 0;
    int repeatCount = 0;
    juce::int64 pressStartMs = 0;
    bool fastRepeat = false;
    bool valuePressed = false;
    juce::int64 valuePressStartMs = 0;

    std::unique_ptr<juce::Label> valueLabel;
    std::unique_ptr<juce::TextEditor> directEditor;
    ParamListener paramListener{this};
    DualToggleListener dualToggleListener{this};
    /** The trees a chosen preset soft-loads into (list mode). */
    const ParameterModel* presetModel = nullptr;

    // ---- value -------------------------------------------------------------------------------
    /** One step: direction -1 or +1 (0 in toggle mode), by `step`, snapped to a grid of
        `snapStep` from the range start. */
    void stepValue(int direction, float step, float snapStep);
    /** One list step with wrap-around; soft-loads the new entry. */
    void stepList(int direction);
    /** The step of one click: stepSize times the step-size preference's factor. */
    float getEffectiveBaseStepSize() const;
    juce::String formatValue(float value) const;
    void updateValueText();
    void updateValueLabel();
    void updateListText();

    // ---- layout and drawing ------------------------------------------------------------------
    void applyValueLabelStyle();
    void syncPresetNameLabel();
    /** The description laid out for a width, or null when there is nothing to show; cached by
        width (within 0.5 px) until a text or theme change. */
    const juce::TextLayout* rowDescriptionLayoutForWidth(float width) const;

    // ---- juce::Component, RoundedPanelBase, ThemeRefreshable, Timer, LocaleListener ----------
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    /** One auto-repeat step while a button is held. */
    void timerCallback() override;
    void localeChanged() override;

protected:
    void drawStepButton(juce::Graphics& g, const juce::Rectangle<float>& area, juce::Drawable* icon, bool hovered,
                        bool pressed, juce::Colour iconColour);
    /** A cached copy of the icon tinted to the colour; null for a null icon. */
    juce::Drawable* getTintedIcon(juce::Drawable* icon, juce::Colour colour);

public:
    // Description cache of rowDescriptionLayoutForWidth; any change of a description text clears
    // descriptionLayoutValid.
    mutable juce::TextLayout descriptionLayout;
    mutable float descriptionLayoutWidth = -1.0f;
    mutable bool descriptionLayoutValid = false;
    mutable bool descriptionHasContent = false;

private:
    bool isValueMode() const noexcept { return !toggleMode && !listMode && !segmentMode && !dualToggleMode; }
    bool hasValidListIndex() const noexcept { return listIndex >= 0 && listIndex < (int) listEntries.size(); }
    float currentValue() const;
    void stopRepeat();
    void startRepeat(int direction);
    void flipBoolean(juce::RangedAudioParameter* target);
    juce::Colour nameLabelColour() const;
    void refreshSecondaryTextOneLine();
    void refreshPositionDisplayText();
    void syncBrowserAllIndex();
    /** Soft-loads the list entry at listIndex into the tree; a load that fails marks the list as
        not in use. True when the entry loaded. */
    bool softLoadCurrentEntry();
    /** Re-applies the current entry (a press on the name or position); nothing without a valid
        index and a tree. */
    void reapplyCurrentEntry();

    // Layout parts (MobileStepperComponentLayout.cpp).
    float buttonSide(float fallback) const noexcept { return rowButtonSize > 0.0f ? rowButtonSize : fallback; }
    void layoutTile();
    void layoutPresetTile();
    void layoutRow();
    void layoutValueRow();
    void layoutDualToggleRow();
    void layoutPresetRow();
    void layoutDescription(float top);
    void paintTile(juce::Graphics& g);
    void paintRow(juce::Graphics& g);
    void paintPresetRow(juce::Graphics& g);
    void paintListControls(juce::Graphics& g);
    void paintValueButtons(juce::Graphics& g, float opacity, bool interactive);
    void paintChevronAndDescription(juce::Graphics& g);
    void paintDualToggle(juce::Graphics& g, const juce::Rectangle<float>& area, juce::RangedAudioParameter* target);
    bool isDirectEditorOpen() const noexcept;

    // Direct entry (MobileStepperComponentEntry.cpp).
    void openDirectEditor(const juce::String& name, const juce::String& text, const juce::Font& font);
    void commitListEditor(const juce::String& text, int entryCount);
    void commitValueEditor(const juce::String& text);
    void closeDirectEditor(juce::TextEditor* editor, bool valueEditor);

    Clock clock;
    juce::Component::SafePointer<MobileStepperComponent> self;
    // Last, so that no parameter is heard once the stepper starts to go.
    ParameterListening valueListening, dualListening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileStepperComponent)
};
