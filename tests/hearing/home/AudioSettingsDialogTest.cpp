#include "hearing/home/NativeAudioSettingsDialog.h"
#include "hearing/home/StandaloneAudioAccess.h"
#include "hearing/home/TYTopBarPanel.h"
#include "tests/hearing/home/HomeTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace tessaly::test;

/** The standalone window as the dialog sees it: a device manager with no device and a mute switch. */
class FakeStandaloneWindow : public StandaloneAudioAccess
{
public:
    FakeStandaloneWindow() { current() = this; }
    ~FakeStandaloneWindow() override { current() = nullptr; }
    juce::AudioDeviceManager& getAudioDeviceManager() override { return deviceManager; }
    bool isInputMuted() const override { return muted; }
    void setMuteInput(bool value) override
    {
        muted = value;
        ++muteCalls;
    }

    juce::AudioDeviceManager deviceManager;
    bool muted = false;
    int muteCalls = 0;
};

class AudioSettingsDialogTest : public HomeTest
{
protected:
    void TearDown() override
    {
        NativeAudioSettingsDialog::cleanup(dialog, lookAndFeel);
        pumpFor(300);
    }

    NativeAudioSettingsDialog::WindowPointer open(juce::Component* parent = nullptr)
    {
        return NativeAudioSettingsDialog::show(parent, window.getAudioDeviceManager(), dialog, lookAndFeel, nullptr);
    }

    FakeStandaloneWindow window;
    NativeAudioSettingsDialog::WindowPointer dialog;
    std::unique_ptr<NativeAudioSettingsDialog::NativeAudioLookAndFeel> lookAndFeel;
};

juce::Rectangle<int> boundsOf(juce::Component* root, const char* id)
{
    auto* found = NativeAudioSettingsDialog::findChildByComponentId(root, id);
    return found != nullptr ? found->getBounds() : juce::Rectangle<int>(-1, -1, -1, -1);
}

TEST_F(AudioSettingsDialogTest, OpensAtItsStandardSizes)
{
    open();
    ASSERT_NE(dialog.getComponent(), nullptr);
    auto* window = dialog.getComponent();
    EXPECT_TRUE(window->isShowing());
    EXPECT_EQ(window->getName(), english("audio_settings_title"));
    EXPECT_EQ(boundsOf(window, "demo.nativeAudio.wrapper").getWidth(), 474);
    EXPECT_EQ(boundsOf(window, "demo.nativeAudio.wrapper").getHeight(), 464);
    EXPECT_EQ(boundsOf(window, "demo.nativeAudio.viewport"), juce::Rectangle<int>(12, 12, 450, 440));
    EXPECT_EQ(boundsOf(window, "demo.nativeAudio.content"), juce::Rectangle<int>(0, 0, 450, 400));
    EXPECT_EQ(boundsOf(window, "demo.nativeAudio.muteInput"), juce::Rectangle<int>(5, 0, 440, 30));
    // The selector takes (0, 40, 450, 360); JUCE then fits its height to its rows.
    const auto selector = boundsOf(window, "demo.nativeAudio.deviceSelector");
    EXPECT_EQ(selector.withHeight(360), juce::Rectangle<int>(0, 40, 450, 360));
    EXPECT_LE(selector.getHeight(), 360);
    EXPECT_EQ(&window->getLookAndFeel(), lookAndFeel.get());
    auto* toggle = dynamic_cast<juce::ToggleButton*>(
        NativeAudioSettingsDialog::findChildByComponentId(window, "demo.nativeAudio.muteInput"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->getToggleState()); // the window's mute state
    EXPECT_EQ(toggle->getButtonText(), english("mute_audio_input"));
}

TEST_F(AudioSettingsDialogTest, ContentRowsShrinkWithTheirHeight)
{
    NativeAudioSettingsDialog::NativeAudioLookAndFeel laf;
    auto wrapper = NativeAudioSettingsDialog::createContent(window.deviceManager, laf, nullptr);
    auto& content = *dynamic_cast<NativeAudioSettingsDialog::AudioSettingsContent*>(wrapper->content.get());
    content.minimumHeight = 0; // without the growth with the selector's rows (tested below)
    content.setSize(450, 20);
    EXPECT_EQ(content.muteInputToggle.getBounds(), juce::Rectangle<int>(5, 0, 440, 20));
    EXPECT_EQ(content.deviceSelector->getPosition(), juce::Point<int>(0, 20));
    NativeAudioSettingsDialog::applyLookAndFeelRecursively(wrapper.get(), nullptr);
}

// JUCE gives its captions 35 % of the panel and each one a row's height: a caption that needs more
// (French "Fréquence d'échantillonnage :") got the column set smaller than the controls beside it.
TEST_F(AudioSettingsDialogTest, TheCaptionColumnTakesTheRoomItsWordsNeedAndLeavesTheControlsTheirs)
{
    NativeAudioSettingsDialog::NativeAudioLookAndFeel laf;
    juce::AudioDeviceSelectorComponent selector(window.deviceManager, 0, 2, 0, 2, false, false, false, true);
    selector.setSize(450, 360);
    NativeAudioSettingsDialog::CaptionColumn column(selector);
    juce::Component panel; // stands for JUCE's device panel
    juce::ComboBox rate, buffer;
    juce::ListBox channels;
    juce::Label rateCaption({}, juce::String::fromUTF8("Fr\xc3\xa9quence d\xe2\x80\x99\xc3\xa9"
                                                       "chantillonnage :")),
        bufferCaption({}, "Taille du tampon audio :"), channelCaption({}, "Canaux de sortie actifs :");
    rate.addItem("44100 Hz", 1);
    rate.setSelectedId(1, juce::dontSendNotification);
    buffer.addItem(juce::String::fromUTF8("512 \xc3\xa9"
                                          "chantillons (11,6 ms)"),
                   1);
    buffer.setSelectedId(1, juce::dontSendNotification);
    for (auto* control : std::initializer_list<juce::Component*>{&rate, &buffer, &channels})
        panel.addAndMakeVisible(*control);
    for (auto [caption, control] : {std::pair<juce::Label*, juce::Component*>{&rateCaption, &rate},
                                    {&bufferCaption, &buffer},
                                    {&channelCaption, &channels}})
    {
        caption->attachToComponent(control, true);
        panel.addAndMakeVisible(*caption);
    }
    NativeAudioSettingsDialog::applyLookAndFeelRecursively(&panel, &laf);
    selector.addAndMakeVisible(panel);
    // JUCE's layout, as it runs at every device change: each control at 35 %, 60 % wide.
    const auto layOut = [&] {
        panel.setBounds(0, 0, 450, 200);
        const int first = panel.proportionOfWidth(0.35f), wide = panel.proportionOfWidth(0.6f);
        rate.setBounds(first, 0, wide, 24);
        buffer.setBounds(first, 30, wide, 24);
        channels.setBounds(first, 60, wide, 46);
        channelCaption.setBounds(0, 60 + 23 - 12, first, 24);
        return first + wide;
    };
    int columnWithRoom = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "first layout" : "laid out again");
        const int right = layOut();
        EXPECT_GT(rate.getX(), panel.proportionOfWidth(0.35f));
        for (auto* control : std::initializer_list<juce::Component*>{&rate, &buffer, &channels})
        {
            EXPECT_EQ(control->getX(), rate.getX());
            EXPECT_EQ(control->getRight(), right); // only the left edge moves
        }
        // Every caption reads whole at its own size, the channel list's on two lines at most
        // beside the list, whose height it takes.
        for (auto* caption : {&rateCaption, &bufferCaption, &channelCaption})
            EXPECT_FLOAT_EQ(laf.fittedLabelSize(*caption), laf.getLabelFont(*caption).getHeight())
                << caption->getText();
        EXPECT_EQ(channelCaption.getBounds(), juce::Rectangle<int>(0, 60, channels.getX(), 46));
        // And the drop-downs keep the room their choice needs.
        const auto font = laf.getComboBoxFont(buffer);
        EXPECT_GE(buffer.getWidth() - buffer.getHeight() - 12, font.getStringWidthFloat(buffer.getText()));
        columnWithRoom = rate.getX();
    }

    // A choice that needs the room holds the column back: the controls keep what they show, and
    // the captions then share the size the column allows.
    buffer.changeItemText(1, juce::String::fromUTF8("1024 \xc3\xa9"
                                                    "chantillons (23,2 ms) \xc2\xb7 48 000 Hz"));
    buffer.setSelectedId(1, juce::dontSendNotification);
    const int right = layOut();
    const int content =
        (int) std::ceil(laf.getComboBoxFont(buffer).getStringWidthFloat(buffer.getText())) + buffer.getHeight() + 12;
    EXPECT_LT(buffer.getX(), columnWithRoom);
    EXPECT_LE(buffer.getX(), std::max(panel.proportionOfWidth(0.35f), right - content));
    NativeAudioSettingsDialog::applyLookAndFeelRecursively(&panel, nullptr);
}

// In a narrow panel (the phone-width dialog) a long choice holds the column back, and a caption
// that cannot read whole on one row's height at its size (Russian "Частота дискретизации:") takes
// half the gap beside its row for a second line; a caption that fits keeps its row's height.
TEST_F(AudioSettingsDialogTest, ACaptionThatNeedsTwoLinesTakesTheGapBesideItsRow)
{
    NativeAudioSettingsDialog::NativeAudioLookAndFeel laf;
    juce::AudioDeviceSelectorComponent selector(window.deviceManager, 0, 2, 0, 2, false, false, false, true);
    selector.setSize(340, 360);
    NativeAudioSettingsDialog::CaptionColumn column(selector);
    juce::Component panel;
    juce::ComboBox output, rate, buffer;
    juce::Label outputCaption({}, juce::String::fromUTF8("\xd0\x92\xd1\x8b\xd1\x85\xd0\xbe\xd0\xb4:")),
        rateCaption({}, juce::String::fromUTF8("\xd0\xa7\xd0\xb0\xd1\x81\xd1\x82\xd0\xbe\xd1\x82\xd0\xb0 "
                                               "\xd0\xb4\xd0\xb8\xd1\x81\xd0\xba\xd1\x80\xd0\xb5\xd1\x82"
                                               "\xd0\xb8\xd0\xb7\xd0\xb0\xd1\x86\xd0\xb8\xd0\xb8:"));
    output.addItem("Test Device", 1);
    rate.addItem("48000 Hz", 1);
    buffer.addItem(juce::String::fromUTF8("512 \xc3\xa9"
                                          "chantillons (10,7 ms)"),
                   1);
    for (auto* box : {&output, &rate, &buffer})
    {
        box->setSelectedId(1, juce::dontSendNotification);
        panel.addAndMakeVisible(*box);
    }
    outputCaption.attachToComponent(&output, true);
    rateCaption.attachToComponent(&rate, true);
    for (auto* caption : {&outputCaption, &rateCaption})
        panel.addAndMakeVisible(*caption);
    NativeAudioSettingsDialog::applyLookAndFeelRecursively(&panel, &laf);
    selector.addAndMakeVisible(panel);
    panel.setBounds(0, 0, 340, 200);
    const int first = panel.proportionOfWidth(0.35f), wide = panel.proportionOfWidth(0.6f);
    output.setBounds(first, 0, wide, 24);
    rate.setBounds(first, 100, wide, 24);
    buffer.setBounds(first, 130, wide, 24);

    EXPECT_EQ(rateCaption.getBounds(), juce::Rectangle<int>(0, 97, rate.getX(), 30));
    EXPECT_EQ(outputCaption.getBounds().getY(), 0);
    EXPECT_EQ(outputCaption.getHeight(), 24);
    for (auto* caption : {&outputCaption, &rateCaption})
        EXPECT_FLOAT_EQ(laf.fittedLabelSize(*caption), laf.getLabelFont(*caption).getHeight()) << caption->getText();
    NativeAudioSettingsDialog::applyLookAndFeelRecursively(&panel, nullptr);
}

// A device's own name as long as a desktop gives it ("Playback/recording through the PulseAudio
// sound server") reads whole: its drop-down takes the lines the name needs at its size, the test
// button beside it keeps its row and the width it has at a row's height, the rows below move down
// by as much, and the selector's rows are made that tall for JUCE's panel to hold them; laid out
// again by JUCE at that height, the rows stand where they stood, and a short name gives the row
// its height back.
TEST_F(AudioSettingsDialogTest, ADevicesLongNameTakesTheLinesItNeedsAndTheRowsBelowMoveDown)
{
    NativeAudioSettingsDialog::NativeAudioLookAndFeel laf;
    juce::AudioDeviceSelectorComponent selector(window.deviceManager, 0, 2, 0, 2, false, false, false, true);
    selector.setSize(450, 360);
    const int standard = selector.getItemHeight();
    NativeAudioSettingsDialog::CaptionColumn column(selector);
    juce::Component panel; // stands for JUCE's device panel
    juce::ComboBox device, rate;
    juce::TextButton test("Test");
    juce::Label deviceCaption({}, "Output:"), rateCaption({}, "Sample rate:");
    device.addItem("Playback/recording through the PulseAudio sound server", 1);
    rate.addItem("44100 Hz", 1);
    for (auto* box : {&device, &rate})
    {
        box->setSelectedId(1, juce::dontSendNotification);
        panel.addAndMakeVisible(*box);
    }
    panel.addAndMakeVisible(test);
    deviceCaption.attachToComponent(&device, true);
    rateCaption.attachToComponent(&rate, true);
    for (auto* caption : {&deviceCaption, &rateCaption})
        panel.addAndMakeVisible(*caption);
    NativeAudioSettingsDialog::applyLookAndFeelRecursively(&panel, &laf);
    selector.addAndMakeVisible(panel);
    // JUCE's layout at the selector's item height: a row each, the test button fitted to its text
    // at the row's height, a quarter of a row between the rows.
    const auto layOut = [&] {
        const int h = selector.getItemHeight(), space = h / 4;
        panel.setBounds(0, 0, 450, 3 * h + 3 * space);
        const int first = panel.proportionOfWidth(0.35f), right = first + panel.proportionOfWidth(0.6f);
        test.changeWidthToFitText(h);
        test.setBounds(right - test.getWidth(), 0, test.getWidth(), h);
        device.setBounds(first, 0, test.getX() - space - first, h);
        rate.setBounds(first, h + space, right - first, h);
        pumpFor(50); // the rows, once JUCE has laid the panel out
    };
    const auto label = [](juce::ComboBox& box) {
        for (auto* child : box.getChildren())
            if (auto* l = dynamic_cast<juce::Label*>(child))
                return l;
        return static_cast<juce::Label*>(nullptr);
    };
    layOut();
    // The rows need a taller item height: JUCE lays the panel out again at it.
    EXPECT_GT(selector.getItemHeight(), standard);
    layOut();
    const auto placed = std::vector<juce::Rectangle<int>>{device.getBounds(), test.getBounds(), rate.getBounds()};
    {
        auto* name = label(device);
        ASSERT_NE(name, nullptr);
        const auto area = laf.getLabelBorderSize(*name).subtractedFrom(name->getLocalBounds()).toFloat();
        const auto drawn = TextFit::layout(device.getText(), laf.getLabelFont(*name), area.getWidth(), area.getHeight(),
                                           std::numeric_limits<int>::max());
        EXPECT_FALSE(drawn.shrunk) << drawn.lines.joinIntoString(" / ");
        EXPECT_GE(drawn.lines.size(), 2);
        EXPECT_EQ(selector.getItemHeight(), device.getHeight());
        EXPECT_EQ(test.getHeight(), standard);
        EXPECT_EQ(test.getWidth(), test.getBestWidthForHeight(standard));
        EXPECT_EQ(test.getBounds().getCentreY(), device.getBounds().getCentreY());
        EXPECT_EQ(device.getRight(), test.getX() - standard / 4);
        EXPECT_EQ(rate.getY(), device.getBottom() + standard / 4);
        EXPECT_EQ(rate.getHeight(), standard);
        EXPECT_EQ(deviceCaption.getBounds().getCentreY(), device.getBounds().getCentreY());
    }
    layOut();
    EXPECT_EQ((std::vector<juce::Rectangle<int>>{device.getBounds(), test.getBounds(), rate.getBounds()}), placed);

    device.clear(juce::dontSendNotification);
    device.addItem("Built-in", 2);
    device.setSelectedId(2, juce::dontSendNotification);
    layOut();
    EXPECT_EQ(selector.getItemHeight(), standard);
    layOut();
    EXPECT_EQ(device.getHeight(), standard);
    EXPECT_EQ(rate.getY(), standard + standard / 4);
    NativeAudioSettingsDialog::applyLookAndFeelRecursively(&panel, nullptr);
}

// JUCE writes its advanced-settings button's text in English at each press and its buffer sizes
// at each device change, past its translations; the content writes them in the language again.
TEST_F(AudioSettingsDialogTest, JucesEnglishPanelTextsAreWrittenInTheLanguage)
{
    NativeAudioSettingsDialog::NativeAudioLookAndFeel laf;
    auto wrapper = NativeAudioSettingsDialog::createContent(window.deviceManager, laf, nullptr);
    auto& content = *dynamic_cast<NativeAudioSettingsDialog::AudioSettingsContent*>(wrapper->content.get());
    juce::Component panel; // stands for JUCE's device panel, which owns the button
    juce::TextButton button;
    juce::ComboBox bufferSizes;
    bufferSizes.addItem("256 samples (5.8 ms)", 256);
    bufferSizes.addItem("512 samples (11.6 ms)", 512);
    bufferSizes.setSelectedId(512, juce::dontSendNotification);
    panel.addAndMakeVisible(button);
    panel.addAndMakeVisible(bufferSizes);
    content.deviceSelector->addAndMakeVisible(panel);

    auto& locale = LocaleManager::getInstance();
    locale.loadLocale("jp");
    const struct
    {
        const char* english;
        const char* key;
    } presses[] = {{"Hide advanced settings...", "juce_audio_hide_advanced"},
                   {"Show advanced settings...", "juce_audio_advanced"}};
    int height = 100;
    for (const auto& press : presses)
    {
        button.setButtonText(press.english);
        panel.setSize(400, height += 50);
        EXPECT_EQ(button.getButtonText(), locale.getString(press.key)) << press.english;
        EXPECT_NE(button.getButtonText(), press.english);
    }
    const auto wanted =
        locale.getString("juce_audio_buffer_samples").replace("{samples}", "512").replace("{ms}", "11.6");
    EXPECT_NE(wanted, "512 samples (11.6 ms)");
    EXPECT_EQ(bufferSizes.getItemText(1), wanted);
    EXPECT_EQ(bufferSizes.getText(), wanted); // the chosen size too
    EXPECT_EQ(bufferSizes.getSelectedId(), 512);
    // In a language that writes a decimal comma, the duration takes it.
    locale.loadLocale("de");
    bufferSizes.changeItemText(256, "256 samples (5.8 ms)");
    panel.setSize(400, height += 50);
    EXPECT_EQ(bufferSizes.getItemText(0), "256 Samples (5,8 ms)");
    locale.loadLocale("en");
    button.setButtonText("Hide advanced settings...");
    panel.setSize(400, height += 50);
    EXPECT_EQ(button.getButtonText(), "Hide advanced settings...");

    content.deviceSelector->removeChildComponent(&panel);
    NativeAudioSettingsDialog::applyLookAndFeelRecursively(wrapper.get(), nullptr);
}

// With nothing open (no output, the input muted) a device has no rate: JUCE writes "0 Hz" in the
// rate box (and leaves the buffer box empty); no rate is shown. A device's rate stays as written.
TEST_F(AudioSettingsDialogTest, ARateBoxShowsNoRateWhereTheDeviceRunsAtNone)
{
    NativeAudioSettingsDialog::NativeAudioLookAndFeel laf;
    auto wrapper = NativeAudioSettingsDialog::createContent(window.deviceManager, laf, nullptr);
    auto& content = *dynamic_cast<NativeAudioSettingsDialog::AudioSettingsContent*>(wrapper->content.get());
    juce::Component panel; // stands for JUCE's device panel
    juce::ComboBox rates;
    rates.addItem("44100 Hz", 44100);
    rates.addItem("48000 Hz", 48000);
    panel.addAndMakeVisible(rates);
    content.deviceSelector->addAndMakeVisible(panel);
    int height = 100;
    for (const auto& [written, shown] : {std::pair<const char*, const char*>{"0 Hz", ""}, {"48000 Hz", "48000 Hz"}})
    {
        rates.setText(written, juce::dontSendNotification);
        panel.setSize(400, height += 50);
        EXPECT_EQ(rates.getText(), shown) << written;
    }
    content.deviceSelector->removeChildComponent(&panel);
    NativeAudioSettingsDialog::applyLookAndFeelRecursively(wrapper.get(), nullptr);
}

TEST_F(AudioSettingsDialogTest, SecondOpenFrontsTheSameWindowAndLookAndFeel)
{
    open();
    auto* first = dialog.getComponent();
    auto* firstLook = lookAndFeel.get();
    const int windows = juce::Desktop::getInstance().getNumComponents();
    open();
    EXPECT_EQ(dialog.getComponent(), first);
    EXPECT_EQ(lookAndFeel.get(), firstLook);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), windows);
}

TEST_F(AudioSettingsDialogTest, ReopeningAClosedWindowBuildsANewLookAndFeelAndDropsTheOldLater)
{
    open();
    auto* first = dialog.getComponent();
    juce::WeakReference<juce::LookAndFeel> oldLook(lookAndFeel.get());
    first->setVisible(false); // dismissed, not yet deleted
    open();
    EXPECT_NE(dialog.getComponent(), nullptr);
    EXPECT_NE(lookAndFeel.get(), oldLook.get());
    EXPECT_NE(oldLook.get(), nullptr); // still alive while the old window's clean-up finishes
    pumpUntil([&] { return oldLook.get() == nullptr; }, 1000);
    EXPECT_EQ(oldLook.get(), nullptr);
}

TEST_F(AudioSettingsDialogTest, CleanupTwiceIsHarmless)
{
    lookAndFeel = std::make_unique<NativeAudioSettingsDialog::NativeAudioLookAndFeel>();
    juce::WeakReference<juce::LookAndFeel> held(lookAndFeel.get());
    NativeAudioSettingsDialog::cleanup(dialog, lookAndFeel);
    EXPECT_EQ(lookAndFeel, nullptr);
    EXPECT_NE(held.get(), nullptr);
    NativeAudioSettingsDialog::cleanup(dialog, lookAndFeel);
    pumpFor(150);
    EXPECT_NE(held.get(), nullptr);
    pumpUntil([&] { return held.get() == nullptr; }, 1000);
    EXPECT_EQ(held.get(), nullptr);

    open();
    juce::Component::SafePointer<juce::DialogWindow> window(dialog.getComponent());
    NativeAudioSettingsDialog::cleanup(dialog, lookAndFeel);
    EXPECT_EQ(window.getComponent(), nullptr);
    EXPECT_EQ(dialog.getComponent(), nullptr);
}

TEST_F(AudioSettingsDialogTest, MuteTargetReadsAndSetsTheToggle)
{
    window.muted = true;
    open();
    TargetRegistry registry(nullptr);
    auto ids = TYTopBarPanel::dialogTargetIds();
    ids.deviceSelector.clear();
    NativeAudioSettingsDialog::registerDemoTargets(registry, dialog.getComponent(), ids);
    EXPECT_TRUE(registry.hasTarget("tessaly.audioSettings.dialog"));
    EXPECT_TRUE(registry.hasTarget("tessaly.audioSettings.viewport"));
    EXPECT_FALSE(registry.hasTarget("tessaly.audioSettings.deviceSelector"));
    EXPECT_EQ(
        registry.getComponent("tessaly.audioSettings.outputDevice"),
        NativeAudioSettingsDialog::findChildByComponentId(dialog.getComponent(), "demo.nativeAudio.deviceSelector"));

    const auto id = "tessaly.audioSettings.muteInput";
    EXPECT_EQ(static_cast<double>(registry.getValue(id)), 1.0);
    const struct
    {
        double value;
        int clicks;
        bool after;
    } cases[] = {{1.0, 0, true}, {0.5, 1, false}, {0.5, 0, false}, {0.51, 1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        const int before = window.muteCalls;
        registry.setValue(id, c.value);
        pumpFor(10);
        EXPECT_EQ(window.muteCalls - before, c.clicks);
        EXPECT_EQ(window.muted, c.after);
        EXPECT_EQ(static_cast<double>(registry.getValue(id)), c.after ? 1.0 : 0.0);
    }

    NativeAudioSettingsDialog::cleanup(dialog, lookAndFeel);
    EXPECT_TRUE(registry.getValue(id).isVoid());
    const int callsBefore = window.muteCalls;
    registry.setValue(id, 0.0); // does nothing once the dialog is gone
    pumpFor(10);
    EXPECT_EQ(window.muteCalls, callsBefore);
}

TEST_F(AudioSettingsDialogTest, SearchIsPreOrderAndStartsAtTheRoot)
{
    juce::Component root, a, a1, b;
    root.setComponentID("x");
    root.addChildComponent(a);
    a.addChildComponent(a1);
    root.addChildComponent(b);
    a1.setComponentID("dup");
    b.setComponentID("dup");
    EXPECT_EQ(NativeAudioSettingsDialog::findChildByComponentId(&root, "x"), &root);
    EXPECT_EQ(NativeAudioSettingsDialog::findChildByComponentId(&root, "dup"), &a1);
    EXPECT_EQ(NativeAudioSettingsDialog::findChildByComponentId(&root, "none"), nullptr);
    EXPECT_EQ(NativeAudioSettingsDialog::findChildByComponentId(nullptr, "x"), nullptr);
}

TEST_F(AudioSettingsDialogTest, TopBarOpensTheDialogOnlyWhileAttachedAndRegistersItsTargets)
{
    TargetRegistry registry(nullptr);
    juce::Component host;
    host.setSize(960, 600);
    TYTopBarPanel bar;
    int openings = 0;
    bar.onAudioSettingsOpening = [&] { ++openings; };
    bar.registerDemoTargets(registry);
    bar.handleNativeAudioSettingsClick(); // no parent
    EXPECT_EQ(openings, 0);
    EXPECT_EQ(bar.audioSettingsDialog.getComponent(), nullptr);

    host.addAndMakeVisible(bar);
    bar.setBounds(0, 0, 960, 60);
    bar.handleNativeAudioSettingsClick();
    EXPECT_EQ(openings, 1);
    ASSERT_NE(bar.audioSettingsDialog.getComponent(), nullptr);
    EXPECT_TRUE(registry.hasTarget("tessaly.audioSettings.muteInput"));
    EXPECT_TRUE(registry.hasTarget("tessaly.button.audioSettings"));

    // Without a standalone window (the plug-in) the action only tells the owner.
    NativeAudioSettingsDialog::cleanup(bar.audioSettingsDialog, bar.audioSettingsLookAndFeel);
    StandaloneAudioAccess::current() = nullptr;
    bar.handleNativeAudioSettingsClick();
    StandaloneAudioAccess::current() = &window;
    EXPECT_EQ(openings, 2);
    EXPECT_EQ(bar.audioSettingsDialog.getComponent(), nullptr);
}
} // namespace
