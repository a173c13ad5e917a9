// The hearing-test web client against the local HTTP server: each call's request as it goes out
// (method, path, the header lines that matter and the body, byte for byte) and its typed result for
// the answers the service can give, with every asynchronous result handed over on the message
// thread.

#include "common/HearingJsonFile.h"
#include "common/PathConstants.h"
#include "net/AppState.h"
#include "net/LoginUtilities.h"
#include "net/UnsentSaves.h"
#include "services/hearing/setup/HearingTestRequest.h"
#include "services/hearing/setup/UserHeadphoneService.h"
#include "services/hearing/web/HearingTestWebClient.h"
#include "tests/hearing/setup/SetupServiceFixture.h"
#include "tests/support/Gate.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace
{
using namespace setuptest;
namespace Client = HearingTestWebClient;

/** The result an intent hands to its callback, and whether it came on the message thread. */
template <typename Result>
struct Handed
{
    // Shared, not held directly, so that a result which comes after the test body has ended is
    // written to storage that still exists. Copies of a Handed share the same slot.
    std::shared_ptr<std::optional<Result>> value = std::make_shared<std::optional<Result>>();
    std::shared_ptr<bool> onMessageThread = std::make_shared<bool>(false);

    // The callback captures copies of the two pointers and not this, so it may outlive the Handed
    // it came from. It sets the thread flag before the value, because arrive() stops waiting as
    // soon as the value is there.
    std::function<void(const Result&)> callback() const
    {
        return [value = value, onMessageThread = onMessageThread](const Result& result) {
            *onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            *value = result;
        };
    }

    // Pumps the message loop while it waits, as a result handed over on the message thread can't
    // be delivered while that thread is blocked. False means either that nothing came in time or
    // that the result came on another thread.
    bool arrive() const
    {
        return pumpUntil([this] { return value->has_value(); }, 20000) && *onMessageThread;
    }
    // Valid only after a result has come: it dereferences the optional without a check, which is
    // why the tests assert arrive() first.
    const Result& operator*() const { return **value; }
};

/** The request as the tests compare it: the lines that tell a request's kind and its body. */
struct Sent
{
    // The expectation tables fill these by position and all six are texts, so a change of their
    // order would still compile while comparing the wrong parts.
    std::string method, target, authorization, accept, contentType, body;

    bool operator==(const Sent&) const = default;
};

// Headers other than these three are left out, so a change in the transport's other lines doesn't
// disturb the comparison.
Sent sent(const RecordedRequest& request)
{
    return {request.method,
            request.target,
            request.header("Authorization"),
            request.header("Accept"),
            request.header("Content-Type"),
            request.body};
}

// It has to stand in the same namespace as Sent: GoogleTest finds it by argument-dependent lookup
// and would otherwise print a failing Sent as raw bytes.
std::ostream& operator<<(std::ostream& out, const Sent& s)
{
    return out << s.method << " " << s.target << " [" << s.authorization << "] [" << s.accept << "] [" << s.contentType
               << "] body <" << s.body << ">";
}

constexpr const char* json = "application/json";
// Expected where a call is given no token and takes the stored one. The calls that are given a
// token use texts of their own, such as rename-token, so a mix-up of the two sources shows in the
// comparison.
const std::string bearer = std::string("Bearer ") + signedInToken;

class HearingTestWebClientTest : public SetupServiceFixture
{
protected:
    // Keeps the order of the server's record, so comparing the result with a table row checks the
    // order and number of the requests as well as their content.
    std::vector<Sent> sentRequests() const
    {
        std::vector<Sent> all;
        for (const auto& request : server.requests())
            all.push_back(sent(request));
        return all;
    }
};

// Each row pairs a call with the full list of requests it must cause. Because the lists are
// compared whole, one request too many fails the row just as a wrong one does.
TEST_F(HearingTestWebClientTest, EveryCallSendsTheRequestOfItsView)
{
    // One answer serves every route. Its id is what the creation and the preparation rows read
    // back as 7; for the other rows it is enough that something is answered, since their requests
    // are what counts.
    server.onPrefix("*", "/api/v1/", HttpReply::json(200, R"({"id": 7})"));
    // A community device is named by its number and an own headphone by its uuid. The two entries
    // differ in that field alone, which decides between deviceId and userHeadphoneUuid in the
    // bodies expected below.
    AutoEqService::DeviceIndexEntry community;
    community.id = 314;
    AutoEqService::DeviceIndexEntry own;
    own.uuid = "u-1";

    struct Case
    {
        const char* what;
        // An ASSERT inside one of these lambdas leaves the lambda and not the test, so the
        // comparison of the requests still runs for that row and the rows after it follow.
        std::function<void()> call;
        std::vector<Sent> requests;
    };
    const Case cases[] = {
        {"the saved-test list, with the editor's token",
         [] {
             Handed<Client::SavedTestList> list;
             Client::fetchSavedTests("list-token", list.callback());
             // Waiting for the result makes sure that the request has gone out before the loop
             // compares, as the call itself returns at once.
             ASSERT_TRUE(list.arrive());
         },
         {{"GET", "/api/v1/hearing-test/test/", "Bearer list-token", json, "", ""}}},
        {"the export's record and cleaned thresholds",
         [] {
             // Both calls block until they have their answer, so no waiting is needed. What they
             // return is the subject of the tests on typed results further down.
             Client::fetchRecordForExportNow("42", "export-token");
             Client::fetchCleanResultsForExportNow("42", "export-token");
         },
         {{"GET", "/api/v1/hearing-test/test/42/", "Bearer export-token", json, "", ""},
          {"GET", "/api/v1/hearing-test/data/hearing-test-clean/42/", "Bearer export-token", json, "", ""}}},
        {"a rename",
         [] {
             Handed<bool> renamed;
             Client::renameTest(42, "Morning test", "rename-token", renamed.callback());
             ASSERT_TRUE(renamed.arrive());
         },
         {{"PUT", "/api/v1/hearing-test/test/42/", "Bearer rename-token", json, json,
           "{\r\n  \"name\": \"Morning test\",\r\n  \"device_os_id\": 1\r\n}"}}},
        {"a deletion",
         [] {
             // A deletion reports three values, which Handed's callback of one argument can't
             // take, so a shared flag stands in for it. Being shared, it also outlives a wait that
             // ran out.
             auto ended = std::make_shared<bool>(false);
             Client::deleteTest(42, "delete-token", [ended](bool, int, bool) { *ended = true; });
             ASSERT_TRUE(pumpUntil([ended] { return *ended; }, 20000));
         },
         // The transport labels the empty body of a DELETE as a form, as it always has.
         {{"DELETE", "/api/v1/hearing-test/test/42/", "Bearer delete-token", json, "application/x-www-form-urlencoded",
           ""}}},
        {"the results screen's record, cleaned and dB HL thresholds, with the stored token",
         [] {
             Handed<Client::ServerResults> results;
             // The true asks for the test's record along with the two threshold lists. With false
             // the record is left out, as TypedResultsFollowTheAnswers shows.
             Client::fetchResults("42", true, results.callback());
             ASSERT_TRUE(results.arrive());
         },
         {{"GET", "/api/v1/hearing-test/test/42/", bearer, json, "", ""},
          {"GET", "/api/v1/hearing-test/data/hearing-test-clean/42/", bearer, json, "", ""},
          {"GET", "/api/v1/hearing-test/data/hearing-test-dbhl/42/", bearer, json, "", ""}}},
        {"the setup's test creation",
         [] { EXPECT_EQ(Client::createTestNow("Ann Lee", 47, "Female").id, 7); },
         {{"POST", "/api/v1/hearing-test/test/", bearer, json, json,
           "{\r\n  \"name\": \"Ann Lee\",\r\n  \"age\": 47,\r\n  \"gender\": \"female\",\r\n  \"device_os_id\": 1\r\n}"}}},
        {"the setup's profile",
         [this] {
             // The profile's body differs from that of the test creation above: the age goes as
             // the text "47" and the gender keeps its capital, while the creation sends the number
             // 47 and "female".
             Client::updateAccountProfile("Ann Lee", "ann@example.org", 47, "Female");
             // This call offers no callback and no result, so the request's arrival at the server
             // is the sign that it was made.
             ASSERT_TRUE(server.waitForRequests(1, 20000));
         },
         {{"PUT", "/api/v1/profile/", bearer, json, json,
           "{\r\n  \"full_name\": \"Ann Lee\",\r\n  \"email\": \"ann@example.org\",\r\n  \"age\": \"47\",\r\n  "
           "\"gender\": \"Female\"\r\n}"}}},
        {"a community device",
         [community] {
             juce::String error;
             // A device from this source takes two steps in a fixed order, first update-unapproved
             // and then auto-eq-data. The level 108 travels as oneKhzDbVolume and the device's
             // name as unapprovedHeadphoneData.
             EXPECT_TRUE(Client::submitDeviceNow(42, "Maker Model", "Community database", community, 108, error));
         },
         {{"PUT", "/api/v1/hearing-test/test/update-unapproved/42/", bearer, json, json,
           "{\r\n  \"device_os_id\": 1\r\n}"},
          {"PUT", "/api/v1/hearing-test/test/auto-eq-data/42/", bearer, json, json,
           "{\r\n  \"deviceId\": 314,\r\n  \"oneKhzDbVolume\": 108,\r\n  \"apoDevice\": true,\r\n  "
           "\"unapprovedHeadphoneData\": \"Maker Model\"\r\n}"}}},
        {"an own headphone",
         [own] {
             juce::String error;
             // The same two steps as for a community device, but the entry is named by its uuid
             // and no deviceId is sent.
             EXPECT_TRUE(Client::submitDeviceNow(42, "Mine", "My headphones", own, 112, error));
         },
         {{"PUT", "/api/v1/hearing-test/test/update-unapproved/42/", bearer, json, json,
           "{\r\n  \"device_os_id\": 1\r\n}"},
          {"PUT", "/api/v1/hearing-test/test/auto-eq-data/42/", bearer, json, json,
           "{\r\n  \"userHeadphoneUuid\": \"u-1\",\r\n  \"oneKhzDbVolume\": 112,\r\n  \"apoDevice\": true,\r\n  "
           "\"unapprovedHeadphoneData\": \"Mine\"\r\n}"}}},
        {"a calibrated device, then the preparation",
         [] {
             juce::String error;
             juce::var preparation;
             // A calibrated device is written to the test's own record in a single request.
             // Neither the level 112 nor the empty entry appears in the expected body.
             EXPECT_TRUE(Client::submitDeviceNow(42, "AirPods", "Calibrated headphones", {}, 112, error));
             EXPECT_TRUE(Client::fetchTestPreparationNow(42, preparation, error));
             EXPECT_EQ(static_cast<int>(preparation["id"]), 7);
         },
         {{"PUT", "/api/v1/hearing-test/test/42/", bearer, json, json,
           "{\r\n  \"headphone_data\": \"AirPods\",\r\n  \"device_os_id\": 1\r\n}"},
          {"GET", "/api/v1/hearing-test/test/test-preparation/42/", bearer, json, "", ""}}},
        {"a device of another source sends nothing",
         [] {
             // Filled beforehand to prove that the call empties it. A source it doesn't know gives
             // false with an empty error, so a caller must go by the return value and not by the
             // text.
             juce::String error = "stale";
             EXPECT_FALSE(Client::submitDeviceNow(42, "X", "Elsewhere", {}, 112, error));
             EXPECT_TRUE(error.isEmpty());
         },
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared before the call and drained after it, so that a request still waiting on the
        // worker is counted for the row that caused it and not for the next one.
        server.clearRequests();
        c.call();
        EXPECT_TRUE(drainWorker());
        EXPECT_EQ(sentRequests(), c.requests);
    }
}

// The hearing test's own requests go on the signed-in session's behalf: a token the service
// refuses (401) is renewed once by the session and the request sent again with the renewed one,
// and a token past its own expiry is renewed before anything is sent with it.
TEST_F(HearingTestWebClientTest, ARefusedOrExpiredTokenIsRenewedAndTheRequestSentAgain)
{
    const std::string refreshPath = "/api/v1/authentication/auth/refresh/";
    const std::string listPath = "/api/v1/hearing-test/test/";
    const std::string preparationPath = "/api/v1/hearing-test/test/test-preparation/42/";
    const std::string recordPath = "/api/v1/hearing-test/test/42/";
    // Builds a route that gives the body to the renewed token and 401 to any other. A call that
    // succeeds has therefore used the renewed token. The body is captured by copy because the
    // server keeps the handler after this lambda has returned.
    const auto onlyTheRenewed = [](const std::string& body) {
        return [body](const RecordedRequest& r) {
            return r.header("Authorization") == "Bearer new-token" ? HttpReply::json(200, body)
                                                                   : HttpReply::json(401, R"({"detail":"expired"})");
        };
    };
    server.on("GET", listPath, onlyTheRenewed(R"([{"id": 42, "name": "Morning"}])"));
    server.on("GET", preparationPath, onlyTheRenewed(R"({"id": 7})"));
    server.on("PUT", recordPath, onlyTheRenewed("{}"));
    server.on("POST", refreshPath, HttpReply::json(200, R"({"token": "new-token"})"));
    for (const auto* token : {"old-token", "new-token"})
        AccountIdentity::note(token, signedInProfile());

    /** Runs a blocking call on a thread of its own (never the message thread, which the renewal
        needs) and pumps until it ends. */
    const auto offTheMessageThread = [](std::function<void()> call) {
        // The worker uses this flag and the call by reference, which holds because the worker is
        // joined before the function returns. The flag is atomic since one thread sets it while
        // the other polls it.
        std::atomic<bool> ended{false};
        std::thread worker([&] {
            call();
            ended = true;
        });
        const bool inTime = pumpUntil([&] { return ended.load(); }, 30000);
        // Needed also when the wait ran out: destroying a std::thread that is still joinable ends
        // the whole program.
        worker.join();
        return inTime;
    };
    struct Case
    {
        const char* what;
        // Kept without the token, so that the same text can be joined with the old and with the
        // renewed one to form the expected lines.
        std::string request;        // method and path
        std::function<bool()> call; // true when the call says it succeeded
    };
    const Case cases[] = {
        {"the saved-test list", "GET " + listPath,
         [] {
             // The token is read when the row runs, after the loop has set it back to old-token.
             // Read any earlier, it could be the one renewed in the round before.
             Handed<Client::SavedTestList> list;
             Client::fetchSavedTests(TempSession::getToken(), list.callback());
             return list.arrive() && (*list).status == 200 && (*list).tests.size() == 1;
         }},
        {"the test's preparation", "GET " + preparationPath,
         [&] {
             bool prepared = false;
             EXPECT_TRUE(offTheMessageThread([&] {
                 juce::var preparation;
                 juce::String error;
                 // Written on the worker and read after the join, so the plain bool needs no lock.
                 prepared = Client::fetchTestPreparationNow(42, preparation, error);
             }));
             return prepared;
         }},
        {"a save of the test's progress", "PUT " + recordPath,
         [&] {
             // The save's single step is the very PUT that this row expects on the wire, with an
             // empty JSON object as its body.
             UnsentSaves::Save save{
                 "quit_saving_progress", "record 42", {{"PUT", "api/v1/hearing-test/test/42/", "{}"}}};
             std::optional<HearingTestRequest::Reply> reply;
             EXPECT_TRUE(offTheMessageThread(
                 [&] { reply = HearingTestRequest::keepAndSend(save, TempSession::getToken(), 20000); }));
             // Success alone isn't enough: the save is kept before it is sent, so the list of
             // unsent saves must also be empty again once the renewed token got it through.
             return reply.has_value() && reply->success && UnsentSaves::list().empty();
         }},
    };
    // Each of the three calls runs twice, once with a token the server refuses and once with a
    // token whose own expiry has passed, which makes six rounds.
    for (const bool expired : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (expired ? ", the token past its own expiry" : ", the token refused"));
            LoginUtilities live;
            // Each round has to begin with the old token again, since the round before ended with
            // the renewed one in the session.
            live.token.set("old-token");
            live.refreshToken.set("refresh-1");
            // In milliseconds: one second ago for the expired rounds, one hour ahead for the
            // others. In the latter the token looks valid here, so the server's 401 is the sole
            // sign that it must be renewed.
            live.expirationTime = juce::Time::currentTimeMillis() + (expired ? -1000 : 3600000);
            // A day ahead in both kinds of round, so that the renewal itself is possible.
            live.refreshTokenExpirationTime = juce::Time::currentTimeMillis() + 86400000;
            live.setLoggedInState(true);
            TempSession::setToken("old-token");
            // Lets whatever the sign-in put on the message loop run now, before the record of
            // requests is cleared and the counting starts.
            pumpFor(20);
            server.clearRequests();

            EXPECT_TRUE(c.call());
            // One line per request, made of method, path and Authorization. Within this loop the
            // name hides the function sent().
            std::vector<std::string> sent;
            for (const auto& request : server.requests())
                sent.push_back(request.method + " " + request.path + " " + request.header("Authorization"));
            // Ends in a space because the refresh is expected without an Authorization header,
            // which leaves the last part of its line empty.
            const auto refresh = "POST " + refreshPath + " ";
            const auto with = [&c](const char* token) { return c.request + " Bearer " + token; };
            // An expired token gives two requests, the refresh and then the call with new-token. A
            // refused one gives three, the call with old-token, the refresh, and the same call
            // again with new-token.
            if (expired)
                EXPECT_EQ(sent, (std::vector<std::string>{refresh, with("new-token")}))
                    << "nothing goes with the expired token";
            else
                EXPECT_EQ(sent, (std::vector<std::string>{with("old-token"), refresh, with("new-token")}));
            // The renewed token must have replaced the old one in the session, or the next request
            // would be refused again.
            EXPECT_EQ(TempSession::getToken(), "new-token");
            // A refusal that a renewal can cure must not sign the user out.
            EXPECT_TRUE(AppState::getInstance().isLoggedIn());
            EXPECT_TRUE(drainWorker());
            live.setLoggedInState(false);
        }
}

// The order matters because the last request follows from the answer to the one before it: the
// uuid in its path comes from the list of own headphones.
TEST_F(HearingTestWebClientTest, TheCatalogueAsksInItsOrderAndCachesTheOwnHeadphones)
{
    server.on("GET", "/api/v1/hearing-test/options/autoeq/manufacturers/", HttpReply::json(200, R"(["Maker"])"));
    server.onPrefix("GET", "/api/v1/hearing-test/options/autoeq/devices/", HttpReply::json(200, "[]"));
    server.on("GET", "/api/v1/hearing-test/options/headphones/",
              HttpReply::json(200, R"([{"manufacturer": "Apple", "model": "AirPods"}])"));
    // The uuid holds a space to show that it is escaped in the path, as a%20b, while the typed
    // result and the cache go by "a b". The second entry has no uuid and must be dropped.
    server.on("GET", "/api/v1/hearing-test/user-headphones/",
              HttpReply::json(200, R"([{"uuid": "a b", "manufacturer": "M", "model": "One"}, {"model": "no uuid"}])"));
    server.on("GET", "/api/v1/hearing-test/user-headphones/a%20b/frequency-response/",
              HttpReply::json(200, R"({"frequencies": [20, 20000], "raw_response": [0, 1]})"));

    Client::DeviceCatalogue catalogue;
    Client::loadDeviceCatalogueNow(catalogue);
    std::vector<std::string> paths;
    for (const auto& request : server.requests())
    {
        EXPECT_EQ(request.method, "GET");
        paths.push_back(request.path);
    }
    // There is one frequency-response request for two listed headphones, as the entry without a
    // uuid offers nothing to ask for.
    EXPECT_EQ(paths, (std::vector<std::string>{"/api/v1/hearing-test/options/autoeq/manufacturers/",
                                               "/api/v1/hearing-test/options/autoeq/devices/",
                                               "/api/v1/hearing-test/options/headphones/",
                                               "/api/v1/hearing-test/user-headphones/",
                                               "/api/v1/hearing-test/user-headphones/a%20b/frequency-response/"}));
    EXPECT_TRUE(catalogue.manufacturersLoaded && catalogue.devicesLoaded && catalogue.headphonesLoaded
                && catalogue.userHeadphonesLoaded);
    EXPECT_EQ(catalogue.manufacturers, juce::StringArray("Maker"));
    ASSERT_EQ(catalogue.headphones.size(), 1);
    EXPECT_EQ(catalogue.headphones[0].model, "AirPods");
    ASSERT_EQ(catalogue.userHeadphones.size(), 1);
    EXPECT_EQ(catalogue.userHeadphones[0].uuid, "a b");
    // Also the starting point for the signed-out half below, which would prove nothing about the
    // cache if the file weren't there first.
    EXPECT_TRUE(UserHeadphoneService::Cache::responseFile("a b").existsAsFile());

    // Signed out: nothing is asked for the own headphones, and the cache goes.
    signOut();
    // Cleared after the sign-out, so that the count below covers the refresh alone.
    server.clearRequests();
    // A fresh catalogue, as the flag in the first one is already true from the load above.
    Client::DeviceCatalogue signedOut;
    Client::refreshOwnHeadphonesNow(signedOut);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(signedOut.userHeadphonesLoaded);
    EXPECT_FALSE(UserHeadphoneService::Cache::responseFile("a b").existsAsFile());
}

TEST_F(HearingTestWebClientTest, TypedResultsFollowTheAnswers)
{
    // Every route gives the row's one answer, and the other fields say what each call must make of
    // it. The same answer can suit one call and not another: a 200 with a list is good for the
    // saved tests but gives no id to a creation.
    struct Case
    {
        const char* what;
        bool serverUp;
        HttpReply reply;
        int listStatus;
        bool listIsArray;
        // Stands for any 2xx answer, and so it is also the expected success of the deletion and of
        // the cleaned thresholds.
        bool renamed;
        int deletedStatus;
        // An id is read from a number or from text, so "12" gives 12. Where there is none, the id
        // is -1 and createError says why: a 2xx without a usable id is "Invalid JSON response", a
        // refusal is named by its status, such as "HTTP 401".
        int createdId;
        const char* createError;
        bool recordFound;
    };
    const Case cases[] = {
        {"answered", true, HttpReply::json(200, R"([{"id": 3}])"), 200, true, true, 200, -1, "Invalid JSON response",
         false},
        {"an id as text", true, HttpReply::json(201, R"({"id": "12"})"), 201, false, true, 201, 12, "", true},
        {"refused", true, HttpReply::json(401, R"({"detail": "no"})"), 401, false, false, 401, -1, "HTTP 401", false},
        {"failing", true, HttpReply::text(500, "down"), 500, false, false, 500, -1, "HTTP 500", false},
        {"unreachable", false, HttpReply::json(200, "[]"), 0, false, false, 0, -1, "Network connect failed", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set anew for each row and relied on to take the place of the row before. In the
        // unreachable row it goes unused, because the client is pointed at a closed port.
        server.onPrefix("*", "/api/v1/hearing-test/", c.reply);
        if (c.serverUp)
            pointAtServer();
        else
            pointAtClosedPort();

        Handed<Client::SavedTestList> list;
        Client::fetchSavedTests(signedInToken, list.callback());
        ASSERT_TRUE(list.arrive());
        EXPECT_EQ((*list).status, c.listStatus);
        EXPECT_EQ((*list).body.isArray(), c.listIsArray);
        // Without a connection there is no text to parse, so the body is void and the status 0.
        // This sets it apart from a server that did answer, though with an error.
        if (!c.serverUp)
        {
            EXPECT_TRUE((*list).body.isVoid());
        }

        Handed<bool> renamed;
        Client::renameTest(3, "New", signedInToken, renamed.callback());
        ASSERT_TRUE(renamed.arrive());
        EXPECT_EQ(*renamed, c.renamed);

        // Holds no value until the callback has run, so that a deletion reported as failed can be
        // told from one that hasn't been reported.
        auto deleted = std::make_shared<std::optional<std::pair<bool, int>>>();
        Client::deleteTest(3, signedInToken, [deleted](bool ok, int status, bool) {
            *deleted = std::pair{ok, status};
        });
        ASSERT_TRUE(pumpUntil([deleted] { return deleted->has_value(); }, 20000));
        EXPECT_EQ((*deleted)->first, c.renamed);
        EXPECT_EQ((*deleted)->second, c.deletedStatus);

        const auto created = Client::createTestNow("Ann", 30, "male");
        EXPECT_EQ(created.id, c.createdId);
        EXPECT_EQ(created.error, c.createError);

        // Only an object answered with a 2xx status is a record.
        EXPECT_EQ(Client::fetchRecordForExportNow("3", signedInToken).found, c.recordFound);

        Handed<Client::ServerResults> results;
        Client::fetchResults("3", false, results.callback());
        ASSERT_TRUE(results.arrive());
        EXPECT_EQ((*results).clean.success, c.renamed);
        // The dB HL thresholds are asked for although the call passed false; that argument
        // concerns the record alone.
        EXPECT_EQ((*results).dbhl.status, c.listStatus);
        // Holds in the row with an id as text too, where the export call above accepts the same
        // answer as a record, since here no record was asked for.
        EXPECT_FALSE((*results).record.found);
    }
}

TEST_F(HearingTestWebClientTest, ADeleteWhoseAnswerIsLostEndsTheTestsKeptSavesOnceTheServiceHasItNoMore)
{
    // A save of the test kept here, waiting; the delete's own answer comes after its time-out, or
    // says the test is not there.
    const auto lateBy = HearingTestRequest::defaultTimeoutMs + 700;
    // The rule behind the rows: the kept saves end only when the record is answered 404 and a list
    // that did come doesn't hold test 5. A 404 alone isn't proof, as a proxy may give it for
    // everything.
    struct Case
    {
        const char* what;
        HttpReply deleteReply;
        HttpReply recordReply;
        // Tells whether the deletion counts as done by this call. It is separate from savesEnded:
        // a test deleted elsewhere gives false here and true there, with goneAlready set.
        bool deleted;
        bool savesEnded;
        // The usual list, which holds test 6 and not test 5, and so confirms that 5 is gone. The
        // rows that need another list, or none, give their own.
        HttpReply listReply = HttpReply::json(200, R"([{"id": 6, "name": "Other"}])");
        bool goneAlready = false;
    };
    // The late answers come 700 ms after the client's time-out, so the client has to find out for
    // itself. In the row with "0.5e1" the text is worth 5, so the list still holds the test and
    // its saves must stay; comparing the ids as texts would miss this.
    const Case cases[] = {
        {"done, its answer lost; the record is gone", HttpReply::text(204, "").withDelay(lateBy),
         HttpReply::json(404, R"({"detail": "Not found"})"), true, true},
        {"not answered; the record is still there", HttpReply::text(204, "").withDelay(lateBy),
         HttpReply::json(200, R"({"id": 5})"), false, false},
        {"not answered; the record is not found, but the account's list still holds it",
         HttpReply::text(204, "").withDelay(lateBy), HttpReply::json(404, R"({"detail": "Not found"})"), false, false,
         HttpReply::json(200, R"([{"id": 5, "name": "Evening"}, {"id": 6, "name": "Other"}])")},
        {"not answered; the record is not found, and no list comes", HttpReply::text(204, "").withDelay(lateBy),
         HttpReply::json(404, R"({"detail": "Not found"})"), false, false, HttpReply::text(503, "")},
        {"the test is not there (deleted elsewhere), as the account's list says",
         HttpReply::json(404, R"({"detail": "Not found"})"), HttpReply::json(404, R"({"detail": "Not found"})"), false,
         true, HttpReply::json(200, R"([{"id": 6, "name": "Other"}])"), true},
        {"not found, but the account's list still holds it: a wrong answer",
         HttpReply::json(404, R"({"detail": "Not found"})"), HttpReply::json(200, R"({"id": 5})"), false, false,
         HttpReply::json(200, R"([{"id": 5, "name": "Evening"}, {"id": 6, "name": "Other"}])"), false},
        {"not found, but the account's list holds it, its id written as a number in a text",
         HttpReply::json(404, R"({"detail": "Not found"})"), HttpReply::json(404, R"({"detail": "Not found"})"), false,
         false, HttpReply::json(200, R"([{"id": "0.5e1", "name": "Evening"}, {"id": 6, "name": "Other"}])")},
        {"not found, and no list comes (a proxy's page for everything)", HttpReply::text(404, "<html>Not Found</html>"),
         HttpReply::text(404, "<html>Not Found</html>"), false, false, HttpReply::text(404, "<html>Not Found</html>"),
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes what the row before left, since a save that rightly stayed there would make this
        // row's check fail.
        PathConstants::getUnsentSavesDirectory().deleteRecursively();
        UnsentSaves::Save save;
        save.what = "quit_finishing_test_progress";
        save.key = "hearing-test:5";
        save.steps.push_back({"PUT", "api/v1/hearing-test/test/5/", "{\"current_step\": 903}", 1000});
        // Checked because the test would otherwise pass for the wrong reason: with no save kept,
        // the list of names is empty from the start.
        ASSERT_TRUE(UnsentSaves::keep(save, signedInToken).name.isNotEmpty());
        server.on("DELETE", "/api/v1/hearing-test/test/5/", c.deleteReply);
        server.on("GET", "/api/v1/hearing-test/test/5/", c.recordReply);
        server.on("GET", "/api/v1/hearing-test/test/", c.listReply);

        Handed<std::pair<bool, bool>> deleted;
        // Fills the slots of a Handed by hand, because the deletion reports three values. The flag
        // is set without asking which thread this is, so arrive() tells here only that the answer
        // came.
        Client::deleteTest(5, signedInToken,
                           [value = deleted.value, on = deleted.onMessageThread](bool ok, int, bool goneAlready) {
                               *on = true;
                               *value = std::make_pair(ok, goneAlready);
                           });
        ASSERT_TRUE(deleted.arrive());
        EXPECT_EQ((*deleted).first, c.deleted);
        EXPECT_EQ((*deleted).second, c.goneAlready);
        EXPECT_EQ(UnsentSaves::keptNames().isEmpty(), c.savesEnded)
            << "the test's kept save ends with it, and only then";
        // The waiting save must not be sent while the deletion is being settled: whether it ends
        // or stays, no PUT may reach the server.
        EXPECT_TRUE(server.requestsTo("PUT", "/api/v1/hearing-test/test/5/").empty());
    }
}

TEST_F(HearingTestWebClientTest, ARecordGivesTheTestsNameAndCsv)
{
    // The one route given for test 9. The threshold requests of the results screen find none and
    // are answered 404, which must not spoil the record's name and file name.
    server.on("GET", "/api/v1/hearing-test/test/9/",
              HttpReply::json(200, R"({"name": "Evening", "profile_csv_filename": "Evening [id=srv-9].csv"})"));
    const auto exported = Client::fetchRecordForExportNow("9", signedInToken);
    EXPECT_TRUE(exported.found);
    EXPECT_EQ(exported.name, "Evening");
    EXPECT_EQ(exported.profileCsvFileName, "Evening [id=srv-9].csv");

    Handed<Client::ServerResults> results;
    Client::fetchResults("9", true, results.callback());
    ASSERT_TRUE(results.arrive());
    // The export and the results screen read the record by different calls and must agree on what
    // it says.
    EXPECT_EQ((*results).record.name, exported.name);
    EXPECT_EQ((*results).record.profileCsvFileName, exported.profileCsvFileName);
    EXPECT_FALSE((*results).clean.success); // no route: the server's 404
    EXPECT_EQ((*results).clean.status, 404);
}
} // namespace

namespace
{
TEST_F(HearingTestWebClientTest, TheSavedTestListComesTypedFromTheObjectsOfAListAnswer)
{
    // Three elements: a full record, a bare number that is no test and must be skipped, and a
    // record with little more than an id, whose drive_db is null.
    const char* body = R"([{"id": 4, "name": "Morning", "created_at": "2026-03-07T10:00:00Z", "is_completed": true,
                          "source": "imported", "current_step": 203, "profile_csv_filename": "m.csv", "drive_db": -2.5},
                         7, {"id": 5, "drive_db": null}])";
    struct Case
    {
        int status;
        std::vector<int> ids;
    };
    // The same body with two statuses. Under 500 it still parses as a list and is kept as such,
    // but no tests may be taken from it, so the ids are empty.
    for (const auto& c : {Case{200, {4, 5}}, Case{500, {}}})
    {
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(c.status, body));
        Handed<Client::SavedTestList> list;
        Client::fetchSavedTests(signedInToken, list.callback());
        ASSERT_TRUE(list.arrive());
        std::vector<int> ids;
        for (const auto& test : (*list).tests)
            ids.push_back(test.id);
        EXPECT_EQ(ids, c.ids) << c.status;
        EXPECT_EQ((*list).listed(), c.status == 200) << c.status;
        // The state keeps the answer's text whatever its status.
        EXPECT_EQ((*list).storedText, HearingJsonFile::toText((*list).body));
        EXPECT_TRUE((*list).body.isArray());
    }

    Handed<Client::SavedTestList> list;
    // Needed again because the loop above left the route answering 500.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, body));
    Client::fetchSavedTests(signedInToken, list.callback());
    ASSERT_TRUE(list.arrive());
    ASSERT_EQ((*list).tests.size(), 2u);
    const auto& full = (*list).tests[0];
    EXPECT_EQ(full.name, "Morning");
    EXPECT_EQ(full.createdAt, "2026-03-07T10:00:00Z");
    // These two are derived: completed comes from is_completed, and imported from the source text
    // "imported".
    EXPECT_TRUE(full.completed);
    EXPECT_TRUE(full.imported);
    EXPECT_EQ(full.currentStep, 203);
    EXPECT_EQ(full.profileCsvFileName, "m.csv");
    EXPECT_TRUE(full.hasDrive);
    EXPECT_DOUBLE_EQ(full.driveDb, -2.5);
    // Index 1 is the third element of the answer, as the number 7 between the two records was
    // dropped.
    const auto& bare = (*list).tests[1];
    EXPECT_TRUE(bare.name.isEmpty());
    // A null drive_db counts as no drive at all, which hasDrive tells apart from a drive of 0 dB.
    EXPECT_FALSE(bare.completed || bare.imported || bare.hasDrive);
}

TEST_F(HearingTestWebClientTest, AnErrorAnsweredInsideAListIsNoListOfTheAccountsTests)
{
    // A gateway or proxy in front of the service may answer its error with a 200 and a list: that is
    // no list of the account's tests, and nothing may be concluded from it.
    struct Case
    {
        const char* body;
        bool listed;
    };
    // An empty list counts, as an account may have no tests. Otherwise one object with an id is
    // enough, whatever stands beside it: the number 7 or the record without an id doesn't spoil
    // the list. A list with no such object is refused.
    for (const auto& c :
         {Case{"[]", true}, Case{R"([{"id": 4}, 7])", true}, Case{R"([{"detail": "Service Unavailable"}])", false},
          Case{R"(["Service Unavailable"])", false}, Case{R"([{"id": 4}, {"name": "Old"}])", true}})
    {
        SCOPED_TRACE(c.body);
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, c.body));
        Handed<Client::SavedTestList> list;
        Client::fetchSavedTests(signedInToken, list.callback());
        ASSERT_TRUE(list.arrive());
        EXPECT_EQ((*list).listed(), c.listed);
        EXPECT_TRUE(c.listed || (*list).tests.empty()) << "no test of an answer that is no list";
    }
}

TEST_F(HearingTestWebClientTest, AListWhoseOwnerGoesEndsOnItsWayAndAnswersNobody)
{
    // The answer comes long after the owner went: the worker is free for the next job at once.
    constexpr int lateMs = 3000;
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]").withDelay(lateMs));
    // The round in which the owner goes comes first; the second shows that the same call does
    // deliver, so the silence of the first isn't due to a request that can't succeed.
    for (const bool ownerStays : {false, true})
    {
        SCOPED_TRACE(ownerStays ? "the owner stays" : "the owner goes");
        server.clearRequests();
        // Stands for the view that asked. The call is given a watch on it, and destroying the
        // owner is what ends the request.
        auto owner = std::make_unique<Liveness>();
        Handed<Client::SavedTestList> list;
        Client::fetchSavedTests(signedInToken, owner->watch(), list.callback());
        // The owner must go while the request is under way. Without this wait it could go before
        // the job's turn, which is the case tested at the end.
        ASSERT_TRUE(server.waitForRequests(1, 10000));
        if (ownerStays)
        {
            ASSERT_TRUE(list.arrive());
            EXPECT_TRUE((*list).listed());
            continue;
        }
        const auto went = juce::Time::getMillisecondCounterHiRes();
        owner.reset();
        // Shared with the job, which may still run after a wait that failed has ended the test.
        auto next = std::make_shared<juce::WaitableEvent>();
        Client::queueSavedTestsJob([next] { next->signal(); });
        // The limit lies well past the 3000 ms of the answer, so a worker that is held up is
        // reported by the time check below and not by this wait.
        ASSERT_TRUE(next->wait(lateMs + 5000));
        // The job behind must run within 1500 ms of the owner's going. A request that sat out its
        // answer would hold the worker for about 3000 ms.
        EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - went, lateMs / 2) << "the request waited for its answer";
        // Gives a result that was wrongly queued the chance to be delivered; without pumping, the
        // check below would pass whatever happened.
        pumpFor(200);
        EXPECT_FALSE(list.value->has_value());
    }

    // An owner gone before the job's turn: its request is never sent.
    Gate gate;
    // Holds the worker inside a job, so that the list's job has to wait in the queue while its
    // owner is destroyed.
    Client::queueSavedTestsJob([&gate] { gate.enterAndWait(); });
    ASSERT_TRUE(gate.waitForEntered(1));
    // Must come before the list is queued, since the final count of 0 is meant to cover that job.
    server.clearRequests();
    auto owner = std::make_unique<Liveness>();
    Handed<Client::SavedTestList> list;
    Client::fetchSavedTests(signedInToken, owner->watch(), list.callback());
    owner.reset();
    gate.openNow();
    auto next = std::make_shared<juce::WaitableEvent>();
    // Queued behind the list's job on the same worker, so its signal means that the list's job has
    // had its turn and the count can be read.
    Client::queueSavedTestsJob([next] { next->signal(); });
    ASSERT_TRUE(next->wait(5000));
    pumpFor(100);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(list.value->has_value());
}

TEST_F(HearingTestWebClientTest, TwoWhoWantTheListAtOnceShareOneRequestThoughTheFirstGoes)
{
    // The home's list (on the hearing-test worker) and another caller's (the profile sync, on a
    // thread of its own) at once: one request, one answer for both, also when the home's owner
    // goes while the other waits for it.
    server.on("GET", "/api/v1/hearing-test/test/",
              HttpReply::json(200, R"([{"id": 4, "name": "Morning"}])").withDelay(600));
    for (const bool firstGoes : {false, true})
    {
        SCOPED_TRACE(firstGoes ? "the first caller goes" : "both stay");
        server.clearRequests();
        auto owner = std::make_unique<Liveness>();
        Handed<Client::SavedTestList> first;
        Client::fetchSavedTests(signedInToken, owner->watch(), first.callback());
        // The second caller may start only once the first request is out, or there would be
        // nothing to join and either of them might be the one that asks.
        ASSERT_TRUE(server.waitForRequests(1, 10000));
        std::optional<Client::SavedTestList> second;
        std::thread other(
            [&second] { second = Client::fetchSavedTestsNow(signedInToken, Client::savedTestListOptions()); });
        // Gives the other thread time to join the request. The answer takes 600 ms, so it is still
        // on its way when the first owner goes after about 100 ms.
        pumpFor(100);
        if (firstGoes)
            owner.reset();
        // Blocks the message thread, so the second caller has to get its list without it. The
        // first caller's result, which does need that thread, is pumped for afterwards.
        other.join();
        ASSERT_TRUE(second.has_value());
        ASSERT_EQ(second->tests.size(), 1u);
        EXPECT_EQ(second->tests[0].name, "Morning");
        if (!firstGoes)
        {
            ASSERT_TRUE(first.arrive());
            EXPECT_EQ((*first).tests.size(), 1u);
        }
        // Holds in both rounds: the first owner's going neither ends the request the other still
        // waits for nor makes the other ask again.
        EXPECT_EQ(server.requestCount(), 1u);
    }
}

TEST_F(HearingTestWebClientTest, AListAskedAfterADeleteNeverTakesTheAnswerOfARequestSentBefore)
{
    // A list on its way (another view's) when a test is deleted: the list asked after the delete
    // is a request of its own, which does not hold the deleted test.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, R"([{"id": 4}])").withDelay(800));
    server.on("DELETE", "/api/v1/hearing-test/test/4/", HttpReply::text(204, ""));
    std::optional<Client::SavedTestList> before, after;
    std::thread earlier([&] { before = Client::fetchSavedTestsNow(signedInToken, Client::savedTestListOptions()); });
    // Makes sure that the first list was asked before the deletion; its answer takes 800 ms, which
    // leaves it under way while the test is deleted.
    ASSERT_TRUE(server.waitForRequests(1, 10000));
    Handed<std::pair<bool, int>> deleted;
    Client::deleteTest(4, signedInToken,
                       [value = deleted.value, on = deleted.onMessageThread](bool ok, int status, bool) {
                           *on = true;
                           *value = std::make_pair(ok, status);
                       });
    ASSERT_TRUE(deleted.arrive());
    ASSERT_TRUE((*deleted).first);
    // The route changes for the requests that follow. The one under way keeps its old answer,
    // which is why the first list is still expected to hold one test.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    std::thread later([&] { after = Client::fetchSavedTestsNow(signedInToken, Client::savedTestListOptions()); });
    // Both threads must have ended before the two results are read, as they write them without a
    // lock.
    earlier.join();
    later.join();
    ASSERT_TRUE(before.has_value() && after.has_value());
    EXPECT_EQ(before->tests.size(), 1u);
    EXPECT_TRUE(after->listed());
    EXPECT_TRUE(after->tests.empty()) << "the answer of the list asked before the delete";
    // Two requests show that the later caller didn't join the earlier one, whose answer would have
    // brought test 4 back.
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/hearing-test/test/").size(), 2u);
}

TEST_F(HearingTestWebClientTest, ACallerThatWaitsLongerAsksItselfWhereTheSharedRequestGotNoAnswer)
{
    // The first caller's time-out is shorter than the answer takes; the second, which waited for
    // that request, still gets the list within its own.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, R"([{"id": 4}])").withDelay(800));
    // With 300 ms against an answer after 800 ms, the first caller gives up. The second then needs
    // about 300 ms of waiting and 800 ms for its own request, well within its 5000 ms.
    auto hasty = Client::savedTestListOptions();
    hasty.timeoutMs = 300;
    auto patient = Client::savedTestListOptions();
    patient.timeoutMs = 5000;
    std::optional<Client::SavedTestList> first, second;
    std::thread a([&] { first = Client::fetchSavedTestsNow(signedInToken, hasty); });
    // Ensures that the request to be shared is the hasty caller's, with its short time-out; the
    // other way round nothing would fail.
    ASSERT_TRUE(server.waitForRequests(1, 10000));
    std::thread b([&] { second = Client::fetchSavedTestsNow(signedInToken, patient); });
    a.join();
    b.join();
    ASSERT_TRUE(first.has_value() && second.has_value());
    EXPECT_FALSE(first->listed());
    ASSERT_EQ(second->tests.size(), 1u);
    EXPECT_EQ(second->tests[0].id, 4);
}

TEST_F(HearingTestWebClientTest, TheCleanedListOfAServiceTestBecomesItsSyncedProfile)
{
    // Two entries for one frequency, one per ear, with the right ear first. They must become a
    // single row, hence the one element expected in cleanValues.
    const std::string clean =
        R"([{"frequency": 500, "ear": "right", "heard_db": 12.5}, {"frequency": 500, "ear": "left", "heard_db": 3}])";
    server.on("GET", "/api/v1/hearing-test/data/hearing-test-clean/6/", HttpReply::json(200, clean));
    server.on("GET", "/api/v1/hearing-test/data/hearing-test-dbhl/6/", HttpReply::json(200, "{}"));
    Handed<Client::ServerResults> results;
    Client::fetchResults("6", false, results.callback());
    ASSERT_TRUE(results.arrive());
    ASSERT_TRUE((*results).cleanList.isArray());
    EXPECT_EQ((*results).cleanValues.size(), 1u);
    EXPECT_FALSE((*results).dbhlList.isArray()); // an object is no list

    struct Case
    {
        const char* what;
        const char* csvName;
        bool offline;
        const char* written; // empty: nothing written
    };
    // The name comes from the record, so only its last part is used: "reports/Six.csv" is written
    // as Six.csv. The name ".." has no file part to use, and nothing is written.
    const Case cases[] = {
        {"a service test", "reports/Six.csv", false, "Six.csv"},
        {"an offline app keeps no synced profile", "Offline.csv", true, ""},
        {"a name that leaves the folder", "..", false, ""},
    };
    const auto folder = PathConstants::CloudSync::getSyncedProfileDirectory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        (void) folder.deleteRecursively();
        // Set for this one call and put back right after it, as the state is shared by the whole
        // program and the following rows expect to be online.
        AppState::getInstance().setOffline(c.offline);
        Client::keepCleanResults(nullptr, *results, c.csvName);
        AppState::getInstance().setOffline(false);
        // The folder was deleted at the start of the round, so the files found are this row's own,
        // and none are found if the call didn't create it again.
        const auto files = folder.findChildFiles(juce::File::findFiles, false);
        if (juce::String(c.written).isEmpty())
        {
            EXPECT_TRUE(files.isEmpty());
            continue;
        }
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(files[0].getFileName(), c.written);
        // The columns are frequency, right and left, whatever order the ears came in: 500 with
        // 12.5 for the right and 3 for the left. The whole number is written without decimals, and
        // the lines end in CR LF.
        EXPECT_EQ(files[0].loadFileAsString(), "freqReducedClean,rightResultsClean,leftResultsClean\r\n500,12.5,3\r\n");
    }
}
} // namespace
