// The Original/Personal switch on its own and bound to the real processor's "bypass".

#include "processor/ProcessorModels.h"
#include "common/LocaleManager.h"
#include "tests/common/TempHome.h"
#include "tests/processor/spine/HostedProcessor.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/OriginalToggleComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace
{
using namespace tessaly::test;
using spinetest::Signal;

/** Counts the changes of one parameter, from whatever thread makes them. */
struct ParameterCounter : juce::AudioProcessorValueTreeState::Listener
{
    // Registers here and leaves in the destructor, so the tree has to outlive the counter.
    ParameterCounter(juce::AudioProcessorValueTreeState& treeToUse, const juce::String& idToCount)
        : tree(treeToUse), id(idToCount)
    {
        tree.addParameterListener(id, this);
    }
    ~ParameterCounter() override { tree.removeParameterListener(id, this); }
    // Listeners are called on the thread that sets the value, hence the atomic counter.
    void parameterChanged(const juce::String&, float) override { ++changes; }

    juce::AudioProcessorValueTreeState& tree;
    juce::String id;
    std::atomic<int> changes{0};
};

/** A switch with every callback recorded. */
struct Recorded
{
    // At 240 px the boundary between the two sides is x 120, which the release positions in the
    // tests are built around. The callbacks capture this, so the object must not be copied or
    // moved.
    Recorded()
    {
        toggle.setSize(240, 32);
        toggle.onToggleStateChanged = [this](bool on) { stateChanges.push_back(on); };
        toggle.onUserToggled = [this](bool on) { userToggles.push_back(on); };
    }
    // Only the release is sent, since that is where the switch decides; x may also lie outside its
    // bounds.
    void release(float x) { toggle.mouseUp(mouseAt(toggle, {x, 16.0f}, {})); }

    OriginalToggleComponent toggle{"Original", "Personal"};
    std::vector<bool> stateChanges;
    std::vector<bool> userToggles;
};

// Members are built from top to bottom and destroyed in reverse: the temporary home is there
// before the processor starts, and the recorded switch is gone before the processor whose
// parameter it is attached to.
class SwitchOnProcessor : public ::testing::Test
{
protected:
    TempHome home;
    spinetest::HostedProcessor host{1};
    Recorded r;

    juce::AudioProcessorValueTreeState& tree() { return host.processor->getMainTree(); }
    float bypass() { return tree().getRawParameterValue("bypass")->load(); }

    void SetUp() override
    {
        host.prepare(48000.0, 512);
        r.toggle.attachToParameter(host.processor->models().parameters.handle(Param::bypass));
        // Lets the message loop deliver whatever attaching has posted, then drops those records,
        // so that each test counts only its own changes.
        pumpFor(10);
        r.stateChanges.clear();
    }

    static Signal noise(int frames, float amplitude)
    {
        // The fixed seed yields the same noise on every run, so a failure can be repeated.
        std::mt19937 random(11);
        std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
        Signal s(2, std::vector<float>((size_t) frames));
        for (auto& channel : s)
            for (auto& x : channel)
                x = uniform(random);
        return s;
    }
};

TEST_F(SwitchOnProcessor, OriginalPassesTheInputAlignedAndPersonalRunsTheChain)
{
    ASSERT_TRUE(r.toggle.getToggleState()); // "bypass" 0: Personal
    r.release(120.0f);                      // at half the width: Original
    EXPECT_EQ(bypass(), 1.0f);
    EXPECT_EQ(r.userToggles, std::vector<bool>{false});
    EXPECT_EQ(r.stateChanges, std::vector<bool>{false});

    // Silence runs through first, so that the measured noise does not begin at the very moment of
    // the switch.
    host.run(noise(4096, 0.0f));
    const auto latency = (size_t) host.processor->getLatencySamples();
    const auto input = noise(24000, 0.8f);
    const auto dry = host.run(input);
    double worst = 0.0;
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = latency; i < input[c].size(); ++i)
            worst = std::max(worst, (double) std::abs(dry[c][i] - input[c][i - latency]));
    EXPECT_LT(worst, 1.0e-6) << "latency " << latency;

    // Personal: the chain runs again, so a signal 6 dB over full scale comes out limited.
    r.release(121.0f);
    EXPECT_EQ(bypass(), 0.0f);
    EXPECT_EQ(r.userToggles, (std::vector<bool>{false, true}));
    // Two seconds of 440 Hz at 48 kHz with amplitude 2, twice full scale.
    Signal loud(2, std::vector<float>(96000));
    for (auto& channel : loud)
        for (size_t i = 0; i < channel.size(); ++i)
            channel[i] = 2.0f * std::sin(2.0f * juce::MathConstants<float>::pi * 440.0f * (float) i / 48000.0f);
    const auto limited = host.run(loud);
    float peak = 0.0f;
    // Only the second half is judged, which gives the chain a second to settle. The lower bound of
    // 0.3 rules out that silence passes as a limited signal.
    for (const auto& channel : limited)
        for (size_t i = channel.size() / 2; i < channel.size(); ++i)
            peak = std::max(peak, std::abs(channel[i]));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.0f);
}

TEST_F(SwitchOnProcessor, AChangeFromAnotherThreadSlidesTheThumbAndIsNotWrittenBack)
{
    ParameterCounter writes(tree(), "bypass");
    // The write and its listeners run entirely on the other thread. The join comes before the next
    // check while the message loop has not run yet, so the switch must still show the old state.
    std::thread other([this] { tree().getParameter("bypass")->setValueNotifyingHost(1.0f); });
    other.join();
    EXPECT_TRUE(r.toggle.getToggleState()); // nothing is touched on the other thread

    ASSERT_TRUE(pumpUntil([this] { return !r.toggle.getToggleState(); }));
    EXPECT_EQ(r.stateChanges, std::vector<bool>{false});
    EXPECT_TRUE(r.userToggles.empty());
    EXPECT_EQ(writes.changes.load(), 1); // the other thread's write only
    EXPECT_EQ(bypass(), 1.0f);

    // The thumb slides from Personal towards Original, 0.22 of the way a tick, and rests there. On
    // a loaded machine the slide's own timer may already have ticked while the loop ran.
    EXPECT_EQ(r.toggle.getSlideTarget(), 0.0f);
    const float before = r.toggle.getSlidePosition();
    ASSERT_GT(before, 0.0f);
    ASSERT_LE(before, 1.0f);
    EXPECT_TRUE(r.toggle.isTimerRunning());
    // Calling the tick by hand gives exactly one step: no message loop runs between the two
    // readings, so the real timer cannot add another. With target 0 the rest is 1 - 0.22 = 0.78 of
    // the distance, so 1.0 would become 0.78 and then 0.6084.
    r.toggle.timerCallback();
    EXPECT_NEAR(r.toggle.getSlidePosition(), 0.78f * before, 1e-6f);
    ASSERT_TRUE(pumpUntil([this] { return !r.toggle.isTimerRunning(); }));
    // Steps of a fixed fraction only come closer and closer to the target, so an exact 0 means
    // that the slide jumps the last bit and stops its timer.
    EXPECT_EQ(r.toggle.getSlidePosition(), 0.0f);

    // Other parameters of the tree are not its business.
    tree().getParameter("factory_drive_mode")->setValueNotifyingHost(0.0f);
    pumpFor(20);
    EXPECT_EQ(r.stateChanges.size(), 1u);
}

TEST_F(SwitchOnProcessor, AttachingShowsTheParameterAtOnceAndAnUpdateForAGoneSwitchIsDropped)
{
    // Set before the new switch exists, so the switch has to read the value while attaching and
    // cannot rely on a change notice.
    tree().getParameter("bypass")->setValueNotifyingHost(1.0f);
    pumpFor(10);
    OriginalToggleComponent fresh;
    fresh.attachToParameter(host.processor->models().parameters.handle(Param::bypass));
    EXPECT_FALSE(fresh.getToggleState());
    EXPECT_EQ(fresh.getSlidePosition(), 0.0f); // jumped, no slide

    // A switch destroyed while its update is posted: the update finds it gone.
    auto doomed = std::make_unique<OriginalToggleComponent>();
    doomed->attachToParameter(host.processor->models().parameters.handle(Param::bypass));
    std::thread other([this] { tree().getParameter("bypass")->setValueNotifyingHost(0.0f); });
    other.join();
    doomed.reset(); // its posted update is still pending
    // Runs the loop so that the pending update is really delivered after its switch is gone. The
    // other switch then showing the new value proves that updates of this change did arrive.
    pumpFor(20);
    EXPECT_TRUE(fresh.getToggleState());
}

TEST(OriginalToggle, AReleaseChoosesBySideOnlyWhenItChangesSomething)
{
    struct Case
    {
        float x;
        bool personal;
    };
    Recorded r;
    r.toggle.setToggleState(true, juce::dontSendNotification);
    r.stateChanges.clear();
    // The middle itself, 120, counts as Original and 120.5 as Personal; positions outside the
    // switch are still judged by side. The cases alternate, so each one is a real change and adds
    // one entry to both records.
    for (const auto& c : {Case{120.0f, false}, Case{120.5f, true}, Case{-30.0f, false}, Case{300.0f, true}})
    {
        SCOPED_TRACE(c.x);
        r.release(c.x);
        EXPECT_EQ(r.toggle.getToggleState(), c.personal);
        EXPECT_EQ(r.userToggles.back(), c.personal);
    }
    EXPECT_EQ(r.userToggles.size(), 4u);
    EXPECT_EQ(r.stateChanges.size(), 4u);

    r.release(200.0f); // already Personal
    EXPECT_EQ(r.userToggles.size(), 4u);
    // A disabled switch ignores a release that would otherwise choose Original, so state and
    // counts stay as they were.
    r.toggle.setEnabled(false);
    r.release(10.0f);
    EXPECT_TRUE(r.toggle.getToggleState());
    EXPECT_EQ(r.stateChanges.size(), 4u);
}

TEST(OriginalToggle, DrawsTheThumbUnderTheChosenSegmentAndHalfOpaqueWhenDisabled)
{
    Recorded r;
    // Calls paintButton directly, so the image shows what the switch itself draws for its present
    // state and thumb position.
    const auto paint = [&] {
        return paintInto(240, 32, [&](juce::Graphics& g) { r.toggle.paintButton(g, false, false); });
    };
    const auto original = paint();
    r.toggle.setToggleState(true, juce::dontSendNotification);
    // The state changes at once but the thumb takes several ticks, so painting earlier would catch
    // it on its way.
    ASSERT_TRUE(pumpUntil([&] { return !r.toggle.isTimerRunning(); }));
    const auto personal = paint();
    // Pink thumb on the right once Personal is chosen; grey glass on the left for Original.
    EXPECT_NE(argbAt(personal, 180, 4), argbAt(original, 180, 4));
    EXPECT_NE(argbAt(personal, 60, 4), argbAt(original, 60, 4));

    r.toggle.setEnabled(false);
    const auto disabled = paint();
    // Compared with the enabled image instead of a fixed number, so the check holds for whatever
    // opacity the thumb has there; 2 steps of alpha are allowed for rounding.
    EXPECT_NEAR(disabled.getPixelAt(180, 4).getAlpha(), personal.getPixelAt(180, 4).getAlpha() / 2, 2);
}

TEST(OriginalToggle, LocalisedLabelsFollowTheLanguageGivenOnesStay)
{
    auto& locale = LocaleManager::getInstance();
    // The locale manager is shared by the whole process, so the test sets English itself and
    // returns to it at the end. The loop has to run after each change before the labels are read.
    locale.loadLocale("en");
    pumpFor(10);
    OriginalToggleComponent localised;
    OriginalToggleComponent given("Dry", "Wet");
    EXPECT_EQ(localised.getOriginalLabel(), "Original");
    EXPECT_EQ(localised.getPersonalLabel(), "Personal");

    locale.loadLocale("ru");
    pumpFor(20);
    EXPECT_EQ(localised.getOriginalLabel(),
              juce::String(juce::CharPointer_UTF8("\xd0\x9e\xd1\x80\xd0\xb8\xd0\xb3\xd0\xb8\xd0\xbd\xd0\xb0\xd0\xbb")));
    EXPECT_EQ(given.getOriginalLabel(), "Dry");
    EXPECT_EQ(given.getPersonalLabel(), "Wet");
    locale.loadLocale("en");
    pumpFor(20);
    EXPECT_EQ(localised.getPersonalLabel(), "Personal");
}
} // namespace

namespace
{
// A long label (PERSÖNLICH) keeps off the thumb's rounded ends: drawn by the kit's fit rule inside
// its half, and whole at its own size at the width the switch asks for.
TEST(OriginalToggle, ALongLabelStaysInsideItsHalfClearOfTheThumbsEnds)
{
    const auto personal = juce::String::fromUTF8("Pers\xc3\xb6nlich");
    // 200 is a fixed width at which the label may be set smaller; 0 means the width that the
    // switch asks for, where it has to appear at full size.
    for (const int width : {200, 0})
    {
        // Both switches share the first label and differ only in the second, so the difference of
        // their images is the ink of the Personal label alone. That holds only with equal size,
        // equal state and both thumbs at rest, which the loop below sees to.
        OriginalToggleComponent labelled("Original", personal), unlabelled("Original", {});
        const int w = width > 0 ? width : labelled.getWidthToShowLabels(44);
        SCOPED_TRACE(w);
        for (auto* toggle : {&labelled, &unlabelled})
        {
            toggle->setSize(w, 44);
            toggle->setToggleState(true, juce::dontSendNotification);
            ASSERT_TRUE(pumpUntil([&] { return !toggle->isTimerRunning(); }));
        }
        const auto paint = [w](OriginalToggleComponent& toggle) {
            return paintInto(w, 44, [&](juce::Graphics& g) { toggle.paintButton(g, false, false); });
        };
        const auto ink = differenceBounds(paint(labelled), paint(unlabelled));
        ASSERT_FALSE(ink.isEmpty());
        // The label belongs to the right half, so its ink must lie between w / 2 plus the inset
        // and w minus the inset, with 1 px allowed for soft edges.
        EXPECT_GE((float) ink.getX(), (float) w * 0.5f + labelled.labelInset() - 1.0f);
        EXPECT_LE((float) ink.getRight(), (float) w - labelled.labelInset() + 1.0f);
        if (width == 0)
        {
            const juce::Font font(labelled.labelFontHeight, juce::Font::bold);
            // The measured width includes the blanks beside the outer letters, which carry no ink,
            // so 3 px are allowed for them.
            EXPECT_GE((float) ink.getWidth(), font.getStringWidthFloat(personal.toUpperCase()) - 3.0f)
                << "whole at its own size";
        }
    }
}
} // namespace
