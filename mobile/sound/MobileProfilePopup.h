#pragma once

#include "common/StateModel.h"
#include "ui/theme/ThemeFollowing.h"
#include "ui/widgets/LocaleFollowing.h"
// The hearing-profile chooser of the phone-style Sound page: one table of the factory, user and
// server-synced profile files and the web service's average profiles, from which the listener
// puts one into correction slot P1 or P2. It floats as a card over a dimmed backdrop or sits
// embedded in the Library sheet's profiles page.
//
// The library is scanned on a one-shot thread (the list shown stays until the new one arrives);
// a chosen average profile is fetched before anything of the slot changes, the popup staying open
// with a notice until the data is in, and a chosen file without a readable point leaves the slot
// alone; both failures leave the popup open with a notice saying so.

#include "services/hearing/profiles/HearingProfileList.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/dialogs/TransparentTextEditor.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/ToggleIconButtonComponent.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <map>
#include <functional>
#include <memory>
#include <vector>

class ConvolutionProcessor;
class ServiceModel;
class CustomNotificationDialog;
class StylizedTableContainer;
class TargetRegistry;

class MobileProfilePopup : public juce::Component,
                           public Theme::ThemeRefreshable,
                           public juce::Button::Listener,
                           public juce::Timer
{
public:
    /** One row: the desktop browser's entry plus the text of the drive column. */
    struct ProfileEntry : HearingProfileList::ProfileEntry
    {
        juce::String driveText;
    };

    /** What the drive row works on: the selected row, else the slot. */
    struct DriveEditContext
    {
        int fromRow = 0; // 1: the selected row; 0: the slot
        juce::String source, serverTestId, anonProfileId, averageId;
        juce::String profilePath, profileRef;
        bool hasDrive = false;
        double driveDb = 0.0;
    };

    static constexpr int rowHeight = 36;
    static constexpr int holdMs = 500;
    static constexpr int holdCancelDistance = 9;

    /** Over the processor's parameter and state models and its services (which may be null); all
        outlive the popup. */
    MobileProfilePopup(const ParameterModel& parameters, const StateModel& state, ConvolutionProcessor* correction,
                       ServiceModel* services);
    ~MobileProfilePopup() override;

    /** Called after the popup hides itself (close button or a chosen profile). */
    std::function<void()> onClose;

    /** Opens the popup for slot 0 (P1) or 1 (P2); other values clamp to those. */
    void showForSlot(int slot);
    /** Embedded in a page: no backdrop, card, border or close button, inset 8. One way. */
    void setEmbedded();
    bool isEmbedded() const noexcept { return embedded; }
    int getSlot() const noexcept { return slot; }

    /** Starts a scan of the profile library on a one-shot thread; the result replaces the list
     *  on the message thread unless a newer scan was started meanwhile. */
    void loadProfileList();
    /** The rows shown, from every entry, by cloud mode; the selection is kept. */
    void rebuildFilteredList();
    /** Asks the web service for the average profiles and merges them in. */
    void fetchServerAverageProfiles();
    /** Puts the row's profile into the current slot. */
    void handleProfileChosen(int row);

    // ---- the drive row ----
    DriveEditContext driveEditContext() const;
    /** Fills the drive field for the selected row (or the slot) and enables the row when the
     *  profile's drive can be edited. */
    void refreshDriveEditorState();
    /** The drive caption's opacity: 1 while the drive can be edited, otherwise set back with the
        field it names, only as far as it still reads on the popup's card. */
    float driveCaptionOpacity(bool enabled) const;
    /** "6.5 dB" or "--". */
    juce::String getDriveDbDisplayText(const ProfileEntry& entry) const;
    /** Stores the typed drive (once: a second request while one runs is ignored). */
    void commitDriveEdit();
    /** Restores the drive recommended from the test's results. */
    void resetDriveEdit();
    void showDriveNotice(const juce::String& messageKey);
    /** Marks a server drive refresh as running (or finished): the refresh button is enabled only
     *  while none runs, with cloud sync on and the listener signed in. */
    void setDriveRefreshInFlight(bool inFlight);
    /** Asks the web service to derive the drives missing for at most maxDerived server tests,
     *  then refetches them into the drive store; ends the refresh at once when cloud sync is off
     *  or the listener is signed out. A failure shows one notice (replacing any other). */
    void refreshServerDriveData(int maxDerived);
    bool isDriveRefreshInFlight() const noexcept { return driveRefreshInFlight; }
    /** True once the first opening (signed in, cloud sync on) asked for the server drives. */
    bool wasDriveSnapshotRequested() const noexcept { return driveSnapshotRequested; }
    juce::Button& getDriveRefreshButton() noexcept { return driveRefreshButton; }

    // ---- Presets built from the selected profile (MobileProfilePopupPresets.cpp) --------------------
    /** Counts, on a one-shot thread, the presets holding raw profile data per profile file; the
        result replaces the counts on the message thread (a newer count wins). Once per opening and
        per migration change. */
    void startPresetRecount();
    /** Looks the selected row's count up and shows "REFRESH n PRESETS" while it is above 0. */
    void updateRefreshPresetsButton();
    /** Opens the re-clean migration for the selected profile's presets. */
    void handleRefreshPresetsClicked();
    /** Tests: replaces the counting (full profile path to count) done on the thread. */
    std::function<std::map<juce::String, int>()> presetCounter;
    HorizontalButton& getRefreshPresetsButton() noexcept { return refreshPresetsButton; }
    bool isPresetRecountPending() const noexcept { return presetRecountsPending > 0; }
    juce::Component* getMigrationDialog() const noexcept { return migrationDialog.get(); }
    bool isDriveEditBusy() const noexcept { return driveEditBusy; }
    juce::TextEditor& getDriveEditor() noexcept { return driveEditor; }
    HorizontalButton& getDriveSaveButton() noexcept { return driveSaveButton; }
    HorizontalButton& getDriveResetButton() noexcept { return driveResetButton; }
    /** The drive notice on screen, or null. */
    CustomNotificationDialog* getDriveNotice() const noexcept { return driveNoticeDialog.get(); }

    /** The folder scanned (the shared profile library unless a test points elsewhere). */
    void setLibraryFolder(const juce::File& folder) { libraryFolder = folder; }
    /** True while a scan started by loadProfileList has not been delivered. */
    bool isScanPending() const noexcept { return scansPending > 0; }

    const std::vector<ProfileEntry>& getAllProfiles() const noexcept { return allProfiles; }
    const std::vector<ProfileEntry>& getFilteredProfiles() const noexcept { return filteredProfiles; }
    juce::TableListBox* getTable() const noexcept;
    juce::Button& getCloseButton() noexcept { return closeButton; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    /** The failure notice (hidden when there is none). */
    juce::Label& getNoticeLabel() noexcept { return noticeLabel; }
    juce::Component& getTablePanel() noexcept { return tablePanel; }
    /** The press-and-hold detector attached to the table and all its children. */
    juce::MouseListener& getTableGestures() noexcept;

    /** Whether a swipe starting at the event may dismiss the sheet holding the popup: not from
     *  inside the table while it is scrolled down. */
    bool allowsSwipeDismiss(const juce::MouseEvent& event) const;

    /** The popup panel, its close button (floating only) and the row selection. */
    void registerDemoTargets(TargetRegistry& registry);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    /** Relabels the view in the current language (on the message thread). */
    void localeChanged();
    void refreshThemeColours() override;
    void buttonClicked(juce::Button* button) override;
    void timerCallback() override;

    void applyThemeColours();

private:
    class ProfileTableModel;
    class TableGestureListener;
    class TablePanel : public RoundedPanelBase
    {
    public:
        TablePanel();
        void resized() override;
        void setColours(juce::Colour background, juce::Colour border);
    };

    void setAllProfiles(std::vector<HearingProfileList::ProfileEntry> entries);
    bool cloudMode() const;
    bool signedIn() const;
    void showNotice(const juce::String& key);
    void clearNotice();
    void writeAverageProfile(int slot, const ProfileEntry& entry, const ONYR_HC::HearingProfileSlotData& record);
    int rowAt(juce::Point<int> positionInTable) const;
    void relabelTitle();
    void setupDriveEditor();
    void layoutDriveRow(juce::Rectangle<int> row);
    void startDriveEdit(bool reset, double value);
    void requestDriveSnapshot();
    void remakeDriveColumn();
    /** Sets both slots' drive parameters from the drive stores (after every change of a store). */
    void applyDrivesToSlots();
    void showDriveNoticeText(const juce::String& titleKey, const juce::String& message);

    const ParameterModel& parameters;
    const StateModel& state;
    ConvolutionProcessor* correction;
    ServiceModel* services;
    juce::File libraryFolder;

    int slot = 0;
    bool embedded = false;
    std::vector<ProfileEntry> allProfiles;
    std::vector<ProfileEntry> filteredProfiles;
    juce::Array<ServerProfileService::ProfileListEntry> averages; // the last list received
    int pendingTapRow = -1;
    juce::Point<int> pressPosition;
    std::shared_ptr<std::atomic<int>> scanGeneration = std::make_shared<std::atomic<int>>(0);
    int scansPending = 0;
    /** Moves on with every choice and opening: an average profile's data is taken only by the
        choice that asked for it, while the popup stayed open and nothing else was chosen. */
    int averageFetch = 0;
    juce::String noticeKey;

    std::unique_ptr<ProfileTableModel> tableModel;
    std::unique_ptr<TableGestureListener> gestureListener;
    std::unique_ptr<StylizedTableContainer> tableContainer;
    TablePanel tablePanel;
    juce::Label titleLabel;
    juce::TextButton closeButton{"X"};
    ToggleIconButtonComponent driveRefreshButton;
    juce::Label noticeLabel;
    juce::Label driveLabel;
    TransparentTextEditor driveEditor{"MobileProfileDriveDbEditor"};
    HorizontalButton driveSaveButton{juce::String()};
    HorizontalButton driveResetButton{juce::String()};
    std::unique_ptr<CustomNotificationDialog> driveNoticeDialog;
    bool driveEditBusy = false;
    bool driveRefreshInFlight = false;
    bool driveSnapshotRequested = false; // never cleared: once per popup
    juce::String lastDriveText;
    HorizontalButton refreshPresetsButton{juce::String()};
    std::map<juce::String, int> presetCountsByProfile;
    std::shared_ptr<std::atomic<int>> presetCountGeneration = std::make_shared<std::atomic<int>>(0);
    int presetRecountsPending = 0;
    int migrationListenerId = -1;
    std::unique_ptr<juce::Component> migrationDialog;

    // Last but the leak detector, so that no theme or language change reaches the view once it
    // starts to go.
    Theme::ThemeFollowing themeFollowing{[this] { refreshThemeColours(); }};
    LocaleFollowing localeFollowing{*this, [this] { localeChanged(); }};

    JUCE_DECLARE_WEAK_REFERENCEABLE(MobileProfilePopup)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileProfilePopup)
};
