#pragma once
// The hearing-test line's web client: every call the hearing-test views have the web service make
// (the saved-test list, a saved test's record, results, rename and delete, the setup's test
// creation, profile, device submission and preparation, and the device catalogue), as intents with
// typed results. The views build no address and send no request: the method, the path under the
// service's base address (read when the call is made, NetworkTaskDispatcher::getApiBaseUrl), the
// header block and the body of each request are named here, and every request goes out through the
// hearing-test request layer (HearingTestRequest) on the one transport (WebRequest).
//
// Two kinds of call:
//  - an intent with a done callback returns at once; its request runs on the hearing-test
//    dispatcher (TYTaskManager) or on a thread of its own, and done receives the typed result on
//    the message thread, once, whatever became of the request (the caller guards its own lifetime
//    in done: a posted call that finds its view gone does nothing);
//  - a call ending in Now waits for its answer on the calling thread: a background thread, except
//    where it says otherwise.
// The bearer token is read when the call is made unless the caller hands it over; it is never
// logged. An answer outside 200 to 299 is a failure with its status. Every request is sent on the
// signed-in session's behalf (NetworkTaskDispatcher::sendAsSession): a token past its own expiry is
// renewed before it goes, and a 401 has the session renew its token once (the request is then sent
// again) or end; no call here signs out otherwise.

#include "common/Liveness.h"
#include "services/cloud/SavedTestListRequest.h"
#include "services/hearing/drive/SavedTestRecord.h"
#include "services/hearing/results/ResultEntries.h"
#include "services/hearing/setup/AutoEqService.h"
#include "services/hearing/setup/UserHeadphoneService.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class HearingTestModel;

namespace HearingTestWebClient
{
/** One answer: a success for a status from 200 to 299, its body; else the status (0 when no
    answer arrived) and the error text ("Network connect failed", "HTTP <status>: <body>", or
    empty when the wait ran out). */
struct Reply
{
    bool success = false;
    juce::String body;
    juce::String error;
    int status = 0;
};

// ---- the saved tests (the hearing-test editor) --------------------------------------------------

/** One test of the web service's list, as its element says (the saved tests' one reader). */
using SavedTest = SavedTestRecord;

/** The web service's list of the listener's tests: the status (0 when no answer arrived), the
    parsed body (void when none arrived or it did not parse), the tests of a 2xx answer that is a
    list (its object elements, in its order) and the body as the test state keeps it (its JSON
    text; "null" for none). */
struct SavedTestList
{
    int status = 0;
    juce::var body;
    std::vector<SavedTest> tests;
    juce::String storedText;
    // Whether the list is the service's list of tests: empty, or holding at least one test with an
    // id (an error answered inside a list holds none; its elements then make no test).
    bool ofTests = true;

    /** A 2xx answer that is a list of tests: its tests are all the service keeps. */
    bool listed() const { return status >= 200 && status <= 299 && body.isArray() && ofTests; }
};

/** The options of every saved-test list request: the hearing request's time-out
    (HearingTestRequest::defaultTimeoutMs) and redirects (maxRedirects), the token always sent,
    and a stop when the thread that sends it is asked to end. */
SavedTestListRequest::Options savedTestListOptions();
/** Runs a job of the saved-test lists (a list's request, or a page's gathering of the local test
    files and the service's list) on the hearing-test dispatcher, the one thread they all run on.
    Any thread; a job still queued when the process ends does not run. */
void queueSavedTestsJob(std::function<void()> job);

/** GET "api/v1/hearing-test/test/" with the token as bearer and "Accept: application/json" on the
    hearing-test dispatcher, with savedTestListOptions. */
void fetchSavedTests(const juce::String& token, std::function<void(const SavedTestList&)> done);
/** The same for an owner (the view whose list it is): the request is not sent when the owner
    went before its turn on the dispatcher, it ends at once when the owner goes while it is on its
    way, and done is then not called. */
void fetchSavedTests(const juce::String& token, Liveness::Watch owner, std::function<void(const SavedTestList&)> done);
/** The same request on the calling (background) thread, with the caller's time-out, redirects and
    stop check; the typed list as fetchSavedTests gives it. The token is made header-safe here. */
SavedTestList fetchSavedTestsNow(const juce::String& token, const SavedTestListRequest::Options& options);

/** A saved test's name and the file name of its synced profile CSV; found when the record was an
    object. */
struct TestRecord
{
    bool found = false;
    juce::String name;
    juce::String profileCsvFileName;
};

/** The export's GET of "api/v1/hearing-test/test/<id>/" with the token as bearer, on the calling
    (background) thread, 15000 ms. */
TestRecord fetchRecordForExportNow(const juce::String& testId, const juce::String& token);
/** The export's GET of "api/v1/hearing-test/data/hearing-test-clean/<id>/" with the token as
    bearer, on the calling (background) thread, 5000 ms: the parsed list; void when it failed. */
juce::var fetchCleanResultsForExportNow(const juce::String& testId, const juce::String& token);
/** fetchRecordForExportNow on a thread of its own; done on the message thread (not found when no
    thread could be started). */
void fetchRecordForExport(const juce::String& testId, const juce::String& token,
                          std::function<void(const TestRecord&)> done);
/** fetchCleanResultsForExportNow on a thread of its own; done on the message thread with the list,
    void when it failed. */
void fetchCleanResultsForExport(const juce::String& testId, const juce::String& token,
                                std::function<void(const juce::var&)> done);

/** PUT of {"name", "device_os_id": 1} (JSON, multi-line) to "api/v1/hearing-test/test/<id>/" with
    the token as bearer, on the hearing-test dispatcher, 5000 ms; done(true) for a 2xx answer. */
void renameTest(int testId, const juce::String& name, const juce::String& token, std::function<void(bool ok)> done);

/** DELETE of "api/v1/hearing-test/test/<id>/" with the token as bearer, on the hearing-test
    dispatcher, 5000 ms; done(true, status, false) for a 2xx answer, else the status (0: no answer),
    and goneAlready where the service answered 404 and its whole list then held no such test. A
    delete without an answer is done(true, 0, false) only where the test's record is then not found
    and the whole list holds no such test either. No
    save of the test kept on this computer is sent while it is asked (a send on its way is waited
    for first), and an accepted delete, or one of a test gone already, ends every one of them
    (UnsentSaves::endSavesOfTest). */
void deleteTest(int testId, const juce::String& token, std::function<void(bool ok, int status, bool goneAlready)> done);

// ---- the results screen --------------------------------------------------------------------------

/** What the results screen shows of a web-service test. */
struct ServerResults
{
    Reply clean;
    Reply dbhl;
    /** Asked for only when the screen does not know the test's name or CSV name. */
    TestRecord record;
    /** The cleaned and dB HL lists of a 2xx answer whose body is a JSON array (void otherwise),
        and their values by frequency (the dB HL ones without forecast marks). */
    juce::var cleanList;
    juce::var dbhlList;
    ResultEntries::EarValsMap cleanValues;
    ResultEntries::EarValsMap dbhlValues;
};

/** On a thread of its own, each a GET through the hearing-test dispatcher (bearer token while one
    is stored, 5000 ms): the record "api/v1/hearing-test/test/<id>/" when withRecord, then
    "api/v1/hearing-test/data/hearing-test-clean/<id>/" and
    "api/v1/hearing-test/data/hearing-test-dbhl/<id>/". */
void fetchResults(const juce::String& testId, bool withRecord, std::function<void(const ServerResults&)> done);

/** Keeps a 2xx cleaned answer of results, on the message thread: its text as the state's cleaned
    results and, for a test kept on the web service (the state's test is not local; without a
    state, the app is not offline) whose profileCsvFileName ends in a usable file name and whose
    answer is a list, that list as the synced profile CSV of that name (written atomically).
    test may be null. */
void keepCleanResults(const HearingTestModel* test, const ServerResults& results,
                      const juce::String& profileCsvFileName);

/** Keeps a dB HL answer of results that is a list as the state's dB HL results (its text);
    message thread. test may be null. */
void keepDbhlResults(const HearingTestModel* test, const ServerResults& results);

// ---- the setup -----------------------------------------------------------------------------------

/** A test made on the web service: its id (1 or more), or -1 and why ("Network connect failed",
    "HTTP <status>", "Invalid JSON response"). */
struct CreatedTest
{
    int id = -1;
    juce::String error;
};

/** Any thread but the message thread (it waits up to 5000 ms): POST of {"name", "age", "gender"
    (lower case), "device_os_id": 1} (JSON, multi-line) to "api/v1/hearing-test/test/" on the
    hearing-test dispatcher with the bearer token read there. The answer's "id", a number or a
    numeric text. */
CreatedTest createTestNow(const juce::String& name, int age, const juce::String& gender);

/** Returns at once; a thread of its own PUTs {"full_name", "email", "age" (as a text), "gender"}
    to "api/v1/profile/" and drops the answer. The profile is the listener's kept work, kept on
    this computer until the service answered it (ProfileService::accountProfileSave). */
void updateAccountProfile(const juce::String& fullName, const juce::String& email, int age, const juce::String& gender);

/** A device of the setup for the web-service test, waiting on the calling thread; the first
    failure ends it, with its error. From a stored frequency response ("Community database", "My
    headphones"): PUT {"device_os_id": 1} to "api/v1/hearing-test/test/update-unapproved/<id>/",
    then PUT {"deviceId" (community) or "userHeadphoneUuid" (own), "oneKhzDbVolume", "apoDevice":
    true, "unapprovedHeadphoneData": the name} to "api/v1/hearing-test/test/auto-eq-data/<id>/". A
    calibrated device: PUT {"headphone_data": the name, "device_os_id": 1} to
    "api/v1/hearing-test/test/<id>/". Any other source: false with no error, nothing sent. */
bool submitDeviceNow(int testId, const juce::String& name, const juce::String& source,
                     const AutoEqService::DeviceIndexEntry& entry, int referenceLevelDb, juce::String& error);

/** The web-service test's preparation (HearingTestService::getTestPreparation), on the calling
    thread. */
bool fetchTestPreparationNow(int testId, juce::var& preparation, juce::String& error);

// ---- the device catalogue ------------------------------------------------------------------------

/** One calibrated headphone as the catalogue lists it. */
struct CalibratedHeadphone
{
    juce::String manufacturer;
    juce::String model;
};

/** The catalogue the setup loads from the web service. A list whose flag is false is empty. */
struct DeviceCatalogue
{
    bool manufacturersLoaded = false;                        // the manufacturers request answered a JSON array
    bool devicesLoaded = false;                              // the community devices request answered a JSON array
    bool headphonesLoaded = false;                           // the calibrated headphones request answered a JSON array
    bool userHeadphonesLoaded = false;                       // the own-headphone list was fetched and answered an array
    juce::StringArray manufacturers;                         // in the service's order
    juce::Array<AutoEqService::DeviceIndexEntry> devices;    // in the service's order
    juce::Array<CalibratedHeadphone> headphones;             // in the service's order
    juce::Array<UserHeadphoneService::Entry> userHeadphones; // those with a uuid
};

/** On the calling (background) thread, one request after another: the community manufacturers
    ("api/v1/hearing-test/options/autoeq/manufacturers/"), the community devices
    (AutoEqService::searchDevices, limit 10000, sorted by manufacturer), the calibrated headphones
    ("api/v1/hearing-test/options/headphones/"), then refreshOwnHeadphonesNow. A failed step does
    not stop the later ones. */
void loadDeviceCatalogueNow(DeviceCatalogue& catalogue);

/** The own headphones. Signed out: the own-headphone cache is deleted. Otherwise the list
    ("api/v1/hearing-test/user-headphones/") is fetched; when it is an array its entries with a
    uuid are kept, the cache's index is rewritten, the response of each plain-named uuid without a
    cached one is fetched ("api/v1/hearing-test/user-headphones/<uuid escaped>/frequency-response/",
    while a token is stored) and cached when it holds both "frequencies" and "raw_response", and
    every other cached response is pruned. When the cache folder cannot be made the list is handed
    over uncached. */
void refreshOwnHeadphonesNow(DeviceCatalogue& catalogue);
} // namespace HearingTestWebClient
