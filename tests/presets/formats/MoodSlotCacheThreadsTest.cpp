// The mood-slot cache written at once from pool threads (as the cloud services write it) and from
// the message thread (the local mood saves and the generation check): no writer loses another's
// entries. Run under ThreadSanitizer as well.

#include "services/presets/MobileStateXml.h"
#include "services/cloud/MoodPresetGenerator.h"
#include "services/presets/MoodSlotCache.h"
#include "tests/presets/formats/FormatsTestSupport.h"

#include <atomic>

using namespace formats;

namespace
{
class MoodSlotCacheThreads : public FormatsFixture
{};

juce::String deviceFor(int job)
{
    return juce::String::formatted("%08d-0000-4000-8000-000000000000", job);
}

TEST_F(MoodSlotCacheThreads, PoolThreadsAndTheMessageThreadKeepEachOthersEntries)
{
    const auto xml = MobileStateXml::buildFromVTS(mainTree(), hearingTree(), router());
    constexpr int jobs = 24;

    juce::ThreadPool pool(4);
    std::atomic<int> finished{0};
    for (int job = 0; job < jobs; ++job)
        pool.addJob([job, &finished] {
            MoodSlotCache::setDeviceSlot(deviceFor(job), 1 + job % 3, "preset-" + juce::String(job), "Mood");
            MoodSlotCache::getSlot(1 + job % 3);
            finished.fetch_add(1);
        });

    // Meanwhile on the message thread: local saves of the three slots and the generation check.
    int round = 0;
    while (finished.load() < jobs || round < 3)
    {
        const int slot = 1 + round % 3;
        EXPECT_TRUE(MoodPresetGenerator::saveMoodSlotLocal(slot, "Mood " + juce::String(slot), xml));
        MoodPresetGenerator::needsGeneration();
        ++round;
    }
    pool.removeAllJobs(false, 10000);

    const auto cache = juce::JSON::parse(MoodSlotCache::getCacheFile().loadFileAsString());
    for (int job = 0; job < jobs; ++job)
    {
        const auto entry =
            cache[juce::Identifier(deviceFor(job))]["slots"][juce::Identifier(juce::String(1 + job % 3))];
        EXPECT_EQ(entry["preset_uuid"].toString(), "preset-" + juce::String(job)) << job;
    }
    for (int slot = 1; slot <= 3; ++slot)
    {
        const auto [uuid, name] = MoodSlotCache::getSlot(slot);
        EXPECT_EQ(name, "Mood " + juce::String(slot));
        EXPECT_TRUE(MobileStateXml::findByUuid(uuid).existsAsFile()) << slot;
    }
    EXPECT_FALSE(MoodPresetGenerator::needsGeneration());
}
// Values of the wrong type in the cache file read as missing, never as juce::var's texts for
// them ("[Array]", "Object 0x...", "1").
TEST_F(MoodSlotCacheThreads, ValuesOfTheWrongTypeReadAsMissing)
{
    MoodSlotCache::setSlot(1, "uuid-1", "Calm");
    const juce::String wrong[] = {"[1, 2]", "{\"a\": 1}", "12", "true", "null"};
    for (const auto& value : wrong)
    {
        SCOPED_TRACE(value.toStdString());
        const auto text = "{\"" + MoodSlotCache::getDeviceUuid() + "\": {\"slots\": {\"1\": {\"preset_uuid\": " + value
                          + ", \"preset_name\": " + value + "}}}}";
        ASSERT_TRUE(MoodSlotCache::getCacheFile().replaceWithText(text));
        const auto [uuid, name] = MoodSlotCache::getSlot(1);
        EXPECT_TRUE(uuid.isEmpty()) << uuid;
        EXPECT_TRUE(name.isEmpty()) << name;
    }
}
} // namespace
