/*
 * Exercises sending a user profile to the account service, and fetching one and storing it as JSON
 * text in the state tree. Updates block and return their result with an error text, while a fetch
 * that needs the server reports through a completion that arrives as the test pumps. A local
 * server plays the account service, and the session token decides whether a request leaves at all.
 * The fetch also takes a watch on the tree's owner, because the answer may come after that owner
 * has been destroyed.
 */
#include "services/hearing/setup/ProfileService.h"
#include "tests/hearing/setup/SetupServiceFixture.h"
#include "tests/support/BareAudioProcessor.h"

namespace
{
using namespace setuptest;

class ProfileServiceTest : public SetupServiceFixture
{
protected:
    // Static, so that the member initializer below and the local Owner struct in a later test can
    // both build a tree from it.
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout parameters;
        parameters.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID("currentDb", 1), "currentDb", 0.0f,
                                                                   120.0f, 55.0f));
        return parameters;
    }

    // Looked up afresh on each call, since the child may not exist yet. The result is then an
    // invalid tree, and storedProfile() parses an empty text.
    juce::ValueTree transient() const { return tree.state.getChildWithName("Transient"); }

    juce::var storedProfile() const { return juce::JSON::parse(transient()["profile_json"].toString()); }

    /** Runs fetchAndSaveProfileToVTS and pumps until its completion arrived. */
    bool fetchAndSave()
    {
        int calls = 0;
        bool ok = false;
        ProfileService::fetchAndSaveProfileToVTS(&tree, treeOwner.watch(), [&](bool result) {
            ++calls;
            ok = result;
        });
        EXPECT_TRUE(pumpUntil([&] { return calls > 0; }, 15000));
        // Keeps pumping for a moment after the first completion, so that a second call would be
        // counted and fail the next check.
        pumpFor(20);
        EXPECT_EQ(calls, 1);
        return ok;
    }

    static juce::var profile(const juce::String& json) { return juce::JSON::parse(json); }

    // The order matters: the tree refers to the processor, so the processor has to be built before
    // it and destroyed after it.
    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree{processor, nullptr, "Parameters", layout()};
    Liveness treeOwner;
};
}

TEST_F(ProfileServiceTest, TheUpdateSendsTheFourMembersInOrderAndAcceptsAny2xx)
{
    server.on("PUT", "/api/v1/profile/", HttpReply::json(201, "{\"id\": 1}"));

    juce::String error = "untouched";
    EXPECT_TRUE(ProfileService::updateUserProfile("Ann Lee", "ann@example.org", 34, "female", error));
    // Success leaves the error text alone, so callers should go by the return value and not by an
    // empty error.
    EXPECT_EQ(error, "untouched");

    const auto request = server.requests().at(0);
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.header("Authorization"), "Bearer test-token");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    const auto body = bodyOf(request);
    std::vector<juce::String> keys;
    for (const auto& property : body.getDynamicObject()->getProperties())
        keys.push_back(property.name.toString());
    EXPECT_EQ(keys, (std::vector<juce::String>{"full_name", "email", "age", "gender"}));
    EXPECT_EQ(body["full_name"].toString(), "Ann Lee");
    EXPECT_EQ(body["email"].toString(), "ann@example.org");
    EXPECT_TRUE(body["age"].isInt());
    EXPECT_EQ(static_cast<int>(body["age"]), 34);
    // The gender is passed in as female and sent in capitals.
    EXPECT_EQ(body["gender"].toString(), "FEMALE");
    EXPECT_TRUE(juce::String(request.body).contains("\n")) << "the body is in the multi-line layout";
}

TEST_F(ProfileServiceTest, AFailedUpdateNamesItsCause)
{
    enum class Serve
    {
        signedOut,
        closedPort,
        answer,
        late
    };
    struct Case
    {
        const char* label;
        Serve serve;
        int status;
        const char* error;
    };
    // A status of 0 marks the cases where no answer is read. The slow case would succeed with its
    // 200 if the wait were long enough, so its failure comes from the wait limit alone.
    const Case cases[] = {
        {"signed out", Serve::signedOut, 0, "No authentication token available"},
        {"no server", Serve::closedPort, 0, "Failed to connect to profile update endpoint"},
        {"refused", Serve::answer, 401, "Profile update failed with HTTP status: 401"},
        {"server error", Serve::answer, 503, "Profile update failed with HTTP status: 503"},
        {"too slow", Serve::late, 200, "Unknown profile update error"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Waits for work left by the case before, so that a late request is not counted in this
        // one.
        ASSERT_TRUE(drainWorker());
        server.clearRequests();
        TempSession::setToken(c.serve == Serve::signedOut ? "" : signedInToken);
        if (c.serve == Serve::closedPort)
            pointAtClosedPort();
        else
            pointAtServer();
        auto reply = HttpReply::json(c.status, "{}");
        server.on("PUT", "/api/v1/profile/", c.serve == Serve::late ? reply.withDelay(900) : reply);

        // The limit lasts for one pass of the loop. In the slow case it is 200 against a reply
        // delayed by 900, so the update gives up first.
        const HearingTestRequest::ScopedWaitLimit wait(c.serve == Serve::late ? 200 : 5000);
        juce::String error;
        EXPECT_FALSE(ProfileService::updateUserProfile("Ann", "ann@example.org", 30, "other", error));
        EXPECT_EQ(error, c.error);
        if (c.serve == Serve::signedOut)
        {
            // Draining first gives a wrongly queued request the chance to reach the server before
            // the count is read.
            ASSERT_TRUE(drainWorker());
            EXPECT_EQ(server.requestCount(), 0u);
        }
    }
}

TEST_F(ProfileServiceTest, TheFetchedProfileIsSavedAndARefusedAnswerKeepsTheOldOne)
{
    server.on("GET", "/api/v1/profile/", HttpReply::json(200, "{\"full_name\": \"Ann\", \"age\": 30}"));
    EXPECT_TRUE(fetchAndSave());
    EXPECT_EQ(storedProfile()["full_name"].toString(), "Ann");
    EXPECT_EQ(server.requests().at(0).header("Authorization"), "Bearer test-token");

    // The first answer has status 200 and is valid JSON, yet its detail member marks it as a
    // refusal; checking the status alone would overwrite the stored profile.
    for (const auto& [label, reply] : {std::pair{"detail", HttpReply::json(200, "{\"detail\": \"Invalid token\"}")},
                                       std::pair{"not JSON", HttpReply::text(200, "oops")},
                                       std::pair{"error", HttpReply::json(401, "{\"error\": \"expired\"}")}})
    {
        SCOPED_TRACE(label);
        server.on("GET", "/api/v1/profile/", reply);
        EXPECT_FALSE(fetchAndSave());
        EXPECT_EQ(storedProfile()["full_name"].toString(), "Ann");
    }

    server.clearRequests();
    signOut();
    EXPECT_FALSE(fetchAndSave());
    EXPECT_EQ(server.requestCount(), 0u);
    juce::String error;
    EXPECT_TRUE(ProfileService::fetchProfileFromServer(error).isVoid());
    EXPECT_EQ(error, "No authentication token available");
}

TEST_F(ProfileServiceTest, WithoutATreeTheFetchFailsAtOnceAndNothingElseHappens)
{
    int calls = 0;
    ProfileService::fetchAndSaveProfileToVTS(nullptr, treeOwner.watch(), [&](bool ok) {
        ++calls;
        EXPECT_FALSE(ok);
    });
    EXPECT_EQ(calls, 1) << "called on this thread, before returning";
    // An empty completion is allowed too, and must not be called.
    ProfileService::fetchAndSaveProfileToVTS(nullptr, treeOwner.watch(), {});
    pumpFor(20);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ProfileServiceTest, AnAnswerThatArrivesAfterTheTreesOwnerWentTouchesNothingAndSaysSo)
{
    // The tree of a processor a host removes while the account service is still answering.
    struct Owner
    {
        BareAudioProcessor processor;
        juce::AudioProcessorValueTreeState tree{processor, nullptr, "Parameters", layout()};
        Liveness alive;
        // A destructor body runs before the members are destroyed, so the end is marked while the
        // tree still exists.
        ~Owner() { alive.end(); }
    };
    server.on("GET", "/api/v1/profile/", HttpReply::json(200, "{\"full_name\": \"Late\"}").withDelay(300));
    auto owner = std::make_unique<Owner>();
    int calls = 0;
    // Starts as true, so the false expected below has to come from the completion.
    bool kept = true;
    ProfileService::fetchAndSaveProfileToVTS(&owner->tree, owner->alive.watch(), [&](bool ok) {
        ++calls;
        kept = ok;
    });
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount() > 0; }, 5000));
    // The request has reached the server but its answer is held back, so the owner goes away
    // between the two. The completion must still run, without using the tree pointer.
    owner.reset();
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }, 15000));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(kept) << "nothing was kept: the tree had gone";

    // The same answer while the owner stays is kept.
    EXPECT_TRUE(fetchAndSave());
    EXPECT_EQ(storedProfile()["full_name"].toString(), "Late");
}

TEST_F(ProfileServiceTest, SavingReplacesOnlyTheProfileAndKeepsTheTestListAndTheAnonymousMarker)
{
    // No child yet: it is created as the root's last child.
    ProfileService::saveProfileToVTS(&tree, profile("{\"age\": 40}"));
    ASSERT_TRUE(transient().isValid());
    EXPECT_EQ(tree.state.indexOf(transient()), tree.state.getNumChildren() - 1);
    EXPECT_EQ(static_cast<int>(storedProfile()["age"]), 40);

    // A ValueTree is a handle to shared data, and comparing two handles tells whether they refer
    // to the same node. That is how the later check notices a replaced child, even one with equal
    // properties.
    auto child = transient();
    child.setProperty("scoped_anonymous_test", true, nullptr);
    child.setProperty("user_tests_json", "[{\"id\": 7}]", nullptr);
    child.setProperty("userTestsCount", 1, nullptr);

    ProfileService::saveProfileToVTS(&tree, profile("{\"age\": 41, \"gender\": \"female\"}"));
    EXPECT_EQ(transient(), child) << "the same child, not a replacement";
    EXPECT_TRUE(static_cast<bool>(transient()["scoped_anonymous_test"]));
    EXPECT_EQ(transient()["user_tests_json"].toString(), "[{\"id\": 7}]");
    EXPECT_EQ(static_cast<int>(transient()["userTestsCount"]), 1);
    EXPECT_EQ(static_cast<int>(storedProfile()["age"]), 41);
    EXPECT_TRUE(transient()["profile_json"].toString().contains("\n")) << "the multi-line layout";

    // Nothing but an object counts as a profile. A string that contains JSON is not parsed, so the
    // age stays 41 instead of becoming 50.
    for (const auto& notAProfile : {juce::var(), juce::var("{\"age\": 50}"), juce::var(3)})
    {
        ProfileService::saveProfileToVTS(&tree, notAProfile);
        EXPECT_EQ(static_cast<int>(storedProfile()["age"]), 41);
    }
    // A null tree is accepted and ignored.
    ProfileService::saveProfileToVTS(nullptr, profile("{}"));
}
