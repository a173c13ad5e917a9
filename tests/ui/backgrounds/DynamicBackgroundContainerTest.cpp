// The background container: the style and pause parameters, live and snapshot modes, theme
// refreshes, the audio ring, and parameter changes from other threads.

#include "tests/support/BareAudioProcessor.h"
#include "tests/ui/backgrounds/BackgroundTestSupport.h"
#include "ui/backgrounds/CrossfeedImageBackground.h"
#include "ui/backgrounds/DiamondFieldBackground.h"
#include "ui/backgrounds/DotMatrixBackground.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/backgrounds/NoiseGrainBackgroundQuoz.h"
#include "ui/theme/FactoryThemes.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace tessaly::test;

// The fixture tests drive a real container through a parameter tree and a clock moved by hand,
// then compare its mode, background and pixels. Parameter changes are posted, so a check made
// before pumpFor sees the old background and one made after it sees the new. Time moves only
// through the manual clock, which stands still while messages are pumped, so phases can be checked
// exactly. The container under test is a local of the test and dies before the tree, the model and
// the parent it was given.
class ContainerTest : public ThemeManagerTest
{
protected:
    void setStyle(int style)
    {
        auto* p = tree.getParameter("backgroundStyle");
        // The host value is normalised: with 27 choices, style 5 is sent as 5/26.
        p->setValueNotifyingHost(p->convertTo0to1((float) style));
    }

    void setPaused(bool paused) { tree.getParameter("bgAnimationPaused")->setValueNotifyingHost(paused ? 1.0f : 0.0f); }

    AnimatedBackground& backgroundOf(DynamicBackgroundContainer& c)
    {
        // The cast to a reference throws if the background is of another kind, which ends the
        // test. The reference is good only until a style change replaces the background, so take
        // it again after one.
        return dynamic_cast<AnimatedBackground&>(*c.getBackground());
    }

    // Declared first, so the manual source is in place before anything below is built and goes
    // last.
    ManualClock clock;
    BareAudioProcessor processor;
    // The tree keeps a reference to the processor and the model gets a pointer to the tree, so
    // these three members must stay in this order.
    juce::AudioProcessorValueTreeState tree{processor, nullptr, "Parameters", backgroundParameters()};
    const ParameterModel parameters{ParameterTrees{&tree}};
    juce::Component parent;
};

TEST_F(ContainerTest, AKeptPausedContainerNeverAnimatesAndShowsPhaseZero)
{
    // Set before construction, so the container has to read the value itself. Style 1 differs from
    // the parameter's default of 0.
    setStyle(1);
    DynamicBackgroundContainer container(parameters, true);
    parent.addAndMakeVisible(container);
    container.setBounds(0, 0, 240, 160);
    setPaused(false);
    pumpFor(20);
    clock.advanceMinutes(5.0f);
    // Long enough for a timer started by mistake to fire and pick up the five minutes.
    pumpFor(150);

    auto& background = backgroundOf(container);
    EXPECT_TRUE(is<DiamondFieldBackground>(*container.getBackground()));
    EXPECT_TRUE(container.isSnapshotMode());
    EXPECT_FALSE(background.isVisible());
    EXPECT_TRUE(background.isPauseLocked());
    EXPECT_FALSE(background.isTimerRunning());
    EXPECT_EQ(background.getPhase(), 0.0f);

    // Built paused, the reference stays at phase 0. It needs the container's size, since a frame
    // depends on the size too.
    DiamondFieldBackground reference(true);
    reference.setSize(240, 160);
    EXPECT_TRUE(sameImage(render(container), paintOf(reference)));
}

TEST_F(ContainerTest, TheAnimationParameterSwitchesBetweenTheSnapshotAndTheLiveBackground)
{
    setStyle(2);
    DynamicBackgroundContainer container(parameters, false);
    parent.addAndMakeVisible(container);
    container.setBounds(0, 0, 240, 160);
    // Kept through both mode switches below: a pause change must keep this object and only show or
    // hide it.
    auto& background = backgroundOf(container);
    EXPECT_TRUE(container.isSnapshotMode()); // the parameter starts paused
    EXPECT_TRUE(background.isAnimationPaused());

    setPaused(false);
    EXPECT_TRUE(container.isSnapshotMode()); // posted, not done here
    pumpFor(20);
    EXPECT_FALSE(container.isSnapshotMode());
    EXPECT_TRUE(background.isVisible());
    EXPECT_FALSE(background.isAnimationPaused());
    EXPECT_TRUE(background.isTimerRunning());
    EXPECT_FALSE(container.getSnapshot().isValid());

    clock.advanceMinutes(2.5f);
    // Ticked by hand, so the phase takes the new time without waiting for the real timer.
    background.timerCallback();
    setPaused(true);
    pumpFor(20);
    EXPECT_TRUE(container.isSnapshotMode());
    EXPECT_FALSE(background.isVisible());
    EXPECT_NEAR(background.getPhase(), 2.5f, 1.0e-4f);
    // The still image is the frame it was showing.
    EXPECT_TRUE(sameImage(container.getSnapshot(), paintOf(background)));
    clock.advanceMinutes(1.0f);
    // Were the pause not holding, this tick would move the phase on to 3.5.
    background.timerCallback();
    EXPECT_NEAR(background.getPhase(), 2.5f, 1.0e-4f);
}

TEST_F(ContainerTest, AStyleChangeBuildsANewBackgroundAndAnEqualValueDoesNothing)
{
    DynamicBackgroundContainer container(parameters, true);
    parent.addAndMakeVisible(container);
    container.setBounds(0, 0, 200, 120);
    auto* first = container.getBackground();

    // The tree starts on choice 0, so this equals the style the container was built with.
    setStyle(0);
    pumpFor(20);
    EXPECT_EQ(container.getBackground(), first);

    setStyle(5);
    EXPECT_EQ(container.getBackground(), first); // posted
    pumpFor(20);
    EXPECT_TRUE(is<DotMatrixBackground>(*container.getBackground()));
    EXPECT_EQ(container.getBackground()->getBounds(), container.getLocalBounds());
    EXPECT_EQ(container.getCurrentStyle(), 5);
    EXPECT_TRUE(container.getSnapshot().isValid());
}

TEST_F(ContainerTest, AStyleChosenWithoutAParentShowsOnceTheContainerHasOne)
{
    DynamicBackgroundContainer container(parameters, true);
    container.setSize(200, 120);
    // The container must build here even without a parent. Had it stored the 5 and skipped the
    // build, the equal value sent later would be ignored and the old background would stay.
    setStyle(5);
    pumpFor(20);
    EXPECT_TRUE(is<DotMatrixBackground>(*container.getBackground())); // built without a parent

    parent.addAndMakeVisible(container);
    setStyle(5); // the same again: nothing to do, and nothing missing
    pumpFor(20);
    EXPECT_TRUE(is<DotMatrixBackground>(*container.getBackground()));
    DotMatrixBackground reference(true);
    reference.setSize(200, 120);
    EXPECT_TRUE(sameImage(render(container), paintOf(reference)));
}

TEST_F(ContainerTest, ThePicturesNeverAnimate)
{
    // Running before the container exists, so it is live from the start and the stillness checked
    // below comes from the pictures themselves.
    setPaused(false);
    DynamicBackgroundContainer container(parameters, false);
    parent.addAndMakeVisible(container);
    container.setBounds(0, 0, 200, 120);
    for (int style = 22; style <= 26; ++style)
    {
        SCOPED_TRACE(style);
        setStyle(style);
        pumpFor(20);
        // Fetched again in each round, because the style change replaced the previous background.
        auto& background = backgroundOf(container);
        EXPECT_FALSE(container.isSnapshotMode());
        EXPECT_TRUE(background.isAnimationPaused());
        EXPECT_FALSE(background.isTimerRunning());
    }
}

TEST_F(ContainerTest, AThemeRefreshInSnapshotModeTakesTheSnapshotAgain)
{
    setStyle(7);
    DynamicBackgroundContainer container(parameters, true);
    parent.addAndMakeVisible(container);
    container.setBounds(0, 0, 200, 120);
    // Copying a juce::Image shares its pixels. The comparison works because a refresh renders into
    // a new image; painting over the old one would change this copy as well.
    const auto before = container.getSnapshot();

    manager.setSeeds(Theme::FactoryThemes::seeds(4));
    container.refreshThemeColours();
    EXPECT_FALSE(sameImage(before, container.getSnapshot()));

    // The crossfeed picture recolours on a worker; its result takes the snapshot again.
    setStyle(22);
    pumpFor(20);
    auto& crossfeed = dynamic_cast<CrossfeedImageBackground&>(*container.getBackground());
    const auto plain = container.getSnapshot();
    manager.setSeeds(Theme::FactoryThemes::seeds(3));
    pumpUntil([&] { return crossfeed.isRemapPending(); }, 1000);
    container.refreshThemeColours(); // the editor walk after a theme change
    // Both conditions are needed: a result has arrived and no further one is on its way, so the
    // snapshot read below is the final one.
    ASSERT_TRUE(pumpUntil([&] { return crossfeed.getRemapResultsReceived() >= 1 && !crossfeed.isRemapInFlight(); }));
    pumpFor(20);
    EXPECT_FALSE(sameImage(plain, container.getSnapshot()));
}

TEST_F(ContainerTest, ParameterChangesFromAnotherThreadOnlyPost)
{
    DynamicBackgroundContainer container(parameters, false);
    parent.addAndMakeVisible(container);
    container.setBounds(0, 0, 200, 120);
    auto* first = container.getBackground();

    std::thread automation([&] {
        setStyle(5);
        setPaused(false);
    });
    // Joined without pumping, so both changes are complete while their messages still wait for
    // this thread.
    automation.join();
    EXPECT_EQ(container.getCurrentStyle(), 5); // compared and stored on the calling thread
    EXPECT_EQ(container.getBackground(), first);
    EXPECT_TRUE(container.isSnapshotMode());

    pumpFor(20);
    EXPECT_TRUE(is<DotMatrixBackground>(*container.getBackground()));
    EXPECT_FALSE(container.isSnapshotMode());
}

TEST_F(ContainerTest, TheRingAndTheRoundedCornersReachEveryNewBackground)
{
    // Declared before the container, which is handed only a pointer to it.
    BackgroundAudioRing ring;
    DynamicBackgroundContainer container(parameters, true);
    parent.addAndMakeVisible(container);
    container.setBounds(0, 0, 200, 120);
    container.setAudioFrameSource(&ring);
    container.setRoundedCorners(true, 15.0f);
    EXPECT_TRUE(backgroundOf(container).roundedClip);
    EXPECT_EQ(container.getSnapshot().getPixelAt(0, 0).getAlpha(), 0); // the corner is cut
    EXPECT_GT(container.getSnapshot().getPixelAt(100, 60).getAlpha(), 0);

    // The container starts on style 0, so going to 21 and back to 0 makes both steps real changes.
    for (int style : {21, 0})
    {
        setStyle(style);
        pumpFor(20);
        EXPECT_TRUE(backgroundOf(container).roundedClip);
        EXPECT_EQ(backgroundOf(container).cornerRadius, 15.0f);
    }
    // The ring was set once, several backgrounds ago, so the container must have kept the pointer
    // and passed it to this new one.
    setStyle(21);
    pumpFor(20);
    EXPECT_EQ(dynamic_cast<NoiseGrainBackgroundQuoz&>(*container.getBackground()).getSampleRing(), &ring);
}

TEST(DynamicBackgroundContainerWithoutParameters, StartsOnStyleOneAndCountsAsPaused)
{
    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"drive", 1}, "Drive", 0.0f, 1.0f, 0.5f));
    juce::AudioProcessorValueTreeState tree(processor, nullptr, "Parameters", std::move(layout));
    const ParameterModel parameters{ParameterTrees{&tree}};
    // Not kept paused, so snapshot mode can only come from the missing pause parameter. Likewise
    // style 1 is the container's own fallback, as the usual parameter would start at 0.
    DynamicBackgroundContainer withoutTheRows(parameters, false);
    DynamicBackgroundContainer withoutAModel(false);
    for (auto* container : {&withoutTheRows, &withoutAModel})
    {
        container->setSize(100, 60);
        EXPECT_EQ(container->getCurrentStyle(), 1);
        EXPECT_TRUE(is<DiamondFieldBackground>(*container->getBackground()));
        EXPECT_TRUE(container->isSnapshotMode());
    }
}
} // namespace
