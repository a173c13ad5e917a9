// The top safe area: its height against the display's inset, the hairline, the band layout, and,
// with a fake output-volume hook, the poll: small differences ignored, no write back, mute
// recolouring from the polled state, case-only renames, suppression and unsettable devices.

#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/DisplayInsets.h"
#include "ui/widgets/MobileTopSafeArea.h"
#include "common/OutputVolumeHook.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

/** The system mixer as the strip sees it, with call counters. */
struct FakeVolume : OutputVolumeHook
{
    juce::String currentOutputDeviceName() override { return deviceName; }
    void setTargetDeviceName(const juce::String& name) override { target = name; }
    State queryState() override
    {
        ++queries;
        return state;
    }
    void setVolume(float volume) override
    {
        // Storing the value as well as counting the write means that a later poll reads back the
        // level the strip has just set.
        ++writes;
        state.volume = volume;
    }

    juce::String deviceName{"Speakers"}, target;
    // Settable, at 0.6 and unmuted. The tests rely on the 0.6 as the value the bar opens with.
    State state{true, 0.6f, false};
    int queries = 0, writes = 0;
};

DisplayInsets::Insets topInset(bool mainDisplay, int top)
{
    DisplayInsets::Insets insets;
    insets.hasMainDisplay = mainDisplay;
    insets.safeArea = {top, 0, 0, 0};
    return insets;
}

TEST(MobileTopSafeArea, HeightHairlineAndBands)
{
    struct HeightCase
    {
        bool main;
        int inset;
        float effective;
        bool hairline;
    };
    // The effective height is the larger of the strip's own 44 and the inset: 47 wins over 44,
    // while 30 does not. The third case has the same height as the first but no hairline, so the
    // line depends on there being no main display and not on the height.
    for (const auto& c :
         {HeightCase{false, 0, 44.0f, true}, HeightCase{true, 47, 47.0f, false}, HeightCase{true, 30, 44.0f, false}})
    {
        DisplayInsets::Scoped insets{topInset(c.main, c.inset)};
        MobileTopSafeArea strip(44.0f);
        EXPECT_EQ(strip.getVolumeSlider(), nullptr) << "no hook: geometry only";
        EXPECT_FLOAT_EQ(strip.getEffectiveHeight(), c.effective);
        const auto image = paintInto(100, 44, [&strip](juce::Graphics& g) {
            strip.setSize(100, 44);
            strip.paint(g);
        });
        // Row 43 is the last row of the 44 px image, so any opacity there is the hairline.
        EXPECT_EQ(image.getPixelAt(50, 43).getAlpha() > 0, c.hairline) << c.inset;
    }

    // The hook has to be in place before the strip is constructed: the strips in the loop above
    // were made without one and have no slider.
    DisplayInsets::Scoped none{{}};
    FakeVolume fake;
    OutputVolumeHook::Scoped hook{fake};
    MobileTopSafeArea strip(44.0f);
    struct BandCase
    {
        int width, height;
        juce::Rectangle<int> label, bar;
    };
    // At height 44 the label ends at 30, the bar starts 2 px below it at 32 and ends 4 px above
    // the bottom edge. At height 20 the same stack would put the label at -6, so it is held at 0
    // and the bar follows at 14. At height 12 even the gap is gone and the bar starts at the
    // strip's lower edge. A width of 29 is less than the two 15 px margins, which gives a width of
    // 0 and not a negative one.
    const BandCase bands[] = {
        {390, 44, {15, 18, 360, 12}, {15, 32, 360, 8}},
        {390, 20, {15, 0, 360, 12}, {15, 14, 360, 8}},
        {390, 12, {15, 0, 360, 12}, {15, 12, 360, 8}},
        {29, 44, {15, 18, 0, 12}, {15, 32, 0, 8}},
    };
    for (const auto& b : bands)
    {
        strip.setSize(b.width, b.height);
        EXPECT_EQ(strip.getOutputDeviceLabel()->getBounds(), b.label) << b.height;
        EXPECT_EQ(strip.getVolumeSlider()->getBounds(), b.bar) << b.height;
    }
}

TEST(MobileTopSafeArea, PollFollowsTheSystemWithoutWritingBack)
{
    DisplayInsets::Scoped none{{}};
    FakeVolume fake;
    OutputVolumeHook::Scoped hook{fake};
    DesktopWindow window(400, 100);
    MobileTopSafeArea strip(44.0f);
    window.root.addAndMakeVisible(strip);
    strip.setBounds(0, 0, 390, 44);
    auto& bar = *strip.getVolumeSlider();
    EXPECT_DOUBLE_EQ(bar.getValue(), 0.6);
    EXPECT_EQ(fake.target, "Speakers");
    EXPECT_EQ(strip.getOutputDeviceLabel()->getText(), "Speakers");
    // The timer is running, but the test calls timerCallback itself, so each poll happens at a
    // known point.
    EXPECT_TRUE(strip.isTimerRunning());

    struct Case
    {
        float systemVolume;
        double barAfter;
    };
    // Both cases start with the bar at 0.6. A difference of 0.004 is ignored and leaves it there,
    // and one of 0.02 is followed.
    for (const auto& c : {Case{0.604f, 0.6}, Case{0.62f, 0.62}})
    {
        fake.state.volume = c.systemVolume;
        strip.timerCallback();
        EXPECT_NEAR(bar.getValue(), c.barAfter, 1e-6) << c.systemVolume;
    }
    EXPECT_EQ(fake.writes, 0) << "the poll never writes the volume back";

    // The bar covers x 15 to 375 and y 32 to 40, so this pixel is inside it, close enough to the
    // left end to be in the filled part at 0.62.
    const auto fillBefore = render(strip).getPixelAt(20, 36);
    fake.state.muted = true;
    strip.timerCallback();
    EXPECT_TRUE(strip.isLastMuted());
    EXPECT_NE(render(strip).getPixelAt(20, 36), fillBefore) << "muted fill at the next poll";

    // Only the case differs from the name already shown, so a comparison that ignored case would
    // keep the old text.
    fake.deviceName = "SPEAKERS";
    strip.timerCallback();
    EXPECT_EQ(strip.getOutputDeviceLabel()->getText(), "SPEAKERS") << "a case-only rename relabels";

    // A synchronous notification runs the slider's listeners before setValue returns, so the write
    // can be counted at once. The polls above wrote nothing, which makes the total 1.
    bar.setValue(0.3, juce::sendNotificationSync);
    EXPECT_EQ(fake.writes, 1) << "a user's move writes";
}

TEST(MobileTopSafeArea, SuppressedNeverPollsAndUnsettableDisablesTheBar)
{
    DisplayInsets::Scoped none{{}};
    FakeVolume fake;
    OutputVolumeHook::Scoped hook{fake};
    DesktopWindow window(400, 100);
    MobileTopSafeArea strip(44.0f);
    window.root.addAndMakeVisible(strip);
    strip.setBounds(0, 0, 390, 44);

    strip.setVolumeStripSuppressed(true);
    EXPECT_FALSE(strip.isTimerRunning());
    EXPECT_FALSE(strip.getVolumeSlider()->isVisible());
    // Hiding and showing again is a point where polling could resume, so suppression has to win
    // over it.
    strip.setVisible(false);
    strip.setVisible(true);
    EXPECT_FALSE(strip.isTimerRunning()) << "whatever its visibility";
    strip.setVolumeStripSuppressed(false);
    EXPECT_TRUE(strip.isTimerRunning());

    // The device now reports a volume of 0 that cannot be set. The bar keeps 0.6 because such a
    // reading is not followed unless the slider is forced.
    fake.state = {false, 0.0f, false};
    strip.timerCallback();
    EXPECT_FALSE(strip.isVolumeSettable());
    EXPECT_FALSE(strip.getVolumeSlider()->isEnabled()) << "no bar that sets nothing";
    EXPECT_DOUBLE_EQ(strip.getVolumeSlider()->getValue(), 0.6) << "not forced: left where it is";
    // Forcing enables the bar without waiting for a poll. The value is checked after the next one.
    strip.setForceVolumeSlider(true);
    EXPECT_TRUE(strip.getVolumeSlider()->isEnabled());
    strip.timerCallback();
    EXPECT_DOUBLE_EQ(strip.getVolumeSlider()->getValue(), 0.0) << "forced: follows the reported 0";
}
} // namespace
