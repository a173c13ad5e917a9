/*
 * Builds the per-frequency records of a test (output level, gain, adjustment factor) and lists the
 * devices that have calibration data. CSV text goes through parseRows into rows of cells, from
 * which buildCalibratedOutputs and buildAdjustmentFactors pick an IOS row and read its value
 * cells. buildCommunityOutputs makes the same level and gain records from a measured response, by
 * taking nearest points and shifting them to a reference level. No state is kept between calls.
 */
#include "services/hearing/setup/OfflineCalibration.h"

#include "common/BoundedParse.h"
#include "common/EmbeddedResource.h"
#include "common/HearingJsonFile.h"
#include "common/PathConstants.h"
#include "services/hearing/setup/PhonModelService.h"

#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace OfflineCalibration
{
namespace
{
// The maximum_gain of a frequency that has no column in the gain table, and of every frequency of
// a community response.
constexpr double defaultGain = 0.98;

/** The first row from row 1 on with at least minCells cells whose cell 0 is "IOS" and (when a
    name is given) whose cell 2 is the name, both ignoring case. */
const juce::StringArray* findIosRow(const juce::Array<juce::StringArray>& rows, int minCells, const juce::String* name)
{
    // Row 0 is the header. Among duplicate rows the first match wins; the returned pointer looks
    // into rows, so it holds only while that array is left unchanged.
    for (int r = 1; r < rows.size(); ++r)
    {
        const auto& row = rows.getReference(r);
        if (row.size() >= minCells && row[0].equalsIgnoreCase("IOS")
            && (name == nullptr || row[2].equalsIgnoreCase(*name)))
            return &row;
    }
    return nullptr;
}

/** A calibrated device's values for the frequencies: cells 3 onward, one per frequency. Nothing
    when the row is short or one of its cells is not a number: a damaged row is no row. */
std::optional<std::vector<double>> deviceRowValues(const juce::StringArray& row, int count)
{
    // A count of 0 gives an empty list, not nothing, so a gain table whose header has no frequency
    // columns still passes and leaves the gains at the default.
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
    {
        double value = 0.0;
        if (3 + i >= row.size() || !PhonModelService::readWholeNumber(row[3 + i], value))
            return std::nullopt;
        values.push_back(value);
    }
    return values;
}

juce::var record(std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* object = new juce::DynamicObject();
    for (const auto& [name, value] : members)
        object->setProperty(name, value);
    return juce::var(object);
}

std::vector<double> numbers(const juce::var& value)
{
    // Each element keeps its position, so index i still pairs with index i of the other list. A
    // value that is not an array gives an empty list.
    std::vector<double> out;
    if (const auto* array = value.getArray())
        for (const auto& element : *array)
            out.push_back(static_cast<double>(element));
    return out;
}

// Takes the value of the closest point without interpolating. The scan covers the whole list, so
// the points may be in any order. On a tie the earlier point wins: for 1000 Hz between points at
// 900 and 1100, listed in that order, the value at 900 is taken. With no point found it returns
// false and leaves value alone.
bool lookupNearest(const std::vector<double>& frequencies, const std::vector<double>& values, double target,
                   double& value)
{
    const size_t n = std::min(frequencies.size(), values.size());
    std::optional<size_t> best;
    double bestDistance = 1e12;
    for (size_t i = 0; i < n; ++i)
        if (const double distance = std::abs(frequencies[i] - target); distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    if (!best.has_value())
        return false;
    value = values[*best];
    return true;
}

/** Appends (19958, a), and (19000, a) and (18000, a) where those bands hold no point, to a response
    that ends below 19958 Hz; a is the value at the first point in [19000, 19958), else in
    [18000, 19000), else in [17000, 18000). */
void extendHighFrequencies(std::vector<double>& frequencies, std::vector<double>& values)
{
    if (frequencies.empty())
        return;
    // "First" is by position in the list, not by lowest frequency; the upper bound is excluded, so
    // a point at exactly 19000 belongs to the 19 kHz band alone.
    const auto firstIn = [&](double low, double high) -> std::optional<size_t> {
        for (size_t i = 0; i < frequencies.size(); ++i)
            if (frequencies[i] >= low && frequencies[i] < high)
                return i;
        return std::nullopt;
    };
    for (const double f : frequencies)
        if (f >= 19958.0)
            return;
    const auto in19k = firstIn(19000.0, 19958.0);
    const auto in18k = firstIn(18000.0, 19000.0);
    auto anchor = in19k.has_value() ? in19k : in18k;
    if (!anchor.has_value())
        anchor = firstIn(17000.0, 18000.0);
    // A response that ends from 16000 up to just below 17000 Hz has no anchor and stays as it is;
    // lookups above its end then take its highest point.
    if (!anchor.has_value())
        return;
    const double a = *anchor < values.size() ? values[*anchor] : 0.0;
    const auto append = [&](double frequency) {
        frequencies.push_back(frequency);
        values.push_back(a);
    };
    // The new points go at the end in falling order, which lookupNearest allows. With points 17000
    // (value 3) and 17900 (value -5), a is 3 and all three points are added, so a lookup of 18000
    // gives 3 where it would have given -5.
    append(19958.0);
    if (!in19k.has_value())
        append(19000.0);
    if (!in18k.has_value())
        append(18000.0);
}
}

void parseRows(const juce::String& text, juce::Array<juce::StringArray>& rows)
{
    // Rows are added to what the array already holds. Lines that are empty once trimmed are
    // skipped, so in an empty array the first line with content becomes row 0, the header the
    // other functions rely on.
    for (const auto& line : PhonModelService::splitLines(text))
    {
        const auto content = PhonModelService::trimmed(line);
        if (content.isEmpty())
            continue;
        juce::StringArray cells;
        PhonModelService::splitCSVLine(content, cells);
        rows.add(cells);
    }
}

// Callers take position k in this list for column first + k, so the frequency cells must follow
// one another from first on; cells that read as 0 or less are left out.
juce::Array<int> headerFrequencies(const juce::StringArray& header, int first)
{
    juce::Array<int> frequencies;
    for (int i = first; i < header.size(); ++i)
        if (const int frequency = static_cast<int>(PhonModelService::readNumber(header[i])); frequency > 0)
            frequencies.add(frequency);
    return frequencies;
}

bool buildCalibratedOutputs(const juce::Array<int>& testFrequencies, const juce::Array<juce::StringArray>& outputRows,
                            const juce::Array<juce::StringArray>& gainRows, const juce::String& deviceName,
                            juce::Array<juce::var>& outputs)
{
    if (outputRows.isEmpty() || gainRows.isEmpty())
        return false;
    // Cells 0 to 2 of the gain table describe the device; the frequencies start at cell 3.
    const auto gainFrequencies =
        gainRows.getReference(0).size() >= 4 ? headerFrequencies(gainRows.getReference(0), 3) : juce::Array<int>();
    const auto* outputRow = findIosRow(outputRows, 4, &deviceName);
    const auto* gainRow = findIosRow(gainRows, 4, &deviceName);
    if (outputRow == nullptr || gainRow == nullptr)
        return false;
    // The levels are matched by position, cell 3 + i for testFrequencies[i], while the gains are
    // matched through their own header. Every check comes before the first record is added, so a
    // false return leaves outputs as it was.
    const auto levels = deviceRowValues(*outputRow, testFrequencies.size());
    const auto gains = deviceRowValues(*gainRow, gainFrequencies.size());
    if (!levels.has_value() || !gains.has_value())
        return false;

    for (int i = 0; i < testFrequencies.size(); ++i)
    {
        const int frequency = testFrequencies[i];
        // With gain columns 500 and 1000, a test frequency of 1000 gives g = 1 and so cell 4 of
        // the row; 750 gives -1 and the default gain.
        const int g = gainFrequencies.indexOf(frequency);
        outputs.add(record({{"frequency", frequency},
                            {"maximum_output", (*levels)[static_cast<size_t>(i)]},
                            {"maximum_gain", g >= 0 ? (*gains)[static_cast<size_t>(g)] : defaultGain}}));
    }
    return true;
}

bool buildCommunityOutputs(const juce::Array<int>& testFrequencies, const juce::var& response, int referenceLevel,
                           juce::Array<juce::var>& outputs)
{
    const auto* object = response.getDynamicObject();
    if (object == nullptr)
        return false;
    auto frequencies = numbers(object->getProperty("frequency"));
    std::vector<double> values;
    // The first key present decides, even when its list is empty; the later keys are then not
    // tried.
    for (const char* key : {"raw", "response", "right", "left"})
        if (object->hasProperty(key))
        {
            values = numbers(object->getProperty(key));
            break;
        }

    const size_t n = std::min(frequencies.size(), values.size());
    if (n == 0)
        return false;
    double highest = 0.0;
    for (size_t i = 0; i < n; ++i)
        highest = std::max(highest, frequencies[i]);
    // A response whose highest point lies below 16000 Hz is refused instead of being stretched
    // over the upper test frequencies.
    if (highest < 16000.0)
        return false;

    // Must come before the lookups below, which would otherwise miss the added points.
    extendHighFrequencies(frequencies, values);
    double atOneKilohertz = 0.0;
    if (!lookupNearest(frequencies, values, 1000.0, atOneKilohertz))
        return false;
    // Shifts the whole curve so that its point nearest 1000 Hz lands on the reference level. With
    // a reference of 112 and a value of 2 there, the offset is 110, and a point of -3 becomes a
    // level of 107.
    const double offset = static_cast<double>(referenceLevel) - atOneKilohertz;

    for (const int frequency : testFrequencies)
    {
        double level = 0.0;
        if (!lookupNearest(frequencies, values, frequency, level))
            return false;
        outputs.add(
            record({{"frequency", frequency}, {"maximum_output", level + offset}, {"maximum_gain", defaultGain}}));
    }
    return true;
}

juce::Array<juce::var> buildAdjustmentFactors(const juce::Array<int>& testFrequencies,
                                              const juce::Array<juce::StringArray>& rows)
{
    juce::Array<juce::var> factors;
    // An empty array means that the table could not be used; otherwise there is one record for
    // each test frequency, in the same order.
    if (rows.size() < 2 || testFrequencies.isEmpty())
        return factors;
    const auto frequencies =
        rows.getReference(0).size() >= 3 ? headerFrequencies(rows.getReference(0), 2) : juce::Array<int>();
    const auto* row = findIosRow(rows, 3, nullptr);
    // This table has two leading cells, not three, so the row must hold 2 cells plus one for each
    // header frequency. A shorter row is refused whole, which keeps the read of cell 2 + k within
    // the row.
    if (row == nullptr || row->size() - 2 < frequencies.size())
        return factors;
    for (const int frequency : testFrequencies)
    {
        const int k = frequencies.indexOf(frequency);
        factors.add(record({{"frequency", frequency},
                            {"adjustment_factor", k >= 0 ? PhonModelService::readNumber((*row)[2 + k]) : 0.0}}));
    }
    return factors;
}

void loadDeviceIndex(juce::StringArray& manufacturers, juce::Array<AutoEqService::DeviceIndexEntry>& entries)
{
    // Cleared first, so each early return below leaves both lists empty and never a former result.
    manufacturers.clear();
    entries.clear();

    // The ids that have downloaded calibration data.
    std::set<int> calibrated;
    const auto cal = PathConstants::getProductDirectory().getChildFile("cal");
    for (int n = 0; n <= 5; ++n)
    {
        juce::var responses;
        // A file that cannot be read is passed over; the ids of the others still count.
        if (HearingJsonFile::read(cal.getChildFile("fr_data_" + juce::String(n) + ".json"), responses,
                                  StoredFile::Kind::cache)
                .failed())
            continue;
        if (auto* object = responses.getDynamicObject())
            for (const auto& property : object->getProperties())
                if (const int id = property.name.toString().getIntValue(); id >= 1)
                    calibrated.insert(id);
    }
    // With no calibrated id no entry could be kept, so the embedded index is not even parsed.
    if (calibrated.empty())
        return;

    const auto index = BoundedParse::parseJson(EmbeddedResource::text("device_index_json"));
    const auto* elements = index.getArray();
    if (elements == nullptr)
        return;

    for (const auto& element : *elements)
    {
        const auto* object = element.getDynamicObject();
        if (object == nullptr)
            continue;
        AutoEqService::DeviceIndexEntry entry;
        entry.id = static_cast<int>(object->getProperty("id"));
        entry.manufacturer = object->getProperty("manufacturer").toString();
        entry.model = object->getProperty("model").toString();
        entry.fullName = object->hasProperty("fullName")
                             ? object->getProperty("fullName").toString()
                             : AutoEqService::DeviceIndexEntry::joinedName(entry.manufacturer, entry.model);
        entry.source = object->getProperty("source").toString();
        entry.autoeqId = static_cast<int>(object->getProperty("autoeqId"));
        if (calibrated.count(entry.id) > 0)
            entries.add(entry);
    }

    // Built from the kept entries alone, so a manufacturer without any calibrated device is not
    // listed. The duplicate check heeds case, while the sort below ignores it.
    for (const auto& entry : entries)
        if (entry.manufacturer.isNotEmpty())
            manufacturers.addIfNotAlreadyThere(entry.manufacturer);
    manufacturers.sort(true);
}
}
