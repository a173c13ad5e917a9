#pragma once
// The hearing test's own door for the views: what a view of the hearing-test line reads and changes
// of a test, over the hearing-test processor and never past it to its parameter tree. The views
// (the hearing-test editor, its home, setup, test and results screens, the onboarding's hearing-test
// panel, the landing page) hold a model, or an empty optional where there is no processor, and reach
// through it:
//  - the session of the processor (HearingTestSession: the run, its typed notices and settings);
//  - the test's stored state (HearingTestStore) and the setup's steps over it (HearingTestSetup),
//    each made here, so that no view builds one on a tree;
//  - whether the test stays on this machine, the scoped anonymous flag, the account profile the
//    setup form and the screens read;
//  - a listening that hears the changes of the stored state.
// A model is a view of its processor (or, for a test or a preview, of a test tree without a
// session), cheap to copy (posted calls take a copy); what it is over must outlive the copies that
// are used. Message thread.

#include "common/ListeningHandle.h"
#include "services/hearing/engine/HearingTestSetup.h"
#include "services/hearing/engine/HearingTestStore.h"

#include <functional>
#include <memory>

class HearingTestSession;
class TessalyProcessor;

/** While it lives, its callback hears the changes it was made for; destroying it stops them. */
using HearingTestListening = ListeningHandle;

class HearingTestModel
{
public:
    explicit HearingTestModel(TessalyProcessor& processor);
    /** Over a test tree of its own (the hearing-test processor's parameter layout), without a
        session. */
    explicit HearingTestModel(juce::AudioProcessorValueTreeState& testTree) noexcept : tree(&testTree) {}

    /** The processor's session; null over a tree alone, or a processor made without one. */
    HearingTestSession* session() const noexcept { return testSession; }

    /** The test's stored state, typed. */
    HearingTestStore store() const;
    /** The setup's steps over that state. */
    HearingTestSetup setup() const;

    /** The test stays on this machine: the application is offline, the scoped anonymous flag is
        set, or the state names a local test file (AnonymousTestMode::isLocalTest). */
    bool isLocalTest() const;
    /** The scoped anonymous flag (AnonymousTestMode): set while the running test is this
        machine's only. */
    bool isScopedAnonymousTest() const;
    void setScopedAnonymousTest(bool active) const;

    /** The account profile kept with the test (ProfileService::saveProfileToVTS): an object's JSON
        text as the run-time child's profile; anything else changes nothing. */
    void keepAccountProfile(const juce::var& profile) const;
    /** Fetches the account profile on a thread of its own and keeps it, then calls onComplete on
        the message thread (ProfileService::fetchAndSaveProfileToVTS). */
    void fetchAccountProfile(std::function<void(bool fetched)> onComplete) const;

    /** Calls onChange after a property of the stored state or of its run-time child changed, a
        child of the state came or went, or a restored state replaced the whole (never for a
        parameter's value), while the returned listening lives. */
    [[nodiscard]] HearingTestListening listen(std::function<void()> onChange) const;

    bool operator==(const HearingTestModel& other) const noexcept = default;

private:
    juce::AudioProcessorValueTreeState* tree;
    HearingTestSession* testSession = nullptr;
};
