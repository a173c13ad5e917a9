/*
 * Runs the device catalogue's online and offline loads against a scripted local HTTP server and
 * checks the lists handed to the view, the requests sent and the cache files left on disk. The
 * fixture answers each route with deliberately uneven JSON, and a test registers a route again to
 * change its answer before it loads. The online load fetches three general lists and, when signed
 * in, the user's own headphones, which it mirrors into an index file plus one response file per
 * uuid. The offline load reads that index back together with the downloaded calibration files.
 * Tests that start a load for a view must pump the message loop to receive its callback.
 */
#include "hearing/setupviews/DeviceCataloguePreload.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "tests/hearing/setup/SetupServiceFixture.h"

#include <chrono>
#include <future>

namespace
{
using namespace setuptest;
using UserHeadphoneService::Cache;

// Also the prefix of the exact per-uuid routes some tests register; those must win over the
// pattern below, which answers for any other uuid.
const std::string listPath = "/api/v1/hearing-test/user-headphones/";
const std::string responsePattern = "/api/v1/hearing-test/user-headphones/.+/frequency-response/";

// The extra text is spliced in before the closing brace, so it has to start with a comma. The uuid
// goes in unescaped, so a caller must write it as JSON text. The id is 3 in each entry; only the
// uuid tells entries apart.
std::string headphone(const std::string& uuid, const std::string& extra = {})
{
    return "{\"id\": 3, \"uuid\": \"" + uuid + "\", \"manufacturer\": \"Acme\", \"model\": \"One\"" + extra + "}";
}

std::string listOf(const std::vector<std::string>& objects)
{
    // Elements are joined as raw JSON, so a caller can slip in a bare string or number to play a
    // malformed entry; no elements give "[]".
    std::string json = "[";
    for (size_t i = 0; i < objects.size(); ++i)
        json += (i > 0 ? ", " : "") + objects[i];
    return json + "]";
}

juce::StringArray namesIn(const juce::File& folder)
{
    // The order in which a folder is listed is not guaranteed, so the names are sorted
    // (case-sensitively) to compare with a fixed array. Subfolders are not listed or entered.
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        names.add(file.getFileName());
    names.sort(false);
    return names;
}

// Holds the default answers of a signed-in user with one own headphone, u1. Tests override single
// routes on top of these, so the request counts they expect follow from this set: three general
// lists, the own list and one response per usable uuid without a file.
class DeviceCatalogue : public SetupServiceFixture
{
protected:
    DeviceCatalogue()
    {
        // The empty name and the number 7 are kept by the load, the number as the text "7", so
        // four manufacturers are expected.
        server.on("GET", "/api/v1/hearing-test/options/autoeq/manufacturers/",
                  HttpReply::json(200, "[\"Sony\", \"\", \"Apple\", 7]"));
        // Four elements, of which the bare 5 is dropped. The others cover an empty full_name, an
        // id given as text with an empty model, and a full_name that must be taken as it is.
        server.on("GET", "/api/v1/hearing-test/options/autoeq/devices/",
                  HttpReply::json(
                      200, "[{\"id\": 11, \"manufacturer\": \"Sony\", \"model\": \"WF-1000XM4\", "
                           "\"full_name\": \"\", \"autoeq_id\": 77, \"source\": \"Rig A\"},"
                           " {\"id\": \"12\", \"manufacturer\": \"Solo\", \"model\": \"\"}, 5,"
                           " {\"id\": 13, \"manufacturer\": \"B\", \"model\": \"C\", \"full_name\": \"Named\"}]"));
        // The bare "x" is dropped, while the UNKNOWN pair counts as an ordinary entry, which
        // leaves two.
        server.on("GET", "/api/v1/hearing-test/options/headphones/",
                  HttpReply::json(200, "[{\"manufacturer\": \"Apple\", \"model\": \"AirPods Pro Generation 2\"}, \"x\","
                                       " {\"manufacturer\": \"UNKNOWN\", \"model\": \"UNKNOWN\"}]"));
        serveList({headphone("u1")});
        // The server's member names differ from those in the cache file: frequencies becomes
        // "frequency" and raw_response becomes "raw". The extra "x" is there to show that other
        // members are not copied.
        server.onRegex("GET", responsePattern,
                       HttpReply::json(200, "{\"frequencies\": [100, 1000], \"raw_response\": [1.5, -2], \"x\": 1}"));
    }

    void serveList(const std::vector<std::string>& objects)
    {
        server.on("GET", listPath, HttpReply::json(200, listOf(objects)));
    }

    AutoEqPreloadResult loadOnline()
    {
        // Loads on the calling thread without a view, so a test can check the result, the requests
        // and the files straight after the call, with no pumping.
        AutoEqPreloadResult result;
        DeviceCataloguePreload::loadOnline(result);
        return result;
    }

    size_t responseRequests() const
    {
        // Counts since the last clearRequests, whatever the uuid and whatever the server answered.
        size_t count = 0;
        for (const auto& request : server.requests())
            if (request.path.find("/frequency-response/") != std::string::npos)
                ++count;
        return count;
    }

    static void write(const juce::File& file, const juce::String& text)
    {
        // The cache folder may not exist yet when a test seeds it. The function returns void
        // because ASSERT_TRUE needs that; a failed write ends only this helper, not the calling
        // test.
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithText(text));
    }

    /** Seeds the folder with old response files and a stray file. */
    static void seedCache()
    {
        // Neither uuid is in a list the tests serve, so a successful online load has to prune both
        // files, while notes.txt shows what happens to files that are not responses.
        write(Cache::responseFile("gone-a"), "{}");
        write(Cache::responseFile("gone-b"), "{}");
        write(Cache::dir().getChildFile("notes.txt"), "kept");
        write(Cache::indexFile(), "[]");
    }
};
}

TEST_F(DeviceCatalogue, TheOnlineLoadHandsOverEveryListAndCachesTheOwnHeadphones)
{
    // Six elements, four kept: the one with an empty uuid and the bare string go. u1 carries every
    // optional member, some in the wrong type, and u2, u3 and u4 give the level as 0, negative and
    // null, none of which may reach the index.
    serveList({headphone("u1", ", \"fullName\": \"\", \"formFactor\": \"over-ear\", \"measuredOnBk5128\": true,"
                               " \"transferApplied\": \"1\", \"transferWarning\": 5, \"defaultOneKhzDbVolume\": 87.5,"
                               " \"createdAt\": \"2024-01-02T03:04:05Z\", \"lastUsedAt\": null"),
               headphone("", ", \"fullName\": \"No uuid\""),
               headphone("u2", ", \"fullName\": \"Mine\", \"defaultOneKhzDbVolume\": 0"),
               headphone("u3", ", \"defaultOneKhzDbVolume\": -3"), headphone("u4", ", \"defaultOneKhzDbVolume\": null"),
               "\"not an object\""});

    juce::Component view;
    std::vector<AutoEqPreloadResult> applied;
    auto finished =
        DeviceCataloguePreload::startOnline(&view, [&](const AutoEqPreloadResult& r) { applied.push_back(r); });
    // The callback arrives through the message loop, so waiting without pumping would not see it.
    ASSERT_TRUE(pumpUntil([&] { return !applied.empty(); }, 20000));
    // Pumps a little longer so that a second, mistaken callback would be counted by the next
    // check.
    pumpFor(20);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(finished.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    const auto& r = applied[0];
    EXPECT_EQ(r.view.getComponent(), &view);

    EXPECT_TRUE(r.manufacturersLoaded);
    EXPECT_EQ(r.manufacturers, juce::StringArray({"Sony", "", "Apple", "7"}));

    EXPECT_TRUE(r.devicesLoaded);
    ASSERT_EQ(r.devices.size(), 3);
    EXPECT_EQ(r.devices[0].id, 11);
    EXPECT_EQ(r.devices[0].fullName, "Sony WF-1000XM4");
    EXPECT_EQ(r.devices[0].autoeqId, 77);
    EXPECT_EQ(r.devices[0].source, "Rig A");
    EXPECT_EQ(r.devices[1].id, 12) << "a text read as a number";
    EXPECT_EQ(r.devices[1].fullName, "Solo") << "no trailing blank";
    EXPECT_EQ(r.devices[2].fullName, "Named");
    const auto deviceQuery = server.requestsTo("GET", "/api/v1/hearing-test/options/autoeq/devices/").at(0).query;
    EXPECT_EQ(deviceQuery, "limit=10000&sort_by=manufacturer");

    EXPECT_TRUE(r.headphonesLoaded);
    ASSERT_EQ(r.headphones.size(), 2);
    EXPECT_EQ(r.headphones[0].model, "AirPods Pro Generation 2");
    EXPECT_EQ(r.headphones[1].manufacturer, "UNKNOWN");

    EXPECT_TRUE(r.userHeadphonesLoaded);
    ASSERT_EQ(r.userHeadphones.size(), 4) << "the entry without a uuid is dropped";
    const auto& u1 = r.userHeadphones[0];
    EXPECT_EQ(u1.uuid, "u1");
    EXPECT_EQ(u1.fullName, "Acme One");
    EXPECT_EQ(u1.source, "My headphones");
    EXPECT_EQ(u1.formFactor, "over-ear");
    EXPECT_TRUE(u1.measuredOnBk5128);
    EXPECT_TRUE(u1.transferApplied);
    EXPECT_EQ(u1.transferWarning, "5") << "a number read as text";
    EXPECT_FLOAT_EQ(u1.defaultOneKhzDbVolume, 87.5f);
    EXPECT_EQ(u1.createdAt, "2024-01-02T03:04:05Z");
    EXPECT_EQ(u1.lastUsedAt, "");
    EXPECT_EQ(r.userHeadphones[1].fullName, "Mine");

    // The index: key order, CR LF, the 1 kHz level only where it is above 0.
    const auto indexText = Cache::indexFile().loadFileAsString();
    EXPECT_TRUE(indexText.contains("\r\n"));
    // Once the CR LF pairs are removed, any line feed left over would be a bare one.
    EXPECT_FALSE(indexText.replace("\r\n", "").containsChar('\n'));
    const auto index = juce::JSON::parse(indexText);
    ASSERT_EQ(index.size(), 4);
    juce::StringArray keys;
    // A JUCE object keeps its properties in the order they were parsed, so this compares the order
    // in the file itself. Entry 0 is u1, the one entry with a level above 0, so its key is present
    // too.
    for (const auto& property : index[0].getDynamicObject()->getProperties())
        keys.add(property.name.toString());
    EXPECT_EQ(keys, juce::StringArray({"id", "uuid", "manufacturer", "model", "fullName", "formFactor",
                                       "measuredOnBk5128", "transferApplied", "transferWarning",
                                       "defaultOneKhzDbVolume", "createdAt", "lastUsedAt"}));
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(index[i].getDynamicObject()->hasProperty("defaultOneKhzDbVolume")) << i;
    const auto readBack = Cache::readIndex();
    ASSERT_EQ(readBack.size(), 4);
    EXPECT_FLOAT_EQ(readBack[0].defaultOneKhzDbVolume, 87.5f);
    // A level left out of the index reads back as 0, so u2 comes back with the value it was
    // served.
    EXPECT_FLOAT_EQ(readBack[1].defaultOneKhzDbVolume, 0.0f);
    EXPECT_EQ(readBack[0].createdAt, "2024-01-02T03:04:05Z");

    // One response file per own headphone, "frequency" before "raw".
    EXPECT_EQ(namesIn(Cache::dir()), juce::StringArray({"u1.json", "u2.json", "u3.json", "u4.json"}));
    const auto responseText = Cache::responseFile("u1").loadFileAsString();
    EXPECT_TRUE(responseText.contains("\r\n"));
    const auto response = juce::JSON::parse(responseText);
    auto* responseObject = response.getDynamicObject();
    ASSERT_NE(responseObject, nullptr);
    // Two members only: the served "x" was not copied.
    EXPECT_EQ(responseObject->getProperties().size(), 2);
    EXPECT_EQ(responseObject->getProperties().getName(0).toString(), "frequency");
    EXPECT_EQ(responseObject->getProperties().getName(1).toString(), "raw");
    EXPECT_EQ(static_cast<int>(response["frequency"][1]), 1000);

    // Headers: the catalogue requests carry the token when stored; so do the own-headphone ones.
    for (const auto& request : server.requests())
        EXPECT_EQ(request.header("Authorization"), "Bearer test-token") << request.path;
}

TEST_F(DeviceCatalogue, SignedOutTheCacheIsDeletedAndTheOtherListsAreStillFetched)
{
    // Seeded before signing out, so that there is something to delete.
    seedCache();
    signOut();
    const auto r = loadOnline();

    EXPECT_FALSE(r.userHeadphonesLoaded);
    EXPECT_TRUE(r.userHeadphones.isEmpty());
    // The whole folder goes, notes.txt included, unlike the pruning after a successful load, which
    // removes only .json files.
    EXPECT_FALSE(Cache::dir().exists());
    EXPECT_FALSE(Cache::indexFile().exists());
    EXPECT_TRUE(r.manufacturersLoaded);
    EXPECT_TRUE(r.devicesLoaded);
    EXPECT_TRUE(r.headphonesLoaded);
    EXPECT_EQ(server.requestsTo("GET", listPath).size(), 0u);
    // Three requests are the manufacturers, the devices and the general headphones; without a
    // token the own list is not even asked for.
    ASSERT_EQ(server.requestCount(), 3u);
    for (const auto& request : server.requests())
        EXPECT_FALSE(request.hasHeader("Authorization")) << request.path;

    // The offline load deletes it as well.
    seedCache();
    OfflineCataloguePreloadResult offline;
    DeviceCataloguePreload::loadOffline(offline);
    EXPECT_TRUE(offline.userHeadphones.isEmpty());
    EXPECT_FALSE(Cache::dir().exists());
    EXPECT_FALSE(Cache::indexFile().exists());
}

TEST_F(DeviceCatalogue, AnEmptyListLeavesAnEmptyIndexAndPrunesEveryResponseFile)
{
    seedCache();
    // Replaces the seeded "[]" with an entry, so an empty index afterwards can only come from the
    // load writing it.
    write(Cache::indexFile(), listOf({headphone("gone-a")}));
    serveList({});
    const auto r = loadOnline();

    // An empty list is a successful answer. The flag, not the size of the list, separates it from
    // a failure, and that difference decides whether the cache is pruned or kept.
    EXPECT_TRUE(r.userHeadphonesLoaded);
    EXPECT_TRUE(r.userHeadphones.isEmpty());
    const auto index = juce::JSON::parse(Cache::indexFile().loadFileAsString());
    ASSERT_TRUE(index.isArray());
    EXPECT_EQ(index.size(), 0);
    EXPECT_EQ(namesIn(Cache::dir()), juce::StringArray({"notes.txt"})) << "only .json files are pruned";
}

TEST_F(DeviceCatalogue, AListThatFailsLeavesTheCacheAsItWas)
{
    // One failure by HTTP status and one by shape, a 200 whose body is an object. Were either read
    // as an empty list, the two gone files would be pruned and the user's offline data lost.
    for (const auto& [label, reply] : {std::pair{"server error", HttpReply::text(500, "down")},
                                       std::pair{"not an array", HttpReply::json(200, "{\"items\": []}")}})
    {
        SCOPED_TRACE(label);
        // Seeded on each pass so that the second case does not depend on what the first left
        // behind.
        seedCache();
        server.on("GET", listPath, reply);
        const auto r = loadOnline();
        EXPECT_FALSE(r.userHeadphonesLoaded);
        EXPECT_EQ(namesIn(Cache::dir()), juce::StringArray({"gone-a.json", "gone-b.json", "notes.txt"}));
        EXPECT_EQ(Cache::indexFile().loadFileAsString(), "[]");
    }
}

TEST_F(DeviceCatalogue, AUuidThatIsNoPlainFileNameGetsNeitherRequestNorFile)
{
    // The four backslashes are two in the JSON and one in the parsed uuid, c\d. Six of the seven
    // uuids hold a separator or consist of dots only; the last has awkward characters but is still
    // a plain file name.
    serveList({headphone("../evil"), headphone("a/b"), headphone("c\\\\d"), headphone("."), headphone(".."),
               headphone("..."), headphone("good id?#")});
    const auto r = loadOnline();
    // All seven stay in the list, and in the index checked below; an unusable uuid costs an entry
    // only its request and its response file.
    EXPECT_EQ(r.userHeadphones.size(), 7);

    ASSERT_EQ(responseRequests(), 1u);
    // The response is fetched after the lists, so the last request is the one for "good id?#".
    const auto request = server.requests().back();
    EXPECT_EQ(request.path, "/api/v1/hearing-test/user-headphones/good%20id%3F%23/frequency-response/")
        << "the uuid is escaped as one path segment";
    // The file name keeps the raw uuid; the escaping applies to the URL alone.
    EXPECT_EQ(namesIn(Cache::dir()), juce::StringArray({"good id?#.json"}));
    // This and the next check look outside the response folder, where a uuid such as "../evil"
    // would land if it were joined to the path unchecked.
    EXPECT_EQ(namesIn(cal()), juce::StringArray({"user_hp_index.json"}));
    EXPECT_FALSE(PathConstants::getProductDirectory().getChildFile("evil.json").exists());
    EXPECT_EQ(juce::JSON::parse(Cache::indexFile().loadFileAsString()).size(), 7);
}

TEST_F(DeviceCatalogue, AResponseIsFetchedOnceAndOnlyAnAnswerWithBothMembersIsWritten)
{
    // The content differs from what the server would send, so fetching u1 again and overwriting
    // its file would show.
    write(Cache::responseFile("u1"), "{\"frequency\": [1], \"raw\": [0]}");
    serveList({headphone("u1"), headphone("u2"), headphone("u3")});
    // Two ways to get no file: a 200 without raw_response and a 404. Since nothing is written for
    // them, the missing file is what makes the next load ask again.
    server.on("GET", listPath + "u2/frequency-response/", HttpReply::json(200, "{\"frequencies\": [100]}"));
    server.on("GET", listPath + "u3/frequency-response/", HttpReply::text(404, "missing"));

    loadOnline();
    EXPECT_EQ(responseRequests(), 2u) << "u1 has its file already";
    EXPECT_EQ(Cache::responseFile("u1").loadFileAsString(), "{\"frequency\": [1], \"raw\": [0]}");
    EXPECT_FALSE(Cache::responseFile("u2").exists());
    EXPECT_FALSE(Cache::responseFile("u3").exists());

    // The next load asks again for the two without a file.
    server.clearRequests();
    // Completes the answer for u2 only. u3 still gets 404, so both are requested but just one file
    // appears.
    server.on("GET", listPath + "u2/frequency-response/",
              HttpReply::json(200, "{\"frequencies\": [100], \"raw_response\": [3]}"));
    loadOnline();
    EXPECT_EQ(responseRequests(), 2u);
    EXPECT_TRUE(Cache::responseFile("u2").existsAsFile());
    EXPECT_FALSE(Cache::responseFile("u3").exists());
}

TEST_F(DeviceCatalogue, AViewDestroyedWhileItsLoadRunsGetsNothingAppliedButEveryRequestAndWriteCompletes)
{
    // The delay keeps the load busy long enough for the view to be destroyed in the middle of it.
    server.on("GET", "/api/v1/hearing-test/options/autoeq/manufacturers/", HttpReply::json(200, "[]").withDelay(300));
    auto view = std::make_unique<juce::Component>();
    int applied = 0;
    auto finished = DeviceCataloguePreload::startOnline(view.get(), [&](const AutoEqPreloadResult&) { ++applied; });
    // Makes sure the load is under way before the view goes; otherwise the test could pass without
    // the two overlapping.
    ASSERT_TRUE(server.waitForRequests(1, 10000));
    view.reset();

    // Waits without pumping, so the load has to finish its requests and writes without help from
    // the message loop. The pumping comes after, to let a queued callback run and find its view
    // gone.
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    pumpFor(50);
    EXPECT_EQ(applied, 0);
    // Five are the three general lists, the own list and the response for u1.
    EXPECT_EQ(server.requestCount(), 5u);
    EXPECT_TRUE(Cache::indexFile().existsAsFile());
    EXPECT_TRUE(Cache::responseFile("u1").existsAsFile());

    // No view, no load.
    server.clearRequests();
    auto none = DeviceCataloguePreload::startOffline(nullptr, [&](const OfflineCataloguePreloadResult&) { ++applied; });
    // A zero wait: the future must be ready on return, so a caller that waits on it does not hang
    // when there was no view.
    EXPECT_EQ(none.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    pumpFor(20);
    EXPECT_EQ(applied, 0);
}

TEST_F(DeviceCatalogue, TheDeviceQueryEscapesItsValuesAndNamesItsFailures)
{
    juce::Array<AutoEqService::DeviceIndexEntry> out;
    // A leftover entry; had it survived the call, the size below would be 4 instead of 3.
    out.add({});
    juce::String error;
    EXPECT_TRUE(AutoEqService::searchDevices("B&O Play", "H9 3rd", 5, "", out, error));
    EXPECT_EQ(out.size(), 3) << "cleared, then filled";
    // An ampersand left as it is would split the manufacturer into two parameters, so it becomes
    // %26, and blanks become %20. The empty sort argument falls back to manufacturer.
    EXPECT_EQ(server.requests().back().query, "manufacturer=B%26O%20Play&model=H9%203rd&limit=5&sort_by=manufacturer");

    server.on("GET", "/api/v1/hearing-test/options/autoeq/devices/", HttpReply::json(200, "{}"));
    EXPECT_FALSE(AutoEqService::searchDevices({}, {}, 10, "model", out, error));
    EXPECT_EQ(error, "Invalid devices JSON");
    // The output is cleared on failure too, so a caller does not go on showing the three devices
    // of the previous query.
    EXPECT_TRUE(out.isEmpty());
    // Empty filters are left out of the query rather than sent as empty parameters.
    EXPECT_EQ(server.requests().back().query, "limit=10&sort_by=model");

    server.on("GET", "/api/v1/hearing-test/options/autoeq/devices/", HttpReply::text(404, "no"));
    EXPECT_FALSE(AutoEqService::searchDevices({}, {}, 10, {}, out, error));
    EXPECT_EQ(error, "HTTP 404: no");
}

TEST_F(DeviceCatalogue, OfflineOnlyDevicesWithDownloadedCalibrationAreListed)
{
    // Both outputs start with a stale entry to show that they are emptied even when nothing is
    // found.
    juce::StringArray manufacturers{"stale"};
    juce::Array<AutoEqService::DeviceIndexEntry> entries;
    entries.add({});
    GettingSetupFlowView::loadOfflineDeviceIndex(manufacturers, entries);
    EXPECT_TRUE(manufacturers.isEmpty()) << "no calibration file yet";
    EXPECT_TRUE(entries.isEmpty());

    // Ids of the stand-in device index: 0 never counts, nor does a name without digits; the same
    // id in two files counts once; a broken file adds nothing.
    write(cal().getChildFile("fr_data_0.json"), "{\"0\": {}, \"abc\": {}, \"6\": {}, \"9\": {}}");
    write(cal().getChildFile("fr_data_2.json"), "{\" 5\": {}, \"8\": {}, \"6\": {}, \"-4\": {}}");
    write(cal().getChildFile("fr_data_3.json"), "{broken");
    write(cal().getChildFile("fr_data_6.json"), "{\"1\": {}}");
    GettingSetupFlowView::loadOfflineDeviceIndex(manufacturers, entries);

    std::vector<int> ids;
    for (const auto& entry : entries)
        ids.push_back(entry.id);
    // The files give 6 and 9, then 5, 8 and 6 again; the result follows the device index, not the
    // order of files or keys.
    EXPECT_EQ(ids, (std::vector<int>{5, 6, 8, 9})) << "in resource order";
    EXPECT_EQ(entries[0].fullName, "Jabra Elite 7 Pro");
    EXPECT_EQ(entries[0].source, "Reference rig B");
    EXPECT_EQ(manufacturers, juce::StringArray({"Jabra", "JBL", "Sennheiser"})) << "once each, ignoring case";

    // Only "0" and names without digits: nothing.
    for (int n : {0, 2, 3, 6})
        cal().getChildFile("fr_data_" + juce::String(n) + ".json").deleteFile();
    // The outputs still hold the four devices from before, so this also checks that a load finding
    // nothing clears them.
    write(cal().getChildFile("fr_data_1.json"), "{\"0\": {}, \"x\": {}}");
    GettingSetupFlowView::loadOfflineDeviceIndex(manufacturers, entries);
    EXPECT_TRUE(entries.isEmpty());
}

TEST_F(DeviceCatalogue, TheOfflineLoadReadsTheCalibratedNamesTheIndexAndTheCache)
{
    // The table starts with a byte order mark, which must not spoil the header. Zeta X appears
    // twice, once padded with blanks, and is expected once; the Android row, the row with three
    // columns and the one with an empty name give nothing. Ignoring case puts alpha first, where a
    // case-sensitive sort would put it last.
    const auto table = juce::String::charToString(0xFEFF)
                       + "Device_os,Device_name,Frequency,1000\n"
                         "ios,Pixel, Zeta X ,1\n"
                         "IOS,iPhone,alpha,1\n"
                         "IOS,iPhone 15,Zeta X,2\n"
                         "ANDROID,Pixel 7,Android only,1\n"
                         "IOS,x,Three columns\n"
                         "IOS,x,,1\n"
                         "IOS,iPhone,Beta,1\n";
    EXPECT_EQ(DeviceCataloguePreload::calibratedNames(table), juce::StringArray({"alpha", "Beta", "Zeta X"}));
    EXPECT_TRUE(DeviceCataloguePreload::calibratedNames({}).isEmpty());

    write(cal().getChildFile("fr_data_0.json"), "{\"4\": {}}");
    // Of the three elements only u9 is usable: one has an empty uuid and one is a bare number.
    write(Cache::indexFile(),
          listOf({headphone("u9", ", \"createdAt\": \"then\", \"lastUsedAt\": \"now\""), headphone(""), "3"}));

    juce::Component view;
    std::vector<OfflineCataloguePreloadResult> applied;
    DeviceCataloguePreload::startOffline(&view, [&](const OfflineCataloguePreloadResult& r) { applied.push_back(r); });
    ASSERT_TRUE(pumpUntil([&] { return !applied.empty(); }, 10000));
    const auto& r = applied[0];

    // These names come from the load's own table, not from the text built above.
    EXPECT_EQ(r.calibratedNames.size(), 20);
    EXPECT_TRUE(r.calibratedNames.contains("UNKNOWN UNKNOWN"));
    // Sorting a copy and comparing checks the order without spelling out the names.
    auto sorted = r.calibratedNames;
    sorted.sort(true);
    EXPECT_EQ(r.calibratedNames, sorted);
    EXPECT_EQ(r.manufacturers, juce::StringArray({"Beats"}));
    ASSERT_EQ(r.devices.size(), 1);
    EXPECT_EQ(r.devices[0].fullName, "Beats Studio 3");
    ASSERT_EQ(r.userHeadphones.size(), 1);
    EXPECT_EQ(r.userHeadphones[0].uuid, "u9");
    EXPECT_EQ(r.userHeadphones[0].createdAt, "then");
    EXPECT_EQ(r.userHeadphones[0].lastUsedAt, "now");
    EXPECT_EQ(server.requestCount(), 0u) << "the offline load sends nothing";

    // A malformed index gives no own headphones and is left alone.
    write(Cache::indexFile(), "[{broken");
    OfflineCataloguePreloadResult again;
    DeviceCataloguePreload::loadOffline(again);
    EXPECT_TRUE(again.userHeadphones.isEmpty());
    // Byte for byte the same: a signed-in offline load neither repairs nor deletes an index it
    // cannot parse, in contrast to the signed-out one.
    EXPECT_EQ(Cache::indexFile().loadFileAsString(), "[{broken");
}
