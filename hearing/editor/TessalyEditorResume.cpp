// Continuing a saved test: inline from its local test file, or from the web service through a
// ResumeSetupCore.

#include "hearing/editor/TessalyEditor.h"

#include "common/LocaleManager.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "services/hearing/engine/ResumeSetupCore.h"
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
    // Only the latest preparation of a test reports to its card: a replaced one runs to its end
    // (the core keeps itself alive) but its callbacks find another core under the id and stay
    // silent. The core may outlive this editor; its callbacks check the editor first.
    juce::Component::SafePointer<TessalyEditor> safe(this);
    auto self = std::make_shared<const ResumeSetupCore*>(nullptr);
    const auto current = [safe, self, testId] {
        auto* editor = safe.getComponent();
        if (editor == nullptr)
            return false;
        const auto found = editor->resumeSetups.find(testId);
        return found != editor->resumeSetups.end() && found->second.get() == *self;
    };
    auto core = ResumeSetupCore::create(
        [current, onStatus](const juce::String& text) {
            if (current() && onStatus)
                onStatus(text);
        },
        [current, onReady] {
            if (current() && onReady)
                onReady();
        },
        &processor, testId, storedStep);
    *self = core.get();
    resumeSetups[testId] = core;
    core->start();
}

void TessalyEditor::beginPreparedTest(int testId)
{
    resumeSetups.erase(testId);
    HearingTestSetup setup(testState);
    setup.markTestActive();
    setup.getStore().dropPreservedSelection();
    handleNavigationToTest();
}

void TessalyEditor::offlinePrepareInlineResume(int testId, int storedStep,
                                               std::function<void(const juce::String&)> onStatus,
                                               std::function<void()> onReady)
{
    auto* session = processor.getTestSession();
    if (session == nullptr)
        return;
    if (session->resumeLocal(findOfflineTestFileById(testId), testId, storedStep, onStatus) && onReady)
        juce::MessageManager::callAsync(onReady);
}
