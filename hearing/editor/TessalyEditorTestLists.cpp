// The saved-test lists of the hearing-test home: local test files and the web service's list.

#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "hearing/editor/TessalyEditor.h"
#include "common/PathConstants.h"

#include "common/HearingJsonFile.h"
#include "services/hearing/drive/SavedTestRecord.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "hearing/home/HearingTestsPanel.h"
#include "hearing/home/HomeTestsPanel.h"
#include "hearing/home/PanelRouter.h"
#include "services/hearing/web/HearingTestWebClient.h"
#include "net/TempSession.h"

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
            tests.emplace_back(TessalyEditor::cardOf(test), test);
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

void TessalyEditor::showCards(std::vector<ReportItemCard::Props> records)
{
    sortNewestFirst(records);
    savedTestItems = std::move(records);
    for (auto* view : listViews())
        view->setItems(savedTestItems);
}

void TessalyEditor::publish(const juce::String& userTestsJson, int count)
{
    if (auto* session = hearingTest.session())
        session->publishSavedTestList(userTestsJson, count, juce::Time::currentTimeMillis());
}

void TessalyEditor::fetchOfflineUserTests()
{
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

void TessalyEditor::fetchAndSaveProfileToVTS()
{
    hearingTest.fetchAccountProfile([](bool) {});
}

void TessalyEditor::fetchUserTestsAsync()
{
    if (listRefreshInProgress.exchange(true))
        return;

    auto local = getOfflineTestItems();
    const auto token = TempSession::getToken();
    if (token.isEmpty())
    {
        // Nobody is signed in: the tests on this computer are all there are.
        tell(listViews(), HomeScrollView::Knowledge::known);
        if (!local.empty())
            showCards(std::move(local));
        listRefreshInProgress = false;
        return;
    }

    // The message thread never waits for the list; its answer comes back there. A fetch of an
    // editor that has gone is dropped, so the editor opened after it waits for its own answer only.
    juce::Component::SafePointer<TessalyEditor> safe(this);
    HearingTestWebClient::fetchSavedTests(token, liveness.watch(),
                                          [safe, local](const HearingTestWebClient::SavedTestList& list) {
                                              auto* editor = safe.getComponent();
                                              if (editor == nullptr || !editor->isAlive)
                                                  return;
                                              editor->applyListAnswer(list, local);
                                          });
}

void TessalyEditor::applyListAnswer(const HearingTestWebClient::SavedTestList& list,
                                    std::vector<ReportItemCard::Props> records)
{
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
    showCards(std::move(records));
    publish(list.storedText, count);
    listRefreshInProgress = false;
    refreshViews();
}
