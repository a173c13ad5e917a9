#include "desktop/MeterSections.h"

#include <gtest/gtest.h>

namespace
{
/** A container section on a slider at 12, its clock in the test's hands. */
struct MeterSectionRig
{
    MeterSectionRig()
    {
        slider.setRange(-60.0, 24.0, 0.0);
        slider.setValue(12.0, juce::dontSendNotification);
        section.slider = &slider;
        section.setBounds(0, 0, 80, 300);
        section.millisecondCounter = [this] { return now; };
        section.auxiliaryActive = [this] { return auxiliaryOn; };
        section.auxiliaryValue = [] { return 1.5f; };
    }
    juce::Slider slider;
    MeterSectionWithSlider section{"INPUT"};
    uint32_t now = 5000;
    bool auxiliaryOn = true;
};
} // namespace

TEST(MeterSections, RefreshAtMostEvery100MsAndLayOutOnlyOnChanges)
{
    MeterSectionRig rig;
    auto& s = rig.section;
    s.updateMeters();
    EXPECT_EQ(s.titleLabel.getText(), "INPUT");
    EXPECT_EQ(s.valueLabel.getText(), "12.0");
    EXPECT_EQ(s.auxiliaryLabel.getText(), "A 1.5");
    EXPECT_TRUE(s.auxiliaryLabel.isVisible());
    EXPECT_EQ(s.meterDisplay.repaintRequests, 1);

    rig.slider.setValue(-3.0, juce::dontSendNotification);
    rig.now += 50;
    const int layouts = s.layoutCount;
    s.updateMeters();
    EXPECT_EQ(s.valueLabel.getText(), "12.0") << "50 ms later: repaint only";
    EXPECT_EQ(s.meterDisplay.repaintRequests, 2);
    rig.now += 50;
    s.updateMeters();
    EXPECT_EQ(s.valueLabel.getText(), "-3.0");

    // The predicate turns false: the readout empties and hides and the section is laid out again.
    rig.auxiliaryOn = false;
    rig.now += 100;
    const int before = s.layoutCount;
    s.updateMeters();
    EXPECT_EQ(s.auxiliaryLabel.getText(), "");
    EXPECT_FALSE(s.auxiliaryLabel.isVisible());
    EXPECT_GT(s.layoutCount, before);
    EXPECT_GE(s.layoutCount, layouts);

    // Nothing changes: no layout.
    rig.now += 100;
    const int still = s.layoutCount;
    s.updateMeters();
    EXPECT_EQ(s.layoutCount, still);

    // Typing into the value label is never overwritten.
    s.valueLabel.showEditor();
    rig.slider.setValue(4.0, juce::dontSendNotification);
    rig.now += 100;
    s.updateMeters();
    EXPECT_EQ(s.valueLabel.getText(), "-3.0");
    s.valueLabel.hideEditor(true);
}

TEST(MeterSections, SwitchedOffOrWithoutCallbacksOnlyRepaints)
{
    MeterSectionRig rig;
    auto& s = rig.section;
    s.updatesEnabled = false;
    s.updateMeters();
    EXPECT_EQ(s.meterDisplay.repaintRequests, 0);
    EXPECT_EQ(s.valueLabel.getText(), "");

    s.updatesEnabled = true;
    s.auxiliaryActive = nullptr;
    s.auxiliaryValue = nullptr;
    s.updateMeters();
    EXPECT_EQ(s.meterDisplay.repaintRequests, 1);
    EXPECT_EQ(s.valueLabel.getText(), "");

    // The predicate alone: no readout, but title and value refresh.
    s.auxiliaryActive = [] { return true; };
    s.updateMeters();
    EXPECT_FALSE(s.auxiliaryLabel.isVisible());
    EXPECT_EQ(s.valueLabel.getText(), "12.0");

    // The meter row behaves the same; the groups refresh all three sections.
    MeterRowWithSliders row;
    juce::Slider slider;
    for (auto& section : row.sections)
    {
        section->slider = &slider;
        section->auxiliaryValue = [] { return 0.0f; };
        section->auxiliaryActive = [] { return false; };
    }
    row.resetMeteringState();
    row.updateMeters();
    for (auto& section : row.sections)
        EXPECT_EQ(section->valueLabel.getText(), "0.0");
}
