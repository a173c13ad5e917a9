// The sync-mode explainer's slide on a stepped clock: opening to its target in 300 ms, closing to
// the left and hiding, a close half-way through an opening, the close button, and its layout.

#include "account/signin/SyncModeInfoPanel.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/TextFit.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using R = juce::Rectangle<int>;

class SyncModeInfo : public ::testing::Test
{
protected:
    SyncModeInfo()
    {
        LocaleManager::getInstance().initialize("en");
        panel = std::make_unique<SyncModeInfoPanel>([this] { return now; });
        parent.setSize(800, 800);
        parent.addAndMakeVisible(*panel);
        panel->setTargetBounds({100, 50, 400, 600});
    }

    /** Moves the clock to ms after the start and runs one tick. */
    void at(juce::int64 ms)
    {
        now = ms;
        panel->timerCallback();
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::int64 now = 0;
    juce::Component parent;
    std::unique_ptr<SyncModeInfoPanel> panel; // made after the texts are loaded
};

TEST_F(SyncModeInfo, OpensToItsTargetAndClosesToTheLeftAndHides)
{
    int closed = 0;
    panel->onClosed = [&] { ++closed; };
    panel->toggleOpen();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isTimerRunning());
    at(150);
    EXPECT_GT(panel->getProgress(), 0.5f) << "eased: more than half-way at half the time";
    EXPECT_LT(panel->getX(), 100);
    EXPECT_EQ(panel->getWidth(), 400) << "never scaled";
    at(300);
    EXPECT_EQ(panel->getBounds(), R(100, 50, 400, 600));
    EXPECT_FLOAT_EQ(panel->getProgress(), 1.0f);
    EXPECT_FALSE(panel->isTimerRunning());

    now = 1000;
    panel->toggleOpen(); // closes
    EXPECT_FALSE(panel->isOpen());
    at(1150);
    EXPECT_TRUE(panel->isVisible());
    at(1300);
    EXPECT_EQ(panel->getBounds(), R(-300, 50, 400, 600));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(closed, 0) << "posted";
    tessaly::test::pumpFor(10);
    EXPECT_EQ(closed, 1);
}

TEST_F(SyncModeInfo, AClosedHalfWayThroughOpeningJumpsOpenAndSlidesOut)
{
    panel->toggleOpen();
    at(100);
    ASSERT_LT(panel->getProgress(), 1.0f);
    panel->toggleOpen();
    at(100);
    EXPECT_FLOAT_EQ(panel->getProgress(), 1.0f);
    at(400);
    EXPECT_FLOAT_EQ(panel->getProgress(), 0.0f);
    EXPECT_FALSE(panel->isVisible());

    // The close button of a hidden panel does nothing.
    tessaly::test::click(panel->closeButton);
    EXPECT_FALSE(panel->isTimerRunning());
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(SyncModeInfo, TheRowsFromTheTopAndAShortPanel)
{
    panel->setSize(420, 650);
    EXPECT_EQ(panel->closeButton.getBounds(), R(374, 12, 28, 46));
    EXPECT_EQ(panel->titleLabel.getBounds(), R(16, 10, 356, 50));
    EXPECT_EQ(panel->cloudTitle.getBounds(), R(24, 86, 372, 26));
    EXPECT_EQ(panel->cloudDescription.getBounds(), R(24, 120, 372, 100));
    // The compatibility note takes the four lines it needs at its size (its row holds three).
    EXPECT_EQ(panel->compatibilityDescription.getBounds(), R(24, 420, 372, 66));
    EXPECT_EQ(panel->warningLabel.getBounds(), R(24, 502, 372, 50));
    EXPECT_EQ(panel->titleLabel.getText(), "SYNC MODE INFO");

    panel->setSize(420, 60);
    EXPECT_EQ(panel->cloudTitle.getHeight(), 0);
    EXPECT_EQ(panel->warningLabel.getHeight(), 0);
}

// A paragraph with more lines in the shown language than its row holds takes the room below it,
// at the size of the others; the rows under it move down.
TEST_F(SyncModeInfo, AParagraphTheLanguageMakesLongerTakesTheRoomBelow)
{
    LocaleManager::getInstance().initialize("ru");
    SyncModeInfoPanel russian;
    russian.setSize(420, 650);
    const auto& note = russian.compatibilityDescription;
    EXPECT_GT(note.getHeight(), 50);
    const auto drawn = TextFit::layout(note.getText(), note.getFont(), (float) note.getWidth(),
                                       (float) note.getHeight(), std::numeric_limits<int>::max());
    EXPECT_FALSE(drawn.shrunk) << note.getHeight();
    EXPECT_EQ(russian.warningLabel.getY(), note.getBottom() + 16);
    EXPECT_EQ(russian.cloudDescription.getBounds(), R(24, 120, 372, 100)) << "a paragraph that fits keeps its row";
    LocaleManager::getInstance().initialize("en");
}
} // namespace

TEST_F(SyncModeInfo, TheCloseIconStrokesOnlyItsCrossNotTheCircle)
{
    namespace TC = TemplateConstantsV2;
    tessaly::test::ColourOverride colours{{&TC::Text::PRIMARY, juce::Colours::white}};
    panel->refreshThemeColours();
    auto& button = panel->closeButton;
    button.setBounds(0, 0, 120, 120);
    const auto icon = button.getImageBounds().toNearestInt();
    ASSERT_GT(icon.getWidth(), 40);
    const auto picture = button.createComponentSnapshot(button.getLocalBounds(), true, 1.0f);

    // Where the circle's rim runs the button looks as just outside and just inside it: the
    // circle is only filled (with Text::COMBOBOX_BACKGROUND), never outlined.
    const int r = icon.getWidth() / 2;
    const auto c = icon.getCentre();
    for (const auto direction : {juce::Point<int>(1, 0), juce::Point<int>(0, 1), juce::Point<int>(-1, 0)})
    {
        const auto at = [&](int distance) {
            return picture.getPixelAt(c.x + direction.x * distance, c.y + direction.y * distance);
        };
        EXPECT_EQ(at(r - 1).getBrightness(), at(r - 6).getBrightness()) << "no outline along the circle";
    }
    EXPECT_GT(picture.getPixelAt(c.x, c.y).getBrightness(), picture.getPixelAt(c.x + r / 2, c.y).getBrightness() + 0.3f)
        << "the cross is stroked";
}
