// The parameter list a host is shown, held against the list stored beside this test (written when
// the trees took their ranges and defaults from one declaration): every identifier, tree, name,
// kind, range, step, skew, default, choice list, host flag and version hint, in the host's order.
// A difference names every parameter added, removed, changed (with its fields) or moved. The test
// never writes the list: after a change the host is meant to see,
// build/bin/tessaly-record-references host-parameters prints what moved and writes it again.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/support/HostParameterList.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(HostParameterList, TheHostIsShownTheStoredList)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ONYRLimiterAudioProcessor processor;
    const juce::File file(TESSALY_HOST_PARAMETER_LIST);
    const auto stored = tessaly::test::readHostParameterList(file);
    ASSERT_GT(stored.size(), 500u) << file.getFullPathName();
    const auto changes = tessaly::test::hostParameterChanges(stored, tessaly::test::hostParameterList(processor));
    for (const auto& change : changes)
        ADD_FAILURE() << change;
    EXPECT_TRUE(changes.empty()) << changes.size() << " parameters differ from " << file.getFullPathName()
                                 << " (if the host is meant to see them: build/bin/tessaly-record-references "
                                    "host-parameters)";
}

TEST(HostParameterList, EveryParameterAddedRemovedChangedOrMovedIsNamed)
{
    const std::vector<std::string> stored = {
        "input | tree: main | kind: float | name: input | default: 0.5 | text of value: 0.00",
        "drive | tree: main | kind: float | name: drive | default: 0 | text of value: 0.00",
        "tone | tree: main | kind: bool | name: tone | default: 0 | text of value: Off",
        "cf_width | tree: crossfeed | kind: float | name: cf_width | default: 0.25 | text of value: 0.25",
        "output | tree: main | kind: float | name: output | default: 0.5 | text of value: 0.00"};
    struct Case
    {
        std::vector<std::string> actual;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {stored, {}},
        {{stored[0], stored[1], stored[3], stored[4]},
         {"removed tone (was: tone | tree: main | kind: bool | name: tone | default: 0 | text of value: Off)"}},
        {{stored[0], stored[1], stored[2], stored[3], stored[4], "ceiling | tree: main | kind: float"},
         {"added ceiling at position 5: ceiling | tree: main | kind: float"}},
        {{stored[0], "drive | tree: main | kind: float | name: drive | default: 0.125 | text of value: 1.50", stored[2],
          stored[3], stored[4]},
         {"changed drive: default: stored \"0\", actual \"0.125\"; text of value: stored \"0.00\", actual \"1.50\""}},
        {{stored[0], stored[2], stored[3], stored[1], stored[4]}, {"moved drive: from position 1 to 3"}},
        {{stored[0], stored[1], stored[2], stored[3], stored[4] + " | choices: a;b"},
         {"changed output: choices: stored none, actual \"a;b\""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tessaly::test::hostParameterChanges(stored, c.actual), c.named);
}
