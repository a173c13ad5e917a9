/*
 * Copies the test's progress out of the live parameter tree into a value that can be read
 * afterwards without touching that tree. Capture copies the state, detaches the heard levels, then
 * turns parameter values into integers; the two getters read only the captured state.
 */
#include "services/hearing/engine/TestProgressSnapshot.h"

#include "services/hearing/engine/HearingTestStore.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/TestParameterAccess.h"

namespace
{
/** The normalised value times the range, rounded (or truncated) to an integer. */
int settingValue(const TestParameterAccess& parameters, const char* id, float range, bool truncate = false)
{
    // A normalised 0.4 over a range of 3 scales to 1.2 and gives 1. With truncate and a range of
    // 1, a value below 1.0 gives 0.
    const float scaled = parameters.normalised(id) * range;
    return truncate ? static_cast<int>(scaled) : juce::roundToInt(scaled);
}
}

TestProgressSnapshot TestProgressSnapshot::capture(juce::AudioProcessorValueTreeState& tree)
{
    namespace Ids = TessalyTestParameterIds;
    const TestParameterAccess parameters(tree);

    TestProgressSnapshot snapshot;
    snapshot.state = tree.copyState();
    // The copy shares its arrays with the live tree; the heard levels grow in place there.
    if (const auto heard = snapshot.state.getProperty(HearingTestStore::heardDataKey(), {}); heard.isArray())
        snapshot.state.setProperty(HearingTestStore::heardDataKey(), heard.clone(), nullptr);

    snapshot.settings.toneType = settingValue(parameters, Ids::toneType, 3.0f);
    snapshot.settings.calibrationType = settingValue(parameters, Ids::calibrationType, 1.0f, true);
    snapshot.settings.speedSetting = settingValue(parameters, Ids::speedSetting, 3.0f);
    snapshot.settings.displaySetting = settingValue(parameters, Ids::displaySetting, 2.0f);
    snapshot.settings.frequencySelectionIndex = settingValue(parameters, Ids::frequencySelectionIndex, 27.0f);
    snapshot.apoDevice = parameters.flag(Ids::apoDevice);
    snapshot.oneKhzDbVolume =
        parameters.exists(Ids::oneKhzDbVolume) ? juce::roundToInt(parameters.value(Ids::oneKhzDbVolume)) : 112;
    return snapshot;
}

juce::String TestProgressSnapshot::localTestFile() const
{
    return HearingTestStore::localTestFilePathOf(state);
}

juce::var TestProgressSnapshot::heardData() const
{
    // A missing property and one of another type both come back as void, so callers need only test
    // isArray; an empty array still passes that test.
    const auto heard = state.getProperty(HearingTestStore::heardDataKey(), {});
    return heard.isArray() ? heard : juce::var();
}
