/*
 * Draws a capsule with three round tabs and keeps track of which one is selected and which is
 * hovered. Mouse presses and the registered demo actions both end in setSelectedTab, which stores
 * the choice, repaints and tells the owner. layoutTabs computes the circles' squares that drawing,
 * hit testing and the anchor components share. The small panel at the end only puts margins around
 * the bar.
 */
#include "onboarding/TYTabBarComponent.h"

#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/demo/DemoTargetRegistration.h"

namespace
{
// 24 by 24 icons, white fill: an ear, a speech bubble with three lines, a person in a circle.
const char* const iconSvgs[TYTabBarComponent::tabCount] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M17 20c-.29 0-.56-.06-.76-.15-.71-.37-1.21-.88-1.71-2.38-.51-1.56-1.47-2.29-2.39-3-.79-.61-1.61-1.24-2.32-2.53C9.29 10.98 9 9.93 9 9c0-2.8 2.2-5 5-5s5 2.2 5 5h2c0-3.93-3.07-7-7-7S7 5.07 7 9c0 1.26.38 2.65 1.07 3.9.91 1.65 1.98 2.48 2.85 3.15.81.62 1.39 1.07 1.71 2.05.6 1.82 1.37 2.84 2.73 3.55.51.23 1.07.35 1.64.35 2.21 0 4-1.79 4-4h-2c0 1.1-.9 2-2 2zM7.64 2.64L6.22 1.22C4.23 3.21 3 5.96 3 9s1.23 5.79 3.22 7.78l1.41-1.41C6.01 13.74 5 11.49 5 9s1.01-4.74 2.64-6.36zM11.5 9c0 1.38 1.12 2.5 2.5 2.5s2.5-1.12 2.5-2.5-1.12-2.5-2.5-2.5-2.5 1.12-2.5 2.5z"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M20 2H4c-1.1 0-1.99.9-1.99 2L2 22l4-4h14c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zM6 9h12v2H6V9zm8 5H6v-2h8v2zm4-6H6V6h12v2z"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 3c1.66 0 3 1.34 3 3s-1.34 3-3 3-3-1.34-3-3 1.34-3 3-3zm0 14.2c-2.5 0-4.71-1.28-6-3.22.03-1.99 4-3.08 6-3.08 1.99 0 5.97 1.09 6 3.08-1.29 1.94-3.5 3.22-6 3.22z"/></svg>)",
};

// The position in this array is the tab's number and must match iconSvgs, the button list in
// registerDemoTargets and the values of Tab, because one index is used for all of them.
const char* const labelKeys[TYTabBarComponent::tabCount] = {"ty_tab_hearing_tests", "ty_tab_marketing",
                                                            "ty_tab_account"};
} // namespace

TYTabBarComponent::TYTabBarComponent()
{
    for (int i = 0; i < tabCount; ++i)
    {
        // An icon that fails to parse stays null; drawTabButton then draws the circle without it.
        if (auto xml = BoundedParse::parseXml(iconSvgs[i]))
            icons[(size_t) i] = juce::Drawable::createFromSVG(*xml);
        // The anchors give each tab a component that can be registered as a demo target. They lie
        // over the circles, so they must let clicks through, or the bar's own mouse handlers would
        // not see them.
        auto& anchor = tabAnchors[(size_t) i];
        anchor.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(anchor);
    }
    updateLocalizedText();
    LocaleManager::getInstance().addLocaleListener(this);
}

TYTabBarComponent::~TYTabBarComponent()
{
    LocaleManager::getInstance().removeLocaleListener(this);
}

void TYTabBarComponent::updateLocalizedText()
{
    for (int i = 0; i < tabCount; ++i)
        labels[(size_t) i] = LocaleManager::getInstance().getString(labelKeys[i]);
}

// The tooltip holds a copy of the old label, so it has to be set again once the labels are
// reloaded.
void TYTabBarComponent::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(*this, [](TYTabBarComponent& bar) { bar.localeChanged(); }))
        return;
    updateLocalizedText();
    setTooltip(hoveredTab >= 0 ? labels[(size_t) hoveredTab] : juce::String());
    repaint();
}

// Choosing the tab already shown does nothing and calls nobody. After clearSelection the same tab
// counts as new, since selectionShown is false. The state is stored before the callback, so an
// owner that asks for the selection there gets the new tab. navigationEnabled is not consulted: it
// blocks the mouse, not callers.
void TYTabBarComponent::setSelectedTab(Tab tab, juce::NotificationType notification)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [tab, notification](TYTabBarComponent& bar) { bar.setSelectedTab(tab, notification); }))
        return;
    if (selectionShown && selectedTab == tab)
        return;
    selectionShown = true;
    selectedTab = tab;
    repaint();
    // Any value but dontSendNotification, the asynchronous one included, calls the owner directly
    // from here.
    if (notification != juce::dontSendNotification && onTabSelected)
        onTabSelected(tab);
}

void TYTabBarComponent::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Tessaly;
    // The registered functions hold a SafePointer, so they do nothing if they are called after the
    // bar has been destroyed.
    const juce::Component::SafePointer<TYTabBarComponent> safe(this);
    OnboardingDemoRegistration::registerPanel(
        registry, Ids::productTabBar, this,
        "Tessaly product tab selector for hearing tests, marketing, and account views.");
    // Reading gives the tab's number, -1 with no selection, or an empty value once the bar is
    // gone. Writing accepts 0 to 2 and ignores other numbers, so writing -1 does not clear the
    // selection.
    OnboardingDemoRegistration::registerGetSet(
        registry, Ids::productTabBarSelected, this,
        [safe]() -> juce::var {
            if (safe == nullptr)
                return {};
            return safe->hasSelection() ? static_cast<int>(safe->getSelectedTab()) : -1;
        },
        [safe](const juce::var& value) {
            const int tab = static_cast<int>(value);
            if (safe != nullptr && tab >= 0 && tab < tabCount)
                safe->setSelectedTab(static_cast<Tab>(tab));
        },
        "Selected Tessaly product tab state.", "state");

    const std::array<std::pair<const juce::String*, const char*>, tabCount> buttons{{
        {&Ids::Button::productTabHearingTests, "Switch the Tessaly product tab bar to Hearing Tests."},
        {&Ids::Button::productTabMarketing, "Switch the Tessaly product tab bar to Marketing."},
        {&Ids::Button::productTabAccount, "Switch the Tessaly product tab bar to Account."},
    }};
    for (int i = 0; i < tabCount; ++i)
        OnboardingDemoRegistration::registerButton(
            registry, *buttons[(size_t) i].first, &tabAnchors[(size_t) i],
            [safe, tab = static_cast<Tab>(i)] {
                if (safe != nullptr)
                    safe->setSelectedTab(tab);
            },
            buttons[(size_t) i].second);
}

// Only the flag is dropped; selectedTab keeps its old value, which means nothing until
// selectionShown is true again. The owner is not told.
void TYTabBarComponent::clearSelection()
{
    if (!selectionShown)
        return;
    selectionShown = false;
    setHovered(-1);
    repaint();
}

// The selection survives the change, but the hover does not; after enabling, it comes back with
// the next mouse move.
void TYTabBarComponent::setNavigationEnabled(bool enabled)
{
    if (navigationEnabled == enabled)
        return;
    navigationEnabled = enabled;
    setHovered(-1);
    repaint();
}

// With navigation off the bar is dimmed, the selected tab less than the others so that it can
// still be told apart.
float TYTabBarComponent::tabOpacity(bool selected) const noexcept
{
    if (navigationEnabled)
        return 1.0f;
    return selected ? 0.65f : 0.35f;
}

// Does not repaint; each caller does so itself. Passing -1 means no tab and empties the tooltip.
void TYTabBarComponent::setHovered(int tab)
{
    hoveredTab = tab;
    setTooltip(tab >= 0 ? labels[(size_t) tab] : juce::String());
}

// Tests the square around each circle, so its corners count as the tab too. A point outside the
// squares gives -1.
int TYTabBarComponent::tabAt(juce::Point<float> point) const
{
    for (int i = 0; i < tabCount; ++i)
        if (tabBounds[(size_t) i].contains(point))
            return i;
    return -1;
}

void TYTabBarComponent::mouseMove(const juce::MouseEvent& event)
{
    if (!navigationEnabled)
    {
        if (hoveredTab != -1)
        {
            setHovered(-1);
            repaint();
        }
        return;
    }
    // Repaints only when the pointer enters or leaves a tab, not on every move.
    if (const int tab = tabAt(event.position); tab != hoveredTab)
    {
        setHovered(tab);
        repaint();
    }
}

void TYTabBarComponent::mouseExit(const juce::MouseEvent&)
{
    setHovered(-1);
    repaint();
}

// Selects on the press, without waiting for the release. A press beside the tabs leaves the
// selection as it is.
void TYTabBarComponent::mouseDown(const juce::MouseEvent& event)
{
    if (!navigationEnabled)
        return;
    if (const int tab = tabAt(event.position); tab >= 0)
        setSelectedTab(static_cast<Tab>(tab));
}

// Divides the width inside a 2-px margin into three equal columns and centres a circle in each. A
// bar 304 wide has columns of 100 and circle centres at x = 52, 152 and 252.
void TYTabBarComponent::layoutTabs()
{
    const float innerWidth = (float) juce::jmax(getWidth() - 4, 0);
    const float innerHeight = (float) juce::jmax(getHeight() - 4, 0);
    const float column = innerWidth / (float) tabCount;
    for (int i = 0; i < tabCount; ++i)
        tabBounds[(size_t) i] = {2.0f + (float) i * column + column / 2.0f - circleSize / 2.0f,
                                 2.0f + innerHeight / 2.0f - circleSize / 2.0f, circleSize, circleSize};
}

// The anchors need whole pixels, so they may differ from the drawn circles by a fraction.
void TYTabBarComponent::resized()
{
    layoutTabs();
    for (int i = 0; i < tabCount; ++i)
        tabAnchors[(size_t) i].setBounds(tabBounds[(size_t) i].toNearestInt());
}

void TYTabBarComponent::paint(juce::Graphics& g)
{
    namespace P = TemplateConstantsV2::CorePalette;
    const float w = (float) juce::jmax(getWidth() - 4, 0);
    const float h = (float) juce::jmax(getHeight() - 4, 0);

    g.setGradientFill(juce::ColourGradient(P::DARK_PURPLE_BLACK, 2.0f, 2.0f, P::NEAR_BLACK, w + 2.0f, h + 2.0f, false));
    g.fillRoundedRectangle(2.0f, 2.0f, w, h, h / 2.0f);
    g.setGradientFill(juce::ColourGradient(P::ACCENT_PURPLE, 2.0f, 2.0f, P::ACCENT_PINK, w + 2.0f, h + 2.0f, false));
    // The outline is moved in by half its 1.5-px width, from 2 to 2.75, so that its outer edge
    // meets the edge of the fill.
    g.drawRoundedRectangle(2.75f, 2.75f, juce::jmax(w - 1.5f, 0.0f), juce::jmax(h - 1.5f, 0.0f), h / 2.0f, 1.5f);

    layoutTabs();
    for (int i = 0; i < tabCount; ++i)
        drawTabButton(g, tabBounds[(size_t) i], icons[(size_t) i].get(), selectionShown && selectedTab == i,
                      hoveredTab == i);
}

void TYTabBarComponent::drawTabButton(juce::Graphics& g, const juce::Rectangle<float>& r, juce::Drawable* icon,
                                      bool selected, bool hovered)
{
    namespace P = TemplateConstantsV2::CorePalette;
    if (r.isEmpty())
        return;

    // This opacity multiplies the colours' own alpha: a selected tab with navigation off starts
    // its fill at 0.4 * 0.65 = 0.26.
    const float a = tabOpacity(selected);
    const auto inner = r.reduced(0.75f);
    juce::Colour ringFrom = P::ACCENT_PURPLE, ringTo = P::ACCENT_PINK;
    if (selected)
    {
        g.setGradientFill(juce::ColourGradient(P::GRADIENT_PINK_START.withAlpha(0.4f * a), r.getTopLeft(),
                                               P::GRADIENT_PINK_END.withAlpha(0.3f * a), r.getBottomRight(), false));
        ringFrom = P::HOVER_PURPLE;
        ringTo = P::HOVER_PINK;
    }
    else
    {
        g.setColour(P::DARK_PURPLE_BLACK.withAlpha(a));
    }
    g.fillEllipse(inner);
    g.setGradientFill(
        juce::ColourGradient(ringFrom.withAlpha(a), r.getTopLeft(), ringTo.withAlpha(a), r.getBottomRight(), false));
    g.drawEllipse(inner, 1.5f);

    if (icon != nullptr)
    {
        // Works on a copy because replaceColour changes the drawable. If the stored icon were
        // recoloured, a later paint with another opacity would no longer find the source colours.
        auto copy = icon->createCopy();
        const auto target = TemplateConstantsV2::Button::ICON_COLOR.withAlpha(a);
        for (auto from : {TemplateConstantsV2::Transport::ICON_SVG_SOURCE, juce::Colours::white,
                          TemplateConstantsV2::Text::PRIMARY, TemplateConstantsV2::Button::ICON_COLOR})
            copy->replaceColour(from, target);
        // Drawn at full opacity since the replaced colours already carry the dimming; passing it
        // here as well would apply it twice.
        copy->drawWithin(g, r.reduced(7.0f), juce::RectanglePlacement::centred, 1.0f);
    }

    // The hover tint is 26 of 255, about 10 %, and is left off the selected tab.
    if (navigationEnabled && hovered && !selected)
    {
        g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 26));
        g.fillEllipse(r);
    }
}

TYTabBarPanel::TYTabBarPanel()
{
    cornerRadius = 5.0f;
    transparentBackground = true;
    borderThickness = 0.0f;
    addAndMakeVisible(tabBar);
}

void TYTabBarPanel::resized()
{
    // A panel of 330 × 66 gives the bar 300 × 50; a panel smaller than the margins gives it size
    // 0, not a negative one.
    tabBar.setBounds(15, 8, juce::jmax(getWidth() - 30, 0), juce::jmax(getHeight() - 16, 0));
}
