// The top bar: one strip per tab, the active-device line (where it is drawn, how it is cut, what
// it says for a remote device, repaints), its click area, the devices-view flag and the
// re-registration of targets, and calls from another thread.

#include "mobile/MobileTopBarPanel.h"
#include "tests/mobile/shell/MobileShellTestSupport.h"
#include "tests/ui/KitTestSupport.h"

#include "common/MobileDemoTargetIds.h"
#include "ui/theme/ThemeContrast.h"

#include <thread>

using namespace tessaly::test;

namespace
{
using TopBarPanelTest = ShellRig;
using Tab = MobileTabBarComponent::Tab;

// The parent is declared before the bar, so the bar is destroyed first and leaves a parent that
// still exists.
struct TopBarRig
{
    explicit TopBarRig(ShellRig& rig) : bar(rig.processor.models())
    {
        parent.addAndMakeVisible(bar);
        bar.setBounds(0, 0, 390, 88);
        bar.onDevicesToggled = [this] { ++devicesToggled; };
    }
    juce::Component parent;
    MobileTopBarPanel bar;
    int devicesToggled = 0;
};
} // namespace

TEST_F(TopBarPanelTest, OneStripPerTabAndTheDeviceLineOnlyOnHomeAndSound)
{
    TopBarRig rig(*this);
    auto& bar = rig.bar;
    // A name has to be set first: without one the line stays hidden on Home and Sound as well, and
    // the cases below could not tell the tabs apart.
    bar.setActiveDeviceName("Studio", true);
    // Tab 4 is past the last tab and has no strip; the null pointer matches none of the four, so
    // all of them must be hidden.
    const struct
    {
        int tab;
        juce::Component* strip;
        bool deviceLine;
    } cases[] = {
        {Tab::Home, bar.getHomeStrip(), true},
        {Tab::Library, bar.getLibraryStrip(), false},
        {Tab::Search, bar.getSearchStrip(), false},
        {Tab::Sound, bar.getSoundStrip(), true},
        {4, nullptr, false},
    };
    for (const auto& c : cases)
    {
        bar.setActiveTab(c.tab);
        for (juce::Component* strip : {(juce::Component*) bar.getHomeStrip(), (juce::Component*) bar.getLibraryStrip(),
                                       (juce::Component*) bar.getSearchStrip(), (juce::Component*) bar.getSoundStrip()})
            EXPECT_EQ(strip->isVisible(), strip == c.strip) << "tab " << (int) c.tab;
        if (c.strip != nullptr)
        {
            // A margin of 4 on each side of the 390 by 88 bar: 390 - 8 = 382 and 88 - 8 = 80.
            EXPECT_EQ(c.strip->getBounds(), juce::Rectangle<int>(4, 4, 382, 80));
        }
        EXPECT_EQ(bar.getActiveDeviceLinkArea().isVisible(), c.deviceLine) << "tab " << (int) c.tab;
        if (!c.deviceLine)
        {
            // Hiding is not enough: the bounds are emptied too, so no stale area from the previous
            // tab remains.
            EXPECT_EQ(bar.getActiveDeviceLinkArea().getBounds(), juce::Rectangle<int>()) << "tab " << (int) c.tab;
        }
    }

    bar.setActiveTab(Tab::Home);
    const auto title = bar.getHomeStrip()->titleArea;
    const auto link = bar.getActiveDeviceLinkArea().getBounds();
    // The title area is in the strip's coordinates and the link in the bar's, hence the strip's
    // own offset of 4 in both sums. Within the title area the line sits 4 in and 43 down.
    EXPECT_EQ(link.getPosition(), juce::Point<int>(4 + title.getX() + 4, 4 + title.getY() + 43));
    EXPECT_EQ(link.getHeight(), 16);
    EXPECT_LT(link.getWidth(), title.getWidth() - 4) << "a short name keeps its own width";

    bar.setActiveDeviceName(juce::String::repeatedString("Very long device name ", 8), true);
    // The line starts 4 inside the title area, so the room left for it is the area's width less 4.
    EXPECT_EQ(bar.getActiveDeviceLinkArea().getWidth(), title.getWidth() - 4) << "cut to the title area";
    bar.setActiveTab(Tab::Sound);
    // On Sound the limit comes from that strip's own link area, less 2. The name was set on Home,
    // so the switch of tab has to cut it again for the new room.
    EXPECT_EQ(bar.getActiveDeviceLinkArea().getWidth(), bar.getSoundStrip()->deviceLinkArea.getWidth() - 2);

    bar.setActiveDeviceName({}, true);
    EXPECT_FALSE(bar.getActiveDeviceLinkArea().isVisible()) << "no name, no line";
}

TEST_F(TopBarPanelTest, DeviceNamesRepaintOnlyOnChangeAndRemoteDevicesAreMarked)
{
    TopBarRig rig(*this);
    auto& bar = rig.bar;
    bar.setActiveDeviceName("Kitchen", true);
    // Counted from here, since setting the first name may itself have repainted.
    const int repaints = bar.getDeviceRepaints();
    bar.setActiveDeviceName("Kitchen", true);
    EXPECT_EQ(bar.getDeviceRepaints(), repaints) << "the same name twice does not repaint";
    EXPECT_EQ(bar.getActiveDeviceText(), "Kitchen");
    // The colour tells a local device from a remote one: pink here, the accent below. Both go
    // through readableText and must keep a contrast of at least 4.5 to 1 on the dark background.
    EXPECT_EQ(bar.getActiveDeviceColour(), Theme::readableText(TemplateConstantsV2::MobileUI::PINK_GRAD_1));
    EXPECT_GE(Theme::contrastRatio(bar.getActiveDeviceColour(), TemplateConstantsV2::CorePalette::DARK_BG), 4.5);

    // The name is unchanged but the local flag is not, and that alone is a change: exactly one
    // repaint.
    bar.setActiveDeviceName("Kitchen", false);
    EXPECT_EQ(bar.getDeviceRepaints(), repaints + 1);
    // Two spaces part the name from the translated suffix, so the expected text is built from the
    // loaded locale and not written out.
    const auto remote = "Kitchen  " + LocaleManager::getInstance().getString("mobilehero_remote_suffix");
    EXPECT_EQ(bar.getActiveDeviceText(), remote);
    EXPECT_EQ(bar.getActiveDeviceColour(), Theme::readableText(TemplateConstantsV2::Text::ACCENT));
    EXPECT_GE(Theme::contrastRatio(bar.getActiveDeviceColour(), TemplateConstantsV2::CorePalette::DARK_BG), 4.5);
    EXPECT_EQ(bar.getHomeStrip()->subtitleLabel.getText(), remote) << "kept as the home strip's hidden subtitle";
    EXPECT_FALSE(bar.getHomeStrip()->subtitleLabel.isVisible());

    auto& link = bar.getActiveDeviceLinkArea();
    // Right-click and control-click are ignored on the link. An event with no modifiers counts as
    // a plain click and reports once.
    link.mouseUp(mouseAt(link, {2, 2}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    link.mouseUp(mouseAt(link, {2, 2}, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ(rig.devicesToggled, 0);
    link.mouseUp(mouseAt(link, {2, 2}, juce::ModifierKeys()));
    EXPECT_EQ(rig.devicesToggled, 1);

    // The link's bounds are in the bar's coordinates, the same as those of the rendered image, so
    // they can be searched as they stand.
    const auto image = render(bar);
    EXPECT_TRUE(containsColour(image, link.getBounds(), bar.getActiveDeviceColour()))
        << "the remote line is drawn in its colour";
}

TEST_F(TopBarPanelTest, DevicesViewFlagAndTargetRegistration)
{
    TopBarRig rig(*this);
    auto& bar = rig.bar;
    bar.registerDemoTargets(registry);
    EXPECT_TRUE(registry.hasTarget(MobileDemoTargetIds::Panel::topBar));
    EXPECT_FALSE(registry.hasTarget(MobileDemoTargetIds::Button::bypass)) << "the sound strip is not shown yet";

    // The devices view adds or removes the back button, so its target has to be registered anew,
    // but only when the flag really changes.
    const int before = bar.getRegistrationCount();
    bar.setDevicesOverlayVisible(true);
    bar.setDevicesOverlayVisible(true);
    EXPECT_EQ(bar.getRegistrationCount(), before + 1) << "the same flag twice re-registers once";
    EXPECT_TRUE(bar.getHomeStrip()->isBackButtonVisible());
    EXPECT_TRUE(registry.hasTarget(MobileDemoTargetIds::Button::topBarBack));

    // The tab switch registers again by itself, which is how the bypass target appears without
    // another call to registerDemoTargets.
    bar.setActiveTab(Tab::Sound);
    EXPECT_FALSE(bar.isDevicesOverlayVisible()) << "a tab switch ends the devices view";
    EXPECT_TRUE(registry.hasTarget(MobileDemoTargetIds::Button::bypass));
    // Off the Home tab the flag still lights the home strip's devices button, although that strip
    // is hidden; only the back button depends on the tab.
    bar.setDevicesOverlayVisible(true);
    EXPECT_TRUE(bar.getHomeStrip()->devicesButton->getToggleState());
    EXPECT_FALSE(bar.getHomeStrip()->isBackButtonVisible()) << "no back button off the Home tab";
    bar.setActiveTab(Tab::Library);
    EXPECT_FALSE(bar.getHomeStrip()->devicesButton->getToggleState());
    // Registering adds and replaces but does not remove, so hasTarget may be true for a button
    // whose strip is hidden.
    EXPECT_TRUE(registry.hasTarget(MobileDemoTargetIds::Button::bypass)) << "left registered until replaced";

    // Changing the mode also registers again, since each mode has its own set of buttons.
    bar.setLibraryActionMode(MobileTopBarHomeSearchComponent::ActionMode::SearchFilterMore);
    EXPECT_TRUE(registry.hasTarget(MobileDemoTargetIds::Button::libraryMore));
    EXPECT_FALSE(bar.getLibraryFilterActionScreenBounds().isEmpty());
    bar.setActiveTab(Tab::Home);
    // A caller that places something beside the filter button must expect an empty rectangle
    // whenever the Library strip is not shown.
    EXPECT_TRUE(bar.getLibraryFilterActionScreenBounds().isEmpty()) << "hidden with its strip";
}

TEST_F(TopBarPanelTest, CallsFromAnotherThreadArePostedAndDroppedOnceTheBarIsGone)
{
    // Held by pointer, so that the bar can be destroyed in the middle of the test.
    auto rig = std::make_unique<TopBarRig>(*this);
    // The join blocks the message thread until the calls have returned, so nothing they posted can
    // have run before the next check.
    std::thread([&] {
        rig->bar.setActiveDeviceName("Den", false);
        rig->bar.setSoundCardTitle("Crossfeed");
    }).join();
    EXPECT_TRUE(rig->bar.getActiveDeviceName().isEmpty()) << "posted, not applied on the calling thread";
    EXPECT_TRUE(pumpUntil([&] { return rig->bar.getActiveDeviceName() == "Den"; }, 2000));
    EXPECT_TRUE(pumpUntil([&] { return rig->bar.getSoundStrip()->getCardTitle() == "Crossfeed"; }, 2000));

    // Here the bar goes before any message is pumped, so the posted call is still waiting and
    // comes up during pumpFor with its bar gone. No expectation follows: the test passes if that
    // call does nothing and nothing crashes.
    std::thread([&] { rig->bar.setActiveDeviceName("Later", true); }).join();
    rig.reset();
    pumpFor(20);
}
