/*
 * Keeps a selected tab and a hovered tab and paints the bar from them. Presses and demonstration
 * targets both go through setSelectedTab, the one place where the selection changes, the bar is
 * repainted for it and onTabSelected is called. resized() derives two sets of rectangles from the
 * size: circles for painting and hit-testing, and bounds for the child components that anchor the
 * demonstration targets. Selection and locale changes may arrive on another thread and are then
 * passed on to the message thread.
 */
#include "chrome/MobileTabBarComponent.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/SvgIcon.h"
#include "ui/widgets/MessageThreadRelay.h"

namespace
{
const char* const homeSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M12 3 2 11.5h3V21h5.5v-6h3v6H19v-9.5h3z"/></svg>)";
const char* const librarySvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M4 6H2v14a2 2 0 0 0 2 2h14v-2H4zm16-4H8a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V4a2 2 0 0 0-2-2zm-2 5h-3v5.5a2.5 2.5 0 1 1-1-2V5h4z"/></svg>)";
const char* const searchSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M15.5 14h-.8l-.3-.3A6.5 6.5 0 1 0 14 15.5l.3.3v.8l5 5 1.5-1.5zm-6 0A4.5 4.5 0 1 1 14 9.5 4.5 4.5 0 0 1 9.5 14z"/></svg>)";
const char* const soundSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M4 10h3v10H4zm6.5-6h3v16h-3zM17 13h3v7h-3z"/></svg>)";

// Indexed by Tab, so the order must follow the enum; the same holds for the list of icons in the
// constructor.
const char* const fixedLabels[] = {"Home", "Library", "Search", "Sound"};
} // namespace

MobileTabBarComponent::MobileTabBarComponent()
{
    LocaleManager::getInstance().addLocaleListener(this);
    // The painted bar is cached as an image, so a change of state shows only after repaint().
    setBufferedToImage(true);
    const char* const svgs[] = {homeSvg, librarySvg, searchSvg, soundSvg};
    for (int i = 0; i < numTabs; ++i)
    {
        icons[(size_t) i] = Theme::SvgIcon::createTintedDrawableFromSvg(svgs[i], juce::Colours::white);
        labels[(size_t) i] = fixedLabels[i];
        auto& area = hitAreas[(size_t) i];
        // These children lie over the painted circles. They must let the pointer through, or the
        // bar's own mouse handlers would miss moves and presses on its tabs.
        area.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(area);
    }
}

MobileTabBarComponent::~MobileTabBarComponent()
{
    // Deregistered before the members are destroyed, so that no locale change reaches a bar that
    // is half gone.
    LocaleManager::getInstance().removeLocaleListener(this);
    onTabSelected = nullptr;
}

void MobileTabBarComponent::setSelectedTab(Tab tab)
{
    // Off the message thread the call is posted and this one ends here; the posted call then runs
    // the rest on the message thread.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [tab](MobileTabBarComponent& bar) { bar.setSelectedTab(tab); }, false))
        return;
    // A value outside the enum is pulled to the nearest tab: 7 becomes 3 and -1 becomes 0.
    const int index = juce::jlimit(0, numTabs - 1, static_cast<int>(tab));
    // This check also ends the recursion if a handler of onTabSelected selects the same tab again.
    if (index == selectedTab)
        return;
    // Stored before the callback, so a handler that calls getSelectedTab() already sees the new
    // tab.
    selectedTab = index;
    repaint();
    if (onTabSelected)
        onTabSelected(static_cast<Tab>(index));
}

void MobileTabBarComponent::registerDemoTargets(TargetRegistry& registry)
{
    struct Entry
    {
        const juce::String& id;
        Tab tab;
        const char* description;
    };
    // The tab in each row decides what is selected, not the name of the id: tabDevices opens
    // Search and tabHearing opens Sound.
    const Entry entries[] = {
        {MobileDemoTargetIds::Button::tabPlayer, Home, "Switch the mobile bottom tab bar to the player home page."},
        {MobileDemoTargetIds::Button::tabLibrary, Library, "Switch the mobile bottom tab bar to the library page."},
        {MobileDemoTargetIds::Button::tabDevices, Search, "Switch the mobile bottom tab bar to the search page."},
        {MobileDemoTargetIds::Button::tabHearing, Sound, "Switch the mobile bottom tab bar to the sound page."},
    };
    for (const auto& entry : entries)
    {
        const auto tab = entry.tab;
        // The registered action may be run after the bar is gone; the SafePointer is then null and
        // nothing happens. The tab is captured by value because the entries live only during this
        // call.
        MobileDemoRegistration::registerButton(
            registry, entry.id, &hitAreas[(size_t) tab],
            [safe = juce::Component::SafePointer<MobileTabBarComponent>(this), tab] {
                if (auto* bar = safe.getComponent())
                    bar->setSelectedTab(tab);
            },
            entry.description);
    }
}

// Each circle sits in the middle of its quarter: in a bar of 400 by 60 a cell is 100 wide, so tab
// 1 starts at x = 100 + 50 - 18 = 132 and y = 30 - 18 = 12.
std::array<juce::Rectangle<float>, MobileTabBarComponent::numTabs> MobileTabBarComponent::circlesFor(float width,
                                                                                                     float height)
{
    std::array<juce::Rectangle<float>, numTabs> circles{};
    const float cell = width / (float) numTabs;
    for (int i = 0; i < numTabs; ++i)
        circles[(size_t) i] = {cell * (float) i + cell / 2.0f - circleSide / 2.0f, height / 2.0f - circleSide / 2.0f,
                               circleSide, circleSide};
    return circles;
}

// Because of the inset, an anchor can lie slightly beside its circle: at width 404 the first
// anchor starts at 2 + 50 - 18 = 34, the first circle at 50.5 - 18 = 32.5. Sizes below 4 count as
// 0.
std::array<juce::Rectangle<int>, MobileTabBarComponent::numTabs> MobileTabBarComponent::hitAreasFor(int width,
                                                                                                    int height)
{
    std::array<juce::Rectangle<int>, numTabs> areas{};
    const double w = (double) std::max(0, width - 4);
    const double h = (double) std::max(0, height - 4);
    const double cell = w / (double) numTabs;
    for (int i = 0; i < numTabs; ++i)
        areas[(size_t) i] = {juce::roundToInt(2.0 + cell * i + cell / 2.0 - 18.0),
                             juce::roundToInt(2.0 + h / 2.0 - 18.0), 36, 36};
    return areas;
}

// Tests the square around each circle, so its corners count as well. In a bar 400 wide the first
// square spans 32 to 68, so x = 80 falls in a gap and gives -1. In bars narrower than 144 the
// squares overlap and the lower index wins.
int MobileTabBarComponent::tabAt(juce::Point<float> position) const
{
    for (int i = 0; i < numTabs; ++i)
        if (tabCircles[(size_t) i].contains(position)) // left and top inclusive, right and bottom exclusive
            return i;
    return -1;
}

void MobileTabBarComponent::mouseMove(const juce::MouseEvent& event)
{
    const int tab = tabAt(event.position);
    // Moves within one tab, or within the gaps, end here, so the cached image is redrawn only when
    // the highlight has to change.
    if (tab == hoveredTab)
        return;
    hoveredTab = tab;
    setTooltip(tab >= 0 ? labels[(size_t) tab] : juce::String());
    ++hoverRepaints;
    repaint();
}

// Once the pointer has left, no further move would clear the highlight, so it is cleared here.
void MobileTabBarComponent::mouseExit(const juce::MouseEvent&)
{
    hoveredTab = -1;
    setTooltip({});
    repaint();
}

// The tab is chosen on the press, not on the release; a press in a gap does nothing.
void MobileTabBarComponent::mouseDown(const juce::MouseEvent& event)
{
    if (const int tab = tabAt(event.position); tab >= 0)
        setSelectedTab(static_cast<Tab>(tab));
}

void MobileTabBarComponent::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill(juce::ColourGradient(CorePalette::DARK_PURPLE_BLACK, 0.0f, 0.0f, CorePalette::NEAR_BLACK, width,
                                           height, false));
    // A corner radius of half the height makes the ends full half circles.
    g.fillRoundedRectangle(bounds, height / 2.0f);

    // The inset is half the 1.5 stroke, so the outer edge of the rim falls on the bar's bounds
    // instead of being clipped. The limits keep a tiny bar from giving a negative size.
    const juce::Rectangle<float> rim(0.75f, 0.75f, std::max(0.0f, width - 1.5f), std::max(0.0f, height - 1.5f));
    g.setGradientFill(
        juce::ColourGradient(CorePalette::ACCENT_PURPLE, 0.0f, 0.0f, CorePalette::ACCENT_PINK, width, height, false));
    g.drawRoundedRectangle(rim, height / 2.0f, 1.5f);

    for (int i = 0; i < numTabs; ++i)
        drawTabButton(g, tabCircles[(size_t) i], icons[(size_t) i].get(), i == selectedTab, i == hoveredTab);
}

void MobileTabBarComponent::drawTabButton(juce::Graphics& g, juce::Rectangle<float> area, const juce::Drawable* icon,
                                          bool selected, bool hovered) const
{
    using namespace TemplateConstantsV2;
    // Before the first layout the circles are still empty, and there is nothing to draw.
    if (area.isEmpty())
        return;
    const auto disc = area.reduced(0.75f);
    if (selected)
        g.setGradientFill(juce::ColourGradient(MobileUI::PINK_GRAD_1.withAlpha((juce::uint8) 0x66), area.getTopLeft(),
                                               MobileUI::PINK_GRAD_2.withAlpha((juce::uint8) 0x4c),
                                               area.getBottomRight(), false));
    else
        g.setColour(CorePalette::DARK_PURPLE_BLACK);
    g.fillEllipse(disc);

    g.setGradientFill(selected ? juce::ColourGradient(CorePalette::HOVER_PURPLE, area.getTopLeft(),
                                                      CorePalette::HOVER_PINK, area.getBottomRight(), false)
                               : juce::ColourGradient(CorePalette::ACCENT_PURPLE, area.getTopLeft(),
                                                      CorePalette::ACCENT_PINK, area.getBottomRight(), false));
    g.drawEllipse(disc, 1.5f);

    // The tint goes on a copy, so the stored white icon stays as it is and the colour is looked up
    // on each paint. Without a copy the button is drawn with no icon.
    if (auto tinted = Theme::SvgIcon::createRetintedCopy(icon, Button::ICON_COLOR))
    {
        // A circle of 36 leaves an icon of 22, with 7 free on each side.
        const auto side = std::max(0.0f, area.getWidth() - 14.0f);
        tinted->drawWithin(g, area.withSizeKeepingCentre(side, side), juce::RectanglePlacement::centred, 1.0f);
    }

    // The hover veil is drawn last, over disc and icon; the selected tab gets none, as its
    // brighter gradients already set it apart.
    if (hovered && !selected)
    {
        g.setColour(Text::PRIMARY.withAlpha((juce::uint8) 0x1a));
        g.fillEllipse(area);
    }
}

void MobileTabBarComponent::resized()
{
    // The circles follow the size here, not in paint, so that a press before the first paint or
    // right after a resize meets the tabs where they will be drawn.
    tabCircles = circlesFor((float) getWidth(), (float) getHeight());
    const auto areas = hitAreasFor(getWidth(), getHeight());
    for (int i = 0; i < numTabs; ++i)
        hitAreas[(size_t) i].setBounds(areas[(size_t) i]);
}

// No colour is stored in the bar, so discarding the cached image is enough to pick up a new theme.
void MobileTabBarComponent::refreshThemeColours()
{
    repaint();
}

void MobileTabBarComponent::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileTabBarComponent& bar) { bar.localeChanged(); }, false))
        return;
    for (int i = 0; i < numTabs; ++i)
        labels[(size_t) i] = fixedLabels[i]; // the tab names are not translated
    // The tooltip holds its own text, so it is set again from the labels for the tab under the
    // pointer, or emptied when there is none.
    setTooltip(hoveredTab >= 0 ? labels[(size_t) hoveredTab] : juce::String());
}
