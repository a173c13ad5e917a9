// Rename and delete of the listener's own hearing tests: a SERVER row through the web service, a
// USER row in the local files. A local test file is found by the row's anonymous profile id; the
// name decides only when no file carries that id (so another test of the same name is never
// renamed or deleted in its place).

#include "hearing/browser/HearingProfileBrowserPanel.h"

#include "common/FolderWalk.h"
#include "common/StoredFile.h"
#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "services/hearing/drive/LocalHearingTestDriveSettings.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "net/TaskManager.h"

namespace
{
// Both actions begin with managedTest, which fixes the row, its kind and its web service id before
// a dialog opens. The dialog's callback works on those copies, because a finished folder walk can
// replace filteredProfiles while the dialog is open. For a server test the web service acts first,
// and local data changes only after it reports success. For a local test the CSV is handled first,
// then the JSON test file under the drive JSON lock. A completed change ends in reloadList, so the
// new rows come from a fresh load rather than from edits to the list.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** "[id=anon-...]" of a CSV's base name, or empty. */
juce::String anonTagOf(const juce::String& filePath)
{
    if (filePath.isEmpty())
        return {};
    const auto base = juce::File(filePath).getFileNameWithoutExtension();
    // From "Talk [id=anon-7f].csv" this yields "[id=anon-7f]", both brackets included. A tag that
    // is never closed counts as no tag.
    const int start = base.indexOf("[id=anon-");
    if (start < 0)
        return {};
    const int end = base.indexOfChar(start, ']');
    return end < 0 ? juce::String() : base.substring(start, end + 1);
}

// The name is later resolved against a folder, where a separator or ".." would lead to another
// place: "test.csv" passes, "a/test.csv" and ".." do not.
bool isPlainFileName(const juce::String& name)
{
    return name.isNotEmpty() && !name.containsAnyOf("/\\") && name != "." && name != "..";
}

/** The first local test file (directly in the tests folder) whose root is an object passing the
    test, in the folder's order. */
juce::File findTestFile(const std::function<bool(const juce::File&, const juce::var&)>& matches)
{
    for (const auto& file : TessalyLocalTestFile::listFiles())
    {
        const auto root = TessalyLocalTestFile::readRoot(file);
        if (root.getDynamicObject() != nullptr && matches(file, root))
            return file;
    }
    // An empty File stands for no match; callers compare the result with juce::File().
    return {};
}

// A missing or empty field never matches, not even an empty value, so a row without a name cannot
// pick up a file that has none either. Other value types are compared as text.
bool fieldEquals(const juce::var& root, const char* key, const juce::String& value)
{
    const auto field = root.getProperty(key, {}).toString();
    return field.isNotEmpty() && field == value;
}

/** The local test of a row: by its anonymous id first; otherwise (no id, or no file carries it)
    by the name rule given. */
juce::File localTestFileFor(const juce::String& anonId,
                            const std::function<bool(const juce::File&, const juce::var&)>& byName)
{
    if (anonId.isNotEmpty())
        if (auto file = findTestFile(
                [&](const juce::File&, const juce::var& root) { return fieldEquals(root, "anon_profile_id", anonId); });
            file != juce::File())
            return file;
    return findTestFile(byName);
}
} // namespace

// Reduces a typed name to ASCII letters, digits, spaces, hyphens and underscores, at most 64
// characters. "Tom's test #2" becomes "Tom s test 2"; a name with no permitted character becomes
// "Hearing Test".
juce::String HearingProfileBrowserPanel::cleanServerTestName(const juce::String& typed)
{
    juce::String name;
    for (auto p = typed.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '
                          || c == '-' || c == '_';
        name += kept ? juce::String::charToString(c) : juce::String(" ");
    }
    // One pass can leave a double space behind: four spaces become two, and only the next pass
    // makes them one.
    while (name.contains("  "))
        name = name.replace("  ", " ");
    name = name.trim();
    if (name.length() > 64)
        name = name.substring(0, 64).trim();
    return name.isEmpty() ? juce::String("Hearing Test") : name;
}

// loadProfileList usually returns before its walk has ended, so the rebuild here filters the rows
// held now, and the walk's callback rebuilds again with the new ones. With a listSource the new
// rows are already in place. The server-test snapshot is not fetched again.
void HearingProfileBrowserPanel::reloadList()
{
    loadProfileList();
    fetchAverageProfilesFromServer();
    rebuildFilteredList();
}

void HearingProfileBrowserPanel::showNotice(const juce::String& title, const juce::String& message,
                                            bool overDialogLayer, bool withOk)
{
    // The panel holds one notice at a time, so an earlier one is closed before the next is built.
    noticeDialog.reset();
    // Stays empty when no OK action is wanted; otherwise OK closes the notice by resetting
    // noticeDialog, provided the panel still exists.
    std::function<void()> onOk;
    if (withOk)
    {
        juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
        onOk = [safe] {
            if (auto* panel = safe.getComponent())
                panel->noticeDialog.reset();
        };
    }
    noticeDialog = CustomNoticeDialog::show(overDialogLayer ? static_cast<juce::Component*>(&dialogLayer) : this, title,
                                            message, std::move(onOk));
}

// ---- rename --------------------------------------------------------------------------------

std::optional<HearingProfileBrowserPanel::ManagedTest> HearingProfileBrowserPanel::managedTest() const
{
    const int rowIndex = managementTargetRow();
    if (rowIndex < 0)
        return std::nullopt;
    ManagedTest test;
    test.row = filteredProfiles[static_cast<size_t>(rowIndex)];
    test.server = test.row.source.equalsIgnoreCase("SERVER");
    // at() throws for an unknown uuid, so this relies on isManageable accepting a SERVER row only
    // while serverTests holds its entry. A local test has no web service id and gets -1, which the
    // local paths never use.
    test.testId = test.server ? serverTests.at(test.row.serverUuid).id : -1;
    return test;
}

void HearingProfileBrowserPanel::handleRenameSelectedProfile()
{
    const auto target = managedTest();
    if (!target)
        return;
    const auto row = target->row;
    const bool server = target->server;
    const int testId = target->testId;
    // The tag is read from the current file name, so that renameLocalTest can put it back into the
    // new one.
    const auto tag = server ? juce::String() : anonTagOf(row.filePath);

    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    inputDialog.reset();
    inputDialog = CustomInputDialog::show(
        &dialogLayer, text("profile_browser_rename_title"),
        text("profile_browser_rename_prompt") + " " + LocaleForms::quoted(row.name) + ":", row.name,
        [safe, row, server, testId, tag](bool ok, juce::String typed) {
            auto* panel = safe.getComponent();
            if (panel == nullptr)
                return;
            panel->inputDialog.reset();
            // Only a cancelled dialog or an empty text stops here. A name of blanks goes on, and
            // for a server test cleanServerTestName turns it into its default.
            if (!ok || typed.isEmpty())
                return;
            if (server)
                panel->renameServerTest(row, testId, typed);
            else
                panel->renameLocalTest(row, tag, typed);
        },
        text("profile_browser_rename"), text("profile_browser_cancel"), text("profile_browser_rename_label"));
}

// Sends the cleaned name to the web service. If that fails, the files, the snapshot and the list
// stay as they were and no message is shown.
void HearingProfileBrowserPanel::renameServerTest(const ProfileEntry& row, int testId, const juce::String& typed)
{
    const auto cleanName = cleanServerTestName(typed);
    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    TaskManager::getInstance().network()->renameHearingTest(
        testId, cleanName, [safe, uuid = row.serverUuid, cleanName](bool ok, juce::String csvFileName) {
            auto* panel = safe.getComponent();
            if (panel == nullptr || !ok)
                return;
            // The web service decides the new CSV name. If that is not a plain file name the file
            // stays where it is, but the snapshot and the list are still updated.
            if (isPlainFileName(csvFileName))
            {
                const auto folder = PathConstants::CloudSync::getSyncedProfileDirectory();
                // The synced copy is found by its id, not by its old name. The closing bracket
                // belongs to the marker, so uuid 42 gives "[id=srv-42]" and does not match a file
                // of uuid 421.
                const auto marker = "[id=srv-" + uuid + "]";
                for (const auto& csv : FolderWalk::filesIn(folder, "*.csv"))
                    if (csv.getFileNameWithoutExtension().contains(marker))
                        (void) StoredFile::moveOrHold(csv, folder.getChildFile(csvFileName), StoredFile::Kind::item);
            }
            // reloadList does not fetch the snapshot, so the new name is entered by hand. The
            // entry is looked up again because a newer snapshot may have arrived without it.
            if (const auto test = panel->serverTests.find(uuid); test != panel->serverTests.end())
                test->second.name = cleanName;
            panel->reloadList();
        });
}

void HearingProfileBrowserPanel::renameLocalTest(const ProfileEntry& row, const juce::String& tag,
                                                 const juce::String& typed)
{
    if (row.filePath.isNotEmpty())
    {
        // The tag goes back behind the new name: "Left ear" with "[id=anon-7f]" gives "Left ear
        // [id=anon-7f].csv". Without it the CSV would lose its link to the JSON test, and later
        // actions would have to go by name.
        const juce::File csv(row.filePath);
        const auto legal = juce::File::createLegalFileName(typed);
        if (legal.isNotEmpty() && csv.existsAsFile())
            (void) StoredFile::moveOrHold(
                csv, csv.getSiblingFile(legal + (tag.isNotEmpty() ? " " + tag : juce::String()) + ".csv"),
                StoredFile::Kind::item);
    }

    // Held across the search, the rewrite and the removal, so other code taking this lock does not
    // meet a half-renamed test.
    const juce::ScopedLock sl(LocalHearingTestDriveSettings::driveJsonLock());
    // Strips the brackets and "id=": "[id=anon-7f]" becomes "anon-7f", the form compared with the
    // file's anon_profile_id.
    const auto anonId = tag.isNotEmpty()
                            ? tag.fromFirstOccurrenceOf("[id=", false, false).upToLastOccurrenceOf("]", false, false)
                            : juce::String();
    // The name rule runs only when no file carries the id. Without a tag just the name field
    // counts; with one, the title or the file's own base name will do as well.
    const auto source = localTestFileFor(anonId, [&](const juce::File& file, const juce::var& root) {
        if (tag.isEmpty())
            return fieldEquals(root, "name", row.name);
        return fieldEquals(root, "title", row.name) || fieldEquals(root, "name", row.name)
               || file.getFileNameWithoutExtension() == row.name;
    });
    if (source != juce::File())
    {
        auto root = TessalyLocalTestFile::readRoot(source);
        // Relies on findTestFile having accepted only files whose root is an object. The object is
        // shared with root, so the properties set on it are what writeRoot stores.
        auto* object = root.getDynamicObject();
        // The three fields are kept equal because the name rule looks at both name and title; an
        // old value left in one of them would still match the former name.
        object->setProperty("name", typed);
        object->setProperty("testName", typed);
        object->setProperty("title", typed);

        const auto base = juce::File::createLegalFileName(typed.trim().replace(" ", "_").substring(0, 50));
        const auto folder = source.getParentDirectory();
        auto target = folder.getChildFile(base + ".json");
        // If "Left_ear.json" belongs to another test, "Left_ear-1.json" is tried, then "-2", until
        // a name is free. The source's own path ends the search too, so a test can keep its file
        // name.
        for (int n = 1; target.exists() && !target.getFullPathName().equalsIgnoreCase(source.getFullPathName()); ++n)
            target = folder.getChildFile(base + "-" + juce::String(n) + ".json");
        // The new file is written before the old one goes, so a failed write leaves the old test
        // in place. When both paths are the same the file was rewritten and must not be removed.
        if (base.isNotEmpty() && TessalyLocalTestFile::writeRoot(target, root)
            && !target.getFullPathName().equalsIgnoreCase(source.getFullPathName()))
            (void) StoredFile::removeOrHold(source, StoredFile::Kind::item);
    }
    reloadList();
}

// ---- delete --------------------------------------------------------------------------------

void HearingProfileBrowserPanel::handleDeleteSelectedProfile()
{
    const auto target = managedTest();
    if (!target)
        return;
    const auto row = target->row;
    const bool server = target->server;
    const int testId = target->testId;

    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    confirmDialog.reset();
    confirmDialog = CustomConfirmDialog::show(
        &dialogLayer, text("profile_browser_delete_title"),
        text("profile_browser_delete_confirm") + " " + LocaleForms::quoted(row.name) + "?\n\n"
            + text("profile_browser_delete_warning"),
        [safe, row, server, testId](bool confirmed) {
            auto* panel = safe.getComponent();
            if (panel == nullptr)
                return;
            panel->confirmDialog.reset();
            if (!confirmed)
                return;
            if (server)
                panel->deleteServerTest(row, testId);
            else
                panel->deleteLocalTest(row);
        },
        text("profile_browser_delete"), text("profile_browser_cancel"), 0,
        DialogFrame::Confirming::destroysWhatIsStored);
}

// Works from the outside in: the web service, the drive store, the CSV, then the snapshot. A
// failure at either of the first two steps ends in the error notice and leaves the later ones
// untouched.
void HearingProfileBrowserPanel::deleteServerTest(const ProfileEntry& row, int testId)
{
    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    TaskManager::getInstance().network()->deleteHearingTest(testId, [safe, row](bool ok) {
        auto* panel = safe.getComponent();
        if (panel == nullptr)
            return;
        // A plain pointer is enough, because this is called only inside the callback, after the
        // SafePointer has been checked.
        const auto failed = [panel] {
            panel->showNotice(text("profile_browser_delete_error_title"), text("profile_browser_delete_error_message"),
                              true, true);
        };
        if (!ok)
        {
            failed();
            return;
        }

        bool stored = false;
        {
            // Loading, editing and writing the store form one step under its lock. The block ends
            // before the CSV is removed and the list reloaded, so neither happens while the lock
            // is held.
            const juce::ScopedLock sl(ServerProfileDriveStore::lock());
            juce::String problem;
            auto entries = ServerProfileDriveStore::loadRootArray(problem);
            // A store that could not be read is not written back, which would replace its
            // contents; stored then stays false.
            if (problem.isEmpty() && entries.isArray())
            {
                const auto id = row.serverUuid.trim();
                // An entry may carry the id in several forms: for "srv-42" the list holds
                // "srv-42", "42" and the canonical form, and an entry matching one of them is
                // removed.
                juce::StringArray forms;
                forms.add(id);
                if (id.startsWithIgnoreCase("srv-"))
                    forms.add(id.substring(4));
                forms.add(ServerProfileDriveStore::canonicalProfileId(id, "server"));
                // An entry without a uuid reads as an empty text, so an empty form would delete
                // every such entry.
                forms.removeEmptyStrings();
                auto* list = entries.getArray();
                // Runs backwards because remove shifts the later entries down; going forwards
                // would skip the one after each removal. If nothing matches, the list is written
                // back unchanged and still counts as stored.
                for (int i = list->size(); --i >= 0;)
                    if (forms.contains((*list)[i].getProperty("uuid", {}).toString()))
                        list->remove(i);
                stored = ServerProfileDriveStore::writeRootArrayToFile(ServerProfileDriveStore::storeFile(), entries);
            }
        }
        if (!stored)
        {
            failed(); // the test is already gone on the web service
            return;
        }
        const juce::File csv(row.filePath);
        if (row.filePath.isNotEmpty() && csv.existsAsFile())
            (void) StoredFile::removeOrHold(csv, StoredFile::Kind::item);
        // Dropped by hand, since the reload works with the snapshot already held.
        panel->serverTests.erase(row.serverUuid);
        panel->reloadList();
        panel->showNotice(text("profile_browser_delete_success_title"), text("profile_browser_delete_success_message"),
                          true, true);
    });
}

void HearingProfileBrowserPanel::deleteLocalTest(const ProfileEntry& row)
{
    // A row without a CSV, or whose CSV is already gone, still has its JSON test looked up and
    // removed below.
    if (row.filePath.isNotEmpty())
        if (const juce::File csv(row.filePath); csv.existsAsFile())
            (void) StoredFile::removeOrHold(csv, StoredFile::Kind::item);
    {
        // The block releases the lock before the list is reloaded and the notice shown.
        const juce::ScopedLock sl(LocalHearingTestDriveSettings::driveJsonLock());
        // The id comes from the row here, not from the CSV's name, and the name rule accepts the
        // name field alone.
        const auto test = localTestFileFor(row.anonProfileId, [&](const juce::File&, const juce::var& root) {
            return fieldEquals(root, "name", row.name);
        });
        if (test != juce::File())
            (void) StoredFile::removeOrHold(test, StoredFile::Kind::item);
    }
    reloadList();
    showNotice(text("profile_browser_delete_success_title"), text("profile_browser_delete_success_message"), true,
               true);
}
