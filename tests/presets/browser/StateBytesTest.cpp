// The bytes a scripted session leaves behind: host parameter changes, hearing profiles chosen into
// both slots (a profile file, then an average of the web service), a preset of each kind written
// from the live trees and loaded back through the browser, a host state restore and a factory
// reset. Every state blob and preset file is held against the digest it had when the slots were
// still written key by key from the views and the preset code, so that reaching the slots through
// one model stores exactly what was stored before.

#include "tests/presets/browser/KindValuesFixture.h"

#include "services/presets/PresetContent.h"
#include "processor/HearingProfileSlots.h"
#include "tests/support/StateDigest.h"

namespace
{
using namespace browsertest;

/** A profile whose points depend on the seed, so that no two coincide. */
ONYR_HC::HearingProfileSlotData profileOf(const juce::String& name, const juce::String& path, float seed)
{
    ONYR_HC::HearingProfileSlotData p;
    p.name = name;
    p.path = path;
    for (int i = 0; i < 9; ++i)
    {
        p.frequencies.add(125.0f * static_cast<float>(1 << i) * 0.5f);
        p.leftEarDb.add(seed + 2.5f * static_cast<float>(i));
        p.rightEarDb.add(seed * 0.5f - static_cast<float>(i));
    }
    return p;
}

class StateBytes : public KindValuesFixture
{
protected:
    juce::String blobDigest()
    {
        juce::MemoryBlock blob;
        processor->getStateInformation(blob);
        return tessaly::test::digestOf(blob, programHome().root);
    }

    static juce::String fileDigest(const juce::File& file)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE(file.loadFileAsData(bytes)) << file.getFullPathName();
        return tessaly::test::digestOf(bytes, programHome().root);
    }

    void record(const juce::String& step, const juce::String& digest) { digests.emplace_back(step, digest); }

    juce::AudioProcessorValueTreeState& hearing() { return *processor->getConvolutionTree(); }

    HearingProfileSlots slots() { return {hearing(), processor->getConvolutionProcessor()}; }

    /** A profile read from a file, kept in the slot and handed to the design. */
    void chooseFile(int slot, const ONYR_HC::HearingProfileSlotData& profile) { slots().chooseFile(slot, profile); }

    /** An average of the web service: named in the slot, its fetched points handed to the design. */
    void chooseAverage(int slot, const juce::String& ref, const ONYR_HC::HearingProfileSlotData& fetched)
    {
        slots().nameAverage(slot, ref, fetched.name);
        slots().installAverage(slot, fetched);
    }

    /** The preset of a kind, its content written by the product's own builders. */
    juce::File writeKind(const juce::String& kind)
    {
        Header header;
        header.name = "Bytes " + kind;
        header.groupId = kind;
        header.uuid = "00000000-0000-4000-8000-" + juce::String::toHexString(kind.hashCode()).paddedLeft('0', 12);
        const auto folder = kindFolder(kind, false);
        auto& main = mainTree();
        auto* router = processor->getParameterRouter();
        if (kind == "QUOZ_FULL_PRESET")
        {
            juce::XmlElement root("QUOZ_FULL_PRESET");
            PresetContent::appendQuozFullChildren(root, main, &hearing());
            return writePreset(folder, root, header);
        }
        if (kind == "MACRO_PRESET")
        {
            juce::XmlElement root("MACRO_PRESET");
            PresetContent::appendMacroChildren(root, main, router);
            return writePreset(folder, root, header);
        }
        if (kind == "META_PRESET")
        {
            juce::XmlElement root("META_PRESET");
            PresetContent::appendMetaChildren(root, main, &hearing(), processor->getCrossfeedTree(),
                                              processor->getPostDSPTree(), router);
            return writePreset(folder, root, header);
        }
        if (kind == "FULL_STATE")
        {
            int count = 0;
            return writePreset(folder, *PresetContent::buildFullStateElement(main, count), header);
        }
        if (kind == "MOOD_PRESET")
            return writePreset(folder, moodDocument(*processor), header);
        const auto groupClass = PresetContent::classify(kind);
        auto* tree = groupClass == PresetContent::GroupClass::correction  ? &hearing()
                     : groupClass == PresetContent::GroupClass::crossfeed ? processor->getCrossfeedTree()
                     : groupClass == PresetContent::GroupClass::postDspEq ? processor->getPostDSPTree()
                                                                          : &main;
        juce::XmlElement root("PARAMETERS");
        PresetContent::appendGroupValues(root, kind, groupClass, *tree);
        return writePreset(folder, root, header);
    }

    tessaly::test::StepDigests digests;
};

// The digests of the script, taken before the slots had a model of their own. The rows of the
// blobs that name the temporary home were taken again, on the same code, when their digest came to
// count JUCE's length header as the blob reads with "<home>" (it held the home's own length, which
// follows TMPDIR).
const std::vector<std::pair<const char*, const char*>> expectedDigests{
    {"start", "32333:dad680f4aa46106c"},
    {"host changes", "33032:c6a5caaca60f5232"},
    {"file into slot 1", "33032:f7fa469ebc22de86"},
    {"average into slot 2", "31969:4f58f322bf846770"},
    {"average into slot 1", "30908:bd594cb452baf97b"},
    {"files into both slots", "33027:d2a14a05081d423"},
    {"file SIMPLE_L1", "478:1329c36fad7c5554"},
    {"file EQ_FULL", "10781:ed5e1dbd0a4cb041"},
    {"file PROFILE", "2672:2af4bdae6933dff4"},
    {"file HC_BASE", "699:1bb1643e4c3b6675"},
    {"file CROSSFEED", "811:ac2b18b4c358421d"},
    {"file POSTDSPEQ", "554:1a532192d2a04fbd"},
    {"file FULL_STATE", "9184:69c0d9d4deff4e66"},
    {"file QUOZ_FULL_PRESET", "17690:255f113a4470faf2"},
    {"file MACRO_PRESET", "2994:763e3555b03f702e"},
    {"file MOOD_PRESET", "20374:c4088f2f966d869c"},
    {"file META_PRESET", "21657:f2d0ebee7201794a"},
    {"loaded SIMPLE_L1", "32189:356acc849854fb21"},
    {"loaded EQ_FULL", "33253:9f2cd0a4fe9d701"},
    {"loaded PROFILE", "33256:cb7edf33b585891e"},
    {"loaded HC_BASE", "32173:349dc8e69e8d854a"},
    {"loaded CROSSFEED", "32191:840cce329636664f"},
    {"loaded POSTDSPEQ", "32194:2e2b021c4e33e041"},
    {"loaded FULL_STATE", "32193:d4832e50dfd4d6c3"},
    {"loaded QUOZ_FULL_PRESET", "33285:404de6347cabdf49"},
    {"loaded MACRO_PRESET", "32194:91956c9ca7fd1aa2"},
    {"loaded MOOD_PRESET", "33271:d2c438b3c8ad87ba"},
    {"loaded META_PRESET", "33614:964238ae993c179f"},
    {"host restore", "33614:964238ae993c179f"},
    {"factory reset", "32402:39885a532a5927cb"},
};
} // namespace

TEST_F(StateBytes, AScriptedSessionStoresWhatItStoredBefore)
{
    const char* const kinds[] = {"SIMPLE_L1",    "EQ_FULL",     "PROFILE",    "HC_BASE",
                                 "CROSSFEED",    "POSTDSPEQ",   "FULL_STATE", "QUOZ_FULL_PRESET",
                                 "MACRO_PRESET", "MOOD_PRESET", "META_PRESET"};
    settle();
    record("start", blobDigest());
    setAll(idsOfKind("META_PRESET"), 0.3f);
    record("host changes", blobDigest());

    chooseFile(0, profileOf("Home Test", "User/Home Test [id=anon-7].csv", 10.0f));
    record("file into slot 1", blobDigest());
    chooseAverage(1, "avg-f-20", profileOf("Women 20-29", {}, 4.0f));
    record("average into slot 2", blobDigest());
    chooseAverage(0, "avg-m-60", profileOf("Men 60-69", {}, 7.0f));
    record("average into slot 1", blobDigest());
    chooseFile(1, profileOf("Office", "User/Office [id=anon-9].csv", 20.0f));
    chooseFile(0, profileOf("Clinic", "Server/synced/Clinic [id=srv-cd34].csv", 15.0f));
    record("files into both slots", blobDigest());

    std::map<juce::String, juce::File> files;
    for (const char* kind : kinds)
    {
        files[kind] = writeKind(kind);
        record(juce::String("file ") + kind, fileDigest(files[kind]));
    }

    auto& p = makePanel();
    p.keepOpenAfterLoad = true;
    p.loadPresetList();
    for (const char* kind : kinds)
    {
        SCOPED_TRACE(kind);
        setAll(idsOfKind(kind), 0.8f);
        chooseFile(0, profileOf("Bass", "Factory/bass.csv", 3.0f));
        chooseAverage(1, "avg-m-60", profileOf("Men 60-69", {}, 7.0f));
        ASSERT_TRUE(p.loadPresetInfo(recordNamed(juce::String("Bytes ") + kind)));
        settle();
        record(juce::String("loaded ") + kind, blobDigest());
    }

    juce::MemoryBlock saved;
    processor->getStateInformation(saved);
    chooseFile(1, profileOf("Warm", "Factory/Deep/Level2/Warm.csv", 9.0f));
    processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    settle();
    record("host restore", blobDigest());

    p.performFactoryReset();
    settle();
    record("factory reset", blobDigest());

    tessaly::test::expectDigests(digests, expectedDigests);
}

TEST(StateDigest, AStateBlobNamingTheHomeDigestsAlikeWhereverTheHomeLies)
{
    // As with TMPDIR set or not: the same state in homes whose paths differ in length.
    const auto digestIn = [](const juce::String& root, const juce::String& name = "Ann") {
        juce::XmlElement state("STATE");
        state.setAttribute("profile", root + "/home/Music/corvane/shared/lib/profile/User/" + name + ".csv");
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary(state, blob);
        return tessaly::test::digestOf(blob, juce::File(root));
    };
    const auto plain = digestIn("/tmp/tessaly_home_0123456789abcdef0123456789abcdef");
    EXPECT_EQ(digestIn("/tmp/tt-xyz/tessaly_home_0123456789abcdef0123456789abcdef"), plain);
    EXPECT_EQ(digestIn("/run/user/1000/tessaly_home_ab"), plain);
    EXPECT_NE(digestIn("/run/user/1000/tessaly_home_ab", "Bob"), plain) << "another state still digests otherwise";
}
