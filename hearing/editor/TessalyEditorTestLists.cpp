// The saved-test lists of the hearing-test home: local test files and the web service's list.

#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "services/hearing/engine/TestClaims.h"
#include "hearing/editor/TessalyEditor.h"
#include "common/PathConstants.h"
#include "net/AccountIdentity.h"

#include "common/HearingJsonFile.h"
#include "services/hearing/drive/SavedTestRecord.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "hearing/home/HearingTestsPanel.h"
#include "hearing/home/HomeTestsPanel.h"
#include "common/LocaleManager.h"
#include "hearing/home/PanelRouter.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/resultsview/ResultsView.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "services/hearing/web/HearingTestWebClient.h"
#include "net/TempSession.h"
#include "net/UnsentSaves.h"
#include "services/cloud/SavedTestChanges.h"
#include "services/cloud/SavedTestListRequest.h"

#include <algorithm>
#include <optional>

namespace
{
/** The card of a local test file that cannot be read: its name and the time it was last changed,
    and why. */
ReportItemCard::Props unreadableRecord(const juce::File& file, const StoredFileTexts::Unreadable& unreadable)
{
    ReportItemCard::Props p;
    p.name = file.getFileNameWithoutExtension();
    p.creationDate = file.getLastModificationTime().toISO8601(true);
    p.sortKey = p.creationDate;
    p.offline = true;
    p.unreadable = unreadable;
    return p;
}

/** Every local test: its card and its record (none for a file that cannot be read), in folder
    order. */
std::vector<std::pair<ReportItemCard::Props, std::optional<SavedTestRecord>>> readLocalTests()
{
    std::vector<std::pair<ReportItemCard::Props, std::optional<SavedTestRecord>>> tests;
    auto folder = TessalyLocalTestFile::folder();
    if (folder.getFullPathName().isEmpty() || !folder.exists())
        (void) PathConstants::createFolder(folder);
    for (const auto& file : TessalyLocalTestFile::listEntries())
    {
        const auto root = TessalyLocalTestFile::readRoot(file);
        if (root.getDynamicObject() != nullptr)
        {
            const auto test = SavedTestRecord::ofLocalFile(file, root);
            auto card = TessalyEditor::cardOf(test);
            // A local test has a hearing profile once its results were computed; its delete
            // question names the profile only then.
            card.profileKeptHere = root.getProperty("anon_profile_id", {}).toString().isNotEmpty();
            tests.emplace_back(std::move(card), test);
        }
        else if (const auto unreadable = TessalyLocalTestFile::unreadableOf(file, root); unreadable.is)
            tests.emplace_back(unreadableRecord(file, unreadable), std::nullopt);
    }
    return tests;
}
} // namespace

void TessalyEditor::sortNewestFirst(std::vector<ReportItemCard::Props>& records)
{
    std::sort(records.begin(), records.end(), [](const ReportItemCard::Props& a, const ReportItemCard::Props& b) {
        return a.sortKey.compare(b.sortKey) > 0;
    });
}

ReportItemCard::Props TessalyEditor::cardOf(const SavedTestRecord& test)
{
    ReportItemCard::Props p;
    p.id = test.id;
    p.name = test.name;
    if (p.name.isEmpty() && !test.local)
        p.name = "Untitled Test";
    p.creationDate = test.createdAt;
    p.sortKey = p.creationDate;
    p.completed = test.completed;
    p.offline = test.local;
    p.imported = test.imported;
    p.currentStep = test.currentStep;
    p.profileCsvFileName = test.profileCsvFileName;
    p.hasDrive = test.hasDrive;
    p.driveDb = test.driveDb;
    return p;
}

std::vector<ReportItemCard::Props> TessalyEditor::getOfflineTestItems()
{
    std::vector<ReportItemCard::Props> records;
    for (auto& [record, test] : readLocalTests())
        records.push_back(std::move(record));
    return records;
}

juce::File TessalyEditor::findOfflineTestFileById(int id)
{
    return TessalyLocalTestFile::findById(id);
}

std::vector<HomeScrollView*> TessalyEditor::listViews() const
{
    std::vector<HomeScrollView*> views;
    if (hearingTestsPanel != nullptr && hearingTestsPanel->scrollView != nullptr)
        views.push_back(hearingTestsPanel->scrollView.get());
    if (routerPanel != nullptr)
        if (auto* home = routerPanel->getHomePanel();
            home != nullptr && home->testsPanel != nullptr && home->testsPanel->scrollView != nullptr)
            views.push_back(home->testsPanel->scrollView.get());
    return views;
}

namespace
{
void tell(const std::vector<HomeScrollView*>& views, HomeScrollView::Knowledge knowledge)
{
    for (auto* view : views)
        view->setKnowledge(knowledge);
}
} // namespace

void TessalyEditor::showListWaiting()
{
    tell(listViews(), HomeScrollView::Knowledge::waiting);
}

namespace
{
/** The kept saves of tests the list shows: those still to be sent (a refused one never will be; it
    is told once and kept as its file), and, while an account is signed in, only that account's,
    as the service names it: none while it has not named the account yet (withheld says so). */
struct KeptTestSaves
{
    std::vector<UnsentSaves::Entry> shown;
    bool withheld = false;
};

KeptTestSaves keptTestSavesToShow()
{
    KeptTestSaves kept;
    const auto token = TempSession::getToken();
    const auto account = token.isNotEmpty() ? AccountIdentity::noted(token) : std::nullopt;
    for (auto& entry : UnsentSaves::list())
        if (entry.testId != 0 && !entry.refused)
        {
            if (token.isNotEmpty() && !account.has_value())
                kept.withheld = true;
            else if (!account.has_value() || UnsentSaves::belongsTo(entry, *account))
                kept.shown.push_back(std::move(entry));
        }
    return kept;
}
} // namespace

juce::StringArray TessalyEditor::addKeptSaves(std::vector<ReportItemCard::Props>& records, bool& withheld)
{
    juce::StringArray shown;
    const auto keptSaves = keptTestSavesToShow();
    for (const auto& kept : keptSaves.shown)
    {
        shown.add(kept.name);
        // A test listed already (the account's) says that a save of it waits to be sent.
        const auto listed = std::find_if(records.begin(), records.end(), [&kept](const ReportItemCard::Props& p) {
            return p.id == kept.testId && !p.offline && !p.unreadable.is;
        });
        const bool results = kept.what == "quit_finishing_test_results";
        const auto what = results ? kept.what : "quit_finishing_test_progress";
        if (listed == records.end())
        {
            // Otherwise the kept save is the card: the test it holds, when it was kept, and that
            // it waits to be sent.
            ReportItemCard::Props card;
            card.id = kept.testId;
            card.keptSaveWhat = what;
            card.completed = results;
            card.creationDate = kept.keptAt.toISO8601(true);
            card.sortKey = card.creationDate;
            records.push_back(std::move(card));
        }
        else if (listed->keptSaveWhat.isNotEmpty())
        {
            // A later save of the same test: one card, of the latest.
            listed->keptSaveWhat = what;
            listed->completed = results;
            listed->creationDate = kept.keptAt.toISO8601(true);
            listed->sortKey = listed->creationDate;
        }
        else
            listed->waitingToBeSent = true;
    }
    withheld = keptSaves.withheld;
    return shown;
}

void TessalyEditor::showCards(std::vector<ReportItemCard::Props> records, HomeScrollView::Cards cards)
{
    bool withheld = false;
    addKeptSaves(records, withheld);
    // A test another window takes says so on its card.
    const auto* own = hearingTest.session() != nullptr ? hearingTest.session()->takenTest() : nullptr;
    for (auto& record : records)
        record.openElsewhere =
            !record.completed && !record.unreadable.is && record.keptSaveWhat.isEmpty()
            && TestClaims::heldElsewhere(TestClaims::keyOf(record.id, record.offline), own).has_value();
    if (listWatch != nullptr)
        listWatch->watchKept(withheld);
    sortNewestFirst(records);
    savedTestItems = std::move(records);
    for (auto* view : listViews())
        view->setItems(savedTestItems, cards);
}

namespace
{
/** Whether two tokens are one account's: one sign-in's, or tokens the service named the same
    account for (a sign-out and a sign-in again). */
bool oneAccount(const juce::String& a, const juce::String& b)
{
    if (a == b)
        return true;
    if (const auto signIn = TempSession::signInOf(a); signIn != 0 && signIn == TempSession::signInOf(b))
        return true;
    const auto first = AccountIdentity::noted(a);
    const auto second = AccountIdentity::noted(b);
    return first.has_value() && second.has_value() && AccountIdentity::sameAccount(*first, *second);
}

/** Whether two tokens are known to be two accounts' (the service named both). */
bool twoAccounts(const juce::String& a, const juce::String& b)
{
    const auto first = AccountIdentity::noted(a);
    const auto second = AccountIdentity::noted(b);
    return first.has_value() && second.has_value() && !AccountIdentity::sameAccount(*first, *second);
}
} // namespace

void TessalyEditor::tellShownResultsGone(const std::vector<ReportItemCard::Props>& records, bool accountListed,
                                         bool ofAChange)
{
    // Any card that names it (a file that cannot be read now, a save of it kept unsent) is not its
    // delete; a file that cannot be read has no id to say which test it holds. The demonstration's
    // results are of no test any list holds: nothing goes from under them.
    const auto gone = [&records](const juce::String& testId) {
        if (testId.isEmpty() || testId == ResultsView::demoTestId)
            return false;
        return std::none_of(records.begin(), records.end(), [&testId](const ReportItemCard::Props& record) {
            return juce::String(record.id) == testId || (record.offline && record.unreadable.is);
        });
    };
    // The results concluded or opened in the flow are told by the list of a change made elsewhere
    // (or the one owed its telling).
    const auto* flowResults =
        flowPanelShown && flowPanel != nullptr ? dynamic_cast<ResultsView*>(flowPanel->content.get()) : nullptr;
    const bool flowGone = ofAChange && flowResults != nullptr && gone(flowResults->testId);
    // The home's results section, which a card's Results opened, holds a test a list held: any
    // whole list that could hold it and does not says it is gone (a test kept here by any list, an
    // account's by a list of that account, a refresh's or a sign-in's too). A list of a sign-in not
    // known to be that account's says nothing of it, and the section, of no test of the listener
    // signed in now, leaves it without a word; nobody signed in, an account's test is not judged.
    const auto panelTestId = resultsPanel != nullptr ? resultsPanel->testId : juce::String();
    const bool panelMissing = gone(panelTestId);
    const bool panelJudged = homeResultsLocal || (accountListed && oneAccount(homeResultsToken, listedToken));
    bool panelGone = panelJudged && panelMissing;
    const bool panelOfAnother = !homeResultsLocal && accountListed && !panelJudged && panelMissing;
    // Where the editor is part of a host's pages (the onboarding's), the host may show another page
    // in its place: the editor is hidden then, not covered.
    bool editorShown = true;
    for (const juce::Component* c = this; c != nullptr && c->getParentComponent() != nullptr;
         c = c->getParentComponent())
        editorShown = editorShown && c->isVisible();
    const bool panelShown = editorShown && !flowPanelShown && (!isCompactMode() || compactResultsShown);
    if (panelOfAnother || (panelGone && !panelShown))
    {
        // Nobody is looking at them (the flow or another page of the host stands in their place),
        // or they are of another listener's tests: back on the home, the section is empty, as the
        // list is without the test.
        leaveHomeResults();
        panelGone = false;
    }
    if ((!flowGone && !panelGone) || resultsGoneNotice != nullptr)
        return;
    auto& locale = LocaleManager::getInstance();
    juce::Component::SafePointer<TessalyEditor> safe(this);
    const juce::Component::SafePointer<juce::Component> shown(flowGone ? flowPanel->content.get() : nullptr);
    // Over the whole window, as the test screen's boxes of a deleted test are: a drawer the
    // application opened over this editor (the account's, say) would hide it and its OK.
    resultsGoneNotice = CustomNoticeDialog::show(
        getTopLevelComponent(), locale.getString("test_deleted_title"),
        locale.getString("results_test_deleted_message"), [safe, shown, panelTestId, panelGone] {
            auto* editor = safe.getComponent();
            if (editor == nullptr)
                return;
            editor->resultsGoneNotice.reset();
            // Its OK leaves the gone test's results, wherever they stand, for the home.
            if (panelGone && editor->resultsPanel != nullptr && editor->resultsPanel->testId == panelTestId)
                editor->leaveHomeResults();
            if (shown != nullptr && editor->flowPanelShown && editor->flowPanel->content.get() == shown.getComponent())
                editor->leaveFlowView();
        });
}

void TessalyEditor::leaveHomeResults()
{
    compactResultsShown = false;
    resultsPanel->showEmptyState();
    repaint();
    triggerAsyncUpdate();
}

void TessalyEditor::leaveResultsOf(int testId)
{
    if (resultsPanel != nullptr && resultsPanel->testId.isNotEmpty() && resultsPanel->testId == juce::String(testId))
        leaveHomeResults();
}

void TessalyEditor::showWithout(int testId, bool local)
{
    std::vector<ReportItemCard::Props> left;
    for (auto card : savedTestItems)
    {
        // The saves kept unsent are read again as the cards are shown.
        if (card.keptSaveWhat.isNotEmpty() || (card.id == testId && card.offline == local && !card.unreadable.is))
            continue;
        card.waitingToBeSent = false;
        left.push_back(std::move(card));
    }
    showCards(std::move(left));
}

void TessalyEditor::publish(const juce::String& userTestsJson, int count)
{
    if (auto* session = hearingTest.session())
        session->publishSavedTestList(userTestsJson, count, juce::Time::currentTimeMillis());
}

void TessalyEditor::fetchOfflineUserTests()
{
    listedSources = SavedTestChanges::lookNow();
    juce::Array<juce::var> published;
    std::vector<ReportItemCard::Props> records;
    int count = 0;
    for (auto& [record, test] : readLocalTests())
    {
        // A file that cannot be read is shown, but is no test of the list the other views use.
        if (test.has_value())
        {
            published.add(test->toListObject());
            ++count;
        }
        records.push_back(std::move(record));
    }
    // The tests on this computer are all there are.
    tell(listViews(), HomeScrollView::Knowledge::known);
    showCards(std::move(records));
    publish(HearingJsonFile::toText(juce::var(published)), count);

    updateTestViewStateUI();
}

void TessalyEditor::listAfterChange()
{
    fetchUserTestsAsync(true);
}

TessalyEditor::ListWatch::ListWatch(TessalyEditor& e) : editor(e), sharedHome([this] { testsChanged(); })
{
    // What windows that ended without letting their tests go left of their claims goes, and what
    // ended saves and killed sends left of the kept saves.
    TestClaims::tidy();
    UnsentSaves::tidy();
    // A change told while no message loop took it (the last editor of a plug-in gone with its
    // framework, which starts again for the next) would hold back every later one: it is handed
    // on now, before this editor listens.
    TempSession::signInChanges().dispatchPendingMessages();
    TempSession::signInChanges().addChangeListener(this);
}

TessalyEditor::ListWatch::~ListWatch()
{
    stopTimer();
    TempSession::signInChanges().removeChangeListener(this);
}

void TessalyEditor::ListWatch::changeListenerCallback(juce::ChangeBroadcaster*)
{
    if (!editor.isAlive)
        return;
    // With a sign-in, a sign-out or an expiry the account's tests come or go; with a sign-in set
    // aside for its renewal they are not known.
    if (TempSession::getToken() != editor.listedToken || TempSession::signInSetAside() != editor.listedSetAside)
        editor.fetchUserTestsAsync();
}

void TessalyEditor::ListWatch::testsChanged()
{
    if (!editor.isAlive)
        return;
    // What the list was read after holds it already (a change this window made and listed at
    // once): one list a change.
    if (SavedTestChanges::lookNow() == editor.listedSources)
        return;
    // Whoever changed them (this window, another, another instance of the program, a plug-in in a
    // host), the list is asked for as it is now: a list request sent before may not hold it. A
    // rename on its way lists again as it ends.
    SavedTestListRequest::changedElsewhere();
    // The test this window takes may be the one deleted: told where the listener is on it.
    if (auto* session = editor.hearingTest.session())
        session->lookForDeletedTest();
    if (!editor.renameInProgress)
        editor.fetchUserTestsAsync(true, HomeScrollView::Cards::keepUnchanged);
}

void TessalyEditor::ListWatch::watchKept(bool withheld)
{
    keptWithheld = withheld;
    // The service's naming of the signed-in account comes with a profile answer, which tells
    // nobody: while the list withholds kept saves for it, the account is looked at (no file is).
    constexpr int lookEveryMs = 1000;
    if (!keptWithheld)
        stopTimer();
    else if (!isTimerRunning())
        startTimer(lookEveryMs);
}

void TessalyEditor::ListWatch::listFailed(const juce::String& token, bool owesTelling)
{
    if (owesTelling)
        owedTelling = token;
    if (askAgain.isTimerRunning())
        return;
    askAgain.startTimer(askAgain.nextMs);
    askAgain.nextMs = std::min(askAgain.nextMs * 2, askAgainLastMs);
}

void TessalyEditor::ListWatch::listCame()
{
    askAgain.stopTimer();
    askAgain.nextMs = askAgainFirstMs;
}

bool TessalyEditor::ListWatch::tellingOwedTo(const juce::String& token)
{
    if (owedTelling.isEmpty())
        return false;
    // Until the service has named both accounts it is not known whose the list is: the telling
    // waits for a list it can be.
    if (oneAccount(owedTelling, token))
    {
        owedTelling.clear();
        return true;
    }
    if (twoAccounts(owedTelling, token))
        owedTelling.clear();
    return false;
}

void TessalyEditor::ListWatch::AskAgain::timerCallback()
{
    stopTimer();
    auto& editor = watch.editor;
    // Nobody signed in: nothing is asked (a sign-in set aside for its renewal lists again as it
    // ends).
    if (!editor.isAlive || TempSession::getToken().isEmpty())
        return;
    // A list on its way answers for this one (and asks again if it fails too).
    if (editor.listRefreshInProgress || editor.renameInProgress)
    {
        startTimer(askAgainFirstMs);
        return;
    }
    watch.askingAgain = true;
    editor.fetchUserTestsAsync(true, HomeScrollView::Cards::keepUnchanged);
    watch.askingAgain = false;
}

void TessalyEditor::ListWatch::timerCallback()
{
    if (!editor.isAlive || editor.listRefreshInProgress)
        return;
    const auto token = TempSession::getToken();
    if (token.isEmpty() || AccountIdentity::noted(token).has_value())
    {
        // The service has named the signed-in account since (or nobody is signed in any more):
        // its own kept saves are shown.
        stopTimer();
        keptWithheld = false;
        editor.fetchUserTestsAsync();
    }
}

void TessalyEditor::fetchAndSaveProfileToVTS()
{
    hearingTest.fetchAccountProfile([](bool) {});
}

void TessalyEditor::fetchUserTestsAsync(bool afterChange, HomeScrollView::Cards cards)
{
    const auto token = TempSession::getToken();
    if (listRefreshInProgress.exchange(true))
    {
        // One fetch at a time; one asked for under another session (a sign-in, a sign-out or an
        // expiry while the list was on its way) or after a change of the tests (a delete, a
        // rename) runs once that one has answered, in its place. It keeps the cards only where
        // every list asked meanwhile would have.
        if (afterChange || token != listedToken)
        {
            if (!listAgain || cards == HomeScrollView::Cards::anew)
                listAgainCards = cards;
            listAgain = true;
        }
        return;
    }
    listedToken = token;
    listedSetAside = TempSession::signInSetAside();
    listAgain = false;
    listCards = cards;
    listAskedAgain = listWatch != nullptr && listWatch->askingAgain;
    // Before anything is read: a change after this look is listed again.
    listedSources = SavedTestChanges::lookNow();

    if (token.isEmpty())
    {
        // Nobody is signed in: the tests kept on this computer are all there are, none at all
        // included (the list then says so). A sign-in set aside while its renewal waits for the
        // service is still the listener's: its tests are not known now, which the list says.
        tell(listViews(), listedSetAside ? HomeScrollView::Knowledge::failed : HomeScrollView::Knowledge::known);
        showCards(getOfflineTestItems(), cards);
        if (!listedSetAside)
        {
            if (listWatch != nullptr)
                listWatch->listCame();
            tellShownResultsGone(savedTestItems, false, cards == HomeScrollView::Cards::keepUnchanged);
        }
        listRefreshInProgress = false;
        updateTestViewStateUI();
        return;
    }

    // The tests kept here are read with the answer. The message thread never waits for the list;
    // its answer comes back there. A fetch of an editor that has gone is dropped, so the editor
    // opened after it waits for its own answer only.
    juce::Component::SafePointer<TessalyEditor> safe(this);
    HearingTestWebClient::fetchSavedTests(token, liveness.watch(),
                                          [safe](const HearingTestWebClient::SavedTestList& list) {
                                              auto* editor = safe.getComponent();
                                              if (editor == nullptr || !editor->isAlive)
                                                  return;
                                              editor->applyListAnswer(list);
                                          });
}

void TessalyEditor::applyListAnswer(const HearingTestWebClient::SavedTestList& list)
{
    if (listAgain || TempSession::getToken() != listedToken)
    {
        // The session changed, or the tests did, while this answer was on its way: the list as
        // it is now.
        const auto cards = listAgain ? listAgainCards : HomeScrollView::Cards::anew;
        listRefreshInProgress = false;
        fetchUserTestsAsync(false, cards);
        return;
    }
    // The tests kept here as they are now: one deleted while the answer was on its way is gone.
    auto records = getOfflineTestItems();
    // The synced profiles kept here, listed once for the whole list.
    const auto synced = syncedProfileCsvs();
    for (const auto& test : list.tests)
    {
        auto card = cardOf(test);
        // Its delete removes the profile kept here too, and its question says so.
        card.profileKeptHere = !profileCsvFilesOf(card.profileCsvFileName, &synced).isEmpty();
        records.push_back(std::move(card));
    }
    // A failed answer shows the local tests with the failure, never "no saved tests".
    tell(listViews(), list.listed() ? HomeScrollView::Knowledge::known : HomeScrollView::Knowledge::failed);
    const int count = static_cast<int>(records.size());
    showCards(std::move(records), listCards);
    // The results on screen of a test deleted elsewhere are told once the whole list of that
    // change says so, or the next whole list of the same account where that list failed.
    const bool ofAChange = listCards == HomeScrollView::Cards::keepUnchanged && !listAskedAgain;
    if (list.listed())
    {
        const bool owed = listWatch != nullptr && listWatch->tellingOwedTo(listedToken);
        tellShownResultsGone(savedTestItems, true, ofAChange || owed);
    }
    // A list that did not come is asked again later, as long as it fails and someone is signed
    // in: the one of a change made elsewhere may be the one that tells a delete, any other leaves
    // the account's tests unknown.
    if (listWatch != nullptr)
    {
        if (list.listed())
            listWatch->listCame();
        else
            listWatch->listFailed(listedToken, ofAChange);
    }
    publish(list.storedText, count);
    listRefreshInProgress = false;
    refreshViews();
}
