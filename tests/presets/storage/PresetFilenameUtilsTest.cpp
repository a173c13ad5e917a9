/*
 * Checks the functions that turn display names, preset identifiers and suggested paths into single
 * file names, and the one that takes the identifier off again. Most tests run a table of inputs
 * against exact results. Others put the result below a folder and check that the path does not
 * leave it. Nothing is written to disk: the File objects serve only for path arithmetic. The last
 * test joins building and stripping, so a change to the token's form has to be made on both sides.
 */
#include "common/PathConstants.h"
#include "services/presets/PresetFilenameUtils.h"

#include <gtest/gtest.h>

namespace
{
// Shared by the tests whose function takes one text; the test that builds names with an identifier
// needs a second input and has its own type.
struct Case
{
    const char* input;
    const char* expected;
};

TEST(PresetFilenameUtils, SanitizeKeepsSpacesAndRemovesReservedCharacters)
{
    // Runs of white space become one space and the ends are trimmed; what is then empty, "." or
    // ".." becomes "Preset". Each reserved character gives its own underscore, so nine give nine.
    // The tilde is judged after trimming: "  ~x" gives "_x", while "a~b" stays. The space after
    // \x07 also ends the escape, since the "a" of "and" would otherwise count as a hex digit.
    const Case cases[] = {
        {"", "Preset"},
        {"    ", "Preset"},
        {"\t \r\n", "Preset"},
        {"  Warm Bass  ", "Warm Bass"},
        {"Warm\tBass", "Warm Bass"},
        {"Warm\r\nBass", "Warm Bass"},
        {"Warm     Bass", "Warm Bass"},
        {"a/b:c", "a_b_c"},
        {"\\/:*?\"<>|", "_________"},
        {"..", "Preset"},
        {".", "Preset"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"v1.2 final.", "v1.2 final."},
        {"Höhen Klang", "Höhen Klang"},
        {"  \t  x  \t ", "x"},
        // What the folder helper refuses, the cleaner never leaves: a leading '~' (a path from the
        // home folder to JUCE) and control characters.
        {"~", "_"},
        {"~/.bashrc", "__.bashrc"},
        {"  ~x", "_x"},
        {"a~b", "a~b"},
        {"bell\x07 and\x1b escape", "bell_ and_ escape"},
    };
    for (const auto& c : cases)
    {
        // The row with an umlaut needs fromUTF8, as juce::String expects plain ASCII from a bare
        // char pointer.
        const auto cleaned = PresetFilenameUtils::sanitizePresetFilenameKeepSpaces(juce::String::fromUTF8(c.input));
        EXPECT_EQ(cleaned, juce::String::fromUTF8(c.expected)) << "input: [" << c.input << "]";
        EXPECT_TRUE(PathConstants::isSafeChildName(cleaned)) << "input: [" << c.input << "]";
        EXPECT_TRUE(PathConstants::isSafeChildName(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(
            juce::String::fromUTF8(c.input), "11111111-2222-3333-4444-555555555555")))
            << "input: [" << c.input << "]";
    }
}

TEST(PresetFilenameUtils, SuggestedLeafNameKeepsOnlyTheLastComponentAndEndsInXml)
{
    // An empty result means that no usable name is left. Both slashes separate components, on
    // every platform. The suffix is recognised in either case, so "Warm.XML" gets no second one,
    // but it must come last: "name.xml.bak" still gains ".xml".
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"..", ""},
        {".", ""},
        {"folder/..", ""},
        {".xml", ""},
        {".XML", ".XML"},
        {"a/b/Warm.xml", "Warm.xml"},
        {"a\\b\\Warm", "Warm.xml"},
        {"a/b\\c/d\\Warm Bass", "Warm Bass.xml"},
        {"/etc/passwd", "passwd.xml"},
        {"Warm.XML", "Warm.XML"},
        {"Warm  \t Bass", "Warm Bass.xml"},
        {"Mood: 1 [id=abc]", "Mood_ 1 [id=abc].xml"},
        {"dir/", ""},
        {"name.xml.bak", "name.xml.bak.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetFilenameUtils::sanitizeSuggestedLeafFilenameXml(c.input), juce::String(c.expected))
            << "input: [" << c.input << "]";
}

TEST(PresetFilenameUtils, SuggestedLeafNameNeverLeavesItsFolder)
{
    // The folder need not exist. getChildFile resolves ".." parts, so a leaf that still held one
    // would show up as a different parent.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("presetsfolder");
    for (const char* hostile : {"../../x", "..\\..\\x", "/abs/path.xml", "x/../../..", "a/\t..", "C:\\x\\..\\y"})
    {
        const auto leaf = PresetFilenameUtils::sanitizeSuggestedLeafFilenameXml(hostile);
        // An empty leaf is a refusal, and getChildFile would turn it into the folder itself, whose
        // parent is another directory.
        if (leaf.isEmpty())
            continue;
        EXPECT_FALSE(leaf.containsAnyOf("/\\")) << hostile;
        EXPECT_EQ(folder.getChildFile(leaf).getParentDirectory(), folder) << hostile;
    }
}

TEST(PresetFilenameUtils, BuildsNameWithIdToken)
{
    struct BuildCase
    {
        const char* name;
        const char* id;
        const char* expected;
    };
    // Name and identifier both lose their reserved characters, but only the name has a fallback:
    // an empty name becomes "Preset", an empty identifier stays as "[id=]".
    const BuildCase cases[] = {
        {"Warm", "0b6a7c1e-1111-4a2b-9c3d-abcdefabcdef", "Warm [id=0b6a7c1e-1111-4a2b-9c3d-abcdefabcdef].xml"},
        {"  Warm  Bass ", "7", "Warm Bass [id=7].xml"},
        {"", "x", "Preset [id=x].xml"},
        {"Warm", "", "Warm [id=].xml"},
        {"a/b", "../up", "a_b [id=.._up].xml"},
        {"W", "\\/:*?\"<>|", "W [id=_________].xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(c.name, c.id), juce::String(c.expected))
            << c.name << " / " << c.id;

    // An identifier with separators stays inside the chosen folder.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("presetsfolder");
    // The separators become underscores, giving "x [id=.._.._evil].xml", which is one path
    // component.
    const auto file = folder.getChildFile(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken("x", "../../evil"));
    EXPECT_EQ(file.getParentDirectory(), folder);
}

TEST(PresetFilenameUtils, StripIdTokenRemovesOnlyTheLastTrailingToken)
{
    // A token counts only with a space before it and its bracket closed at the end, trailing
    // spaces aside. Exactly one space goes with it, so "  Warm  [id=1]" keeps its leading spaces
    // and one trailing space.
    const Case cases[] = {
        {"Warm [id=123]", "Warm"},
        {"Warm [id=123]   ", "Warm"},
        {"Warm [id=123", "Warm [id=123"},
        {" [id=123]", ""},
        {"A [id=1] B [id=2]", "A [id=1] B"},
        {"Warm", "Warm"},
        {"", ""},
        {"Warm[id=1]", "Warm[id=1]"},
        {"Warm [id=1] tail", "Warm [id=1] tail"},
        {"  Warm  [id=1]", "  Warm "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetFilenameUtils::stripIdToken(c.input), juce::String(c.expected)) << "[" << c.input << "]";
}

TEST(PresetFilenameUtils, BuiltFileNameStripsBackToTheSafeName)
{
    // The last name already ends in a token. Its built name carries two, and stripping must take
    // only the added one.
    for (const char* name : {"Warm", "  Night  Drive ", "a/b", "Preset [id=old]"})
    {
        const auto built =
            PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(name, "0b6a7c1e-1111-4a2b-9c3d-abcdefabcdef");
        const auto stem = juce::File::createFileWithoutCheckingPath("/x/" + built).getFileNameWithoutExtension();
        // The way back leads to the cleaned name, not to the input: "a/b" returns as "a_b".
        EXPECT_EQ(PresetFilenameUtils::stripIdToken(stem), PresetFilenameUtils::sanitizePresetFilenameKeepSpaces(name))
            << name;
    }
}
} // namespace
