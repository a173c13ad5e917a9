// Renaming and deleting saved tests: in the local test file (with the tagged local profile CSV) or
// on the web service (with the synced profile CSVs), through the hearing-test web client; its
// answers come back on the message thread and are dropped once the editor is gone.

#include "hearing/editor/TessalyEditor.h"

#include "common/AtomicTextFile.h"
#include "common/FolderWalk.h"
#include "common/StoredFile.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/HearingJsonFile.h"
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/home/TopNavigationPanel.h"
#include "hearing/browser/HearingProfileBrowserPanel.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/engine/TestClaims.h"
#include "services/hearing/web/HearingTestWebClient.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "net/AppState.h"
#include "net/LoginUtilities.h"
#include "net/LocalHearingData.h"
#include "net/TempSession.h"

#include <algorithm>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** The service id of a synced CSV name: the digits between "[id=srv-" and the next "]". Anything
    else (no tag, an empty id, any character but a digit) is no id: the id becomes part of a file
    name and a glob, so it must not carry separators, ".." or wildcard characters. */
juce::String serviceIdOf(const juce::String& profileCsvFilename)
{
    const int start = profileCsvFilename.indexOf("[id=srv-");
    if (start < 0)
        return {};
    const int from = start + 8;
    const int end = profileCsvFilename.indexOfChar(from, ']');
    if (end < 0)
        return {};
    const auto id = profileCsvFilename.substring(from, end).trim();
    if (id.isEmpty() || !id.containsOnly("0123456789"))
        return {};
    return id;
}

/** An anonymous profile id is safe as part of a file name: no separators, no "..", no wildcards. */
bool isSafeAnonymousId(const juce::String& id)
{
    return id.isNotEmpty() && !id.containsAnyOf("/\\*?[]:") && !id.contains("..");
}

/** The CSVs of a folder (not recursive). */
juce::Array<juce::File> csvsIn(const juce::File& folder)
{
    if (!folder.isDirectory())
        return {};
    return FolderWalk::filesIn(folder, "*.csv");
}

/** Those of the CSVs whose name without extension contains the tag. */
juce::Array<juce::File> taggedCsvs(const juce::Array<juce::File>& csvs, const juce::String& tag)
{
    juce::Array<juce::File> found;
    for (const auto& file : csvs)
        if (file.getFileNameWithoutExtension().contains(tag))
            found.add(file);
    return found;
}

/** The CSVs of a folder (not recursive) whose name without extension contains the tag. */
juce::Array<juce::File> taggedCsvs(const juce::File& folder, const juce::String& tag)
{
    return taggedCsvs(csvsIn(folder), tag);
}

/** Moves the file to the target unless something is there already (JUCE's move would delete it
    first): a failed move leaves both where they were, and a file that cannot be read stays. */
bool moveWithoutReplacing(const juce::File& file, const juce::File& target)
{
    if (target == file)
        return true;
    return !target.exists() && StoredFile::moveOrHold(file, target, StoredFile::Kind::item);
}

} // namespace

juce::File TessalyEditor::profileFolder()
{
    return PathConstants::OnyrExport::getLocalProfileDirectory();
}

juce::Array<juce::File> TessalyEditor::syncedProfileCsvs()
{
    return csvsIn(PathConstants::CloudSync::getSyncedProfileDirectory());
}

juce::Array<juce::File> TessalyEditor::profileCsvFilesOf(const juce::String& profileCsvFilename,
                                                         const juce::Array<juce::File>* syncedCsvs)
{
    if (profileCsvFilename.isEmpty())
        return {};
    if (const auto id = serviceIdOf(profileCsvFilename); id.isNotEmpty())
        return taggedCsvs(syncedCsvs != nullptr ? *syncedCsvs : syncedProfileCsvs(), "[id=srv-" + id + "]");
    // A name from outside: only a plain leaf name inside the local profile folder is meant.
    if (profileCsvFilename.containsAnyOf("/\\") || profileCsvFilename.contains("..")
        || juce::File::isAbsolutePath(profileCsvFilename))
        return {};
    const auto folder = profileFolder();
    const auto file = folder.getChildFile(profileCsvFilename);
    if (!file.existsAsFile() || file.getParentDirectory() != folder || file.isSymbolicLink())
        return {};
    return {file};
}

bool TessalyEditor::deleteProfileCsvFiles(const juce::String& profileCsvFilename)
{
    bool any = false;
    for (auto& file : profileCsvFilesOf(profileCsvFilename))
        any = StoredFile::removeOrHold(file, StoredFile::Kind::item) || any;
    return any;
}

void TessalyEditor::showError(const juce::String& message)
{
    errorDialog.reset();
    auto* top = getTopLevelComponent() != nullptr ? getTopLevelComponent() : this;
    errorDialog = TYCustomErrorDialog::show(top, text("editor_error_title"), message, {}, -1, -1);
    if (errorDialog != nullptr && errorDialog->getParentComponent() != nullptr)
    {
        errorDialog->toFront(true);
        errorDialog->setAlwaysOnTop(true);
    }
}

void TessalyEditor::showProgressKept(int testId)
{
    auto* top = getTopLevelComponent() != nullptr ? getTopLevelComponent() : this;
    keptProgressBox = TYCustomErrorDialog::show(top, text("test_progress_kept_title"),
                                                text("test_progress_kept_message"), {}, -1, -1);
    if (keptProgressBox != nullptr && keptProgressBox->getParentComponent() != nullptr)
    {
        keptProgressBox->toFront(true);
        keptProgressBox->setAlwaysOnTop(true);
    }
    keptProgressWatch.start(testId, [this] { keptProgressBox.reset(); });
}

void TessalyEditor::showDeletionNotice(bool withProfile)
{
    auto* top = getTopLevelComponent() != nullptr ? getTopLevelComponent() : this;
    errorDialog = TYCustomErrorDialog::show(
        top, text("editor_test_deleted_title"),
        text(withProfile ? "editor_test_deleted_message" : "editor_test_deleted_message_test"), {}, -1, -1);
}

void TessalyEditor::showDeletedMeanwhileNotice()
{
    juce::Component::SafePointer<TessalyEditor> safe(this);
    deletedMeanwhileNotice =
        CustomNoticeDialog::show(this, text("test_deleted_title"), text("home_delete_test_gone"), [safe] {
            if (safe != nullptr)
                safe->deletedMeanwhileNotice.reset();
        });
}

void TessalyEditor::refreshViews()
{
    if (flowPanel != nullptr)
    {
        if (flowPanel->backButton.getParentComponent() != nullptr)
            flowPanel->backButton.setVisible(false);
        flowPanel->resized();
    }
    if (topNavigation != nullptr && topNavigation->takeNewTestButton.getParentComponent() != nullptr)
        topNavigation->takeNewTestButton.setToggleState(newTestFlowOpen, juce::dontSendNotification);
    updateTestViewStateUI();
}

// ---- rename -------------------------------------------------------------------------------------

void TessalyEditor::handleRenameTest(int testId, const juce::String& newName, const juce::String& profileCsvFilename,
                                     std::function<void(bool)> done)
{
    if (renameInProgress)
    {
        if (done)
            done(false);
        return;
    }
    // The web service and the file name take the same cleaned name.
    const auto title = HearingProfileBrowserPanel::cleanServerTestName(newName);
    renameInProgress = true;

    // A test kept here is renamed here; any other is the account's, also while the program is
    // offline for the tests kept here (a signed-in listener with a local test).
    const auto localFile = findOfflineTestFileById(testId);
    if (localFile.existsAsFile() || (AppState::getInstance().isOffline() && TempSession::getToken().isEmpty()))
    {
        const bool ok = renameLocalTest(testId, title);
        renameInProgress = false;
        if (ok)
        {
            listAfterChange();
            refreshViews();
        }
        if (done)
            done(ok);
        return;
    }

    const auto token = TempSession::getToken();
    if (token.isEmpty())
    {
        renameInProgress = false;
        if (done)
            done(false);
        showError(text("editor_not_authenticated"));
        return;
    }

    juce::Component::SafePointer<TessalyEditor> safe(this);
    HearingTestWebClient::renameTest(testId, title, token, [safe, title, profileCsvFilename, done](bool ok) {
        auto* editor = safe.getComponent();
        if (editor == nullptr || !editor->isAlive)
            return;
        editor->renameInProgress = false;
        if (done)
            done(ok);
        if (editor->getParentComponent() == nullptr)
            return;
        if (!ok)
        {
            editor->showError(text("editor_unable_to_save"));
            return;
        }
        if (title.isNotEmpty() && profileCsvFilename.isNotEmpty())
            renameSyncedProfileCsvs(profileCsvFilename, title);
        editor->listAfterChange();
        editor->refreshViews();
    });
}

bool TessalyEditor::renameSyncedProfileCsvs(const juce::String& profileCsvFilename, const juce::String& title)
{
    const auto id = serviceIdOf(profileCsvFilename);
    if (id.isEmpty())
        return false;
    const auto tag = "[id=srv-" + id + "]";
    const auto folder = PathConstants::CloudSync::getSyncedProfileDirectory();
    bool ok = true;
    for (auto& file : taggedCsvs(folder, tag))
        ok = moveWithoutReplacing(file, folder.getChildFile(title + " " + tag + ".csv")) && ok;
    return ok;
}

bool TessalyEditor::renameLocalTest(int testId, const juce::String& title)
{
    const auto file = findOfflineTestFileById(testId);
    if (!file.existsAsFile())
        return false;
    auto root = TessalyLocalTestFile::readRoot(file);
    auto* object = root.getDynamicObject();
    if (object == nullptr)
        return false;
    const auto anonId = root.getProperty("anon_profile_id", {}).toString();
    for (const char* key : {"name", "testName", "title"})
        object->setProperty(key, title);

    const auto base = title.replaceCharacter(' ', '_').substring(0, 50);
    auto target = file.getSiblingFile(base + ".json");
    for (int n = 1; target.existsAsFile() && target != file; ++n)
        target = file.getSiblingFile(base + "-" + juce::String(n) + ".json");
    if (target.isDirectory())
        return false;
    if (!AtomicTextFile::write(target, HearingJsonFile::toText(root)))
        return false;
    if (target != file)
        (void) StoredFile::removeOrHold(file, StoredFile::Kind::item);

    if (isSafeAnonymousId(anonId))
    {
        const auto tag = "[id=" + anonId + "]";
        const auto csvs = taggedCsvs(profileFolder(), tag);
        if (!csvs.isEmpty())
            moveWithoutReplacing(csvs.getFirst(), profileFolder().getChildFile(base + " " + tag + ".csv"));
    }
    return true;
}

// ---- delete -------------------------------------------------------------------------------------

void TessalyEditor::handleDeleteTest(int testId, const juce::String& profileCsvFilename)
{
    const auto localFile = findOfflineTestFileById(testId);
    if (localFile.existsAsFile())
    {
        // Local cards carry no CSV name: the local profile CSV is the one tagged with the
        // test file's anonymous profile id.
        const auto anonId = TessalyLocalTestFile::readRoot(localFile).getProperty("anon_profile_id", {}).toString();
        const bool deleted = StoredFile::removeOrHold(localFile, StoredFile::Kind::item);
        // A window taking it (here or in another instance) finds it gone.
        if (deleted)
            TestClaims::markGone(TestClaims::keyOf(testId, true));
        deleteProfileCsvFiles(profileCsvFilename);
        if (deleted && isSafeAnonymousId(anonId))
            for (auto& csv : taggedCsvs(profileFolder(), "[id=" + anonId + "]"))
                (void) StoredFile::removeOrHold(csv, StoredFile::Kind::item);
        if (deleted)
        {
            // Offline only for the hearing data kept here: with the last of it gone, no more,
            // unless the listener's own session is one without an account (chosen a start before).
            if (!LocalHearingData::savedTestPresent() && !TempSession::holdsOfflineToken())
                LocalHearingData::changed([safe = juce::Component::SafePointer<TessalyEditor>(this)](bool present) {
                    if (present || TempSession::holdsOfflineToken()
                        || !AppState::getInstance().endOfflineForLocalData())
                        return;
                    if (safe != nullptr)
                        safe->updateTestViewStateUI();
                });
            showWithout(testId, true);
            leaveResultsOf(testId);
            listAfterChange();
            // A test in progress has no hearing profile yet: its results make one.
            showDeletionNotice(anonId.isNotEmpty());
        }
        else
            showError(text("editor_delete_offline_failed"));
        return;
    }

    const auto token = TempSession::getToken();
    if (token.isEmpty())
    {
        showError(text("editor_not_authenticated"));
        return;
    }
    // A complete test of the account has a hearing profile there (its results), and maybe a copy here.
    const auto card = std::find_if(savedTestItems.begin(), savedTestItems.end(),
                                   [testId](const ReportItemCard::Props& p) { return p.id == testId && !p.offline; });
    const bool hadProfile = card != savedTestItems.end() && (card->completed || card->profileKeptHere);
    juce::Component::SafePointer<TessalyEditor> safe(this);
    HearingTestWebClient::deleteTest(
        testId, token, [safe, testId, profileCsvFilename, hadProfile](bool ok, int status, bool goneAlready) {
            auto* editor = safe.getComponent();
            if (editor == nullptr || !editor->isAlive)
                return;
            // The test went meanwhile (another window's delete, another device's): what the
            // listener asked for holds; said so, as the home says it of a card that goes while its
            // delete is being asked, rather than as a failed delete.
            if (ok || goneAlready)
            {
                const bool removedHere = deleteProfileCsvFiles(profileCsvFilename);
                editor->showWithout(testId, false);
                editor->leaveResultsOf(testId);
                editor->listAfterChange();
                if (ok)
                    editor->showDeletionNotice(hadProfile || removedHere);
                else
                    editor->showDeletedMeanwhileNotice();
            }
            else if (status != 0)
                editor->showError(text("editor_server_status_error") + juce::String(status) + ".");
            else
                editor->showError(text("editor_unable_to_connect"));
        });
}
