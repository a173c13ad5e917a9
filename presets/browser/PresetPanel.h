#pragma once
// The preset browser: one component that scans the shared preset tree into five tables (master
// categories, the groups of the chosen category, the presets of the chosen group, and the two
// limiter passes with their groups and presets), narrows them by search text and source, and loads
// presets of every kind, with a factory reset beside them.
//
// It runs in one of four modes, tested in this order wherever they matter:
// - engine (enterHeadlessMode): the owner uses the panel's lists and operations; only the dialog
//   layer is laid out, every other child is hidden, clicks pass through to the children;
// - compact (setCompactMode): an inline layout with the EQ groups inside the master table, shown
//   and hidden at once, painting nothing of its own;
// - embedded (enterEmbeddedMode): inside another view, without title bar, slide or frost;
// - normal: a sheet that slides down from the top of its parent over a frosted capture of it.
//
// The class is split by concern: PresetPanelShell.cpp (construction, modes, slide, paint, theme,
// language, teardown), PresetPanelLayout.cpp (resized), PresetPanelScan.cpp (the folder scan),
// PresetPanelTables.cpp (the row builders), PresetPanelFilters.cpp (search, source filter and
// the category menu), PresetTableModel.cpp (painting and clicks of the tables),
// PresetPanelTitleBar.cpp (title bar, settings card, demonstration targets),
// PresetPanelButtons.cpp (the action and filter buttons), PresetPanelLoads.cpp and
// PresetPanelFullStateLoads.cpp (every load), PresetPanelFactoryReset.cpp, PresetPanelDialogs.cpp
// (opening the save, delete and resave dialogs).
//
// Everything runs on the message thread, except localeChanged, which re-posts itself from other
// threads. Every job the panel posts and every dialog answer holds only a weak reference to the
// panel and stops when the panel is gone, being destroyed (`destroying`) or without a parent.

#include "common/LocaleListener.h"
#include "common/StoredFileTexts.h"
#include "services/presets/GraphLayout.h"
#include "services/presets/ProcessorPresets.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/dialogs/AppDesLookAndFeel.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "ui/dialogs/DialogOverlayLayer.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/StylizedTableContainer.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class PresetSettingsComponent;
class ProcessorModels;
struct PresetCrudResult;
struct MoodSlotResult;
class TargetRegistry;

class PresetPanel : public juce::Component,
                    public juce::Button::Listener,
                    public Theme::ThemeRefreshable,
                    private juce::Timer,
                    private juce::ChangeListener,
                    private LocaleListener
{
    // First, so that it goes last: a weak reference reads as gone only once everything else has.
    JUCE_DECLARE_WEAK_REFERENCEABLE(PresetPanel)

public:
    /** One listed preset. */
    struct PresetInfo
    {
        juce::String name;
        juce::String description;
        juce::String category; // grouping of the limiter tables and the placeholders
        juce::File file;
        juce::String presetUuid;                      // the root's "preset_uuid"
        bool isFactory = true;                        // read from a FACTORY folder
        juce::String profileName;                     // the hearing profile of slot 0, when the preset holds one
        juce::String dateText;                        // "%d %b" of the last change
        juce::String parameterGroupId = "FULL_STATE"; // from the file's path
        /** A preset file that cannot be read (held, or damaged): listed by its file name with
            why, and offering nothing (it cannot be selected, loaded, saved over nor deleted). */
        StoredFileTexts::Unreadable unreadable;
    };

    /** One row of any of the five tables. */
    struct TableRow
    {
        enum Kind
        {
            kindHeading = 0,     // master category or table heading
            kindSubcategory = 1, // a group identifier
            kindPreset = 2,
            kindAction = 3 // "Restore Factory Defaults"
        };
        int kind = kindHeading;
        juce::String id;   // category, heading, group identifier or action caption; empty for presets
        PresetInfo preset; // preset rows: a copy of the record
    };

    enum SourceFilter
    {
        All = 0,
        Factory = 1,
        User = 2
    };

    class PresetTableModel;

    /** Builds the whole panel: 942 by 600, hidden, presets scanned, tables filled. Over the
        processor's models, and its presets for every load, save and the factory reset (both
        outlive the panel). */
    PresetPanel(const ProcessorModels& models, const ProcessorPresets& presets);
    ~PresetPanel() override;

    // ---- Owner's callbacks, each called only when set ----------------------------------------
    std::function<void()> onClose;             // after CLOSE, the close icon, a hiding load, the reset
    std::function<void()> onHidden;            // the panel has become hidden
    std::function<void()> onShown;             // the panel is fully shown
    std::function<void()> onAnimationFrame;    // every slide frame while part of it is on screen
    std::function<void()> onPresetListChanged; // after a scan rebuilt the record lists

    /** When set, stores a resaved mood preset into its slot in place of the web service's slot
        call (NetworkTaskDispatcher::saveMoodSlotPreset); the answer may come on any thread. */
    std::function<void(int slot, const juce::String& name, const juce::String& xml,
                       std::function<void(const MoodSlotResult&)> answer, const juce::String& deviceUuid)>
        moodSlotStore;

    /** When set, deletes a preset file in place of the file system and answers whether it is gone
        (tests: a file that cannot be deleted). */
    std::function<bool(const juce::File&)> removePresetFile;

    /** When set, supplies the records a scan lists in place of the preset folders (the previews'
        demonstration data); placeholders and the order are applied to them as to a scan's. */
    std::function<std::vector<PresetInfo>()> presetSource;

    // ---- Time, injectable for tests ------------------------------------------------------------
    /** The slide's clock in milliseconds. */
    std::function<juce::int64()> clock;
    /** Runs a callback after a delay in milliseconds (the tables' blink after a full-state load). */
    std::function<void(int, std::function<void()>)> callAfterDelay;

    // ---- Modes -------------------------------------------------------------------------------------
    void show();
    void hide();
    void enterEmbeddedMode();
    void enterHeadlessMode();
    void setCompactMode(bool compact);

    // ---- Scan, tables, filters ---------------------------------------------------------------------
    /** Posts a rescan and a rebuild of every table (message thread; needs a parent). The preset
        folders are walked and read beside the message thread (FolderWalk); the records and the
        tables arrive when the scan is done, the newest scan's only. */
    void refreshPresetList();
    /** The rescan itself, synchronous, on the calling thread (the previews, tests; a scan beside
        the message thread begun before it is dropped when it arrives). */
    void loadPresetList();
    /** True while a scan beside the message thread is on its way. */
    bool isScanning() const noexcept { return scansPending > 0; }
    static juce::String detectParameterGroupFromPath(const juce::File& file);
    void buildMasterCategoryRows();
    void populateSubcategories();
    void populatePresets();
    void buildL1TableStructure();
    void buildL2TableStructure();
    void setSourceFilter(SourceFilter filter);
    void filterPresets(const juce::String& text);
    void showCategoryFilterMenu();
    /** The category menu of the current layout; ids receives the identifier of each item number
        (item n stands for ids[n - 1]). */
    juce::PopupMenu buildCategoryFilterMenu(juce::StringArray& ids) const;
    /** What a result of the category menu does (0: dismissed). */
    static void handleCategoryFilterResult(juce::Component::SafePointer<PresetPanel> panel,
                                           const juce::StringArray& ids, int result);
    juce::String getDisplayNameForParameterGroup(const juce::String& groupId) const;
    /** A master category's shown name ("POSTDSPEQ" reads "POST DSP EQ") in the current language. */
    static juce::String getDisplayNameForMasterCategory(const juce::String& masterId);
    /** A limiter pass table's heading, from the compiled table, in the panel's language. */
    juce::String passHeading(const char* const* table) const;
    /** The twelve EQ group identifiers, fetched once per program run. */
    static const juce::StringArray& getCompactEQSubcategoryIds();
    static bool isCompactEQSubcategoryId(const juce::String& id);
    /** The default group of a master category ("FULL_STATE" for "LIMITER"); empty for others. */
    static juce::String defaultSubcategoryFor(const juce::String& master);
    static const juce::StringArray& masterCategoryIds();

    // ---- Selection and loads -----------------------------------------------------------------------
    void cellClickedForTable(int row, int columnId, const juce::MouseEvent& event, std::vector<TableRow>& rows);
    void cellDoubleClickedForTable(int row, std::vector<TableRow>& rows);
    /** Loads a listed preset by its group; false when its file is missing or the load failed
        (a colour theme loads nothing and counts as loaded). */
    bool loadPresetInfo(const PresetInfo& info);
    bool loadParameterGroupPreset(const PresetInfo& info);
    bool loadCrossfeedPreset(const PresetInfo& info);
    bool loadPostDspEqPreset(const PresetInfo& info);
    bool loadQuozFullPreset(const PresetInfo& info);
    bool loadMacroPreset(const PresetInfo& info);
    bool loadGraphsPreset(const PresetInfo& info);
    bool loadMoodPreset(const PresetInfo& info);
    bool loadFullStatePreset(const PresetInfo& info);
    bool loadMetaPreset(const PresetInfo& info);
    void showFactoryResetConfirmation();
    void performFactoryReset();

    // ---- Saving (PresetPanelSaves.cpp) ------------------------------------------------------------------
    /** The save dialog's answer: checks the name, turns the preset type into a group id and hands
        the save to the wrapper of its kind. Every outcome is a notice, a question or a file. */
    void performSavePreset(const juce::String& name, const juce::String& presetType, const juce::String& description,
                           bool limiterStage1);
    // Wrappers: the kind's folder, created when missing, and the overwrite question.
    void saveFullStatePreset(const juce::String& name, const juce::String& description);
    void saveGraphsPreset(const juce::String& name, const juce::String& description, const juce::String& graphType);
    /** syncedCounterpart: the other limiter stage's group, written once this preset is on disk. */
    void saveParameterGroupPreset(const juce::String& name, const juce::String& groupId,
                                  const juce::String& description, const juce::String& syncedCounterpart = {});
    void saveQuozFullPreset(const juce::String& name, const juce::String& description);
    void saveMacroPreset(const juce::String& name, const juce::String& description);
    void saveMetaPreset(const juce::String& name, const juce::String& description);
    // Writers: build, write, refresh, upload when cloud sync is on, tell the listener.
    void performParameterGroupSave(const juce::String& name, const juce::String& groupId,
                                   const juce::String& description, const juce::String& syncedCounterpart = {});
    void performFullStateSave(const juce::String& name, const juce::String& description);
    void performQuozFullSave(const juce::String& name, const juce::String& description, bool overwrite);
    void performMacroSave(const juce::String& name, const juce::String& description, bool overwrite);
    void performMetaSave(const juce::String& name, const juce::String& description, bool overwrite);
    void performGraphsSave(const juce::String& name, const juce::String& description, GraphLayout::PanelMode mode,
                           bool overwrite);
    /** The other limiter stage's preset of that name, written from the source stage and uploaded. */
    void saveSyncedLimiterPreset(const juce::String& name, const juce::String& sourceGroupId,
                                 const juce::String& targetGroupId);

    // ---- Resave (PresetPanelResave.cpp) ----------------------------------------------------------------
    /** Rewrites a listed user preset from the current state, by its kind. */
    void performResave(const PresetInfo& info);
    void performMoodResave(const PresetInfo& info);

    // ---- Deletion (PresetPanelDeletion.cpp) --------------------------------------------------------------
    void deletePreset(int rowIndex);
    void requestDeletePreset(const PresetInfo& info, int rowIndex);
    void performPresetDeletion(int rowIndex, const PresetInfo& info);

    // ---- Export (PresetPanelExport.cpp) ------------------------------------------------------------------
    /** EXPORT: checks the selected row and asks before writing its Onyr text preset. */
    void exportSelectedPreset();

    // ---- Dialogs, targets ---------------------------------------------------------------------------
    /** Switches SAVE off and posts the opening of the save dialog, which opens only while the panel
        is shown, has a parent and is not being destroyed. Its Save runs saveRequestHandler. */
    void showSavePresetDialog();
    /** Switches DELETE off and posts the delete confirmation for `info` (shown only while the panel
        is shown, has a parent and is not being destroyed); its confirm runs deletionHandler with
        the row index and a copy of `info`. Called once the refusal rules have let the preset
        through. */
    void showDeleteConfirmation(int rowIndex, const PresetInfo& info);
    /** RESAVE on the selected row: for a preset row, posts showResaveConfirmation. */
    void resaveSelectedPreset();
    /** Posts the resave confirmation for `info` (shown under the same conditions as the delete
        confirmation); its confirm runs resaveHandler with a copy of `info`. */
    void showResaveConfirmation(const PresetInfo& info);
    /** "Resave [<category>] + [<name>]?" and the overwrite sentence, in the current language. */
    static juce::String resaveConfirmationMessage(const PresetInfo& info);

    // What the dialogs' answers do: set by the save, deletion and resave paths; each runs only while
    // the panel has a parent and is not being destroyed, and the dialog is deleted after it.
    /** The save dialog's valid Save: the trimmed name, the preset type, the description as typed and
        limiterStage1 (true: limiter column 1). */
    std::function<void(const juce::String& name, const juce::String& presetType, const juce::String& description,
                       bool limiterStage1)>
        saveRequestHandler;
    /** The delete confirmation's DELETE: the row index it was asked for and the preset. */
    std::function<void(int rowIndex, const PresetInfo& info)> deletionHandler;
    /** The resave confirmation's CONFIRM: the preset to write over. */
    std::function<void(const PresetInfo& info)> resaveHandler;

    void registerDemoTargets(TargetRegistry& registry);

    // ---- Component, listener and theme overrides ------------------------------------------------------
    void setVisible(bool shouldBeVisible) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void buttonClicked(juce::Button* button) override;
    void localeChanged() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    /** One slide frame. */
    void timerCallback() override;
    /** Whether a slide is running. */
    using juce::Timer::isTimerRunning;

    void applySearchEditorTheme();
    void applyThemeColours();
    /** The export hint's secondary colour, made to read on the frosted card's surface under it. */
    void applyExportHintColour();
    void applyTableBorderGradient();
    void recaptureFrostIfSettled();

    /** The table list box of a container, or null. */
    static juce::TableListBox* listOf(const std::unique_ptr<StylizedTableContainer>& table);

    // ---- Members, in construction order ------------------------------------------------------------
    juce::Font nameCellFont{14.0f};
    juce::Font compactNameCellFont{12.0f};
    std::unique_ptr<DynamicBackgroundContainer> background;
    FrostedGlassCard frostCard; // not a child: paint draws it
    bool capturingFrost = false;
    bool refreshWhenShown = false;
    std::unique_ptr<juce::Label> titleBarLabel;
    std::unique_ptr<ToggleIconButtonComponent> titleBarCloseButton;
    std::unique_ptr<ToggleIconButtonComponent> titleBarSettingsButton;
    std::unique_ptr<PresetSettingsComponent> settingsPanel;
    TargetRegistry* demoRegistry = nullptr;
    juce::Label titleLabel; // the "PRESETS" caption of the button bar
    std::unique_ptr<HorizontalButton> closeButton, openButton, loadButton, saveButton, resaveButton, deleteButton,
        exportButton;
    juce::Label exportHintLabel;
    std::unique_ptr<StylizedTableContainer> masterTable, subcategoryTable, presetTable, limiterPass1Table,
        limiterPass2Table;
    juce::TextEditor searchEditor;
    juce::Label searchLabel;
    std::unique_ptr<HorizontalButton> filterButton, sourceAllButton, sourceFactoryButton, sourceUserButton;
    std::unique_ptr<juce::TextButton> clearSearchButton;
    // 0 master ("ALL PRESETS"), 1 and 2 hidden, 3 and 4 the limiter passes.
    std::array<juce::Label, 5> tableTitleLabels;
    const ProcessorModels& models;
    ProcessorPresets presets;
    std::vector<PresetInfo> allPresets;
    std::vector<PresetInfo> visiblePresets;
    std::vector<TableRow> masterRows, subcategoryRows, presetRows, limiterPass1Rows, limiterPass2Rows;
    int selectedPresetRow = -1;
    juce::String selectedMaster;
    juce::String selectedSubcategory;
    juce::String searchText;
    juce::StringArray categoryFilter; // upper case, without duplicates; narrows nothing
    int sourceFilter = All;
    std::unique_ptr<PresetTableModel> masterModel, subcategoryModel, presetModel, limiterPass1Model, limiterPass2Model;
    AppDesLookAndFeel lookAndFeel;
    DialogOverlayLayer dialogLayer;
    std::unique_ptr<juce::Component> saveDialog;
    std::unique_ptr<juce::Component> deleteConfirmDialog;
    std::unique_ptr<CustomNoticeDialog> noticeDialog;
    std::unique_ptr<CustomConfirmDialog> confirmDialog;
    std::unique_ptr<juce::Component> resaveConfirmDialog;
    std::unique_ptr<CustomConfirmDialog> exportConfirmDialog;
    std::unique_ptr<CustomConfirmDialog> exportMessageDialog;
    bool compactMode = false;
    bool chromeHidden = false; // embedded: no title bar, no slide, no frost
    bool engineMode = false;   // headless: only the dialog layer is laid out
    bool shown = false;
    float slideProgress = 0.0f;
    bool slidingIn = false;
    bool restartClockOnTick = false;
    int topInset = 40;
    juce::int64 slideStartMs = 0;
    bool keepOpenAfterLoad = false;
    std::atomic<bool> destroying{false};

private:
    void setupComponents();
    /** The selection logic of a click, shared by the single and the double click. */
    void clickRow(int row, std::vector<TableRow>& rows);
    /** The load of a listed preset by its group (a colour theme loads nothing and succeeds). */
    bool loadByGroup(const PresetInfo& info);
    void createTitleBarCloseButton();
    void createTitleBarSettingsButton();
    void createTables();
    void openSettingsPanel();
    void applyTexts();
    void startSlideOut();
    /** The panel's bounds in its parent for a slide progress. */
    juce::Rectangle<int> slideBoundsFor(float progress) const;
    /** True while a posted job may still touch the panel. */
    bool acceptsPostedWork() const;
    /** Makes the preset folders that a scan reads where they are missing (message thread). */
    static void ensurePresetFolders();
    /** The records of every preset folder, walked and read on the calling thread. */
    static std::vector<PresetInfo> readPresetFolders();
    static void readFolder(const juce::File& folder, bool isFactory, std::vector<PresetInfo>& into);
    /** A scan's records become the lists: placeholders, order, the list-changed callback and, on
        the message thread, the migrations and the inbox. */
    void applyScan(std::vector<PresetInfo> records);
    /** Scans beside the message thread; what it read arrives there with the tables rebuilt. */
    void scanBeside();
    int scanGeneration = 0, scansPending = 0;
    void addEmptyCategoryIfMissing(const juce::String& category);
    void refreshTable(const std::unique_ptr<StylizedTableContainer>& table);
    void showLoadError(const juce::String& key, const PresetInfo& info) const;
    void markCurrentPreset(const juce::String& name, const juce::String& category, const juce::File& file);
    void blinkTables();
    void layoutCompact();
    void layoutNormal();

    // Shared by the saves, resaves, deletion and export.
    /** A notice over the dialog layer in noticeDialog; OK closes it. */
    void showNotice(const juce::String& title, const juce::String& message);
    /** Whether "cloud_sync_mode" is on (true when absent). */
    bool isCloudSyncOn() const;
    /** The answer of an upload of the file written: on success the rename to the service's name
        and a second refresh; with reportOutcome the open notice (or, on failure, a new one) also
        tells how the upload went. Does nothing once the panel is gone or going. */
    std::function<void(const PresetCrudResult&)> makeUploadCallback(const juce::File& written, const juce::String& uuid,
                                                                    bool reportOutcome);
    /** One upload of a written preset: an update (uuid, name, description, kind, payload) or a
        create (the same with category, preset type and plugin section, product "QUOZ"). */
    struct Upload
    {
        bool update = false;
        juce::String uuid, name, description, category, presetType, pluginSection, kind;
        juce::var payload;
    };
    void upload(const Upload& request, std::function<void(const PresetCrudResult&)> callback);
    /** The common part of a save wrapper: the kind's folder, made when missing (the failure told
        with folderFailure), then the overwrite question, or the writer at once when the name is
        free in the folder. */
    void askBeforeOverwriting(const juce::File& folder, const juce::String& folderFailure, const juce::String& name,
                              const juce::String& prefixKey, std::function<void(PresetPanel&, bool overwrite)> writer);
    /** The notice of a failed write with the file, whether its folder exists and is writable. */
    juce::String describeWriteFailure(const juce::String& key, const juce::File& file) const;
    void handleExportConfirmed(bool confirmed, const juce::String& name, const juce::File& folder,
                               std::unique_ptr<juce::XmlElement> document);
    void showExportMessage(const juce::String& message, bool success);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetPanel)
};
