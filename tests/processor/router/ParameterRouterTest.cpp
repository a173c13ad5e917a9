/*
 * Tests the processor's macro router in three ways: against the parameter trees it listens to,
 * against its saved state, and against the engine's flattened copy of it. Each test starts with a
 * fresh processor whose slots the fixture has emptied. From there a test either writes router
 * fields directly and calls recomputeAllModifiers, or moves parameters through setParam so that
 * the router's listeners run. Results are read back as modifier factors, parameter values or
 * router arrays. A toggle following its target arrives through the message loop, so those checks
 * must set, then pump, then read.
 */
#include "engine/MacroRouter.h"
#include "processor/host/OnyrDspBridge.h"
#include "processor/host/OnyrPortEngine.h"
#include "params/onyr_param_table.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ParameterRouter.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>

namespace
{

class RouterFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        router = processor->getParameterRouter();
        // A fatal failure in SetUp keeps the test body from running, so the tests use router
        // without checking it again.
        ASSERT_NE(router, nullptr);
        clearSlots();
    }

    // Empties both slot banks by writing the fields directly, which runs no listener. The
    // recompute at the end is what brings the published factors back to 1. Knob positions, bipolar
    // flags and toggle values stay as they were, so a test that depends on them sets them itself.
    void clearSlots()
    {
        for (auto& bank : router->macroSlots)
            bank.fill(ParameterRouter::MacroSlot{});
        for (auto& bank : router->toggleSlots)
            bank.fill(ParameterRouter::MacroSlot{});
        router->recomputeAllModifiers(router->macroValues.data());
    }

    // Takes the value in the parameter's own units and normalises it, since setValueNotifyingHost
    // expects 0 to 1. Tree listeners run inside this call, on the calling thread. The assertion on
    // an unknown id leaves this helper but does not stop the calling test.
    void setParam(juce::AudioProcessorValueTreeState& tree, const char* id, float value)
    {
        auto* p = tree.getParameter(id);
        ASSERT_NE(p, nullptr) << id;
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }

    float valueOf(juce::AudioProcessorValueTreeState& tree, const char* id)
    {
        auto* p = tree.getParameter(id);
        // An unknown id reads as -999, which matches none of the expected values, so the
        // comparison fails instead of a null pointer being followed.
        return p == nullptr ? -999.0f : p->convertFrom0to1(p->getValue());
    }

    float factor(const char* id) const
    {
        // The starting value of -1 survives when the snapshot has no entry for the id. This lets a
        // test tell an unpublished parameter (-1) from one that is published but unmoved (1).
        float f = -1.0f;
        router->getModifierSnapshot().findFactor(id, f);
        return f;
    }

    /** The router as the engine sees it: flattened by the bridge, sanitised and recomputed. */
    void engineCopy(onyr::MacroRouter& engine)
    {
        onyr_dsp_macro_router record;
        processor->getPortEngine()->bridge.buildRouterState(record);
        engine.clear();
        engine.installSanitised(record);
        // The knob positions are copied separately from the installed record, and before
        // recompute, so that the engine's multipliers are worked out at the same positions as the
        // router's factors.
        for (int k = 0; k < 4; ++k)
            engine.knobValues[k] = router->macroValues[static_cast<size_t>(k)];
        engine.recompute();
    }

    // Declared before the processor so that it is built first and destroyed last: JUCE's message
    // manager then exists for the processor's whole life, including its destructor.
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    // Not owned: it points into processor and is valid only as long as that lives.
    ParameterRouter* router = nullptr;
};

struct CountingListener : ParameterRouter::Listener
{
    void routerStateChanged() override { ++calls; }
    int calls = 0;
};

} // namespace

TEST_F(RouterFixture, RegistryRowsByTreeAndOrder)
{
    const auto& rows = router->getRegistry();
    ASSERT_EQ(rows.size(), 151u);
    // Indexed by tree, then by range row (0) or switch row (1).
    int counts[4][2] = {};
    std::set<juce::String> ids;
    for (const auto& r : rows)
    {
        ++counts[r.treeIndex][r.isSwitch ? 1 : 0];
        // insert reports false in second when the id is already in the set, so a repeated row
        // fails under its own name.
        EXPECT_TRUE(ids.insert(r.paramID).second) << r.paramID;
        EXPECT_LE(r.minValue, r.defaultValue) << r.paramID;
        EXPECT_GE(r.maxValue, r.defaultValue) << r.paramID;
        if (r.isSwitch)
        {
            EXPECT_EQ(r.group, "Toggles");
            EXPECT_EQ(r.minValue, 0.0f);
            EXPECT_EQ(r.maxValue, 1.0f);
            EXPECT_EQ(r.defaultValue, r.paramID == "hearingCorrectionEnabled" ? 1.0f : 0.0f) << r.paramID;
        }
        EXPECT_GE(onyr_param_find(r.paramID.toRawUTF8()), 0) << "every routable row has an engine row: " << r.paramID;
    }
    // The eight counts add up to the whole registry: 108 for tree 0, 15 for tree 1, 20 for tree 2
    // and 8 for tree 3 make 151. A row added to a tree changes its count here and the totals
    // asserted above and below.
    EXPECT_EQ(counts[0][0], 99);
    EXPECT_EQ(counts[0][1], 9);
    EXPECT_EQ(counts[1][0], 11);
    EXPECT_EQ(counts[1][1], 4);
    EXPECT_EQ(counts[2][0], 16);
    EXPECT_EQ(counts[2][1], 4);
    EXPECT_EQ(counts[3][0], 4);
    EXPECT_EQ(counts[3][1], 4);

    EXPECT_EQ(rows[0].paramID, "input");
    EXPECT_EQ(rows[0].displayName, "Input Gain");
    EXPECT_EQ(rows[0].group, "Master");
    EXPECT_EQ(rows[0].minValue, -20.0f);
    EXPECT_EQ(rows[122].paramID, "sosOversample") << "after the four correction switches";
    EXPECT_EQ(rows[122].group, "Hearing Correction");
    // Looks a row up by id and returns a copy. An id that is not there gives a default-made row,
    // so the expectation on its contents is what reports it.
    auto row = [&rows](const char* id) {
        for (const auto& r : rows)
            if (r.paramID == id)
                return r;
        return ParameterRouter::RoutableParam{};
    };
    EXPECT_EQ(row("adaptShadowAnalysisMode").group, "Input Auto Gain");
    EXPECT_EQ(row("outputBlockSize").group, "Soft Safety MVP2");
    EXPECT_EQ(row("outputBlockSize").defaultValue, 16.0f);
    EXPECT_EQ(row("adaptGrEngagementEvals").defaultValue, 3.0f);
    EXPECT_EQ(row("postdsp_fir_size").maxValue, 4.0f);

    router->buildRegistry();
    EXPECT_EQ(router->getRegistry().size(), 151u) << "a second build does not duplicate";

    // A router may be built with no correction tree. Its 11 range rows and 4 switches then drop
    // out, 151 - 15 = 136, and the later rows move up, so a row's index depends on which trees are
    // present.
    ParameterRouter noCorrection(processor->getMainTree(), nullptr, processor->getCrossfeedTree(),
                                 processor->getPostDSPTree());
    ASSERT_EQ(noCorrection.getRegistry().size(), 136u);
    EXPECT_EQ(noCorrection.getRegistry()[99].paramID, "limiter_bypass");
}

// The router hears its ten controls and every registry row once each, in that order, by rows
// found when it registered: a control left out, heard twice or heard for another control fails.
TEST_F(RouterFixture, HearsEachControlAndEachRegistryRowOnce)
{
    const char* controls[] = {"macro_knob_0",   "macro_bipolar_0", "macro_knob_1", "macro_bipolar_1",
                              "macro_knob_2",   "macro_bipolar_2", "macro_knob_3", "macro_bipolar_3",
                              "macro_toggle_1", "macro_toggle_2"};
    // Engine row numbers in the order the router is expected to register: the ten controls as
    // listed, then the registry from its first row to its last.
    std::vector<int32_t> expected;
    for (const char* id : controls)
        expected.push_back(onyr_param_find(id));
    for (const auto& row : router->getRegistry())
        expected.push_back(onyr_param_find(row.paramID.toRawUTF8()));
    ASSERT_EQ(expected.size(), 161u);
    EXPECT_EQ(router->rowsHeard(), expected);
    // Ids unknown to the engine table would not be caught by their number alone, but two of them
    // sharing one result would shrink this set below 161.
    EXPECT_EQ(std::set<int32_t>(expected.begin(), expected.end()).size(), expected.size()) << "none twice";
}

// Each control moved through the host, on the message thread and from a host's thread, moves the
// router's own state for that control and no other.
TEST_F(RouterFixture, EachControlMovesItsOwnKnobSwitchOrToggle)
{
    auto& main = processor->getMainTree();
    auto& correction = *processor->getConvolutionTree();
    // A straight line from 0 to 1, so a slot's offset equals its knob position and a knob at 0.75
    // gives a factor of 1.75.
    const std::vector<ParameterRouter::Breakpoint> rising{{0.0f, 0.0f, 1}, {1.0f, 1.0f, 1}};
    enum Kind
    {
        knob,
        bipolarSwitch,
        toggle
    };
    struct Case
    {
        const char* id;
        Kind kind;
        int index;
    };
    // The toggle ids count from 1 while the router's arrays count from 0, hence macro_toggle_1
    // with index 0.
    const Case cases[] = {{"macro_knob_0", knob, 0},
                          {"macro_knob_1", knob, 1},
                          {"macro_knob_2", knob, 2},
                          {"macro_knob_3", knob, 3},
                          {"macro_bipolar_0", bipolarSwitch, 0},
                          {"macro_bipolar_1", bipolarSwitch, 1},
                          {"macro_bipolar_2", bipolarSwitch, 2},
                          {"macro_bipolar_3", bipolarSwitch, 3},
                          {"macro_toggle_1", toggle, 0},
                          {"macro_toggle_2", toggle, 1}};
    for (const bool fromHost : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.id) + (fromHost ? " from a host's thread" : ""));
            clearSlots();
            for (int i = 0; i < 4; ++i)
            {
                // The switch goes before its knob because changing the switch moves the knob as
                // well. In this order every case starts with the switches off and the knobs at 0.
                setParam(main, ParameterRouter::macroBipolars[(size_t) i].identifier(), 0.0f);
                setParam(main, ParameterRouter::macroKnobs[(size_t) i].identifier(), 0.0f);
                // Only the knob under test is routed to drive; the others go to output. A factor
                // on drive therefore proves that the right knob was read.
                router->macroSlots[(size_t) i][0] = {i == c.index && c.kind == knob ? "drive" : "output", true, rising};
            }
            for (int t = 0; t < 2; ++t)
            {
                setParam(main, ParameterRouter::macroToggles[(size_t) t].identifier(), 0.0f);
                // The same idea for toggles: the one under test owns msMode and the other owns
                // tone, so msMode turning on can be traced to a single toggle.
                router->toggleSlots[(size_t) t][0] = {t == c.index && c.kind == toggle ? "msMode" : "tone", true, {}};
            }
            // Lets work queued by the resets above finish before the state is copied; otherwise it
            // could land later and look like an effect of the control under test.
            tessaly::test::pumpFor(5);
            const auto knobsBefore = router->macroValues;
            const auto bipolarBefore = router->bipolar;
            const auto togglesBefore = router->toggleValues;

            const float value = c.kind == knob ? 0.75f : 1.0f;
            // Joining at once means the write has finished before the pump. What the router has
            // left for the message thread then runs in the pump below.
            if (fromHost)
                std::thread([&] { setParam(main, c.id, value); }).join();
            else
                setParam(main, c.id, value);
            tessaly::test::pumpFor(20);

            // The expected state is the state before the move with just the tested entry changed.
            // Comparing whole arrays makes a change to any other knob, switch or toggle fail too.
            auto knobsAfter = knobsBefore;
            auto bipolarAfter = bipolarBefore;
            auto togglesAfter = togglesBefore;
            const auto k = (size_t) c.index;
            if (c.kind == knob)
            {
                knobsAfter[k] = 0.75f;
                EXPECT_NEAR(factor("drive"), 1.75f, 1e-6f) << "its slot follows the knob";
            }
            if (c.kind == bipolarSwitch)
            {
                bipolarAfter[k] = true;
                knobsAfter[k] = 0.5f;
                EXPECT_EQ(valueOf(main, ParameterRouter::macroKnobs[k].identifier()), 0.5f) << "its knob to the middle";
            }
            if (c.kind == toggle)
            {
                togglesAfter[k] = 1.0f;
                EXPECT_EQ(valueOf(correction, "msMode"), 1.0f) << "its target written";
            }
            EXPECT_EQ(router->macroValues, knobsAfter);
            EXPECT_EQ(router->bipolar, bipolarAfter);
            EXPECT_EQ(router->toggleValues, togglesAfter);
        }
}

TEST_F(RouterFixture, DefaultNamesComeFromTheSharedTable)
{
    // One index covers both kinds of control: 0 to 3 are the knobs, 4 and 5 the two toggles. An
    // index past the end gives an empty name.
    EXPECT_EQ(ParameterRouter::getDefaultDisplayName(0), "DRIVE");
    EXPECT_EQ(ParameterRouter::getDefaultDisplayName(5), "LOUD");
    EXPECT_EQ(ParameterRouter::getDefaultDisplayName(6), "");
    EXPECT_EQ(router->macroNames[3], "SMOOTH");
    EXPECT_EQ(processor->getMainTree().state.getProperty("macro_display_name_4").toString(), "MS WIDTH");
}

// Every range row, routed alone to knob 0 with a linear curve: exactly that row moves, and the
// engine's flattened router gives the same offset.
TEST_F(RouterFixture, EachKnobTargetMovesAloneAndTheEngineAgrees)
{
    // With the knob at 0.5 this line gives 0.5 * 0.8 = 0.4, and the factor is 1 plus that offset:
    // 1.4.
    const std::vector<ParameterRouter::Breakpoint> linear{{0.0f, 0.0f, 1}, {1.0f, 0.8f, 1}};
    onyr::MacroRouter engine;
    // The loop takes the whole registry, switch rows included, and compares each target with all
    // 151 factors, so an offset that lands on a neighbouring row is caught.
    for (const auto& target : router->getRegistry())
    {
        clearSlots();
        router->bipolar[0] = false;
        router->macroValues[0] = 0.5f;
        // Slot 3 is used while slots 0 to 2 stay empty, so an empty slot must be passed over and
        // not end the scan.
        router->macroSlots[0][3] = ParameterRouter::MacroSlot{target.paramID, true, linear};
        router->recomputeAllModifiers(router->macroValues.data());
        for (const auto& other : router->getRegistry())
        {
            const float expected = other.paramID == target.paramID ? 1.4f : 1.0f;
            ASSERT_NEAR(factor(other.paramID.toRawUTF8()), expected, 1e-6f) << target.paramID << " / " << other.paramID;
        }
        engineCopy(engine);
        const int row = onyr_param_find(target.paramID.toRawUTF8());
        ASSERT_GE(row, 0);
        EXPECT_NEAR(engine.multipliers[row], 1.4f, 1e-6f) << target.paramID;
        EXPECT_TRUE(engine.active);
    }
}

TEST_F(RouterFixture, CurvesBipolarKnobsAndSums)
{
    router->loadBuiltInDefaults();
    struct Case
    {
        bool bipolar;
        float knob;
        float expected;
    };
    onyr::MacroRouter engine;
    // A bipolar knob rests at 0.5 and its offsets mirror around that point: 0.75 gives +0.22008
    // and 0.25 gives -0.22008. At full travel both modes reach the same 1.71, while a knob that is
    // not bipolar rests at 0.
    for (const Case c : {Case{true, 1.0f, 1.71f}, Case{false, 1.0f, 1.71f}, Case{true, 0.75f, 1.22008f},
                         Case{true, 0.25f, 0.77992f}, Case{true, 0.5f, 1.0f}, Case{false, 0.0f, 1.0f}})
    {
        router->bipolar[0] = c.bipolar;
        router->macroValues[0] = c.knob;
        router->recomputeAllModifiers(router->macroValues.data());
        EXPECT_NEAR(factor("drive"), c.expected, 1e-5f) << c.bipolar << " " << c.knob;
        engineCopy(engine);
        EXPECT_NEAR(engine.multipliers[ONYR_PARAM_drive], c.expected, 1e-5f) << "engine " << c.knob;
    }

    clearSlots();
    router->bipolar[1] = false;
    router->macroValues[1] = 1.0f;
    // A flat curve: the offset is 0.8 wherever the knob stands.
    const std::vector<ParameterRouter::Breakpoint> at08{{0.0f, 0.8f, 1}, {1.0f, 0.8f, 1}};
    router->macroSlots[1][0] = {"output", true, at08};
    // The second slot on output takes the sum to 1.6. It is held to 1, so the factor stops at 2.
    router->macroSlots[1][1] = {"output", true, at08};
    router->macroSlots[1][2] = {"input", true, {{0.0f, 1.5f, 1}, {1.0f, 1.5f, 1}}};
    router->macroSlots[1][3] = {"threshold", false, at08};
    router->macroSlots[1][4] = {"not_a_parameter", true, at08};
    // Two points share x = 0.5, which makes a vertical step. Interpolating across that zero-width
    // piece would divide by zero, so the result must stay finite, and exactly on the step the
    // later point's 0.2 is taken.
    router->macroSlots[1][5] = {"ch_link", true, {{0.0f, 0.0f, 0}, {0.5f, 1.0f, 0}, {0.5f, 0.2f, 0}, {1.0f, 0.2f, 0}}};
    router->recomputeAllModifiers(router->macroValues.data());
    EXPECT_FLOAT_EQ(factor("output"), 2.0f) << "two slots of 0.8, summed and clamped";
    EXPECT_FLOAT_EQ(factor("input"), 2.0f) << "one slot of 1.5 contributes 1";
    EXPECT_FLOAT_EQ(factor("threshold"), 1.0f) << "disabled slot";
    EXPECT_FLOAT_EQ(factor("not_a_parameter"), -1.0f) << "never published";
    EXPECT_TRUE(std::isfinite(factor("ch_link")));
    EXPECT_EQ(ParameterRouter::curveValue({{0.0f, 0.0f, 0}, {0.5f, 1.0f, 0}, {0.5f, 0.2f, 0}}, 0.5f), 0.2f);
    EXPECT_TRUE(std::isfinite(
        ParameterRouter::curveValue({{0.0f, 0.0f, 0}, {0.5f, 1.0f, 0}, {0.5f, 0.2f, 0}, {1.0f, 0.0f, 0}}, 0.49f)));
}

TEST_F(RouterFixture, TogglesWriteTheirTargetsAndFollowThemBack)
{
    auto& main = processor->getMainTree();
    auto& correction = *processor->getConvolutionTree();
    router->loadBuiltInDefaults();

    // LOUD (toggle 2) drives limiter_bypass inverted.
    setParam(main, "macro_toggle_2", 1.0f);
    EXPECT_EQ(valueOf(main, "limiter_bypass"), 0.0f);
    setParam(main, "macro_toggle_2", 0.0f);
    EXPECT_EQ(valueOf(main, "limiter_bypass"), 1.0f);
    EXPECT_EQ(router->toggleValues[1], 0.0f);

    // MS WIDTH (toggle 1) drives msMode; a hand change of msMode moves the toggle, from the
    // message loop (never inside msMode's own listener call).
    setParam(main, "macro_toggle_1", 1.0f);
    EXPECT_EQ(valueOf(correction, "msMode"), 1.0f);
    // The target changes at once but the toggle must still read 1 until the loop is pumped.
    // Writing the toggle back from inside this call would hold msMode's listener lock while taking
    // the toggle's.
    setParam(correction, "msMode", 0.0f);
    EXPECT_EQ(valueOf(main, "macro_toggle_1"), 1.0f) << "followed back inside the target's listener call";
    tessaly::test::pumpFor(20);
    EXPECT_EQ(valueOf(main, "macro_toggle_1"), 0.0f);
    EXPECT_EQ(router->toggleValues[0], 0.0f);
    // Changing limiter_bypass by hand follows back to toggle 2 (inverted).
    setParam(main, "limiter_bypass", 0.0f);
    tessaly::test::pumpFor(20);
    EXPECT_EQ(valueOf(main, "macro_toggle_2"), 1.0f);

    // Two targets that disagree leave the toggle alone.
    router->toggleSlots[0][1] = {"tone", true, {}};
    setParam(main, "macro_toggle_1", 1.0f);
    ASSERT_EQ(valueOf(main, "tone"), 1.0f);
    setParam(main, "tone", 0.0f);
    tessaly::test::pumpFor(20);
    EXPECT_EQ(valueOf(main, "macro_toggle_1"), 1.0f);
    EXPECT_EQ(valueOf(correction, "msMode"), 1.0f);

    // Toggled targets reach the engine's copy, which drives them itself.
    onyr::MacroRouter engine;
    engineCopy(engine);
    // The engine's record keeps both toggles in one flat array, ONYR_ROUTER_SLOTS entries per
    // toggle, so the second toggle's first slot sits at index ONYR_ROUTER_SLOTS.
    EXPECT_EQ(engine.record.toggleSlots[0].parameterIndex, ONYR_PARAM_msMode);
    EXPECT_EQ(engine.record.toggleSlots[ONYR_ROUTER_SLOTS].parameterIndex, ONYR_PARAM_limiter_bypass);
}

TEST_F(RouterFixture, BipolarSwitchResetsItsKnobAndNotifiesOnce)
{
    auto& main = processor->getMainTree();
    CountingListener listener;
    // The listener is a local object, so it has to be removed before the test returns and must not
    // outlive its registration.
    router->addListener(&listener);
    setParam(main, "macro_knob_2", 0.9f);
    EXPECT_EQ(listener.calls, 0) << "knob moves do not notify";
    EXPECT_FLOAT_EQ(router->macroValues[2], 0.9f);
    // Turning the switch off sends the knob to 0 and turning it on sends it to 0.5, the rest
    // position of each mode. The knob write that goes with it must not add a second notification.
    setParam(main, "macro_bipolar_2", 0.0f);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(router->macroValues[2], 0.0f);
    EXPECT_EQ(valueOf(main, "macro_knob_2"), 0.0f);
    setParam(main, "macro_bipolar_2", 1.0f);
    EXPECT_EQ(valueOf(main, "macro_knob_2"), 0.5f);
    EXPECT_EQ(listener.calls, 2);
    // Called directly, because a parameter set to the value it already has may not reach its
    // listeners.
    router->parameterChanged("macro_bipolar_2", 1.0f);
    EXPECT_EQ(listener.calls, 3) << "the same value still notifies";

    // While the depth is above zero, neither an explicit notification nor a full load reaches the
    // listener. Lowering the field fires nothing by itself; the step from 3 to 4 comes from the
    // load that follows.
    ++router->notifyHoldDepth;
    router->notifyStateChanged();
    router->loadBuiltInDefaults();
    EXPECT_EQ(listener.calls, 3);
    --router->notifyHoldDepth;
    router->loadBuiltInDefaults();
    EXPECT_EQ(listener.calls, 4) << "a batch notifies once";
    router->removeListener(&listener);
}

TEST_F(RouterFixture, SavedStateLoadsBackAsOneBatch)
{
    router->loadBuiltInDefaults();
    // The name and the flag are set by hand before saving, so that loading the state can be told
    // apart from loading the built-in defaults again.
    router->macroNames[1] = "MINE";
    router->bipolar[2] = false;
    const auto blob = router->serializeToBlob();
    ASSERT_TRUE(blob.contains("MacroRouterState"));

    // The live state is moved away from the saved one first; without this the checks after the
    // load could pass with nothing loaded.
    clearSlots();
    router->bipolar[2] = true;
    CountingListener listener;
    router->addListener(&listener);
    router->loadFromValueTree(juce::ValueTree("SomethingElse"));
    EXPECT_EQ(listener.calls, 0);
    EXPECT_FALSE(router->hasAnyAssignments()) << "a foreign tree changes nothing";

    auto xml = juce::parseXML(blob);
    ASSERT_NE(xml, nullptr);
    router->loadFromValueTree(juce::ValueTree::fromXml(*xml));
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(router->macroNames[1], "MINE");
    EXPECT_FALSE(router->bipolar[2]);
    // A late slot of the last knob, so a load that dropped, shifted or cut short the slots would
    // show here.
    EXPECT_EQ(router->macroSlots[3][13].paramID, "softSafetyLookaheadMs");
    ASSERT_EQ(router->macroSlots[0][0].curve.size(), 5u);
    EXPECT_FLOAT_EQ(router->macroSlots[0][0].curve[1].x, 0.31f);
    // The knob is written directly, which runs no listener, so the recompute is needed before the
    // factor is read. Full travel on the loaded curve gives the 1.71 of the built-in one.
    router->macroValues[0] = 1.0f;
    router->recomputeAllModifiers(router->macroValues.data());
    EXPECT_NEAR(factor("drive"), 1.71f, 1e-5f);
    EXPECT_EQ(router->serializeToBlob(), blob) << "a round trip keeps the text";
    router->removeListener(&listener);
}

// Host automation moving a toggle while the interface moves its target: neither thread holds one
// parameter's listener lock while it waits for the other's, so this ends, and once the message
// loop has caught up the toggle and its target agree.
TEST_F(RouterFixture, AHostAndTheInterfaceMovingAToggleAndItsTargetTogetherNeverDeadlock)
{
    auto& main = processor->getMainTree();
    auto& correction = *processor->getConvolutionTree();
    router->loadBuiltInDefaults();
    // Both parameters are looked up before the thread starts, so the two loops do nothing but set
    // values.
    auto* toggle = main.getParameter("macro_toggle_1");
    auto* target = correction.getParameter("msMode");
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(target, nullptr);

    std::atomic<bool> hostDone{false};
    std::thread host([&] {
        for (int i = 0; i < 3000; ++i)
            toggle->setValueNotifyingHost(i % 2 == 0 ? 1.0f : 0.0f);
        hostDone = true;
    });
    // Runs at least 3000 times and goes on until the host thread is done, so the two overlap. The
    // phase is opposite to the host's loop: even steps set the target to 0 and the toggle to 1,
    // which keeps them in conflict.
    for (int i = 0; i < 3000 || !hostDone.load(); ++i)
    {
        target->setValueNotifyingHost(i % 2 == 0 ? 0.0f : 1.0f);
        // Pumping now and then lets the queued follow-backs write the toggle while the host thread
        // is still moving it.
        if (i % 64 == 0)
            tessaly::test::pumpFor(1);
    }
    host.join();

    // Pumped after the join, when no thread writes any more. Which value wins depends on timing,
    // so the checks ask only that toggle, target and router agree.
    tessaly::test::pumpFor(50);
    EXPECT_EQ(valueOf(main, "macro_toggle_1"), valueOf(correction, "msMode"));
    EXPECT_EQ(router->toggleValues[0], valueOf(main, "macro_toggle_1"));
}
