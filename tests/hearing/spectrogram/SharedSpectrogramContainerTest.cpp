// The spectrogram container on the real main tree, built with its background, view-control panel
// and settings overlay: the panel's fade with a fake pointer, the layouts of the panel and the
// card, the buttons, the drop-downs' bindings and handlers, language changes, the view-control
// rows' relative dragging, typed values and double-click, and automation during paints.

#include "common/LocaleManager.h"
#include "hearing/spectrogram/SharedSpectrogramContainer.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tessaly::test;
using Container = SharedSpectrogramContainer;

namespace
{
// Runs the container against the parameter tree of a real processor, with a fake pointer and
// hand-driven timer ticks. Changes travel both ways: picks, drags and typed values go from a
// control to its parameter and the spectrogram, while setPlain plays the host and must reach the
// controls and the spectrogram. On the message thread results are read straight away; posted
// clicks and changes from another thread need the message loop to be pumped first. The layout
// tests fix pixel positions for given container sizes.
struct ContainerFixture : ::testing::Test
{
    // The tests compare label and item texts such as "dB Floor", so the language is fixed before
    // any control is built.
    ContainerFixture() { LocaleManager::getInstance().loadLocale("en"); }

    // Declared before the processor, so it exists before the processor is constructed and outlasts
    // its destruction.
    TempHome home;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor = std::make_unique<ONYRLimiterAudioProcessor>();
    juce::AudioProcessorValueTreeState& tree() { return processor->getMainTree(); }

    // Takes the value in the parameter's own units, for choices the index, and normalises it to 0
    // to 1 as a host would send it. It is also called from a second thread below.
    void setPlain(const char* id, float value)
    {
        auto* p = tree().getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }
    // Reads the tree's atomic value in the parameter's own units, so a choice parameter gives its
    // index.
    float plain(const char* id) { return tree().getRawParameterValue(id)->load(); }

    // The overlay flag is passed for both optional parts, so a container has the settings card and
    // the view-control panel or neither. The probe is replaced before the first size is set, so
    // the real pointer does not take part.
    std::unique_ptr<Container> make(int w, int h, bool overlay = true)
    {
        auto c = std::make_unique<Container>(&processor->models().parameters, overlay, overlay);
        c->pointerOverProbe = [this](const juce::Component&) { return pointerOver; };
        c->setSize(w, h);
        return c;
    }

    // The synchronous notification runs the drop-down's handler before the call returns, so tests
    // can read the spectrogram directly afterwards.
    void pick(Container& c, int setting, int index)
    {
        auto& combo = c.settingDropDowns[(size_t) setting]->getComboBox();
        combo.setSelectedItemIndex(index, juce::sendNotificationSync);
    }

    // Read by the probe of each container made here; changing it moves the pointer in or out for
    // the next tick.
    bool pointerOver = false;
};
} // namespace

TEST_F(ContainerFixture, ViewControlPanelFadesWithThePointer)
{
    auto c = make(900, 520);
    auto& panel = *c->viewControlPanel;
    // The panel hangs on the right edge with a margin of 8: 780 + 112 = 892 in a width of 900.
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(780, 54, 112, 262));
    EXPECT_FALSE(panel.isVisible());

    struct Tick
    {
        float fade;
        bool clicks;
    };
    // Each tick adds 0.14 and the last step is cut off at 1. The panel accepts clicks at 0.42 but
    // not yet at 0.28, so a barely visible panel does not swallow clicks meant for the plot.
    pointerOver = true;
    for (const auto& t : {Tick{0.14f, false}, Tick{0.28f, false}, Tick{0.42f, true}, Tick{0.56f, true},
                          Tick{0.70f, true}, Tick{0.84f, true}, Tick{0.98f, true}, Tick{1.0f, true}})
    {
        c->timerCallback();
        EXPECT_NEAR(c->viewControlFade, t.fade, 1e-5f);
        EXPECT_EQ(c->viewControlsInteractive, t.clicks) << t.fade;
        EXPECT_TRUE(panel.isVisible());
        // A component keeps its opacity in 8 bits, so it can differ from the exact fade by up to
        // one step of 1/255.
        EXPECT_NEAR(panel.getAlpha(), t.fade, 1.0f / 255.0f);
    }
    pointerOver = false;
    // On the way out the steps mirror the way in, with clicks ending at 0.30. At 0.02 the panel is
    // still drawn, and it is hidden once the fade is clamped to 0.
    for (const auto& t : {Tick{0.86f, true}, Tick{0.72f, true}, Tick{0.58f, true}, Tick{0.44f, true},
                          Tick{0.30f, false}, Tick{0.16f, false}, Tick{0.02f, false}, Tick{0.0f, false}})
    {
        c->timerCallback();
        EXPECT_NEAR(c->viewControlFade, t.fade, 1e-5f);
        EXPECT_EQ(c->viewControlsInteractive, t.clicks) << t.fade;
        EXPECT_EQ(panel.isVisible(), t.fade > 0.01f) << t.fade;
    }

    // Opening the overlay fades a shown panel out.
    pointerOver = true;
    // Eight ticks bring the fade from 0 to 1. The pointer stays over the panel, so the following
    // drop to 0.86 comes from the open overlay alone.
    for (int i = 0; i < 8; ++i)
        c->timerCallback();
    c->setSettingsOverlayVisible(true);
    c->timerCallback();
    EXPECT_NEAR(c->viewControlFade, 0.86f, 1e-5f);
}

TEST_F(ContainerFixture, PanelNeedsRoomAndTheOverlay)
{
    pointerOver = true;
    struct Case
    {
        int w, h;
        bool overlay;
        bool panel;
    };
    // The smallest size with a panel is 360 by 260; the first two cases miss it by one pixel in
    // width and in height. The last has ample room but was built without the overlay.
    for (const auto& k : {Case{359, 400, true, false}, Case{400, 259, true, false}, Case{360, 260, true, true},
                          Case{900, 520, false, false}})
    {
        auto c = make(k.w, k.h, k.overlay);
        // Three ticks reach a fade of 0.42, enough to make the panel visible if it is active at
        // all.
        for (int i = 0; i < 3; ++i)
            c->timerCallback();
        EXPECT_EQ(c->viewControlsActive, k.panel) << k.w << "x" << k.h;
        EXPECT_EQ(!c->viewControlPanelBounds.isEmpty(), k.panel) << k.w << "x" << k.h;
        if (c->viewControlPanel != nullptr)
            EXPECT_EQ(c->viewControlPanel->isVisible(), k.panel) << k.w << "x" << k.h;
        else
            EXPECT_FALSE(k.overlay);
    }

    // Without the overlay: no gear, no card, and showing the overlay changes nothing.
    auto bare = make(900, 520, false);
    EXPECT_EQ(bare->settingsButton, nullptr);
    EXPECT_EQ(bare->overlayPanels[0], nullptr);
    bare->setSettingsOverlayVisible(true);
    EXPECT_FALSE(bare->isSettingsOverlayVisible());
}

TEST_F(ContainerFixture, OverlayLayoutAt400By300)
{
    auto c = make(400, 300);
    c->setSettingsOverlayVisible(true);
    // The card is made of several panels stacked on the same rectangle, so they must move
    // together.
    for (auto& panel : c->overlayPanels)
        EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(100, 33, 284, 259));
    // The card opens below the control row (the pills' band of 26 from y 3), the close button in a
    // strip of its own above the grid.
    EXPECT_EQ(c->closeButton->getBounds(), juce::Rectangle<int>(352, 39, 24, 24));
    // Inside the card's margin of 12 there are three columns of 80 with gaps of 10. A row takes 18
    // for the caption, 28 for the box and 10 of space, which gives the step of 56.
    const int columns[] = {112, 202, 292};
    const int rows[] = {67, 123, 179, 235};
    // Every caption takes its whole column, clear of the close button above it; placement, the
    // last of the grid, takes the rest of its row for its long names.
    const int last = Container::numSettings - 1;
    for (int i = 0; i < Container::numSettings; ++i)
    {
        // 170 spans two columns and the gap between them: 80 + 10 + 80.
        const int width = i == last ? 170 : 80;
        EXPECT_EQ(c->settingLabels[(size_t) i].getBounds(),
                  juce::Rectangle<int>(columns[i % 3], rows[i / 3], width, 18))
            << i;
        EXPECT_FALSE(c->settingLabels[(size_t) i].getBounds().intersects(c->closeButton->getBounds())) << i;
        EXPECT_EQ(c->settingDropDowns[(size_t) i]->getBounds(),
                  juce::Rectangle<int>(columns[i % 3], rows[i / 3] + 18, width, 28))
            << i;
        EXPECT_TRUE(c->settingDropDowns[(size_t) i]->isVisible());
    }
    const auto& placement = *c->settingDropDowns[(size_t) last];
    // Measured with the font the box itself uses. The longest names must fit the 170 - 36 = 134
    // pixels left for text, otherwise they would be cut short.
    const juce::Font font(placement.getFontHeight(), juce::Font::bold);
    for (const char* name : {"ENVELOPE GRID", "ENVELOPE FIT", "FRONT ANCHOR"})
        EXPECT_LE(font.getStringWidthFloat(name), (float) (placement.getWidth() - 36)) << name;
    EXPECT_EQ(c->settingsButton->getBounds(), juce::Rectangle<int>(358, 1, 30, 30));

    // In a container narrower than the card's margins the width stops at zero and does not turn
    // negative.
    auto narrow = make(48, 300);
    EXPECT_EQ(narrow->overlayPanels[0]->getWidth(), 0);
}

TEST_F(ContainerFixture, SettingsAndCloseButtonsShowAndHideTheCard)
{
    auto c = make(900, 520);
    EXPECT_FALSE(c->closeButton->isVisible());
    EXPECT_TRUE(c->settingsButton->isVisible());

    c->settingsButton->triggerClick();
    // triggerClick posts the click, so the state changes only after messages have been handled.
    ASSERT_TRUE(pumpUntil([&] { return c->isSettingsOverlayVisible(); }));
    EXPECT_TRUE(c->settingsButton->getToggleState());
    EXPECT_TRUE(c->closeButton->isVisible());
    EXPECT_TRUE(c->overlayPanels[2]->isVisible());

    c->closeButton->triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return !c->isSettingsOverlayVisible(); }));
    // Closing from the card must also release the gear's toggle, or the gear would show the wrong
    // state and its next click would be out of step.
    EXPECT_FALSE(c->settingsButton->getToggleState());
    EXPECT_FALSE(c->settingLabels[0].isVisible());
}

TEST_F(ContainerFixture, HistoryListsTheParametersChoicesAndEveryPickStaysAsPicked)
{
    auto c = make(900, 520);
    // This box stores the index in the parameter, while the spectrogram gets the number written in
    // the item's text: index 3 reads "75" and shows 75 rows.
    auto& combo = c->settingDropDowns[Container::History]->getComboBox();
    ASSERT_EQ(combo.getNumItems(), 14);
    for (int index = 0; index < 14; ++index)
    {
        pick(*c, Container::History, index);
        EXPECT_EQ((int) plain("spectrogram_history"), index);
        // Checked after the round trip through the parameter, which must not push the box to a
        // neighbouring item.
        EXPECT_EQ(combo.getSelectedItemIndex(), index);
        EXPECT_EQ(c->spectrogram.historyVisibleRows, combo.getText().getIntValue());
    }
    // A stored choice selects its own item.
    setPlain("spectrogram_history", 3.0f);
    EXPECT_EQ(combo.getText(), "75");
    EXPECT_EQ(c->spectrogram.historyVisibleRows, 75);
}

TEST_F(ContainerFixture, DropDownHandlersWriteTheSpectrogram)
{
    auto c = make(900, 520);
    auto& s = c->spectrogram;

    pick(*c, Container::Average, 3);
    // A longer time gives a smaller coefficient: 1 - exp(-1/18) is about 0.054, so each update
    // moves the shown level by some 5 percent of the distance.
    EXPECT_NEAR(s.averagingCoeff, 1.0f - std::exp(-1.0f / 18.0f), 1e-7f);
    pick(*c, Container::Release, 0);
    EXPECT_NEAR(s.releaseCoeff, 0.81112444f, 1e-6f);
    pick(*c, Container::Intensity, 0);
    // The seven items run from 0.4 at index 0 to 1.0 at index 6.
    EXPECT_FLOAT_EQ(s.intensity, 0.4f);
    pick(*c, Container::Intensity, 6);
    EXPECT_FLOAT_EQ(s.intensity, 1.0f);
    pick(*c, Container::DbFloor, 4);
    EXPECT_EQ(s.dbFloor, -120.0f);
    EXPECT_EQ(s.dbCeiling, 0.0f);
    // The parameter keeps the index 4, not the -120 dB it stands for.
    EXPECT_EQ(plain("spectrogram_db_floor"), 4.0f);
    pick(*c, Container::Slices, 0);
    EXPECT_EQ(s.sliceCount, 40);
    pick(*c, Container::Fade, 7);
    EXPECT_FLOAT_EQ(s.fade, 0.38f);
    pick(*c, Container::Projection, 0);
    EXPECT_EQ(s.projectionMode, SpectrogramComponent::Classic); // through the parameter

    pick(*c, Container::Window, 7);
    EXPECT_EQ(s.windowMethod, 7);
    pick(*c, Container::FftSize, 1);
    // Order 11 means 2^11 = 2048 samples. The handler has to hand on the current window, as the
    // size and the window are set in one call.
    EXPECT_EQ(s.fftOrder, 11);
    EXPECT_EQ(s.windowMethod, 7); // the chosen window stays

    // Nothing selected: the intensity handler clamps.
    c->settingDropDowns[Container::Intensity]->getComboBox().setSelectedId(0, juce::sendNotificationSync);
    // Id 0 deselects, which makes the index -1; it is raised to 0 and gives 0.4. The previous pick
    // had set 1.0, so the change shows that the handler ran.
    EXPECT_FLOAT_EQ(s.intensity, 0.4f);
}

TEST_F(ContainerFixture, StoredSizeWindowAndFloorReachTheSpectrogramAtConstruction)
{
    // These are set before the container exists, so no change notice can deliver them; it has to
    // read the stored values while it is being built.
    setPlain("spectrogram_fft_size", 1.0f);
    setPlain("spectrogram_window_type", 7.0f);
    setPlain("spectrogram_db_floor", 1.0f);
    setPlain("spectrogram_yaw", 33.0f);
    auto c = make(900, 520);
    EXPECT_EQ(c->spectrogram.fftOrder, 11);
    EXPECT_EQ(c->spectrogram.windowMethod, 7);
    EXPECT_EQ(c->spectrogram.dbFloor, -60.0f);
    EXPECT_EQ(c->spectrogram.yawDegrees, 33.0f);
    // The row's slider and its text must start from the stored angle too, or the first drag would
    // begin at the wrong place.
    EXPECT_NEAR(c->viewControlRows[0]->slider.getValue(), 33.0, 1e-4);
    EXPECT_EQ(c->viewControlRows[0]->valueLabel.getText(), "33.0");
    EXPECT_EQ(c->spectrogram.plotWidthScale, 1.0f);

    // A language change keeps the chosen window.
    c->localeChanged();
    // Translating the items means filling the box again, which could lose the selection or fall
    // back to the first entry.
    EXPECT_EQ(c->settingDropDowns[Container::Window]->getComboBox().getSelectedItemIndex(), 7);
    EXPECT_EQ(c->settingDropDowns[Container::Window]->getComboBox().getText(), "Kaiser");
    EXPECT_EQ(c->settingLabels[Container::DbFloor].getText(), "dB Floor");
}

TEST_F(ContainerFixture, RowsDragRelativelyTakeTypedValuesAndResetOnDoubleClick)
{
    auto c = make(900, 520);
    auto& yaw = *c->viewControlRows[0];
    auto& depth = *c->viewControlRows[3];
    auto& perspective = *c->viewControlRows[4];
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys shifted(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    struct Drag
    {
        Container::SpectrogramViewControlRow* row;
        double start;
        float dx;
        juce::ModifierKeys mods;
        double expected;
    };
    // Dragging is relative to the value at the press. With shift 90 pixels give 39.6 degrees, or
    // 0.44 per pixel, against 180 without it. The pointer also moves 20 pixels down, which must
    // not count, as the case with no sideways movement shows. The last case ends at the lower
    // limit of 0.
    for (const auto& d : {Drag{&yaw, 0.0, 90.0f, left, 180.0}, Drag{&yaw, 0.0, 90.0f, shifted, 39.6},
                          Drag{&yaw, 10.0, 0.0f, left, 10.0}, Drag{&depth, 320.0, -180.0f, left, 0.0}})
    {
        d.row->slider.setValue(d.start, juce::sendNotificationSync);
        d.row->slider.mouseDown(mouseAt(d.row->slider, {50.0f, 5.0f}, left));
        EXPECT_EQ(d.row->slider.getValue(), d.start); // no jump to the pointer
        d.row->slider.mouseDrag(mouseAt(d.row->slider, {50.0f + d.dx, 25.0f}, d.mods));
        EXPECT_NEAR(d.row->slider.getValue(), d.expected, 1e-3) << d.dx;
    }
    // The drag has to reach the bound parameter as well as the slider.
    ASSERT_TRUE(pumpUntil([&] { return std::abs(plain("spectrogram_depth")) < 1e-3f; }));

    struct Typed
    {
        Container::SpectrogramViewControlRow* row;
        const char* text;
        double expected;
        const char* shown;
    };
    yaw.slider.setValue(12.0, juce::sendNotificationSync);
    // The rows build on each other. 12.5 is limited to 2.5, a leading space is accepted, and both
    // "left" and "1e400", which is too large for a double, keep the -45 typed before them. The
    // label is rewritten in each case, so rejected text does not stay on show.
    for (const auto& t : {Typed{&perspective, "12.5", 2.5, "2.50"}, Typed{&yaw, " -45", -45.0, "-45.0"},
                          Typed{&yaw, "left", -45.0, "-45.0"}, Typed{&yaw, "1e400", -45.0, "-45.0"}})
    {
        t.row->valueLabel.setText(t.text, juce::sendNotificationSync);
        EXPECT_NEAR(t.row->slider.getValue(), t.expected, 1e-6) << t.text;
        EXPECT_EQ(t.row->valueLabel.getText(), t.shown) << t.text;
    }

    // A bound slider's double-click returns to the parameter's default; the row's own pixels to
    // the reset value.
    yaw.slider.mouseDoubleClick(mouseAt(yaw.slider, {5.0f, 5.0f}, left));
    EXPECT_NEAR(yaw.slider.getValue(), -60.0, 1e-4);
    EXPECT_NEAR(plain("spectrogram_yaw"), -60.0f, 1e-3f);
    // Moves the slider off the value left by the first double-click, so that the second reset is
    // visible.
    yaw.slider.setValue(100.0, juce::sendNotificationSync);
    yaw.mouseDoubleClick(mouseAt(yaw, {0.0f, 0.0f}, left));
    EXPECT_EQ(yaw.slider.getValue(), yaw.resetValue);
}

TEST_F(ContainerFixture, AutomationDuringPaintsReachesTheSpectrogramOnTheMessageThread)
{
    auto c = make(900, 520);
    // Atomic because the host thread sets it while the message thread polls it.
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; i < 400; ++i)
        {
            setPlain("spectrogram_roll", (float) (i % 360));
            setPlain("spectrogram_perspective", 0.5f + (float) (i % 20) * 0.1f);
            setPlain("spectrogram_projection", (float) (i % 2));
        }
        setPlain("spectrogram_roll", 123.0f);
        done = true;
    });
    // Painting and pumping alternate while the other thread writes, so changes arrive between
    // paints and not in the middle of one.
    while (!done)
    {
        paintInto(900, 520, [&](juce::Graphics& g) { c->spectrogram.paint(g); });
        pumpFor(1);
    }
    // The thread uses the fixture's processor through setPlain, so it must have ended before the
    // test leaves.
    host.join();
    // The last change may still be waiting in the message queue when the thread ends, hence one
    // more round of pumping. The final 123 must win over all earlier angles.
    ASSERT_TRUE(pumpUntil([&] { return std::abs(c->spectrogram.rollDegrees - 123.0f) < 0.01f; }));
}
