// The export to the Onyr YAML preset: the text of a bare "PARAMETERS" preset line by line, what
// the source attributes change, texts that YAML would misread, and the written export file. Every
// text is also read back with yaml-cpp.

#include "services/presets/QuozToOnyrExporter.h"
#include "tests/common/TempHome.h"
#include "tests/presets/export/BareParametersGolden.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <optional>
#include <regex>
#include <utility>
#include <vector>

using namespace QuozToOnyrExporter;

namespace
{
// These two texts must equal what exportPreset passes on by itself: the file test rebuilds the
// expected text with them and compares it with the written file. The golden text and the table of
// general entries hold them too, so a change here has to be made there as well.
constexpr const char* kNotes = "Exported from QUOZ";
constexpr const char* kTags = "quoz,exported";

// EXPECT rather than ASSERT, because an ASSERT macro can only stand in a function returning void.
// Malformed XML therefore marks the test as failed and hands back null, which the caller has to
// cope with.
std::unique_ptr<juce::XmlElement> parse(const juce::String& xml)
{
    auto root = juce::parseXML(xml);
    EXPECT_NE(root, nullptr) << xml;
    return root;
}

// The empty string has two sources: XML that did not parse, and a root the converter refuses. Only
// the first also fails the test, through parse, so a test expecting "" still tells them apart.
juce::String convert(const juce::String& xml, const juce::String& notes = kNotes, const juce::String& tags = kTags)
{
    const auto root = parse(xml);
    return root != nullptr ? convertQuozXmlToOnyrYaml(root.get(), notes, tags) : juce::String();
}

// A key with nothing after its colon reads as a null node, not as an empty scalar. Mapping null to
// "" lets the tables expect an empty value for such a line.
std::string scalarOf(const YAML::Node& node)
{
    return node.IsNull() ? std::string() : node.as<std::string>();
}

/** The data block as yaml-cpp reads it, in document order. */
std::vector<std::pair<std::string, std::string>> dataOf(const juce::String& yaml)
{
    std::vector<std::pair<std::string, std::string>> entries;
    // Load throws on text that is not valid YAML. Tests feeding awkward characters therefore call
    // dataOf inside ASSERT_NO_THROW first, before relying on its entries.
    const auto document = YAML::Load(yaml.toStdString());
    for (const auto& entry : document["data"])
        entries.emplace_back(entry.first.as<std::string>(), scalarOf(entry.second));
    return entries;
}

// Returns the first entry under the key. A missing key gives nullopt while a key with an empty
// value gives "", and the case table relies on that difference.
std::optional<std::string> dataValue(const juce::String& yaml, const std::string& key)
{
    for (const auto& [k, v] : dataOf(yaml))
        if (k == key)
            return v;
    return std::nullopt;
}

TEST(OnyrExport, ABareParametersPresetGivesTheHeaderTheDefaultsAndTheAuthorBlock)
{
    const auto yaml = convert("<PARAMETERS/>");
    EXPECT_EQ(yaml, onyrgolden::kBareParametersYaml);

    // fromLines yields one more, empty, string after a final line feed, so the last element proves
    // the text ends with one. The empty strings are removed afterwards, so the indexes below count
    // only lines with text.
    auto lines = juce::StringArray::fromLines(yaml);
    ASSERT_EQ(lines[lines.size() - 1], "") << "one line feed after the last line";
    lines.removeString({}, false);
    // 11 lines are "general:" with its 9 entries plus "data:", so the data lines take indexes 11
    // to 440. The last 7 are "author:" at 441 and its 6 entries. Adding a default or a header
    // entry shifts these numbers and the indexes below.
    ASSERT_EQ(lines.size(), 11 + 430 + 7);
    EXPECT_EQ(lines[10], "data:");
    EXPECT_EQ(lines[441], "author:");

    // yaml-cpp reads every header, data and author entry as written.
    const auto document = YAML::Load(yaml.toStdString());
    // "product.version" is one flat key containing a dot, not a nested one. These entries are read
    // without scalarOf, so an empty one such as "info" must be written as an empty string; a null
    // would not compare equal.
    const std::pair<const char*, const char*> general[] = {
        {"scope", "shared"},          {"type", "preset"},   {"id", "full"},
        {"version", "1.0.0"},         {"brand", "Corvane"}, {"product", "ONYR"},
        {"product.version", "1.0.0"}, {"info", ""},         {"tags", "quoz,exported"}};
    ASSERT_EQ(document["general"].size(), 9u);
    for (const auto& [key, value] : general)
        EXPECT_EQ(document["general"][key].as<std::string>(), value) << key;
    const std::pair<const char*, const char*> author[] = {
        {"name", ""},        {"email", kAuthorEmail}, {"company", kAuthorCompany},
        {"web", kAuthorWeb}, {"notes", kNotes},       {"package", ""}};
    ASSERT_EQ(document["author"].size(), 6u);
    for (const auto& [key, value] : author)
        EXPECT_EQ(document["author"][key].as<std::string>(), value) << key;

    const auto data = dataOf(yaml);
    ASSERT_EQ(data.size(), 430u);
    for (int i = 0; i < 430; ++i)
    {
        const auto& line = lines[11 + i];
        // Takes off the two-blank indent and cuts at the first colon and blank: "  lim_drive: 3.0"
        // gives "lim_drive". A quoted key still carries its quotes here, while yaml-cpp has
        // already removed them, hence the unquoting.
        auto key = line.substring(2).upToFirstOccurrenceOf(": ", false, false);
        if (key.startsWithChar('\''))
            key = key.unquoted();
        EXPECT_EQ(data[static_cast<size_t>(i)].first, key.toStdString()) << line;
        // Compares the raw text after the colon with the parsed value, which works only while no
        // default value needs quoting.
        EXPECT_EQ(data[static_cast<size_t>(i)].second, line.fromFirstOccurrenceOf(": ", false, false).toStdString())
            << line;
    }
    EXPECT_EQ(data[3], (std::pair<std::string, std::string>{"lim_drive", "3.0"}));
}

TEST(OnyrExport, WhatTheSourceAttributesChange)
{
    struct Case
    {
        const char* label;
        const char* xml;
        const char* key;
        std::optional<std::string> value; // nullopt: no line for the key
        // The bare preset gives 430 lines. Replacing a default keeps that number, as does an
        // attribute that is dropped; an attribute whose key has no default line adds one.
        size_t dataLines;
    };
    // Examples of the count: globCorrUp has no default line, so 430 becomes 431; htProfile0Path
    // only replaces one, so it stays 430; stereoMode and firSize add one each, giving 432. In the
    // full preset with lower-case children, htMode adds a line and drive replaces one, giving 431.
    const Case cases[] = {
        {"a lower-case root", R"(<parameters globCorrUp="0.5"/>)", "glob_corr_up", "0.5", 431},
        {"lower-case children of a full preset",
         R"(<quoz_full_preset><eq_params htMode="1"/><limiter_params drive="4.5"/></quoz_full_preset>)", "lim_drive",
         "4.5", 431},
        {"the first matching child counts",
         R"(<QUOZ_FULL_PRESET><EQ_PARAMS htMode="1"/><EQ_PARAMS htMode="0"/></QUOZ_FULL_PRESET>)", "ht_mode", "D", 431},
        {"a .csv path loses its suffix", R"(<PARAMETERS htProfile0Path="profiles/me.csv"/>)", "ht_profile_loc(0)",
         "profiles/me", 430},
        {"an empty path keeps the default", R"(<PARAMETERS htProfile1Path=""/>)", "ht_profile_loc(1)",
         "Factory/Default/h_factory_10", 430},
        {"a path of just .csv is empty", R"(<PARAMETERS htProfile0Path=".csv"/>)", "ht_profile_loc(0)", "", 430},
        {"sub-profile 1 is part1", R"(<PARAMETERS htSubProfile0="1"/>)", "ht_sub_profile(0)", "part1", 430},
        {"sub-profile 0 is full", R"(<PARAMETERS htSubProfile1="0"/>)", "ht_sub_profile(1)", "full", 430},
        {"another sub-profile is written as it is", R"(<PARAMETERS htSubProfile0="2"/>)", "ht_sub_profile(0)", "2",
         430},
        {"an integral number", R"(<PARAMETERS globCorrUp="-12.0"/>)", "glob_corr_up", "-12", 431},
        {"six significant digits", R"(<PARAMETERS globCorrUp="0.1234567"/>)", "glob_corr_up", "0.123457", 431},
        {"1.2.3 reads as 1.2", R"(<PARAMETERS globCorrUp="1.2.3"/>)", "glob_corr_up", "1.2", 431},
        {"a lone minus reads as 0", R"(<PARAMETERS globCorrUp="-"/>)", "glob_corr_up", "0", 431},
        {"a letter keeps the text", R"(<PARAMETERS globCorrUp="1e-05"/>)", "glob_corr_up", "1e-05", 431},
        {"an empty value ends the line after the colon", R"(<PARAMETERS globCorrDown=""/>)", "glob_corr_down", "", 431},
        {"a band parameter", R"(<PARAMETERS bandParamHtbB2P1="1000"/>)", "band_param(htb.B2.P1)", "1000", 431},
        {"a band the order lacks", R"(<PARAMETERS bandParamHtbB6P0="1"/>)", "band_param(htb.B6.P0)", std::nullopt, 430},
        {"a crossover name that is not a number", R"(<PARAMETERS cvBandFreqHtbX="1"/>)", "cv_band_freq(htb.BX)",
         std::nullopt, 430},
        {"known names the order lacks",
         R"(<PARAMETERS msAngle="1" msMode="1" lowFreqMode="1" mbeSelector="1" stdHq="1" htProfile0="a" htProfile1="b"/>)",
         "ms_angle", std::nullopt, 430},
        {"the mode tables", R"(<PARAMETERS stereoMode="1" firSize="3"/>)", "stereo_mode", "LR-C", 432},
        {"an integral drive", R"(<QUOZ_FULL_PRESET><LIMITER_PARAMS drive="4" input="3"/></QUOZ_FULL_PRESET>)",
         "lim_drive", "4", 430},
        {"no limiter side keeps the default drive", R"(<QUOZ_FULL_PRESET><EQ_PARAMS/></QUOZ_FULL_PRESET>)", "lim_drive",
         "3.0", 430},
        {"a group preset's drive is not the limiter's", R"(<PARAMETERS drive="9"/>)", "lim_drive", "3.0", 430},
        {"the switches and convolution keep their defaults",
         R"(<QUOZ_FULL_PRESET><EQ_PARAMS hearingCorrectionEnabled="0" cnv_mix="0.2"/></QUOZ_FULL_PRESET>)", "hc_on",
         "ON", 430},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const auto yaml = convert(c.xml);
        ASSERT_TRUE(yaml.isNotEmpty());
        EXPECT_EQ(dataValue(yaml, c.key), c.value);
        EXPECT_EQ(dataOf(yaml).size(), c.dataLines);
        // Holds for each row, including the last, whose source sets cnv_mix to 0.2: the
        // convolution mix is not taken from the source.
        EXPECT_EQ(dataValue(yaml, "cnv_mix(0)"), std::optional<std::string>("1.000000"));
    }

    EXPECT_EQ(convert(R"(<Preset globCorrUp="1"/>)"), "") << "any other root";
    // Checks raw text, so it also fixes that the sub-profile line directly follows its path line
    // and keeps its default part1.
    EXPECT_TRUE(convert(R"(<PARAMETERS htProfile0Path="profiles/me.csv" globCorrDown=""/>)")
                    .contains("\n  ht_profile_loc(0): profiles/me\n  ht_sub_profile(0): part1\n"));
    // The blank after the colon is part of the expected text. Reading back through yaml-cpp would
    // not show whether it is there.
    EXPECT_TRUE(convert(R"(<PARAMETERS globCorrDown=""/>)").contains("\n  glob_corr_down: \n"));
}

TEST(OnyrExport, TextsThatYamlWouldMisreadAreSingleQuoted)
{
    struct Case
    {
        const char* label;
        juce::String path;
        const char* line; // the data line when it is a single line, nullptr otherwise
    };
    // In the doubled quote case the outer pair is the YAML quoting and each inner quote is written
    // twice, so 'quoted' becomes '''quoted'''. The two rows with line breaks have no single line
    // to compare and are checked only by reading back.
    const Case cases[] = {
        {"a plain path stays bare", "User/My profile", "  ht_profile_loc(0): User/My profile"},
        {"an inner quote stays bare", "User/it's mine", "  ht_profile_loc(0): User/it's mine"},
        {"a colon and a blank", "User/a: b", "  ht_profile_loc(0): 'User/a: b'"},
        {"a comment mark", "User/take #2", "  ht_profile_loc(0): 'User/take #2'"},
        {"a leading quote, doubled", "'quoted'", "  ht_profile_loc(0): '''quoted'''"},
        {"a leading comment mark", "#1", "  ht_profile_loc(0): '#1'"},
        {"a leading dash and blank", "- item", "  ht_profile_loc(0): '- item'"},
        {"a leading blank", " padded", "  ht_profile_loc(0): ' padded'"},
        {"a trailing colon", "User/x:", "  ht_profile_loc(0): 'User/x:'"},
        {"a flow indicator", "[list]", "  ht_profile_loc(0): '[list]'"},
        {"a line break that would add a key", "User/a\nevil_key: 1", nullptr},
        {"line breaks of every kind", "a\r\nb\rc\n\nd", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto root = std::make_unique<juce::XmlElement>("PARAMETERS");
        // The attribute is set on an element built in memory, so line breaks and quotes reach the
        // converter exactly as listed, without passing through an XML parser.
        root->setAttribute("htProfile0Path", c.path);
        const auto yaml = convertQuozXmlToOnyrYaml(root.get(), kNotes, kTags);
        if (c.line != nullptr)
        {
            EXPECT_TRUE(yaml.contains(juce::String("\n") + c.line + "\n")) << yaml.substring(0, 200);
        }

        ASSERT_NO_THROW(dataOf(yaml));
        // A line break that escaped its quotes would turn "evil_key: 1" into an entry of its own
        // and raise the count to 431.
        EXPECT_EQ(dataOf(yaml).size(), 430u) << "no key added";
        // The pair has to be replaced before the lone carriage return, or "a\r\nb" would end up
        // with two line feeds. In this order "a\r\nb\rc\n\nd" becomes "a\nb\nc\n\nd".
        const auto expected = c.path.replace("\r\n", "\n").replace("\r", "\n");
        EXPECT_EQ(dataValue(yaml, "ht_profile_loc(0)"), std::optional<std::string>(expected.toStdString()));
        // The entry after the path must survive, which shows that the quoted text ends where it
        // should.
        EXPECT_EQ(dataValue(yaml, "ht_sub_profile(0)"), std::optional<std::string>("part1"));
    }

    // Characters no YAML stream may hold are dropped, and the breaks YAML 1.1 readers take for
    // line breaks are written as such: a YAML reader reads the file, and no key is added.
    {
        auto root = std::make_unique<juce::XmlElement>("PARAMETERS");
        // The literal is split because a hex escape in C++ takes in all hex digits that follow:
        // written in one piece, the "e" of "esc" would become part of the escape before it.
        root->setAttribute("htProfile0Path", juce::String::fromUTF8("User/bell\x07"
                                                                    "esc\x1b"
                                                                    "bom\xef\xbb\xbf"
                                                                    "next\xc2\x85"
                                                                    "line\xe2\x80\xa8"
                                                                    "evil_key: 1"));
        const auto yaml = convertQuozXmlToOnyrYaml(root.get(),
                                                   juce::String::fromUTF8("note\x01\xe2\x80\xa9"
                                                                          "more"),
                                                   kTags);
        ASSERT_NO_THROW(dataOf(yaml));
        EXPECT_EQ(dataOf(yaml).size(), 430u) << "no key added";
        // The characters after "bell", "esc" and "bom" vanish without a gap, while those after
        // "next" and "line" come back as line feeds inside the value.
        EXPECT_EQ(dataValue(yaml, "ht_profile_loc(0)"),
                  std::optional<std::string>("User/bellescbomnext\nline\nevil_key: 1"));
        // The notes pass through the same cleaning as the path, though they come in as an argument
        // and not as an attribute.
        EXPECT_EQ(YAML::Load(yaml.toStdString())["author"]["notes"].as<std::string>(), "note\nmore");
    }

    // Tags and notes are always quoted; their quotes are doubled and line breaks kept.
    const auto yaml = convert("<PARAMETERS/>", "it's\nfine: really", "a'b #c");
    const auto document = YAML::Load(yaml.toStdString());
    EXPECT_EQ(document["general"]["tags"].as<std::string>(), "a'b #c");
    EXPECT_EQ(document["author"]["notes"].as<std::string>(), "it's\nfine: really");
    EXPECT_EQ(document["author"].size(), 6u);
    // Reading back would accept other ways of quoting, so the doubled quote is also checked in the
    // text itself.
    EXPECT_TRUE(yaml.contains("\n  tags: 'a''b #c'\n"));
}

// googletest builds a new fixture for each test, so each one starts with its own temporary home
// and no exports from another test. The export folder is looked up without naming that home, so
// the home member has to exist before the first call.
class OnyrExportFile : public ::testing::Test
{
protected:
    // Only composes the path and creates nothing, so tests can use it to ask whether the folder
    // exists or to put something else in its place.
    juce::File autoFolder() const { return home.musicCorvane().getChildFile("shared/preset/Onyr/full/User/AUTO"); }

    static std::vector<juce::File> exportsIn(const juce::File& folder)
    {
        // Lists files and folders of any name directly in the folder, not just *.yaml, so that a
        // temporary file left by a failed write would be counted too.
        auto files = folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*");
        return {files.begin(), files.end()};
    }

    tessaly::test::TempHome home;
};

TEST_F(OnyrExportFile, TheExportFolderIsCreatedWithItsWholeChain)
{
    // The precondition: were the folder there already, the checks below would not show that the
    // call creates it.
    EXPECT_FALSE(home.musicCorvane().getChildFile("shared/preset/Onyr").exists());
    EXPECT_EQ(getOnyrPresetDirectory(), autoFolder());
    EXPECT_TRUE(autoFolder().isDirectory());
    EXPECT_EQ(getOnyrPresetDirectory(), autoFolder()) << "an existing folder is simply returned";
}

TEST_F(OnyrExportFile, AnExportIsWrittenUnderTheNameWithAFreshIdAndCrLfLineEnds)
{
    // htMode is " -1x" on purpose: the leading blank is skipped and reading stops at the x, so the
    // result reports -1.
    const auto root = parse(R"(<QUOZ_FULL_PRESET name="x"><EQ_PARAMS htProfile0Name="Me" htProfile0Path="User/me.csv")"
                            R"( htProfile1Name="You" htProfile1Path="User/you.csv" htMode=" -1x"/>)"
                            R"(<LIMITER_PARAMS drive="4.5"/></QUOZ_FULL_PRESET>)");
    const auto folder = getOnyrPresetDirectory();

    const auto first = exportPreset(root.get(), "a/b:c?d", folder);
    ASSERT_TRUE(first.success);
    // The result keeps the name as the user gave it; only the file name has its characters
    // replaced, here to a_b_c_d.
    EXPECT_EQ(first.presetName, "a/b:c?d");
    EXPECT_EQ(first.profile0Name, "Me");
    EXPECT_EQ(first.profile0Path, "User/me.csv");
    EXPECT_EQ(first.profile1Name, "You");
    EXPECT_EQ(first.profile1Path, "User/you.csv");
    EXPECT_EQ(first.htMode, -1);
    EXPECT_EQ(first.outputFile.getParentDirectory(), folder);
    EXPECT_TRUE(std::regex_match(first.outputFile.getFileName().toStdString(),
                                 std::regex(R"(a_b_c_d \[id=[0-9a-f]{32}\]\.yaml)")))
        << first.outputFile.getFileName();

    const auto written = first.outputFile.loadFileAsString();
    const auto text = convertQuozXmlToOnyrYaml(root.get(), kNotes, kTags);
    // The converter ends lines with a bare line feed and the file holds CR LF, so the expected
    // text is translated before comparing. The next check finds any line feed left without its
    // carriage return.
    EXPECT_EQ(written, text.replace("\n", "\r\n"));
    EXPECT_FALSE(written.replace("\r\n", "").containsChar('\n'));
    EXPECT_EQ(YAML::Load(written.toStdString())["data"]["lim_drive"].as<std::string>(), "4.5");
    // The suffix is dropped only in the YAML; the result's profile1Path above still ends in .csv.
    EXPECT_EQ(YAML::Load(written.toStdString())["data"]["ht_profile_loc(1)"].as<std::string>(), "User/you");

    // A second export: another id, the same text.
    const auto second = exportPreset(root.get(), "a/b:c?d", folder);
    ASSERT_TRUE(second.success);
    // The id in the file name differs from export to export, so exporting under the same name adds
    // a file and does not overwrite the earlier one.
    EXPECT_NE(second.outputFile, first.outputFile);
    EXPECT_EQ(second.outputFile.loadFileAsString(), written);
    EXPECT_EQ(exportsIn(folder).size(), 2u);

    // All ten characters give way; a group preset carries no profiles.
    const auto group = parse("<PARAMETERS htMode=\"1\"/>");
    const auto third = exportPreset(group.get(), "a b/c\\d:e*f?g\"h<i>j|k", folder);
    ASSERT_TRUE(third.success);
    EXPECT_TRUE(third.outputFile.getFileName().startsWith("a_b_c_d_e_f_g_h_i_j_k [id="));
    EXPECT_EQ(third.profile0Name, "");
    // The root says htMode="1", yet the result reports 0: these fields were filled from the
    // EQ_PARAMS child of the full preset above, and a group preset has none.
    EXPECT_EQ(third.htMode, 0);
}

TEST_F(OnyrExportFile, AFolderGoneSinceTheRequestIsMadeAgain)
{
    const auto requested = getOnyrPresetDirectory();
    // Removes several levels, not just the last folder, so the export has to rebuild the chain
    // before it can write.
    home.musicCorvane().getChildFile("shared/preset/Onyr").deleteRecursively();
    const auto root = parse("<PARAMETERS/>");
    const auto result = exportPreset(root.get(), "Later", requested);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.outputFile.getParentDirectory(), autoFolder());
}

TEST_F(OnyrExportFile, FailedExportsWriteNothing)
{
    const auto folder = getOnyrPresetDirectory();
    const auto good = parse("<PARAMETERS/>");
    const auto other = parse("<Preset/>");

    // Three refusals before anything is written: no root, an empty name, and a root the converter
    // answers with an empty text.
    EXPECT_FALSE(exportPreset(nullptr, "Name", folder).success);
    EXPECT_FALSE(exportPreset(good.get(), "", folder).success);
    const auto refused = exportPreset(other.get(), "Name", folder);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.outputFile, juce::File());
    // The name is filled in even on failure, while the output file stays the default empty File.
    EXPECT_EQ(refused.presetName, "Name");
    EXPECT_TRUE(exportsIn(folder).empty());

    // A file where the export folder belongs: the folder cannot be made, the write fails.
    autoFolder().deleteRecursively();
    // The parent folder still exists after the deletion, so a plain file can take the export
    // folder's name, and no folder can then be created at that path.
    ASSERT_TRUE(autoFolder().replaceWithText("in the way"));
    const auto blocked = exportPreset(good.get(), "Name", autoFolder());
    EXPECT_FALSE(blocked.success);
    EXPECT_EQ(blocked.outputFile, juce::File());
    EXPECT_EQ(autoFolder().loadFileAsString(), "in the way");
    // The one entry is the blocking file itself; a leftover beside it would make two.
    EXPECT_EQ(exportsIn(autoFolder().getParentDirectory()).size(), 1u) << "no temporary file is left";
}
} // namespace
