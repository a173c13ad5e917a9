// The colour texts, the seed objects and the colour theme file of the colour editor.

#include "common/StoredFile.h"
#include "tests/ui/theme/ColorPanelTestSupport.h"
#include "ui/theme/ThemeColourText.h"

#include <sys/stat.h>

#include <chrono>

namespace
{
using namespace tessaly::test;

// The accepted forms are six or eight hex digits after at most one "#" or "0x" prefix, with blanks
// ignored wherever they stand, even between digits.
TEST(ParseCssHex, AcceptsSixAndEightDigitsWithOnePrefixAndAnyBlanks)
{
    struct Case
    {
        const char* text;
        juce::uint32 argb;
    };
    // The expected values are in JUCE's ARGB order, so the last pair of an eight-digit text moves
    // to the front: "#ABCDEF80" becomes 0x80ABCDEF. Six digits get the alpha FF.
    const Case accepted[] = {
        {"#ff8800", 0xFFFF8800u},    {"  #12 34\t56\n", 0xFF123456u},
        {"0X11223344", 0x44112233u}, // RRGGBBAA: alpha last
        {"0x11223344", 0x44112233u}, {"123456", 0xFF123456u},
        {"#ABCDEF80", 0x80ABCDEFu},
    };
    for (const auto& c : accepted)
    {
        juce::Colour colour;
        ASSERT_TRUE(Theme::Detail::parseCssHex(c.text, colour)) << c.text;
        EXPECT_EQ(hex(colour), hex(juce::Colour(c.argb))) << c.text;
    }

    // Covers five, seven and nine digits, a letter beyond F, two prefixes in a row, and a prefix
    // or an empty text without any digits.
    for (const char* text : {"#12345", "#1234567", "#12345G", "#0x123456", "", "#", "0x", "#123456789", "##123456"})
    {
        // Starts from a recognisable colour, so that a parser which stored some digits before it
        // failed would be noticed.
        juce::Colour colour(0xFF010203u);
        EXPECT_FALSE(Theme::Detail::parseCssHex(text, colour)) << text;
        EXPECT_EQ(colour.getARGB(), 0xFF010203u) << "a rejected text leaves the colour: " << text;
    }
}

// Reading is lenient inside an object, where a bad or absent member falls back to its default, and
// strict about the value itself, which must be an object.
TEST(SeedObjects, ReadWithDefaultsClampingAndTextForms)
{
    auto object = [](const juce::String& json) { return juce::JSON::parse(json); };

    Theme::ThemeSeeds seeds;
    ASSERT_TRUE(ColorPanel::varToSeeds(object(R"({"backgroundBase": 123456, "panelTint": "#12345G",
        "accentPrimary": "0x11223344", "pastelAmount": 1.7, "sunlightBasePastel": -3,
        "sunlightStackedPastel": "0.4", "sunlightPanelBacking": 2})"),
                                       seeds));
    EXPECT_EQ(hex(seeds.backgroundBase), "FF123456");  // a number read through its text
    EXPECT_EQ(hex(seeds.panelTint), "FF4E198E");       // bad text: the default
    EXPECT_EQ(hex(seeds.accentPrimary), "44112233");   // alpha as written
    EXPECT_EQ(hex(seeds.accentSecondary), "FF511CE3"); // absent: the default
    // Out-of-range numbers are clamped, not replaced by the default: 1.7 becomes 1 and, on the
    // next line, -3 becomes -1. The pastel amount stops at 0 below, as the -0.2 case further down
    // shows.
    EXPECT_FLOAT_EQ(seeds.pastelAmount, 1.0f);
    EXPECT_FLOAT_EQ(seeds.sunlightBasePastel, -1.0f);
    EXPECT_FLOAT_EQ(seeds.sunlightStackedPastel, 0.4f);
    // The file holds the number 2 here; a non-zero number counts as on.
    EXPECT_TRUE(seeds.sunlightPanelBacking);

    struct AmountCase
    {
        const char* json;
        float pastel;
    };
    // Numeric text such as "0.4" is read as a number, while "lots" gives 0. The empty object is a
    // valid input as well and yields the defaults.
    for (const auto& c :
         {AmountCase{R"({"pastelAmount": -0.2})", 0.0f}, AmountCase{R"({"pastelAmount": "lots"})", 0.0f},
          AmountCase{R"({"pastelAmount": "0.4"})", 0.4f}, AmountCase{R"({})", 0.0f}})
    {
        Theme::ThemeSeeds read;
        read.pastelAmount = 0.9f; // reading starts from the defaults, not from the target
        ASSERT_TRUE(ColorPanel::varToSeeds(object(c.json), read)) << c.json;
        EXPECT_FLOAT_EQ(read.pastelAmount, c.pastel) << c.json;
        EXPECT_FALSE(read.sunlightPanelBacking);
    }

    // For anything but an object varToSeeds returns false and leaves the target as it was, here
    // 0.5. A caller can therefore keep its seeds when reading fails.
    Theme::ThemeSeeds untouched;
    untouched.pastelAmount = 0.5f;
    for (const auto& value : {juce::var(), juce::var(3), juce::var("text"), object("[1, 2]")})
    {
        EXPECT_FALSE(ColorPanel::varToSeeds(value, untouched));
        EXPECT_FLOAT_EQ(untouched.pastelAmount, 0.5f);
    }
}

TEST(SeedObjects, WriteEightKeysInOrderWithoutAlpha)
{
    Theme::ThemeSeeds seeds;
    // An alpha other than FF, to show that it is dropped: 80ABCDEF is written as "#ABCDEF" and
    // comes back as FFABCDEF.
    seeds.accentPrimary = juce::Colour(0x80ABCDEFu);
    seeds.pastelAmount = 0.35f;
    auto value = ColorPanel::seedsToVar(seeds);
    auto* object = value.getDynamicObject();
    ASSERT_NE(object, nullptr);
    const char* keys[] = {"backgroundBase", "panelTint",          "accentPrimary",         "accentSecondary",
                          "pastelAmount",   "sunlightBasePastel", "sunlightStackedPastel", "sunlightPanelBacking"};
    // Checked before the loop, which reads names by index. JUCE keeps properties in the order in
    // which they were set, so the key order in the file is the order of writing.
    ASSERT_EQ(object->getProperties().size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(object->getProperties().getName(i).toString(), juce::String(keys[i]));
    EXPECT_EQ(value["backgroundBase"].toString(), "#0A0A0A");
    EXPECT_EQ(value["accentPrimary"].toString(), "#ABCDEF");
    // 0.35f widened to double is about 0.349999994, so an exact comparison with the double 0.35
    // would fail.
    EXPECT_EQ((double) value["pastelAmount"], (double) 0.35f); // the float widened, not 0.35

    Theme::ThemeSeeds back;
    ASSERT_TRUE(ColorPanel::varToSeeds(value, back));
    EXPECT_EQ(hex(back.accentPrimary), "FFABCDEF"); // alpha does not survive
    EXPECT_FLOAT_EQ(back.pastelAmount, 0.35f);
}

using ThemeFile = ColorPanelTest;

// Saves an untouched panel with no file present, so the expected colours are the default seeds and
// the four slots are empty.
TEST_F(ThemeFile, SaveWritesOneLineWithCurrentAndFourSlotsAtomically)
{
    auto& p = makePanel();
    p.saveToFile();

    const auto text = themeFile().loadFileAsString();
    // No line break at all, not even one at the end of the text.
    EXPECT_FALSE(text.containsAnyOf("\r\n"));
    const auto root = readThemeFile();
    ASSERT_NE(root.getDynamicObject(), nullptr);
    const auto& props = root.getDynamicObject()->getProperties();
    ASSERT_EQ(props.size(), 3);
    EXPECT_EQ(props.getName(0).toString(), "version");
    EXPECT_EQ(props.getName(1).toString(), "current");
    EXPECT_EQ(props.getName(2).toString(), "userSlots");
    EXPECT_EQ((int) root["version"], 2);
    EXPECT_EQ(root["current"]["backgroundBase"].toString(), "#0A0A0A");
    EXPECT_EQ(root["current"]["panelTint"].toString(), "#4E198E");
    EXPECT_EQ(root["current"]["accentPrimary"].toString(), "#C315FF");
    EXPECT_EQ(root["current"]["accentSecondary"].toString(), "#511CE3");
    ASSERT_TRUE(root["userSlots"].isArray());
    EXPECT_EQ(root["userSlots"].size(), 4);
    // An empty slot is written as null, which JUCE parses to a void var. The place is kept, so a
    // slot's position in the array is always its number.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(root["userSlots"][i].isVoid());
    // Written through a temporary sibling: nothing but the file is left in the folder.
    EXPECT_EQ(themeFile().getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories
                                                                     | juce::File::ignoreHiddenFiles),
              1);
}

// Array positions map directly to slots, and only the first four count.
TEST_F(ThemeFile, SlotsAreReadFromTheArrayAsFarAsItGoes)
{
    const juce::String slot = R"({"backgroundBase": "#112233", "pastelAmount": 0.5})";
    struct Case
    {
        juce::String userSlots;
        std::array<bool, 4> filled;
    };
    // An element that is not an object leaves its own slot empty and does not shift those behind
    // it. In the second case 3, "x" and [1] empty slots 1 to 3, and the valid fifth element is
    // ignored. An object in place of the array gives no slots.
    const Case cases[] = {
        {"[null, " + slot + "]", {false, true, false, false}},
        {"[" + slot + ", 3, \"x\", [1], " + slot + "]", {true, false, false, false}},
        {"[" + slot + "," + slot + "," + slot + "," + slot + "," + slot + "," + slot + "]", {true, true, true, true}},
        {"[]", {false, false, false, false}},
        {"{}", {false, false, false, false}},
    };
    for (const auto& c : cases)
    {
        // The file has to be written before makePanel, since the new panel takes its slots from
        // it.
        writeThemeFile(R"({"userSlots": )" + c.userSlots + "}");
        auto& p = makePanel();
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(p.getUserSlot(k).has_value(), c.filled[(size_t) k]) << c.userSlots << " slot " << k;
            if (c.filled[(size_t) k])
            {
                // Both values differ from the defaults, so they can only have come from the file.
                EXPECT_EQ(hex(p.getUserSlot(k)->backgroundBase), "FF112233");
                EXPECT_FLOAT_EQ(p.getUserSlot(k)->pastelAmount, 0.5f);
            }
        }
    }

    // Six slots read as four, and the next write keeps four.
    writeThemeFile(R"({"userSlots": [)" + slot + "," + slot + "," + slot + "," + slot + "," + slot + "," + slot + "]}");
    // The two surplus slots are not carried along as unknown content: the array is rebuilt from
    // the panel's four.
    makePanel().saveToFile();
    EXPECT_EQ(readThemeFile()["userSlots"].size(), 4);
    EXPECT_TRUE(readThemeFile()["userSlots"][3].isObject());
}

TEST_F(ThemeFile, SaveKeepsOtherKeysInTheirPlace)
{
    // A file with foreign keys around userSlots and without version and current. Saving replaces
    // userSlots at index 1 and appends the two absent keys, which makes 3 + 2 = 5 properties.
    writeThemeFile(R"({"before": 1, "userSlots": [null], "after": {"x": true}})");
    makePanel().saveToFile();
    const auto root = readThemeFile();
    const auto& props = root.getDynamicObject()->getProperties();
    ASSERT_EQ(props.size(), 5);
    EXPECT_EQ(props.getName(0).toString(), "before");
    EXPECT_EQ(props.getName(1).toString(), "userSlots"); // replaced in place
    EXPECT_EQ(props.getName(2).toString(), "after");
    EXPECT_EQ(props.getName(3).toString(), "version");
    EXPECT_EQ(props.getName(4).toString(), "current");
    EXPECT_TRUE((bool) root["after"]["x"]);
}

TEST_F(ThemeFile, ADamagedFileLeavesSlotsEmptyAndIsKeptAsideBeforeTheNextWrite)
{
    // 100000 opening brackets that are never closed: besides being invalid, the text would nest a
    // recursive parser deeply enough to exhaust the stack, so reading has to give up before that.
    const juce::String deep = juce::String::repeatedString("[", 100000);
    // The first text is valid JSON, but its root is an array and not an object, which counts as
    // damaged too.
    for (const juce::String& damaged : {juce::String("[1, 2, 3]"), juce::String("not json {"), deep})
    {
        // Empties the folder, so that the copy kept aside in the previous round neither occupies
        // the name nor enters the file count.
        themeFile().getParentDirectory().deleteRecursively();
        writeThemeFile(damaged);
        auto& p = makePanel();
        for (int k = 0; k < 4; ++k)
            EXPECT_FALSE(p.getUserSlot(k).has_value());

        // The damaged text must be moved aside before the new file is written, or the user's old
        // content would be lost. The copy is compared with the whole original text.
        p.saveToFile();
        const auto aside = themeFile().getSiblingFile("color_theme.json.damaged");
        ASSERT_TRUE(aside.existsAsFile()) << damaged.substring(0, 20);
        EXPECT_EQ(aside.loadFileAsString(), damaged);
        const auto root = readThemeFile();
        ASSERT_NE(root.getDynamicObject(), nullptr);
        EXPECT_EQ(root.getDynamicObject()->getProperties().size(), 3);

        p.saveToFile(); // the file is sound again: nothing more is kept aside
        // Two files: the theme file and the one copy from the first save.
        EXPECT_EQ(themeFile().getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 2);
    }

    // A second damaged file does not replace the first one kept aside.
    writeThemeFile("garbage again");
    // The folder still holds the copy from the loop's last round, the deep text. The new damaged
    // file therefore gets another name ending in ".damaged", which makes two, and the older copy
    // stays unchanged.
    makePanel().saveToFile();
    EXPECT_EQ(themeFile().getSiblingFile("color_theme.json.damaged").loadFileAsString(), deep);
    EXPECT_EQ(themeFile().getParentDirectory().getNumberOfChildFiles(juce::File::findFiles, "*.damaged"), 2);
}

TEST_F(ThemeFile, AFolderAtThePathReadsAsMissingAndIsNeverReplaced)
{
    // Creates a folder at the theme file's own path, not just its parent. Saving must leave it
    // standing, and the panel must start with empty slots.
    themeFile().createDirectory();
    auto& p = makePanel();
    p.saveToFile();
    EXPECT_TRUE(themeFile().isDirectory());
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(p.getUserSlot(k).has_value());
}
// A FIFO at the path (or a device) is read as nothing at once instead of holding the message
// thread until someone writes to it; the next save puts a real file there.
TEST_F(ThemeFile, AFifoAtThePathNeverBlocksTheMessageThread)
{
    // mkfifo does not create parent folders, so the folder has to exist first.
    themeFile().getParentDirectory().createDirectory();
    ASSERT_EQ(::mkfifo(themeFile().getFullPathName().toRawUTF8(), 0600), 0);
    // The clock starts before makePanel because the panel reads the file while it is being made;
    // the limit of two seconds covers that read and the save. Opening a FIFO for reading normally
    // waits for a writer, and none ever comes here.
    const auto start = std::chrono::steady_clock::now();
    auto& p = makePanel();
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(p.getUserSlot(k).has_value());
    p.saveToFile();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The FIFO stays (nothing the program cannot read is written over); the theme goes beside it.
    struct stat info
    {};
    // lstat looks at the path itself without following a link, so this proves that the FIFO is
    // still there and was not replaced by a link to something else.
    ASSERT_EQ(::lstat(themeFile().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // The save must have produced a readable JSON object at the neighbouring path, so the theme is
    // stored even though its usual place is taken.
    const auto beside = StoredFile::besideOf(themeFile());
    EXPECT_NE(juce::JSON::parse(beside.loadFileAsString()).getDynamicObject(), nullptr);
    StoredFile::forgetHolds();
}
} // namespace
