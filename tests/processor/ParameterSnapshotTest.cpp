/*
 * Checks the snapshot of parameter values and the manager that writes it by identifier. The tests
 * reach the fields through forEachField, which hands over each name with its field, so values of
 * different types are compared as doubles. An update is converted by the field's type, and an
 * identifier without a field changes nothing. A change of a drive table's point also queues that
 * table's callback for the message thread, so those tests need JUCE initialised and must pump the
 * queue before they count calls.
 */
#include "processor/MultibandParameterSnapshot.h"
#include "processor/ParameterUpdateManager.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace
{

// Pumps the message queue (the shared JUCE library has no modal loops).
void runMessageLoopFor(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    // With true the dispatch returns at once when the queue is empty, and the short sleep then
    // keeps the loop from spinning. The whole time is waited even if nothing arrives.
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

// A field's value as a double, whatever its type.
double readField(MultibandParameterSnapshot& s, const std::string& wanted, bool& found)
{
    // The result is also 0.0 for a name that matches nothing, so callers need the flag to tell
    // that from a field holding zero.
    double result = 0.0;
    found = false;
    s.forEachField([&](const char* name, auto& field) {
        // The visit cannot be stopped early; the flag makes the first match count and the rest
        // pass by.
        if (!found && wanted == name)
        {
            found = true;
            result = static_cast<double>(field.load());
        }
    });
    return result;
}

TEST(MultibandParameterSnapshotTest, HoldsEveryFieldOnceAtItsDefault)
{
    MultibandParameterSnapshot s;
    int count = 0;
    std::map<std::string, int> seen;
    s.forEachField([&](const char* name, auto&) {
        ++count;
        ++seen[name];
    });
    EXPECT_EQ(count, MultibandParameterSnapshot::fieldCount);
    // The count alone would miss a duplicate: visiting a, a, b gives three visits but two names.
    // Both numbers must equal fieldCount.
    EXPECT_EQ(static_cast<int>(seen.size()), MultibandParameterSnapshot::fieldCount);

    // A sample across the families, including the irregular ones.
    const std::pair<const char*, double> defaults[] = {{"threshold", 0.0},
                                                       {"buff_defense", 1.0},
                                                       {"spectrogram_yaw", -60.0},
                                                       {"macro_knob_2", 0.5},
                                                       {"macro_toggle_2", 1.0},
                                                       {"typeLimiter2Slot1", 1.0},
                                                       {"attackLimiter2Slot1", 0.001},
                                                       {"simplePoint3Reduction", -0.41},
                                                       {"enhancedPoint4Drive", 15.0},
                                                       {"onyrPass1Point5Reduction", 0.68},
                                                       {"standardAutoEnvModeL1S1", 1.0},
                                                       {"onyrMaxFilterBufferLength", 30.0},
                                                       {"inputBlockSize", 64.0},
                                                       {"adaptShadowAnalysisMode", 1.0},
                                                       {"softSafetyReferenceMode", 2.0},
                                                       {"nav8_button", 1.0},
                                                       {"nav4_button", 0.0},
                                                       {"bgAnimationPaused", 1.0},
                                                       {"reset_level", 1.0},
                                                       {"language_selection", 0.0}};
    for (const auto& [name, expected] : defaults)
    {
        bool found = false;
        const double value = readField(s, name, found);
        ASSERT_TRUE(found) << name;
        // The tolerance covers values such as 0.68 that a float cannot hold exactly.
        EXPECT_NEAR(value, expected, 1e-6) << name;
    }
}

TEST(MultibandParameterSnapshotTest, CopyToCopiesEveryField)
{
    MultibandParameterSnapshot source, copy;
    int i = 0;
    // Moves each field off its default, flags by inversion and numbers by 1 to 7, so a field that
    // copyTo leaves out still shows its default. The step changes from field to field, so
    // neighbours with equal defaults that were swapped would show too.
    source.forEachField([&](const char*, auto& field) {
        using T = typename std::decay_t<decltype(field)>::value_type;
        if constexpr (std::is_same_v<T, bool>)
            field.store(!field.load());
        else
            field.store(static_cast<T>(field.load() + static_cast<T>(1 + (i % 7))));
        ++i;
    });
    source.copyTo(copy);
    // Values are matched by name, so the check does not depend on the order of the visit.
    std::map<std::string, double> expected;
    source.forEachField([&](const char* name, auto& field) { expected[name] = static_cast<double>(field.load()); });
    copy.forEachField(
        [&](const char* name, auto& field) { EXPECT_EQ(static_cast<double>(field.load()), expected[name]) << name; });
}

// One update and the value its field must hold afterwards, as a double so that a single table
// serves flags, integers and floats.
struct StoreCase
{
    const char* identifier;
    float value;
    double expected;
};

TEST(ParameterUpdateManagerTest, StoresByTheFieldsType)
{
    // reset_level starts at 1, so reading 0 shows that NaN is stored as zero and not merely
    // ignored. 1.0e20 is held at 2147483520, the largest float below 2^31 and so the largest that
    // still fits a 32-bit integer.
    const StoreCase cases[] = {
        {"macro_enabled", 0.5f, 0.0}, // flags need strictly more than one half
        {"macro_enabled", 0.51f, 1.0},
        {"outputBlockSize", 2.9f, 2.0}, // ints truncate toward zero
        {"outputOverlap", -0.7f, 0.0},
        {"onyrMaxFilterBufferLength", 47.6f, 47.0}, // whole-number floats truncate too
        {"drive", 7.25f, 7.25},                     // floats are stored unclamped
        {"threshold", -99.0f, -99.0},
        {"reset_level", std::numeric_limits<float>::quiet_NaN(), 0.0}, // NaN never reaches a cast
        {"inputBlockSize", 1.0e20f, 2147483520.0},
    };
    for (const auto& c : cases)
    {
        // A new manager for each case, so one case's value cannot be left over for the next with
        // the same identifier.
        ParameterUpdateManager manager;
        manager.updateParameter(c.identifier, c.value);
        bool found = false;
        // The const is cast away only so that the visitor can be used; the snapshot is read, not
        // written.
        auto& snapshot = const_cast<MultibandParameterSnapshot&>(manager.getSnapshot());
        EXPECT_NEAR(readField(snapshot, c.identifier, found), c.expected, 1e-3) << c.identifier << " " << c.value;
    }
}

TEST(ParameterUpdateManagerTest, UnknownIdentifiersAndIdentifiersWithoutAFieldChangeNothing)
{
    ParameterUpdateManager manager;
    MultibandParameterSnapshot reference;
    // The list includes near misses, a wrong capital and a trailing space, so the match must be
    // exact. Comparing the whole snapshot with a fresh one also catches a write that lands in some
    // other field.
    for (const char* id : {"fft_size", "windowWidth", "Drive", "drive ", "", "macro_bipolar_0"})
        manager.updateParameter(id, 3.0f);
    std::map<std::string, double> expected;
    reference.forEachField([&](const char* name, auto& field) { expected[name] = static_cast<double>(field.load()); });
    const_cast<MultibandParameterSnapshot&>(manager.getSnapshot()).forEachField([&](const char* name, auto& field) {
        EXPECT_EQ(static_cast<double>(field.load()), expected[name]) << name;
    });
}

TEST(ParameterUpdateManagerTest, DriveTablePointChangesPostOnlyTheirTablesCallback)
{
    // Makes the test's thread the message thread, so the pumping below is what runs the callbacks.
    juce::ScopedJuceInitialiser_GUI juce;
    ParameterUpdateManager manager;
    int calls[ParameterUpdateManager::driveTableCount] = {};
    // The index is captured by value, because the loop variable has moved on by the time a
    // callback runs.
    for (int t = 0; t < ParameterUpdateManager::driveTableCount; ++t)
        manager.driveTableCallbacks[t] = [&calls, t] { ++calls[t]; };

    auto drain = [] { runMessageLoopFor(50); };
    manager.updateParameter("simplePoint3Drive", 5.0f);
    EXPECT_EQ(calls[ParameterUpdateManager::simpleTable], 0) << "the callback runs later, on the message thread";
    drain();
    EXPECT_EQ(calls[ParameterUpdateManager::simpleTable], 1);
    EXPECT_EQ(calls[ParameterUpdateManager::onyrPass1Table] + calls[ParameterUpdateManager::standardTable]
                  + calls[ParameterUpdateManager::enhancedTable],
              0);

    // The first two are not points of a table. After the drain only the enhanced table has gained
    // a call, from a reduction where the earlier change was a drive, so either half of a point
    // counts.
    manager.updateParameter("useMathFunctions", 1.0f);
    manager.updateParameter("driveReductionScale", -2.0f);
    manager.updateParameter("enhancedPoint0Reduction", 0.1f);
    drain();
    EXPECT_EQ(calls[ParameterUpdateManager::enhancedTable], 1);
    EXPECT_EQ(calls[ParameterUpdateManager::simpleTable], 1);

    // Calling an empty std::function throws, so the manager has to test it before it runs
    // anything.
    manager.driveTableCallbacks[ParameterUpdateManager::standardTable] = nullptr;
    manager.updateParameter("standardPoint1Drive", 3.0f); // empty callback: nothing posted
    drain();
    EXPECT_EQ(calls[ParameterUpdateManager::standardTable], 0);
}

TEST(ParameterUpdateManagerTest, ACallbackStillQueuedWhenTheManagerIsGoneIsDropped)
{
    juce::ScopedJuceInitialiser_GUI juce;
    int calls = 0;
    {
        // The manager dies at the end of this block with its message still queued, while the
        // counter outlives both. Running the callback then would reach into a destroyed object.
        ParameterUpdateManager manager;
        manager.driveTableCallbacks[ParameterUpdateManager::simpleTable] = [&calls] { ++calls; };
        manager.updateParameter("simplePoint1Drive", 4.0f);
    }
    // Without this pumping the count would be zero whether or not the message had been dropped.
    runMessageLoopFor(50);
    EXPECT_EQ(calls, 0);
}

} // namespace
