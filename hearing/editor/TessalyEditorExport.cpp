// Export of a saved test's hearing-profile CSV into the shared profile folder, after a confirmation.
//
// A test counts as exported only when its own CSV is there: for a web-service test the exact CSV
// name, for a local test a CSV carrying the test's own "[id=anon-...]" marker. A local export names
// the CSV by the anonymous profile id the test file holds, storing a new one in the file (through
// the update rule) when it has none, so that the file and its CSV name each other.

#include "hearing/editor/TessalyEditor.h"

#include "services/hearing/engine/HearingTestSession.h"
#include "common/AtomicTextFile.h"
#include "common/ExternalOpener.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/dialogs/WarningAlert.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/results/HearingProfileCsv.h"
#include "services/hearing/results/OfflineResults.h"
#include "services/hearing/results/ServerTestRecord.h"
#include "services/hearing/web/HearingTestWebClient.h"
#include "net/TempSession.h"
#include "ui/dialogs/CustomConfirmDialog.h"

namespace
{
constexpr int confirmExtraHeight = 250; // 450 x 500

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

} // namespace

// For display only: with the home folder "/home/a", the file "/home/a/x/b.csv" is shown as
// "~/x/b.csv". The result must not be turned back into a file, because "~" is put in as plain
// text. An unknown home folder leaves the path whole.
juce::String TessalyEditor::shownPath(const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName();
    return home.isNotEmpty() && path.startsWith(home) ? "~" + path.substring(home.length()) : path;
}

// The folder follows the kind of the current test, so the answer can change when another test is
// chosen. Asking for it also creates it, even when the caller only wants to look for a CSV;
// success is not reported here, so the steps that write call createFolder again and check its
// result.
juce::File TessalyEditor::getCSVDirectory()
{
    const auto folder =
        hearingTest.isLocalTest()
            ? PathConstants::OnyrExport::getLocalProfileDirectory()
            : PathConstants::getSharedDirectory().getChildFile("lib/profile").getChildFile("Server/account");
    PathConstants::createFolder(folder);
    return folder;
}

void TessalyEditor::exportTestToOnyr(const juce::String& testId)
{
    // Written before (a local test's CSV is written when the test ends): no question to answer.
    if (const auto state = exportStateFor(testId); state.exported)
        return showAlreadyExported(state);

    const auto folder = getCSVDirectory();
    auto* top = getTopLevelComponent();
    juce::WeakReference<TessalyEditor> weak(this);
    // The former dialog is deleted before the new one is made; assignment alone would delete it
    // only after the new one was already on screen.
    confirmDialog.reset();
    confirmDialog = CustomConfirmDialog::show(
        top != nullptr ? top : this, text("editor_export_title"),
        text("editor_export_confirm").replace("{path}", shownPath(folder)),
        [weak, testId, folder](bool confirmed) {
            auto* editor = weak.get();
            if (editor == nullptr)
                return;
            // A refusal goes straight to the clean-up below. A confirmation counts only while the
            // editor still sits in a parent, since the steps that follow open further dialogs.
            if (confirmed && editor->getParentComponent() != nullptr)
                editor->continueExportAfterConfirmation(testId, folder);
            // The answered dialog goes, once it has returned; a dialog opened since (Export Test
            // pressed again before this turn of the message loop) is on screen and stays.
            juce::MessageManager::callAsync([weak] {
                if (auto* e = weak.get(); e != nullptr && e->getParentComponent() != nullptr
                                          && e->confirmDialog != nullptr
                                          && e->confirmDialog->getParentComponent() == nullptr)
                    e->confirmDialog.reset();
            });
        },
        text("editor_export_button"), text("editor_cancel_button"), confirmExtraHeight);
}

void TessalyEditor::showExportDialog(const juce::String& title, const juce::String& message)
{
    errorDialog.reset();
    // The wait and the result messages share errorDialog. Clearing the flag marks the new dialog
    // as an ordinary message, so a later endExportWait leaves it open.
    exportWaitShown = false;
    auto* top = getTopLevelComponent();
    errorDialog = TYCustomErrorDialog::show(top != nullptr ? top : this, title, message, {}, -1, -1);
    if (errorDialog != nullptr)
    {
        errorDialog->toFront(true);
        errorDialog->grabKeyboardFocus();
    }
}

void TessalyEditor::showExportFailure(const juce::String& displayName)
{
    // This alert does not use errorDialog and so does not replace the wait; callers end the wait
    // before they come here.
    WarningAlert::getDefault().show(text("editor_export_failed_title"),
                                    text("editor_export_failed_message").replace("{name}", displayName),
                                    text("editor_ok_button"));
}

void TessalyEditor::showAlreadyExported(const ExportState& state)
{
    showExportDialog(text("editor_export_notice_title"),
                     text("editor_already_exported").replace("{name}", state.displayName) + "\n\n"
                         + text("editor_already_exported_where").replace("{path}", shownPath(state.exportFolder)));
}

// Collects the names and, for a local test, the file and its content, then lets settleExportState
// work out the folder, the CSV name and whether the CSV exists. The kind is taken from the current
// test, not from the id.
TessalyEditor::ExportState TessalyEditor::exportStateFor(const juce::String& testId)
{
    ExportState state;
    // The placeholder, "Test_12" for id 12, is also a signal: continueExportAfterConfirmation
    // takes a name with this prefix to mean that the real one is still unknown and asks the
    // service.
    state.displayName = "Test_" + testId;

    // Names.
    const bool local = hearingTest.isLocalTest();
    // Text that does not start with a number gives 0. The lookup by id is then skipped and the
    // file can only come from the session's path.
    const int localId = testId.getIntValue();
    state.serverKind = !local;
    if (!local)
    {
        const auto card = std::find_if(savedTestItems.begin(), savedTestItems.end(),
                                       [&testId](const auto& c) { return juce::String(c.id) == testId; });
        // Without a card the placeholder name and the empty CSV name stay, and both lead to a
        // request for the record later.
        if (card != savedTestItems.end())
        {
            state.displayName = card->name;
            state.csvName = ServerTestRecord::lastPathComponent(card->profileCsvFileName);
        }
    }
    else
    {
        if (localId >= 1)
            state.localFile = findOfflineTestFileById(localId);
        auto* session = hearingTest.session();
        const auto statePath = session != nullptr ? session->localTestFilePath() : juce::String();
        // The session's file is a fallback for when the id finds none. The test for an absolute
        // path also rejects an empty string and keeps relative text away from juce::File, which
        // expects a full path.
        if (!state.localFile.existsAsFile() && juce::File::isAbsolutePath(statePath))
            state.localFile = juce::File(statePath);
        // A void value stands for no file. getProperty on it returns the default given, so the
        // code after this can read it without a further check.
        state.localRoot =
            state.localFile.existsAsFile() ? TessalyLocalTestFile::readRoot(state.localFile) : juce::var();
        if (localId >= 1 && state.localFile.existsAsFile() && state.localRoot.getDynamicObject() != nullptr)
        {
            const auto title = state.localRoot.getProperty("title", {}).toString();
            // A test without a title goes by its file name, so "left.json" would be shown as
            // "left".
            state.displayName = title.isNotEmpty() ? title : state.localFile.getFileNameWithoutExtension();
        }
    }
    settleExportState(state);
    return state;
}

// Everything here is derived from the names, the kind and the root, so it must run again whenever
// one of them changes, as it does after the record has arrived.
void TessalyEditor::settleExportState(ExportState& state)
{
    // Exported before: this test's own CSV is there.
    state.exportFolder = getCSVDirectory();
    // The CSV name given by the service wins; a name formed from the display name is used only
    // when there is none.
    state.serverFileName =
        state.csvName.isNotEmpty() ? state.csvName : HearingProfileCsv::fileNameForm(state.displayName) + ".csv";
    state.storedProfileId = state.localRoot.getProperty("anon_profile_id", {}).toString();
    // A local test with a missing or malformed profile id counts as not exported, and the folder
    // is not searched for it.
    state.exported = state.serverKind
                         ? state.exportFolder.getChildFile(state.serverFileName).exists()
                         : HearingProfileCsv::isAnonymousProfileId(state.storedProfileId)
                               && HearingProfileCsv::folderHoldsProfileOf(state.exportFolder, state.storedProfileId);
}

// A service export asks for the wait twice, before the record and before the results. The second
// call keeps the dialog already on screen, so it does not flicker or lose its place.
void TessalyEditor::showExportWait(const juce::String& displayName, int run)
{
    if (exportWaitShown && errorDialog != nullptr && errorDialog->getParentComponent() != nullptr)
        return;
    errorDialog.reset();
    auto* top = getTopLevelComponent();
    juce::WeakReference<TessalyEditor> weak(this);
    // Closing the wait cancels the export: its answer, when it comes, is dropped.
    errorDialog = TYCustomErrorDialog::show(
        top != nullptr ? top : this, text("editor_export_title"),
        text("editor_export_in_progress").replace("{name}", displayName),
        [weak, run] {
            // If run 3 shows the wait and the user closes it, exportRun becomes 4 and the answer
            // for run 3 no longer matches. The comparison also stops the closing of an older wait
            // from cancelling a newer export.
            if (auto* editor = weak.get(); editor != nullptr && editor->exportRun == run)
            {
                ++editor->exportRun;
                editor->exportWaitShown = false;
            }
        },
        -1, -1);
    if (errorDialog == nullptr)
        return;
    exportWaitShown = true;
    errorDialog->closeButtonText = text("editor_cancel_button");
    errorDialog->updateCloseButtonText();
    errorDialog->toFront(true);
}

void TessalyEditor::endExportWait()
{
    // errorDialog may hold an ordinary message by now, and that one must stay; the flag tells the
    // two apart.
    if (exportWaitShown)
        errorDialog.reset();
    exportWaitShown = false;
}

void TessalyEditor::continueExportAfterConfirmation(const juce::String& testId, const juce::File& folder)
{
    const int run = ++exportRun; // an export still waiting on the service is superseded
    endExportWait();
    if (!PathConstants::createFolder(folder))
    {
        showExportDialog(text("editor_export_failed_title"),
                         text("editor_export_create_directory_failed").replace("{path}", folder.getFullPathName()));
        return;
    }

    // The state is read afresh, not carried over from before the question: the CSV may have been
    // written or the test renamed while the dialog was open.
    auto state = exportStateFor(testId);
    const auto token = TempSession::getToken();
    // The record is skipped for a local test, for a service test whose real name and CSV name are
    // both known, and without a token. In the last case exportWithState reports the failure,
    // unless the CSV is already there.
    if (!state.serverKind || (state.csvName.isNotEmpty() && !state.displayName.startsWith("Test_")) || token.isEmpty())
        return exportWithState(testId, state, run);

    // The record names the test; the request may take up to 15 s, so it runs off the message
    // thread while the wait is shown.
    showExportWait(state.displayName, run);
    juce::WeakReference<TessalyEditor> weak(this);
    HearingTestWebClient::fetchRecordForExport(
        testId, token, [weak, run, testId, state](const HearingTestWebClient::TestRecord& record) mutable {
            auto* editor = weak.get();
            if (editor == nullptr || editor->exportRun != run)
                return;
            // A record that is not found does not stop the export: it goes on under the names
            // known so far. Blank fields in a found record do not overwrite them either.
            if (record.found)
            {
                if (record.name.isNotEmpty())
                    state.displayName = record.name;
                if (record.profileCsvFileName.isNotEmpty())
                    state.csvName = record.profileCsvFileName;
            }
            // New names can mean another CSV file, and that file may already exist, so the state
            // is settled again before exportWithState looks at its exported flag.
            editor->settleExportState(state);
            editor->exportWithState(testId, state, run);
        });
}

void TessalyEditor::exportWithState(const juce::String& testId, const ExportState& state, int run)
{
    if (state.exported)
    {
        endExportWait();
        return showAlreadyExported(state);
    }

    // The thresholds.
    if (state.serverKind)
    {
        const auto token = TempSession::getToken();
        // The token is read again because the sign-in may have ended while the record was being
        // fetched.
        if (token.isEmpty())
        {
            endExportWait();
            return showExportFailure(state.displayName);
        }
        showExportWait(state.displayName, run);
        juce::WeakReference<TessalyEditor> weak(this);
        HearingTestWebClient::fetchCleanResultsForExport(testId, token, [weak, run, state](const juce::var& clean) {
            auto* editor = weak.get();
            if (editor == nullptr || editor->exportRun != run)
                return;
            // Anything but a list counts as a failed request. The wait has to go first, as the
            // failure alert would leave it on screen.
            if (!clean.isArray())
            {
                editor->endExportWait();
                return editor->showExportFailure(state.displayName);
            }
            editor->writeExport(state, HearingProfileCsv::textFromEntries(clean, {false, true}));
        });
        return;
    }

    if (state.localRoot.getDynamicObject() == nullptr)
        return showExportFailure(state.displayName);
    auto entries = state.localRoot.getProperty("results_clean", {});
    // Results stored in the test file are used as they are; they are computed from the file only
    // when no list is stored. The call fills a second list as well, which the CSV does not need.
    if (!entries.isArray())
    {
        juce::var dbhl;
        if (!OfflineResults::computeLists(state.localRoot, entries, dbhl))
            return showExportFailure(state.displayName);
    }
    // An empty list ends in the failure alert, so a local test never gets a CSV without
    // thresholds, which would afterwards count as exported.
    if (entries.size() == 0)
        return showExportFailure(state.displayName);
    writeExport(state, HearingProfileCsv::textFromEntries(entries));
}

// Last step for both kinds of test. A local test's profile id is stored in its file before the CSV
// is written, so no CSV carries an id its test does not know. If the CSV then fails, the id stays
// in the file and the next attempt uses it again.
void TessalyEditor::writeExport(const ExportState& state, const juce::String& csvText)
{
    endExportWait();
    juce::String fileName = state.serverFileName;
    if (!state.serverKind)
    {
        auto profileId = state.storedProfileId;
        // A valid stored id is kept, so that repeated exports of one test stay under the same
        // profile.
        if (!HearingProfileCsv::isAnonymousProfileId(profileId))
        {
            profileId = HearingProfileCsv::newAnonymousProfileId();
            if (TessalyLocalTestFile::update(
                    state.localFile,
                    [&profileId](juce::DynamicObject& root) { root.setProperty("anon_profile_id", profileId); })
                != TessalyLocalTestFile::UpdateStatus::updated)
                return showExportFailure(state.displayName);
        }
        fileName = HearingProfileCsv::localProfileFileName(state.displayName, profileId);
    }
    const auto target = PathConstants::safeChildFile(state.exportFolder, fileName);
    // The order matters: target may only be dereferenced once it is known to hold a value, which
    // it does not when the name is refused as a child of the folder. The folder is created again
    // because time may have passed since the confirmation.
    if (!target.has_value() || !PathConstants::createFolder(state.exportFolder)
        || !AtomicTextFile::write(*target, csvText))
        return showExportFailure(state.displayName);

    ExternalOpener::getDefault().revealFile(*target);
    // The message names the file actually written, without its extension, which can differ from
    // the test's display name.
    showExportDialog(text("editor_success_title"), text("editor_export_success")
                                                       .replace("{name}", target->getFileNameWithoutExtension())
                                                       .replace("{path}", shownPath(*target)));
}
