/*
 * Checks how the view turns a chosen headphone into level and gain records per frequency. A
 * calibrated device is looked up by name in two CSV tables; a community or own headphone goes
 * through a stored frequency response that is shifted to a reference level. The tests drive
 * applyOfflineCalibrationToVTS for the whole path and call the builder and lookup functions
 * directly for odd input. Results are read back from the state tree, which a failed build must
 * leave as it was.
 */
#include "services/hearing/setup/OfflineCalibration.h"
#include "tests/hearing/setup/SetupViewFixture.h"

namespace
{
using namespace setuptest;

/** A response object: frequency beside one or more value arrays. */
juce::var response(std::initializer_list<double> frequencies,
                   std::initializer_list<std::pair<const char*, std::initializer_list<double>>> values)
{
    // Value arrays pair with the frequencies by index, so {1000, 16000} with raw {80, 70} means 80
    // at 1000 Hz and 70 at 16000 Hz. An empty value list leaves an object that holds frequency
    // alone.
    auto result = object({{"frequency", array(frequencies)}});
    for (const auto& [key, list] : values)
        result.getDynamicObject()->setProperty(key, array(list));
    return result;
}

/** The levels the community path gives the frequencies. */
std::vector<double> communityLevels(const juce::var& stored, int referenceLevel, const juce::Array<int>& frequencies)
{
    juce::Array<juce::var> outputs;
    // A failed build comes back as an empty list, so a case states failure by listing no levels.
    if (!OfflineCalibration::buildCommunityOutputs(frequencies, stored, referenceLevel, outputs))
        return {};
    std::vector<double> levels;
    for (const auto& record : outputs)
    {
        EXPECT_EQ(static_cast<double>(record["maximum_gain"]), 0.98);
        levels.push_back(record["maximum_output"]);
    }
    return levels;
}

juce::Array<juce::StringArray> rows(const juce::String& csv)
{
    juce::Array<juce::StringArray> out;
    // parseCSV appends to what it is given, so a fresh array keeps the header at row 0.
    GettingSetupFlowView::parseCSV(csv, out);
    return out;
}

class OfflineCalibrationTest : public SetupViewFixture
{
protected:
    bool calibrate(const juce::String& name, juce::String& error, bool& apo)
    {
        // The name matters for calibrated devices; the community path goes by the view's selected
        // entry instead.
        return view->applyOfflineCalibrationToVTS(name, &error, &apo);
    }
};
}

TEST_F(OfflineCalibrationTest, ACalibratedDeviceTakesItsTableRowsWhateverTheLetterCase)
{
    view->selectedDeviceName = "UNKNOWN UNKNOWN";
    view->selectedDeviceSource = "Calibrated headphones";
    view->activeProfileForm->ageEditor.setText("64", juce::dontSendNotification);
    // Both start at the opposite of what success must leave, so the checks below prove that the
    // call writes them.
    juce::String error = "untouched";
    bool apo = true;
    juce::Array<float> announcedLevels;
    struct Listener : juce::AudioProcessorValueTreeState::Listener
    {
        juce::Array<float>& levels;
        explicit Listener(juce::Array<float>& l) : levels(l) {}
        void parameterChanged(const juce::String&, float v) override { levels.add(v); }
    } listener(announcedLevels);
    // The listener is a local object that refers to a local array, so it is removed again right
    // after the call, before either goes out of scope.
    tree.addParameterListener(Ids::currentDb, &listener);

    ASSERT_TRUE(calibrate("unknown unknown", error, apo));
    tree.removeParameterListener(Ids::currentDb, &listener);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(apo);

    struct Row
    {
        int frequency;
        double output;
        double gain;
    };
    // Gains vary within one device, 0.7 at 4200 Hz against 0.98 at 1000 Hz, so a constant gain
    // would fail here.
    for (const Row row : {Row{1000, 108.1, 0.98}, Row{4200, 111.9, 0.7}, Row{19000, 85.6, 0.98}, Row{20000, 73.0, 0.95},
                          Row{125, 109.6, 0.98}})
    {
        SCOPED_TRACE(row.frequency);
        const auto record = recordAt(stateProperty("maximum_outputs_original"), row.frequency);
        EXPECT_EQ(memberNames(record), (std::vector<juce::String>{"frequency", "maximum_output", "maximum_gain"}));
        EXPECT_DOUBLE_EQ(static_cast<double>(record["maximum_output"]), row.output);
        EXPECT_DOUBLE_EQ(static_cast<double>(record["maximum_gain"]), row.gain);
    }
    EXPECT_EQ(static_cast<double>(recordAt(stateProperty("frequencies_decibels"), 1000)["starting_db_value"]), 37.0);

    // The three arrays follow the test-frequency order of the maximum-output table.
    for (const char* name : {"maximum_outputs_original", "frequencies_decibels", "adjustment_factors"})
    {
        SCOPED_TRACE(name);
        const auto* records = stateProperty(name).getArray();
        // These two checks stop the test on failure, because the indexing below needs a real array
        // with enough records.
        ASSERT_NE(records, nullptr);
        ASSERT_EQ(records->size(), 37);
        EXPECT_EQ(static_cast<int>((*records)[0]["frequency"]), 1000);
        EXPECT_EQ(static_cast<int>((*records)[1]["frequency"]), 125);
        EXPECT_EQ(static_cast<int>((*records)[2]["frequency"]), 500);
    }
    // The factor does not follow the record order: 1000 Hz stands at index 0 yet has 0.005, while
    // 125 Hz at index 1 has 0.001.
    for (const auto& [frequency, factor] : {std::pair{125, 0.001}, std::pair{1000, 0.005}, std::pair{20000, 0.037}})
        EXPECT_DOUBLE_EQ(
            static_cast<double>(recordAt(stateProperty("adjustment_factors"), frequency)["adjustment_factor"]), factor);

    EXPECT_EQ(stateProperty("selectedDeviceName").toString(), "UNKNOWN UNKNOWN") << "the view's name, not the argument";
    EXPECT_EQ(stateProperty("selectedDeviceSource").toString(), "Calibrated headphones");
    EXPECT_EQ(integer(Ids::calibrationDataLoaded), 1);
    EXPECT_EQ(integer(Ids::frequencySelectionIndex), 0);
    EXPECT_EQ(announcedLevels, juce::Array<float>{55.0f}) << "currentDb is announced";

    // Other tabled rows.
    view->selectedDeviceName = "Sony WH-1000XM5";
    // Both output pointers may be null when the caller needs just the return value.
    ASSERT_TRUE(view->applyOfflineCalibrationToVTS("Sony WH-1000XM5", nullptr, nullptr));
    const auto sony = recordAt(stateProperty("maximum_outputs_original"), 16000);
    EXPECT_DOUBLE_EQ(static_cast<double>(sony["maximum_output"]), 87.8);
    EXPECT_DOUBLE_EQ(static_cast<double>(sony["maximum_gain"]), 0.4);
}

// Names have to match in full apart from letter case: the trailing space in the first one is not
// trimmed away. The level set to 20 differs from the 55 a successful call announces, so a write
// before the failure would show.
TEST_F(OfflineCalibrationTest, AnUnknownOrDamagedCalibratedRowFailsAndLeavesTheStateAsItWas)
{
    set(Ids::currentDb, 20.0f);
    for (const char* name : {"UNKNOWN UNKNOWN ", "Nonexistent Headphone", ""})
    {
        SCOPED_TRACE(name);
        juce::String error;
        bool apo = true;
        EXPECT_FALSE(calibrate(name, error, apo));
        EXPECT_EQ(error, "Could not build calibration for this calibrated device. Missing device rows.");
        EXPECT_FALSE(apo);
        EXPECT_FALSE(tree.state.hasProperty("maximum_outputs_original"));
        EXPECT_FALSE(tree.state.hasProperty("selectedDeviceName"));
        EXPECT_EQ(value(Ids::currentDb), 20.0f);
        EXPECT_EQ(integer(Ids::calibrationDataLoaded), 0);
    }

    // A cell that is not a number makes the row count as missing, in either table.
    const auto outputs = rows("Device_os,Device_name,Frequency,1000,125\nIOS,iPhone 15,Kit,108.1,{cell}\n");
    // The two tables list their frequency columns in opposite order, so each value has to be found
    // through its own header. Cell 4 is 125 Hz among the levels but 1000 Hz among the gains.
    const auto gains = rows("Device_os,Device_name,Frequency,125,1000\nIOS,iPhone 15,Kit,0.9,{cell}\n");
    struct Case
    {
        const char* label;
        const char* outputCell;
        const char* gainCell;
        bool built;
    };
    // A cell must be a number as a whole here: 109.6dB is refused, although
    // PhonModelService::readNumber accepts a leading number.
    const Case cases[] = {
        {"whole rows", "109.6", "0.7", true},
        {"a word among the levels", "loud", "0.7", false},
        {"a number followed by text", "109.6dB", "0.7", false},
        {"an empty level", "", "0.7", false},
        {"a damaged gain", "109.6", "n/a", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto outputRows = outputs;
        auto gainRows = gains;
        outputRows.getReference(1).set(4, c.outputCell);
        gainRows.getReference(1).set(4, c.gainCell);
        juce::Array<juce::var> built;
        // The argument matches Kit in the third column, not iPhone 15 in the second. Records
        // follow the requested order, so built[0] is 1000 Hz and built[1] is 125 Hz.
        EXPECT_EQ(OfflineCalibration::buildCalibratedOutputs({1000, 125}, outputRows, gainRows, "kit", built), c.built);
        if (c.built)
        {
            EXPECT_DOUBLE_EQ(static_cast<double>(built[0]["maximum_gain"]), 0.7);
            EXPECT_DOUBLE_EQ(static_cast<double>(built[1]["maximum_output"]), 109.6);
        }
    }
}

// The offset is the reference level minus the value at the point nearest 1000 Hz. In the first
// case 990 Hz is nearest and holds 80, so the offset is 110 - 80 = 30. Then 125 Hz takes 70 from
// 100 Hz and becomes 100, and 4000 Hz takes 85 from 4100 Hz and becomes 115.
TEST_F(OfflineCalibrationTest, ACommunityResponseIsShiftedToTheReferenceLevelAtItsNearestPoints)
{
    const juce::Array<int> frequencies{1000, 125, 4000, 16000, 18000, 19000, 20000};
    struct Case
    {
        const char* label;
        juce::var stored;
        std::vector<double> levels; // empty: the path fails
    };
    // Joined points change which point is nearest. With the end at 17500 Hz, 18000 Hz would
    // otherwise take 64 and give 94; the joined point holds 66 from 17200 Hz and gives 96. With
    // the end at 19500 Hz, 19000 Hz is equally far from 18500 and 19500, so the earlier point
    // gives 61 + 30 = 91.
    const Case cases[] = {
        {"nearest point plus the offset",
         response({100, 990, 1100, 4100, 16000, 19990}, {{"raw", {70, 80, 81, 85, 60, 50}}}),
         {110, 100, 115, 90, 80, 80, 80}},
        {"ending at 17500: 19958, 19000 and 18000 Hz join with the value of the first point from 17 kHz",
         response({1000, 16000, 17200, 17500}, {{"raw", {80, 70, 66, 64}}}),
         {110, 110, 110, 100, 96, 96, 96}},
        {"ending at 18500: 19958 and 19000 Hz join with the value at 18500",
         response({1000, 16000, 18500}, {{"raw", {80, 70, 61}}}),
         {110, 110, 110, 100, 91, 91, 91}},
        {"ending at 19500: only 19958 Hz joins, with the value at 19500",
         response({1000, 16000, 18500, 19500}, {{"raw", {80, 70, 61, 55}}}),
         {110, 110, 110, 100, 91, 91, 85}},
        {"ending at 16500: nothing joins",
         response({1000, 16000, 16500}, {{"raw", {80, 70, 75}}}),
         {110, 110, 110, 100, 105, 105, 105}},
        {"a point at 19958 Hz or above: nothing joins",
         response({1000, 16000, 17500, 19960}, {{"raw", {80, 70, 64, 40}}}),
         {110, 110, 110, 100, 94, 70, 70}},
        {"two points equally near: the earlier wins",
         response({900, 1100, 16000}, {{"raw", {80, 90, 70}}}),
         {110, 110, 120, 100, 100, 100, 100}},
        {"raw before left",
         response({1000, 16000}, {{"left", {60, 60}}, {"raw", {80, 70}}}),
         {110, 110, 110, 100, 100, 100, 100}},
        {"right before left",
         response({1000, 16000}, {{"left", {60, 60}}, {"right", {80, 75}}}),
         {110, 110, 110, 105, 105, 105, 105}},
        {"ending below 16 kHz", response({1000, 15000}, {{"raw", {80, 70}}}), {}},
        {"no value array", response({1000, 16000}, {}), {}},
        {"a value array that is not an array", object({{"frequency", array({1000, 16000})}, {"raw", "80"}}), {}},
        {"not an object", juce::var(array({1000})), {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(communityLevels(c.stored, 110, frequencies), c.levels);
    }
}

TEST_F(OfflineCalibrationTest, TheCommunityPathReadsTheChosenDevicesStoredResponse)
{
    set(Ids::apoDevice, 1.0f);
    view->referenceLevel = 110;
    view->selectedDeviceName = "HD 600";
    // With this source and entry the call takes the stored-response path and looks the response up
    // under id 42.
    view->selectedDeviceSource = "Community database";
    view->selectedDeviceEntry.id = 42;

    juce::String error;
    bool apo = false;
    EXPECT_FALSE(calibrate("ignored", error, apo)) << "no stored response yet";
    // The flag follows Ids::apoDevice, set to 1 above, and is reported even though the call fails.
    EXPECT_TRUE(apo);
    EXPECT_EQ(error, "Could not build calibration for this community device. Missing/invalid frequency response data.");

    // fr_data_0 holds an array and is passed over; fr_data_2 holds the device.
    cal().createDirectory();
    ASSERT_TRUE(cal().getChildFile("fr_data_0.json").replaceWithText("[{\"42\": {}}]"));
    writeCommunityResponse(2, 42, response({1000, 16000, 20000}, {{"raw", {80, 70, 60}}}));
    ASSERT_TRUE(calibrate("ignored", error, apo));
    EXPECT_TRUE(apo);
    EXPECT_DOUBLE_EQ(static_cast<double>(recordAt(stateProperty("maximum_outputs_original"), 1000)["maximum_output"]),
                     110.0);
    EXPECT_EQ(stateProperty("selectedDeviceName").toString(), "HD 600");

    // A response ending below 16 kHz fails without touching what is stored.
    writeCommunityResponse(2, 42, response({1000, 15000}, {{"raw", {80, 70}}}));
    EXPECT_FALSE(calibrate("ignored", error, apo));
    EXPECT_TRUE(apo);
    EXPECT_DOUBLE_EQ(static_cast<double>(recordAt(stateProperty("maximum_outputs_original"), 1000)["maximum_output"]),
                     110.0);
}

// A uuid that is not empty decides the lookup alone. Id 7 has a community response with 80 at 1000
// Hz, so falling back to it would turn the expected misses into finds. The id counts when the uuid
// is empty.
TEST_F(OfflineCalibrationTest, AnOwnHeadphoneIsLookedUpByItsUuidOnly)
{
    writeCommunityResponse(0, 7, response({1000, 16000}, {{"raw", {80, 70}}}));
    writeOwnResponse("u-1", response({1000, 16000}, {{"raw", {90, 90}}}));
    // Own headphones need the raw array, unlike the community builder, which also accepts right or
    // left.
    writeOwnResponse("u-2", response({1000, 16000}, {{"left", {90, 90}}}));

    struct Case
    {
        const char* label;
        const char* uuid;
        int id;
        bool found;
        double at1k;
    };
    const Case cases[] = {
        {"own headphone", "u-1", 7, true, 90},
        {"own file without raw", "u-2", 7, false, 0},
        {"own file missing: the community files are not tried", "u-3", 7, false, 0},
        {"a uuid that is not a plain file name", "../u-1", 7, false, 0},
        {"community device", "", 7, true, 80},
        {"no id", "", 0, false, 0},
        {"an id no file lists", "", 8, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        juce::var found = "stale";
        EXPECT_EQ(GettingSetupFlowView::findOfflineFrequencyResponse(c.uuid, c.id, found), c.found);
        if (c.found)
        {
            EXPECT_DOUBLE_EQ(static_cast<double>(found["raw"][0]), c.at1k);
        }
    }
}
