// The settings overlay of the test screen: its panel widths, the parameter writes with the
// stimulus-matrix row, the demonstration targets and what a closed overlay paints.

#include "hearing/testscreen/SettingsComponent.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "tests/hearing/setupviews/SetupViewTestSupport.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

namespace
{
using namespace setupviewtest;
namespace Ids = TessalyTestParameterIds;

// The order of the members matters: the overlay takes the processor's address and becomes a child
// of `screen`, and members are destroyed in reverse, so the overlay goes first while both still
// exist.
class SettingsOverlayTest : public ::testing::Test
{
protected:
    TessalyProcessor processor;
    juce::Component screen;
    SettingsComponent overlay{&processor};

    SettingsOverlayTest()
    {
        screen.setSize(1000, 700);
        // addChildComponent does not make the overlay visible, unlike addAndMakeVisible; the tests
        // open it themselves through show().
        screen.addChildComponent(overlay);
        overlay.setBounds(screen.getLocalBounds());
    }

    // Turns the parameter's normalised 0 to 1 value back into its own range and rounds it, so that
    // choices compare as whole numbers. The id must name a parameter of the tree, as the pointer
    // is used directly.
    int plain(const char* id)
    {
        auto* p = processor.getTree().getParameter(id);
        return juce::roundToInt(p->convertFrom0to1(p->getValue()));
    }
    void setPlain(const char* id, int value)
    {
        auto* p = processor.getTree().getParameter(id);
        // Goes through the host notification, so listeners hear of the change as they would of
        // automation from outside the overlay.
        p->setValueNotifyingHost(p->convertTo0to1((float) value));
    }
};

TEST_F(SettingsOverlayTest, ThePanelIsAThirdOfTheScreenAndAtLeast300)
{
    struct Case
    {
        int width, panel, inner;
    };
    // 1200 / 3 = 400 and 1000 / 3 = 333 follow the third; 600 / 3 = 200 is raised to 300. At 250
    // the panel is wider than the overlay itself. The inner width is the panel less 16 on each
    // side.
    for (const auto& c : {Case{600, 300, 268}, Case{1200, 400, 368}, Case{1000, 333, 301}, Case{250, 300, 268}})
    {
        SCOPED_TRACE(c.width);
        overlay.setSize(c.width, 700);
        EXPECT_EQ(overlay.panelWidth, c.panel);
        EXPECT_EQ(overlay.toneTypeDropDown->getBounds(), juce::Rectangle<int>(16, 80, c.inner, 28));
        EXPECT_EQ(overlay.displayDropDown->getBounds(), juce::Rectangle<int>(16, 260, c.inner, 28));
        EXPECT_EQ(overlay.dismissButton.getBounds(), juce::Rectangle<int>(c.panel - 40, 10, 30, 30));
        // The backdrop takes what the panel leaves. For width 250 that would be -50, so the
        // expected width is held at 0.
        EXPECT_EQ(overlay.backdropButton.getBounds(),
                  juce::Rectangle<int>(c.panel, 0, std::max(0, c.width - c.panel), 700));
    }
}

TEST_F(SettingsOverlayTest, ToneAndCalibrationMoveTheStimulusRow)
{
    // Row 3 is the starting point that the steps below build on; each step also depends on the
    // choices made by the ones before it.
    setPlain(Ids::frequencySelectionIndex, 3);
    struct Step
    {
        RoundedDropDownContainer* dropDown;
        int index, row;
    };
    // The position within a group of seven rows stays 3 while the group changes: 10 = 7 + 3, 24 =
    // 21 + 3, 17 = 14 + 3, and finally 3 again.
    const Step steps[] = {{overlay.toneTypeDropDown.get(), 1, 10},
                          {overlay.calibrationDropDown.get(), 1, 24},
                          {overlay.toneTypeDropDown.get(), 2, 17},
                          {overlay.calibrationDropDown.get(), 0, 3}};
    for (const auto& step : steps)
    {
        // Calls the handler directly with the drop-down as its source; the handler tells the
        // settings apart by that pointer.
        overlay.dropdownChanged(step.dropDown, step.index);
        EXPECT_EQ(plain(Ids::frequencySelectionIndex), step.row);
    }
    EXPECT_EQ(plain(Ids::toneType), 2);
    EXPECT_EQ(plain(Ids::calibrationType), 0);
    EXPECT_EQ(HearingTestSession::frequencySelectionFor(3, 1, 27), 27);

    // The same tone type writes nothing, not even the row.
    setPlain(Ids::frequencySelectionIndex, 5);
    overlay.dropdownChanged(overlay.toneTypeDropDown.get(), 2);
    EXPECT_EQ(plain(Ids::frequencySelectionIndex), 5);

    // With "preserveFSI" the tone type is written, the row is not.
    processor.getTree().state.setProperty("preserveFSI", false, nullptr);
    // The property is set to false and still holds the row back, so its presence counts and not
    // its value. Without it, tone type 1 would move row 5 on by seven to 12, as the first step
    // moved 3 to 10.
    overlay.dropdownChanged(overlay.toneTypeDropDown.get(), 1);
    EXPECT_EQ(plain(Ids::toneType), 1);
    EXPECT_EQ(plain(Ids::frequencySelectionIndex), 5);

    overlay.dropdownChanged(overlay.speedDropDown.get(), 3);
    overlay.dropdownChanged(overlay.displayDropDown.get(), 2);
    EXPECT_EQ(plain(Ids::speedSetting), 3);
    EXPECT_EQ(plain(Ids::displaySetting), 2);
}

TEST_F(SettingsOverlayTest, OutsideChangesShowWhileOpenAndAtTheNextOpening)
{
    setPlain(Ids::speedSetting, 2);
    // Gives a posted update the chance to run, so the unchanged index below shows that a closed
    // overlay ignores it and not that it was still waiting.
    tessaly::test::pumpFor(10);
    EXPECT_EQ(overlay.speedDropDown->getComboBox().getSelectedItemIndex(), 0); // closed: unchanged
    overlay.show();
    EXPECT_TRUE(overlay.isVisible());
    // No pumping between show() and this check: opening has to read the parameters at once.
    EXPECT_EQ(overlay.speedDropDown->getComboBox().getSelectedItemIndex(), 2);
    setPlain(Ids::displaySetting, 1);
    // While open, the change reaches the drop-down through the message loop, so the test waits for
    // it.
    tessaly::test::pumpUntil([this] { return overlay.displayDropDown->getComboBox().getSelectedItemIndex() == 1; });
    EXPECT_EQ(overlay.displayDropDown->getComboBox().getSelectedItemIndex(), 1);
    overlay.backdropButton.onClick();
    EXPECT_FALSE(overlay.isOpen);
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(SettingsOverlayTest, TargetSettersClampAndWriteThroughTheDropDowns)
{
    TargetRegistry registry(nullptr); // targets of this overlay use no tree
    overlay.registerDemoTargets(registry);
    struct Case
    {
        const char* id;
        int value, index;
        const char* parameter;
    };
    // Each value is out of range and must end at the nearest valid index: -1 becomes 0, 9 becomes
    // 2 and 5 becomes 1.
    const Case cases[] = {{"tessaly.test.settings.toneType", -1, 0, Ids::toneType},
                          {"tessaly.test.settings.display", 9, 2, Ids::displaySetting},
                          {"tessaly.test.settings.calibrationType", 5, 1, Ids::calibrationType}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(registry.setValue(c.id, c.value));
        // The setter's return value only says that the target was found and took the value; the
        // parameter may follow in a later message, hence the wait with a limit.
        tessaly::test::pumpUntil([&] { return plain(c.parameter) == c.index; }, 1000);
        EXPECT_EQ((int) registry.getValue(c.id), c.index);
        EXPECT_EQ(plain(c.parameter), c.index);
    }
    // Opening first makes the dismissal observable; on a closed overlay the final check would hold
    // without any trigger.
    overlay.show();
    EXPECT_TRUE(registry.trigger("tessaly.test.settings.dismissBtn"));
    tessaly::test::pumpUntil([this] { return !overlay.isOpen; }, 1000);
    EXPECT_FALSE(overlay.isOpen);
}

TEST_F(SettingsOverlayTest, AClosedOverlayPaintsNothing)
{
    // Visibility is forced on while `isOpen` is false, so what is tested is the check inside
    // paint() and not the component being hidden.
    overlay.setVisible(true);
    overlay.isOpen = false;
    const auto closed = tessaly::test::paintInto(1000, 700, [this](juce::Graphics& g) { overlay.paint(g); });
    // The reference image is created cleared, so equality means that every pixel stayed fully
    // transparent.
    EXPECT_TRUE(tessaly::test::sameImage(closed, juce::Image(juce::Image::ARGB, 1000, 700, true)));
    overlay.isOpen = true;
    const auto open = tessaly::test::paintInto(1000, 700, [this](juce::Graphics& g) { overlay.paint(g); });
    // On a 1000 wide overlay the panel ends at 333, so x = 600 is in the backdrop and x = 150 in
    // the panel.
    EXPECT_EQ(open.getPixelAt(600, 300).getAlpha(), 0x80); // the dimmed backdrop
    EXPECT_GT(open.getPixelAt(150, 300).getAlpha(), 0xF0); // the panel
}

TEST_F(SettingsOverlayTest, ALanguageChangeRelabelsAndKeepsTheChoices)
{
    // The drop-down is set without a notification and the parameter separately, so both hold 2
    // without the overlay's handler taking part.
    overlay.toneTypeDropDown->setSelectedItemIndex(2, juce::dontSendNotification);
    setPlain(Ids::toneType, 2);
    {
        // The constructor loads the language and lets the posted relabelling run; the end of the
        // block goes back to English, which the checks after it rely on.
        ScopedLanguage german("de");
        EXPECT_EQ(overlay.titleLabel.getText(), text("settings_title").toUpperCase());
        EXPECT_EQ(overlay.toneTypeDropDown->getComboBox().getText(), text("tone_option_noise"));
        // Filling a combo box with translated entries can lose its selection, so both the index
        // and the shown text are checked.
        EXPECT_EQ(overlay.toneTypeDropDown->getComboBox().getSelectedItemIndex(), 2);
    }
    EXPECT_EQ(overlay.speedLabel.getText(), "Speed:");
    EXPECT_EQ(plain(Ids::toneType), 2);
}
} // namespace
