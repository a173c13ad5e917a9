/*
 * Turns hearing results into the CSV text of a profile, reads such text back, and ties a profile
 * file to its id by name. On the way out textFromEntries merges and sorts entries and hands three
 * parallel lists to buildText, which rounds through formatNumber; on the way in readFile passes an
 * accepted file's text to readRows. localProfileFileName and folderHoldsProfileOf must agree on
 * the form of the id marker.
 */
#include "services/hearing/results/HearingProfileCsv.h"

#include "common/FolderWalk.h"
#include "common/StoredFile.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

juce::String HearingProfileCsv::formatNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return juce::String(buffer);
}

juce::String HearingProfileCsv::buildText(const std::vector<double>& frequencies, const std::vector<double>& right,
                                          const std::vector<double>& left)
{
    // Lists of unequal length give no text at all, whereas three empty lists give the header line
    // alone.
    if (right.size() != frequencies.size() || left.size() != frequencies.size())
        return {};
    juce::String text(headerLine);
    text << "\r\n";
    for (size_t i = 0; i < frequencies.size(); ++i)
        text << formatNumber(frequencies[i]) << "," << formatNumber(right[i]) << "," << formatNumber(left[i]) << "\r\n";
    return text;
}

void HearingProfileCsv::readRows(const juce::String& text, std::vector<float>& frequencies, std::vector<float>& right,
                                 std::vector<float>& left)
{
    juce::StringArray lines;
    lines.addLines(text);
    for (int i = 1; i < lines.size(); ++i)
    {
        const auto line = lines[i].trim();
        if (line.isEmpty())
            continue;
        juce::StringArray cells;
        cells.addTokens(line, ",", {});
        cells.trim();
        // Dropping empty cells moves later ones to the left: "1000,,20,30" reads as 1000, 20, 30,
        // while "1000,20," is left with two cells and is skipped.
        cells.removeEmptyStrings();
        if (cells.size() < 3)
            continue;
        // A number beyond what a float holds (1e999, say) would reach the filters as infinity.
        const float values[] = {static_cast<float>(cells[0].getDoubleValue()),
                                static_cast<float>(cells[1].getDoubleValue()),
                                static_cast<float>(cells[2].getDoubleValue())};
        // Tested after the narrowing, since 1e39 is finite as a double but not as a float. A row
        // is appended to all three lists or to none, which keeps them parallel.
        if (!std::isfinite(values[0]) || !std::isfinite(values[1]) || !std::isfinite(values[2]))
            continue;
        frequencies.push_back(values[0]);
        right.push_back(values[1]);
        left.push_back(values[2]);
    }
}

bool HearingProfileCsv::readFile(const juce::File& file, std::vector<float>& frequencies, std::vector<float>& right,
                                 std::vector<float>& left)
{
    juce::String text;
    // A profile that cannot be read is held as an item of its folder (StoredFile).
    if (StoredFile::readText(file, maxFileBytes, text, StoredFile::Kind::item) != StoredFile::Outcome::read)
        return false;
    readRows(text, frequencies, right, left);
    return true;
}

juce::String HearingProfileCsv::textFromEntries(const juce::var& entries, EntryRules rules)
{
    std::map<double, std::pair<double, double>> rows; // frequency -> (right, left)
    if (const auto* list = entries.getArray())
    {
        for (const auto& entry : *list)
        {
            const auto* object = entry.getDynamicObject();
            if (object == nullptr || !object->hasProperty("frequency"))
                continue;
            // Read as zeros, an entry must still name its value and its ear.
            if (rules.nullAsZero && (!object->hasProperty("heard_db") || !object->hasProperty("ear")))
                continue;
            const auto& heard = object->getProperty("heard_db");
            const bool usable = !heard.isVoid() && !heard.isUndefined();
            if (!usable && !rules.nullAsZero)
                continue;
            // With nullAsZero a later null replaces an earlier value by 0; without it the null was
            // skipped above and the earlier value stays.
            const double value = usable ? static_cast<double>(heard) : 0.0;
            auto ear = object->getProperty("ear").toString();
            if (rules.earIgnoresCase)
                ear = ear.toLowerCase();
            // A missing row is created as (0, 0) before the ear is looked at. The entries (1000,
            // right, 20), (500, left, 35) and (1000, right, 25) end as the rows 500,0,35 and
            // 1000,25,0.
            auto& row = rows[static_cast<double>(object->getProperty("frequency"))];
            if (ear == "right")
                row.first = value;
            else if (ear == "left")
                row.second = value;
        }
    }
    std::vector<double> frequencies, right, left;
    for (const auto& [frequency, values] : rows)
    {
        frequencies.push_back(frequency);
        right.push_back(values.first);
        left.push_back(values.second);
    }
    return buildText(frequencies, right, left);
}

juce::String HearingProfileCsv::fileNameForm(const juce::String& name)
{
    // Characters are replaced by position, so both strings must have the same length: one more
    // character in the first needs one more underscore in the second.
    return name.replaceCharacters("/\\:*?\"<>|", "_________");
}

juce::String HearingProfileCsv::newAnonymousProfileId()
{
    // juce::Uuid draws 16 bytes from the system's randomness and sets the version-4 and variant bits.
    return "anon-" + juce::Uuid().toString().toLowerCase();
}

bool HearingProfileCsv::isAnonymousProfileId(const juce::String& id)
{
    // 37 is the 5 characters of the prefix plus 32 digits. The length has to be tested because
    // containsOnly accepts a string of any length, even an empty one.
    return id.length() == 37 && id.startsWith("anon-") && id.substring(5).containsOnly("0123456789abcdef");
}

juce::String HearingProfileCsv::localProfileFileName(const juce::String& title, const juce::String& anonymousProfileId)
{
    return fileNameForm(title) + " [id=" + anonymousProfileId + "].csv";
}

bool HearingProfileCsv::folderHoldsProfileOf(const juce::File& folder, const juce::String& profileId)
{
    if (profileId.isEmpty())
        return false;
    // The closing bracket keeps an id from matching a longer one that starts with it:
    // "[id=anon-1]" does not occur in "[id=anon-12]".
    const auto marker = "[id=" + profileId + "]";
    for (const auto& file : FolderWalk::filesIn(folder, "*.csv"))
        if (file.getFileNameWithoutExtension().contains(marker))
            return true;
    return false;
}
