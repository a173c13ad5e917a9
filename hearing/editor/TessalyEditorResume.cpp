// Continuing a saved test: inline from its local test file, or from the web service; both are the
// test session's (HearingTestSession::resumeLocal, HearingTestSession::resumeFromService).

#include "hearing/editor/TessalyEditor.h"

#include "common/LocaleManager.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "net/AppState.h"
#include "net/TaskManager.h"
#include "ui/dialogs/CustomConfirmDialog.h"

#include <algorithm>

bool TessalyEditor::isLocalTest(int testId)
{
    if (AppState::getInstance().isOffline())
        return true;
    const auto file = findOfflineTestFileById(testId);
    return file.exists() && !file.isDirectory();
}

bool TessalyEditor::takeSavedTest(int testId, bool local, const std::function<void(const juce::String&)>& onStatus)
{
    // One test, one window: a test another window takes is not prepared here as well.
    auto* session = hearingTest.session();
    if (session == nullptr || session->takeTest(testId, local))
        return true;
    if (onStatus)
        onStatus(LocaleManager::getInstance().getString("report_card_open_elsewhere"));
    return false;
}

void TessalyEditor::resumeSavedTest(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                                    std::function<void()> onReady)
{
    // A test kept here whose file has gone since it was listed (deleted in another window, which
    // this list follows a moment later) is said to be so.
    const bool listedHere = std::any_of(savedTestItems.begin(), savedTestItems.end(), [testId](const auto& card) {
        return card.id == testId && card.offline && !card.unreadable.is;
    });
    if (listedHere && !findOfflineTestFileById(testId).existsAsFile())
    {
        if (onStatus)
            onStatus(LocaleManager::getInstance().getString("resume_setup_test_gone"));
        return;
    }
    if (isLocalTest(testId))
        offlinePrepareInlineResume(testId, storedStep, std::move(onStatus), std::move(onReady));
    else if (takeSavedTest(testId, false, onStatus))
        startServerResume(testId, storedStep, std::move(onStatus), std::move(onReady));
}

void TessalyEditor::extendSavedTest(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                                    std::function<void()> onReopened, std::function<void()> onReady,
                                    std::function<void(const juce::String&)> onError)
{
    auto& locale = LocaleManager::getInstance();
    if (isLocalTest(testId))
    {
        // Only the web service can reopen a completed test.
        if (onError)
            onError(locale.getString("report_card_error_extend_offline"));
        return;
    }
    if (!takeSavedTest(testId, false, onStatus))
        return;
    if (onStatus)
        onStatus(locale.getString("report_card_extend_reopening_text"));

    juce::Component::SafePointer<TessalyEditor> safe(this);
    TaskManager::getInstance().network()->reopenHearingTest(
        testId, [safe, testId, storedStep, onStatus, onReopened, onReady, onError](bool reopened, juce::String error) {
            auto* editor = safe.getComponent();
            if (editor == nullptr || !editor->isAlive)
                return;
            if (!reopened)
            {
                if (onError)
                    onError(error);
                return;
            }
            if (onReopened)
                onReopened();
            editor->startServerResume(testId, storedStep, onStatus, onReady);
        });
}

void TessalyEditor::startServerResume(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                                      std::function<void()> onReady)
{
    // The session's preparation may outlive this editor; what it tells reaches the card only while
    // the editor is there.
    auto* session = hearingTest.session();
    if (session == nullptr)
        return;
    juce::Component::SafePointer<TessalyEditor> safe(this);
    session->resumeFromService(
        testId, storedStep,
        [safe, onStatus](const juce::String& text) {
            if (safe != nullptr && onStatus)
                onStatus(text);
        },
        [safe, onReady] {
            if (safe != nullptr && onReady)
                onReady();
        },
        [safe](const ResumeSetupCore::MissingAnswers& missing, std::function<void(bool)> answer) {
            if (safe == nullptr)
                return answer(false);
            safe->askToGoOnWithoutAnswers(missing, std::move(answer));
        });
}

std::unique_ptr<CustomConfirmDialog> TessalyEditor::showMissingAnswers(juce::Component* parent,
                                                                       const ResumeSetupCore::MissingAnswers& missing,
                                                                       std::function<void(bool)> answered)
{
    auto& locale = LocaleManager::getInstance();
    return CustomConfirmDialog::show(
        parent, locale.getString("resume_missing_answers_title"),
        locale.getString("resume_missing_answers_message").replace("{status}", juce::String(missing.status)),
        std::move(answered), locale.getString("resume_missing_answers_go_on"),
        locale.getString("resume_missing_answers_afresh"), resumeMissingExtraHeight);
}

void TessalyEditor::askToGoOnWithoutAnswers(const ResumeSetupCore::MissingAnswers& missing,
                                            std::function<void(bool)> answer)
{
    // Told before the test goes on: it would be missing answers the listener gave. Going on keeps
    // them on this computer; starting afresh begins a new test.
    auto* top = getTopLevelComponent();
    juce::WeakReference<TessalyEditor> weak(this);
    confirmDialog.reset();
    confirmDialog = showMissingAnswers(top != nullptr ? top : this, missing, [weak, answer](bool goOn) {
        answer(goOn);
        auto* editor = weak.get();
        if (editor == nullptr)
            return;
        if (!goOn && editor->getParentComponent() != nullptr)
            editor->handleTakeNewTest();
        juce::MessageManager::callAsync([weak] {
            if (auto* e = weak.get();
                e != nullptr && e->confirmDialog != nullptr && e->confirmDialog->getParentComponent() == nullptr)
                e->confirmDialog.reset();
        });
    });
    if (confirmDialog == nullptr)
        answer(false);
}

void TessalyEditor::beginPreparedTest(int testId)
{
    if (auto* session = hearingTest.session())
        session->beginPrepared(testId);
    handleNavigationToTest();
}

void TessalyEditor::offlinePrepareInlineResume(int testId, int storedStep,
                                               std::function<void(const juce::String&)> onStatus,
                                               std::function<void()> onReady)
{
    auto* session = hearingTest.session();
    if (session == nullptr)
        return;
    // Offline, a test with no file of its own here is the account's (the key its saves are kept under).
    if (!takeSavedTest(testId, findOfflineTestFileById(testId).existsAsFile(), onStatus))
        return;
    if (!session->resumeLocal(findOfflineTestFileById(testId), testId, storedStep, onStatus))
    {
        session->letTestGo(); // nothing of it is taken here: another window may take it
        return;
    }
    if (onReady)
        juce::MessageManager::callAsync(onReady);
}
