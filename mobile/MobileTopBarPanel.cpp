/*
 * Builds one strip for each of the four tabs and joins their buttons to the callbacks of the bar.
 * A tab change runs through setActiveTab, which hides the strips, shows one, lays it out and then
 * places the click area of the device line from the rectangle that strip left free. Painting and
 * clicking both take their place from computeActiveDeviceLinkBounds, so the words and the area
 * that takes the press coincide. Once a registry has been handed over, a change of tab, overlay or
 * library buttons registers the targets again.
 */
#include "mobile/MobileTopBarPanel.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/SvgIcon.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>

namespace
{
// Looks the key up on every call, so whoever stores the result must ask again after a language
// change, as localeChanged does for the titles.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

const char* const laptopSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M4 5h16a1 1 0 0 1 1 1v10H3V6a1 1 0 0 1 1-1zm1 2v7h14V7zM1 17h22v1a2 2 0 0 1-2 2H3a2 2 0 0 1-2-2z"/></svg>)";
const char* const speakerPhoneSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M9 9h6a1 1 0 0 1 1 1v11a1 1 0 0 1-1 1H9a1 1 0 0 1-1-1V10a1 1 0 0 1 1-1zm3 7.5a1.5 1.5 0 1 0 0 3 1.5 1.5 0 0 0 0-3zM12 3a8 8 0 0 1 6.4 3.2l-1.2.9A6.5 6.5 0 0 0 12 4.5a6.5 6.5 0 0 0-5.2 2.6l-1.2-.9A8 8 0 0 1 12 3z"/></svg>)";

// The link's width is measured with the font that also draws it. With two different fonts the
// words would be cut, or the click area would end beside them.
const juce::Font deviceFont()
{
    return juce::Font(14.0f, juce::Font::plain);
}

// The language refresh of every top bar shares one guard, so a bar that relabels itself never
// runs its refresh again from inside.
bool localeRefreshRunning = false;

// Makes a function that reads the owner's callback when it runs, not when it is made. The
// constructor can therefore wire the strips before the root panel has installed anything, a
// callback may be replaced later, and a press with an unset callback does nothing. The owner is
// held by bare pointer, so the result must not run after the owner is gone.
template <typename Owner, typename... Args>
std::function<void(Args...)> forward(Owner& owner, std::function<void(Args...)> Owner::*callback)
{
    return [owner = &owner, callback](Args... args) {
        if (owner->*callback)
            (owner->*callback)(args...);
    };
}
} // namespace

// Right clicks and Ctrl clicks are ignored. JUCE sends the release to the component that took the
// press and the position is not tested, so a press that began on the link counts even when it ends
// outside.
void MobileTopBarPanel::ActiveDeviceLinkArea::mouseUp(const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu() || event.mods.isCtrlDown())
        return;
    if (onClick)
        onClick();
}

MobileTopBarPanel::MobileTopBarPanel(ProcessorModels& modelsToUse) : models(modelsToUse)
{
    borderThickness = 1.4f;
    useMobileBacking = true;
    activeDeviceLinkArea.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    rebuildDeviceIcons();

    using Bar = MobileTopBarPanel;
    homeStrip = std::make_unique<MobileTopBarHomeSearchComponent>(text("mobile_topbar_home"));
    homeStrip->setDevicesButtonVisible(true);
    // The back button appears on Home while the devices overlay is open, so it reports the same
    // toggle as the devices button.
    homeStrip->onBack = forward(*this, &Bar::onDevicesToggled);
    homeStrip->onDevices = forward(*this, &Bar::onDevicesToggled);
    homeStrip->onLearn = forward(*this, &Bar::onLearnRequested);
    homeStrip->onAccount = forward(*this, &Bar::onAccountRequested);
    addAndMakeVisible(*homeStrip);

    libraryStrip = std::make_unique<MobileTopBarHomeSearchComponent>(text("mobile_topbar_library"));
    libraryStrip->setLearnButtonVisible(false);
    libraryStrip->onBack = forward(*this, &Bar::onLibraryBack);
    libraryStrip->onLearn = forward(*this, &Bar::onLearnRequested);
    libraryStrip->onAccount = forward(*this, &Bar::onAccountRequested);
    libraryStrip->onSearchOpened = forward(*this, &Bar::onLibrarySearchOpened);
    libraryStrip->onSearchQueryChanged = forward(*this, &Bar::onLibrarySearchChanged);
    libraryStrip->onSearchDismissed = forward(*this, &Bar::onLibrarySearchDismissed);
    libraryStrip->onFilterSort = forward(*this, &Bar::onLibraryFilterSort);
    libraryStrip->onMore = forward(*this, &Bar::onLibraryMore);
    // Added hidden, as are the Search and Sound strips; setActiveTab below settles which one is
    // seen.
    addChildComponent(*libraryStrip);

    searchStrip = std::make_unique<MobileTopBarHomeSearchComponent>(text("mobile_topbar_search"));
    searchStrip->setSearchPinned(true);
    searchStrip->setSubtitle(text("dsppage_search_source_local_library"));
    searchStrip->onAccount = forward(*this, &Bar::onAccountRequested);
    searchStrip->onSearchQueryChanged = forward(*this, &Bar::onSearchQueryChanged);
    searchStrip->onSearchDismissed = forward(*this, &Bar::onSearchDismissed);
    addChildComponent(*searchStrip);

    soundStrip = std::make_unique<MobileTopBarSoundComponent>(models.view());
    soundStrip->followProfiles(true);
    soundStrip->onHearingTest = forward(*this, &Bar::onHearingTestRequested);
    soundStrip->onSetup = forward(*this, &Bar::onOnboardingRequested);
    soundStrip->onAccount = forward(*this, &Bar::onAccountRequested);
    soundStrip->onPresetClicked = forward(*this, &Bar::onPresetsRequested);
    soundStrip->onProfileSlotClicked = forward(*this, &Bar::onProfileSlotRequested);
    addChildComponent(*soundStrip);

    activeDeviceLinkArea.onClick = forward(*this, &Bar::onDevicesToggled);
    addChildComponent(activeDeviceLinkArea);

    // Has to follow the creation of the strips, which it uses without a null test. No registry is
    // known yet, so its re-registration does nothing here.
    setActiveTab(MobileTabBarComponent::Home);
    // Listening starts before the texts are read once more, so a language change that came while
    // the strips were being built is still taken up.
    LocaleManager::getInstance().addLocaleListener(this);
    localeChanged();
}

MobileTopBarPanel::~MobileTopBarPanel()
{
    // No language change may reach the bar once its strips begin to go.
    LocaleManager::getInstance().removeLocaleListener(this);
    // The functions set in the constructor hold a bare pointer to this bar, so they are taken out
    // while the strips still exist.
    for (auto* strip : {homeStrip.get(), libraryStrip.get(), searchStrip.get()})
    {
        strip->onBack = nullptr;
        strip->onDevices = nullptr;
        strip->onLearn = nullptr;
        strip->onAccount = nullptr;
        strip->onSearchOpened = nullptr;
        strip->onSearchQueryChanged = nullptr;
        strip->onSearchDismissed = nullptr;
        strip->onFilterSort = nullptr;
        strip->onMore = nullptr;
    }
    soundStrip->onHearingTest = nullptr;
    soundStrip->onSetup = nullptr;
    soundStrip->onAccount = nullptr;
    soundStrip->onPresetClicked = nullptr;
    soundStrip->onProfileSlotClicked = nullptr;
    activeDeviceLinkArea.onClick = nullptr;
}

// Gives null for the Sound tab, whose strip has another type, and for unknown values. Callers
// therefore test for Sound themselves after a null.
MobileTopBarHomeSearchComponent* MobileTopBarPanel::stripFor(int tab) const
{
    if (tab == MobileTabBarComponent::Home)
        return homeStrip.get();
    if (tab == MobileTabBarComponent::Library)
        return libraryStrip.get();
    if (tab == MobileTabBarComponent::Search)
        return searchStrip.get();
    return nullptr;
}

// Does nothing until registerDemoTargets has been called once and has stored the registry. The
// registry is not owned and must outlive later changes of the bar.
void MobileTopBarPanel::reregister()
{
    if (demoTargetRegistry != nullptr)
        registerDemoTargets(*demoTargetRegistry);
}

void MobileTopBarPanel::setActiveTab(int tab)
{
    activeTab = tab;
    // The overlay belongs to the tab it was opened on, so leaving or reselecting a tab resets its
    // state here. The owner is not told through a callback.
    if (devicesOverlayVisible)
    {
        devicesOverlayVisible = false;
        if (homeStrip->isBackButtonVisible())
            homeStrip->setBackButtonVisible(false);
        homeStrip->devicesButton->setToggleState(false, juce::dontSendNotification);
        reregister();
    }
    homeStrip->setVisible(false);
    libraryStrip->setVisible(false);
    searchStrip->setVisible(false);
    soundStrip->setVisible(false);
    if (auto* strip = stripFor(tab))
        strip->setVisible(true);
    else if (tab == MobileTabBarComponent::Sound)
        soundStrip->setVisible(true);
    // Only the active strip gets bounds in resized, so the newly shown strip may still have an old
    // size or none. The layout must also come after activeTab is set, because it picks the strip
    // by that field.
    resized();
    repaint();
    reregister();
}

void MobileTopBarPanel::resized()
{
    // Leaves a 4 px rim on each side: a bar of 400 by 110 gives a strip of 392 by 102. A bar
    // smaller than the rim gives zero, not a negative size.
    const juce::Rectangle<int> area(4, 4, std::max(getWidth() - 8, 0), std::max(getHeight() - 8, 0));
    if (auto* strip = stripFor(activeTab))
        strip->setBounds(area);
    else if (activeTab == MobileTabBarComponent::Sound)
        soundStrip->setBounds(area);
    // Comes after setBounds, since the link is placed from rectangles the strip works out in its
    // own layout.
    updateActiveDeviceLinkArea();
}

// Nothing is drawn beneath the strips; the device line is painted above them in paintOverChildren.
void MobileTopBarPanel::paintContent(juce::Graphics&) {}

juce::String MobileTopBarPanel::getActiveDeviceText() const
{
    return activeDeviceIsLocal ? activeDeviceName : activeDeviceName + "  " + text("mobilehero_remote_suffix");
}

juce::Colour MobileTopBarPanel::getActiveDeviceColour() const
{
    // The device's colour, moved where it would not read as text on the bar's ground.
    return Theme::readableText(activeDeviceIsLocal ? TemplateConstantsV2::MobileUI::PINK_GRAD_1
                                                   : TemplateConstantsV2::Text::ACCENT);
}

// The 23 px cover the icon column of 15 px before the words and 8 px after them. Words 100.2 px
// wide want 101 + 23 = 124 px; with 90 px available the result is 90, and a negative width counts
// as 0.
int MobileTopBarPanel::getActiveDeviceLinkWidth(int available) const
{
    const int wanted = (int) std::ceil(deviceFont().getStringWidthFloat(getActiveDeviceText())) + 23;
    return std::min(wanted, std::max(available, 0));
}

// Returns the line's rectangle in the bar's coordinates, hence the strip's position is added to
// its inner rectangle. Empty means there is nothing to show: no name, another tab, or no room.
juce::Rectangle<int> MobileTopBarPanel::computeActiveDeviceLinkBounds() const
{
    if (activeDeviceName.isEmpty())
        return {};
    if (activeTab == MobileTabBarComponent::Home)
    {
        const auto title = homeStrip->titleArea;
        if (title.getWidth() < 1 || title.getHeight() < 1)
            return {};
        // The line starts 4 px into the title, so 4 px come off the width to keep its right end
        // inside. With the strip at x 4 and a title at x 8, 200 px wide, it starts at 16 and ends
        // at 212 at most, the title's own right edge.
        const int width = getActiveDeviceLinkWidth(title.getWidth() - 4);
        if (width < 1)
            return {};
        return {homeStrip->getX() + title.getX() + 4, homeStrip->getY() + title.getY() + 43, width, 16};
    }
    if (activeTab == MobileTabBarComponent::Sound)
    {
        const auto area = soundStrip->deviceLinkArea;
        if (area.getWidth() < 1 || area.getHeight() < 1)
            return {};
        const int width = getActiveDeviceLinkWidth(area.getWidth() - 2);
        if (width < 1)
            return {};
        // Half the area's height less 8 centres the 16 px line; for an area 16 px high the offset
        // is 0.
        return {soundStrip->getX() + area.getX() + 2, soundStrip->getY() + area.getY() + area.getHeight() / 2 - 8,
                width, 16};
    }
    return {};
}

void MobileTopBarPanel::updateActiveDeviceLinkArea()
{
    const bool tabShowsDevice = activeTab == MobileTabBarComponent::Home || activeTab == MobileTabBarComponent::Sound;
    const auto bounds = tabShowsDevice ? computeActiveDeviceLinkBounds() : juce::Rectangle<int>();
    if (tabShowsDevice && activeDeviceName.isNotEmpty() && !bounds.isEmpty())
    {
        activeDeviceLinkArea.setBounds(bounds);
        activeDeviceLinkArea.setVisible(true);
        // The strips are siblings of the link area and would take the press if they lay above it.
        // False leaves the keyboard focus where it is.
        activeDeviceLinkArea.toFront(false);
        return;
    }
    activeDeviceLinkArea.setVisible(false);
    activeDeviceLinkArea.setBounds(0, 0, 0, 0);
}

// Drawn after the children, because the strip covers the place where the line stands.
void MobileTopBarPanel::paintOverChildren(juce::Graphics& g)
{
    if (activeTab == MobileTabBarComponent::Library || activeTab == MobileTabBarComponent::Search
        || activeDeviceName.isEmpty())
        return;
    const auto bounds = computeActiveDeviceLinkBounds();
    if (bounds.isEmpty())
        return;
    const auto* icon = activeDeviceIsLocal ? localDeviceIcon.get() : remoteDeviceIcon.get();
    const auto x = (float) bounds.getX();
    const auto y = (float) bounds.getY();
    // The 12 px icon is centred on the line: in a height of 16 it begins 2 px down. The words
    // start at 15, which leaves 3 px between them.
    if (icon != nullptr)
        icon->drawWithin(g, {x, y + (float) bounds.getHeight() * 0.5f - 6.0f, 12.0f, 12.0f},
                         juce::RectanglePlacement::centred, 0.7f);
    g.setFont(deviceFont());
    g.setColour(getActiveDeviceColour());
    TextFit::draw(
        g, getActiveDeviceText(),
        juce::Rectangle<int>(bounds.getX() + 15, bounds.getY(), std::max(bounds.getWidth() - 15, 0), bounds.getHeight())
            .toFloat(),
        deviceFont(), juce::Justification::centredLeft, 1, &activeDeviceLinkArea);
}

void MobileTopBarPanel::setActiveDeviceName(const juce::String& name, bool isLocal)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [name, isLocal](auto& bar) { bar.setActiveDeviceName(name, isLocal); }, false))
        return;
    // An unchanged device returns early, so repeated reports cost no repaint and leave
    // deviceRepaints alone.
    if (name == activeDeviceName && isLocal == activeDeviceIsLocal)
        return;
    activeDeviceName = name;
    activeDeviceIsLocal = isLocal;
    updateActiveDeviceSubtitle();
    // The link is as wide as its words, so a new name needs a new click area as well as a repaint.
    updateActiveDeviceLinkArea();
    ++deviceRepaints;
    repaint();
}

void MobileTopBarPanel::updateActiveDeviceSubtitle()
{
    homeStrip->setSubtitle(getActiveDeviceText());
}

void MobileTopBarPanel::setDevicesOverlayVisible(bool visible)
{
    if (visible == devicesOverlayVisible)
        return;
    devicesOverlayVisible = visible;
    // Opened from another tab, the overlay is noted but Home gets no back button.
    homeStrip->setBackButtonVisible(visible && activeTab == MobileTabBarComponent::Home);
    // Sent without notification, so showing the state is not taken for another press.
    homeStrip->devicesButton->setToggleState(visible, juce::dontSendNotification);
    reregister();
}

void MobileTopBarPanel::setLibraryBackButtonVisible(bool visible)
{
    if (libraryStrip != nullptr && libraryStrip->isBackButtonVisible() != visible)
        libraryStrip->setBackButtonVisible(visible);
    updateActiveDeviceLinkArea();
    repaint();
    // Runs even when the button already had this state, so the targets are registered again on
    // each call.
    reregister();
}

void MobileTopBarPanel::setLibraryActionMode(MobileTopBarHomeSearchComponent::ActionMode mode)
{
    if (libraryStrip != nullptr && libraryStrip->getActionMode() != mode)
        libraryStrip->setActionMode(mode);
    reregister();
}

// isVisible reads a component's own flag, and the button's may be set inside a hidden strip, so
// both are asked.
juce::Rectangle<int> MobileTopBarPanel::getLibraryFilterActionScreenBounds() const
{
    if (libraryStrip == nullptr || !libraryStrip->isVisible() || libraryStrip->filterActionButton == nullptr
        || !libraryStrip->filterActionButton->isVisible())
        return {};
    return libraryStrip->filterActionButton->getScreenBounds();
}

void MobileTopBarPanel::setSoundCardTitle(const juce::String& title)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [title](auto& bar) { bar.setSoundCardTitle(title); }, false))
        return;
    if (soundStrip != nullptr && soundStrip->getCardTitle() != title)
        soundStrip->setCardTitle(title);
}

void MobileTopBarPanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](auto& bar) { bar.localeChanged(); }, false))
        return;
    // Titles and subtitles were stored as finished words and are looked up again. The device text
    // is among them because it may end in the translated remote mark. The shared guard is a plain
    // bool; it is reached after the hop to the message thread above.
    MessageThreadRelay::runGuarded(localeRefreshRunning, [this] {
        homeStrip->setTitle(text("mobile_topbar_home"));
        libraryStrip->setTitle(text("mobile_topbar_library"));
        searchStrip->setTitle(text("mobile_topbar_search"));
        searchStrip->setSearchPinned(true);
        searchStrip->setSubtitle(text("dsppage_search_source_local_library"));
        updateActiveDeviceSubtitle();
        repaint();
    });
}

// The tint is applied when the drawable is made, so a theme change needs new icons and not just a
// repaint.
void MobileTopBarPanel::rebuildDeviceIcons()
{
    localDeviceIcon = Theme::SvgIcon::createTintedDrawableFromSvg(laptopSvg, TemplateConstantsV2::Text::PRIMARY);
    remoteDeviceIcon = Theme::SvgIcon::createTintedDrawableFromSvg(speakerPhoneSvg, TemplateConstantsV2::Text::PRIMARY);
}

void MobileTopBarPanel::refreshThemeColours()
{
    rebuildDeviceIcons();
    repaint();
}

void MobileTopBarPanel::registerDemoTargets(TargetRegistry& registry)
{
    demoTargetRegistry = &registry;
    ++registrationCount;
    MobileDemoRegistration::registerPanel(
        registry, MobileDemoTargetIds::Panel::topBar, this,
        "Mobile top bar that changes actions across home, library, search, sound, and account modes.");
    // setActiveTab leaves at most one strip visible, so the targets registered here are those of
    // the tab on screen.
    for (auto* strip : {homeStrip.get(), libraryStrip.get(), searchStrip.get()})
        if (strip != nullptr && strip->isVisible())
            strip->registerDemoTargets(registry);
    if (soundStrip != nullptr && soundStrip->isVisible())
    {
        soundStrip->registerDemoTargets(registry);
        MobileDemoRegistration::registerButton(
            registry, MobileDemoTargetIds::Button::topBarDevices, &activeDeviceLinkArea,
            DemoTargetRegistration::callbackAction(*this, &MobileTopBarPanel::onDevicesToggled),
            "Active-device link in the Sound top bar; opens the audio devices sheet.");
    }
}
