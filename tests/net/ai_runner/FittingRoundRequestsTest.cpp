/*
 * Checks how a fitting round's answer turns into preset files and entries in the version list. The
 * fixture's back end records each request, reports one progress stage and answers from another
 * thread with whatever the test put in answer. The round helper waits for the single result, and
 * the version list is shared by all rounds of a test, so ids and counts build up from v1. The
 * tests cover offered candidates, failures part way, the finished preset and the session folders
 * in the cache.
 */
#include "tests/net/ai_runner/RunnerFixture.h"

#include "services/cloud/AiPresetRequestRunner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tessaly::test::HttpReply;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
using Runner = AiPresetRequestRunner;
using PresetNetworkService::FittingCandidateData;
using PresetNetworkService::FittingRoundRequestData;
using PresetNetworkService::FittingRoundResponse;

const juce::String xml("<QUOZ_FULL_PRESET name=\"c\">\n  <LIMITER_PARAMS/>\n</QUOZ_FULL_PRESET>");

// A carried candidate may come without XML, since it stands for one offered earlier. The display
// name and preset_name are set apart so that tests can see which of them names the version.
FittingCandidateData candidate(const juce::String& id, const juce::String& presetXml, bool carried = false,
                               const juce::String& presetName = {})
{
    FittingCandidateData c;
    c.id = id;
    c.label = id.toUpperCase();
    c.name = "Name " + id;
    c.preset_name = presetName;
    c.preset_xml = presetXml;
    c.carried = carried;
    return c;
}

struct Answered
{
    bool ok = false;
    OnyrChat::FittingRound round;
    Runner::FittingAiPreset preset;
    juce::String error;
};

// The runner on a back end that answers every round with the response the test set.
class FittingRoundRequests : public tessaly::test::RunnerFixture
{
protected:
    // The back end reports progress on the calling thread but finishes on another, so the runner
    // has to bring the result back to the message thread. The thread gets its own copy of answer,
    // which lets a test change the member for the next round. Seeding v1 as the current version
    // gives the first candidates a parent.
    FittingRoundRequests()
    {
        Runner::Backend backend;
        backend.fittingRound = [this](const FittingRoundRequestData& request, auto onProgress, auto onDone) {
            sent.push_back(request);
            onProgress("Listening");
            std::thread([onDone, answer = answer] { onDone(answer); }).detach();
        };
        runner = std::make_unique<Runner>(backend);

        OnyrChat::PresetVersion start;
        start.name = "Start";
        versions.currentId = versions.add(start).id; // v1
    }

    static Runner::FittingContext sessionContext(const juce::String& id = "s-1")
    {
        Runner::FittingContext context;
        context.sessionId = id;
        context.hearingTestId = 12;
        context.modelCode = "m1";
        context.basePresetXml = "<base/>";
        return context;
    }

    // The runner adds to the member version list, so a test that runs several rounds has to
    // compare with the count taken before.
    Answered round(const OnyrChat::FittingRequest& request, const Runner::FittingContext& context = sessionContext())
    {
        std::vector<Answered> got;
        runner->requestFittingRound(
            request, context, versions, [this](const juce::String& t) { stages.push_back(t); },
            [&got](bool ok, const OnyrChat::FittingRound& r, const Runner::FittingAiPreset& p, const juce::String& e) {
                got.push_back({ok, r, p, e});
            });
        EXPECT_TRUE(pumpUntil([&] { return !got.empty(); }));
        pumpFor(20);
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? Answered{} : got.front();
    }

    // The vote is what makes this a later round: it becomes the request's history, with a and b
    // offered and b chosen. Requests without votes count as first rounds.
    static OnyrChat::FittingRequest laterRound(const juce::String& chosenVersion)
    {
        OnyrChat::FittingRequest request;
        request.goal = "warmer";
        request.votes = {{{"a", "b"}, "b"}};
        request.favouriteId = "b";
        request.chosenVersionId = chosenVersion;
        request.feedback = "more";
        return request;
    }

    juce::File work() const { return Runner::fittingWorkFolder(); }

    FittingRoundResponse answer;
    std::vector<FittingRoundRequestData> sent;
    std::vector<juce::String> stages;
    OnyrChat::PresetVersionList versions;
    std::unique_ptr<Runner> runner;
};
} // namespace

TEST_F(FittingRoundRequests, CandidatesBecomeFilesAndVersionsDerivedFromTheChoice)
{
    answer.success = true;
    answer.message = "Three to try";
    answer.feedback_outcome = "kept";
    answer.final_round = true;
    answer.candidates = {candidate("a", xml, false, "Warm"), candidate("b", xml), candidate("c", xml)};

    OnyrChat::FittingRequest first;
    first.goal = "warmer";
    auto got = round(first);
    ASSERT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(stages, std::vector<juce::String>{"Listening"});
    EXPECT_EQ(got.round.message, "Three to try");
    EXPECT_EQ(got.round.feedbackOutcome, "kept");
    EXPECT_TRUE(got.round.finalRound);
    ASSERT_EQ(got.round.candidates.size(), 3u);
    // The start version took v1, so the three candidates get the next ids in the order they
    // arrived.
    const juce::StringArray ids{"v2", "v3", "v4"};
    for (int i = 0; i < 3; ++i)
    {
        const auto& c = got.round.candidates[static_cast<size_t>(i)];
        EXPECT_EQ(c.versionId, ids[i]);
        const auto* version = versions.find(ids[i]);
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->parentId, "v1") << "the first round derives from the current version";
        EXPECT_EQ(version->source, "ai");
        EXPECT_EQ(version->request, "warmer");
        EXPECT_EQ(juce::File(version->filePath), work().getChildFile("s-1").getChildFile(c.id + ".xml"));
        EXPECT_EQ(read(juce::File(version->filePath)), xml.replace("\n", "\r\n"));
    }
    EXPECT_EQ(versions.find("v2")->name, "Warm");
    // The candidate's own name is "Name b", but it is not used here; without a preset_name the
    // version falls back to the id.
    EXPECT_EQ(versions.find("v3")->name, "b") << "the id when the preset has no name";
    EXPECT_EQ(got.round.candidates[0].label, "A");

    // The request the back end got.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].session_id, "s-1");
    EXPECT_EQ(sent[0].hearing_test_id, 12);
    EXPECT_EQ(sent[0].goal, "warmer");
    EXPECT_EQ(sent[0].model_code, "m1");
    EXPECT_EQ(sent[0].base_preset_xml, "<base/>");
    EXPECT_TRUE(sent[0].history.empty());

    // The next round derives from the version chosen, and a carried card reuses it.
    answer.candidates = {candidate("b", {}, true), candidate("d", xml)};
    // Candidate b became v3 in the first round, so its carried card points there again, without
    // XML and without a new version. Only d is added, as v5, which makes five versions in all: the
    // start, three from the first round and this one.
    got = round(laterRound("v3"));
    ASSERT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.round.candidates[0].versionId, "v3");
    EXPECT_EQ(got.round.candidates[1].versionId, "v5");
    EXPECT_EQ(versions.find("v5")->parentId, "v3");
    EXPECT_EQ(versions.versions.size(), 5u) << "the carried card adds no version";
    ASSERT_EQ(sent[1].history.size(), 1u);
    EXPECT_EQ(sent[1].history[0].offered_ids, juce::StringArray({"a", "b"}));
    EXPECT_EQ(sent[1].history[0].voted_id, "b");
    EXPECT_EQ(sent[1].favourite_id, "b");
    EXPECT_EQ(sent[1].feedback, "more");
}

TEST_F(FittingRoundRequests, AFailingCandidateEndsTheRoundAndKeepsWhatCameBefore)
{
    struct Case
    {
        std::vector<FittingCandidateData> candidates;
        juce::String error;
    };
    // The first case has mismatched tags, so the XML cannot be parsed; the second has none and is
    // not marked as carried. In both, candidate a is already saved when b fails, so its file and
    // version stay although the round returns no candidates.
    const std::vector<Case> cases{
        {{candidate("a", xml), candidate("b", "<a><b></a>")}, "Could not save a fitting preset"},
        {{candidate("a", xml), candidate("b", {})}, "A fitting preset arrived without its settings"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error.toStdString());
        answer.success = true;
        answer.candidates = c.candidates;
        const auto before = versions.versions.size();
        OnyrChat::FittingRequest first;
        const auto got = round(first);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.error, c.error);
        EXPECT_TRUE(got.round.candidates.empty());
        EXPECT_EQ(versions.versions.size(), before + 1) << "the first candidate's version stays";
        EXPECT_TRUE(juce::File(versions.versions.back().filePath).existsAsFile());
    }

    // A failed answer without a text gets the general error; otherwise the service's own words are
    // passed on.
    answer = {};
    EXPECT_EQ(round({}).error, "Request failed");
    answer.error = "Service busy";
    EXPECT_EQ(round({}).error, "Service busy");
}

TEST_F(FittingRoundRequests, AFinishedFittingSavesItsPresetAsTheFinalVersion)
{
    answer.success = true;
    answer.done = true;
    answer.preset_id = 41;
    answer.preset_uuid = "u-41";
    answer.preset_xml_hash = "h";
    answer.preset_xml = xml;

    struct Case
    {
        juce::String suggested;
        juce::String name;
        juce::String file;
    };
    // The suggested file name wins over preset_name, and with neither a default name is used. "My:
    // Fit" loses its colon in the file name, but the version keeps the name as it came, just as
    // "Ignored" still names the version saved as "Final Fit.xml".
    const std::vector<Case> cases{
        {"", "", "AI Generated.xml"},
        {"", "My: Fit", "My Fit.xml"},
        {"../Final Fit.xml", "Ignored", "Final Fit.xml"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file.toStdString());
        answer.suggested_filename = c.suggested;
        answer.preset_name = c.name;
        const auto got = round(laterRound("v1"));
        ASSERT_TRUE(got.ok) << got.error;
        const auto file = fullUserFolder().getChildFile(c.file);
        EXPECT_EQ(got.preset.filePath, file.getFullPathName());
        EXPECT_EQ(read(file), xml.replace("\n", "\r\n"));
        EXPECT_EQ(got.preset.presetId, 41);
        EXPECT_EQ(got.preset.presetUuid, "u-41");
        const auto* version = versions.find(got.round.finalVersionId);
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->filePath, file.getFullPathName());
        EXPECT_EQ(version->presetUuid, "u-41");
        EXPECT_EQ(version->parentId, "v1");
        EXPECT_EQ(version->name, c.name);
    }

    // Both an empty text and broken XML must fail the round, so that a finished fitting is not
    // reported as ok without its preset.
    for (const auto* broken : {"", "<not xml"})
    {
        answer.preset_xml = broken;
        const auto got = round(laterRound("v1"));
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.error, "The final preset could not be saved");
    }
}

TEST_F(FittingRoundRequests, SessionFoldersAreTheUsersOwnAndOldOnesGoOnTheFirstRound)
{
    answer.success = true;
    answer.candidates = {candidate("a/b", xml)};
    // Characters that do not belong in a folder name are removed, giving "weirdid". The empty id
    // and ".." have nothing usable left and share the folder "session", and the candidate id "a/b"
    // becomes "ab".
    round({}, sessionContext("we:ird/id*"));
    round({}, sessionContext(""));
    round({}, sessionContext(".."));
    EXPECT_TRUE(work().getChildFile("weirdid").getChildFile("ab.xml").existsAsFile());
    EXPECT_TRUE(work().getChildFile("session").getChildFile("ab.xml").existsAsFile());
    struct stat status
    {};
    // lstat looks at the entry itself, so a link in place of the folder would not be judged by its
    // target. Mode 0700 leaves access to the owner only.
    ASSERT_EQ(::lstat(work().getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(work().getParentDirectory(), home.home.getChildFile(".cache"));

    // Ages: one session of two days, one of an hour; a link to a folder outside, also old.
    const auto now = juce::Time::getCurrentTime();
    const auto old = work().getChildFile("old-session");
    const auto young = work().getChildFile("young-session");
    // The inner folder is created before the time is set, because adding an entry would renew the
    // modification time of its parent.
    ASSERT_TRUE(old.getChildFile("inner").createDirectory());
    ASSERT_TRUE(young.createDirectory());
    old.setLastModificationTime(now - juce::RelativeTime::days(2));
    young.setLastModificationTime(now - juce::RelativeTime::hours(1));
    const auto outside = home.root.getChildFile("outside");
    ASSERT_TRUE(outside.getChildFile("keep.txt").create());
    const auto link = work().getChildFile("linked");
    ASSERT_EQ(::symlink(outside.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    // Access and modification time, both 172800 seconds back, which is two days of 86400. The flag
    // in the call below dates the link itself and not the folder it points to.
    const struct timespec twoDaysAgo[2] = {{now.toMilliseconds() / 1000 - 172800, 0},
                                           {now.toMilliseconds() / 1000 - 172800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, link.getFullPathName().toRawUTF8(), twoDaysAgo, AT_SYMLINK_NOFOLLOW), 0);

    // The old folder has to survive this round, which carries a vote, and go in the next one,
    // which has none. That shows the cleaning is tied to the start of a fitting.
    round(laterRound("v1"));
    EXPECT_TRUE(old.isDirectory()) << "a later round cleans nothing";

    round({});
    EXPECT_FALSE(old.exists());
    EXPECT_TRUE(young.isDirectory());
    // The link itself is old enough to be removed, while the folder behind it must keep its
    // contents.
    EXPECT_FALSE(link.existsAsFile() || link.isSymbolicLink());
    EXPECT_TRUE(outside.getChildFile("keep.txt").existsAsFile()) << "links are never followed";
}
