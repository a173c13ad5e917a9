/*
 * Drives AppDesLookAndFeel's draw methods directly and judges them by the pixels they leave. A
 * lambda given to paintInto makes the draw call with fixed geometry, and the resulting image is
 * sampled at coordinates worked out from that geometry, so changing a position or size argument
 * means moving the samples too. The controls passed in supply state such as enablement, colours
 * and parents. Each test builds its own look and controls, so none depends on another having run.
 */
#include "tests/ui/KitTestSupport.h"
#include "ui/dialogs/AppDesLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

TEST(AppDesLook, AScrollBarThumbLongerThan150PixelsIsNotDrawn)
{
    AppDesLookAndFeel look;
    juce::ScrollBar bar(true);
    // The two sizes sit on either side of the limit: 150 is still drawn, 151 is not.
    for (const auto& [size, visible] : {std::pair{150, true}, std::pair{151, false}})
    {
        SCOPED_TRACE(size);
        // The thumb starts at 20, so at size 150 it covers y 20 to 170: the sample at y 100 falls
        // inside it, and the one at y 10 falls above it, where only a track could show.
        const auto image = paintInto(
            10, 300, [&](juce::Graphics& g) { look.drawScrollbar(g, bar, 0, 0, 10, 300, true, 20, size, true, true); });
        EXPECT_EQ(image.getPixelAt(5, 100) == TC::CorePalette::ACCENT_PINK, visible);
        EXPECT_EQ(image.getPixelAt(5, 10).getAlpha(), 0); // no track
    }
}

TEST(AppDesLook, ADisabledSliderShowsNoValueTrack)
{
    AppDesLookAndFeel look;
    juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    const auto draw = [&] {
        return paintInto(200, 60, [&](juce::Graphics& g) {
            look.drawLinearSlider(g, 0, 0, 200, 30, 150.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
        });
    };
    // The slider position is 150, so x 60 lies in the part of the track that the value fills.
    EXPECT_EQ(draw().getPixelAt(60, 15), TC::CorePalette::ACCENT_PINK);
    slider.setEnabled(false);
    const auto disabled = draw();
    EXPECT_NE(disabled.getPixelAt(60, 15), TC::CorePalette::ACCENT_PINK);
    // Being other than pink would also hold for an empty pixel, so the alpha check proves that a
    // track is still drawn.
    EXPECT_GT(disabled.getPixelAt(60, 15).getAlpha(), 0);                      // the grey track
    EXPECT_EQ(disabled.getPixelAt(150, 23), TC::TYDataViz::SLIDER_THUMB_FILL); // the thumb, 10 px below
}

TEST(AppDesLook, TheNearestControlAncestorNotAlsoNamedPassSwitchesTheControlPanelLook)
{
    struct Case
    {
        std::vector<const char*> ancestors; // outermost first
        bool controlPanel;
    };
    // With ControlPanel outside PassControl, the nearer name is passed over because it also
    // contains Pass, and the search goes on outwards to a match. Other has no Control in it and is
    // passed over likewise.
    for (const auto& c :
         {Case{{"Panel"}, false}, Case{{"ControlPanel"}, true}, Case{{"ControlPassPanel"}, false},
          Case{{"ControlPanel", "PassControl"}, true}, Case{{"Controls", "Other"}, true}, Case{{}, false}})
    {
        // Holding the components by pointer keeps their addresses stable while the vector grows,
        // which the parent links rely on.
        std::vector<std::unique_ptr<juce::Component>> chain;
        juce::Component* parent = nullptr;
        for (const auto* name : c.ancestors)
        {
            chain.push_back(std::make_unique<juce::Component>(name));
            if (parent != nullptr)
                parent->addAndMakeVisible(*chain.back());
            parent = chain.back().get();
        }
        juce::Slider slider;
        if (parent != nullptr)
            parent->addAndMakeVisible(slider);
        EXPECT_EQ(AppDesLookAndFeel::isInControlPanel(slider), c.controlPanel) << c.ancestors.size();
        if (parent != nullptr)
            parent->removeChildComponent(&slider);
    }

    // Drawn: the control-panel thumb is 12 px across, the plain one 8.
    AppDesLookAndFeel look;
    juce::Component panel("ControlPanel");
    juce::Slider inPanel, plain;
    panel.addAndMakeVisible(inPanel);
    const auto thumbWidth = [&](juce::Slider& slider) {
        const auto image = paintInto(200, 60, [&](juce::Graphics& g) {
            look.drawLinearSlider(g, 0, 0, 200, 30, 100.0f, 0, 0, juce::Slider::LinearHorizontal, slider);
        });
        int width = 0;
        // Row 25 runs through the thumb, clear of the track at row 15, and the thumb is centred on
        // x 100. Counting alpha above 128 leaves out faint antialiased edges.
        for (int x = 80; x < 120; ++x)
            if (image.getPixelAt(x, 25).getAlpha() > 128)
                ++width;
        return width;
    };
    // 12 px across against 8, each with its 1.2 px outline.
    EXPECT_NEAR(thumbWidth(inPanel), 13, 1);
    // The outline straddles the edge and adds 0.6 px a side: 12 becomes 13.2 and 8 becomes 9.2.
    // With a tolerance of 1 the accepted ranges, 12 to 14 and 8 to 10, cannot overlap.
    EXPECT_NEAR(thumbWidth(plain), 9, 1);
}

TEST(AppDesLook, AToggleButtonGetsAFifteenPixelTickBoxAndTextFromX25)
{
    // Notes the box that drawToggleButton asks for through the virtual call, then draws it as
    // usual so the image stays complete.
    struct Recording : AppDesLookAndFeel
    {
        void drawTickBox(juce::Graphics& g, juce::Component& c, float x, float y, float w, float h, bool ticked,
                         bool enabled, bool over, bool down) override
        {
            box = {x, y, w, h};
            AppDesLookAndFeel::drawTickBox(g, c, x, y, w, h, ticked, enabled, over, down);
        }
        juce::Rectangle<float> box;
    } look;
    juce::ToggleButton toggle("Sync presets");
    toggle.setSize(200, 40);
    toggle.setColour(juce::ToggleButton::textColourId, juce::Colours::white);
    const auto image = paintInto(200, 40, [&](juce::Graphics& g) { look.drawToggleButton(g, toggle, false, false); });
    // The box is centred in the 40 px height: (40 - 15) / 2 = 12.5.
    EXPECT_EQ(look.box, juce::Rectangle<float>(4.0f, 12.5f, 15.0f, 15.0f));
    bool textLeftOf25 = false;
    // The box ends at x 19, so columns 20 to 24 are the gap before the text.
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 25; ++x)
            textLeftOf25 = textLeftOf25 || image.getPixelAt(x, y).getAlpha() > 0;
    EXPECT_FALSE(textLeftOf25);
    EXPECT_TRUE(containsColour(image, {25, 0, 100, 40}, juce::Colours::white));

    // Unticked: a grey 1 px outline and no tick; ticked: a pink outline and a pink tick inside.
    const auto box = [&](bool ticked) {
        return paintInto(20, 20, [&](juce::Graphics& g) {
            // The qualified call skips the recording override.
            look.AppDesLookAndFeel::drawTickBox(g, toggle, 2, 2, 15, 15, ticked, true, false, false);
        });
    };
    EXPECT_FALSE(containsColour(box(false), {0, 0, 20, 20}, TC::CorePalette::ACCENT_PINK));
    EXPECT_EQ(box(false).getPixelAt(9, 9).getAlpha(), 0);
    // The area starts 3 px inside the box, so the pink outline cannot satisfy this check; the tick
    // has to.
    EXPECT_TRUE(containsColour(box(true), {5, 5, 10, 10}, TC::CorePalette::ACCENT_PINK));
}

TEST(AppDesLook, ARotarySliderShowsItsValueArcOnlyWhileEnabled)
{
    AppDesLookAndFeel look;
    juce::Slider knob(juce::Slider::Rotary, juce::Slider::NoTextBox);
    const auto draw = [&] {
        // A position of 1.0 puts the value at the end angle, giving the longest arc to look for.
        return paintInto(100, 100,
                         [&](juce::Graphics& g) { look.drawRotarySlider(g, 0, 0, 100, 100, 1.0f, -2.0f, 2.0f, knob); });
    };
    EXPECT_TRUE(containsColour(draw(), {0, 0, 100, 100}, TC::CorePalette::ACCENT_PINK));
    knob.setEnabled(false);
    EXPECT_FALSE(containsColour(draw(), {0, 0, 100, 100}, TC::CorePalette::ACCENT_PINK));
    EXPECT_EQ(look.getTextButtonFont(*std::make_unique<juce::TextButton>(), 30).getHeight(), 18.0f);
}
} // namespace
