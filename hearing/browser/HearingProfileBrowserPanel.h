#pragma once
// The hearing-profile browser: a frosted panel that slides in from the right edge of its parent
// and lets the listener choose the hearing profile of correction slot 1 and slot 2 from factory,
// user, synced server and average profiles. A title bar (title, drive refresh, close), a toolbar
// (drive value, drive reset, refresh-presets, rename, delete), a search row with source filters,
// and two columns, one per slot, each with a heading, a load button and a table of the same rows.
//
// A chosen profile goes into the slot through the hearing-profile model (HearingProfileSlots) of
// the processor whose models the panel holds; the owner's two callbacks then hear what was chosen.
// Everything runs on the message thread; answers of the web service that arrive after the panel
// has gone are dropped.
//
// The parts are split by concern: HearingProfileBrowserPanel.cpp (construction, layout, slide,
// controls), HearingProfileBrowserList.cpp (entries, filtering, tables), ...Choose.cpp (choosing
// a profile), ...Manage.cpp (rename and delete), ...Drive.cpp (drive value, refresh, presets).

#include "common/LocaleListener.h"
#include "common/StateModel.h"
#include "services/hearing/profiles/HearingProfileList.h"
#include "processor/HearingProfileSlotData.h"
#include "processor/HearingProfileSlots.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/dialogs/AppDesLookAndFeel.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "ui/dialogs/DialogOverlayLayer.h"
#include "ui/dialogs/TransparentTextEditor.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/StylizedTableContainer.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class MigrationDialog;
class ProcessorModels;
class TargetRegistry;

class HearingProfileBrowserPanel : public juce::Component,
                                   public juce::Button::Listener,
                                   public Theme::ThemeRefreshable,
                                   public juce::Timer,
                                   public LocaleListener,
                                   public juce::ChangeListener
{
public:
    using ProfileEntry = HearingProfileList::ProfileEntry;
    using SlotCallback = std::function<void(int slot, const ONYR_HC::HearingProfileSlotData&)>;

    /** The rows' painting and clicks; one per table, feeding its slot. */
    class ProfileTableModel : public juce::TableListBoxModel
    {
    public:
        ProfileTableModel(HearingProfileBrowserPanel& owner, int slotIndex);

        int getNumRows() override;
        void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
        void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
        juce::Component* refreshComponentForCell(int row, int columnId, bool selected,
                                                 juce::Component* existing) override;
        /** The size a source cell's text is painted in: 12 px, smaller for a word too wide. */
        static float sourceFontSize(const juce::String& text, int columnWidth);
        void cellClicked(int row, int columnId, const juce::MouseEvent& e) override;
        void cellDoubleClicked(int row, int columnId, const juce::MouseEvent& e) override;

        /** The painted text of a cell (source, drive and location columns). */
        juce::String cellText(int row, int columnId) const;

        HearingProfileBrowserPanel& panel;
        const int slot;
        juce::Font font{14.0f};
    };

    /** A frame that only holds a table container (paints no fill and no border). */
    class TableFrame : public RoundedPanelBase
    {
    public:
        TableFrame();
        void setFrameBorderColour(juce::Colour colour);
    };

    /** Over the models of the processor whose slots it fills (they outlive the panel). */
    HearingProfileBrowserPanel(const ProcessorModels& models, SlotCallback onProfileChosen,
                               SlotCallback onAverageProfileLoaded, bool embedded);
    ~HearingProfileBrowserPanel() override;

    /** Set by the host; called when the slide-out ends and when a profile is chosen. */
    std::function<void()> onClose;

    // ---- list (entries, filter, tables) ----
    /** Lists the library again: it is walked beside the message thread (FolderWalk), and its rows
        arrive when the walk is done (the newest walk's only), the average rows listed already
        kept. */
    void loadProfileList();
    /** True while a walk of the library is on its way. */
    bool isListing() const noexcept { return listsPending > 0; }
    /** When set, supplies the entries of a listing at once, in place of the walk (the previews'
        library of their own). */
    std::function<std::vector<ProfileEntry>()> listSource;
    void fetchAverageProfilesFromServer();
    void fetchServerTestList();
    void rebuildFilteredList();
    /** The row of filteredProfiles that rename and delete act on, or -1. */
    int managementTargetRow() const;

    // ---- choosing ----
    void handleProfileChosen(int row, int slot);

    // ---- rename and delete ----
    void handleRenameSelectedProfile();
    void handleDeleteSelectedProfile();
    /** A typed name as the web service receives it: ASCII letters, digits, space, "-" and "_"
     *  only, single spaces, trimmed, at most 64 characters; "Hearing Test" when nothing is left. */
    static juce::String cleanServerTestName(const juce::String& typed);

    // ---- drive value, refresh and presets ----
    bool isProfileDriveEditable(const ProfileEntry& entry) const;
    /** The row whose drive the editor shows: the active table's selection, else table 1's, else
     *  table 2's; -1 for none. */
    int driveRow() const;
    void updateDriveDbEditorState();
    void commitDriveDbEditorIfChanged();
    void handleResetDriveClicked();
    void handleDriveEditResult(const ProfileEntry& row, int status, double value, const juce::String& message);
    void setDriveRefreshInFlight(bool inFlight);
    void refreshServerDriveData(int unused = 0);
    void rebuildRecleanCounts();
    void updateRefreshPresetsButton();
    void handleRefreshPresetsClicked();
    void applyDriveDbEditorTheme();
    void applyDriveDbTooltips();

    // ---- panel ----
    void updateSourceButtonVisibility();
    void updateManagementButtonState();
    void recaptureFrostIfSettled();
    /** The column titles' accent, made to read on the frosted card's surface under each. */
    void applyColumnTitleColours();
    /** Slides the panel out (the close button and its demonstration trigger). */
    void slideOut();
    /** Places the panel at the right edge of its parent for the current slide progress. */
    void placeInParent();
    void applySearchEditorTheme();
    void registerDemoTargets(TargetRegistry& registry);

    /** The folder scanned by loadProfileList: the shared hearing-profile library unless replaced
     *  (the pictures of tessaly-snapshot scan a library of their own). */
    void setLibraryFolder(const juce::File& folder);

    /** The clock of the slide (milliseconds); Time::currentTimeMillis unless replaced. */
    void setClock(std::function<juce::int64()> clock);
    juce::int64 nowMs() const;

    static constexpr int slideDurationMs = 300;
    static constexpr int slideTimerMs = 8;

    // ---- state (read by the host and by tests) ----
    const std::vector<ProfileEntry>& getAllProfiles() const noexcept { return allProfiles; }
    const std::vector<ProfileEntry>& getFilteredProfiles() const noexcept { return filteredProfiles; }
    int getSelectedRow(int table) const { return selectedRow[static_cast<size_t>(table)]; }
    int getActiveSlot() const noexcept { return activeSlot; }
    int getSourceFilter() const noexcept { return sourceFilter; }
    const HearingProfileList::ServerTests& getServerTests() const noexcept { return serverTests; }
    bool isEmbedded() const noexcept { return embedded; }
    bool cloudMode() const;
    bool signedIn() const;
    juce::TableListBox& getTable(int table);
    ProfileTableModel& getTableModel(int table) { return table == 0 ? *tableModel1 : *tableModel2; }
    CustomNoticeDialog* getNoticeDialog() const noexcept { return noticeDialog.get(); }
    CustomInputDialog* getInputDialog() const noexcept { return inputDialog.get(); }
    CustomConfirmDialog* getConfirmDialog() const noexcept { return confirmDialog.get(); }
    MigrationDialog* getMigrationDialog() const noexcept { return migrationDialog.get(); }
    const std::map<juce::String, int>& getRecleanCounts() const noexcept { return recleanCounts; }

    // ---- slide state, driven by the host (ProfileControlsPanel) ----
    bool shown = false;
    float slideProgress = 0.0f;
    bool slidingIn = false;
    bool slideStartPending = false;
    juce::int64 slideStartMs = 0;
    int topInset = 40;
    int panelWidth = 840;
    bool driveRefreshInFlight = false;
    bool driveCommitInFlight = false;

    // ---- parts ----
    juce::Label titleLabel, searchLabel, profile1Label, profile2Label, driveDbLabel;
    ToggleIconButtonComponent closeButton, driveRefreshButton, driveResetButton;
    HorizontalButton loadButton1{""}, loadButton2{""}, renameButton{""}, deleteButton{""}, refreshPresetsButton{""},
        factoryFilterButton{""}, userFilterButton{""}, serverFilterButton{""};
    juce::TextEditor searchEditor;
    juce::TextButton clearSearchButton{"X"};
    TransparentTextEditor driveDbEditor{"ProfileDriveDbEditor"};
    TableFrame tableFrame1, tableFrame2;
    StylizedTableContainer tableContainer1, tableContainer2;
    FrostedGlassCard frostCard;
    DialogOverlayLayer dialogLayer;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;
    void buttonClicked(juce::Button* button) override;
    void localeChanged() override;
    void refreshThemeColours() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

private:
    void setupComponents();
    void setupTable(StylizedTableContainer& container, TableFrame& frame, std::unique_ptr<ProfileTableModel>& model,
                    int slot);
    void layoutColumn(juce::Rectangle<int> area, juce::Label& label, HorizontalButton& load, TableFrame& frame,
                      StylizedTableContainer& container);
    void setColumnHeaders(juce::TableListBox& table);
    void repaintTables();
    void selectRow(int slot, int row);
    void showNotice(const juce::String& title, const juce::String& message, bool overDialogLayer, bool withOk);
    /** The processor's hearing-profile slots. */
    HearingProfileSlots profileSlots() const;
    /** The cloud-sync choice changed: the sources and lists shown follow it. */
    void cloudModeChanged();
    void reloadList();
    /** The management target as rename and delete use it: its row, whether it is a test on the
     *  web service, and that test's numeric id (-1 for a local test). */
    struct ManagedTest
    {
        ProfileEntry row;
        bool server = false;
        int testId = -1;
    };
    std::optional<ManagedTest> managedTest() const;
    void renameServerTest(const ProfileEntry& row, int testId, const juce::String& typed);
    void renameLocalTest(const ProfileEntry& row, const juce::String& anonTag, const juce::String& typed);
    void deleteServerTest(const ProfileEntry& row, int testId);
    void deleteLocalTest(const ProfileEntry& row);
    std::optional<double> driveShownFor(const ProfileEntry& row) const;
    void showDriveNotice(const juce::String& text);
    void startDriveEdit(const ProfileEntry& row, bool reset, double value);

    const ProcessorModels& models;
    SlotCallback onProfileChosen;
    SlotCallback onAverageProfileLoaded;
    const bool embedded;

    AppDesLookAndFeel lookAndFeel;
    std::unique_ptr<DynamicBackgroundContainer> background;

    // List state.
    std::vector<ProfileEntry> allProfiles;
    int listGeneration = 0, listsPending = 0;
    std::vector<ProfileEntry> filteredProfiles;
    std::array<int, 2> selectedRow{-1, -1};
    int activeSlot = -1;
    int sourceFilter = HearingProfileList::allSources;
    juce::String searchText;
    HearingProfileList::ServerTests serverTests;
    bool serverTestsLoaded = false;
    bool autoDriveRefreshStarted = false;
    std::unique_ptr<ProfileTableModel> tableModel1, tableModel2;

    // Drive editor and presets.
    bool suppressDriveCommit = false;
    juce::String lastDriveDbText;
    std::map<juce::String, int> recleanCounts;
    int migrationListenerId = -1;

    // Dialogs, one of each kind.
    std::unique_ptr<CustomConfirmDialog> confirmDialog;
    std::unique_ptr<CustomInputDialog> inputDialog;
    std::unique_ptr<CustomNoticeDialog> noticeDialog;
    std::unique_ptr<MigrationDialog> migrationDialog;

    std::function<juce::int64()> clock;
    juce::File libraryFolder = HearingProfileList::libraryFolder();

    // Last, so that no change of the state is heard once the panel starts to go.
    StateListening cloudModeListening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HearingProfileBrowserPanel)
};
