#pragma once
// A preset sync against the local server: builds service answers, writes local preset files,
// runs one sync to its delivery and keeps the network events it raised.

#include "common/PathConstants.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/PresetSyncResult.h"
#include "services/presets/PresetDeletions.h"
#include "tests/net/cloud/CloudCallFixture.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tessaly::test
{
inline const juce::String uuidA = "aaaaaaaa-1111-4111-8111-111111111111";
inline const juce::String uuidB = "bbbbbbbb-2222-4222-8222-222222222222";
inline const juce::String uuidC = "cccccccc-3333-4333-8333-333333333333";
inline const juce::String uuidD = "dddddddd-4444-4444-8444-444444444444";

inline constexpr const char* downloadPath = "/api/v1/presets/sync/download";
inline constexpr const char* deletePath = "/api/v1/presets/sync/delete";
inline constexpr const char* uploadPath = "/api/v1/presets/sync/upload";

/** A JSON object with members in the given order. */
inline juce::var object(std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [name, value] : members)
        o->setProperty(name, value);
    return juce::var(o);
}

inline juce::var array(std::initializer_list<juce::var> elements)
{
    return juce::var(juce::Array<juce::var>(elements));
}

/** A preset document; attributes in order, "version" only when given. */
inline juce::String presetXml(const juce::String& uuid, std::optional<int> version,
                              const std::vector<std::pair<const char*, juce::String>>& extra = {},
                              const juce::String& root = "QUOZ_FULL_PRESET", const juce::String& body = "<EQ_PARAMS/>")
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " preset_uuid=\"" + uuid + "\"";
    if (version)
        text << " version=\"" << *version << "\"";
    for (const auto& [name, value] : extra)
        text << " " << name << "=\"" << value << "\"";
    return text + ">" + body + "</" + root + ">\n";
}

struct SyncEvent
{
    NetworkEvent event;
    juce::String payload;
};

class PresetSyncFixture : public CloudCallFixture
{
protected:
    PresetSyncFixture()
    {
        answerDownloadText("{}");
        server.on("POST", deletePath, HttpReply::json(200, "{}"));
        server.on("POST", uploadPath, HttpReply::json(200, "{}"));
        network().events.addListener(this, [this](NetworkEvent e, juce::var payload) {
            events.push_back({e, payload.toString()});
        });
    }

    ~PresetSyncFixture() override { network().events.removeListener(this); }

    void answerDownloadText(const juce::String& json)
    {
        server.on("GET", downloadPath, HttpReply::json(200, json.toStdString()));
    }

    void answerDownload(const juce::var& answer) { answerDownloadText(juce::JSON::toString(answer, true)); }

    static std::vector<juce::String> errorsOf(const PresetSyncResult& result)
    {
        return {result.errors.begin(), result.errors.end()};
    }

    /** The answer with the four lists (empty ones may be left out). */
    static juce::var downloadAnswer(juce::var presets, juce::var subpresets = array({}),
                                    juce::var deletedPresets = array({}), juce::var deletedSubpresets = array({}))
    {
        return object({{"presets", presets},
                       {"subpresets", subpresets},
                       {"deleted_presets", deletedPresets},
                       {"deleted_subpresets", deletedSubpresets}});
    }

    /** Runs one sync and waits for its single delivery. */
    PresetSyncResult sync()
    {
        Delivered<PresetSyncResult> delivered;
        network().syncPresets([&delivered](const PresetSyncResult& r) { delivered.values.push_back(r); });
        EXPECT_TRUE(pumpUntil([&] { return delivered.arrived(); }, 15000));
        pumpFor(20);
        EXPECT_EQ(delivered.values.size(), 1u);
        return delivered.arrived() ? delivered.values.front() : PresetSyncResult{};
    }

    static juce::File write(const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(file.replaceWithText(text, false, false, nullptr));
        return file;
    }

    static int versionOf(const juce::File& file)
    {
        const auto xml = juce::parseXML(file);
        return xml != nullptr ? xml->getIntAttribute("version", -1) : -100;
    }

    // The user folders the sync works on.
    static juce::File quozUser() { return PathConstants::getSharedQuozDirectory().getChildFile("USER"); }
    static juce::File fullUser() { return PathConstants::getSharedQuozFullUserDirectory(); }
    static juce::File eqUser() { return PathConstants::getSharedDirectory().getChildFile("preset/Eq/USER"); }
    static juce::File limiterUser() { return PathConstants::getSharedLimiterPresetDirectory().getChildFile("USER"); }
    static juce::File graphsUser() { return PathConstants::getSharedGraphsPresetDirectory().getChildFile("USER"); }
    static juce::File crossfeedUser()
    {
        return PathConstants::getSharedCrossfeedPresetDirectory().getChildFile("USER/CROSSFEED");
    }
    static juce::File colorUser() { return PathConstants::getSharedColorUserDirectory(); }
    static juce::File deletionsFile() { return PresetDeletionManifest::getFile(); }

    /** Every file below the temporary home, by path relative to it, with its content. */
    std::map<juce::String, juce::String> snapshot() const
    {
        std::map<juce::String, juce::String> files;
        for (const auto& file : home.root.findChildFiles(juce::File::findFiles, true, "*"))
            files[file.getRelativePathFrom(home.root)] = file.loadFileAsString();
        return files;
    }

    /** The JSON body of the only request to the path. */
    juce::var onlyBodyTo(const char* path) const
    {
        const auto sent = server.requestsTo("POST", path);
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? juce::var() : juce::JSON::parse(juce::String(sent.front().body));
    }

    std::vector<SyncEvent> events;
};
}
