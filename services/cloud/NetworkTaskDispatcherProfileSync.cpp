// The profile sync: the cleaned hearing profiles of the account's tests become the synced
// profile folder's CSV files, and the tests' drive values the "server" entries of the drive store.
//
// Every profile is first written into a temporary folder beside the synced folder; the synced
// folder's profiles are replaced only when every download of the run succeeded, so a failed run
// leaves the profiles and the drive store as they were.

#include "net/NetworkTaskDispatcher.h"

#include "common/FolderWalk.h"
#include "common/StoredFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "common/ProcessIdentity.h"
#include "services/cloud/CloudCall.h"
#include "services/cloud/SavedTestListRequest.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "common/AtomicTextFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <locale>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{
constexpr const char* cleanDataPath = "api/v1/hearing-test/data/hearing-test-clean/";
constexpr const char* drivePath = "api/v1/hearing-test-drive/";
constexpr int listTimeoutMs = 15000;
constexpr int cleanDataTimeoutMs = 30000;
constexpr int driveTimeoutMs = 15000;
constexpr const char* tempFolderName = "synced.__sync_tmp";
constexpr const char* csvHeader = "freqReducedClean,rightResultsClean,leftResultsClean";

// The temporary and synced folders are fixed; two runs at once would mix their files.
std::mutex& runLock()
{
    static std::mutex lock;
    return lock;
}

// A double as the C++ stream writes it in the C locale: at most six significant digits.
juce::String formatNumber(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return juce::String(out.str());
}

// The leaf of the service's profile file name (the text after its last "/"); empty when there is
// none or it is "." or "..".
juce::String profileFileName(const juce::String& suggested)
{
    const auto leaf = suggested.fromLastOccurrenceOf("/", false, false);
    return leaf == "." || leaf == ".." ? juce::String() : leaf;
}

struct FrequencyEntry
{
    bool hasLeft = false;
    double left = 0.0;
    bool hasRight = false;
    double right = 0.0;
};

juce::String buildCsv(const juce::var& points)
{
    std::map<double, FrequencyEntry> table;
    if (const auto* array = points.getArray())
    {
        for (const auto& point : *array)
        {
            const auto* object = point.getDynamicObject();
            if (object == nullptr || !object->hasProperty("frequency") || !object->hasProperty("ear"))
                continue;

            auto& entry = table[static_cast<double>(point.getProperty("frequency", {}))];
            const auto ear = point.getProperty("ear", {}).toString().toLowerCase();
            const auto heard = point.getProperty("heard_db", {});
            const bool hasValue = !heard.isVoid();
            const double value = hasValue ? static_cast<double>(heard) : 0.0;

            if (ear == "left")
            {
                entry.hasLeft = hasValue;
                entry.left = value;
            }
            else if (ear == "right")
            {
                entry.hasRight = hasValue;
                entry.right = value;
            }
        }
    }

    juce::String text;
    text << csvHeader << "\n";
    for (const auto& [frequency, entry] : table)
    {
        const double right = entry.hasRight ? entry.right : (entry.hasLeft ? entry.left : 0.0);
        const double left = entry.hasLeft ? entry.left : (entry.hasRight ? entry.right : 0.0);
        text << formatNumber(frequency) << "," << formatNumber(right) << "," << formatNumber(left) << "\n";
    }
    return text;
}

// Moves the run's profiles in and removes the synced folder's other profiles. Each file is
// renamed over its target, so a profile of the same name is never missing in between. When a
// profile cannot be moved in, no old profile is removed: false.
bool replaceSyncedProfiles(const juce::File& syncedFolder, const juce::Array<juce::File>& downloaded)
{
    std::set<juce::String> movedIn;
    bool allMoved = true;
    for (const auto& file : downloaded)
    {
        if (movedIn.count(file.getFileName()) > 0)
            continue; // already moved: the same name came twice
        const auto target = syncedFolder.getChildFile(file.getFileName());
        // A profile of the folder that cannot be read is never replaced (StoredFile).
        const bool moved =
            StoredFile::mayReplace(target, StoredFile::Kind::item)
            && (std::rename(file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0
                || file.moveFileTo(target));
        if (moved)
            movedIn.insert(target.getFileName());
        else
            allMoved = false;
    }
    if (!allMoved)
        return false;

    for (const auto& old : FolderWalk::filesIn(syncedFolder, "*.csv"))
        if (movedIn.count(old.getFileName()) == 0)
            (void) StoredFile::removeOrHold(old, StoredFile::Kind::item);
    return true;
}

// The folder a run downloads into, its own: two processes of one listener syncing at once (the
// application beside a host's plug-in) would otherwise remove each other's downloads, and the
// profiles a run then found missing went from the synced folder too. The folders of runs whose
// process has ended (killed mid-run), and the one folder all runs once shared, are removed.
juce::File runFolderIn(const juce::File& serverFolder)
{
    static std::atomic<int> runs{0};
    const juce::String prefix(tempFolderName);
    for (const auto& folder : FolderWalk::foldersIn(serverFolder, prefix + "*"))
    {
        const auto rest = folder.getFileName().substring(prefix.length());
        const int pid =
            rest.startsWithChar('-') ? rest.substring(1).upToFirstOccurrenceOf("-", false, false).getIntValue() : 0;
        const bool ended = pid > 0 && pid != ::getpid() && !ProcessIdentity::runs(pid);
        if (rest.isEmpty() || ended)
            (void) FolderWalk::remove(folder);
    }
    return serverFolder.getChildFile(prefix + "-" + juce::String(::getpid()) + "-" + juce::String(++runs));
}

// A test entry of the list that the sync can use: an object with an "id" of 1 or more.
bool isUsableTest(const juce::var& test)
{
    return test.getDynamicObject() != nullptr && static_cast<juce::int64>(test.getProperty("id", 0)) >= 1;
}

SyncProfileResult runProfileSync(NetworkTaskDispatcher& dispatcher, const juce::String& token, bool completedOnly)
{
    SyncProfileResult result;

    if (token.isEmpty())
    {
        result.message = "No auth token";
        return result;
    }

    juce::String response, error;
    int status = 0;
    const auto request = SavedTestListRequest::make(
        NetworkTaskDispatcher::headerSafeToken(token),
        {listTimeoutMs, NetworkTaskDispatcher::maxGetRedirects, SavedTestListRequest::Bearer::whenNotEmpty, {}});
    if (!dispatcher.performRequest(request, token, response, status, error, SavedTestListRequest::send))
    {
        result.message = "Failed to fetch hearing tests: " + error;
        return result;
    }

    // A list none of whose entries can be used is as malformed as no list: it must not empty the
    // synced profiles and drive entries.
    const auto list = BoundedParse::parseJson(response);
    if (!list.isArray()
        || (!list.getArray()->isEmpty()
            && std::none_of(list.getArray()->begin(), list.getArray()->end(), isUsableTest)))
    {
        result.message = "Invalid hearing tests response";
        return result;
    }

    const auto serverFolder = PathConstants::CloudSync::getServerDirectory();
    const auto syncedFolder = PathConstants::CloudSync::getSyncedProfileDirectory();
    (void) PathConstants::createFolder(serverFolder);
    (void) PathConstants::createFolder(syncedFolder);
    const auto tempFolder = runFolderIn(serverFolder);
    (void) PathConstants::createFolder(tempFolder);

    std::map<juce::String, double> drives;
    std::vector<std::pair<juce::int64, juce::String>> toDerive;
    juce::StringArray expectedNames;

    for (const auto& test : *list.getArray())
    {
        if (!isUsableTest(test))
            continue;

        const auto id = static_cast<juce::int64>(test.getProperty("id", 0));
        const bool completed = static_cast<bool>(test.getProperty("is_completed", false));
        const bool active = static_cast<bool>(test.getProperty("is_active", true));
        const auto rawName = CloudCall::text(test, "profile_csv_filename");

        if (!active || (completedOnly && !completed) || id < 1)
            continue;

        const auto driveValue = test.getProperty("drive_db", {});
        const auto testId = CloudCall::text(test, "test_id");
        const auto idText = juce::String(id);

        if (completed && driveValue.isVoid())
            toDerive.emplace_back(id, testId);

        const auto fileName = profileFileName(rawName);
        if (fileName.isEmpty())
        {
            result.warnings.add("Skipping test id=" + idText + " (missing profile_csv_filename)");
            continue;
        }
        // A leaf that could still lead elsewhere ("~", a backslash, control characters) is refused.
        if (!PathConstants::isSafeChildName(fileName))
        {
            result.warnings.add("Skipping test id=" + idText + " (unsafe profile_csv_filename)");
            continue;
        }

        expectedNames.add(fileName);
        if (testId.isNotEmpty())
            drives[testId] = driveValue.isVoid() ? -1.0 : static_cast<double>(driveValue);

        juce::String clean, cleanError;
        int cleanStatus = 0;
        if (!dispatcher.performGet(cleanDataPath + idText + "/", token, clean, cleanStatus, cleanError,
                                   cleanDataTimeoutMs))
        {
            result.warnings.add("Failed to fetch clean data for test id=" + idText + ": " + cleanError);
            ++result.profilesFailed;
            continue;
        }

        const auto points = BoundedParse::parseJson(clean);
        if (!points.isArray())
        {
            result.warnings.add("Invalid clean data format for test id=" + idText);
            ++result.profilesFailed;
            continue;
        }

        const auto file = tempFolder.getChildFile(fileName);
        if (AtomicTextFile::write(file, buildCsv(points)))
        {
            result.syncedFiles.add(file);
            ++result.profilesDownloaded;
        }
        else
        {
            result.warnings.add("Failed to write CSV for test id=" + idText);
            ++result.profilesFailed;
        }
    }

    for (const auto& [id, testId] : toDerive)
    {
        juce::String answer, driveError;
        int driveStatus = 0;
        if (!dispatcher.performPost(drivePath + juce::String(id), token, "{}", answer, driveStatus, driveError,
                                    driveTimeoutMs))
        {
            result.warnings.add("Drive derivation failed for test id=" + juce::String(id) + ": " + driveError);
            continue;
        }

        const auto parsed = BoundedParse::parseJson(answer);
        const auto derived = parsed.getProperty("drive_db", {});
        if (parsed.isObject() && !derived.isVoid() && testId.isNotEmpty() && drives.count(testId) > 0)
            drives[testId] = static_cast<double>(derived);
    }

    if (result.profilesFailed > 0)
    {
        result.warnings.add("Skipped wipe-and-replace due to download failures");
        result.syncedFiles.clear(); // they lay in the temporary folder, which goes now
    }
    else if (!replaceSyncedProfiles(syncedFolder, result.syncedFiles))
    {
        result.warnings.add("Failed to move the synced profiles in; the previous ones are kept");
        ++result.profilesFailed;
        result.syncedFiles.clear();
    }
    else
    {
        result.syncedFiles.clear();
        for (const auto& name : expectedNames)
        {
            const auto synced = syncedFolder.getChildFile(name);
            if (synced.existsAsFile())
                result.syncedFiles.add(synced);
        }

        if (!ServerProfileDriveStore::replaceEntriesForSource("server", drives))
            result.warnings.add("Failed to write server profile drive store");
    }

    (void) FolderWalk::remove(tempFolder);

    result.success = result.profilesFailed == 0;
    result.message = "Synced " + juce::String(result.profilesDownloaded) + " profile(s)";
    if (!result.warnings.isEmpty())
        result.message << " (" << result.warnings.size() << " warnings)";
    return result;
}
}

void NetworkTaskDispatcher::syncProfiles(bool completedOnly, std::function<void(const SyncProfileResult&)> callback)
{
    dispatchEvent(NetworkEvent::SyncStarted, juce::var());

    juce::WeakReference<NetworkTaskDispatcher> weak(this);
    queueTask([this, weak, completedOnly, callback = std::move(callback)] {
        const auto token = TempSession::getToken();

        SyncProfileResult result;
        {
            const std::lock_guard<std::mutex> guard(runLock());
            result = runProfileSync(*this, token, completedOnly);
        }

        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
            return;

        juce::MessageManager::callAsync([weak, callback, result] {
            if (auto* dispatcher = weak.get())
                dispatcher->dispatchEvent(result.success ? NetworkEvent::SyncSucceeded : NetworkEvent::SyncFailed,
                                          result.message);
            if (callback)
                callback(result);
        });
    });
}
