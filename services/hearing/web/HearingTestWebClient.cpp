#include "services/hearing/web/HearingTestWebClient.h"

#include "net/AccountIdentity.h"
#include "services/hearing/engine/TestClaims.h"
#include "common/WorkerStop.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/DetachedThread.h"
#include "common/HearingJsonFile.h"
#include "common/PathConstants.h"
#include "services/cloud/SavedTestListRequest.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "services/hearing/engine/HearingTestSetup.h"
#include "services/hearing/results/HearingProfileCsv.h"
#include "services/hearing/results/ServerTestRecord.h"
#include "services/hearing/setup/HearingTestRequest.h"
#include "services/hearing/setup/HearingTestService.h"
#include "services/hearing/setup/ProfileService.h"
#include "services/hearing/setup/TYTaskDispatcher.h"
#include "services/hearing/setup/TYTaskManager.h"
#include "net/AppState.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TempSession.h"
#include "net/UnsentSaves.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace HearingTestWebClient
{
namespace
{
constexpr int exportRecordTimeoutMs = 15000;
const juce::String communityDatabase = "Community database";

/** The Authorization line of a token handed over by the caller. */
juce::String bearerLine(const juce::String& token)
{
    return "Authorization: Bearer " + WebRequest::headerSafe(token) + "\r\n";
}

juce::URL testUrl(const juce::String& testId)
{
    return HearingTestRequest::apiUrl(SavedTestListRequest::recordPath(testId));
}

bool succeeded(const WebRequest::Response& answer)
{
    return answer.connected && answer.status >= 200 && answer.status <= 299;
}

/** A GET with the caller's token on the calling thread: the parsed body of a 2xx answer. */
juce::var getJsonNow(const juce::String& path, const juce::String& token, int timeoutMs)
{
    const auto answer = HearingTestRequest::exchange(HearingTestRequest::apiUrl(path), "GET",
                                                     bearerLine(token) + "Accept: application/json\r\n", timeoutMs);
    if (!succeeded(answer))
        return {};
    return BoundedParse::parseJson(answer.body);
}

TestRecord recordFrom(const juce::var& parsed)
{
    TestRecord record;
    if (parsed.getDynamicObject() == nullptr)
        return record;
    record.found = true;
    record.name = ServerTestRecord::nameOf(parsed);
    record.profileCsvFileName = ServerTestRecord::csvFileNameOf(parsed);
    return record;
}

/** A GET through the hearing-test dispatcher, the bearer token read as it starts. */
Reply getThroughDispatcher(const juce::URL& url)
{
    Reply reply;
    reply.success = HearingTestService::performGet(url, reply.body, reply.status, reply.error,
                                                   HearingTestRequest::defaultTimeoutMs);
    return reply;
}

/** The parsed body of a GET through one of the catalogue's own GETs; void when it failed. */
juce::var catalogueJson(bool (*get)(const juce::URL&, juce::String&, int&, juce::String&), const juce::String& path)
{
    juce::String response, error;
    int status = 0;
    if (!get(HearingTestRequest::apiUrl(path), response, status, error))
        return {};
    return BoundedParse::parseJson(response);
}

bool hearingTestGet(const juce::URL& url, juce::String& response, int& status, juce::String& error)
{
    return HearingTestService::performGet(url, response, status, error, HearingTestRequest::defaultTimeoutMs);
}

juce::var object(std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [name, value] : members)
        o->setProperty(name, value);
    return juce::var(o);
}

/** The list request on the session's behalf (the requests that ask the same share one answer,
    SavedTestListRequest::send): a token past its own expiry is renewed before it goes, and a
    refused one is renewed once and the list asked again. */
WebRequest::Response sendListAsSession(const WebRequest::Request& request)
{
    return NetworkTaskDispatcher::sendAsSession(request, NetworkTaskDispatcher::bearerOf(request.headers),
                                                SavedTestListRequest::send)
        .answer;
}

/** The typed list of an answer to the list request. */
SavedTestList savedTestListFrom(const WebRequest::Response& answer)
{
    SavedTestList list;
    list.status = answer.connected ? answer.status : 0;
    list.body = answer.connected ? BoundedParse::parseJson(answer.body) : juce::var();
    if (list.status >= 200 && list.status <= 299)
        if (const auto* elements = list.body.getArray())
        {
            bool anyTest = false;
            for (const auto& element : *elements)
                if (element.getDynamicObject() != nullptr)
                {
                    list.tests.push_back(SavedTestRecord::ofListElement(element));
                    anyTest = anyTest || list.tests.back().id > 0;
                }
            list.ofTests = elements->isEmpty() || anyTest;
            // No card is made of an answer that is not the account's list.
            if (!list.ofTests)
                list.tests.clear();
        }
    list.storedText = HearingJsonFile::toText(list.body);
    return list;
}

/** Hands the result to done on the message thread. */
template <typename Done, typename Result>
void postToMessageThread(Done done, Result result)
{
    juce::MessageManager::callAsync([done = std::move(done), result = std::move(result)] {
        if (done)
            done(result);
    });
}
} // namespace

// ---- the saved tests -----------------------------------------------------------------------------

SavedTestListRequest::Options savedTestListOptions()
{
    SavedTestListRequest::Options options;
    options.timeoutMs = HearingTestRequest::defaultTimeoutMs;
    options.redirectsAllowed = HearingTestRequest::maxRedirects;
    options.bearer = SavedTestListRequest::Bearer::always;
    // The worker is asked to stop when its dispatcher goes: the request then ends at once.
    options.stopRequested = [] { return WorkerStop::requested(); };
    return options;
}

void queueSavedTestsJob(std::function<void()> job)
{
    TYTaskManager::getInstance().getDispatcher().queueTask(std::move(job));
}

namespace
{
/** The account's tests as the service lists them: the saves kept here of a test finished, or gone,
    that no resume will ask for (refused ones, a delete's marked ones) end with their files. */
void endSavesWithoutFuture(const juce::String& token, const SavedTestList& list)
{
    if (!list.listed())
        return;
    const auto account = AccountIdentity::noted(token);
    if (!account.has_value())
        return;
    std::map<int, bool> listed;
    for (const auto& test : list.tests)
        listed[test.id] = test.completed;
    UnsentSaves::endWithoutFuture(*account, listed);
}
} // namespace

void fetchSavedTests(const juce::String& token, std::function<void(const SavedTestList&)> done)
{
    // The address is read now, on the caller's thread; the job sends it as it was.
    const auto request = SavedTestListRequest::make(WebRequest::headerSafe(token), savedTestListOptions());
    queueSavedTestsJob([request, token, done = std::move(done)] {
        auto list = savedTestListFrom(sendListAsSession(request));
        endSavesWithoutFuture(token, list);
        postToMessageThread(done, std::move(list));
    });
}

void fetchSavedTests(const juce::String& token, Liveness::Watch owner, std::function<void(const SavedTestList&)> done)
{
    auto options = savedTestListOptions();
    // A list nobody will see is not waited for: its request ends as soon as its owner goes.
    options.stopRequested = [stop = options.stopRequested, owner] { return !owner.isAlive() || (stop && stop()); };
    const auto request = SavedTestListRequest::make(WebRequest::headerSafe(token), options);
    TYTaskManager::getInstance().getDispatcher().queueTask(owner, [request, owner, token, done = std::move(done)] {
        auto list = savedTestListFrom(sendListAsSession(request));
        endSavesWithoutFuture(token, list);
        if (owner.isAlive())
            postToMessageThread(done, std::move(list));
    });
}

SavedTestList fetchSavedTestsNow(const juce::String& token, const SavedTestListRequest::Options& options)
{
    return savedTestListFrom(sendListAsSession(SavedTestListRequest::make(WebRequest::headerSafe(token), options)));
}

TestRecord fetchRecordForExportNow(const juce::String& testId, const juce::String& token)
{
    return recordFrom(getJsonNow(SavedTestListRequest::recordPath(testId), token, exportRecordTimeoutMs));
}

juce::var fetchCleanResultsForExportNow(const juce::String& testId, const juce::String& token)
{
    return getJsonNow("api/v1/hearing-test/data/hearing-test-clean/" + testId + "/", token,
                      HearingTestRequest::defaultTimeoutMs);
}

void fetchRecordForExport(const juce::String& testId, const juce::String& token,
                          std::function<void(const TestRecord&)> done)
{
    if (!DetachedThread::launch(
            [testId, token, done] { postToMessageThread(done, fetchRecordForExportNow(testId, token)); }))
        postToMessageThread(done, TestRecord{});
}

void fetchCleanResultsForExport(const juce::String& testId, const juce::String& token,
                                std::function<void(const juce::var&)> done)
{
    if (!DetachedThread::launch(
            [testId, token, done] { postToMessageThread(done, fetchCleanResultsForExportNow(testId, token)); }))
        postToMessageThread(done, juce::var());
}

void renameTest(int testId, const juce::String& name, const juce::String& token, std::function<void(bool)> done)
{
    auto* body = new juce::DynamicObject();
    body->setProperty("name", name);
    body->setProperty("device_os_id", 1);
    const auto bodyText = HearingJsonFile::toText(juce::var(body));
    TYTaskManager::getInstance().getDispatcher().queueTask([testId, token, bodyText, done = std::move(done)] {
        const auto url = testUrl(juce::String(testId)).withPOSTData(bodyText);
        const auto answer = HearingTestRequest::exchange(
            url, "PUT", "Content-Type: application/json\r\nAccept: application/json\r\n" + bearerLine(token),
            HearingTestRequest::defaultTimeoutMs);
        SavedTestListRequest::changed();
        postToMessageThread(done, succeeded(answer));
    });
}

namespace
{
bool listHolds(const SavedTestList& list, int testId)
{
    // Held where either reading of its ids finds the test: as the cards read them, or as written.
    for (const auto& test : list.tests)
        if (test.id == testId)
            return true;
    if (const auto* tests = list.body.getArray())
        for (const auto& test : *tests)
            if (static_cast<int>(test.getProperty("id", 0)) == testId)
                return true;
    return false;
}
} // namespace

void deleteTest(int testId, const juce::String& token, std::function<void(bool, int, bool)> done)
{
    TYTaskManager::getInstance().getDispatcher().queueTask([testId, token, done = std::move(done)] {
        // The saves of the test kept on this computer go with it, and none is sent while it goes.
        bool ok = false;
        bool goneAlready = false;
        int status = 0;
        UnsentSaves::endSavesOfTest(testId, [&] {
            const auto headers = bearerLine(token) + "Accept: application/json\r\n";
            const auto answer = HearingTestRequest::exchange(testUrl(juce::String(testId)), "DELETE", headers,
                                                             HearingTestRequest::defaultTimeoutMs);
            ok = succeeded(answer);
            status = answer.connected ? answer.status : 0;
            // Not found: deleted meanwhile by another window or device, or by this very delete
            // whose answer was lost, or a wrong answer (a proxy's page, a service astray). Only the
            // account's whole list, without the test, says it is gone; otherwise the test and its
            // kept saves stay.
            bool notFound = status == 404;
            if (status == 0)
            {
                // No answer: the service may have deleted it all the same, and then the saves kept
                // of it could only be refused. Its record is asked whether it is still there.
                const auto record = HearingTestRequest::exchange(testUrl(juce::String(testId)), "GET", headers,
                                                                 HearingTestRequest::defaultTimeoutMs);
                notFound = record.connected && record.status == 404;
            }
            if (notFound)
            {
                const auto list = fetchSavedTestsNow(token, savedTestListOptions());
                const bool notListed = list.listed() && !listHolds(list, testId);
                // Its own delete's work where the delete had no answer, someone else's otherwise.
                if (status == 0)
                    ok = notListed;
                else
                    goneAlready = notListed;
            }
            const bool gone = ok || goneAlready;
            // A window taking it (here or in another instance) finds it gone before anyone hears
            // of the change.
            if (gone)
                TestClaims::markGone(TestClaims::keyOf(testId, false));
            return gone;
        });
        SavedTestListRequest::changed();
        juce::MessageManager::callAsync([done, ok, status, goneAlready] {
            if (done)
                done(ok, status, goneAlready);
        });
    });
}

// ---- the results screen ------------------------------------------------------------------------------

void fetchResults(const juce::String& testId, bool withRecord, std::function<void(const ServerResults&)> done)
{
    const auto cleanUrl = HearingTestRequest::apiUrl("api/v1/hearing-test/data/hearing-test-clean/" + testId + "/");
    const auto dbhlUrl = HearingTestRequest::apiUrl("api/v1/hearing-test/data/hearing-test-dbhl/" + testId + "/");
    const auto recordUrl = testUrl(testId);
    DetachedThread::launch([cleanUrl, dbhlUrl, recordUrl, withRecord, done] {
        ServerResults results;
        if (withRecord)
        {
            const auto record = getThroughDispatcher(recordUrl);
            results.record = recordFrom(record.success ? BoundedParse::parseJson(record.body) : juce::var());
        }
        results.clean = getThroughDispatcher(cleanUrl);
        results.dbhl = getThroughDispatcher(dbhlUrl);
        if (results.clean.success)
            if (auto parsed = BoundedParse::parseJson(results.clean.body); parsed.isArray())
            {
                results.cleanValues = ResultEntries::earValsFrom(parsed);
                results.cleanList = std::move(parsed);
            }
        if (results.dbhl.success)
            if (auto parsed = BoundedParse::parseJson(results.dbhl.body); parsed.isArray())
            {
                results.dbhlValues = ResultEntries::earValsFrom(parsed, false);
                results.dbhlList = std::move(parsed);
            }
        postToMessageThread(done, results);
    });
}

void keepCleanResults(const HearingTestModel* test, const ServerResults& results,
                      const juce::String& profileCsvFileName)
{
    if (!results.clean.success)
        return;
    if (test != nullptr)
        test->store().setCleanResults(results.clean.body);

    // Only a test kept on the web service has a synced profile.
    const bool local = test != nullptr ? test->isLocalTest() : AppState::getInstance().isOffline();
    const auto fileName = ServerTestRecord::lastPathComponent(profileCsvFileName);
    if (local || !ServerTestRecord::isUsableFileName(fileName) || !results.cleanList.isArray())
        return;
    const auto folder = PathConstants::CloudSync::getSyncedProfileDirectory();
    if (PathConstants::createFolder(folder))
        if (const auto target = PathConstants::safeChildFile(folder, fileName))
            AtomicTextFile::write(*target, HearingProfileCsv::textFromEntries(results.cleanList));
}

void keepDbhlResults(const HearingTestModel* test, const ServerResults& results)
{
    if (test != nullptr && results.dbhl.success && results.dbhlList.isArray())
        test->store().setDbhlResults(results.dbhl.body);
}

// ---- the setup -----------------------------------------------------------------------------------------

CreatedTest createTestNow(const juce::String& name, int age, const juce::String& gender)
{
    auto* body = new juce::DynamicObject();
    body->setProperty("name", name);
    body->setProperty("age", age);
    body->setProperty("gender", gender.toLowerCase());
    body->setProperty("device_os_id", 1);
    const auto url =
        HearingTestRequest::apiUrl(SavedTestListRequest::path()).withPOSTData(juce::JSON::toString(juce::var(body)));

    const auto reply = HearingTestRequest::runOnWorker(
        [url] {
            HearingTestRequest::Reply result;
            const auto answer =
                HearingTestRequest::exchange(url, "POST", HearingTestRequest::putHeaders(TempSession::getToken()),
                                             HearingTestRequest::defaultTimeoutMs);
            SavedTestListRequest::changed();
            result.status = answer.status;
            result.success = succeeded(answer);
            if (result.success)
                result.response = answer.body;
            else if (!answer.connected)
                result.error = "Network connect failed";
            else
                result.error = "HTTP " + juce::String(answer.status);
            return result;
        },
        HearingTestRequest::defaultTimeoutMs);

    CreatedTest created;
    if (!reply.has_value())
        created.error = "Network connect failed";
    else if (!reply->success)
        created.error = reply->error;
    else if (const auto answer = BoundedParse::parseJson(reply->response); !HearingJsonFile::hasValue(answer, "id"))
        created.error = "Invalid JSON response";
    else
        created.id = static_cast<int>(answer["id"]);
    return created;
}

void updateAccountProfile(const juce::String& fullName, const juce::String& email, int age, const juce::String& gender)
{
    auto* body = new juce::DynamicObject();
    body->setProperty("full_name", fullName);
    body->setProperty("email", email);
    body->setProperty("age", juce::String(age));
    body->setProperty("gender", gender);
    // The listener's profile: kept on this computer before it goes, finished within a quit's
    // finishing time, and sent at a later start when it got no answer.
    auto work = std::make_shared<WorkerStop::Kept>("quit_finishing_profile", WorkerStop::Keeping::pending);
    DetachedThread::launch([text = juce::JSON::toString(juce::var(body)), work] {
        const WorkerStop::KeptScope waiting(work.get());
        const auto token = TempSession::getToken();
        if (token.isEmpty())
            return;
        (void) HearingTestRequest::keepAndSend(ProfileService::accountProfileSave(text), token);
    });
}

bool submitDeviceNow(int testId, const juce::String& name, const juce::String& source,
                     const AutoEqService::DeviceIndexEntry& entry, int referenceLevelDb, juce::String& error)
{
    const auto id = juce::String(testId);
    if (HearingTestSetup::isResponseSource(source))
    {
        if (!HearingTestService::updateHearingTestUnapproved(testId, error))
            return false;
        const auto body = source == communityDatabase ? object({{"deviceId", entry.id},
                                                                {"oneKhzDbVolume", referenceLevelDb},
                                                                {"apoDevice", true},
                                                                {"unapprovedHeadphoneData", name}})
                                                      : object({{"userHeadphoneUuid", entry.uuid},
                                                                {"oneKhzDbVolume", referenceLevelDb},
                                                                {"apoDevice", true},
                                                                {"unapprovedHeadphoneData", name}});
        return HearingTestService::putJson("api/v1/hearing-test/test/auto-eq-data/" + id + "/", body, error);
    }
    if (HearingTestSetup::isCalibratedSource(source))
        return HearingTestService::putJson(SavedTestListRequest::recordPath(id),
                                           object({{"headphone_data", name}, {"device_os_id", 1}}), error);
    error = {};
    return false;
}

bool fetchTestPreparationNow(int testId, juce::var& preparation, juce::String& error)
{
    return HearingTestService::getTestPreparation(testId, preparation, error);
}

// ---- the device catalogue ------------------------------------------------------------------------------

void loadDeviceCatalogueNow(DeviceCatalogue& catalogue)
{
    const auto manufacturers =
        catalogueJson(&AutoEqService::performGet, "api/v1/hearing-test/options/autoeq/manufacturers/");
    if (const auto* elements = manufacturers.getArray())
    {
        for (const auto& element : *elements)
            catalogue.manufacturers.add(element.toString());
        catalogue.manufacturersLoaded = true;
    }

    juce::String error;
    catalogue.devicesLoaded = AutoEqService::searchDevices({}, {}, 10000, "manufacturer", catalogue.devices, error);

    const auto headphones = catalogueJson(&hearingTestGet, "api/v1/hearing-test/options/headphones/");
    if (const auto* elements = headphones.getArray())
    {
        for (const auto& element : *elements)
            if (const auto* object = element.getDynamicObject())
                catalogue.headphones.add(
                    {object->getProperty("manufacturer").toString(), object->getProperty("model").toString()});
        catalogue.headphonesLoaded = true;
    }

    refreshOwnHeadphonesNow(catalogue);
}

void refreshOwnHeadphonesNow(DeviceCatalogue& catalogue)
{
    using UserHeadphoneService::Cache;
    if (TempSession::getToken().isEmpty())
    {
        Cache::clear();
        return;
    }

    const auto list = catalogueJson(&UserHeadphoneService::detail::performGet, "api/v1/hearing-test/user-headphones/");
    const auto* elements = list.getArray();
    if (elements == nullptr)
        return; // the cache stays as it was

    for (const auto& element : *elements)
        if (const auto* object = element.getDynamicObject())
            if (auto entry = UserHeadphoneService::detail::entryWithTimesFromJson(*object); entry.uuid.isNotEmpty())
                catalogue.userHeadphones.add(entry);
    catalogue.userHeadphonesLoaded = true;

    if (Cache::dir().createDirectory().failed())
        return;

    Cache::writeIndex(catalogue.userHeadphones);

    juce::StringArray noted;
    for (const auto& entry : catalogue.userHeadphones)
    {
        noted.add(entry.uuid);
        // A uuid that could leave the folder or name no file gets neither request nor file.
        if (!Cache::isPlainFileName(entry.uuid) || Cache::responseFile(entry.uuid).existsAsFile()
            || TempSession::getToken().isEmpty())
            continue;

        const auto response = catalogueJson(&UserHeadphoneService::detail::performGet,
                                            "api/v1/hearing-test/user-headphones/"
                                                + juce::URL::addEscapeChars(entry.uuid, true) + "/frequency-response/");
        const auto* object = response.getDynamicObject();
        if (object != nullptr && object->hasProperty("frequencies") && object->hasProperty("raw_response"))
            Cache::writeResponse(entry.uuid, object->getProperty("frequencies"), object->getProperty("raw_response"));
    }

    Cache::prune(noted);
}
} // namespace HearingTestWebClient
