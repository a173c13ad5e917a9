// The browser's list: the folder scan, the average profiles of the web service, the server-test
// snapshot, the filtered rows and the two tables' model.

#include "hearing/browser/HearingProfileBrowserPanel.h"

#include "processor/ProcessorModels.h"
#include "ui/widgets/TextFit.h"

#include "ui/theme/ThemeContrast.h"

#include "common/FolderWalk.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "services/hearing/drive/LocalHearingTestDriveSettings.h"
#include "services/hearing/drive/ProfileDriveResolver.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/ScrollingNameLabel.h"

namespace
{
namespace Colours = TemplateConstantsV2;
}

// Supplies two tables from one shared list. The folder walk and the web service's average list
// fill allProfiles, the server snapshot fills serverTests, and rebuildFilteredList derives
// filteredProfiles, which both table models read by row index. A row index is valid only for the
// current filteredProfiles, so a rebuild also clears the selection. Results arriving later come
// through callbacks holding a SafePointer, and a panel that has been closed meanwhile is skipped.
void HearingProfileBrowserPanel::loadProfileList()
{
    rebuildRecleanCounts();
    // The walk reads every profile file and rebuilds the anonymous drive cache from every local
    // test: it runs beside the message thread, and only the newest listing is taken.
    const int generation = ++listGeneration;
    // A listSource replaces the disk walk and fills the list at once. The generation has already
    // been raised, so a walk still running is discarded when it ends. The filtered rows are not
    // rebuilt on this path; the caller does that, as reloadList does.
    if (listSource)
    {
        allProfiles = listSource();
        return;
    }
    // Counts the walks under way. It is raised before the start and lowered by the callback, or at
    // the end of this method when the walk could not start. The callback lowers it before checking
    // the generation, so an outdated walk is counted off too.
    ++listsPending;
    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    // The walk gets its own copy of the folder and does not read the panel from its thread. A
    // setLibraryFolder during the walk affects the next walk only.
    const auto root = libraryFolder;
    const bool started = FolderWalk::beside<std::vector<ProfileEntry>>(
        [root] {
            LocalHearingTestDriveSettings::rebuildAnonymousProfileDriveCache();
            return HearingProfileList::scanLibrary(root);
        },
        [safe, generation](std::vector<ProfileEntry> scanned) {
            auto* panel = safe.getComponent();
            if (panel == nullptr)
                return;
            --panel->listsPending;
            // With two quick calls the walks carry generations 1 and 2; the result of walk 1 is
            // dropped whichever of them ends first.
            if (generation != panel->listGeneration)
                return; // a newer walk is on its way
            // The average rows stay listed until the web service answers again.
            for (const auto& entry : panel->allProfiles)
                if (entry.source.equalsIgnoreCase("AVERAGE"))
                    scanned.push_back(entry);
            // The average rows were appended at the end, so the sort has to follow the loop to put
            // them in their places.
            HearingProfileList::sortEntries(scanned);
            panel->allProfiles = std::move(scanned);
            panel->rebuildFilteredList();
        });
    if (!started)
        --listsPending;
}

// Only stores the folder; the rows stay as they are until loadProfileList runs again.
void HearingProfileBrowserPanel::setLibraryFolder(const juce::File& folder)
{
    libraryFolder = folder;
}

void HearingProfileBrowserPanel::fetchAverageProfilesFromServer()
{
    // Needs cloud mode and a signed-in user; otherwise the average rows already listed are left
    // alone.
    if (!cloudMode() || !signedIn())
        return;
    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    ServerProfileService::getInstance().getProfileListAsync(
        [safe](bool ok, const juce::Array<ServerProfileService::ProfileListEntry>& averages, const juce::String&) {
            auto* panel = safe.getComponent();
            if (panel == nullptr || !ok)
                return; // the AVERAGE rows already listed stay; no message
            // The merge goes into the complete list, not the filtered one, so the average rows
            // survive a change of filter or search text.
            HearingProfileList::mergeAverageList(panel->allProfiles, averages);
            panel->rebuildFilteredList();
        });
}

// Replaces the server-test snapshot, which the drive column and isManageable read. Signing in is
// not required for the snapshot itself, only for the drive refresh that may follow it.
void HearingProfileBrowserPanel::fetchServerTestList()
{
    if (!cloudMode())
        return;
    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    ServerProfileDriveRefresh::fetchLatestSnapshot([safe](ServerProfileDriveRefresh::Result result) {
        auto* panel = safe.getComponent();
        if (panel == nullptr || !result.ok)
            return;
        panel->serverTests = result.tests;
        panel->serverTestsLoaded = true;
        // The snapshot changes cell contents but not which rows are listed, so a repaint is enough
        // and the user's selection is kept, which rebuildFilteredList would clear.
        panel->repaintTables();
        // The flag is set before the refresh starts, so a later snapshot that still reports
        // missing ids does not start another. While nobody is signed in the flag stays unset, and
        // a later snapshot can still trigger the refresh.
        if (!result.missingTestIds.isEmpty() && !panel->autoDriveRefreshStarted && panel->signedIn())
        {
            panel->autoDriveRefreshStarted = true; // once in the panel's life
            panel->setDriveRefreshInFlight(true);
            panel->refreshServerDriveData();
        }
        if (result.cacheUpdated)
        {
            // Either slot may hold a profile whose drive comes from the updated cache, so both are
            // resolved again.
            ProfileDriveResolver::applyToSlot(panel->models.parameters, 0);
            ProfileDriveResolver::applyToSlot(panel->models.parameters, 1);
        }
        // Whether the selected row is manageable depends on serverTests, so the buttons are
        // evaluated again after the snapshot has changed.
        panel->updateManagementButtonState();
    });
}

void HearingProfileBrowserPanel::rebuildFilteredList()
{
    filteredProfiles = HearingProfileList::filterEntries(allProfiles, cloudMode(), sourceFilter, searchText);
    // The old indices point into the previous list: row 3 under one filter can be another profile
    // under the next.
    selectedRow = {-1, -1};
    activeSlot = -1;
    for (int i = 0; i < 2; ++i)
    {
        getTable(i).deselectAllRows();
        // Makes the table ask getNumRows again, so it has to come after filteredProfiles has been
        // replaced.
        getTable(i).updateContent();
        getTable(i).repaint();
    }
    updateManagementButtonState();
}

void HearingProfileBrowserPanel::repaintTables()
{
    for (int i = 0; i < 2; ++i)
    {
        getTable(i).updateContent();
        getTable(i).repaint();
    }
}

// Returns the first selected row, slot 0 before slot 1, that is in range and manageable, or -1.
// With {-1, 4} row 4 is tested; with {2, 5} row 5 counts only when row 2 is not manageable.
int HearingProfileBrowserPanel::managementTargetRow() const
{
    for (const int row : selectedRow)
        if (juce::isPositiveAndBelow(row, static_cast<int>(filteredProfiles.size()))
            && HearingProfileList::isManageable(filteredProfiles[static_cast<size_t>(row)], serverTests))
            return row;
    return -1;
}

// Records the choice without touching the table. The other slot keeps its row, and slot must be 0
// or 1 because it indexes selectedRow unchecked.
void HearingProfileBrowserPanel::selectRow(int slot, int row)
{
    selectedRow[static_cast<size_t>(slot)] = row;
    activeSlot = slot;
}

// ---- the tables' model ---------------------------------------------------------------------

HearingProfileBrowserPanel::ProfileTableModel::ProfileTableModel(HearingProfileBrowserPanel& owner, int slotIndex)
    : panel(owner), slot(slotIndex)
{
}

// Both tables list the same rows; a model's slot matters only when a row is clicked.
int HearingProfileBrowserPanel::ProfileTableModel::getNumRows()
{
    return static_cast<int>(panel.filteredProfiles.size());
}

void HearingProfileBrowserPanel::ProfileTableModel::paintRowBackground(juce::Graphics& g, int row, int, int,
                                                                       bool selected)
{
    // paintCell repeats this choice of fill to find a readable text colour, so the two have to
    // change together.
    g.fillAll(selected ? Colours::Browser::ROW_SELECTED_ALT
                       : (row % 2 == 0 ? Colours::Browser::ROW_EVEN_ALT : Colours::Browser::ROW_ODD_ALT));
}

// Gives an empty text for a row out of range and for column 2, whose name is shown by a component
// instead.
juce::String HearingProfileBrowserPanel::ProfileTableModel::cellText(int row, int columnId) const
{
    if (!juce::isPositiveAndBelow(row, static_cast<int>(panel.filteredProfiles.size())))
        return {};
    const auto& entry = panel.filteredProfiles[static_cast<size_t>(row)];
    switch (columnId)
    {
        case 1:
        {
            static const std::pair<const char*, const char*> labels[] = {{"FACTORY", "profile_browser_factory"},
                                                                         {"USER", "profile_browser_user"},
                                                                         {"SERVER", "profile_browser_server"},
                                                                         {"AVERAGE", "profile_browser_average"}};
            // Matching ignores case, so "Factory" gets the translated label too. A source outside
            // the table is shown as it is stored.
            for (const auto& [source, key] : labels)
                if (entry.source.equalsIgnoreCase(source))
                    return LocaleManager::getInstance().getString(key);
            return entry.source;
        }
        case 3: return HearingProfileList::driveText(HearingProfileList::driveFor(entry, panel.serverTests, false));
        case 4: return entry.location;
        default: return {};
    }
}

// The 20 pixels are the margins of 10 on each side that paintCell leaves: in a column of 120 the
// text is fitted to 100.
float HearingProfileBrowserPanel::ProfileTableModel::sourceFontSize(const juce::String& text, int columnWidth)
{
    return HorizontalButton::fittingFontSize(text, (float) (columnWidth - 20), 12.0f);
}

void HearingProfileBrowserPanel::ProfileTableModel::paintCell(juce::Graphics& g, int row, int columnId, int width,
                                                              int height, bool selected)
{
    if (!juce::isPositiveAndBelow(row, static_cast<int>(panel.filteredProfiles.size())))
        return;
    // The text reads on its row: the row's fill over the table's over the window's.
    const auto ground = Colours::CorePalette::DARK_BG.withAlpha(1.0f)
                            .overlaidWith(Colours::StylizedTable::DEFAULT_BG)
                            .overlaidWith(selected       ? Colours::Browser::ROW_SELECTED_ALT
                                          : row % 2 == 0 ? Colours::Browser::ROW_EVEN_ALT
                                                         : Colours::Browser::ROW_ODD_ALT);
    g.setColour(Theme::readableOn(Colours::Browser::TEXT_CATEGORY, {ground}));
    const auto text = cellText(row, columnId);
    if (columnId == 4)
    {
        // A location is long by nature: it takes a second line where its words allow, and is
        // shortened at its end only past that.
        TextFit::draw(g, text, juce::Rectangle<int>(10, 0, std::max(0, width - 20), height).toFloat(),
                      juce::Font(12.0f), juce::Justification::centredLeft, 2);
        return;
    }
    // A source or a drive value is a word of the interface: set smaller where a language needs it.
    g.setFont(juce::Font(sourceFontSize(text, width)));
    g.drawFittedText(text, 10, 0, width - 20, height, juce::Justification::centredLeft, 1);
}

// The table hands over the cell's existing component, which must be either returned for reuse or
// deleted here, or it would leak. Only column 2 with a valid row keeps one; deleting a null
// pointer does nothing.
juce::Component* HearingProfileBrowserPanel::ProfileTableModel::refreshComponentForCell(int row, int columnId, bool,
                                                                                        juce::Component* existing)
{
    if (columnId != 2 || !juce::isPositiveAndBelow(row, static_cast<int>(panel.filteredProfiles.size())))
    {
        delete existing;
        return nullptr;
    }
    return ScrollingNameLabel::refreshTableCell(
        existing, panel.filteredProfiles[static_cast<size_t>(row)].name, font,
        [] { return Colours::Browser::TEXT_PRESET; }, juce::Justification::centredLeft, 10, 10);
}

void HearingProfileBrowserPanel::ProfileTableModel::cellClicked(int row, int, const juce::MouseEvent&)
{
    if (!juce::isPositiveAndBelow(row, getNumRows()))
        return;
    panel.selectRow(slot, row);
    // The first flag keeps the table from scrolling to the row, the second drops any other
    // selected row.
    panel.getTable(slot).selectRow(row, true, true);
    panel.updateManagementButtonState();
}

void HearingProfileBrowserPanel::ProfileTableModel::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    if (!juce::isPositiveAndBelow(row, getNumRows()))
        return;
    // The slot's row is recorded first, so handleProfileChosen already finds it as the current
    // selection.
    panel.selectRow(slot, row);
    panel.handleProfileChosen(row, slot);
}
