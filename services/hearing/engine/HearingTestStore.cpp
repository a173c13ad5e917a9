/*
 * Keeps a hearing test's data in two places behind one set of calls: named properties of the
 * plugin's state tree, and typed handles over its parameters. Larger changes take copyState, edit
 * the copy and swap it in with replaceState, so the state's listeners meet the finished result in
 * one step; smaller ones write straight to tree.state, property by property. Heard answers are the
 * exception, being edited inside the stored array without a notification. Parameter changes that
 * belong to a state swap come after it, because the swapped copy brings its own parameter values
 * along. No write goes through an undo manager. Static variants that take a juce::ValueTree apply
 * the same reading rules to a state that is not the live one.
 */
#include "services/hearing/engine/HearingTestStore.h"

#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/TestParameterAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace
{
namespace Keys
{
const juce::Identifier transient{"Transient"};

const juce::Identifier testId{"currentTestId"};
const juce::Identifier localTestFile{"local_test_file"};
const juce::Identifier deviceOsId{"deviceOsId"};
const juce::Identifier headphoneData{"headphoneData"};

// The camel-case spellings are only read, by calibration(); writes to the state use
// maximum_outputs_original, frequencies_decibels and adjustment_factors. maximum_outputs is also
// the member name in a preparation, whose array is stored under maximum_outputs_original.
const juce::Identifier maximumOutputsOriginal{"maximum_outputs_original"};
const juce::Identifier maximumOutputsOriginalCamel{"maximumOutputsOriginal"};
const juce::Identifier maximumOutputs{"maximum_outputs"};
const juce::Identifier maximumOutputsCamel{"maximumOutputs"};
const juce::Identifier startLevels{"frequencies_decibels"};
const juce::Identifier startLevelsCamel{"frequenciesDecibels"};
const juce::Identifier adjustmentFactors{"adjustment_factors"};
const juce::Identifier adjustmentFactorsCamel{"adjustmentFactors"};
const juce::Identifier selectedDeviceName{"selectedDeviceName"};
const juce::Identifier selectedDeviceSource{"selectedDeviceSource"};
const juce::Identifier deviceResponse{"device_original_freq_response"};
const juce::Identifier preparedDeviceName{"device_name"};

const juce::Identifier userName{"userName"};
const juce::Identifier userEmail{"userEmail"};
const juce::Identifier userAge{"userAge"};
const juce::Identifier userGender{"userGender"};
const juce::Identifier setupHeadphone{"setup_headphone_or_earbud"};
const juce::Identifier setupInterface{"setup_interface_or_amp"};
const juce::Identifier setupReferenceLevel{"setup_one_khz_db_volume"};

// These three are written together by restoreServerTest and removed together by
// dropPreservedSelection; the index alone marks whether a selection is preserved.
const juce::Identifier preservedIndex{"preserveFSI"};
const juce::Identifier preservedToneType{"toneTypeOverride"};
const juce::Identifier preservedCalibration{"calibrationOverride"};

const juce::Identifier resultsClean{"results_clean"};
const juce::Identifier resultsDbhl{"results_dbhl"};
const juce::Identifier lastTestId{"last_test_id"};
const juce::Identifier lastLeftAverage{"last_left_avg_dbhl"};
const juce::Identifier lastRightAverage{"last_right_avg_dbhl"};

const juce::Identifier language{"current_language"};
const juce::Identifier cloudSyncMode{"cloud_sync_mode"};

const juce::Identifier accountProfile{"profile_json"};
const juce::Identifier savedTests{"user_tests_json"};
const juce::Identifier savedTestCount{"userTestsCount"};
const juce::Identifier savedTestsLoaded{"userTestsLoaded"};
} // namespace Keys

namespace Members
{
const juce::Identifier frequency{"frequency"};
const juce::Identifier heardDb{"heard_db"};
const juce::Identifier gain{"gain"};
const juce::Identifier ear{"ear"};
const juce::Identifier maximumOutput{"maximum_output"};
const juce::Identifier startLevel{"starting_db_value"};
} // namespace Members

const juce::String rightEarText{"right"};
const juce::String leftEarText{"left"};

// Compares the frequency as a whole number and the ear by its exact text. An element without an
// ear matches neither side, although entryOf would read the same element as a left-ear answer.
bool matches(const juce::var& element, int frequency, bool rightEar)
{
    return element.getDynamicObject() != nullptr
           && static_cast<int>(element.getProperty(Members::frequency, 0)) == frequency
           && element.getProperty(Members::ear, {}).toString() == (rightEar ? rightEarText : leftEarText);
}

// Absent members read as 0, and any ear text other than "right" gives the left ear. Callers check
// first that the element is an object.
HeardEntry entryOf(const juce::var& element)
{
    HeardEntry entry;
    entry.frequency = static_cast<int>(element.getProperty(Members::frequency, 0));
    entry.heardDb = static_cast<double>(element.getProperty(Members::heardDb, 0.0));
    entry.gain = static_cast<double>(element.getProperty(Members::gain, 0.0));
    entry.rightEar = element.getProperty(Members::ear, {}).toString() == rightEarText;
    return entry;
}

/** The first of the spellings the state has; -1 for none. */
int firstExisting(const juce::ValueTree& state, std::initializer_list<const juce::Identifier*> names, juce::var& value)
{
    int position = 0;
    for (const auto* name : names)
    {
        // A property that exists but holds a void value still counts as found, so the search stops
        // there and later spellings are not looked at.
        if (state.hasProperty(*name))
        {
            value = state.getProperty(*name);
            return position;
        }
        ++position;
    }
    // Here value is left as the caller passed it, so the return value is the only sign that
    // nothing was found.
    return -1;
}
} // namespace

HearingTestStore::HearingTestStore(juce::AudioProcessorValueTreeState& treeIn) : tree(treeIn) {}

// ---- the test's parameters ---------------------------------------------------------------------

namespace
{
namespace Ids = TessalyTestParameterIds;

// Gives a typed value in the parameter's own units, not in the 0 to 1 range: true becomes 1.0, and
// a level of 55 becomes 55.0.
template <typename T>
float plainOf(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? 1.0f : 0.0f;
    else
        return static_cast<float>(value);
}

/** The settings' parameters, in the order of TestSetting. */
const char* const settingIds[] = {Ids::toneType, Ids::calibrationType, Ids::speedSetting, Ids::displaySetting};
} // namespace

// The handle holds a pointer to the tree and builds its accessor afresh for each call, so it
// caches no value; the tree must outlive the handle.
template <typename T>
bool HearingTestStore::Parameter<T>::exists() const
{
    return TestParameterAccess(*tree).exists(id);
}

// Integer parameters are cast, which drops a fraction instead of rounding: 2.9 would read as 2.
template <typename T>
T HearingTestStore::Parameter<T>::get() const
{
    const TestParameterAccess access(*tree);
    if constexpr (std::is_same_v<T, bool>)
        return access.flag(id);
    else if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(access.value(id));
    else
        return access.value(id);
}

template <typename T>
float HearingTestStore::Parameter<T>::normalised() const
{
    return TestParameterAccess(*tree).normalised(id);
}

// The value is in plain units here, whereas announceNormalised takes the 0 to 1 range. Use this
// one when listeners must hear of the change, and setQuietly when only the value should move.
template <typename T>
void HearingTestStore::Parameter<T>::announce(T value) const
{
    TestParameterAccess(*tree).writeNotifying(id, plainOf(value));
}

template <typename T>
void HearingTestStore::Parameter<T>::setQuietly(T value) const
{
    TestParameterAccess(*tree).writeValueOnly(id, plainOf(value));
}

// The default is in the 0 to 1 range, ready to hand to announceNormalised without conversion; an
// unknown id gives 0.
template <typename T>
float HearingTestStore::Parameter<T>::defaultNormalised() const
{
    auto* parameter = tree->getParameter(id);
    return parameter != nullptr ? parameter->getDefaultValue() : 0.0f;
}

// Clamps first, since a host expects 0 to 1: 1.2 is sent as 1.0. An id the tree does not know is
// ignored.
template <typename T>
void HearingTestStore::Parameter<T>::announceNormalised(float normalised) const
{
    if (auto* parameter = tree->getParameter(id))
        parameter->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, normalised));
}

// The template bodies live in this file, so other files can link only against the types
// instantiated here. A parameter of a further type needs its own line.
template class HearingTestStore::Parameter<bool>;
template class HearingTestStore::Parameter<int>;
template class HearingTestStore::Parameter<float>;

// Binds each handle to its parameter id once; after that, code uses the typed members and need not
// repeat ids. A wrong id here would still compile and show up only through exists() or through
// values that do not move.
HearingTestStore::Parameters::Parameters(juce::AudioProcessorValueTreeState& t)
    : active(t, Ids::isTestActive), resuming(t, Ids::isResuming), breakShowing(t, Ids::showingModal),
      breakType(t, Ids::currentModalType), transitioning(t, Ids::isTransitioning),
      partAudioDone(t, Ids::audioCompleted), finished(t, Ids::finishedTest), partTwo(t, Ids::isPartTwo),
      fdSampleNumber(t, Ids::currentFDSampleNum), startingFdSampleNumber(t, Ids::startingFDSampleNum),
      frequency(t, Ids::currentFrequency), rightEar(t, Ids::isRightEar), levelDb(t, Ids::currentDb),
      maximumOutputDb(t, Ids::currentMaximumOutput), maximumReached(t, Ids::maxDbReached),
      audioLoaded(t, Ids::isAudioLoaded), triggerTooLow(t, Ids::willTriggerTooLow),
      triggerTooHigh(t, Ids::willTriggerTooHigh), frequencySelectionIndex(t, Ids::frequencySelectionIndex),
      toneType(t, Ids::toneType), calibrationType(t, Ids::calibrationType), speed(t, Ids::speedSetting),
      display(t, Ids::displaySetting), calibrationLoaded(t, Ids::calibrationDataLoaded), apoDevice(t, Ids::apoDevice),
      oneKhzLevelDb(t, Ids::oneKhzDbVolume)
{
}

// The tone type leaves the switch by break and shares the final return, so every path yields a
// valid reference, even for a value outside the enumeration.
const HearingTestStore::Parameter<int>& HearingTestStore::Parameters::of(TestSetting setting) const
{
    switch (setting)
    {
        case TestSetting::calibration: return calibrationType;
        case TestSetting::speed: return speed;
        case TestSetting::display: return display;
        case TestSetting::toneType: break;
    }
    return toneType;
}

// Registers for the four settings and also for the frequency selection index, which is no
// TestSetting. The callback receives only an id, so settingNamedBy and namesFrequencySelection
// tell the two kinds apart.
void HearingTestStore::listenToSettings(juce::AudioProcessorValueTreeState::Listener* listener) const
{
    for (const auto* id : settingIds)
        tree.addParameterListener(id, listener);
    tree.addParameterListener(Ids::frequencySelectionIndex, listener);
}

// Must cover the same ids as listenToSettings. The tree keeps plain pointers to its listeners, so
// call this before the listener is destroyed.
void HearingTestStore::stopListeningToSettings(juce::AudioProcessorValueTreeState::Listener* listener) const
{
    for (const auto* id : settingIds)
        tree.removeParameterListener(id, listener);
    tree.removeParameterListener(Ids::frequencySelectionIndex, listener);
}

// Uses the enumeration value as an index into settingIds, so the two orders must agree; a swapped
// pair would report the wrong setting without any error. Ids outside the table, the frequency
// selection index among them, give nullopt.
std::optional<TestSetting> HearingTestStore::settingNamedBy(const juce::String& parameterId)
{
    for (const auto setting : allTestSettings)
        if (parameterId == settingIds[static_cast<int>(setting)])
            return setting;
    return std::nullopt;
}

bool HearingTestStore::namesFrequencySelection(const juce::String& parameterId)
{
    return parameterId == Ids::frequencySelectionIndex;
}

// Built on the first call, so it can be used even while other files' static objects are still
// being initialised.
const juce::Identifier& HearingTestStore::heardDataKey()
{
    static const juce::Identifier key{"user_heard_data"};
    return key;
}

const juce::Identifier& HearingTestStore::runTimeChild()
{
    return Keys::transient;
}

// ---- heard answers ----------------------------------------------------------------------------------

juce::var HearingTestStore::toStored(const HeardEntry& entry)
{
    auto* object = new juce::DynamicObject();
    object->setProperty(Members::frequency, entry.frequency);
    object->setProperty(Members::heardDb, entry.heardDb);
    object->setProperty(Members::gain, entry.gain);
    object->setProperty(Members::ear, entry.rightEar ? rightEarText : leftEarText);
    return juce::var(object);
}

// Elements that are not objects are skipped, so the result can be shorter than the stored array
// and its indices need not line up with it. A value that is no array gives an empty list.
std::vector<HeardEntry> HearingTestStore::fromStored(const juce::var& array)
{
    std::vector<HeardEntry> entries;
    if (const auto* list = array.getArray())
        for (const auto& element : *list)
            if (element.getDynamicObject() != nullptr)
                entries.push_back(entryOf(element));
    return entries;
}

// The returned value shares its array with the state, because juce::var holds arrays by reference.
// A later appendHeard shows up in a value fetched earlier; use heardEntries for an independent
// snapshot.
juce::var HearingTestStore::heardData() const
{
    const auto stored = tree.state.getProperty(heardDataKey());
    return stored.isArray() ? stored : juce::var();
}

std::vector<HeardEntry> HearingTestStore::heardEntries() const
{
    return fromStored(heardData());
}

void HearingTestStore::appendHeard(const HeardEntry& entry)
{
    auto& state = tree.state;
    // getArray points into the array the state holds, so changing the list changes the state
    // without a setProperty call.
    if (auto* list = state.getProperty(heardDataKey()).getArray())
    {
        list->add(toStored(entry)); // in place: the tree's listeners are not told
        return;
    }
    // Only the first answer takes this path, or one that finds something other than an array under
    // the key. Setting the property does notify the tree's listeners, unlike the in-place
    // additions that follow.
    state.setProperty(heardDataKey(), juce::Array<juce::var>{toStored(entry)}, nullptr);
}

// Searches from the end, so with answers for 1000 Hz right at positions 0 and 3, position 3 is
// replaced and 0 stays. The position in the list is kept; with no match the entry is appended.
void HearingTestStore::replaceNewestHeard(const HeardEntry& entry)
{
    if (auto* list = tree.state.getProperty(heardDataKey()).getArray())
        for (int i = list->size(); --i >= 0;)
            if (matches(list->getReference(i), entry.frequency, entry.rightEar))
            {
                list->set(i, toStored(entry)); // in place
                return;
            }
    appendHeard(entry);
}

std::optional<HeardEntry> HearingTestStore::removeNewestHeard(int frequency, bool rightEar)
{
    auto* list = tree.state.getProperty(heardDataKey()).getArray();
    if (list == nullptr)
        return std::nullopt;
    // Walking backwards takes the latest answer first; earlier answers for the same frequency and
    // ear stay and become the newest.
    for (int i = list->size(); --i >= 0;)
        if (matches(list->getReference(i), frequency, rightEar))
        {
            // Copied out before the removal, because the reference into the list is no longer
            // valid once the element is gone.
            const auto removed = entryOf(list->getReference(i));
            list->remove(i); // in place
            return removed;
        }
    return std::nullopt;
}

std::optional<HeardEntry> HearingTestStore::newestHeard(int frequency, bool rightEar) const
{
    if (const auto* list = tree.state.getProperty(heardDataKey()).getArray())
        for (int i = list->size(); --i >= 0;)
            if (matches(list->getReference(i), frequency, rightEar))
                return entryOf(list->getReference(i));
    return std::nullopt;
}

// ---- identity -----------------------------------------------------------------------------------------

int HearingTestStore::testIdOf(const juce::ValueTree& state)
{
    // 0 stands for "no id" throughout this function: for an absent property, a type that is not
    // handled, and a number that cannot be converted.
    if (!state.hasProperty(Keys::testId))
        return 0;
    const auto& id = state.getProperty(Keys::testId);
    if (id.isInt() || id.isInt64())
        return static_cast<int>(id);
    if (id.isDouble())
    {
        const double value = static_cast<double>(id);
        // Converting a double outside the int range is undefined in C++, so such values,
        // infinities and NaN are turned away first. The bound is inclusive: 2147483647.0 gives 0
        // as well.
        if (!std::isfinite(value) || std::abs(value) >= static_cast<double>(std::numeric_limits<int>::max()))
            return 0;
        return static_cast<int>(value); // truncated toward zero
    }
    // Reads the leading whole number of the text: "42" gives 42, and text without a leading number
    // gives 0.
    if (id.isString())
        return id.toString().getIntValue();
    return 0;
}

// Works on a copy taken under the tree's lock, which costs a copy of the whole state per call;
// avoid it in tight loops.
int HearingTestStore::testId() const
{
    return testIdOf(tree.copyState());
}

// The state's text wins whenever it is not empty, so a stored 0 is returned as "0";
// continuingTestId differs and passes over anything below 1. The state comes first because it
// holds the id exactly, while the parameter passes through a float: 16777217 would become
// 16777216.
juce::String HearingTestStore::testIdText() const
{
    const auto stored = tree.state.getProperty(Keys::testId).toString();
    if (stored.isNotEmpty())
        return stored;
    return juce::String(TestParameterAccess(tree).integer(TessalyTestParameterIds::currentTestId));
}

void HearingTestStore::chooseTest(int id)
{
    auto copy = tree.copyState();
    copy.setProperty(Keys::testId, id, nullptr);
    tree.replaceState(copy);
    // Written after the swap: the copy holds the parameter values from the moment it was taken, so
    // an id written between the copy and replaceState would be set back to the old one.
    TestParameterAccess(tree).writeNotifying(TessalyTestParameterIds::currentTestId, static_cast<float>(id));
}

// An empty File removes the property instead of storing an empty path; localTestFilePath then
// returns an empty string.
void HearingTestStore::pointAtLocalTestFile(const juce::File& localTestFile)
{
    if (localTestFile != juce::File())
        tree.state.setProperty(Keys::localTestFile, localTestFile.getFullPathName(), nullptr);
    else
        tree.state.removeProperty(Keys::localTestFile, nullptr);
}

int HearingTestStore::continuingTestId() const
{
    const auto stored = tree.state.getProperty(Keys::testId);
    // Void is tested before the cast, and an id must be at least 1 to count. With 0 stored and 37
    // in the parameter, the result is 37.
    if (!stored.isVoid())
        if (const int id = static_cast<int>(stored); id >= 1)
            return id;
    return TestParameterAccess(tree).integer(TessalyTestParameterIds::currentTestId);
}

juce::String HearingTestStore::localTestFilePath() const
{
    return localTestFilePathOf(tree.state);
}

juce::String HearingTestStore::localTestFilePathOf(const juce::ValueTree& state)
{
    return state.getProperty(Keys::localTestFile, {}).toString();
}

// File path, id and device system id arrive in one swap, so listeners of the state never see the
// new file beside the old id. The id parameter follows afterwards, as in chooseTest.
void HearingTestStore::adoptLocalTest(const juce::File& file, int id)
{
    auto copy = tree.copyState();
    copy.setProperty(Keys::localTestFile, file.getFullPathName(), nullptr);
    copy.setProperty(Keys::testId, id, nullptr);
    copy.setProperty(Keys::deviceOsId, 1, nullptr);
    tree.replaceState(copy);
    TestParameterAccess(tree).writeNotifying(TessalyTestParameterIds::currentTestId, static_cast<float>(id));
}

// Changes the state alone: the currentTestId parameter and any local test file path stay as they
// were. Readers that look at the state first, such as testIdText, see the new id at once.
void HearingTestStore::adoptServerTest(int id)
{
    auto copy = tree.copyState();
    copy.setProperty(Keys::testId, id, nullptr);
    copy.setProperty(Keys::deviceOsId, 1, nullptr);
    tree.replaceState(copy);
}

void HearingTestStore::restoreLocalTest(const juce::File& file, int id, int osId, const juce::String& headphone,
                                        const juce::var& heard)
{
    auto copy = tree.copyState();
    copy.setProperty(Keys::localTestFile, file.getFullPathName(), nullptr);
    copy.setProperty(Keys::testId, id, nullptr);
    // Values of 1 or less are raised to 1, so 0 becomes 1 while 2 is kept.
    copy.setProperty(Keys::deviceOsId, osId <= 1 ? 1 : osId, nullptr);
    // An empty headphone text, like a void heard list below, means "not given" and leaves the
    // state's present value in place.
    if (headphone.isNotEmpty())
        copy.setProperty(Keys::headphoneData, headphone, nullptr);
    // The array is shared with the caller's value, not cloned, so later in-place edits of the
    // answers reach the caller's copy too.
    if (!heard.isVoid())
        copy.setProperty(heardDataKey(), heard, nullptr);
    tree.replaceState(copy);
    TestParameterAccess(tree).writeNotifying(TessalyTestParameterIds::currentTestId, static_cast<float>(id));
}

void HearingTestStore::restoreServerTest(int id, const ServerRecord& record)
{
    auto copy = tree.copyState();
    // Each pair maps a member of the preparation to a state property. Only the maximum outputs
    // change name on the way; a member that is absent leaves the state's present array alone.
    for (const auto& [from, to] : {std::pair{&Keys::maximumOutputs, &Keys::maximumOutputsOriginal},
                                   std::pair{&Keys::startLevels, &Keys::startLevels},
                                   std::pair{&Keys::adjustmentFactors, &Keys::adjustmentFactors}})
        if (record.preparation.hasProperty(*from))
            copy.setProperty(*to, record.preparation.getProperty(*from, {}), nullptr);
    copy.setProperty(Keys::testId, id, nullptr);
    // Clears the answers of the test held before, so the restored one begins with an empty list.
    copy.removeProperty(heardDataKey(), nullptr);
    copy.setProperty(Keys::deviceOsId, record.deviceOsId, nullptr);
    if (record.headphone.isNotEmpty())
        copy.setProperty(Keys::headphoneData, record.headphone, nullptr);
    copy.setProperty(Keys::preservedToneType, record.toneType, nullptr);
    // The hundreds of the stored step carry the selection index, and indices 14 to 27 mean
    // calibration type 1. A step of 1435 gives index 14 and calibration 1; a step of 705 gives
    // index 7 and calibration 0.
    copy.setProperty(Keys::preservedCalibration, record.storedStep >= 1400 && record.storedStep <= 2799 ? 1 : 0,
                     nullptr);
    copy.setProperty(Keys::preservedIndex, record.storedStep / 100, nullptr);
    tree.replaceState(copy);
}

// An absent property counts as 1, the same value that adopting a new test stores.
int HearingTestStore::deviceOsId() const
{
    const auto& state = tree.state;
    return state.hasProperty(Keys::deviceOsId) ? static_cast<int>(state.getProperty(Keys::deviceOsId)) : 1;
}

juce::String HearingTestStore::headphoneData() const
{
    return tree.state.getProperty(Keys::headphoneData, {}).toString();
}

// ---- calibration ----------------------------------------------------------------------------------------

HearingTestStore::CalibrationArrays HearingTestStore::calibration() const
{
    const auto& state = tree.state;
    CalibrationArrays arrays;
    const int spelling = firstExisting(state,
                                       {&Keys::maximumOutputsOriginal, &Keys::maximumOutputsOriginalCamel,
                                        &Keys::maximumOutputs, &Keys::maximumOutputsCamel},
                                       arrays.maximumOutputs);
    arrays.hasMaximumOutputs = spelling >= 0;
    // Positions 0 and 1 are the two "original" spellings. With only maximum_outputs in the state
    // the position is 2, so the outputs are present but outputsOriginal is false.
    arrays.outputsOriginal = spelling == 0 || spelling == 1;
    arrays.hasStartLevels =
        firstExisting(state, {&Keys::startLevels, &Keys::startLevelsCamel}, arrays.startLevels) >= 0;
    arrays.hasAdjustmentFactors =
        firstExisting(state, {&Keys::adjustmentFactors, &Keys::adjustmentFactorsCamel}, arrays.adjustmentFactors) >= 0;
    return arrays;
}

// Gives (frequency, level) points in rising frequency for drawing or interpolation, whatever order
// they were stored in.
std::vector<std::pair<float, float>> HearingTestStore::deviceCurve() const
{
    const auto appendPoints = [](const juce::var& elements, const juce::Identifier& levelKey,
                                 std::vector<std::pair<float, float>>& out) {
        const auto* array = elements.getArray();
        if (array == nullptr)
            return;
        for (const auto& element : *array)
        {
            const auto* object = element.getDynamicObject();
            // Both members must be present; a point with one missing is dropped, as a default
            // level would bend the curve.
            if (object == nullptr || !object->hasProperty(Members::frequency) || !object->hasProperty(levelKey))
                continue;
            out.emplace_back(static_cast<float>(static_cast<double>(object->getProperty(Members::frequency))),
                             static_cast<float>(static_cast<double>(object->getProperty(levelKey))));
        }
    };
    std::vector<std::pair<float, float>> points;
    appendPoints(tree.state.getProperty(Keys::maximumOutputsOriginal), Members::maximumOutput, points);
    // The start levels step in only when the maximum outputs yield no usable point at all; the two
    // sources are never mixed in one curve.
    if (points.empty())
        appendPoints(tree.state.getProperty(Keys::startLevels), Members::startLevel, points);
    // A stable sort keeps points of equal frequency in their stored order. Stored points (1000,
    // 95) and (250, 90) come out as (250, 90), (1000, 95).
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return points;
}

// The first entry for the frequency wins. An entry without a level gives 100, so nullopt means
// only that no list is installed or that the frequency is not in it.
std::optional<float> HearingTestStore::installedMaximumOutput(int frequency) const
{
    if (const auto* outputs = tree.state.getProperty(Keys::maximumOutputsOriginal).getArray())
        for (const auto& entry : *outputs)
            if (static_cast<int>(entry.getProperty(Members::frequency, 0)) == frequency)
                return static_cast<float>(entry.getProperty(Members::maximumOutput, 100.0));
    return std::nullopt;
}

void HearingTestStore::installCalibration(const juce::Array<juce::var>& outputs, const juce::Array<juce::var>& starts,
                                          const juce::Array<juce::var>& factors, const juce::String& deviceName,
                                          const juce::String& deviceSource)
{
    auto copy = tree.copyState();
    copy.setProperty(Keys::maximumOutputsOriginal, outputs, nullptr);
    copy.setProperty(Keys::startLevels, starts, nullptr);
    // An empty list is not stored, so adjustment factors already in the state stay in force.
    if (!factors.isEmpty())
        copy.setProperty(Keys::adjustmentFactors, factors, nullptr);
    copy.setProperty(Keys::selectedDeviceName, deviceName, nullptr);
    copy.setProperty(Keys::selectedDeviceSource, deviceSource, nullptr);
    tree.replaceState(copy);
}

// Replaces the whole list of maximum outputs in the given order; deviceCurve sorts on reading. An
// empty curve stores an empty array, which makes deviceCurve turn to the start levels.
void HearingTestStore::setDeviceCurve(const std::vector<std::pair<double, double>>& curve)
{
    juce::Array<juce::var> outputs;
    for (const auto& [frequency, level] : curve)
    {
        auto* point = new juce::DynamicObject();
        point->setProperty(Members::frequency, frequency);
        point->setProperty(Members::maximumOutput, level);
        outputs.add(juce::var(point));
    }
    tree.state.setProperty(Keys::maximumOutputsOriginal, outputs, nullptr);
}

void HearingTestStore::installPreparedCalibration(const juce::var& preparation)
{
    // Returns before the state is copied, so a preparation that is not an object causes no swap
    // and no notification.
    if (preparation.getDynamicObject() == nullptr)
        return;
    auto copy = tree.copyState();
    for (const auto& [from, to] : {std::pair{&Keys::maximumOutputs, &Keys::maximumOutputsOriginal},
                                   std::pair{&Keys::startLevels, &Keys::startLevels},
                                   std::pair{&Keys::adjustmentFactors, &Keys::adjustmentFactors}})
        if (preparation.hasProperty(*from))
            copy.setProperty(*to, preparation.getProperty(*from, {}), nullptr);
    tree.replaceState(copy);
}

void HearingTestStore::setDeviceResponse(const juce::var& response)
{
    auto copy = tree.copyState();
    copy.setProperty(Keys::deviceResponse, response, nullptr);
    tree.replaceState(copy);
}

void HearingTestStore::forgetDeviceResponse()
{
    auto copy = tree.copyState();
    copy.removeProperty(Keys::deviceResponse, nullptr);
    tree.replaceState(copy);
}

// Removes the device's identity with its arrays, device_name included, so that preparedDeviceName
// gives its fallback again. The test's id, file and answers are not touched.
void HearingTestStore::forgetCalibration()
{
    auto copy = tree.copyState();
    for (const auto* property :
         {&Keys::maximumOutputsOriginal, &Keys::startLevels, &Keys::adjustmentFactors, &Keys::deviceResponse,
          &Keys::selectedDeviceName, &Keys::selectedDeviceSource, &Keys::preparedDeviceName})
        copy.removeProperty(*property, nullptr);
    tree.replaceState(copy);
}

juce::String HearingTestStore::chosenDeviceName() const
{
    return tree.state.getProperty(Keys::selectedDeviceName).toString();
}

juce::String HearingTestStore::chosenDeviceSource() const
{
    return tree.state.getProperty(Keys::selectedDeviceSource).toString();
}

// The fallback serves only when the property is absent; a stored empty name is returned as it is.
juce::String HearingTestStore::preparedDeviceName(const juce::String& fallback) const
{
    const auto& state = tree.state;
    return state.hasProperty(Keys::preparedDeviceName) ? state[Keys::preparedDeviceName].toString() : fallback;
}

// ---- the listener ---------------------------------------------------------------------------------------

void HearingTestStore::setListener(const juce::String& fullName, const juce::String& email, int age,
                                   const juce::String& gender)
{
    auto& state = tree.state;
    state.setProperty(Keys::userName, fullName, nullptr);
    state.setProperty(Keys::userEmail, email, nullptr);
    state.setProperty(Keys::userAge, age, nullptr);
    state.setProperty(Keys::userGender, gender, nullptr);
}

juce::String HearingTestStore::listenerName() const
{
    return tree.state.getProperty(Keys::userName, {}).toString();
}

juce::String HearingTestStore::listenerEmail() const
{
    return tree.state.getProperty(Keys::userEmail, {}).toString();
}

int HearingTestStore::listenerAge() const
{
    return static_cast<int>(tree.state.getProperty(Keys::userAge, 0));
}

juce::String HearingTestStore::listenerGender() const
{
    return tree.state.getProperty(Keys::userGender, {}).toString();
}

// The listener fields go through setListener, so the form and the listener getters share the same
// properties; only the three device fields belong to the form alone.
void HearingTestStore::setSetupForm(const juce::String& fullName, const juce::String& email, int age,
                                    const juce::String& gender, const juce::String& headphone,
                                    const juce::String& interfaceOrAmp, int referenceLevelDb)
{
    setListener(fullName, email, age, gender);
    auto& state = tree.state;
    state.setProperty(Keys::setupHeadphone, headphone, nullptr);
    state.setProperty(Keys::setupInterface, interfaceOrAmp, nullptr);
    state.setProperty(Keys::setupReferenceLevel, referenceLevelDb, nullptr);
}

// Each field is overwritten only when its property exists, so the defaults of SetupFormDevice
// survive for a form that was never kept.
HearingTestStore::SetupFormDevice HearingTestStore::setupFormDevice() const
{
    const auto& state = tree.state;
    SetupFormDevice device;
    if (state.hasProperty(Keys::setupHeadphone))
        device.headphone = state[Keys::setupHeadphone].toString();
    if (state.hasProperty(Keys::setupInterface))
        device.interfaceOrAmp = state[Keys::setupInterface].toString();
    if (state.hasProperty(Keys::setupReferenceLevel))
        device.referenceLevelDb = static_cast<int>(state[Keys::setupReferenceLevel]);
    return device;
}

juce::String HearingTestStore::accountProfileJson() const
{
    return accountProfileJsonOf(tree.state);
}

// Works without the run-time child too: looking up a missing child gives an invalid tree, whose
// properties read as their defaults, so the result is an empty string and nothing is created.
juce::String HearingTestStore::accountProfileJsonOf(const juce::ValueTree& state)
{
    return state.getChildWithName(Keys::transient).getProperty(Keys::accountProfile, {}).toString();
}

void HearingTestStore::setAccountProfileJson(const juce::String& json)
{
    // The ValueTree is a handle to shared data, so setting a property on this local variable
    // changes the live state.
    auto transient = tree.state.getOrCreateChildWithName(Keys::transient, nullptr);
    transient.setProperty(Keys::accountProfile, json, nullptr);
}

// ---- a resume's preserved selection -----------------------------------------------------------------------

bool HearingTestStore::hasPreservedSelection() const
{
    return tree.state.hasProperty(Keys::preservedIndex);
}

// Returns 0 both for a stored index 0 and for none, so ask hasPreservedSelection first.
int HearingTestStore::preservedFrequencySelection() const
{
    return static_cast<int>(tree.state.getProperty(Keys::preservedIndex, 0));
}

int HearingTestStore::preservedToneType() const
{
    return static_cast<int>(tree.state.getProperty(Keys::preservedToneType, 0));
}

void HearingTestStore::dropPreservedSelection()
{
    auto copy = tree.copyState();
    // Leaves early when nothing is preserved, which spares the listeners a replaced state that
    // would be identical.
    if (!copy.hasProperty(Keys::preservedIndex))
        return;
    for (const auto* name : {&Keys::preservedIndex, &Keys::preservedToneType, &Keys::preservedCalibration})
        copy.removeProperty(*name, nullptr);
    tree.replaceState(copy);
}

// ---- results and settings -------------------------------------------------------------------------------

void HearingTestStore::setResults(const juce::String& cleanJson, const juce::String& dbhlJson)
{
    auto copy = tree.copyState();
    copy.setProperty(Keys::resultsClean, cleanJson, nullptr);
    copy.setProperty(Keys::resultsDbhl, dbhlJson, nullptr);
    tree.replaceState(copy);
}

void HearingTestStore::setCleanResults(const juce::String& json)
{
    auto copy = tree.copyState();
    copy.setProperty(Keys::resultsClean, json, nullptr);
    tree.replaceState(copy);
}

void HearingTestStore::setDbhlResults(const juce::String& json)
{
    auto copy = tree.copyState();
    copy.setProperty(Keys::resultsDbhl, json, nullptr);
    tree.replaceState(copy);
}

void HearingTestStore::rememberLastTest(const juce::String& id, float left, float right)
{
    auto& root = tree.state;
    root.setProperty(Keys::lastTestId, id, nullptr);
    // An average that is not finite is not stored, and the property keeps its earlier value; the
    // id is updated in any case.
    if (std::isfinite(left))
        root.setProperty(Keys::lastLeftAverage, static_cast<double>(left), nullptr);
    if (std::isfinite(right))
        root.setProperty(Keys::lastRightAverage, static_cast<double>(right), nullptr);
}

juce::String HearingTestStore::lastTestId() const
{
    return tree.state.getProperty(Keys::lastTestId, {}).toString();
}

void HearingTestStore::setSavedTestList(const juce::String& json, int count, juce::int64 loadedAtMs)
{
    auto transient = tree.state.getOrCreateChildWithName(Keys::transient, nullptr);
    transient.setProperty(Keys::savedTests, json, nullptr);
    transient.setProperty(Keys::savedTestCount, count, nullptr);
    // Written last, so a listener reacting to this property finds the list and its count already
    // in place.
    transient.setProperty(Keys::savedTestsLoaded, loadedAtMs, nullptr);
}

void HearingTestStore::setLanguage(int index)
{
    tree.state.setProperty(Keys::language, index, nullptr);
}

void HearingTestStore::setCloudSyncMode(bool on)
{
    tree.state.setProperty(Keys::cloudSyncMode, on, nullptr);
}
