// The text watcher behind tessaly-snapshot --texts, on small component trees: text inside a
// transparency layer is judged as it ends up in the picture, text of a buffered component is
// watched, transparent pixels lie over the ground it is given, and a text that never reaches the
// watcher is reported as missed.

#include "app/snapshot/TextContrast.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Snapshot::contrastRatio;
using Snapshot::MissedText;
using Snapshot::paintWatchingText;
using Snapshot::TextRun;

/** A filled box with one label in it. */
struct Card : juce::Component
{
    explicit Card(juce::Colour fill, juce::Colour ink) : fill(fill)
    {
        label.setText("Readable", juce::dontSendNotification);
        label.setFont(juce::Font(16.0f));
        label.setColour(juce::Label::textColourId, ink);
        addAndMakeVisible(label);
    }
    void paint(juce::Graphics& g) override
    {
        if (!fill.isTransparent())
            g.fillAll(fill);
    }
    void resized() override { label.setBounds(getLocalBounds().reduced(4)); }

    juce::Colour fill;
    juce::Label label;
};

/** The card at the middle of a view of 200x60. */
struct View : juce::Component
{
    explicit View(std::unique_ptr<juce::Component> content) : content(std::move(content))
    {
        addAndMakeVisible(*this->content);
        setSize(200, 60);
        this->content->setBounds(getLocalBounds().reduced(10));
    }
    std::unique_ptr<juce::Component> content;
};

class TextContrast : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<TextRun> runs;
    std::vector<MissedText> missed;
};

TEST_F(TextContrast, JudgesTextInsideATransparencyLayerAsItLandsInThePicture)
{
    // White text on black, the card drawn at half opacity over the ground.
    struct Case
    {
        juce::Colour ground;
        float alpha;
    };
    for (const auto& c : {Case{juce::Colours::black, 1.0f}, Case{juce::Colours::black, 0.5f},
                          Case{juce::Colours::white, 0.5f}, Case{juce::Colours::white, 0.3f}})
    {
        SCOPED_TRACE(c.ground.toDisplayString(false) + " at " + juce::String(c.alpha));
        View view(std::make_unique<Card>(juce::Colours::black, juce::Colours::white));
        view.content->setAlpha(c.alpha);
        const auto image = paintWatchingText(view, c.ground, runs, missed);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_TRUE(missed.empty());
        const auto ink = c.ground.overlaidWith(juce::Colours::white.withAlpha(c.alpha));
        const auto under = c.ground.overlaidWith(juce::Colours::black.withAlpha(c.alpha));
        EXPECT_NEAR(runs[0].contrast, contrastRatio(ink, under), 0.15);
        // Bounds in the picture, inside the card.
        EXPECT_TRUE(view.content->getBounds().contains(runs[0].bounds.getCentre()));
        EXPECT_TRUE(runs[0].active);
        // The picture keeps the layer's opacity.
        EXPECT_NEAR(image.getPixelAt(12, 12).getFloatAlpha(), c.alpha, 0.02f);
    }
}

TEST_F(TextContrast, LaysTransparentPixelsOverTheGroundItIsGiven)
{
    // Dark text with nothing painted beneath it: readable on a light ground, not on a dark one.
    for (const auto ground : {juce::Colours::white, juce::Colour(0xff202020)})
    {
        View view(std::make_unique<Card>(juce::Colours::transparentBlack, juce::Colour(0xff101010)));
        paintWatchingText(view, ground, runs, missed);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_NEAR(runs[0].contrast, contrastRatio(juce::Colour(0xff101010), ground), 0.3);
    }
}

TEST_F(TextContrast, WatchesTheTextOfBufferedComponentsAndKeepsTheirCaches)
{
    auto card = std::make_unique<Card>(juce::Colours::black, juce::Colours::white);
    card->label.setBufferedToImage(true);
    auto* label = &card->label;
    View view(std::move(card));
    view.content->setBufferedToImage(true);
    // A cache filled before the picture is taken, as a view shown on screen would have it.
    view.createComponentSnapshot(view.getLocalBounds());
    paintWatchingText(view, juce::Colours::black, runs, missed);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GT(runs[0].contrast, 15.0);
    EXPECT_TRUE(missed.empty());
    EXPECT_NE(view.content->getCachedComponentImage(), nullptr);
    EXPECT_NE(label->getCachedComponentImage(), nullptr);
}

TEST_F(TextContrast, ReportsShownTextThatNeverReachedTheWatcherByItsComponent)
{
    // A component effect paints its component into an image of its own, out of the watcher's
    // sight; a button whose look draws only an icon keeps a text it never shows.
    struct IconLook : juce::LookAndFeel_V4
    {
        void drawToggleButton(juce::Graphics& g, juce::ToggleButton& b, bool, bool) override
        {
            g.setColour(juce::Colours::white);
            g.fillEllipse(b.getLocalBounds().toFloat().reduced(2.0f));
        }
    } iconLook;
    juce::GlowEffect glow;
    glow.setGlowProperties(2.0f, juce::Colours::red);

    auto card = std::make_unique<Card>(juce::Colours::black, juce::Colours::white);
    card->label.setComponentEffect(&glow);
    auto icon = std::make_unique<juce::ToggleButton>("IconOnly");
    icon->setLookAndFeel(&iconLook);
    card->addAndMakeVisible(*icon);
    icon->setBounds(150, 4, 20, 20);
    View view(std::move(card));
    paintWatchingText(view, juce::Colours::black, runs, missed);
    EXPECT_TRUE(runs.empty());
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0].owner, "juce::Label");
    EXPECT_EQ(missed[0].text, "Readable");
    EXPECT_EQ(missed[0].bounds, juce::Rectangle<int>(14, 14, 172, 32));
    icon->setLookAndFeel(nullptr);
}

TEST_F(TextContrast, TextOfADisabledControlNeedsNoContrastEvenUnderAnOverlay)
{
    // A disabled card, then the same card under a layer that covers it and lets clicks through
    // (a highlight drawn over the view).
    for (const bool overlaid : {false, true})
    {
        SCOPED_TRACE(overlaid ? "under an overlay" : "alone");
        View view(std::make_unique<Card>(juce::Colours::black, juce::Colour(0xff303030)));
        view.content->setEnabled(false);
        juce::Component overlay;
        overlay.setInterceptsMouseClicks(false, false);
        if (overlaid)
        {
            view.addAndMakeVisible(overlay);
            overlay.setBounds(view.getLocalBounds());
        }
        paintWatchingText(view, juce::Colours::black, runs, missed);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_FALSE(runs[0].active);
        EXPECT_EQ(runs[0].requiredContrast(), 1.0);
    }
}
} // namespace
