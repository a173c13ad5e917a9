// Rewriting listed presets from the current state: what is refused or left alone, the identity
// that carries through every resave, the group rules with the other limiter stage, the uploads
// with their values, and the mood presets resaved into the slot they belong to.

#include "tests/presets/browser/SaveTestSupport.h"

#include "common/PathConstants.h"
#include "common/UuidUtils.h"
#include "net/MoodSlotResult.h"
#include "services/presets/MoodSlotCache.h"
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetIdentity.h"
#include "presets/browser/PresetConfirmationDialog.h"

#include <thread>

using namespace browsertest;

namespace
{
// Each test hands performResave a record and reads the outcome in up to three places: the file on
// disk, the notice dialog and the requests the test server received. Panels made with
// makeSavingPanel(false) show notices without the sync line, which keeps the local rules apart
// from the uploads.
class PresetResave : public SaveFixture
{
protected:
    /** A user preset of the group on disk and its listed record. */
    PresetPanel::PresetInfo listed(const juce::String& name, const juce::String& group)
    {
        Header header;
        header.name = name;
        header.groupId = group;
        const auto file = writeOfKind(*processor, header);
        PresetPanel::PresetInfo info;
        info.name = name;
        info.file = file;
        info.isFactory = false;
        // Read back from the written file, so that the record and the file agree on the identity a
        // resave has to keep.
        info.presetUuid = rootOf(file)->getStringAttribute("preset_uuid");
        info.parameterGroupId = group;
        info.category = group;
        return info;
    }
};
} // namespace

TEST_F(PresetResave, FactoryPresetsAreRefusedAndColourThemesLeftAlone)
{
    auto& p = makeSavingPanel(false);
    auto factory = listed("Shipped", "FULL_STATE");
    // Only the record is marked; the file is an ordinary user preset. The refusal therefore rests
    // on the record's flag and not on where the file lies.
    factory.isFactory = true;
    const auto before = factory.file.loadFileAsString();
    p.performResave(factory);
    EXPECT_EQ(noticeTitle(), "Resave Not Allowed");
    EXPECT_EQ(noticeMessage(), "Factory presets cannot be resaved.");
    EXPECT_EQ(factory.file.loadFileAsString(), before);

    // The first notice has to go, or the null check below would see the refusal left over from the
    // factory preset.
    p.noticeDialog.reset();
    const auto colour = listed("Pink", "COLOR");
    const auto colourText = colour.file.loadFileAsString();
    p.performResave(colour);
    // A colour theme is passed over in silence: no notice, and the text of the file stays as it
    // was.
    EXPECT_EQ(p.noticeDialog, nullptr);
    EXPECT_EQ(colour.file.loadFileAsString(), colourText);
}

TEST_F(PresetResave, VersionsCountOnUnderOneUuidAndTheFirstVersionCreates)
{
    auto& p = makeSavingPanel();
    const auto info = listed("Night", "FULL_STATE");
    const auto uuid = info.presetUuid;

    // The same record is passed both times and nothing updates it in between, so the 3 can come
    // only from the file that the first round wrote.
    for (int expected : {2, 3})
    {
        p.performResave(info);
        const auto root = rootOf(info.file);
        EXPECT_EQ(root->getIntAttribute("version"), expected);
        EXPECT_EQ(root->getStringAttribute("preset_uuid"), uuid);
    }
    EXPECT_EQ(noticeTitle(), "Preset Resaved");
    EXPECT_EQ(noticeMessage(), "'Night' saved locally (v3)\nSyncing to server...");
    // One upload for each round. Both must name the uuid the file began with, so the service
    // updates one preset and does not gather a new one per version.
    awaitRequests(2);
    for (const auto& request : server.requests())
        EXPECT_EQ(request.path, "/api/v1/presets/subpreset/by-uuid/" + uuid.toStdString() + "/update");

    // A file written without a version starts at 1 and is created on the service. A limiter stage
    // also writes and creates its other stage; the two uploads run on the pool side by side and
    // arrive in either order.
    server.clearRequests();
    auto bare = listed("Bare", "SIMPLE_L1");
    auto root = rootOf(bare.file);
    root->removeAttribute("version");
    // The attribute is removed on disk as well, because the resave counts from the file. With none
    // there the count starts at 1, and version 1 is what selects create over update.
    PresetService::writePresetFile(bare.file, *root);
    p.performResave(bare);
    EXPECT_EQ(rootOf(bare.file)->getIntAttribute("version"), 1);
    awaitRequests(2);
    juce::StringArray categories;
    for (const auto& request : server.requestsTo("POST", "/api/v1/presets/create"))
        categories.add(bodyOf(request)["category"].toString());
    categories.sort(false);
    EXPECT_EQ(categories, juce::StringArray("SIMPLE_L1", "SIMPLE_L2"));
    // With both creates found above, a total of 2 leaves no room for an update sent beside them.
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(PresetResave, GroupPresetsFollowTheirGroupRules)
{
    auto& p = makeSavingPanel(false);
    // Switched off in the live state first, so the "1" found in the file must come from the rule
    // for stage 2 and not from the state it was saved from.
    setPlain(mainTree(), "enabledSimpleLimiter2Slot1", 0.0f);
    const auto stage2 = listed("Pair", "SIMPLE_L2");
    p.performResave(stage2);
    auto root = rootOf(stage2.file);
    EXPECT_EQ(root->getStringAttribute("category"), "SIMPLE_L2");
    EXPECT_EQ(root->getStringAttribute("lookupId"), "SIMPLE_L2");
    EXPECT_EQ(root->getStringAttribute("enabledSimpleLimiter2Slot1"), "1") << "stage 2 always on";
    EXPECT_EQ(noticeMessage(), "'Pair' saved locally");
    // The search goes by the name inside the XML, in the user directory of the other stage, so it
    // does not depend on how the file itself was named.
    const auto counterpart = findPresetFileByXmlNameInDirectory(
        PresetDirectoryManager::getInstance().getDirectories().getDirectoryForGroup("SIMPLE_L1", false), "Pair");
    ASSERT_TRUE(counterpart.existsAsFile()) << "the other stage is written beside it";
    // The copy records the stage it was made from, which tells it apart from a preset saved for
    // stage 1 directly.
    EXPECT_EQ(rootOf(counterpart)->getStringAttribute("syncedFrom"), "SIMPLE_L2");

    const auto crossfeed = listed("Wide", "CROSSFEED");
    // The set is rebuilt with a null third tree, which leaves the crossfeed presets without their
    // parameters. The resave must then give up before it writes, so the file keeps its old text.
    p.presets = ProcessorPresets(
        *processor, ParameterTrees{&mainTree(), processor->getConvolutionTree(), nullptr, processor->getPostDSPTree()});
    const auto crossfeedText = crossfeed.file.loadFileAsString();
    p.performResave(crossfeed);
    EXPECT_EQ(noticeTitle(), "Resave Error");
    EXPECT_EQ(noticeMessage(), "Crossfeed preset system is unavailable");
    EXPECT_EQ(crossfeed.file.loadFileAsString(), crossfeedText);
}

TEST_F(PresetResave, UploadsSendValuesAsNumbersAndBothHearingProfilesAsText)
{
    auto& p = makeSavingPanel();
    auto* hearing = processor->getConvolutionTree();
    // Both profiles are set, the first as a path and the second as a blob, to show that one upload
    // carries the two of them whichever form they have.
    hearing->state.setProperty("htProfile0Path", "/profiles/left.csv", nullptr);
    hearing->state.setProperty("profile1_blob", "blob-two", nullptr);
    auto info = listed("Ears", "PROFILE");
    p.performResave(info); // version 2: an update
    awaitRequests(1);
    ASSERT_EQ(server.requestCount(), 1u);
    const auto payload = bodyOf(server.requests()[0])["preset_json"];
    EXPECT_EQ(payload["htProfile0Path"].toString(), "/profiles/left.csv");
    EXPECT_EQ(payload["profile1_blob"].toString(), "blob-two");
    // This name was not set above and still has to go up as text, so the service can rely on its
    // type.
    EXPECT_TRUE(payload["htProfile0Name"].isString());
    // Fields that belong to the local file stay out of the payload; the uuid travels in the
    // request path instead.
    EXPECT_FALSE(payload.hasProperty("lookupId"));
    EXPECT_FALSE(payload.hasProperty("preset_uuid"));
    int numbers = 0;
    // isDouble is false for text, so values sent as quoted numbers would leave the count at 0.
    for (const auto& member : payload.getDynamicObject()->getProperties())
        numbers += member.value.isDouble() ? 1 : 0;
    EXPECT_GT(numbers, 0) << "the parameter values go up as numbers";

    // A macro preset is only ever updated; a Quoz full preset updates as "full".
    server.clearRequests();
    p.performResave(listed("Knobs", "MACRO_PRESET"));
    p.performResave(listed("Whole", "QUOZ_FULL_PRESET"));
    awaitRequests(2);
    std::vector<std::string> paths;
    // The uuids differ from run to run, so the path is cut before them:
    // /api/v1/presets/full/by-uuid/... becomes /api/v1/presets/full. The sort below then removes
    // the order of arrival.
    for (const auto& request : server.requests())
        paths.push_back(juce::String(request.path).upToLastOccurrenceOf("/by-uuid", false, false).toStdString());
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/api/v1/presets/full", "/api/v1/presets/subpreset"}));
    EXPECT_EQ(hearing->state["server_profile_fetch_status"].toString(), "");

    // No upload starts: no sync line.
    mainTree().state.setProperty("cloud_sync_mode", false, nullptr);
    p.performResave(listed("Whole 2", "QUOZ_FULL_PRESET"));
    EXPECT_EQ(noticeMessage(), "'Whole 2' saved locally");
}

TEST_F(PresetResave, MoodPresetsGoBackIntoTheirSlot)
{
    auto& p = makeSavingPanel(false);
    const auto folder = PathConstants::getSharedMobileUserDirectory();
    // One way for a mood preset to name its slot. A single set flag decides; otherwise the cache
    // is asked for the uuid, and then the preset's name is tried. "Mine" is no mood's name, so
    // cases using it depend on the flags or the cache alone.
    struct Case
    {
        const char* label;
        const char* name;
        std::vector<std::pair<const char*, const char*>> flags; // LIMITER_PARAMS attributes; none: no element
        int cachedSlot;                                         // the cache holds the uuid there, or 0
        int slot;                                               // 0: not resolved
    };
    const Case cases[] = {
        {"one flag", "Mine", {{"mobile_mood_smooth", "1"}}, 0, 1},
        {"two flags fall to the cache", "Mine", {{"mobile_mood_smooth", "1"}, {"mobile_mood_balanced", "1"}}, 3, 3},
        {"no element, name in any case", "balanced mood", {}, 0, 2},
        {"1.0 counts", "Mine", {{"mobile_mood_aggressive", "1.0"}}, 0, 3},
        {"true does not", "Mine", {{"mobile_mood_aggressive", "true"}}, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        p.noticeDialog.reset();
        // A fresh uuid for every case, so that a slot filled by an earlier one cannot match.
        const auto uuid = UuidUtils::generateUuidV4();
        juce::XmlElement root("MOBILE_PRESET");
        root.setAttribute("name", c.name);
        root.setAttribute("version", 4);
        root.setAttribute("preset_uuid", uuid);
        if (!c.flags.empty())
        {
            auto* limiter = root.createNewChildElement("LIMITER_PARAMS");
            for (const auto& [flag, value] : c.flags)
                limiter->setAttribute(flag, value);
        }
        const auto file = folder.getChildFile(juce::String(c.label) + ".xml");
        folder.createDirectory();
        ASSERT_TRUE(PresetService::writePresetFile(file, root));
        // All three slots are overwritten each time. With cachedSlot 3 they hold other-1, other-2
        // and the uuid; with 0 none of them holds it, and the cache cannot help.
        for (int s = 1; s <= 3; ++s)
            MoodSlotCache::setSlot(s, s == c.cachedSlot ? uuid : juce::String("other-") + juce::String(s), "x");

        PresetPanel::PresetInfo info;
        info.name = c.name;
        info.file = file;
        info.isFactory = false;
        info.presetUuid = uuid;
        info.parameterGroupId = "MOOD_PRESET";
        p.performResave(info);

        // An unresolved slot ends in the error notice. The checks below need a slot number from 1
        // to 3, so the case stops here.
        if (c.slot == 0)
        {
            EXPECT_EQ(noticeTitle(), "Resave Error");
            continue;
        }
        // The file was written with version 4, and the resave counts on from it.
        EXPECT_EQ(noticeMessage(), "'" + juce::String(c.name) + "' saved locally (v5)");
        const char* const moods[] = {"mobile_mood_smooth", "mobile_mood_balanced", "mobile_mood_aggressive"};
        // The slot's own flag goes on and the other two go off: slot 2 gives 0, 1, 0. Two flags
        // left on would make the next resave ambiguous, as in the second case above.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(plainOf(mainTree(), moods[i]), i + 1 == c.slot ? 1.0f : 0.0f) << moods[i];
        EXPECT_EQ(mainTree().state["currentPresetCategory"].toString(), "MOOD_PRESET");
        // The slot's name was "x" before the resave, so finding the preset's name there shows that
        // the cache was brought up to date.
        EXPECT_EQ(MoodSlotCache::getSlot(c.slot).second, c.name);
    }
}

TEST_F(PresetResave, AMoodSlotAnswerRetitlesTheNoticeFromWhicheverThreadItComes)
{
    auto& p = makeSavingPanel(true);
    mainTree().state.setProperty("selected_device_uuid", "3f2b8c1e-7d4a-4e9b-a1c2-0d9e8f7a6b5c", nullptr);
    // Declared outside the loop so that a thread started in one case lives on until it is joined
    // at the end. A std::thread destroyed while still joinable ends the program.
    std::vector<std::thread> workers;
    struct Case
    {
        const char* label;
        bool fromWorker;
        bool success;
        const char* title;
        const char* message;
    };
    const Case cases[] = {{"a worker thread, stored", true, true, "Sync Complete", "'Smooth Mood'"},
                          {"the message thread, refused", false, false, "Sync Failed", "Backend CRUD failed"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        juce::String device;
        // Takes the place of the network call. It notes the device it was given and answers either
        // from a new thread or before it returns, the two orders the panel has to cope with.
        p.moodSlotStore = [&](int slot, const juce::String& name, const juce::String&,
                              std::function<void(const MoodSlotResult&)> answer, const juce::String& deviceUuid) {
            device = deviceUuid;
            MoodSlotResult result;
            result.success = c.success;
            result.slot = slot;
            result.presetName = name;
            result.message = c.success ? "" : "Backend CRUD failed";
            if (c.fromWorker)
                workers.emplace_back([answer, result] { answer(result); });
            else
                answer(result);
        };
        // Cleared in both rounds, so the 1 expected at the end comes from this resave and not from
        // the round before.
        setPlain(mainTree(), "mobile_mood_smooth", 0.0f);
        PresetPanel::PresetInfo info;
        info.name = "Smooth Mood";
        // No such file is written here and the record has no uuid, so the slot can be found only
        // through the name "Smooth Mood".
        info.file = PathConstants::getSharedMobileUserDirectory().getChildFile("missing.xml");
        info.isFactory = false;
        info.parameterGroupId = "MOOD_PRESET";
        p.performResave(info);
        // The title changes once the answer has reached the message thread, and for the worker
        // that takes an unknown time. The loop ends as soon as it does and gives up after five
        // seconds.
        tessaly::test::pumpUntil([&] { return noticeTitle() == c.title; }, 5000);
        EXPECT_EQ(noticeTitle(), c.title);
        EXPECT_EQ(noticeMessage(), c.message);
        EXPECT_EQ(device, "3f2b8c1e-7d4a-4e9b-a1c2-0d9e8f7a6b5c");
        // The flag is set even when the service refuses: the local state is changed first and is
        // not rolled back.
        EXPECT_EQ(plainOf(mainTree(), "mobile_mood_smooth"), 1.0f);
    }
    for (auto& worker : workers)
        worker.join();
}

TEST_F(PresetResave, TheResaveQuestionLeadsToTheResave)
{
    auto& p = makeSavingPanel(false);
    const auto info = listed("Asked", "FULL_STATE");
    // The row is put in by hand and selected by index, so the button finds its preset without a
    // scan of the disk.
    p.presetRows = {PresetPanel::TableRow{PresetPanel::TableRow::kindPreset, {}, info}};
    p.selectedPresetRow = 0;
    p.buttonClicked(p.resaveButton.get());
    settle();
    auto* question = dynamic_cast<CustomPresetResaveDialog*>(p.resaveConfirmDialog.get());
    ASSERT_NE(question, nullptr);
    // Stands for the user's yes. The resave and the removal of the question are complete only
    // after the settle() that follows, since a dialog must not be destroyed inside its own
    // callback.
    question->onConfirm();
    settle();
    EXPECT_EQ(p.resaveConfirmDialog, nullptr);
    EXPECT_EQ(rootOf(info.file)->getIntAttribute("version"), 2);
    EXPECT_EQ(noticeMessage(), "'Asked' saved locally (v2)");
}
