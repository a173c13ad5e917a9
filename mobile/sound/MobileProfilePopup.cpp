// The hearing-profile chooser: its list (scan, averages, filter), the choice into a slot, the
// table with its gestures, painting, layout, theme, texts and demonstration targets.

#include "mobile/sound/MobileProfilePopup.h"

#include "common/DetachedThread.h"
#include "common/LocaleManager.h"
#include "common/StoredFile.h"
#include "processor/migration/MigrationRegistry.h"
#include "processor/ProcessorModels.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "services/hearing/drive/LocalHearingTestDriveSettings.h"
#include "hearing/graph/PanelIcons.h"
#include "services/hearing/results/HearingProfileCsv.h"
#include "net/AppState.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/HearingProfileSlots.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileScrollBarStyle.h"
#include "ui/widgets/ScrollingNameLabel.h"
#include "ui/widgets/StylizedTableContainer.h"

#include <cmath>

namespace
{
namespace Colours = TemplateConstantsV2;

juce::String text(const juce::String& key)
{
    return LocaleManager::getInstance().getString(key);
}

/** The source column's word for where a profile comes from (its folder kind, in capitals). */
juce::String sourceLabel(const juce::String& source)
{
    // The lookup key is built from the lower-case word in this list, not from the source as given,
    // so "USER" and "user" both reach the same text.
    for (const auto* kind : {"factory", "server", "user", "average"})
        if (source.equalsIgnoreCase(kind))
            return text("mobileprofile_source_" + juce::String(kind));
    // A source outside the four known kinds is shown as it came, so the column still says
    // something.
    return source;
}

/** The source column 70 pixels wide, or as wide as its name and its words need where the
    language's are longer ("ИСТОЧНИК", "SERVIDOR"): none is squeezed or cut. */
void fitSourceColumn(juce::TableListBox& table)
{
    // The cell font has the size of the table model's smallFont, and the 20 pixels added per word
    // are the 10 pixel margins paintCell leaves on either side. Change them together, or the words
    // are measured for a width they are not drawn in.
    const juce::Font headerFont(14.0f, juce::Font::bold), cellFont(12.0f);
    float needed = headerFont.getStringWidthFloat(text("mobileprofile_col_source")) + 18.0f;
    for (const auto* kind : {"factory", "server", "user", "average"})
        needed = std::max(needed, cellFont.getStringWidthFloat(sourceLabel(kind)) + 20.0f);
    // Rounded up with one pixel to spare, then held to the column's range. A need of 91.3 gives
    // 93, a need of 55 gives 70, and a need of 130 gives 120, which is also the maximum the column
    // is created with.
    table.getHeader().setColumnWidth(1, juce::jlimit(70, 120, (int) std::ceil(needed) + 1));
}

/** Every cell a plain finite number ("12", "-3.5", "1e3"): the popup never installs a point
 *  made up from a cell that is not one. */
bool isNumberCell(const juce::String& cell)
{
    const auto trimmed = cell.trim();
    if (trimmed.isEmpty())
        return false;
    // The pointer leads into the storage of the trimmed string, which therefore has to stay alive
    // as a named local until the last check.
    const auto* start = trimmed.toRawUTF8();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // Three refusals in one: no digits read at all ("abc"), something left over after the number
    // ("12dB"), and a value that is not finite ("nan", "inf", or "1e999", which overflows to
    // infinity).
    return end != start && *end == '\0' && std::isfinite(value);
}

/** Only the lines whose first three cells are numbers, so readRows reads no junk as 0. */
juce::String numericLinesOnly(const juce::String& csv)
{
    juce::StringArray lines;
    lines.addLines(csv);
    juce::StringArray kept;
    for (int i = 0; i < lines.size(); ++i)
    {
        if (i == 0)
        {
            kept.add(lines[i]); // the header, skipped by readRows whatever it says
            continue;
        }
        juce::StringArray cells;
        cells.addTokens(lines[i].trim(), ",", {});
        cells.trim();
        cells.removeEmptyStrings();
        // "1000,10,12" is kept, "1000,x,12" and "1000,10" are dropped. Further cells are not
        // looked at, so a fourth column of words does not cost a line its place.
        if (cells.size() >= 3 && isNumberCell(cells[0]) && isNumberCell(cells[1]) && isNumberCell(cells[2]))
            kept.add(lines[i]);
    }
    return kept.joinIntoString("\n");
}
} // namespace

// ---- table model and gestures ---------------------------------------------------------------

class MobileProfilePopup::ProfileTableModel : public juce::TableListBoxModel
{
public:
    explicit ProfileTableModel(MobileProfilePopup& owner) : popup(owner) {}

    // Row numbers are indices into filteredProfiles for the table, the gestures and the
    // demonstration target alike. Whoever changes that list has to call updateContent on the table
    // afterwards, as rebuildFilteredList does.
    int getNumRows() override { return static_cast<int>(popup.filteredProfiles.size()); }

    void paintRowBackground(juce::Graphics& g, int row, int, int, bool selected) override
    {
        g.fillAll(selected
                      ? Colours::BrowserOverlay::ROW_SELECTED_ALT
                      : (row % 2 != 0 ? Colours::BrowserOverlay::ROW_ODD_ALT : Colours::BrowserOverlay::ROW_EVEN_ALT));
    }

    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool) override
    {
        // Column 2 is left out because refreshComponentForCell puts a label component there;
        // drawing the name here as well would show it twice.
        if (!juce::isPositiveAndBelow(row, getNumRows()) || column == 2)
            return;
        const auto& entry = popup.filteredProfiles[static_cast<size_t>(row)];
        g.setColour(Colours::Browser::TEXT_CATEGORY);
        g.setFont(smallFont);
        g.drawText(column == 1 ? sourceLabel(entry.source) : entry.driveText, 10, 0, width - 20, height,
                   juce::Justification::centredLeft, true);
    }

    juce::Component* refreshComponentForCell(int row, int column, bool, juce::Component* existing) override
    {
        // The table hands over ownership of the existing cell component with this call, so it must
        // be either returned for further use or deleted. Deleting a null pointer does nothing.
        if (column != 2 || !juce::isPositiveAndBelow(row, getNumRows()))
        {
            delete existing;
            return nullptr;
        }
        // The colour goes in as a function and not as a value, so that the label can ask for the
        // current theme's colour.
        return ScrollingNameLabel::refreshTableCell(
            existing, popup.filteredProfiles[static_cast<size_t>(row)].name, nameFont,
            [] { return Colours::Browser::TEXT_PRESET; }, juce::Justification::centredLeft, 10, 10);
    }

    // The drive editor works on the selected row, so each change of selection has to bring it up
    // to date.
    void selectedRowsChanged(int) override { popup.refreshDriveEditorState(); }

    void cellDoubleClicked(int row, int, const juce::MouseEvent&) override
    {
        // Ends a hold that may still be counting for this press; otherwise timerCallback could
        // choose a row a second time after the double click has done so.
        popup.stopTimer();
        popup.pendingTapRow = -1;
        if (juce::isPositiveAndBelow(row, getNumRows()))
            popup.handleProfileChosen(row);
    }

private:
    MobileProfilePopup& popup;
    juce::Font nameFont{14.0f};
    juce::Font smallFont{12.0f};
};

// Turns a long press into a choice. A press on a row is noted in pendingTapRow and starts the
// popup's timer; if neither a drag nor a release comes before holdMs is over, timerCallback
// chooses that row. A pendingTapRow of -1 means that no press is waiting, and every way out of the
// gesture has to put it back to that.
class MobileProfilePopup::TableGestureListener : public juce::MouseListener
{
public:
    explicit TableGestureListener(MobileProfilePopup& owner) : popup(owner) {}

    void mouseDown(const juce::MouseEvent& event) override
    {
        auto* table = popup.getTable();
        if (table == nullptr)
            return;
        // The event may come from a child of the table, such as a name label, and carries that
        // child's coordinates. rowAt expects the table's.
        const auto position = event.getEventRelativeTo(table).getPosition();
        popup.pendingTapRow = popup.rowAt(position);
        popup.pressPosition = position;
        // A press on the header or below the last row gives -1 and starts no timer.
        if (popup.pendingTapRow >= 0)
            popup.startTimer(holdMs);
    }

    void mouseDrag(const juce::MouseEvent& event) override
    {
        auto* table = popup.getTable();
        if (table == nullptr || popup.pendingTapRow < 0)
            return;
        const auto position = event.getEventRelativeTo(table).getPosition();
        // Measured from where the press began, not from the previous drag event, so a slow drift
        // adds up and cancels too. Dragging to scroll the list thus does not end in a choice.
        if (static_cast<int>(position.getDistanceFrom(popup.pressPosition)) >= holdCancelDistance)
        {
            popup.stopTimer();
            popup.pendingTapRow = -1;
        }
    }

    void mouseUp(const juce::MouseEvent&) override
    {
        // A release before the hold time is over leaves nothing chosen. After the timer has fired,
        // both are already cleared and this changes nothing.
        popup.stopTimer();
        popup.pendingTapRow = -1;
    }

private:
    MobileProfilePopup& popup;
};

MobileProfilePopup::TablePanel::TablePanel()
{
    cornerRadius = 15.0f;
    borderThickness = 0.0f;
}

void MobileProfilePopup::TablePanel::resized()
{
    // The table container is the panel's content and fills it, so placing the panel in the popup's
    // layout places the table as well.
    for (auto* child : getChildren())
        child->setBounds(getLocalBounds());
}

void MobileProfilePopup::TablePanel::setColours(juce::Colour background, juce::Colour border)
{
    backgroundColour = background;
    borderColour = border;
    repaint();
}

// ---- construction -----------------------------------------------------------------------------

MobileProfilePopup::MobileProfilePopup(const ParameterModel& parametersToUse, const StateModel& stateToUse,
                                       ConvolutionProcessor* processor, ServiceModel* servicesToUse)
    : parameters(parametersToUse), state(stateToUse), correction(processor), services(servicesToUse),
      libraryFolder(HearingProfileList::libraryFolder())
{
    titleLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);

    closeButton.addListener(this);
    addAndMakeVisible(closeButton);

    driveRefreshButton.setClickingTogglesState(false);
    driveRefreshButton.setToggleState(false, juce::dontSendNotification);
    driveRefreshButton.setStyle(ToggleIconButtonComponent::ToggleDisc);
    driveRefreshButton.setIconPadding(5.0f);
    driveRefreshButton.setIconFromSvg(PanelIcons::refresh());
    {
        // The click handler holds a weak reference and looks it up on each call, so it never works
        // on a popup that has been destroyed.
        juce::WeakReference<MobileProfilePopup> weak(this);
        driveRefreshButton.onClick = [weak] {
            auto* popup = weak.get();
            if (popup == nullptr || popup->driveRefreshInFlight || !popup->cloudMode() || !popup->signedIn())
                return;
            // Marked as in flight before the request starts, so that a second click is turned away
            // by the check above.
            popup->setDriveRefreshInFlight(true);
            popup->refreshServerDriveData(2);
        };
    }
    addAndMakeVisible(driveRefreshButton);

    noticeLabel.setFont(juce::Font(13.0f));
    noticeLabel.setJustificationType(juce::Justification::centredLeft);
    noticeLabel.setMinimumHorizontalScale(0.7f);
    // Added without being made visible: the notice takes room in the layout only while showNotice
    // has something to say.
    addChildComponent(noticeLabel);

    addAndMakeVisible(tablePanel);
    // The model and the gesture listener are created before the table and must outlive its use of
    // them, since the table keeps plain pointers to both. The destructor takes things apart in the
    // matching order.
    tableModel = std::make_unique<ProfileTableModel>(*this);
    gestureListener = std::make_unique<TableGestureListener>(*this);
    tableContainer = std::make_unique<StylizedTableContainer>();
    auto table = std::make_unique<juce::TableListBox>("MobileProfiles", tableModel.get());
    table->setRowHeight(rowHeight);
    table->setMultipleSelectionEnabled(false);
    auto& header = table->getHeader();
    const int flags = juce::TableHeaderComponent::defaultFlags;
    // The ids 1, 2 and 3 stand for source, name and drive throughout the class: paintCell,
    // refreshComponentForCell, fitSourceColumn and localeChanged all rely on them. The numbers
    // after the id are the starting, smallest and largest width.
    header.addColumn(text("mobileprofile_col_source"), 1, 70, 50, 120, flags);
    header.addColumn(text("mobileprofile_col_name"), 2, 180, 120, 400, flags);
    header.addColumn(text("profile_browser_drive_db_label"), 3, 80, 60, 110, flags);
    fitSourceColumn(*table);
    if (auto* viewport = table->getViewport())
    {
        viewport->setScrollBarsShown(true, false, true, false);
        // Lets the list be scrolled by dragging its rows, with the mouse as well as by touch. The
        // same drag cancels a waiting hold in the gesture listener.
        viewport->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
        viewport->setSingleStepSizes(20, rowHeight);
        MobileScrollBarStyle::applyToViewport(*viewport);
    }
    // With true, the listener also hears the table's nested children. Without it, a press on a row
    // or a name label would not reach the hold gesture.
    table->addMouseListener(gestureListener.get(), true);
    // From here on the container owns the table and getTable finds it there; the local pointer is
    // empty after the move.
    tableContainer->setTableListBox(std::move(table));
    tablePanel.addAndMakeVisible(*tableContainer);

    setupDriveEditor();

    // This only starts the scan. The rebuild that follows still works on an empty list, and the
    // rows appear once the scan's result reaches the message thread.
    loadProfileList();
    rebuildFilteredList();
    applyThemeColours();
    refreshDriveEditorState();
    setDriveRefreshInFlight(false);
    // Comes last because it sets texts and tooltips on the table header, the buttons and the drive
    // row, and then lays everything out, so all of them have to exist.
    localeChanged();
}

MobileProfilePopup::~MobileProfilePopup()
{
    scanGeneration->fetch_add(1); // a scan still running delivers nothing
    presetCountGeneration->fetch_add(1);
    // A negative id means that no listener was registered, and the services may be null.
    if (services != nullptr && migrationListenerId >= 0)
        services->migrations().removeListener(migrationListenerId);
    refreshPresetsButton.onClick = nullptr;
    driveRefreshButton.onClick = nullptr;
    migrationDialog.reset();
    stopTimer();
    // Has to happen while both the table and the listener still exist, hence before the container
    // is reset below.
    if (auto* table = getTable())
        table->removeMouseListener(gestureListener.get());
    onClose = nullptr;
    driveEditor.onReturnKey = nullptr;
    driveSaveButton.onClick = nullptr;
    driveResetButton.onClick = nullptr;
    driveNoticeDialog.reset();
    closeButton.removeListener(this);
    // The table goes here, while the model it points to is still alive.
    tableContainer.reset();
}

juce::TableListBox* MobileProfilePopup::getTable() const noexcept
{
    // Null until the constructor has handed the table over, and again once the container is gone,
    // so callers check the result.
    return tableContainer != nullptr ? tableContainer->getTableListBox() : nullptr;
}

juce::MouseListener& MobileProfilePopup::getTableGestures() noexcept
{
    return *gestureListener;
}

bool MobileProfilePopup::cloudMode() const
{
    // A state without this setting counts as cloud mode.
    return static_cast<bool>(state.get(StateKeys::cloudSyncMode, true));
}

bool MobileProfilePopup::signedIn() const
{
    return AppState::getInstance().isLoggedIn();
}

// ---- the list -------------------------------------------------------------------------------

void MobileProfilePopup::loadProfileList()
{
    // The scan reads every profile file and rebuilds the anonymous drive cache from every local
    // test: a one-shot thread does it, and only the newest scan's list is taken.
    const int generation = ++(*scanGeneration);
    // Counts every scan started. Each delivery takes one off again, also when its list is out of
    // date, so the count returns to zero only when no scan is outstanding.
    ++scansPending;
    juce::WeakReference<MobileProfilePopup> weak(this);
    // The thread gets its own handle on the counter and a copy of the folder. It never touches the
    // popup itself: the weak reference is looked up only in the message thread call below.
    auto latest = scanGeneration;
    const auto root = libraryFolder;
    DetachedThread::launch([weak, latest, generation, root] {
        LocalHearingTestDriveSettings::rebuildAnonymousProfileDriveCache();
        // A scan overtaken before it starts reading is skipped. If two openings follow each other
        // as generations 4 and 5, the thread for 4 may find 5 here and deliver an empty list,
        // which the second check on the message thread then drops. That second check is still
        // needed for a scan overtaken while it was reading.
        auto scanned = std::make_shared<std::vector<HearingProfileList::ProfileEntry>>(
            latest->load() == generation ? HearingProfileList::scanLibrary(root)
                                         : std::vector<HearingProfileList::ProfileEntry>{});
        juce::MessageManager::callAsync([weak, latest, generation, scanned] {
            auto* popup = weak.get();
            if (popup == nullptr)
                return;
            --popup->scansPending;
            if (latest->load() != generation)
                return; // a newer scan is on its way
            // The average rows stay listed until the web service answers again.
            if (!popup->averages.isEmpty())
                HearingProfileList::mergeAverageList(*scanned, popup->averages);
            popup->setAllProfiles(std::move(*scanned));
        });
    });
}

// Replaces the whole list and rebuilds the visible rows. The drive texts start out empty, since
// rebuildFilteredList works them out for the rows it shows.
void MobileProfilePopup::setAllProfiles(std::vector<HearingProfileList::ProfileEntry> entries)
{
    allProfiles.clear();
    allProfiles.reserve(entries.size());
    for (auto& entry : entries)
        allProfiles.push_back(ProfileEntry{std::move(entry), {}});
    rebuildFilteredList();
}

// Derives the visible rows from allProfiles and the current mode, so it can be called again
// whenever either of them or a drive changes. Of a factory, a user and an average profile, cloud
// mode shows the factory and the average one, local mode the factory and the user one.
void MobileProfilePopup::rebuildFilteredList()
{
    filteredProfiles.clear();
    const bool cloud = cloudMode();
    for (const auto& entry : allProfiles)
    {
        if (cloud && entry.source.equalsIgnoreCase("USER"))
            continue;
        if (!cloud && entry.source.equalsIgnoreCase("AVERAGE"))
            continue;
        auto shown = entry;
        // The text is worked out here and not while painting, so a changed drive shows in the
        // table only after another rebuild.
        shown.driveText = getDriveDbDisplayText(shown);
        filteredProfiles.push_back(std::move(shown));
    }
    if (auto* table = getTable())
    {
        // Tells the table the new row count and renews its cell components; a repaint alone would
        // leave the old name labels in place.
        table->updateContent();
        table->repaint();
    }
}

void MobileProfilePopup::fetchServerAverageProfiles()
{
    juce::WeakReference<MobileProfilePopup> weak(this);
    ServerProfileService::getInstance().getProfileListAsync(
        [weak](bool ok, const juce::Array<ServerProfileService::ProfileListEntry>& list, const juce::String&) {
            // The list comes in by reference and is copied into this call, which runs later on the
            // message thread, where the popup's rows may be changed.
            juce::MessageManager::callAsync([weak, ok, list] {
                auto* popup = weak.get();
                // A failed answer leaves the rows and the averages of an earlier answer as they
                // are.
                if (popup == nullptr || !ok)
                    return;
                // Kept for loadProfileList, whose scan replaces all rows and has to merge the
                // averages in again.
                popup->averages = list;
                // Takes only the list's own part of each row, the type the merge works on. The
                // drive texts are lost in this and come back with the rebuild in setAllProfiles.
                std::vector<HearingProfileList::ProfileEntry> plain(popup->allProfiles.begin(),
                                                                    popup->allProfiles.end());
                HearingProfileList::mergeAverageList(plain, list);
                popup->setAllProfiles(std::move(plain));
            });
        });
}

// ---- choosing -------------------------------------------------------------------------------

void MobileProfilePopup::handleProfileChosen(int row)
{
    // The row may come from a hold, a double click or a demonstration target, and the list may
    // have become shorter since it was picked.
    if (!juce::isPositiveAndBelow(row, static_cast<int>(filteredProfiles.size())))
        return;
    const auto entry = filteredProfiles[static_cast<size_t>(row)]; // a copy: onClose may rebuild the rows
    // Copied because the answer for an average profile arrives later, when showForSlot may have
    // turned the popup to the other slot.
    const int chosenSlot = slot;
    clearNotice();
    // Each choice gets its own number, including one of a local file. If choice 7 is being fetched
    // and another row is chosen as 8, the answer to 7 no longer matches and is dropped.
    const int choice = ++averageFetch; // a fetch still on its way is for an earlier choice

    // Entries with a reference id have their data fetched from the profile service; all others are
    // read from their file further down.
    if (entry.refId.isNotEmpty())
    {
        // Nothing of the slot changes until the profile's data has arrived, and the chooser
        // stays open till then, saying so: a failed fetch leaves the slot as it was and the
        // chooser open with the failure in view, so that another profile can be chosen.
        showNotice("mobileprofile_average_fetching_message");
        juce::WeakReference<MobileProfilePopup> weak(this);
        ServerProfileService::getInstance().getProfileAsync(
            entry.refId, [weak, chosenSlot, entry, choice](bool ok, const ONYR_HC::HearingProfileSlotData& record,
                                                           const juce::String&) {
                juce::MessageManager::callAsync([weak, chosenSlot, entry, choice, ok, record] {
                    auto* popup = weak.get();
                    if (popup == nullptr || popup->averageFetch != choice || !popup->isVisible())
                        return; // gone, closed, opened again or another row chosen since
                    // A successful answer without any frequencies is treated like a failure, so an
                    // empty profile is never written into the slot.
                    if (!ok || record.frequencies.isEmpty())
                    {
                        popup->showNotice("mobileprofile_average_failed_message");
                        return;
                    }
                    popup->clearNotice();
                    popup->setVisible(false);
                    if (popup->onClose)
                        popup->onClose();
                    popup->writeAverageProfile(chosenSlot, entry, record);
                });
            });
        return;
    }

    std::vector<float> frequencies, right, left;
    juce::String csv;
    const juce::File file(entry.filePath);
    // A regular file of a profile's size only, opened without waiting: a FIFO named like a profile
    // would otherwise hold the message thread until something writes into it.
    const bool readable = entry.filePath.isNotEmpty()
                          && StoredFile::readText(file, HearingProfileCsv::maxFileBytes, csv, StoredFile::Kind::item)
                                 == StoredFile::Outcome::read;
    if (readable)
        HearingProfileCsv::readRows(numericLinesOnly(csv), frequencies, right, left);
    // Catches a file that could not be read and one without a single usable line alike, since the
    // list of frequencies stays empty in both cases.
    if (frequencies.empty())
    {
        // Stays open: nothing was chosen.
        showNotice("mobileprofile_unreadable_message");
        return;
    }

    setVisible(false);
    if (onClose)
        onClose();

    // The file was opened through filePath, but what the slot is given as its path is the entry's
    // location.
    ONYR_HC::HearingProfileSlotData record;
    record.name = entry.name;
    record.path = entry.location;
    record.frequencies.addArray(frequencies.data(), static_cast<int>(frequencies.size()));
    record.rightEarDb.addArray(right.data(), static_cast<int>(right.size()));
    record.leftEarDb.addArray(left.data(), static_cast<int>(left.size()));

    HearingProfileSlots(parameters, correction).chooseFile(chosenSlot, record);
}

// Writes a fetched average profile into the slot. The steps keep their order: the slot is given
// the new id and name, then the drives are applied, and only then is the data itself installed.
void MobileProfilePopup::writeAverageProfile(int chosenSlot, const ProfileEntry& entry,
                                             const ONYR_HC::HearingProfileSlotData& record)
{
    HearingProfileSlots slots(parameters, correction);
    slots.nameAverage(chosenSlot, entry.refId, entry.name);
    applyDrivesToSlots();
    slots.installAverage(chosenSlot, record);
}

void MobileProfilePopup::showNotice(const juce::String& key)
{
    // The key is kept, not just the text, so that localeChanged can put a visible notice into the
    // new language.
    noticeKey = key;
    noticeLabel.setText(text(key), juce::dontSendNotification);
    noticeLabel.setVisible(true);
    // The notice takes up to 36 pixels and a gap of 8 from the bottom of the table, so the layout
    // has to run again once it is visible.
    resized();
}

void MobileProfilePopup::clearNotice()
{
    noticeKey.clear();
    noticeLabel.setVisible(false);
}

// ---- opening, gestures -------------------------------------------------------------------------

void MobileProfilePopup::relabelTitle()
{
    // Slots count from 0 inside and from 1 in the title: slot 0 is shown as 1.
    titleLabel.setText(text("mobileprofile_select_profile") + " " + juce::String(slot + 1), juce::dontSendNotification);
}

void MobileProfilePopup::showForSlot(int newSlot)
{
    ++averageFetch; // an opening starts afresh: no earlier choice lands in it
    // There are two slots. Any number from 1 up means the second, anything else, negative numbers
    // included, the first.
    slot = newSlot >= 1 ? 1 : 0;
    relabelTitle();
    clearNotice();
    setVisible(true);
    // An embedded popup comes to the front without taking the keyboard focus.
    toFront(!embedded);
    loadProfileList();
    if (cloudMode() && signedIn() && !driveSnapshotRequested && !driveRefreshInFlight)
        requestDriveSnapshot();
    // Shows the rows already known at once, filtered for the mode as it is now, while the scan
    // started above is still running.
    rebuildFilteredList();
    if (cloudMode() && signedIn())
        fetchServerAverageProfiles();
    startPresetRecount();
    setDriveRefreshInFlight(driveRefreshInFlight);
    refreshDriveEditorState();
    repaint();
}

// A one-way switch, and a second call does nothing. Afterwards paint draws no backdrop or card,
// the margins shrink, and the refresh button moves into the place of the hidden close button.
void MobileProfilePopup::setEmbedded()
{
    if (embedded)
        return;
    embedded = true;
    closeButton.setVisible(false);
    resized();
    repaint();
}

// Expects a position in the table's coordinates and returns -1 for anything that is not on a row:
// the header, the space beside the table and the empty area below the last row.
int MobileProfilePopup::rowAt(juce::Point<int> position) const
{
    auto* table = getTable();
    if (table == nullptr)
        return -1;
    const int headerBottom = table->getHeader().getBottom();
    if (position.y < headerBottom || position.x < 0 || position.x >= table->getWidth())
        return -1;
    const auto* viewport = table->getViewport();
    const int viewTop = viewport != nullptr ? viewport->getY() : headerBottom;
    const int viewY = viewport != nullptr ? viewport->getViewPositionY() : 0;
    // Scroll offset plus distance from the top of the visible area, divided by the row height.
    // With the list scrolled by two full rows, a press half a row below the top lies 2.5 rows down
    // and gives row 2.
    const int row = (viewY + position.y - viewTop) / rowHeight;
    return juce::isPositiveAndBelow(row, static_cast<int>(filteredProfiles.size())) ? row : -1;
}

void MobileProfilePopup::timerCallback()
{
    // A JUCE timer goes on firing until it is stopped; a hold must choose only once.
    stopTimer();
    if (pendingTapRow < 0)
        return;
    // The waiting row is cleared before the choice is made, so the release that follows finds
    // nothing left to act on.
    const int row = pendingTapRow;
    pendingTapRow = -1;
    // Selected without scrolling, so the list does not jump under the finger, and with any earlier
    // selection removed.
    if (auto* table = getTable())
        table->selectRow(row, true, true);
    handleProfileChosen(row);
}

void MobileProfilePopup::buttonClicked(juce::Button* button)
{
    if (button != &closeButton)
        return;
    setVisible(false);
    if (onClose)
        onClose();
}

// A swipe that starts on the table may dismiss the popup only while the list is at its top;
// further down the same movement has to scroll the list. Anywhere else a swipe is allowed.
bool MobileProfilePopup::allowsSwipeDismiss(const juce::MouseEvent& event) const
{
    const auto* table = getTable();
    if (table == nullptr || !tablePanel.getBounds().contains(getLocalPoint(event.eventComponent, event.getPosition())))
        return true;
    const auto* viewport = table->getViewport();
    return viewport == nullptr || viewport->getViewPositionY() <= 0;
}

// ---- painting, layout, theme, texts --------------------------------------------------------------

void MobileProfilePopup::paint(juce::Graphics& g)
{
    if (embedded)
        return;
    g.fillAll(Colours::MobileUI::OVERLAY_BACKDROP);
    // The card stays 12 pixels clear of each edge, so a popup 400 wide gets a card of 376. Below
    // 24 pixels the size stops at zero instead of turning negative.
    const auto card = juce::Rectangle<float>(12.0f, 12.0f, static_cast<float>(juce::jmax(getWidth() - 24, 0)),
                                             static_cast<float>(juce::jmax(getHeight() - 24, 0)));
    g.setColour(Colours::AudioPlayer::FROSTED_TINT);
    g.fillRoundedRectangle(card, 15.0f);
    juce::ColourGradient border(Colours::RoundedPanel::BORDER_GRADIENT_1, card.getTopLeft(),
                                Colours::RoundedPanel::BORDER_GRADIENT_4, card.getBottomRight(), false);
    border.addColour(0.08, Colours::RoundedPanel::BORDER_GRADIENT_2);
    border.addColour(0.87, Colours::RoundedPanel::BORDER_GRADIENT_3);
    g.setGradientFill(border);
    g.drawRoundedRectangle(card, 15.0f, 1.4f);
}

void MobileProfilePopup::resized()
{
    const int inset = embedded ? 8 : 16;
    const int contentWidth = juce::jmax(getWidth() - 2 * inset, 0);
    auto area = juce::Rectangle<int>(inset, inset, contentWidth, juce::jmax(getHeight() - 2 * inset, 0));
    const int right = inset + contentWidth;
    const auto header = area.removeFromTop(juce::jmin(area.getHeight(), 32));
    closeButton.setBounds(right - 30, inset + 1, 30, 30);
    driveRefreshButton.setBounds(right - (embedded ? 30 : 64), inset + 1, 30, 30);
    // At a width of 400 the title starts at 16 and is 300 wide, ending 4 pixels before the refresh
    // button at 320; the close button follows at 354. Embedded, the title starts at 8 and is 346
    // wide, ending 8 pixels before the refresh button at 362.
    titleLabel.setBounds(inset, inset, juce::jmax(getWidth() - 2 * inset - (embedded ? 38 : 68), 0),
                         header.getHeight());
    area.removeFromTop(juce::jmin(area.getHeight(), 8));
    // The strips are taken from the bottom up, drive row first, then the presets button and the
    // notice if visible, and the table gets the rest. At a height of 400, not embedded, the table
    // is left with 284 pixels, or 240 with the notice. Each strip is limited to what remains, so a
    // very low popup gets empty strips and not negative ones.
    layoutDriveRow(area.removeFromBottom(juce::jmin(area.getHeight(), 36)));
    area.removeFromBottom(juce::jmin(area.getHeight(), 8));
    if (refreshPresetsButton.isVisible())
    {
        refreshPresetsButton.setBounds(
            area.removeFromBottom(juce::jmin(area.getHeight(), 36)).removeFromRight(juce::jmin(contentWidth, 240)));
        area.removeFromBottom(juce::jmin(area.getHeight(), 8));
    }
    if (noticeLabel.isVisible())
    {
        noticeLabel.setBounds(area.removeFromBottom(juce::jmin(area.getHeight(), 36)));
        area.removeFromBottom(juce::jmin(area.getHeight(), 8));
    }
    tablePanel.setBounds(area);
}

void MobileProfilePopup::lookAndFeelChanged()
{
    applyThemeColours();
}

// The widgets store the colour values they are given, so this has to run again after each change
// of theme.
void MobileProfilePopup::applyThemeColours()
{
    titleLabel.setColour(juce::Label::textColourId, Colours::Text::PRIMARY);
    noticeLabel.setColour(juce::Label::textColourId, Colours::Text::PRIMARY);
    // The close mark in the theme's text colour, lightened where the look-and-feel's button fill is dark.
    const auto closeText =
        Theme::readableOn(Colours::Text::PRIMARY, {closeButton.findColour(juce::TextButton::buttonColourId)});
    closeButton.setColour(juce::TextButton::textColourOffId, closeText);
    closeButton.setColour(juce::TextButton::textColourOnId, closeText);
    closeButton.repaint();
    tablePanel.setColours(Colours::BrowserOverlay::TABLE_PANEL_BACKGROUND, Colours::BrowserOverlay::TABLE_PANEL_BORDER);
    if (tableContainer != nullptr)
        tableContainer->refreshThemeColours();
    driveLabel.setColour(juce::Label::textColourId, Colours::Text::PRIMARY);
    // The caption's opacity follows the save button's enabled state, which is read here again so
    // that a change of theme does not reset it.
    driveLabel.setAlpha(driveCaptionOpacity(driveSaveButton.isEnabled()));
    driveEditor.setColour(juce::TextEditor::textColourId, Colours::Text::PRIMARY);
    driveEditor.setColour(juce::TextEditor::highlightedTextColourId, Colours::Text::PRIMARY);
    driveEditor.setColour(juce::CaretComponent::caretColourId, Colours::Text::PRIMARY);
    driveEditor.setColour(juce::TextEditor::backgroundColourId, Colours::Browser::SEARCH_BG);
    driveEditor.setColour(juce::TextEditor::outlineColourId, Colours::Browser::SEARCH_OUTLINE);
    driveEditor.setColour(juce::TextEditor::focusedOutlineColourId, Colours::Browser::SEARCH_FOCUSED_OUTLINE);
    driveEditor.setColour(juce::TextEditor::highlightColourId,
                          Colours::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x40));
    driveEditor.setTextToShowWhenEmpty("--", Colours::Text::HINT);
    driveRefreshButton.refreshThemeColours();
}

// Goes further than applyThemeColours: the save and reset buttons and the table's cells are
// renewed too, since the name labels are components of their own.
void MobileProfilePopup::refreshThemeColours()
{
    applyThemeColours();
    driveSaveButton.refreshThemeColours();
    driveResetButton.refreshThemeColours();
    if (auto* table = getTable())
    {
        table->updateContent();
        table->repaint();
    }
    repaint();
}

void MobileProfilePopup::localeChanged()
{
    // Being static, the flag is shared by all instances of the popup.
    static bool isUpdating = false;
    MessageThreadRelay::runGuarded(isUpdating, [this] {
        // A hidden popup needs no new title now, because showForSlot sets it at the next opening.
        if (isVisible())
            relabelTitle();
        closeButton.setTooltip(text("tooltip_mobileprofile_close"));
        driveRefreshButton.setTooltip(text("tooltip_profile_browser_drive_refresh"));
        if (auto* table = getTable())
        {
            auto& header = table->getHeader();
            header.setColumnName(1, text("mobileprofile_col_source"));
            header.setColumnName(2, text("mobileprofile_col_name"));
            header.setColumnName(3, text("profile_browser_drive_db_label"));
            fitSourceColumn(*table);
        }
        if (noticeKey.isNotEmpty())
            noticeLabel.setText(text(noticeKey), juce::dontSendNotification);
        driveLabel.setText(text("profile_browser_drive_db_label"), juce::dontSendNotification);
        driveLabel.setTooltip(text("tooltip_profile_browser_drive_db"));
        driveEditor.setTooltip(text("tooltip_profile_browser_drive_db"));
        for (auto [button, key] : {std::pair{&driveSaveButton, "presetpanel_save"},
                                   std::pair{&driveResetButton, "profile_browser_drive_reset_button"}})
            if (button->getButtonText() != text(key))
            {
                button->setStateTexts(text(key), text(key));
                button->repaint();
            }
        driveResetButton.setTooltip(text("tooltip_profile_browser_drive_reset"));
        resized(); // the drive row's widths follow its texts
        repaint();
    });
}

// Offers the popup, its close button and the row selection as demonstration targets. The callbacks
// hold weak references, so a call that comes after the popup is gone does nothing.
void MobileProfilePopup::registerDemoTargets(TargetRegistry& registry)
{
    namespace Reg = MobileDemoRegistration;
    juce::WeakReference<MobileProfilePopup> weak(this);
    Reg::registerPanel(registry, MobileDemoTargetIds::Panel::profilePopup, this,
                       "Mobile hearing profile popup for choosing the profile assigned to a profile slot.");
    // An embedded popup hides its close button and so offers no target for it. This is decided at
    // registration, so setEmbedded has to be called first.
    if (!embedded)
        Reg::registerButton(
            registry, MobileDemoTargetIds::Button::profilePopupClose, &closeButton,
            [weak] {
                if (auto* popup = weak.get())
                    popup->closeButton.triggerClick();
            },
            "Close the mobile hearing profile popup.");
    Reg::registerGetSet(
        registry, MobileDemoTargetIds::Control::profilePopupSelection, &tablePanel,
        [weak]() -> juce::var {
            auto* popup = weak.get();
            if (popup == nullptr)
                return {};
            auto* table = popup->getTable();
            // Gives -1 when no row is selected, while an empty value means that the popup no
            // longer exists.
            return table != nullptr ? table->getSelectedRow(0) : -1;
        },
        [weak](const juce::var& value) {
            auto* popup = weak.get();
            if (popup == nullptr)
                return;
            // The value is an index into the rows as currently filtered, and one outside them is
            // ignored. A valid one takes the same path as a finished hold: the row is selected,
            // then chosen.
            const int row = static_cast<int>(value);
            if (!juce::isPositiveAndBelow(row, static_cast<int>(popup->filteredProfiles.size())))
                return;
            if (auto* table = popup->getTable())
                table->selectRow(row, true, true);
            popup->handleProfileChosen(row);
        },
        "Choose a hearing profile row from the mobile profile popup by visible index.", "list");
}
