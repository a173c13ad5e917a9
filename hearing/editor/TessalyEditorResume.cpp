// Continuing a saved test: inline from its local test file, or from the web service; both are the
// test session's (HearingTestSession::resumeLocal, HearingTestSession::resumeFromService).

#include "hearing/editor/TessalyEditor.h"

#include "common/LocaleManager.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "net/AppState.h"
#include "net/TaskManager.h"

bool TessalyEditor::isLocalTest(int testId)
{
    if (AppState::getInstance().isOffline())
        return true;
    const auto file = findOfflineTestFileById(testId);
    return file.exists() && !file.isDirectory();
}

void TessalyEditor::resumeSavedTest(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                                    std::function<void()> onReady)
{
    if (isLocalTest(testId))
        offlinePrepareInlineResume(testId, storedStep, std::move(onStatus), std::move(onReady));
    else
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
        });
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
    if (session->resumeLocal(findOfflineTestFileById(testId), testId, storedStep, onStatus) && onReady)
        juce::MessageManager::callAsync(onReady);
}
