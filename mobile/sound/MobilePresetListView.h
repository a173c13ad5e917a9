#pragma once

#include "common/StateModel.h"
// The phone-style preset browser: the Presets page of the Sound page's Library sheet. It owns the
// program's one preset engine (a PresetPanel in its headless form, which shows nothing but its own
// dialogs over the list) and turns the engine's preset list into a one-level browser: master
// category chips, FACTORY and MINE source chips, an EQ sub-group chooser, a search field and one
// flat table of group headers and presets, with SAVE, RESAVE and DELETE below it.
//
// The class is split in two files: MobilePresetListView.cpp holds the catalogue (masters, groups,
// the stereo-mode rule, the row list, selection and loaded marks, the count caption),
// MobilePresetListViewUi.cpp the component side (layout, painting, the table, gestures, the action
// bar, language, theme and listeners, the demonstration targets).
//
// Everything runs on the message thread; parameter, language and theme notifications from other
// threads are posted there, guarded by a weak reference to the view.

#include "common/LocaleListener.h"
#include "presets/browser/PresetPanel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

class HorizontalButton;
class ONYRLimiterAudioProcessor;
class PlayerSearchBarComponent;
class RoundedDropDownContainer;
class StylizedTableContainer;
class TargetRegistry;
class ToggleIconButtonComponent;

/** The product type of a preset group id: 4 full preset, 1 hearing correction, the table's field
    for limiter-side groups (0 limiter, 2 crossfeed, 3 post-DSP EQ, 5 macro and meta, 6 graph
    layouts, 7 colour themes), 0 for ids neither table knows. */
int productTypeForGroupId(const juce::String& groupId);

class MobilePresetListView : public juce::Component,
                             public Theme::ThemeRefreshable,
                             public LocaleListener,
                             private juce::Timer,
                             private ParameterListener
{
public:
    enum RowKind
    {
        factoryReset = 0,
        groupHeader = 1,
        preset = 2
    };

    struct Row
    {
        int kind = preset;
        juce::String groupId;
        juce::String title;
        juce::String countText;
        int presetIndex = -1;
        int groupCount = 0;
        bool collapsed = false;
    };

    explicit MobilePresetListView(ONYRLimiterAudioProcessor& processor);
    ~MobilePresetListView() override;

    /** Trims and upper-cases the text; a master id closes the search, selects that master (stored)
        and rebuilds the rows. Anything else does nothing. */
    void setCurrentCategory(const juce::String& category);
    /** Whether a downward swipe that starts with this event may dismiss the sheet: not while the
        press lies on a table that is scrolled down. */
    bool allowsSwipeDismiss(const juce::MouseEvent& event) const;
    void registerDemoTargets(TargetRegistry& registry);

    // ---- Catalogue ----------------------------------------------------------------------------------
    static juce::String masterForGroup(const juce::String& groupId);
    /** The EQ group ids in their fixed order, fetched once per program run. */
    static const std::vector<juce::String>& eqGroupOrder();
    bool groupShownUnderMaster(const juce::String& groupId, const juce::String& master) const;
    int groupOrderIndex(const juce::String& groupId);
    bool eqGroupUsableInStereoMode(const juce::String& groupId) const;
    juce::String displayNameForMaster(const juce::String& master);
    juce::String defaultMaster() const;
    juce::String readLastCategory() const;
    void selectMaster(const juce::String& master, bool persist);
    void selectEqGroup(const juce::String& groupId);
    bool isLoadedPreset(const PresetPanel::PresetInfo& info) const;
    void rebuildMasters();
    void rebuildEqGroups();
    void rebuildRows();
    void refreshLoadedRow();
    /** The engine's list-changed callback: copies the list, rebuilds masters, sub-groups, rows. */
    void handleEngineListChanged();
    /** The stereo-mode change, on the message thread. */
    void handleStereoModeChanged();
    void toggleFactorySource();
    void toggleMineSource();
    void setSearchOpen(bool open);
    void setSearchQuery(const juce::String& text);
    /** A tap on a row: a group header toggles its collapse. */
    void toggleHeader(int row);
    void loadRow(int row);
    /** Stops a pending long press and forgets the pressed row (the sheet hid the list). */
    void cancelPress();
    void selectRow(int row);

    // ---- What the owner and tests read ----------------------------------------------------------------
    PresetPanel& getEngine() noexcept { return *engine; }
    const std::vector<Row>& getRows() const noexcept { return rows; }
    const std::vector<PresetPanel::PresetInfo>& getPresets() const noexcept { return presets; }
    const std::vector<juce::String>& getMasters() const noexcept { return masters; }
    const std::vector<juce::String>& getEqGroups() const noexcept { return eqGroups; }
    const juce::String& getCurrentMaster() const noexcept { return currentMaster; }
    const juce::String& getSelectedEqGroup() const noexcept { return selectedEqGroup; }
    const juce::String& getSearchQuery() const noexcept { return searchQuery; }
    const juce::String& getCategoryDescription() const noexcept { return categoryDescription; }
    bool isSearchOpen() const noexcept { return searchOpen; }
    bool isShowingFactory() const noexcept { return showFactory; }
    bool isShowingMine() const noexcept { return showMine; }
    int getSelectedRow() const noexcept { return selectedRow; }
    int getLoadedRow() const noexcept { return loadedRow; }
    int getLongPressRow() const noexcept { return longPressRow; }
    juce::TableListBox& getTable() noexcept { return *table; }
    juce::Viewport& getChipStrip() noexcept { return chipStrip; }
    HorizontalButton* getMasterChip(const juce::String& master) const;
    HorizontalButton& getFactoryChip() noexcept { return *factoryChip; }
    HorizontalButton& getMineChip() noexcept { return *mineChip; }
    HorizontalButton& getSaveButton() noexcept { return *saveButton; }
    HorizontalButton& getResaveButton() noexcept { return *resaveButton; }
    HorizontalButton& getDeleteButton() noexcept { return *deleteButton; }
    ToggleIconButtonComponent& getSearchToggle() noexcept { return *searchToggle; }
    PlayerSearchBarComponent& getSearchField() noexcept { return *searchField; }
    RoundedDropDownContainer& getEqChooser() noexcept { return *eqChooser; }
    juce::Label& getCountLabel() noexcept { return countLabel; }
    juce::Label& getHintLabel() noexcept { return hintLabel; }
    /** The text painted over an empty list, or empty when the list has presets. */
    juce::String emptyListText();

    // ---- Component, listener and theme overrides ------------------------------------------------------
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;
    /** The long press: loads the row waiting for it. */
    void timerCallback() override;

private:
    class PresetTableModel;
    class TableGestureListener;
    class ChipStripDragGuard;

    /** After the preset in force changed: its row follows. */
    void presetInForceChanged();
    void parameterChanged(ParamId id, float newValue) override;

    /** rebuildRows with the selection to restore given (name and group of the preset). */
    void rebuildRowsKeeping(const juce::String& keptName, const juce::String& keptGroup);
    void rebuildChips();
    void applyChipStates();
    void scrollChipIntoView();
    void refreshLocaleCache();
    void refreshCategoryDescription();
    void updateCountCaption();
    void updateActionBar();
    void measureSourceChips();
    int measureChip(const juce::String& text, int minimumTextWidth) const;
    int descriptionHeightFor(int width);
    void stopLongPress();
    void scrollTableToTop();
    bool isPresetRow(int row) const;
    const PresetPanel::PresetInfo* presetOfRow(int row) const;
    /** The selected row's preset when it is the user's own, else null. */
    const PresetPanel::PresetInfo* selectedUserPreset() const;
    void applyLocalisedTexts();
    void applyThemeColours();
    void chipClicked(const juce::String& master);

    // ---- Data ---------------------------------------------------------------------------------------------
    ONYRLimiterAudioProcessor& processor;
    const ParameterModel& parameters;
    const StateModel& state;

    std::vector<PresetPanel::PresetInfo> presets;
    std::vector<Row> rows;
    std::vector<juce::String> masters;
    juce::String currentMaster;
    bool showFactory = true;
    bool showMine = true;
    bool searchOpen = false;
    juce::String searchQuery;
    std::set<juce::String> collapsedGroups;
    std::vector<juce::String> eqGroups;
    juce::String selectedEqGroup{"EQ_FULL"};
    int selectedRow = -1;
    int loadedRow = -1;
    juce::String categoryDescription;
    juce::String factoryResetTitle, factoryResetHint, factorySourceLabel, userSourceLabel;
    std::map<juce::String, juce::String> masterLabelCache;
    std::map<juce::String, int> groupOrderCache;
    std::vector<int> masterChipWidths;
    int factoryChipWidth = 64;
    int mineChipWidth = 56;

    // ---- Interaction state ------------------------------------------------------------------------------
    int pressedRow = -1;
    juce::Point<int> pressPosition;
    int longPressRow = -1;
    bool moved = false;
    juce::Point<int> chipPressPosition;
    bool chipDragged = false;
    juce::Rectangle<int> tableArea;
    juce::Rectangle<int> descriptionArea;
    int descriptionHeight = 0;
    int descriptionWidth = -1;

    // ---- Children, in construction order ---------------------------------------------------------------
    std::unique_ptr<PresetPanel> engine;
    juce::Viewport chipStrip;
    juce::Component chipContent;
    std::vector<std::unique_ptr<HorizontalButton>> masterChips;
    juce::Font chipFont{16.0f, juce::Font::bold};
    juce::Font descriptionFont{12.0f};
    std::unique_ptr<HorizontalButton> factoryChip, mineChip;
    std::unique_ptr<RoundedDropDownContainer> eqChooser;
    juce::Label countLabel;
    std::unique_ptr<ToggleIconButtonComponent> searchToggle;
    std::unique_ptr<PlayerSearchBarComponent> searchField;
    std::unique_ptr<PresetTableModel> tableModel;
    std::unique_ptr<StylizedTableContainer> tableContainer;
    juce::TableListBox* table = nullptr;
    std::unique_ptr<TableGestureListener> gestureListener;
    std::unique_ptr<ChipStripDragGuard> chipDragGuard;
    juce::Label hintLabel;
    std::unique_ptr<HorizontalButton> saveButton, resaveButton, deleteButton;
    class EqChooserListener;
    std::unique_ptr<EqChooserListener> eqChooserListener;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MobilePresetListView)
    // Last, so that nothing is heard once the list starts to go.
    ParameterListening stereoModeListening;
    StateListening presetListening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobilePresetListView)
};
