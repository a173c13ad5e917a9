// Blobs from outside: empty, truncated, random, wrong roots, hostile values. None may crash,
// none may change a tree unless it holds a readable state, and the processor keeps working.

#include "common/BoundedParse.h"
#include "processor/ParameterRouter.h"
#include "processor/ProcessorStateBlob.h"
#include "tests/processor/state/StateTestSupport.h"

#include <cmath>
#include <limits>
#include <random>

using namespace statetest;

namespace
{

class HostileBlobs : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        processor->getMainTree().getParameter("drive")->setValueNotifyingHost(0.42f);
        processor->getCrossfeedTree()->getParameter("cf_cutoff")->setValueNotifyingHost(0.33f);
        realBlob = blobOf(*processor);
        load(*processor, realBlob); // settle the one-off stamps
        pumpMessages();
        baseline = pictureOf(*processor);
    }

    void expectUnchangedAndUsable()
    {
        expectSamePicture(baseline, pictureOf(*processor));
        const auto& history = processor->getProductStateHistory();
        EXPECT_EQ(history.rows.size(), 1u);
        EXPECT_EQ(processor->stateRestoreDepth.load(), 0);
    }

    void loadBytes(const void* data, size_t size) { processor->setStateInformation(data, static_cast<int>(size)); }

    juce::MemoryBlock realBlob;
    Picture baseline;
};

TEST_F(HostileBlobs, EmptyAndNullDataChangeNothing)
{
    processor->setStateInformation(nullptr, 0);
    processor->setStateInformation(nullptr, 100);
    const char one = 'V';
    loadBytes(&one, 1);
    processor->setStateInformation(&one, -5);
    expectUnchangedAndUsable();
}

TEST_F(HostileBlobs, EveryTruncationOfARealBlobParsesToNothing)
{
    const auto* bytes = static_cast<const char*>(realBlob.getData());
    const int size = static_cast<int>(realBlob.getSize());
    // The zero byte at the end is the only part that may go missing.
    for (int length = 0; length < size - 1; ++length)
    {
        const auto parsed = ProcessorStateBlob::parse(bytes, length);
        ASSERT_FALSE(parsed.recognised) << "length " << length << " of " << size << ": ..."
                                        << std::string(bytes + juce::jmax(8, length - 40), bytes + length);
    }
    EXPECT_TRUE(ProcessorStateBlob::parse(bytes, size - 1).recognised);
    EXPECT_TRUE(ProcessorStateBlob::parse(bytes, size).recognised);
}

TEST_F(HostileBlobs, TruncatedBlobsLeaveTheProcessorAsItWas)
{
    const int size = static_cast<int>(realBlob.getSize());
    for (int length = 0; length < size - 1; length += 211)
        loadBytes(realBlob.getData(), static_cast<size_t>(length));
    for (int length = juce::jmax(0, size - 12); length < size - 1; ++length)
        loadBytes(realBlob.getData(), static_cast<size_t>(length));
    expectUnchangedAndUsable();
}

TEST_F(HostileBlobs, RandomBytesAndDamagedBinaryTreesChangeNothing)
{
    std::mt19937 random(1234);
    std::vector<uint8_t> bytes;
    for (int round = 0; round < 300; ++round)
    {
        bytes.resize(static_cast<size_t>(random() % 600 + 1));
        for (auto& b : bytes)
            b = static_cast<uint8_t>(random());
        if (round % 3 == 0 && bytes.size() > 8)
        {
            // The binary XML header with garbage behind it, or a huge declared length.
            const uint32_t magic = 0x21324356, length = round % 2 == 0 ? 0xffffffffu : 0x7fffffffu;
            std::memcpy(bytes.data(), &magic, 4);
            std::memcpy(bytes.data() + 4, &length, 4);
        }
        ASSERT_FALSE(ProcessorStateBlob::parse(bytes.data(), static_cast<int>(bytes.size())).recognised);
    }

    // A real binary ValueTree, cut or with its counts made huge.
    juce::MemoryOutputStream stream;
    processor->getMainTree().copyState().writeToStream(stream);
    const auto tree = stream.getMemoryBlock();
    for (size_t length = 1; length < tree.getSize(); length += 7)
        EXPECT_FALSE(BoundedParse::isWellFormedBinaryValueTree(tree.getData(), length)) << length;
    EXPECT_TRUE(BoundedParse::isWellFormedBinaryValueTree(tree.getData(), tree.getSize()));
    const uint8_t hugeCounts[] = {'P', 0, 0x84, 0xff, 0xff, 0xff, 0x7f};
    EXPECT_FALSE(BoundedParse::isWellFormedBinaryValueTree(hugeCounts, sizeof(hugeCounts)));
    const uint8_t hugeChildren[] = {'P', 0, 0, 0x84, 0xff, 0xff, 0xff, 0x7f};
    EXPECT_FALSE(BoundedParse::isWellFormedBinaryValueTree(hugeChildren, sizeof(hugeChildren)));
    // Found by fuzzing: a size prefix inside an array that runs past the array's end.
    juce::MemoryOutputStream nested;
    ASSERT_TRUE(juce::Base64::convertFromBase64(nested, "XVEAAQV3AAEEBwEBAQQHAQEBBAcBAQEm"));
    EXPECT_FALSE(BoundedParse::isWellFormedBinaryValueTree(nested.getData(), nested.getDataSize()));
    const uint8_t hugeBinary[] = {'P', 0, 1, 'a', 0, 0x84, 0xff, 0xff, 0xff, 0x7f, 8, 0};
    EXPECT_FALSE(BoundedParse::isWellFormedBinaryValueTree(hugeBinary, sizeof(hugeBinary)));

    for (size_t length = 1; length < tree.getSize(); length += 97)
        loadBytes(tree.getData(), length);
    loadBytes(hugeCounts, sizeof(hugeCounts));
    expectUnchangedAndUsable();
}

TEST_F(HostileBlobs, XmlWithAWrongRootOrHostileStructureChangesNothing)
{
    const char* documents[] = {
        "<Foo a=\"1\"/>",
        "<ONYRLimiterState/>",
        "<ONYRLimiterState><Other/></ONYRLimiterState>",
        "<!DOCTYPE a [<!ENTITY x \"xxxxxxxx\">]><Parameters><PARAM id=\"drive\" value=\"&x;\"/></Parameters>",
        "<ONYRLimiterState><Parameters>",
        "not xml at all",
    };
    for (const char* text : documents)
    {
        juce::MemoryBlock blob;
        juce::MemoryOutputStream out(blob, false);
        out.writeInt(0x21324356);
        out.writeInt(static_cast<int>(std::strlen(text)));
        out.write(text, std::strlen(text));
        out.writeByte(0);
        out.flush();
        load(*processor, blob);
    }

    // Nesting far deeper than any state: refused before parsing.
    juce::String deep;
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";
    EXPECT_TRUE(BoundedParse::checkXml(deep).failed());
    juce::String disguised;
    for (int i = 0; i < 100; ++i)
        disguised << "<a b=\"/>\"><![CDATA[</a></a>]]><!-- </a> -->";
    EXPECT_TRUE(BoundedParse::checkXml(disguised).failed());
    juce::MemoryBlock deepBlob;
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("x"), deepBlob);
    {
        juce::MemoryOutputStream out;
        const auto utf8 = deep.toStdString();
        out.writeInt(0x21324356);
        out.writeInt(static_cast<int>(utf8.size()));
        out.write(utf8.data(), utf8.size());
        out.writeByte(0);
        load(*processor, out.getMemoryBlock());
    }
    expectUnchangedAndUsable();
}

// A property over mutated binary trees: whatever the processor accepts, it saves in a form that
// it accepts again and that gives back the same state, so a project never loses its settings
// the second time it is opened. Names that XML cannot carry are refused when read.
TEST_F(HostileBlobs, EveryAcceptedBinaryTreeSavesAStateThatLoadsBackTheSame)
{
    juce::MemoryOutputStream stream;
    processor->getMainTree().copyState().writeToStream(stream);
    const auto tree = stream.getMemoryBlock();
    const auto* original = static_cast<const uint8_t*>(tree.getData());

    std::mt19937 random(66);
    int accepted = 0;
    for (int round = 0; round < 200; ++round)
    {
        std::vector<uint8_t> bytes(original, original + tree.getSize());
        const int flips = 1 + static_cast<int>(random() % 3);
        for (int f = 0; f < flips; ++f)
        {
            const auto at = random() % bytes.size();
            // Bytes outside ASCII, control characters and XML's own delimiters, or anything.
            const uint8_t choices[] = {0x80, 0xc3, 0xff, 0x01, '<', '"', ' ', '&', static_cast<uint8_t>(random())};
            bytes[at] = choices[random() % sizeof(choices)];
        }
        if (!ProcessorStateBlob::parse(bytes.data(), static_cast<int>(bytes.size())).recognised)
            continue;
        ++accepted;

        loadBytes(bytes.data(), bytes.size());
        // The router's stored text is rewritten from the router itself when the state is saved
        // (a damaged text is not taken over), so the router is compared, not that text.
        auto loaded = pictureOf(*processor);
        loaded.properties.erase("main/macro_router_state");
        const auto router = processor->getParameterRouter()->saveToValueTree();
        const auto saved = blobOf(*processor);
        ASSERT_TRUE(ProcessorStateBlob::parse(saved.getData(), static_cast<int>(saved.getSize())).recognised)
            << "round " << round << ": the saved state is refused";
        load(*processor, saved);
        auto reloaded = pictureOf(*processor);
        reloaded.properties.erase("main/macro_router_state");
        expectSamePicture(loaded, reloaded);
        EXPECT_TRUE(processor->getParameterRouter()->saveToValueTree().isEquivalentTo(router));
        if (HasFailure())
            FAIL() << "round " << round;
    }
    EXPECT_GT(accepted, 20) << "too few mutations were readable to show anything";

    // A type or property name that XML cannot carry is refused when read.
    for (const char* name : {"bad name", "caf\xc3\xa9", "x<y", "9lives"})
    {
        juce::ValueTree bad("Parameters");
        bad.setProperty(name, 1, nullptr);
        bad.appendChild(juce::ValueTree("PARAM"), nullptr);
        juce::MemoryOutputStream badBytes;
        bad.writeToStream(badBytes);
        EXPECT_FALSE(ProcessorStateBlob::parse(badBytes.getData(), static_cast<int>(badBytes.getDataSize())).recognised)
            << name;
    }
}

// The product's own largest state: every router slot of every knob and toggle assigned, with
// long curves and long names, kept (escaped) inside the blob. It reads at once, far inside the
// parser's bounds.
TEST_F(HostileBlobs, TheLargestRealStateReadsQuicklyAndWhole)
{
    auto* router = processor->getParameterRouter();
    std::vector<ParameterRouter::Breakpoint> curve;
    for (int k = 0; k <= 32; ++k)
        curve.push_back(
            {static_cast<float>(k) / 32.0f, 0.123456f * static_cast<float>(k % 7), static_cast<uint8_t>(k % 2)});
    const auto& registry = router->getRegistry();
    size_t next = 0;
    const auto fill = [&](auto& banks) {
        for (auto& bank : banks)
            for (auto& slot : bank)
                slot = {registry[next++ % registry.size()].paramID, true, curve};
    };
    fill(router->macroSlots);
    fill(router->toggleSlots);
    for (auto& name : router->macroNames)
        name = juce::String::repeatedString("Name \"with\" <marks> & more ", 4);
    const auto routing = router->saveToValueTree();
    const auto blob = blobOf(*processor);

    const auto parsed = ProcessorStateBlob::parse(blob.getData(), static_cast<int>(blob.getSize()));
    ASSERT_TRUE(parsed.recognised);

    // Quick by its work, not a clock: its escaped router text costs JUCE's attribute reader far
    // less than the parser allows.
    const auto text = parsed.main.getProperty("macro_router_state").toString();
    juce::XmlElement holder("x");
    holder.setAttribute("v", text);
    const auto written = holder.toString();
    const auto references = static_cast<juce::int64>(written.length() - written.replace("&", "").length());
    EXPECT_LT(references * static_cast<juce::int64>(written.getNumBytesAsUTF8()),
              BoundedParse::maxAttributeEntityWork / 16)
        << references << " references in " << written.getNumBytesAsUTF8() << " bytes";

    router->loadBuiltInDefaults();
    load(*processor, blob);
    EXPECT_TRUE(processor->getParameterRouter()->saveToValueTree().isEquivalentTo(routing));
}

TEST_F(HostileBlobs, OutOfRangeAndNonFiniteValuesAreClampedOrDefaulted)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(realBlob.getData(), static_cast<int>(realBlob.getSize()));
    ASSERT_NE(xml, nullptr);
    auto* main = xml->getChildByName("Parameters");
    auto* crossfeed = xml->getChildByName("CrossfeedState");
    auto setValue = [](juce::XmlElement* tree, const char* id, const juce::String& value) {
        for (auto* param : tree->getChildIterator())
            if (param->getStringAttribute("id") == id)
                param->setAttribute("value", value);
    };
    setValue(main, "drive", "1e30");
    setValue(main, "typeLimiter2Slot1", "nan");
    setValue(main, "macro_knob_0", "-inf");
    setValue(crossfeed, "cf_cutoff", "-5");
    setValue(crossfeed, "cf_width", "banana");
    juce::MemoryBlock hostile;
    juce::AudioProcessor::copyXmlToBinary(*xml, hostile);
    load(*processor, hostile);

    auto& mainTree = processor->getMainTree();
    EXPECT_FLOAT_EQ(mainTree.getParameter("drive")->getValue(), 1.0f);
    for (const char* id : {"typeLimiter2Slot1", "macro_knob_0"})
    {
        auto* parameter = mainTree.getParameter(id);
        ASSERT_NE(parameter, nullptr) << id;
        EXPECT_NEAR(parameter->getValue(), parameter->getDefaultValue(), 1.0e-6f) << id;
    }
    EXPECT_FLOAT_EQ(processor->getCrossfeedTree()->getParameter("cf_cutoff")->getValue(), 0.0f);
    for (auto* parameter : processor->getParameters())
        EXPECT_TRUE(std::isfinite(parameter->getValue()));
    for (auto* tree : treesOf(*processor))
        for (const auto& child : tree->state)
        {
            if (child.hasType("PARAM"))
            {
                EXPECT_TRUE(std::isfinite(static_cast<double>(child.getProperty("value"))));
            }
        }

    // Still a working processor: it saves, reloads and processes audio.
    load(*processor, blobOf(*processor));
    processor->setRateAndBufferSizeDetails(44100.0, 128);
    processor->prepareToPlay(44100.0, 128);
    juce::AudioBuffer<float> buffer(2, 128);
    buffer.clear();
    buffer.setSample(0, 0, 0.5f);
    juce::MidiBuffer midi;
    processor->processBlock(buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 128; ++n)
            EXPECT_TRUE(std::isfinite(buffer.getSample(c, n)));
    processor->releaseResources();
}

} // namespace
