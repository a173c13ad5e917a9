// The hearing-test processor's state blob and the purge between tests.

#include "processor/hearingtest/StatePersistence.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// Checks which properties of the state tree survive saving, restoring and a purge, and what
// happens to the parameters and the playing voice meanwhile. The tests put properties straight
// into the live tree, let the processor write a blob and decode it, or feed blobs of their own to
// setStateInformation. Filtering is checked in both directions, since a blob can carry names that
// the processor would not write itself. Parameters are never restored from a blob here: they
// return to their defaults, and the atomic mirrors must follow.
class TestStatePersistence : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    TessalyProcessor processor;
    // A reference to the tree's own member, not a ValueTree copy. A copy would go on pointing at
    // the old node if a restore assigned a new tree to the member. It must be declared after the
    // processor it is taken from.
    juce::ValueTree& state = processor.getTree().state;

    void setPlain(const char* id, float value)
    {
        auto* p = processor.getTree().getParameter(id);
        // Setting through the parameter notifies its listeners, so the mirrors change together
        // with the tree's value.
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }

    float plain(const char* id)
    {
        auto* p = processor.getTree().getParameter(id);
        return p->convertFrom0to1(p->getValue());
    }

    void setProperties(std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        for (const auto& [name, value] : properties)
            state.setProperty(name, value, nullptr);
    }

    /** The attributes of the blob's one element, in order, and its child count. */
    std::vector<std::string> blobAttributes(int* children = nullptr)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation(blob);
        auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
        EXPECT_NE(xml, nullptr);
        // The expectation above does not stop the helper, so a blob that cannot be decoded returns
        // an empty list instead of reaching the null pointer below.
        if (xml == nullptr)
            return {};
        EXPECT_EQ(xml->getTagName(), "Parameters");
        if (children != nullptr)
            *children = xml->getNumChildElements();
        std::vector<std::string> names;
        for (int i = 0; i < xml->getNumAttributes(); ++i)
            names.push_back(xml->getAttributeName(i).toStdString());
        return names;
    }

    // Wraps the tree's XML in the same binary form that getXmlFromBinary reads. This lets a test
    // hand over a blob with contents the processor would filter out when saving.
    static juce::MemoryBlock blobOf(const juce::ValueTree& tree)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary(*tree.createXml(), blob);
        return blob;
    }
};

TEST_F(TestStatePersistence, TheBlobCarriesOnlyApprovedPropertiesAndTheDevicePairOnlyWhenAskedTo)
{
    // A mix of approved names, private ones and the device pair. Current_Language differs from an
    // approved name only in case and must be left out.
    setProperties({{"selected_device_uuid", "uuid-1"},
                   {"cloud_sync_mode", 2},
                   {"userName", "Ann"},
                   {"maximum_outputs_original", "[1,2]"},
                   {"selected_device_name", "Phones"},
                   {"current_language", 3},
                   {"Current_Language", 4}});
    // Moves a parameter off its default, so that its absence from the blob and its reset on
    // restoring both mean something.
    setPlain("currentFDSampleNum", 40.0f);

    // Starts at -1 so that a count of 0 can only come from a decoded blob.
    int children = -1;
    EXPECT_EQ(blobAttributes(&children), (std::vector<std::string>{"cloud_sync_mode", "current_language"}));
    EXPECT_EQ(children, 0) << "no parameter entry and no Transient child";

    state.setProperty("persist_device_selection", true, nullptr);
    // The approved properties keep the order of the live tree and the device pair comes after
    // them: selected_device_uuid was set first of all, yet stands fourth here.
    EXPECT_EQ(blobAttributes(),
              (std::vector<std::string>{"cloud_sync_mode", "current_language", "persist_device_selection",
                                        "selected_device_uuid", "selected_device_name"}));

    // Restoring: the approved properties come back, every parameter takes its default.
    juce::MemoryBlock blob;
    processor.getStateInformation(blob);
    // The live state is changed after saving, so the checks below can tell a restore from a call
    // that did nothing. The read position is moved for the same reason and must return to 0.
    state.removeProperty("cloud_sync_mode", nullptr);
    processor.sampler.readPosition.store(9.0);
    processor.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
    EXPECT_EQ(static_cast<int>(state.getProperty("cloud_sync_mode")), 2);
    EXPECT_EQ(state.getProperty("selected_device_name").toString(), "Phones");
    // userName was still in the live tree before the restore and is not in the blob. Its absence
    // shows that restoring replaces the properties instead of merging them.
    EXPECT_FALSE(state.hasProperty("userName"));
    EXPECT_EQ(plain("currentFDSampleNum"), 0.0f);
    EXPECT_EQ(processor.currentFDSampleNum.load(), 0) << "the mirror hears the default";
    EXPECT_EQ(processor.getTree().getParameter("currentFDSampleNum") != nullptr, true);
    EXPECT_EQ(processor.sampler.readPosition.load(), 0.0);
}

TEST_F(TestStatePersistence, ABlobRestoresTheDevicePairWhateverItsFlagAndAnUnreadableOneChangesNothing)
{
    juce::ValueTree stored("Parameters");
    // The flag decides whether the pair is written, not whether it is read: a blob that holds the
    // pair with the flag off still restores it.
    stored.setProperty("persist_device_selection", false, nullptr);
    stored.setProperty("selected_device_name", "Phones", nullptr);
    stored.setProperty("selected_device_uuid", "uuid-2", nullptr);
    stored.setProperty("frequencies_decibels", "[1]", nullptr);
    stored.setProperty("aiAgentMode", "auto", nullptr);
    const auto blob = blobOf(stored);
    processor.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
    EXPECT_EQ(state.getProperty("selected_device_uuid").toString(), "uuid-2");
    EXPECT_EQ(state.getProperty("selected_device_name").toString(), "Phones");
    EXPECT_EQ(state.getProperty("aiAgentMode").toString(), "auto");
    // The filter also applies on reading, so a blob cannot bring in a property that is not
    // approved.
    EXPECT_FALSE(state.hasProperty("frequencies_decibels"));

    // A binary value tree is read too.
    juce::ValueTree binary("Parameters");
    binary.setProperty("player_selected_index", 7, nullptr);
    juce::MemoryOutputStream out;
    binary.writeToStream(out);
    processor.setStateInformation(out.getData(), static_cast<int>(out.getDataSize()));
    EXPECT_EQ(static_cast<int>(state.getProperty("player_selected_index")), 7);
    // The pair came from the blob before this one, which shows again that a restore starts from a
    // clean set of properties.
    EXPECT_FALSE(state.hasProperty("selected_device_uuid"));

    // Garbage, empty blobs and another processor's state leave state, parameters and voice as they are.
    setPlain("currentDb", 42.0f);
    processor.sampler.readPosition.store(5.0);
    // A deep copy is needed: a plain ValueTree copy shares the node with the live tree and would
    // compare equal whatever happened to it.
    const auto before = state.createCopy();
    juce::MemoryBlock garbage(300);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::Random(3).fillBitsRandomly(garbage.getData(), garbage.getSize());
    juce::ValueTree foreign("ONYRLimiterState");
    // The property is an approved one, so the type name of the tree is what has to turn this state
    // away. It is tried both as XML and as a binary tree.
    foreign.setProperty("current_language", 2, nullptr);
    const auto foreignBlob = blobOf(foreign);
    juce::MemoryOutputStream foreignBinary;
    foreign.writeToStream(foreignBinary);
    for (const auto& [data, size] : {std::pair<const void*, int>{garbage.getData(), 300},
                                     {garbage.getData(), 0},
                                     {nullptr, 0},
                                     {foreignBlob.getData(), static_cast<int>(foreignBlob.getSize())},
                                     {foreignBinary.getData(), static_cast<int>(foreignBinary.getDataSize())}})
    {
        processor.setStateInformation(data, size);
        EXPECT_TRUE(state.isEquivalentTo(before));
        EXPECT_EQ(plain("currentDb"), 42.0f);
        EXPECT_EQ(processor.sampler.readPosition.load(), 5.0);
    }
}

/** Records the gesture and value events of every parameter. */
struct ParameterEvents : juce::AudioProcessorParameter::Listener
{
    // Keyed by parameter index, with the events of one parameter in the order they arrived.
    std::map<int, std::vector<std::string>> events;
    void parameterValueChanged(int index, float) override { events[index].push_back("value"); }
    void parameterGestureChanged(int index, bool starting) override
    {
        events[index].push_back(starting ? "begin" : "end");
    }
};

TEST_F(TestStatePersistence, APurgeKeepsApprovedPropertiesAndTransientAndResetsEveryParameterInsideAGesture)
{
    // currentTestId is set here as a property of the state, apart from the parameter of the same
    // name. It outlives the purge although it is not in the approved list, while the device pair
    // and the calibration arrays go.
    setProperties({{"current_language", 1},
                   {"currentTestId", 55},
                   {"selected_device_uuid", "uuid"},
                   {"selected_device_name", "Phones"},
                   {"maximum_outputs", "[]"},
                   {"maximum_outputs_original", "[]"},
                   {"frequencies_decibels", "[]"},
                   {"adjustment_factors", "[]"},
                   {"userEmail", "a@b.c"}});
    juce::ValueTree transient("Transient");
    transient.setProperty("profile_json", "{\"age\":40}", nullptr);
    transient.setProperty("scoped_anonymous_test", true, nullptr);
    // The nested child makes the later comparison cover the whole subtree, not only the properties
    // of Transient.
    transient.appendChild(juce::ValueTree("Nested"), nullptr);
    state.appendChild(transient, nullptr);
    state.appendChild(juce::ValueTree("Results"), nullptr);
    // Copied before the purge, because the local transient shares its node with the live tree and
    // would change along with it.
    const auto transientBefore = transient.createCopy();

    setPlain("currentMaximumOutput", 90.0f);
    setPlain("isRightEar", 0.0f);
    setPlain("frequencySelectionIndex", 9.0f);

    // A local object that the parameters know only by pointer, so it has to be removed from them
    // before it goes out of scope.
    ParameterEvents recorder;
    for (auto* p : processor.getParameters())
        p->addListener(&recorder);
    processor.purgeSensitiveState();
    for (auto* p : processor.getParameters())
        p->removeListener(&recorder);

    std::vector<std::string> properties;
    for (int i = 0; i < state.getNumProperties(); ++i)
        properties.push_back(state.getPropertyName(i).toString().toStdString());
    EXPECT_EQ(properties, (std::vector<std::string>{"current_language", "currentTestId"}));
    const auto kept = state.getChildWithName("Transient");
    ASSERT_TRUE(kept.isValid());
    EXPECT_TRUE(kept.isEquivalentTo(transientBefore));
    EXPECT_FALSE(state.getChildWithName("Results").isValid());

    ASSERT_EQ(processor.getParameters().size(), 60);
    for (auto* p : processor.getParameters())
    {
        const auto index = p->getParameterIndex();
        EXPECT_EQ(p->getValue(), p->getDefaultValue()) << index;
        const auto& seen = recorder.events[index];
        // Only the last three events are fixed, so earlier ones are allowed. Most parameters were
        // already at their default, and they must still report a value change between the start
        // and the end of a gesture.
        ASSERT_GE(seen.size(), 3u) << index;
        EXPECT_EQ(seen[seen.size() - 3], "begin") << index;
        EXPECT_EQ(seen[seen.size() - 2], "value") << index;
        EXPECT_EQ(seen.back(), "end") << index;
    }
    // The three parameters moved above, read through their mirrors: 90 is back to 120, false to
    // true and 9 to 0.
    EXPECT_FLOAT_EQ(processor.currentMaximumOutput.load(), 120.0f);
    EXPECT_TRUE(processor.isRightEar.load());
    EXPECT_EQ(processor.frequencySelectionIndex.load(), 0);

    // A state without calibration arrays: nothing extra goes, the parameters still reset.
    setPlain("volumeDb", 3.0f);
    processor.purgeSensitiveState();
    EXPECT_EQ(state.getNumProperties(), 2);
    EXPECT_FLOAT_EQ(plain("volumeDb"), -12.0f);
}

TEST(StatePersistenceList, TheApprovedPropertiesAreTheTwelveSettingsInOrder)
{
    std::vector<std::string> names;
    for (const auto& id : StatePersistence::getApprovedStateProperties())
        names.push_back(id.toString().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"current_language", "profile_sync_last_attempt_ms",
                                               "profile_sync_last_success_ms", "profile_sync_last_error",
                                               "cloud_sync_mode", "persist_device_selection", "force_volume_slider",
                                               "aiAgentMode", "player_playlist_index", "player_position_seconds",
                                               "player_selected_index", "player_panel_collapsed"}));
    // The comparison is case-sensitive, which is what keeps Current_Language out of the blob in
    // the first test.
    EXPECT_FALSE(StatePersistence::isApprovedStateProperty("Current_Language"));
}
} // namespace
