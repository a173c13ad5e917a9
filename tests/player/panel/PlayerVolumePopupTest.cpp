/*
 * Checks the popup's layout by its bounds and its drawing by rendered pixels. The fixture builds a
 * parameter tree and its models, sizes the popup to 600 by 250, and each test then places the card
 * with setCardBounds, from which the section's bounds and the drawn shadow and border follow. Only
 * the layout test puts a section in, so the pixel test sees the card's own drawing.
 */
#include "tests/support/ParameterModelOver.h"
// The player panel's output-volume popup: its card with the output section inside, clicks outside
// the card dismissing it, and the shadow and border following the card wherever it is placed.

#include "desktop/player/PlayerVolumePopup.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/player/panel/OverlayCardTestSupport.h"
#include "tests/ui/KitTestSupport.h"

#include "common/LocaleManager.h"
#include "settings/SystemOutputVolumeSection.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout popupTreeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"current_language", 1}, "language",
                                                           juce::NormalisableRange<float>(0.0f, 6.0f, 1.0f), 0.0f));
    return layout;
}

class VolumePopupTest : public ::testing::Test
{
protected:
    VolumePopupTest()
    {
        LocaleManager::getInstance().initialize("en");
        popup.setSize(600, 250);
    }

    // First of the members, so JUCE's GUI side is up before the popup is built and goes down after
    // it is destroyed. The name can equal the namespace's because lookup before :: ignores
    // variables.
    juce::ScopedJuceInitialiser_GUI juce;
    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree{processor, nullptr, "popupTree", popupTreeLayout()};
    ModelsOver models{tree};
    AudioPlayerPanel::VolumePopup popup;
};
} // namespace

TEST_F(VolumePopupTest, TheSectionSitsInsideTheCard)
{
    // The popup takes ownership of the section and makes it its own child, beside the glass card
    // and not inside it, as the parent check below shows.
    popup.setOutputSection(
        std::make_unique<SystemOutputVolumeSection>(models.view(), SystemOutputVolumeSection::Orientation::vertical));
    ASSERT_NE(popup.getOutputSection(), nullptr);
    popup.setCardBounds({216, 8, 168, 242});
    EXPECT_EQ(popup.getGlassCard().getBounds(), juce::Rectangle<int>(216, 8, 168, 242));
    // Eight pixels in from each side of the card: 216 + 8 = 224, 8 + 8 = 16, 168 - 16 = 152 and
    // 242 - 16 = 226.
    EXPECT_EQ(popup.getOutputSection()->getBounds(), juce::Rectangle<int>(224, 16, 152, 226));
    EXPECT_EQ(popup.getOutputSection()->getParentComponent(), &popup);

    // A card 12 wide minus 16 of inset would be -4, so the width stops at zero.
    popup.setCardBounds({0, 0, 12, 10});
    EXPECT_EQ(popup.getOutputSection()->getBounds().getWidth(), 0) << "inset never below zero";
}

TEST_F(VolumePopupTest, ClicksOutsideTheCardDismissIt)
{
    expectClicksOutsideTheCardDismiss(popup, {216, 8, 168, 242});
}

TEST_F(VolumePopupTest, ShadowAndBorderFollowTheCard)
{
    // For the first card the centre is x = 300, so the border is read at (300, 8) and the shadow
    // at (300, 4), just above the card.
    const auto probe = [&](juce::Rectangle<int> card) {
        popup.setCardBounds(card);
        const auto image = render(popup);
        return std::make_tuple(image.getPixelAt(card.getCentreX(), card.getY()).getAlpha(),     // the border
                               image.getPixelAt(card.getCentreX(), card.getY() - 4).getAlpha(), // the shadow
                               image.getPixelAt(4, 4).getAlpha());                              // far outside
    };
    const auto [border, shadow, outside] = probe({216, 8, 168, 200});
    EXPECT_GT(border, 0);
    EXPECT_GT(shadow, 0);
    EXPECT_EQ(outside, 0);

    popup.setCardBounds({20, 30, 100, 100});
    const auto moved = render(popup);
    EXPECT_GT(moved.getPixelAt(70, 30).getAlpha(), 0);
    // This point was on the first card's top border; the new card ends at x = 120, far from it.
    EXPECT_EQ(moved.getPixelAt(300, 8).getAlpha(), 0) << "nothing left where the card was";
    // An empty card draws nothing at all: the popup must equal a cleared, fully transparent image
    // of its size.
    popup.setCardBounds({});
    EXPECT_TRUE(differenceBounds(render(popup), juce::Image(juce::Image::ARGB, 600, 250, true)).isEmpty());
}
