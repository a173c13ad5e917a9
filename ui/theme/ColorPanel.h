#pragma once

#include "common/StateModel.h"

#include "ui/widgets/KitLookAndFeel.h"
#include "common/LocaleListener.h"
#include "ui/theme/ThemeSeeds.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TargetRegistry;

/** The colour theme editor. The listener edits the eight theme seeds in rows (four colours, the
    pastel amount, the backing switch and two signed backing amounts), picks one of ten factory
    themes, parks and loads themes in four user slots and chooses the animated background style.
    Every edit is applied to the running interface at once: the theme manager takes the seeds,
    the seeds go into the main state tree, the themed hero wave is rebuilt and every registered
    top-level editor is walked and recoloured. Edits can be undone (up to 32 steps, no redo). The
    working seeds and the user slots live in the colour theme file, written 400 ms after the last
    edit of a burst, at once on Save and on a slot save or clear, and on destruction while a write
    is pending. The host places the panel, switches its compact layout and hears of a close
    request through onCloseRequested. Message thread only. */
class ColorPanel : public juce::Component, public LocaleListener, public juce::ChangeListener, public juce::Timer
{
public:
    using ColourPairs = std::vector<std::pair<juce::Colour, juce::Colour>>;

    static constexpr int maxUndoSteps = 32;
    static constexpr int saveDelayMs = 400;
    static constexpr int numUserSlots = 4;
    static constexpr int numFactoryThemes = 10;
    static constexpr int numTrackedColours = 373;

    /** The scrolled child that holds every control but the close button. Draws nothing. */
    class ScrollContent : public juce::Component
    {
    public:
        explicit ScrollContent(ColorPanel& owner) : panel(owner) {}
        ColorPanel& panel;
    };

    /** Plain themed cards for the panel's groups. */
    class RowCard : public RoundedPanelBase
    {};
    class SectionCard : public RoundedPanelBase
    {};

    /** What the four row kinds share: a title over a description on the left, the control on the
        right, a faint rounded card behind. */
    class SeedRow : public juce::Component
    {
    public:
        SeedRow();
        void paint(juce::Graphics& g) override;

        juce::Label nameLabel;
        juce::Label descriptionLabel;

        /** How much taller than it is now the row must be for its description to read whole at
            its own size on the lines it then has room for (0 when it does; at most two more
            lines). Call once the row is laid out. */
        int descriptionOverflow() const;

    protected:
        /** Title in the primary, description in the secondary text colour. */
        void applyLabelColours();
        /** The bounds less 10 left and right and 8 top and bottom. */
        juce::Rectangle<int> contentArea() const;
        /** A piece cut from the right of `rest`, `width` wide (or what is left). */
        static juce::Rectangle<int> cutFromRight(juce::Rectangle<int>& rest, int width);
        /** The 28-high band of `piece` centred in the content's height. */
        static juce::Rectangle<int> centred28(juce::Rectangle<int> piece, juce::Rectangle<int> content);
        /** The gap of 10 before the labels, then the title over the description. */
        void placeLabels(juce::Rectangle<int> rest);
    };

    /** A seed colour: its hex text (editable) and a swatch that opens the picker. The colour is
        always opaque. */
    class ColourRow : public SeedRow
    {
    public:
        ColourRow();
        ~ColourRow() override;

        std::function<void(juce::Colour)> onColourChanged;

        /** Shows the colour (made opaque); reports it when `notify` is set. */
        void setColour(juce::Colour newColour, bool notify);
        juce::Colour getColour() const noexcept { return colour; }
        /** Takes the typed text: a colour text sets and reports its opaque colour; anything else
            puts the current colour's text back and reports nothing. */
        void commitText();
        /** The editor in the row's colour with text in the contrasting black or white. */
        void applyThemeColours();
        /** Of white and black, the one with the higher contrast ratio on the colour. */
        static juce::Colour contrastColourFor(juce::Colour colour);

        void resized() override;

        juce::TextEditor hexEditor;
        juce::TextButton swatchButton;

    private:
        juce::Colour colour;
    };

    /** An amount on a slider of whole percent, shown as a percentage. */
    class AmountRow : public SeedRow
    {
    public:
        std::function<void(float)> onValueChanged;

        /** Shows the value (clamped to the row's range) without reporting it. */
        void setValue(float newValue);
        float getValue() const noexcept { return value; }
        void updateValueLabel();
        /** Slider colours from the theme, then a repaint. */
        void applyThemeColours();

        void resized() override;
        /** The slider's width at which the row's name reads whole at its size: 148, or down to
            100 for a long name. */
        int sliderWidthForName() const;
        /** The width the slider takes (the panel gives its amount rows one). */
        int sliderWidth = 148;

        juce::Label valueLabel;
        juce::Slider slider;

    protected:
        AmountRow(bool bipolar, int valueLabelWidth);

    private:
        const bool signedAmount;
        const int valueLabelWidth;
        float value = 0.0f;
    };

    /** The pastel amount, 0 to 100 %. */
    class PastelRow : public AmountRow
    {
    public:
        PastelRow() : AmountRow(false, 42) {}
    };

    /** A signed backing amount, -100 to +100 %. */
    class BipolarPastelRow : public AmountRow
    {
    public:
        BipolarPastelRow() : AmountRow(true, 48) {}
    };

    /** The backing switch: a toggling button reading "On" or "Off". */
    class ToggleRow : public SeedRow
    {
    public:
        ToggleRow();

        std::function<void(bool)> onToggled;

        /** Shows the state without reporting it. */
        void setState(bool newState);
        bool getState() const noexcept { return state; }
        void updateButtonText();
        void applyThemeColours();

        void resized() override;

        juce::TextButton toggleButton;

    private:
        bool state = false;
    };

    /** The round button of a factory theme or a user slot. */
    class PresetCircleButton : public juce::TextButton
    {
    public:
        void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    /** The colour picker a colour row opens over the panel: the framework's colour selector
        (current colour, RGB sliders and colour space, no alpha) under a close button. */
    class ColourPickerCallout : public juce::Component, public juce::ChangeListener
    {
    public:
        ColourPickerCallout(juce::Colour initialColour, std::function<void(juce::Colour)> colourChanged);
        ~ColourPickerCallout() override;

        std::function<void()> onClose;

        void paint(juce::Graphics& g) override;
        void resized() override;
        void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    private:
        /** The selector's own look with its value boxes in the theme's text colour, so that they
            read on the light themes' surfaces too. Declared first: it outlives the selector. */
        juce::LookAndFeel_V4 selectorLook;

    public:
        juce::ColourSelector selector;
        juce::TextButton dismissButton;

    private:
        std::function<void(juce::Colour)> onColourChanged;
    };

    /** The themed look of the user-slot menu: rounded, in capitals, in the current theme's
        colours (read at paint time). */
    class UserSlotMenuLookAndFeel : public KitLookAndFeel
    {
    public:
        UserSlotMenuLookAndFeel();
        /** The four framework popup colours from the current theme. */
        void applyThemeColours();

        void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
        void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                               bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                               const juce::String& shortcutKeyText, const juce::Drawable* icon,
                               const juce::Colour* textColour) override;
        void drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                        const juce::String& sectionName) override;
        juce::Font getPopupMenuFont() override;
        /** As wide as the item's text reads in capitals, as it is drawn, with its insets: the menu
            takes the width its longest item needs, and every item reads at the menu's size. */
        void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                       int& idealWidth, int& idealHeight) override;
    };

    /** Over the parameter model (the background style) and the state model (where the theme is
        kept); both outlive the panel. */
    ColorPanel(const ParameterModel& parameters, const StateModel& state);
    ~ColorPanel() override;

    /** Called by the close button, Done and the close target; nothing happens while it is empty. */
    std::function<void()> onCloseRequested;

    /** The phone-sized layout of the hosting overlays (with its own Save button). */
    void setCompactLayout(bool compact);
    bool isCompactLayout() const noexcept { return compactLayout; }

    /** Applies workingSeeds to the whole interface; with `pushHistory` the theme's previous seeds
        become an undo step when they differ. Restarts the 400 ms save timer. */
    void applyWorkingSeeds(bool pushHistory);
    /** Shows workingSeeds in the eight rows without treating it as an edit. */
    void syncRowsFromSeeds();
    /** Recolours the panel's own controls from the current shared colours. */
    void applyThemeColours();
    /** One theme button: text, colours, click, child of the scrolled content. */
    void configurePresetButton(juce::TextButton& button, const juce::String& text, std::function<void()> onClick);
    /** Factory theme n (1 to 10; any other number gives the default theme) as an edit. */
    void applyFactoryTheme(int number);
    /** One step back in the history; nothing when it is empty. */
    void undo();

    /** The current values of the tracked shared colours, in their fixed order. */
    static std::vector<juce::Colour> snapshotTrackedColours();
    /** The old-to-new pairs of the tracked colours that changed, skipping old values of alpha 0;
        duplicates stay (the first pair of an old value wins when used). */
    static ColourPairs buildRemapList(const std::vector<juce::Colour>& before, const std::vector<juce::Colour>& after);
    /** Recolours one component tree after a theme change: copied colours found in the remap list
        take their new values, dark explicit label texts become Text::PRIMARY, themed views refresh
        themselves; every component repaints. A null component is ignored. */
    static void repaintComponentTree(juce::Component* component, const ColourPairs& remap);

    /** Opens the picker over the panel for that row (replacing an open one). */
    void showPickerForRow(ColourRow& row);
    ColourPickerCallout* getColourPicker() noexcept { return colourPickerCallout.get(); }

    // ---- the theme file ----------------------------------------------------------------------
    /** "color_theme.json" in the product folder's "state" folder; creates nothing. */
    static juce::File getThemeFile();
    /** The seed object of the theme file: eight keys, colours as "#RRGGBB". */
    static juce::var seedsToVar(const Theme::ThemeSeeds& seeds);
    /** Reads a seed object over the default seeds (bad colours default, amounts clamped); false,
        leaving `seeds` untouched, when the value is not an object. */
    static bool varToSeeds(const juce::var& value, Theme::ThemeSeeds& seeds);
    /** Writes the working seeds and the four slots atomically, keeping the file's other entries.
        A file that is not a JSON object (or too large or deep to read) is first moved aside as
        "color_theme.json.damaged" (numbered when that exists), so its content is never lost. A
        failed write changes nothing and is not reported; the next save writes again. */
    void saveToFile();

    /** Theme files larger than this are not read (the bounded JSON scan limits the rest). */
    static constexpr juce::int64 maxThemeFileBytes = 1 << 20;

    // ---- user slots --------------------------------------------------------------------------
    void updateUserSlotButtonText();
    /** Opens the slot menu of slot 0 to 3 under its button. */
    void handleUserSlotClicked(int slot);
    /** The menu of a slot as it would open now: Load (filled), Save current to, Clear (filled). */
    juce::PopupMenu buildUserSlotMenu(int slot);
    /** A slot menu's result: 1 load, 2 save current to, 3 clear; 0 or another number, or a panel
        that is gone, does nothing. */
    static void userSlotMenuResult(juce::Component::SafePointer<ColorPanel> panel, int slot, int result);
    const std::optional<Theme::ThemeSeeds>& getUserSlot(int slot) const { return userSlots[(size_t) slot]; }

    // ---- texts, style chooser and targets ----------------------------------------------------
    void localeChanged() override;
    /** The 27 background style texts, in the order of the style parameter's choices. */
    static juce::StringArray getLocalizedBackgroundStyleItems();
    /** The current "backgroundStyle" value as an index; -1 without that parameter. */
    int getLoadedBackgroundStyleIndex() const;
    void registerDemoTargets(TargetRegistry& registry);

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // ---- read access for hosts and tests ------------------------------------------------------
    const Theme::ThemeSeeds& getWorkingSeeds() const noexcept { return workingSeeds; }
    const std::vector<Theme::ThemeSeeds>& getUndoHistory() const noexcept { return undoHistory; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    ScrollContent& getScrollContent() noexcept { return scrollContent; }
    ColourRow& getColourRow(int seedIndex) noexcept;
    PastelRow& getPastelRow() noexcept { return pastelRow; }
    ToggleRow& getPanelBackingRow() noexcept { return panelBackingRow; }
    BipolarPastelRow& getBackingPastelRow(int which) noexcept
    {
        return which == 0 ? backingPastel1Row : backingPastel2Row;
    }
    PresetCircleButton& getFactoryButton(int number) noexcept { return factoryPresetButtons[(size_t) (number - 1)]; }
    PresetCircleButton& getUserSlotButton(int slot) noexcept { return userSlotButtons[(size_t) slot]; }
    HorizontalButton& getUndoButton() noexcept { return *undoButton; }
    HorizontalButton& getSaveButton() noexcept { return *saveButton; }
    HorizontalButton& getDoneButton() noexcept { return *doneButton; }
    ToggleIconButtonComponent& getCloseButton() noexcept { return closeButton; }
    RoundedDropDownContainer& getBackgroundStyleDropDown() noexcept { return *backgroundStyleDropDown; }
    UserSlotMenuLookAndFeel& getUserSlotMenuLookAndFeel() noexcept { return *userSlotMenuLookAndFeel; }
    juce::Label& getSystemTitleLabel() noexcept { return systemTitleLabel; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getSubtitleLabel() noexcept { return subtitleLabel; }
    juce::Label& getBackgroundSectionLabel() noexcept { return backgroundSectionLabel; }
    juce::Label& getPresetsLabel() noexcept { return presetsLabel; }

private:
    /** The rounded dialog surface of the panel and of its picker: fill and radial glow. */
    static void paintDialogSurface(juce::Graphics& g, juce::Rectangle<float> bounds);
    /** The surface's gradient border; the panel draws it over its scrolled rows, which would
        otherwise paint across it. */
    static void paintDialogBorder(juce::Graphics& g, juce::Rectangle<float> bounds);

    void loadUserSlots();
    void buildBackgroundStyleChooser();
    void fillBackgroundStyleChooser();
    void closePicker();
    void requestClose();
    void layoutContent();
    /** The eight seed rows, in the order they are laid out. */
    std::array<SeedRow*, 8> seedRows();
    /** How much taller the rows must be, together, for their descriptions to fit. */
    /** Gives the amount rows one slider width, the one their longest name leaves at that row width. */
    void shareSliderWidth(int rowWidth);
    int rowOverflow();

    const ParameterModel& parameters;
    const StateModel& state;
    /** The background style, the one parameter the panel stands for (an empty handle where the
        model lacks it): named here alone, its chooser is attached to it and its target takes the
        row from the chooser. */
    const ParameterHandle& backgroundStyle;
    bool compactLayout = false;
    bool syncingRows = false;
    Theme::ThemeSeeds workingSeeds;

    ScrollContent scrollContent{*this};
    juce::Viewport viewport;

    juce::Label systemTitleLabel;
    juce::Label titleLabel;
    juce::Label subtitleLabel;
    juce::Label backgroundSectionLabel;
    std::unique_ptr<RoundedDropDownContainer> backgroundStyleDropDown;
    ToggleIconButtonComponent closeButton;

    ColourRow backgroundRow;
    ColourRow panelTintRow;
    ColourRow primaryAccentRow;
    ColourRow secondaryAccentRow;
    PastelRow pastelRow;
    ToggleRow panelBackingRow;
    BipolarPastelRow backingPastel1Row;
    BipolarPastelRow backingPastel2Row;

    juce::Label presetsLabel;
    std::array<PresetCircleButton, numFactoryThemes> factoryPresetButtons;
    std::array<PresetCircleButton, numUserSlots> userSlotButtons;
    std::unique_ptr<HorizontalButton> undoButton;
    std::unique_ptr<HorizontalButton> saveButton;
    std::unique_ptr<HorizontalButton> doneButton;

    std::unique_ptr<ColourPickerCallout> colourPickerCallout;
    std::unique_ptr<UserSlotMenuLookAndFeel> userSlotMenuLookAndFeel;

    std::vector<Theme::ThemeSeeds> undoHistory;
    std::array<std::optional<Theme::ThemeSeeds>, numUserSlots> userSlots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ColorPanel)
};
