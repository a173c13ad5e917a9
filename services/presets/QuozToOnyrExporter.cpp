/*
 * Converts a preset XML element to YAML text and writes it to a file. The conversion starts from a
 * table of default values, lets XML attributes overwrite entries under their converted names, then
 * prints the table in a fixed key order between a general and an author block. exportPreset wraps
 * this: it copies the profile details into the result, converts, picks a folder and writes. A root
 * tag the conversion does not know gives empty text, which ends the export without a file.
 */
#include "services/presets/QuozToOnyrExporter.h"

#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"
#include "params/ParamIds.h"
#include "services/presets/OnyrYamlWriter.h"
#include "common/UuidUtils.h"
#include "processor/HearingProfileSlots.h"

#include <map>

namespace QuozToOnyrExporter
{
namespace
{
using ValueTable = std::map<juce::String, juce::String>;

// Looks at direct children only and returns the first match; the pointer belongs to root and lives
// no longer than it.
const juce::XmlElement* childOf(const juce::XmlElement& root, const char* tag)
{
    for (const auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}

// Later assignments win: a convolution default replaces a literal under the same key, and the four
// profile entries replace both. An entry the XML does not supply keeps its value from here.
ValueTable defaultValues()
{
    ValueTable table{{"hc_on", "ON"},          {"lim_on", "ON"},          {"lim_drive", "3.0"},
                     {"lim_character", "0.7"}, {"lim_transients", "0.3"}, {"lim_ch_link", "0"},
                     {"lim_auto_env", "OFF"},  {"in_gain_db", "0"},       {"out_gain_db", "0"}};
    for (auto& [key, text] : getDefaultConvolutionParams())
        table[key] = text;
    table["ht_profile_loc(0)"] = "Factory/Default/h_default";
    table["ht_profile_loc(1)"] = "Factory/Default/h_factory_10";
    table["ht_sub_profile(0)"] = "part1";
    table["ht_sub_profile(1)"] = "full";
    return table;
}

// A number when the text is made of digits, "." and "-" only (read by its leading numeric part),
// the text itself otherwise.
juce::var numberOrText(const juce::String& text)
{
    // "-3.5" becomes the number -3.5, while "1e-5" stays text because of the e. The empty check is
    // needed because containsOnly is true for an empty string, which would then read as 0.
    if (text.isNotEmpty() && text.containsOnly("0123456789.-"))
        return text.getDoubleValue();
    return text;
}

void takeHearingCorrection(const juce::XmlElement& element, ValueTable& table)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto key = convertEqParamName(element.getAttributeName(i));
        if (key.isEmpty())
            continue;
        const auto& text = element.getAttributeValue(i);

        if (key.startsWith("ht_profile_loc"))
        {
            // Empty text keeps the default location. The ending is matched by case and cut off, so
            // "User/a.csv" is stored as "User/a".
            if (text.isNotEmpty())
                table[key] = text.endsWith(".csv") ? text.dropLastCharacters(4) : text;
        }
        else if (key.startsWith("ht_sub_profile"))
        {
            // Empty text matches no branch and keeps the default, such as part1 for
            // ht_sub_profile(0).
            if (text == "0")
                table[key] = "full";
            else if (text == "1")
                table[key] = "part1";
            else if (text.isNotEmpty())
                table[key] = text;
        }
        else
        {
            table[key] = convertValue(key, numberOrText(text));
        }
    }
}

void takeLimiter(const juce::XmlElement& element, ValueTable& table)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto key = convertLimiterParamName(element.getAttributeName(i));
        if (key.isNotEmpty())
            table[key] = convertValue(key, numberOrText(element.getAttributeValue(i)));
    }
}

// The display name made a file name: ten characters become "_".
juce::String exportFileName(const juce::String& presetName)
{
    // Characters are paired by position, so both strings must stay the same length. "Rock: Loud"
    // becomes "Rock__Loud".
    const auto safe = presetName.replaceCharacters(" /\\:*?\"<>|", "__________");
    return safe + " [id=" + UuidUtils::generateUuidV4().removeCharacters("-") + "].yaml";
}
} // namespace

juce::String convertQuozXmlToOnyrYaml(const juce::XmlElement* root, const juce::String& notes, const juce::String& tags)
{
    // The assertion is only active in debug builds and root is dereferenced below, so callers must
    // rule out null first, as exportPreset does.
    jassert(root != nullptr);
    auto table = defaultValues();

    const auto tag = root->getTagName();
    if (tag.equalsIgnoreCase("QUOZ_FULL_PRESET"))
    {
        if (const auto* eq = childOf(*root, "EQ_PARAMS"))
            takeHearingCorrection(*eq, table);
        if (const auto* limiter = childOf(*root, "LIMITER_PARAMS"))
            takeLimiter(*limiter, table);
    }
    else if (tag.equalsIgnoreCase("PARAMETERS"))
    {
        // Here the attributes sit on the root itself, and takeLimiter is not run.
        takeHearingCorrection(*root, table);
    }
    else
    {
        return {};
    }

    juce::StringArray lines{"general:",
                            "  scope: shared",
                            "  type: preset",
                            "  id: full",
                            "  version: 1.0.0",
                            "  brand: Corvane",
                            juce::String("  product: ") + kProductInfo,
                            juce::String("  product.version: ") + kProductVersion,
                            "  info: ''",
                            "  tags: " + OnyrYamlWriter::singleQuoted(tags),
                            "data:"};

    // The list decides both sequence and content: a listed key without a table entry is left out,
    // and an entry whose key is not listed is not written.
    for (const auto& key : generateFullPresetParamOrder())
        if (const auto found = table.find(key); found != table.end())
            lines.add(OnyrYamlWriter::dataLine(key, found->second));

    lines.add("author:");
    lines.add("  name: ''");
    lines.add(juce::String("  email: ") + kAuthorEmail);
    lines.add(juce::String("  company: ") + kAuthorCompany);
    lines.add(juce::String("  web: ") + kAuthorWeb);
    lines.add("  notes: " + OnyrYamlWriter::singleQuoted(notes));
    lines.add("  package: ''");
    return lines.joinIntoString("\n") + "\n";
}

juce::File getOnyrPresetDirectory()
{
    const auto folder = PathConstants::getSharedDirectory().getChildFile("preset/Onyr/full/User/AUTO");
    if (folder.getFullPathName().isEmpty() || !folder.exists())
        PathConstants::createFolder(folder);
    return folder;
}

ExportResult exportPreset(const juce::XmlElement* root, const juce::String& presetName, const juce::File& folder)
{
    ExportResult result;
    result.presetName = presetName;
    if (root == nullptr || presetName.isEmpty())
        return result;

    // Filled before the conversion, so a result that fails later still carries the profile
    // details. A missing mode attribute reads as 0.
    if (const auto* eq = childOf(*root, "EQ_PARAMS"))
    {
        const auto slot0 = HearingProfileSlots::storedIn(*eq, 0);
        const auto slot1 = HearingProfileSlots::storedIn(*eq, 1);
        result.profile0Name = slot0.name;
        result.profile0Path = slot0.path;
        result.profile1Name = slot1.name;
        result.profile1Path = slot1.path;
        result.htMode = eq->getStringAttribute(ParamIds::htMode).getIntValue();
    }

    const auto text = convertQuozXmlToOnyrYaml(root, "Exported from QUOZ", "quoz,exported");
    if (text.isEmpty())
        return result;

    // A folder that does not exist as a directory is not created; the shared preset directory is
    // used instead.
    const auto destination = folder.isDirectory() ? folder : getOnyrPresetDirectory();
    const auto file = destination.getChildFile(exportFileName(presetName));
    // The YAML is built with bare line feeds and changed to CRLF only here, so the conversion must
    // not emit CRLF itself or the carriage returns would double.
    if (!AtomicTextFile::write(file, text.replace("\n", "\r\n")))
        return result;

    result.success = true;
    result.outputFile = file;
    return result;
}
}
