// The Sound strip of the top bar: profile-name cleaning, the profile line without profiles, the
// bypassed look, the layout by height, the button captions at one size in each language, which profile a click on the line names, clicks that do
// nothing, and "bypass" changes from another thread (no allocation there, one refresh, nothing
// once the strip is gone).

#include "mobile/MobileTopBarSoundComponent.h"
#include "tests/mobile/shell/MobileShellTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/ui/KitTestSupport.h"
#include "common/LocaleManager.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/TextFit.h"

#include <thread>

using namespace tessaly::test;

namespace
{
using TopBarSoundTest = ShellRig;

// 382 is the width the strip gets inside a 390-pixel top bar. The parent is declared first so that
// it outlives the strip.
struct SoundStripRig
{
    explicit SoundStripRig(ShellRig& rig, int height = 66) : strip(rig.processor.models().view())
    {
        strip.followProfiles(true);
        parent.addAndMakeVisible(strip);
        strip.setBounds(0, 0, 382, height);
    }
    juce::Component parent;
    MobileTopBarSoundComponent strip;
};
} // namespace

TEST_F(TopBarSoundTest, ProfileNamesAreCleanedAndTheLineKeepsBothPrefixes)
{
    // Cleaning drops the folders, with either kind of slash, then everything from the id tag on,
    // including the spaces before it: "/a/b/My Ear [id=42].csv" becomes "My Ear [id=42].csv" and
    // then "My Ear". A tag at the very start is kept, since cutting there would leave no name, and
    // a trailing space with no tag after it stays.
    const struct
    {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"/a/b/My Ear [id=42].csv", "My Ear"}, {"C:\\x\\Left", "Left"},
        {" [id=7] rest", " [id=7] rest"},      {"Trailing ", "Trailing "},
        {"dir/Spaced  [id=1]", "Spaced"},      {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MobileTopBarSoundComponent::cleanProfileName(c.stored), c.shown) << c.stored;

    // Both names are emptied before the strip is built, so the line starts from a known state.
    processor.getConvolutionTree()->state.setProperty("htProfile0Name", "", nullptr);
    processor.getConvolutionTree()->state.setProperty("htProfile1Name", "", nullptr);
    SoundStripRig rig(*this);
    // Four spaces follow the first colon: one belongs to the prefix "P1: " and three are the
    // separator. Both prefixes stay even when there is no name.
    EXPECT_EQ(rig.strip.getProfilesLine(), "P1:    P2: ");
    // The tree keeps the raw name and cleaning happens only for display. The strip refreshes
    // through the message loop, hence the wait.
    processor.getConvolutionTree()->state.setProperty("htProfile1Name", "x/Right [id=3].csv", nullptr);
    EXPECT_TRUE(pumpUntil([&] { return rig.strip.getProfilesLine() == "P1:    P2: Right"; }, 2000));
    processor.getConvolutionTree()->state.setProperty("currentPresetCategory", "ignored", nullptr);
    // The tree still holds "Right"; a strip that does not follow the profiles shows the line
    // without names, and does so at once.
    rig.strip.followProfiles(false);
    EXPECT_EQ(rig.strip.getProfilesLine(), "P1:    P2: ");
}

TEST_F(TopBarSoundTest, BypassShowsOriginalAudioAndDimsTheName)
{
    SoundStripRig rig(*this);
    auto& strip = rig.strip;
    strip.setCardTitle("Vizizar");
    EXPECT_EQ(strip.getCaptionText(), "VIZIZAR");
    // The button's state is the opposite of the parameter: on while bypass is off.
    EXPECT_TRUE(strip.bypassButton->getToggleState()) << "the power button shows the personalisation on";
    EXPECT_FALSE(strip.presetNameLabel.dimmed) << "an empty, clean preset is shown undimmed";
    const int repaints = strip.getCardTitleRepaints();
    strip.setCardTitle("Vizizar");
    EXPECT_EQ(strip.getCardTitleRepaints(), repaints) << "the same title repaints nothing";

    // The parameter changes at once but the strip refreshes later on the message loop, so every
    // look at the strip waits for it first.
    setBypass(true);
    EXPECT_TRUE(pumpUntil([&] { return strip.isBypassed(); }, 2000));
    EXPECT_EQ(strip.getCaptionText(), "ORIGINAL AUDIO");
    // 0x8C is 140 of 255, about 55 per cent opacity, before readableText adjusts the colour.
    EXPECT_EQ(strip.getCaptionColour(),
              Theme::readableText(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x8C)));
    EXPECT_FALSE(strip.bypassButton->getToggleState());
    // The name is dimmed for either of two reasons, bypass or unsaved changes. The preset is still
    // clean here, so this is the bypass alone.
    EXPECT_TRUE(strip.presetNameLabel.dimmed) << "dimmed while bypassed, though unchanged";

    click(*strip.bypassButton);
    EXPECT_LT(mainTree().getRawParameterValue("bypass")->load(), 0.5f) << "the power button flips the parameter";
    // The bypass must be over before the preset is marked as changed; otherwise the name would
    // still be dimmed from the bypass and the last check would prove nothing.
    EXPECT_TRUE(pumpUntil([&] { return !strip.isBypassed(); }, 2000));
    mainTree().state.setProperty("currentPresetDirty", true, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return strip.presetNameLabel.dimmed; }, 2000)) << "an unsaved preset is dimmed";
}

TEST_F(TopBarSoundTest, LayoutFollowsTheHeight)
{
    SoundStripRig rig(*this);
    auto& strip = rig.strip;
    // The icons grow with the strip only within a narrow range: from 70 to 73 each pixel of height
    // adds one to the icon, 33 to 36, and from there to 90 the size stays at 36.
    for (const auto& [height, icon] : {std::pair{66, 30}, {70, 33}, {73, 36}, {90, 36}})
    {
        strip.setSize(382, height);
        EXPECT_EQ(strip.accountButton->getWidth(), icon) << height;
        EXPECT_EQ(strip.bypassButton->getHeight(), icon) << height;
    }
    strip.setSize(382, 80);
    // The 36-pixel buttons start at 4 and end at 40, and their captions follow 2 below.
    EXPECT_EQ(strip.accountLabel.getY(), 42) << "caption row";
    EXPECT_EQ(strip.captionArea.getY(), 6);
    EXPECT_EQ(strip.presetNameLabel.getY(), 19);
    EXPECT_EQ(strip.profileArea.getY(), 59);
    EXPECT_EQ(strip.bypassButton->getBounds(), juce::Rectangle<int>(8, 4, 36, 36));
    // The account column is 50 wide and ends 8 before the right edge: 382 - 8 = 374, with its
    // centre 25 further in.
    EXPECT_EQ(strip.accountButton->getBounds().getCentreX(), 374 - 25);
    EXPECT_EQ(strip.deviceLinkArea.getRight() + 12, strip.profileArea.getX())
        << "the device link ends 12 before the profiles";
}

// The three captions share one font size, the one at which the longest still fits. Each language
// is therefore checked in two ways: the sizes are equal, and each word fits its own label whole.
TEST_F(TopBarSoundTest, TheThreeCaptionsReadAtOneSizeTheOneTheLongestNeeds)
{
    SoundStripRig rig(*this);
    auto& strip = rig.strip;
    for (const auto& [language, size] : {std::pair{"en", 10.0f},
                                         {"ru", 10.0f},
                                         {"jp", 10.0f},
                                         {"pt", 10.0f},
                                         {"de", 10.0f},
                                         {"es", 10.0f},
                                         {"fr", 9.5f}})
    {
        // Names the language in any failure inside the loop.
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        // The strip takes its new words here; without this call the captions measured below would
        // still be those of the previous language.
        strip.localeChanged();
        float shared = 0.0f;
        for (auto* caption : {&strip.testLabel, &strip.setupLabel, &strip.accountLabel})
        {
            // Zero means not set yet: the first caption gives the size that the other two must
            // match.
            if (shared == 0.0f)
                shared = caption->getFont().getHeight();
            EXPECT_FLOAT_EQ(caption->getFont().getHeight(), shared) << caption->getText();
            // The label's border is not available to the text, so it comes off before the fit is
            // measured.
            const auto room = caption->getBorderSize().subtractedFrom(caption->getLocalBounds()).toFloat();
            // Laid out on a single line at the caption's own font: had the shared size been too
            // large, the layout would report the text as shrunk or cut.
            const auto placed =
                TextFit::layout(caption->getText(), caption->getFont(), room.getWidth(), room.getHeight(), 1);
            EXPECT_FALSE(placed.shrunk || placed.cut) << caption->getText() << " whole at the row's size";
        }
        // The row as large as its longest caption allows: in every language at 9.5 px at least
        // (Russian wrote НАСТРОЙКА, which only the fit rule's floor of 8 px held).
        EXPECT_NEAR(shared, size, 0.45f);
    }
    // The locale belongs to the one shared LocaleManager and would otherwise stay French after
    // this test.
    LocaleManager::getInstance().loadLocale("en");
    strip.localeChanged();
}

TEST_F(TopBarSoundTest, ClicksOnTheProfileLineNameTheSlotEitherSideOfTheSeparator)
{
    SoundStripRig rig(*this, 80);
    auto& strip = rig.strip;
    std::vector<int> slots;
    int presetClicks = 0;
    strip.onProfileSlotClicked = [&](int slot) { slots.push_back(slot); };
    strip.onPresetClicked = [&] { ++presetClicks; };

    // The two cases cover both ways the line is placed: short names fit and do not move, while a
    // long one makes the line scroll.
    const struct
    {
        const char* name0;
        const char* name1;
        bool scrolls;
    } cases[] = {{"Left", "Right", false},
                 {"Left", "A very long right-ear profile name that has to scroll sideways", true}};
    for (const auto& c : cases)
    {
        processor.getConvolutionTree()->state.setProperty("htProfile0Name", c.name0, nullptr);
        processor.getConvolutionTree()->state.setProperty("htProfile1Name", c.name1, nullptr);
        // The click positions below are worked out from the shown names, so the test stops here if
        // the strip has not taken them over.
        ASSERT_TRUE(pumpUntil([&] { return strip.getProfilesLine().contains(c.name1); }, 2000));
        EXPECT_EQ(strip.profilesLabel.isScrolling(), c.scrolls) << c.name0;

        const auto font = strip.profileFont;
        // A scrolling line starts at the left edge of the area, moved left by the scroll offset; a
        // line that fits is set against the right edge, so its start is that edge less the text's
        // width.
        const float lineStart = c.scrolls
                                    ? (float) strip.profileArea.getX() - strip.profilesLabel.getScrollOffset()
                                    : (float) strip.profileArea.getRight() - (float) strip.profilesLabel.getTextWidth();
        // The border between the slots is the middle of the three-space separator: the width of
        // "P1: Left" plus half the width of the spaces, each rounded up to whole pixels.
        const float middle = lineStart + std::ceil(font.getStringWidthFloat(juce::String("P1: ") + c.name0))
                             + std::ceil(font.getStringWidthFloat("   ")) * 0.5f;
        const int y = strip.profileArea.getCentreY();
        slots.clear();
        // Two pixels either side of the border, then one pixel inside the area's left edge. No
        // messages run between reading the scroll offset and these clicks, so the line cannot move
        // in between.
        for (const float x : {middle - 2.0f, middle + 2.0f, (float) strip.profileArea.getX() + 1.0f})
            strip.mouseUp(mouseAt(strip, {x, (float) y}, juce::ModifierKeys()));
        // For a line that fits, the third click falls on the first name or on the empty space
        // before it, and both count as slot 0. If the line has scrolled so far that the border has
        // passed the left edge, the same click means slot 1.
        EXPECT_EQ(slots, (std::vector<int>{0, 1, middle > (float) strip.profileArea.getX() + 1.0f ? 0 : 1})) << c.name0;
    }

    slots.clear();
    const auto preset = strip.presetArea.getCentre().toFloat();
    strip.mouseUp(mouseAt(strip, preset, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    strip.mouseUp(mouseAt(strip, preset, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ(presetClicks, 0) << "right-click and control-click do nothing";
    strip.mouseUp(mouseAt(strip, preset, juce::ModifierKeys()));
    EXPECT_EQ(presetClicks, 1);
    // The slots were cleared before the preset clicks, so this shows that a click on the preset
    // name is not also taken as one on a profile.
    EXPECT_TRUE(slots.empty());
}

TEST_F(TopBarSoundTest, BypassFromAnotherThreadAllocatesNothingAndIsDroppedOnceTheStripIsGone)
{
    auto rig = std::make_unique<SoundStripRig>(*this);
    // Starts at 1, so that a count which was never written cannot pass for zero.
    std::size_t allocations = 1;
    std::thread([&] {
        // Opened inside the thread, after it has started, so that the allocations of std::thread
        // itself are not counted.
        AllocationScope scope;
        // Even steps send 0 and odd steps 1, so the last one, i = 49, leaves the bypass on. The
        // parameter itself is never touched: the strip must go by the value it is handed.
        for (int i = 0; i < 50; ++i)
            rig->strip.parameterChanged(Param::bypass, (i % 2) == 0 ? 0.0f : 1.0f);
        allocations = scope.count();
    }).join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(pumpUntil([&] { return rig->strip.isBypassed(); }, 2000)) << "the last value wins";

    // The refresh is still waiting when the strip is destroyed, and the pump then gives it the
    // chance to run. Reaching the end without a crash is the whole check.
    std::thread([&] { rig->strip.parameterChanged(Param::bypass, 0.0f); }).join();
    rig.reset();
    pumpFor(20); // the pending refresh went with the strip
}
