#include "account/update/VersionCheckService.h"

#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/WebRequest.h"

#include <exception>
#include <limits>

namespace
{
constexpr int connectionTimeoutMs = 30000;
constexpr int maxRedirects = 5;
const char* const defaultUpdateMessage = "A new version is available!";

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// A piece of a version read like C atoi, without its overflow: blanks, a sign, then digits up to
// the first other character; no digits give 0.
int leadingInteger(const juce::String& piece)
{
    auto p = piece.getCharPointer();
    while (!p.isEmpty() && juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    for (; !p.isEmpty() && *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin(value * 10 + (long long) (*p - '0'), (long long) std::numeric_limits<int>::max());
    return (int) (negative ? -value : value);
}

// The array of lines of one language joined by "\n", or empty.
juce::String notesForLanguage(const juce::var& notes, const juce::String& languageCode)
{
    auto* object = notes.getDynamicObject();
    if (object == nullptr)
        return {};

    const juce::Array<juce::var>* lines = nullptr;
    if (languageCode.isNotEmpty())
        lines = object->getProperty(juce::Identifier(languageCode)).getArray();
    if (lines == nullptr)
        lines = object->getProperty("en").getArray();
    if (lines == nullptr)
        return {};

    juce::StringArray joined;
    for (const auto& line : *lines)
        joined.add(line.toString());
    return joined.joinIntoString("\n");
}

juce::String messageForLanguage(const juce::var& message, const juce::String& languageCode)
{
    if (auto* object = message.getDynamicObject())
    {
        if (languageCode.isNotEmpty() && object->hasProperty(juce::Identifier(languageCode)))
            return object->getProperty(juce::Identifier(languageCode)).toString();
        if (object->hasProperty("en"))
            return object->getProperty("en").toString();
    }
    return defaultUpdateMessage;
}
} // namespace

juce::String VersionCheckService::recordAddress()
{
    return NetworkTaskDispatcher::getApiBaseUrl() + "tessaly/version/";
}

bool VersionCheckService::checkForUpdates(VersionInfo& info, juce::String& errorText, const juce::String& languageCode)
{
    info = {};
    errorText = {};

    try
    {
        WebRequest::Request request;
        request.address = recordAddress();
        request.headers = "Accept: application/json\r\n";
        request.timeoutMs = connectionTimeoutMs;
        request.redirectsAllowed = maxRedirects;

        const auto answer = WebRequest::send(request);
        if (!answer.connected)
        {
            errorText = text("version_check_connection_failed");
            return false;
        }
        if (answer.status < 200 || answer.status > 299)
        {
            errorText = text("version_check_service_error") + juce::String(answer.status);
            return false;
        }

        VersionInfo parsed;
        if (!parseRecord(BoundedParse::parseJson(answer.body), languageCode, parsed, errorText))
            return false;
        info = parsed;
        return true;
    }
    catch (const std::exception& e)
    {
        info = {};
        errorText = text("version_check_exception") + juce::String(e.what());
        return false;
    }
}

bool VersionCheckService::parseRecord(const juce::var& json, const juce::String& languageCode, VersionInfo& info,
                                      juce::String& errorText)
{
    auto* object = json.getDynamicObject();
    if (object == nullptr)
    {
        errorText = text("version_check_invalid_response");
        return false;
    }
    if (object->hasProperty("error"))
    {
        errorText = object->getProperty("error").toString();
        return false;
    }

    VersionInfo record;
    record.currentVersion = object->getProperty("current_version").toString();
    record.releaseDate = object->getProperty("release_date").toString();
    record.releaseNotes = notesForLanguage(object->getProperty("release_notes"), languageCode);
    record.updateMessage = messageForLanguage(object->getProperty("update_message"), languageCode);
    record.forceUpdate = (bool) object->getProperty("force_update");

    if (auto* urls = object->getProperty("download_urls").getDynamicObject())
    {
        record.downloadUrlMac = urls->getProperty("mac").toString();
        record.downloadUrlMacX86 = urls->getProperty("macx86").toString();
        record.downloadUrlMacAuv2 = urls->getProperty("mac_auv2").toString();
        record.downloadUrlMacX86Auv2 = urls->getProperty("macx86_auv2").toString();
        record.downloadUrlWindows = urls->getProperty("windows").toString();
    }
    record.isValid = true;
    info = record;
    return true;
}

std::vector<int> VersionCheckService::parseVersion(const juce::String& version)
{
    std::vector<int> parts;
    if (version.isEmpty())
        return parts;

    int start = 0;
    for (;;)
    {
        const int dot = version.indexOfChar(start, '.');
        parts.push_back(leadingInteger(version.substring(start, dot < 0 ? version.length() : dot)));
        if (dot < 0)
            return parts;
        start = dot + 1;
    }
}

bool VersionCheckService::isNewerVersion(const juce::String& releaseVersion, const juce::String& runningVersion)
{
    auto release = parseVersion(releaseVersion);
    auto running = parseVersion(runningVersion);
    const auto length = juce::jmax(release.size(), running.size());
    release.resize(length, 0);
    running.resize(length, 0);

    for (size_t i = 0; i < length; ++i)
        if (release[i] != running[i])
            return release[i] > running[i];
    return false;
}
