// The graph-layout text: its writer, its tag scanner and attribute readers, the element presets
// embed, and applying an element to the state and the settings file.

#include "tests/presets/browser/BrowserTestSupport.h"

#include "common/BoundedParse.h"
#include "services/presets/GraphLayout.h"
#include "services/presets/GraphLayoutScanner.h"

#include <climits>

using namespace browsertest;
using namespace GraphLayout;

namespace
{
// Follows layout text both ways: from a state to its written form, and from text through the
// scanner and attribute readers to what is stored. The plain tests call the writer, scanner and
// readers directly. The GraphLayoutStore tests go through a processor: apply wraps a text in a
// preset root, hands it to Store::applyLayoutElement and parses what was stored, so their checks
// see the result of the whole round trip. State property and settings entry share one key,
// keyOf(mode), and each mode has its own.
std::vector<detail::Element> scanAll(const std::string& text)
{
    std::vector<detail::Element> tags;
    detail::Scanner scanner(text);
    detail::Element element;
    // The same element is filled again on each call, so a copy must go into the list before the
    // next one.
    while (scanner.next(element))
        tags.push_back(element);
    return tags;
}

// Builds a tag by hand with a single attribute, so the attribute readers are tested on the value
// alone, without the scanner in between.
detail::Element tagWith(const char* name, const char* value)
{
    detail::Element element;
    element.name = "Graph";
    element.attributes.emplace_back(name, value);
    return element;
}

class GraphLayoutStore : public BrowserFixture
{
protected:
    // A property that was never set gives an empty string, which the tests take as nothing stored.
    juce::String storedText(PanelMode mode) { return mainTree().state.getProperty(keyOf(mode)).toString(); }

    juce::String settingsText(PanelMode mode)
    {
        // A new PropertiesFile loads from disk, so this sees only what has really been written to
        // the file.
        juce::PropertiesFile settings(Store::getSettingsFile(), Store::createPropertiesOptions());
        return settings.getValue(keyOf(mode));
    }

    /** Applies a layout text (given inside a preset root) and reads the stored layout back. */
    bool apply(const juce::String& layoutText, PanelMode mode, GraphLayoutState& stored)
    {
        // False can come from any of three stages: XML that does not parse, an element that is
        // refused, or stored text that does not read back. Root stays owned here; the store only
        // gets a plain pointer.
        auto root = BoundedParse::parseXml("<GRAPHS_PRESET>" + layoutText + "</GRAPHS_PRESET>");
        if (root == nullptr)
            return false;
        if (!Store::applyLayoutElement(mainTree(), mode, root.get()))
            return false;
        return parse(storedText(mode).toStdString(), stored);
    }
};
} // namespace

TEST(GraphLayoutText, IsWrittenInItsFixedShape)
{
    GraphLayoutState state;
    state.mode = PanelMode::Split;
    state.pinned = true;
    state.macro = MacroLayout::HeroOverBandsFullColumn;
    // The fields are kind, region, userPlaced, locked, weight and lockedPx. The mobile graph is
    // not written at all. lockedPx appears only when the graph is locked and the value is not 0,
    // so the waveform (locked, 0) and the loudness (unlocked, 250) both go without it. Weights
    // keep four significant digits: 123456 becomes 1.235e+05.
    state.graphs = {{GraphKind::Spectrum, GraphRegion::Column, true, true, 1.0f, 250},
                    {GraphKind::Mobile, GraphRegion::Hero, false, false, 1.0f, 0},
                    {GraphKind::Waveform, GraphRegion::Bands, false, true, 0.5f, 0},
                    {GraphKind::Loudness, GraphRegion::Stack, false, false, 123456.0f, 250}};
    // The writer puts out a negative px as it is; it is applying a layout that drops such a
    // divider.
    state.dividers = {{MacroLayout::Stack, DividerId::BandHeight, -3}};
    EXPECT_EQ(
        serialize(state),
        "<GraphLayout version=\"1\" mode=\"split\" pinned=\"1\" macro=\"hero-over-bands-full-column\">\n"
        "  <Graph kind=\"spectrum\" region=\"column\" userPlaced=\"1\" locked=\"1\" lockedPx=\"250\" weight=\"1\"/>\n"
        "  <Graph kind=\"waveform\" region=\"bands\" userPlaced=\"0\" locked=\"1\" weight=\"0.5\"/>\n"
        "  <Graph kind=\"loudness\" region=\"stack\" userPlaced=\"0\" locked=\"0\" weight=\"1.235e+05\"/>\n"
        "  <Divider macro=\"stack\" id=\"bandHeight\" px=\"-3\"/>\n"
        "</GraphLayout>\n");

    // With its only graph left out, this state must give the very text of the default, which keeps
    // separate opening and closing tags even when empty.
    GraphLayoutState mobileOnly;
    mobileOnly.graphs = {{GraphKind::Mobile, GraphRegion::Hero, false, false, 1.0f, 0}};
    EXPECT_EQ(serialize(mobileOnly), defaultLayoutText(PanelMode::Full));
    EXPECT_EQ(defaultLayoutText(PanelMode::Full),
              "<GraphLayout version=\"1\" mode=\"full\" pinned=\"0\" macro=\"hero-column-bands\">\n</GraphLayout>\n");

    // Enum values outside their range do not stop the writer: the mode falls back to full, while
    // the macro and the divider id become empty strings.
    GraphLayoutState outOfRange;
    outOfRange.macro = static_cast<MacroLayout>(5);
    outOfRange.mode = static_cast<PanelMode>(7);
    outOfRange.dividers = {{MacroLayout::HeroColumnBands, static_cast<DividerId>(2), 10}};
    EXPECT_EQ(serialize(outOfRange), "<GraphLayout version=\"1\" mode=\"full\" pinned=\"0\" macro=\"\">\n"
                                     "  <Divider macro=\"hero-column-bands\" id=\"\" px=\"10\"/>\n"
                                     "</GraphLayout>\n");
}

TEST(GraphLayoutText, TheScannerDeliversAFlatStreamOfTags)
{
    const auto tags = scanAll("<?xml version=\"1.0\"?><!-- a comment -->\n"
                              "<GraphLayout version=\"1\" mode='split'>\n"
                              "  <Graph kind=\"spectrum\" weight=1 />\n"
                              "  < >\n"
                              "</GraphLayout>");
    // Of the six pieces of markup three are delivered: the declaration, the comment and the
    // nameless tag give no element. The assertion is fatal because the lines below index into the
    // list.
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].name, "GraphLayout");
    // Nesting is not part of the stream; a reader learns where an element ends from the closing
    // and selfClosing flags.
    EXPECT_FALSE(tags[0].closing);
    EXPECT_FALSE(tags[0].selfClosing);
    ASSERT_EQ(tags[0].attributes.size(), 2u);
    // Values in single quotes are read just like those in double quotes.
    EXPECT_EQ(tags[0].attributes[1], std::make_pair(std::string("mode"), std::string("split")));
    EXPECT_EQ(tags[1].name, "Graph");
    EXPECT_TRUE(tags[1].selfClosing);
    ASSERT_EQ(tags[1].attributes.size(), 1u); // weight=1 and its 1 are not delivered
    EXPECT_EQ(tags[1].attributes[0].first, "kind");
    EXPECT_EQ(tags[2].name, "GraphLayout");
    EXPECT_TRUE(tags[2].closing);

    // An unterminated tag ends the scan after the tags before it.
    EXPECT_EQ(scanAll("<A x=\"1\"/><B y=\"2\"").size(), 1u);
}

TEST(GraphLayoutText, AttributesReadByTheirRules)
{
    struct BoolCase
    {
        const char* value;
        bool expected;
    };
    // Only the exact spellings true and 1 count as true; the comparison minds the case.
    for (const auto& c : {BoolCase{"true", true}, BoolCase{"1", true}, BoolCase{"TRUE", false}, BoolCase{"yes", false},
                          BoolCase{"0", false}})
        EXPECT_EQ(detail::attributeBool(tagWith("locked", c.value), "locked", false), c.expected) << c.value;
    // The fallback is what a missing attribute gives.
    EXPECT_TRUE(detail::attributeBool(tagWith("other", "1"), "locked", true));

    struct IntCase
    {
        const char* value;
        int expected;
    };
    // 42 is the fallback, chosen apart from 0 so the two outcomes can be told: an empty value
    // gives 42, but text without a leading number gives 0. Digits are read up to the first other
    // character, so 12px is 12, and numbers beyond int stop at its ends, as 2147483648 does at
    // INT_MAX.
    for (const auto& c : {IntCase{"", 42}, IntCase{"-5", -5}, IntCase{"12px", 12}, IntCase{"px", 0}, IntCase{"  7", 7},
                          IntCase{"+8", 8}, IntCase{"99999999999", INT_MAX}, IntCase{"-99999999999", INT_MIN},
                          IntCase{"2147483648", INT_MAX}})
        EXPECT_EQ(detail::attributeInt(tagWith("px", c.value), "px", 42), c.expected) << c.value;
    EXPECT_EQ(detail::attributeInt(tagWith("other", "3"), "px", 42), 42);

    // Starting from Split shows that a failed lookup leaves the caller's mode untouched, while a
    // match overwrites it. Group ids are matched with their case.
    PanelMode mode = PanelMode::Split;
    EXPECT_FALSE(Store::modeForGroupId("graphs_full", mode));
    EXPECT_EQ(mode, PanelMode::Split);
    EXPECT_TRUE(Store::modeForGroupId("GRAPHS_FULL", mode));
    EXPECT_EQ(mode, PanelMode::Full);
    EXPECT_TRUE(Store::isGraphsGroupId("GRAPHS_SPLIT"));
    EXPECT_FALSE(Store::isGraphsGroupId("graphs_split"));
}

TEST_F(GraphLayoutStore, AppliedLayoutsFollowTheVocabularyAndTheirDefaults)
{
    struct Case
    {
        const char* label;
        juce::String text;
        // Returns void because the fatal assertions used inside the checks need that.
        std::function<void(const GraphLayoutState&)> check;
    };
    auto graphs = [](const juce::String& inner) {
        return "<GraphLayout version=\"1\" mode=\"full\" pinned=\"1\" macro=\"stack\">" + inner + "</GraphLayout>";
    };
    const std::vector<Case> cases = {
        {"two graphs of one kind: the first counts",
         graphs("<Graph kind=\"spectrum\" region=\"column\"/><Graph kind=\"spectrum\" region=\"bands\"/>"),
         [](const GraphLayoutState& s) {
             ASSERT_EQ(s.graphs.size(), 1u);
             EXPECT_EQ(s.graphs[0].region, GraphRegion::Column);
         }},
        {"kind mobile and unknown kinds are dropped, an unknown region is hero",
         graphs("<Graph kind=\"mobile\"/><Graph kind=\"radar\"/><Graph kind=\"metering\" region=\"sky\"/>"),
         [](const GraphLayoutState& s) {
             ASSERT_EQ(s.graphs.size(), 1u);
             EXPECT_EQ(s.graphs[0].kind, GraphKind::Metering);
             EXPECT_EQ(s.graphs[0].region, GraphRegion::Hero);
         }},
        {"weights that are not finite numbers above 0 read as 1",
         graphs("<Graph kind=\"spectrum\" weight=\"0\"/><Graph kind=\"waveform\" weight=\"-2\"/>"
                "<Graph kind=\"loudness\" weight=\"inf\"/><Graph kind=\"metering\" weight=\"nan\"/>"
                "<Graph kind=\"spectrogram\" weight=\"1e999\"/><Graph kind=\"vectorscope\" weight=\"2.5\"/>"),
         [](const GraphLayoutState& s) {
             // A bad weight does not cost the graph its place: all six stay, and 1e999, too large
             // for a float, is treated like inf.
             ASSERT_EQ(s.graphs.size(), 6u);
             for (size_t i = 0; i < 5; ++i)
                 EXPECT_EQ(s.graphs[i].weight, 1.0f) << i;
             EXPECT_EQ(s.graphs[5].weight, 2.5f);
         }},
        {"lockedPx only when locked, never negative, held at the end of int",
         graphs("<Graph kind=\"spectrum\" locked=\"true\" lockedPx=\"-20\"/>"
                "<Graph kind=\"waveform\" locked=\"yes\" lockedPx=\"300\"/>"
                "<Graph kind=\"loudness\" locked=\"1\" lockedPx=\"99999999999\"/>"),
         [](const GraphLayoutState& s) {
             // A lockedPx of -20 becomes 0 but the lock stays. The value yes is not a true one, so
             // the second graph is unlocked and its 300 is ignored.
             ASSERT_EQ(s.graphs.size(), 3u);
             EXPECT_TRUE(s.graphs[0].locked);
             EXPECT_EQ(s.graphs[0].lockedPx, 0);
             EXPECT_FALSE(s.graphs[1].locked);
             EXPECT_EQ(s.graphs[1].lockedPx, 0);
             EXPECT_EQ(s.graphs[2].lockedPx, INT_MAX);
         }},
        {"dividers need a known macro and id and a px of at least 0; the later px wins",
         graphs(
             "<Divider id=\"columnWidth\" px=\"5\"/><Divider macro=\"stack\" id=\"columnWidth\" px=\"-1\"/>"
             "<Divider macro=\"stack\" id=\"columnWidth\" px=\"10\"/><Divider macro=\"stack\" id=\"columnWidth\" px=\"20\"/>"
             "<Divider macro=\"stack\" id=\"bandHeight\" px=\"30\"/>"),
         [](const GraphLayoutState& s) {
             // Five tags leave two dividers: the first has no macro and the second a negative px.
             // The 20 then replaces the 10 in the same entry, which keeps its place ahead of
             // bandHeight.
             ASSERT_EQ(s.dividers.size(), 2u);
             EXPECT_EQ(s.dividers[0].px, 20);
             EXPECT_EQ(s.dividers[1].id, DividerId::BandHeight);
         }},
        {"a self-closing layout is stored empty", "<GraphLayout version=\"1\" pinned=\"1\" macro=\"odd\"/>",
         [](const GraphLayoutState& s) {
             // Attributes are read even without a body, and the unknown macro odd falls back to
             // HeroColumnBands. The text names no mode, which does no harm since the caller
             // supplies it.
             EXPECT_TRUE(s.pinned);
             EXPECT_EQ(s.macro, MacroLayout::HeroColumnBands);
             EXPECT_TRUE(s.graphs.empty());
         }},
    };
    // The cases share one processor, and each apply overwrites the layout the previous case stored
    // for Full.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        GraphLayoutState stored;
        ASSERT_TRUE(apply(c.text, PanelMode::Full, stored));
        // A fatal assertion in a check leaves only that lambda, so the remaining cases still run;
        // a failed apply ends the whole test.
        c.check(stored);
    }
}

TEST_F(GraphLayoutStore, TheModeComesFromTheCallerAndBothCopiesAreKept)
{
    // The layout claims mode full but is applied as Split, and it sits inside a root other than
    // the one apply uses.
    auto meta = BoundedParse::parseXml(
        "<GRAPH_LAYOUT_SPLIT><GraphLayout version=\"1\" mode=\"full\" pinned=\"0\" macro=\"stack\">"
        "<Graph kind=\"waveform\"/></GraphLayout></GRAPH_LAYOUT_SPLIT>");
    ASSERT_TRUE(Store::applyLayoutElement(mainTree(), PanelMode::Split, meta.get()));
    const auto text = storedText(PanelMode::Split);
    EXPECT_TRUE(text.startsWith("<GraphLayout version=\"1\" mode=\"split\""));
    // The settings file keeps a layout as an element of its own, so its line ends are JUCE's.
    GraphLayoutState fromState, fromSettings;
    ASSERT_TRUE(parse(text.toStdString(), fromState));
    ASSERT_TRUE(parse(settingsText(PanelMode::Split).toStdString(), fromSettings));
    EXPECT_EQ(serialize(fromSettings), serialize(fromState));
    // The mode named in the text has no say in the slot either: Full stays empty.
    EXPECT_TRUE(storedText(PanelMode::Full).isEmpty());

    // A root that is a layout spelled in lower case is found, then not read: nothing is stored.
    auto lower = BoundedParse::parseXml("<graphlayout version=\"1\" mode=\"full\"/>");
    EXPECT_FALSE(Store::applyLayoutElement(mainTree(), PanelMode::Full, lower.get()));
    auto none = BoundedParse::parseXml("<GRAPHS_PRESET><Other/></GRAPHS_PRESET>");
    EXPECT_FALSE(Store::applyLayoutElement(mainTree(), PanelMode::Full, none.get()));
    EXPECT_FALSE(Store::applyLayoutElement(mainTree(), PanelMode::Full, nullptr));
    // All three refusals were aimed at Full, which nothing in this test has filled, so empty text
    // in both places shows that a refused element leaves no trace.
    EXPECT_TRUE(storedText(PanelMode::Full).isEmpty());
    EXPECT_TRUE(settingsText(PanelMode::Full).isEmpty());

    Store::clearUserDefault(PanelMode::Split);
    // settingsText opens the file anew, so an empty value means the removal has reached the disk.
    EXPECT_TRUE(settingsText(PanelMode::Split).isEmpty());
}

TEST_F(GraphLayoutStore, PresetsEmbedTheStateLayoutOrTheDefault)
{
    struct Case
    {
        const char* label;
        // A void value stands for a property that is absent, which the loop brings about by
        // removing it instead of setting it.
        juce::var stored;
        juce::String expectedMode;
        int graphs;
    };
    // Two graphs of one kind would shrink to one if the layout were parsed and written again;
    // finding both in the element shows that the stored XML is embedded unchanged.
    const juce::String split = "<GraphLayout version=\"1\" mode=\"split\" pinned=\"0\" macro=\"stack\">"
                               "<Graph kind=\"spectrum\"/><Graph kind=\"spectrum\"/></GraphLayout>";
    for (const auto& c :
         {Case{"nothing stored", juce::var(), "split", 0}, Case{"another root", "<Other mode=\"split\"/>", "split", 0},
          Case{"not XML", "<GraphLayout", "split", 0}, Case{"a layout, carried over as it is", split, "split", 2}})
    {
        if (c.stored.isVoid())
            mainTree().state.removeProperty(keyOf(PanelMode::Split), nullptr);
        else
            mainTree().state.setProperty(keyOf(PanelMode::Split), c.stored, nullptr);
        // An element comes back in each case: a missing property, a foreign root and broken XML
        // all give the empty default for the mode asked for.
        const auto element = Store::createLayoutElement(mainTree(), PanelMode::Split);
        ASSERT_NE(element, nullptr) << c.label;
        EXPECT_EQ(element->getTagName(), "GraphLayout") << c.label;
        EXPECT_EQ(element->getStringAttribute("mode"), c.expectedMode) << c.label;
        EXPECT_EQ(element->getNumChildElements(), c.graphs) << c.label;
    }
}
