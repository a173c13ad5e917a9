/*
 * Checks that the switcher answers a change of the mode property in its attached state tree with
 * one posted reset, and leaves the theme itself alone. Tests make a change, run the message loop
 * briefly and read how far a running counter has moved. Two processors with equally named trees
 * show that attachment goes by tree instance, and because the switcher is a shared object,
 * teardown has to detach it.
 */
#include "tests/support/BareAudioProcessor.h"
#include "tests/ui/theme/ThemeTestSupport.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/theme/ThemeAutoSwitcher.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

// A processor whose main state tree carries the theme-mode flag, as the real one does.
struct ProcessorWithState
{
    explicit ProcessorWithState(const juce::String& treeType)
        : state(processor, nullptr, treeType,
                {std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"gain", 1}, "Gain", 0.0f, 1.0f, 0.5f)})
    {
        // A ValueTree reports a property only when its value differs. Starting from 0 makes the
        // first write of 1 count, and a sequence such as 1, 0, 1 is a real change at each step.
        state.state.setProperty(ThemeAutoSwitch::kModeProperty, 0, nullptr);
    }

    // Declaration order matters: state is built on processor and model is given the address of
    // state, so they must be constructed in this order and destroyed in reverse.
    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState state;
    const StateModel model{ParameterTrees{&state}};
};

class ThemeAutoSwitcherTest : public ThemeManagerTest
{
protected:
    ThemeAutoSwitcher& switcher = ThemeAutoSwitcher::getInstance();
    ProcessorWithState main{"Parameters"};
    ProcessorWithState other{"Parameters"};

    void TearDown() override
    {
        // The switcher outlives this fixture, so it must let go of the trees before main and other
        // are destroyed.
        switcher.detachInternal();
        ThemeManagerTest::TearDown();
    }

    // The counter keeps its total across tests, so only the difference means anything. The loop is
    // pumped before the second reading to let asynchronous work arrive.
    int postsAfter(const std::function<void()>& change)
    {
        const int before = switcher.getPostedResetCount();
        change();
        pumpFor(20);
        return switcher.getPostedResetCount() - before;
    }
};

TEST_F(ThemeAutoSwitcherTest, ModeChangesLeaveTheThemeAlone)
{
    manager.setSeeds(Theme::ThemeSeeds{});
    switcher.attach(main.model);
    ASSERT_TRUE(switcher.isAttachedTo(main.model));

    const auto seeds = manager.getSeeds();
    const auto palette = manager.getPalette();
    const auto colours = ThemedSnapshot::take();

    for (int mode : {1, 0, 1})
        EXPECT_EQ(postsAfter([&] { main.state.state.setProperty(ThemeAutoSwitch::kModeProperty, mode, nullptr); }), 1)
            << mode;

    EXPECT_TRUE(manager.getSeeds().isEquivalentTo(seeds));
    for (auto entry : Theme::ThemePalette::entries)
        EXPECT_EQ(manager.getPalette().*entry, palette.*entry);
    EXPECT_EQ(ThemedSnapshot::take().differencesFrom(colours), std::vector<std::string>{});
}

TEST_F(ThemeAutoSwitcherTest, OnlyTheModeOfTheAttachedTreeCounts)
{
    switcher.attach(main.model);

    EXPECT_EQ(postsAfter([&] { main.state.state.setProperty("theme_seed_pastel_amount", 0.5, nullptr); }), 0);
    EXPECT_EQ(postsAfter([&] { other.state.state.setProperty(ThemeAutoSwitch::kModeProperty, 1, nullptr); }), 0);

    // A theme change reaches the switcher as a change message and posts nothing either.
    EXPECT_EQ(postsAfter([&] { manager.setSeeds(Theme::FactoryThemes::seeds(3)); }), 0);
}

TEST_F(ThemeAutoSwitcherTest, AttachingTwiceListensOnceAndDetachStops)
{
    switcher.attach(main.model);
    switcher.attach(main.model);
    EXPECT_EQ(postsAfter([&] { main.state.state.setProperty(ThemeAutoSwitch::kModeProperty, 1, nullptr); }), 1);

    // A new editor's processor takes the switcher over.
    switcher.attach(other.model);
    EXPECT_FALSE(switcher.isAttachedTo(main.model));
    // By now main stands at 1 and other still at 0, so both writes are real changes; the counts 0
    // and 1 differ only because of which tree is attached.
    EXPECT_EQ(postsAfter([&] { main.state.state.setProperty(ThemeAutoSwitch::kModeProperty, 0, nullptr); }), 0);
    EXPECT_EQ(postsAfter([&] { other.state.state.setProperty(ThemeAutoSwitch::kModeProperty, 1, nullptr); }), 1);

    switcher.detachInternal();
    EXPECT_FALSE(switcher.isAttachedTo(other.model));
    EXPECT_EQ(postsAfter([&] { other.state.state.setProperty(ThemeAutoSwitch::kModeProperty, 0, nullptr); }), 0);
}
} // namespace
