// The parameter model and the state model over trees of their own, with no processor behind them:
// each row's handle comes from the tree of its row, a tree in another tree's place or a row its
// tree does not hold fails where it is asked for, a listener hears its rows by their typed ids
// until its listening goes, and the state keys read, write and hear the tree that keeps them.

#include "common/ParameterModel.h"
#include "common/StateModel.h"
#include "tests/support/BareAudioProcessor.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// Makes a float parameter whose id is also its name and whose default is its minimum, so drive
// starts at 0 and output at -20.
std::unique_ptr<juce::AudioParameterFloat> real(ParamId id, float min, float max)
{
    return std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id.identifier(), 1}, id.identifier(), min, max,
                                                       min);
}

// Holds just three parameters of the main tree. Others, such as threshold, are left out, and a
// test below relies on that gap.
Layout mainLayout()
{
    Layout layout;
    layout.add(real(Param::drive, 0.0f, 20.0f), real(Param::output, -20.0f, 20.0f));
    layout.add(
        std::make_unique<juce::AudioParameterInt>(juce::ParameterID{"current_language", 1}, "Language", 0, 6, 0));
    return layout;
}

// The smallest tree that can stand for one of the others: a single parameter from 0 to 1.
Layout oneRow(ParamId id)
{
    Layout layout;
    layout.add(real(id, 0.0f, 1.0f));
    return layout;
}

// The four trees with a bare processor as their owner. The owner is declared first because each
// tree refers to it: it is built before them and destroyed after them.
struct BareTrees
{
    tessaly::test::BareAudioProcessor owner;
    juce::AudioProcessorValueTreeState main{owner, nullptr, "Parameters", mainLayout()};
    juce::AudioProcessorValueTreeState correction{owner, nullptr, "Correction", oneRow(Param::msBlend)};
    juce::AudioProcessorValueTreeState crossfeed{owner, nullptr, "Crossfeed", oneRow(Param::cf_width)};
    juce::AudioProcessorValueTreeState postEq{owner, nullptr, "PostEq", oneRow(Param::postdsp_gain_db)};
    // The position decides which tree is which: main, correction, crossfeed, post-EQ. A shorter
    // list leaves the remaining places null.
    ParameterTrees all() { return {&main, &correction, &crossfeed, &postEq}; }
};

// Keeps the changes in the order they arrive. The vector has no lock, so a test that sets values
// from another thread must join it before reading.
struct Heard : ParameterListener
{
    std::vector<std::pair<ParamId, float>> changes;
    void parameterChanged(ParamId id, float value) override { changes.emplace_back(id, value); }
};
} // namespace

TEST(ParameterModel, EachRowsHandleComesFromTheTreeOfItsRow)
{
    BareTrees t;
    const ParameterModel model(t.all());
    const std::pair<ParamId, juce::AudioProcessorValueTreeState*> rows[] = {{Param::drive, &t.main},
                                                                            {Param::msBlend, &t.correction},
                                                                            {Param::cf_width, &t.crossfeed},
                                                                            {Param::postdsp_gain_db, &t.postEq}};
    for (const auto& [id, tree] : rows)
    {
        SCOPED_TRACE(id.identifier());
        ASSERT_TRUE(model.holds(id));
        const auto& handle = model.handle(id);
        EXPECT_TRUE(handle.is(id));
        // Pointers are compared here and in the next line, so the handle must lead to the tree's
        // own parameter and value, not to a copy.
        EXPECT_EQ(handle.parameter(), tree->getParameter(id.identifier()));
        EXPECT_EQ(handle.raw(), tree->getRawParameterValue(id.identifier()));
    }
    // Writes through the model and reads from the tree, which shows that set reaches the same
    // value.
    model.set(Param::drive, 5.0f);
    EXPECT_FLOAT_EQ(t.main.getRawParameterValue("drive")->load(), 5.0f);
}

TEST(ParameterModel, ATreeInAnotherTreesPlaceOrARowItsTreeLacksFailsWhereItIsAskedFor)
{
    BareTrees t;
    struct Case
    {
        const char* label;
        ParameterTrees trees;
        const char* named; // the parameter the failure names
    };
    // In the second case the main tree also stands in the correction tree's place, and the message
    // must name "output", a parameter that does not belong there.
    const Case misplaced[] = {
        {"the post-EQ tree given as the correction tree", {&t.main, &t.postEq}, "postdsp_gain_db"},
        {"the main tree given twice", {&t.main, &t.main}, "output"},
        {"the crossfeed tree given as the main tree", {&t.crossfeed}, "cf_width"},
    };
    for (const auto& c : misplaced)
    {
        SCOPED_TRACE(c.label);
        // Caught by hand and not with EXPECT_THROW, because the message is examined for the
        // parameter's name.
        try
        {
            const ParameterModel model(c.trees);
            ADD_FAILURE() << "a misplaced tree made a model";
        }
        catch (const ParameterModel::Fault& fault)
        {
            EXPECT_NE(std::string(fault.what()).find(c.named), std::string::npos) << fault.what();
        }
    }

    // Missing trees and missing rows do not stop the model from being built; holds answers false
    // for such a row, and handle throws.
    const ParameterModel mainOnly(ParameterTrees{&t.main});
    EXPECT_FALSE(mainOnly.holds(Param::threshold));
    EXPECT_THROW(mainOnly.handle(Param::threshold), ParameterModel::Fault) << "a row the main tree lacks";
    EXPECT_THROW(mainOnly.handle(Param::msBlend), ParameterModel::Fault) << "a row of a tree not given";
    EXPECT_FALSE(mainOnly.hasTree(ONYR_TREE_HEARING_CORRECTION));
    EXPECT_TRUE(mainOnly.hasTree(ONYR_TREE_MAIN));
}

TEST(ParameterModel, AListenerHearsItsRowsByTheirIdsFromAnyThreadUntilItsListeningGoes)
{
    BareTrees t;
    const ParameterModel model(t.all());
    Heard heard;
    auto listening = model.listen({Param::drive, Param::msBlend}, heard);
    EXPECT_EQ(listening.size(), 2u);

    // The join makes the order certain: this change is in the list before the next is set. No
    // message loop runs, so the call comes straight from the setting thread.
    std::thread([&] { model.set(Param::msBlend, 0.25f); }).join();
    model.set(Param::drive, 4.0f);
    model.set(Param::output, 3.0f); // not listened to
    ASSERT_EQ(heard.changes.size(), 2u);
    EXPECT_EQ(heard.changes[0].first, Param::msBlend);
    EXPECT_FLOAT_EQ(heard.changes[0].second, 0.25f);
    EXPECT_EQ(heard.changes[1].first, Param::drive);
    EXPECT_FLOAT_EQ(heard.changes[1].second, 4.0f);

    {
        // The new owner lives only to the end of this block. The change to 6 is heard inside it,
        // the change to 7 after it is not.
        auto moved = std::move(listening);
        model.set(Param::drive, 6.0f);
        EXPECT_EQ(heard.changes.size(), 3u) << "a moved listening still hears";
    }
    model.set(Param::drive, 7.0f);
    EXPECT_EQ(heard.changes.size(), 3u) << "a listening gone hears nothing";

    juce::Slider slider;
    const auto attachment = model.handle(Param::drive).attach(slider);
    ASSERT_NE(attachment, nullptr);
    // Attaching brings the slider to the parameter's present value, the 7 that was set after the
    // listening had ended.
    EXPECT_DOUBLE_EQ(slider.getValue(), 7.0);
}

TEST(ParameterModel, TheLanguageIsTheMainTreesAndKeptWithinItsSevenTexts)
{
    BareTrees t;
    const ParameterModel model(t.all());
    model.setLanguage(2);
    EXPECT_EQ(model.language(), 2);
    // The texts are numbered 0 to 6, so 7 is ignored and not clamped: the language stays 2 and
    // does not become 6.
    model.setLanguage(7);
    EXPECT_EQ(model.language(), 2) << "outside 0 .. 6: kept as it was";

    // With a null main tree there is nowhere to keep the language, so reading gives 0 and setting
    // does nothing.
    const ParameterModel withoutMain(ParameterTrees{nullptr, &t.correction});
    EXPECT_EQ(withoutMain.language(), 0);
    withoutMain.setLanguage(3); // nothing to set, nothing fails
}

TEST(StateModel, AKeyReadsWritesAndHearsTheTreeThatKeepsIt)
{
    BareTrees t;
    const StateModel state(t.all());
    int heard = 0;
    // The callback gets no arguments; it learns that one of its keys changed and has to read the
    // value itself.
    auto listening = state.listen({StateKeys::postEqCurveBlob}, [&heard] { ++heard; });

    state.set(StateKeys::postEqCurveBlob, "curve");
    EXPECT_EQ(t.postEq.state.getProperty("postdsp_curve_blob").toString(), "curve");
    EXPECT_FALSE(t.main.state.hasProperty("postdsp_curve_blob")) << "the key names its own tree";
    EXPECT_EQ(heard, 1);
    state.set(StateKeys::currentPresetName, "Warm");
    EXPECT_EQ(heard, 1) << "another key is not heard";
    EXPECT_EQ(state.get(StateKeys::currentPresetName).toString(), "Warm");

    auto restored = t.postEq.copyState();
    restored.setProperty("postdsp_curve_blob", "restored", nullptr);
    // Replaces the whole state and not just one property, so the listening must carry over to the
    // new contents.
    t.postEq.replaceState(restored);
    EXPECT_EQ(heard, 2) << "a restored state is heard";
    EXPECT_EQ(state.get(StateKeys::postEqCurveBlob).toString(), "restored");

    state.remove(StateKeys::postEqCurveBlob);
    EXPECT_FALSE(state.has(StateKeys::postEqCurveBlob));
    // Ends the listening. The count of 3 below is made up of the first set, the restored state and
    // the removal.
    listening.reset();
    state.set(StateKeys::postEqCurveBlob, "again");
    EXPECT_EQ(heard, 3) << "the removal was heard, nothing after the listening went";

    const StateModel mainOnly(ParameterTrees{&t.main});
    // With the tree absent, get hands back the caller's default.
    EXPECT_EQ(mainOnly.get(StateKeys::postEqCurveBlob, "missing").toString(), "missing");
    mainOnly.set(StateKeys::postEqCurveBlob, "nowhere"); // no such tree: nothing written
    EXPECT_EQ(t.postEq.state.getProperty("postdsp_curve_blob").toString(), "again");
}
