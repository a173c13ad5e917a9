// The compact audio settings: the header geometry with and without the mute row, the card and the
// separator in both modes, the mute toggle through the standalone window (without a second mute
// when the window reports back, reports from other threads and after the panel is gone), the
// device selector on a real device manager with its choosers' targets, and the plug-in form.

#include "processor/ProcessorModels.h"
#include "onboarding/CompactAudioSettingsPanel.h"

#include "common/MobileDemoTargetIds.h"
#include "onboarding/SilentAudioDeviceType.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/demo/TargetRegistry.h"

#include <thread>

namespace
{
using namespace tessaly::test;

using Panel = CompactAudioSettingsPanel;

// The panel is not a fixture member, because what it becomes depends on the wrapper type and the
// window link in force when it is built. Tests set those up first and then call makePanel().
class CompactAudioSettingsPanelTest : public OnboardingPanelTest
{
protected:
    std::unique_ptr<Panel> makePanel(int width = 340, int height = 560)
    {
        auto panel = std::make_unique<Panel>(processor->models().parameters);
        panel->setBounds(0, 0, width, height);
        return panel;
    }
};

TEST_F(CompactAudioSettingsPanelTest, TheHeaderRowTheToggleAndTheViewportFollowThePanelSize)
{
    struct Case
    {
        bool plugin;
        int width, height;
        // For the plug-in form the toggle rectangle is left empty and is not compared, since the
        // toggle is not in the panel there.
        juce::Rectangle<int> close, title, toggle, viewport;
    };
    // With 12 px margins the rows are 340 - 24 = 316 wide. The title ends at 298, 2 px before the
    // button at 300. The toggle row ends at 92, and 8 px further down the viewport starts at 100
    // and runs to 560 - 12 = 548. Without the toggle the viewport moves up to 62 and gains the 38
    // px.
    const std::vector<Case> cases{
        // Full header: the close button is 26x34 and ends 2 px inside the inner right edge (W - 14).
        {false, 340, 560, {300, 14, 26, 34}, {12, 12, 286, 38}, {12, 62, 316, 30}, {12, 100, 316, 448}},
        {true, 340, 560, {300, 14, 26, 34}, {12, 12, 286, 38}, {}, {12, 62, 316, 486}},
        // A header that does not fit: the button shrinks to nothing, the rows to what is left.
        {false, 30, 40, {14, 14, 2, 12}, {12, 12, 0, 16}, {12, 28, 6, 0}, {12, 28, 6, 0}},
    };
    for (const auto& c : cases)
    {
        // Declared before the panel, so the plug-in wrapper type is in force while the panel is
        // built and until after it is destroyed.
        std::unique_ptr<ScopedWrapperType> wrapper;
        if (c.plugin)
            wrapper = std::make_unique<ScopedWrapperType>(juce::AudioProcessor::wrapperType_VST3);
        auto panel = makePanel(c.width, c.height);
        const auto where = juce::String(c.width) + "x" + juce::String(c.height) + (c.plugin ? " plug-in" : "");
        EXPECT_EQ(panel->isPluginForm(), c.plugin);
        EXPECT_EQ(panel->getCloseButton().getBounds(), c.close) << where;
        EXPECT_EQ(panel->getCloseButton().getRight(), c.width - 14) << where;
        EXPECT_EQ(panel->getTitleLabel().getBounds(), c.title) << where;
        EXPECT_EQ(panel->getViewport().getBounds(), c.viewport) << where;
        // In the plug-in form the toggle still exists as a member but has no parent, so it is
        // neither shown nor laid out.
        EXPECT_EQ(panel->muteInputToggle.getParentComponent() != nullptr, !c.plugin) << where;
        if (!c.plugin)
        {
            EXPECT_EQ(panel->muteInputToggle.getBounds(), c.toggle) << where;
        }
        EXPECT_EQ(panel->getTitleLabel().getText(), "Audio Settings");
    }
}

TEST_F(CompactAudioSettingsPanelTest, EmbeddedTheCardAndOutlineGoButTheSeparatorAtFiftyStays)
{
    auto panel = makePanel();
    for (const bool embedded : {false, true})
    {
        // The same panel is switched over, so the second pass also shows that the card drawn in
        // the first one really goes away.
        panel->setEmbeddedMode(embedded);
        const auto image = render(*panel);
        const auto where = embedded ? "embedded" : "card";
        EXPECT_EQ(panel->getBackground().isVisible(), !embedded) << where;
        EXPECT_GT(image.getPixelAt(170, Panel::separatorY).getAlpha(), 0) << where;
        // The pixel 4 px lower shows what lies behind the separator. The line has to differ from
        // it, or the card alone would satisfy the alpha check above.
        EXPECT_NE(argbAt(image, 170, Panel::separatorY), argbAt(image, 170, Panel::separatorY + 4)) << where;
        if (embedded)
        {
            EXPECT_EQ(image.getPixelAt(170, Panel::separatorY + 4).getAlpha(), 0) << "no card behind the rows";
            EXPECT_EQ(image.getPixelAt(0, 280).getAlpha(), 0) << "no outline";
        }
        else
        {
            EXPECT_GT(image.getPixelAt(0, 280).getAlpha(), 0) << "the outline";
        }
    }
}

TEST_F(CompactAudioSettingsPanelTest, TheToggleMutesThroughTheWindowAndFollowsItsReports)
{
    FakeStandaloneWindowLink window;
    window.muted = true;
    // The link must be installed before the panel is built, because the panel registers as a
    // listener and reads the mute flag at construction. The panel is declared last, so it also
    // goes before the link and the window.
    const StandaloneWindowLink::Scoped installed(window);
    auto panel = makePanel();
    ASSERT_EQ(window.listeners.size(), 1u);
    EXPECT_TRUE(panel->muteInputToggle.getToggleState()) << "the toggle starts from the window's flag";

    // The toggle starts on, so the click asks for false. The window then reports the new state
    // back, and a toggle that treated that report as a click would add a second request.
    click(panel->muteInputToggle);
    EXPECT_EQ(window.muteRequests, std::vector<bool>{false});
    EXPECT_FALSE(window.muted);
    EXPECT_FALSE(panel->muteInputToggle.getToggleState()) << "the window's report changes nothing more";

    window.setInputMuted(true); // muted elsewhere (the top bar, the Options dialog)
    EXPECT_TRUE(panel->muteInputToggle.getToggleState());
    // The window records its own setInputMuted() call as a request, so two is the click plus the
    // call above. A third would mean the panel had answered the report with a mute action.
    EXPECT_EQ(window.muteRequests.size(), 2u) << "the report does not run the mute action again";

    // The join guarantees that the report has been delivered before the next check. A toggle that
    // is still on therefore means the change is waiting for the message thread, not that the other
    // thread was slow.
    std::thread([&window] { window.listeners.front()->muteInputStateChanged(false); }).join();
    EXPECT_TRUE(panel->muteInputToggle.getToggleState()) << "a report from another thread is posted";
    pumpFor(20);
    EXPECT_FALSE(panel->muteInputToggle.getToggleState());
    EXPECT_EQ(window.muteRequests.size(), 2u);

    // The pointer is used only while the panel is alive: the thread is joined before the reset.
    // What outlives the panel is the posted update alone, which must not touch the deleted toggle.
    auto* listener = window.listeners.front();
    std::thread([listener] { listener->muteInputStateChanged(true); }).join();
    panel.reset();
    EXPECT_TRUE(window.listeners.empty()) << "the panel leaves the window's list";
    pumpFor(20); // the report posted before the panel went finds nothing
}

TEST_F(CompactAudioSettingsPanelTest, TheStandaloneFormHostsTheSelectorAndThePluginFormNothing)
{
    FakeStandaloneWindowLink window;
    // The silent device type goes into the manager before any panel is built, so the selector has
    // a device to list without depending on the machine's audio hardware.
    SilentAudioDeviceType::installInto(window.deviceManager);
    const StandaloneWindowLink::Scoped installed(window);
    // One registry serves both passes. The plug-in panel registers the same ids again, and its
    // entries must take the place of those left by the first panel, which is gone by then.
    TargetRegistry registry{nullptr};
    namespace C = MobileDemoTargetIds::Control;

    for (const bool plugin : {false, true})
    {
        std::unique_ptr<ScopedWrapperType> wrapper;
        if (plugin)
            wrapper = std::make_unique<ScopedWrapperType>(juce::AudioProcessor::wrapperType_VST3);
        auto panel = makePanel();
        pumpFor(20);
        auto* selector = panel->getDeviceSelector();
        // A window link is installed in both passes, yet the plug-in form does not join its list.
        // Zero there also shows that the first pass's panel has left it.
        EXPECT_EQ(window.listeners.size(), plugin ? 0u : 1u);
        EXPECT_EQ(panel->getViewport().getViewedComponent(), selector);
        if (plugin)
        {
            EXPECT_EQ(selector, nullptr);
            // The toggle has no parent here, but it can still be clicked directly, and even then
            // no request may reach the window.
            click(panel->muteInputToggle);
            EXPECT_TRUE(window.muteRequests.empty()) << "the plug-in mutes nothing";
        }
        else
        {
            ASSERT_NE(selector, nullptr);
            // The rows are 340 - 2 x 12 = 316 wide, and 316 - 16 = 300.
            EXPECT_EQ(selector->getWidth(), 300) << "16 px narrower than the rows (JUCE sets its own height)";
            auto& look = selector->getLookAndFeel();
            EXPECT_NE(dynamic_cast<Panel::CompactAudioLookAndFeel*>(&look), nullptr);
            juce::Array<juce::Component*> all;
            AudioSettingsTargets::collectDescendants(selector, all);
            int boxes = 0;
            for (auto* component : all)
            {
                // A component without a look of its own inherits its parent's, so this fails only
                // where a descendant was given a different one.
                EXPECT_EQ(&component->getLookAndFeel(), &look) << "every descendant takes the panel's look";
                if (auto* box = dynamic_cast<juce::ComboBox*>(component))
                {
                    ++boxes;
                    EXPECT_EQ(box->findColour(juce::ComboBox::backgroundColourId),
                              TemplateConstantsV2::CorePalette::DARK_PURPLE_BLACK);
                }
            }
            EXPECT_GE(boxes, 4) << "devices, rate and buffer size on the silent device";
        }

        // Both forms register the same ids, so a lookup finds a component whether or not there are
        // choosers to point at.
        panel->registerDemoTargets(registry, AudioSettingsTargets::simpleIds());
        for (const auto& id : {C::audioSettingsOutputDevice, C::audioSettingsInputDevice, C::audioSettingsSampleRate,
                               C::audioSettingsBufferSize})
        {
            auto* component = registry.getComponent(id);
            ASSERT_NE(component, nullptr) << id;
            if (plugin)
                EXPECT_EQ(component, panel.get()) << id << ": the choosers point at the panel";
            else
                EXPECT_NE(dynamic_cast<juce::ComboBox*>(component), nullptr) << id;
        }
    }
}
TEST_F(CompactAudioSettingsPanelTest, TheBufferSizesAndTheTestDevicesChannelsReadInTheLanguage)
{
    FakeStandaloneWindowLink window;
    SilentAudioDeviceType::installInto(window.deviceManager);
    const StandaloneWindowLink::Scoped installed(window);
    auto& locale = LocaleManager::getInstance();
    for (const char* language : {"fr", "de", "ru"})
    {
        SCOPED_TRACE(language);
        // The language is loaded before the panel is built, so the selector and the device texts
        // are produced in it from the start.
        locale.loadLocale(language);
        auto panel = makePanel();
        pumpFor(20);
        // The buffer sizes are the list whose entries end in milliseconds.
        juce::Array<juce::Component*> all;
        AudioSettingsTargets::collectDescendants(panel->getDeviceSelector(), all);
        juce::ComboBox* sizes = nullptr;
        for (auto* component : all)
            if (auto* box = dynamic_cast<juce::ComboBox*>(component); box != nullptr && box->getNumItems() > 0)
                if (box->getItemText(0).endsWith("ms)") || box->getItemText(0).endsWith(juce::String::fromUTF8("мс)")))
                    sizes = box;
        // If no list matched, the loop below would have nothing to read, so the test stops here.
        ASSERT_NE(sizes, nullptr);
        ASSERT_GT(sizes->getNumItems(), 0);
        const auto written = locale.getString("juce_audio_buffer_samples");
        for (int i = 0; i < sizes->getNumItems(); ++i)
        {
            const auto item = sizes->getItemText(i);
            // This catches the English wording and also a {samples} placeholder that was never
            // filled in.
            EXPECT_FALSE(item.contains("samples")) << item;
            // What is searched for is the fixed text between the two placeholders. A pattern of
            // the form "{samples} abc ({ms} x)" gives " abc (", which every entry must contain
            // whatever its numbers are.
            EXPECT_TRUE(item.contains(
                written.fromFirstOccurrenceOf("{samples}", false, false).upToFirstOccurrenceOf("{ms}", false, false)))
                << item;
        }
        // A combo box keeps its displayed text apart from its items, so rewriting the items alone
        // could leave the old wording on show.
        EXPECT_EQ(sizes->getText(), sizes->getItemText(sizes->getSelectedItemIndex()));

        auto* device = window.deviceManager.getCurrentAudioDevice();
        ASSERT_NE(device, nullptr);
        const auto output = locale.getString("test_device_output_channel");
        // Channel numbers are counted from 1 and put into the translated pattern, and the silent
        // device has exactly two outputs.
        EXPECT_EQ(device->getOutputChannelNames(),
                  juce::StringArray(output.replace("{number}", "1"), output.replace("{number}", "2")));
        EXPECT_FALSE(device->getInputChannelNames().joinIntoString(" ").contains("Input"));
    }
    // The locale is shared by the whole process, so English is put back for the tests that follow.
    locale.loadLocale("en");
}

TEST_F(CompactAudioSettingsPanelTest, TheSelectorLookDrawsMenuItemsAndGroupTitlesItsOwnWay)
{
    Panel::CompactAudioLookAndFeel look;
    const auto primary = TemplateConstantsV2::Text::PRIMARY;
    // Returns the highest alpha among the pixels that have the primary text colour, ignoring alpha
    // in the comparison, or 0 if there are none. Glyph edges are partly transparent, so the
    // maximum stands for a fully covered pixel.
    const auto strongestText = [&primary](const juce::Image& image) {
        int alpha = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto p = image.getPixelAt(x, y);
                    p.withAlpha((juce::uint8) 255) == primary.withAlpha((juce::uint8) 255))
                    alpha = std::max(alpha, (int) p.getAlpha());
        return alpha;
    };
    // Every item is drawn as ticked, with no separator, submenu, shortcut or icon. That is what
    // gives the empty label below its meaning: a drawn tick would be the only thing in the text
    // colour.
    const auto item = [&look](bool active, bool highlighted, const juce::String& label) {
        return paintInto(200, 24, [&](juce::Graphics& g) {
            look.drawPopupMenuItem(g, {0, 0, 200, 24}, false, active, highlighted, true, false, label, {}, nullptr,
                                   nullptr);
        });
    };

    const auto highlighted = item(true, true, "in 1");
    // The sample lies close to the corner, clear of the label, so a highlight drawn only behind
    // the text would fail.
    EXPECT_EQ(highlighted.getPixelAt(2, 2), TemplateConstantsV2::CorePalette::ACCENT_PINK)
        << "the whole item is filled";
    EXPECT_EQ(strongestText(item(true, false, "in 1")), 255);
    // Half of 255 is 127.5, so 128 allows for rounding up.
    EXPECT_LE(strongestText(item(false, false, "in 1")), 128) << "a disabled item at half alpha";
    EXPECT_TRUE(sameImage(item(true, false, "in 1"), item(true, false, "IN 1"))) << "drawn in upper case";
    EXPECT_EQ(strongestText(item(true, false, "")), 0) << "no tick is drawn";

    // A group title cuts a gap into the outline's top edge, measured in the plain font.
    juce::GroupComponent group;
    const auto titled = paintInto(200, 80, [&](juce::Graphics& g) {
        look.drawGroupComponentOutline(g, 200, 80, "Output", juce::Justification::left, group);
    });
    // The gap starts 5 px in and is as wide as the text plus 8, with 4 more pixels to its end. A
    // title 41 px wide would give 5 + 49 + 4 = 58.
    const int gapEnd = 5 + juce::roundToInt(juce::Font(14.0f).getStringWidthFloat("Output") + 8.0f) + 4;
    // The samples are taken 2 px before and 3 px after the computed end, so a blended pixel at the
    // edge itself does not matter.
    EXPECT_EQ(titled.getPixelAt(gapEnd - 2, 7), TemplateConstantsV2::DialogOverlay::BACKGROUND);
    EXPECT_NE(titled.getPixelAt(gapEnd + 3, 7), TemplateConstantsV2::DialogOverlay::BACKGROUND);
    // A fully transparent pixel would also differ from the background colour, so the alpha check
    // is what proves that a line is there.
    EXPECT_GT(titled.getPixelAt(gapEnd + 3, 7).getAlpha(), 0) << "the outline resumes after the gap";
}
} // namespace
