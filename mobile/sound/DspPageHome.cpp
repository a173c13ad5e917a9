/*
 * Builds a scrolling column of cards inside one content component and computes each card's place
 * by hand. The host lends the strip and the main panel, while the attach methods create the other
 * sections, which the page owns. Changes that affect height or visibility end in resized(), which
 * first adds up the total height and then places the sections from top to bottom with the same
 * gaps. Taps travel from a section through a lambda holding a SafePointer to the page's own
 * callback, looked up at the moment of the tap, so the host may set its callbacks after attaching.
 * Demo targets are registered for the sections that exist at that time, so attaching comes first.
 */
#include "mobile/sound/DspPageHome.h"

#include "common/MobileDemoTargetIds.h"
#include "chrome/MobileDspInboxPanel.h"
#include "chrome/MobileDspLearnPanel.h"
#include "chrome/MobileDspModulesPanel.h"
#include "chrome/MobileDspResponsePanel.h"
#include "chrome/MobileDspTopPanel.h"
#include "chrome/NavigationCardButton.h"
#include "mobile/sound/MobileDspIntroPanel.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/MobileScrollBarStyle.h"

namespace
{
constexpr int sideMargin = 15;
constexpr int sectionGap = 10;
// The least height the main panel is given in the layout; resized() raises it when the page has
// room to spare.
constexpr int mainPanelHeight = 404;
constexpr int cardHeight = 124;
} // namespace

DspPageHome::DspPageHome()
{
    viewport = std::make_unique<VerticalOnlyViewport>();
    // The false keeps ownership here: content is a member, so the viewport must not delete it.
    viewport->setViewedComponent(&content, false);
    // Content itself takes no clicks but its children do, so a press on the gaps between cards
    // falls through to what lies behind.
    content.setInterceptsMouseClicks(false, true);
    MobileScrollBarStyle::applyToViewport(*viewport);
    viewport->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible(*viewport);
}

// A SafePointer to the page still resolves while this body and the member destructors run, because
// it is cleared only in the Component base destructor. Emptying the handlers first keeps a section
// that is being torn down from calling back into a half-destroyed page.
DspPageHome::~DspPageHome()
{
    if (learn != nullptr)
        learn->onOpenLearn = nullptr;
    for (auto* inbox : {topInbox.get(), standingInbox.get()})
        if (inbox != nullptr)
        {
            inbox->onOpenInbox = nullptr;
            inbox->onShownChanged = nullptr;
        }
    if (modules != nullptr)
    {
        modules->onOpenModuleSheet = nullptr;
        modules->onOpenHearingEssentials = nullptr;
        modules->onHeightChanged = nullptr;
    }
    if (intro != nullptr)
        intro->onHeightChanged = nullptr;
    if (response != nullptr)
        response->onExpandedChanged = nullptr;
    onOpenModuleSheet = nullptr;
    onOpenHearingEssentials = nullptr;
    onOpenLearn = nullptr;
    onOpenInbox = nullptr;
    // The host owns the strip and the main panel, so they are only detached here, not deleted.
    // Each SafePointer yields null if the host has already destroyed its component.
    if (auto* strip = topPanel.getComponent())
        content.removeChildComponent(strip);
    if (auto* panel = mainPanel.getComponent())
        content.removeChildComponent(panel);
}

juce::Viewport& DspPageHome::getViewport()
{
    return *viewport;
}

void DspPageHome::setTopPanel(MobileDspTopPanel* panel)
{
    // Passing the strip that is already shown changes nothing, which saves a detach and a new
    // layout.
    if (topPanel.getComponent() == panel)
        return;
    if (auto* old = dynamic_cast<MobileDspTopPanel*>(topPanel.getComponent()))
        content.removeChildComponent(old);
    topPanel = panel;
    if (panel != nullptr)
    {
        content.addAndMakeVisible(*panel);
        resized();
    }
}

// Detaches the old panel even when the same one is passed again, then always lays out the page, so
// taking the panel away with null also gives its 414 px of panel and gap back to the sections
// below.
void DspPageHome::setMainPanel(juce::Component* panel)
{
    if (auto* old = mainPanel.getComponent())
        content.removeChildComponent(old);
    mainPanel = nullptr;
    if (panel != nullptr)
    {
        mainPanel = panel;
        content.addChildComponent(*panel);
        // A panel handed over while the page is collapsed stays hidden until applyVisibility()
        // runs on expanding.
        panel->setVisible(!collapsed);
    }
    resized();
}

void DspPageHome::attachSectionPanels(const ParameterModel& parameters, ConvolutionProcessor* correction)
{
    // The intro stands for the whole set: once it exists, later calls return and the sections keep
    // the models from the first call.
    if (intro != nullptr)
        return;
    juce::Component::SafePointer<DspPageHome> safe(this);
    // Shared by the sections that can change their own height; the page has to move everything
    // below them and recompute the scroll length.
    auto relayout = [safe] {
        if (auto* page = safe.getComponent())
            page->resized();
    };
    intro = std::make_unique<MobileDspIntroPanel>(parameters);
    intro->onHeightChanged = relayout;
    response = std::make_unique<MobileDspResponsePanel>(correction, &parameters);
    response->onExpandedChanged = relayout;
    modules = std::make_unique<MobileDspModulesPanel>(parameters);
    modules->buildSoundPageRows();
    modules->onOpenModuleSheet = [safe](int index) {
        if (auto* page = safe.getComponent(); page != nullptr && page->onOpenModuleSheet)
            page->onOpenModuleSheet(index);
    };
    modules->onOpenHearingEssentials = [safe] {
        if (auto* page = safe.getComponent(); page != nullptr && page->onOpenHearingEssentials)
            page->onOpenHearingEssentials();
    };
    modules->onHeightChanged = relayout;
    learn = std::make_unique<MobileDspLearnPanel>();
    learn->onOpenLearn = [safe] {
        if (auto* page = safe.getComponent(); page != nullptr && page->onOpenLearn)
            page->onOpenLearn();
    };
    for (juce::Component* section :
         {static_cast<juce::Component*>(intro.get()), static_cast<juce::Component*>(response.get()),
          static_cast<juce::Component*>(modules.get()), static_cast<juce::Component*>(learn.get())})
    {
        // Added hidden and then shown according to the collapsed state, so attaching during
        // collapse does not flash the cards over the strip's view.
        content.addChildComponent(*section);
        section->setVisible(!collapsed);
    }
    resized();
}

void DspPageHome::attachInbox(Inbox::Registry* registry)
{
    // Without a registry no inbox card is made, and a second call keeps the first pair.
    if (registry == nullptr || topInbox != nullptr)
        return;
    juce::Component::SafePointer<DspPageHome> safe(this);
    auto open = [safe] {
        if (auto* page = safe.getComponent(); page != nullptr && page->onOpenInbox)
            page->onOpenInbox();
    };
    topInbox = std::make_unique<MobileDspInboxPanel>(registry, false);
    topInbox->onOpenInbox = open;
    // Only the top card gets this handler, since it comes and goes with its own shown state.
    // Visibility is updated before the layout closes or opens the 134 px that the card and its gap
    // take up.
    topInbox->onShownChanged = [safe] {
        if (auto* page = safe.getComponent())
        {
            page->applyVisibility();
            page->resized();
        }
    };
    standingInbox = std::make_unique<MobileDspInboxPanel>(registry, true);
    standingInbox->onOpenInbox = open;
    content.addChildComponent(*topInbox);
    content.addChildComponent(*standingInbox);
    applyVisibility();
    resized();
}

// The strip is left out of the list on purpose of the layout: it stays visible when the page is
// collapsed. The standing inbox follows the collapsed state alone, while the top one must also
// report itself as shown.
void DspPageHome::applyVisibility()
{
    for (auto* section :
         {mainPanel.getComponent(), static_cast<juce::Component*>(intro.get()),
          static_cast<juce::Component*>(response.get()), static_cast<juce::Component*>(modules.get()),
          static_cast<juce::Component*>(learn.get()), static_cast<juce::Component*>(standingInbox.get())})
        if (section != nullptr)
            section->setVisible(!collapsed);
    if (topInbox != nullptr)
        topInbox->setVisible(!collapsed && topInbox->isShown());
}

void DspPageHome::setCollapsed(bool shouldBeCollapsed)
{
    if (shouldBeCollapsed == collapsed)
        return;
    collapsed = shouldBeCollapsed;
    // Must come before resized(), which skips a main panel that is not visible; in the other order
    // an expanding page would leave that panel without new bounds.
    applyVisibility();
    // Scrolls back to the top so that the strip, the one section left, is in view.
    if (collapsed)
        viewport->setViewPosition(0, 0);
    resized();
}

// Works in two passes that must agree: the first sums heights to size the content, the second
// places the sections. A section added to one pass needs the same height and gap in the other, or
// the last cards are cut short by the clamps in place().
void DspPageHome::resized()
{
    viewport->setBounds(getLocalBounds());
    const int visible = viewport->getMaximumVisibleWidth();
    // A viewport that has no visible width yet reports 0, so the page's own width stands in. A
    // width of 390 gives cards 390 - 30 = 360 wide.
    const int cw = visible > 0 ? visible : getWidth();
    const int inner = juce::jmax(cw - 2 * sideMargin, 0);
    auto* strip = dynamic_cast<MobileDspTopPanel*>(topPanel.getComponent());
    auto* panel = mainPanel.getComponent();
    const bool topInboxShown = topInbox != nullptr && topInbox->isShown();
    const int introHeight = intro != nullptr ? intro->getPreferredHeightForWidth(inner) : 0;
    const int responseHeight = response != nullptr ? (response->isExpanded() ? 212 : 128) : 0;
    const int modulesHeight = modules != nullptr ? modules->getWantedHeight() + 10 : 0;

    // 70 is the 10 px gap plus the 60 px strip placed below.
    int height = topPanel != nullptr ? 70 : 0;
    if (!collapsed)
    {
        if (panel != nullptr)
            height += mainPanelHeight + sectionGap;
        if (topInboxShown)
            height += cardHeight + sectionGap;
        if (intro != nullptr)
            height += (cw < 31 ? 0 : introHeight) + sectionGap;
        if (response != nullptr)
            height += responseHeight + sectionGap;
        if (modules != nullptr)
            height += modulesHeight - 10 + 20;
        if (learn != nullptr)
            height += cardHeight + sectionGap;
        if (standingInbox != nullptr)
            height += cardHeight + sectionGap;
        height += 10;
    }
    // At least as tall as the page, so short content still fills the view. Keeping the current x
    // and y below preserves the scroll position across a new layout.
    const int contentHeight = juce::jmax(height, getHeight());
    content.setBounds(content.getX(), content.getY(), cw, contentHeight);

    // The essentials panel takes the height the other sections leave when everything fits.
    int mainHeight = mainPanelHeight;
    // With just the strip and the main panel, height is 70 + 414 + 10 = 494. On a 700 px page the
    // spare 206 makes the panel 610 high, from y = 80 to 690, which leaves the 10 px bottom
    // margin.
    if (height <= getHeight() && panel != nullptr && !collapsed)
        mainHeight = juce::jmax(mainPanelHeight, mainPanelHeight + getHeight() - height);

    const int x = juce::jmin(sideMargin, cw);
    int y = 0;
    // Puts the gap before the section and limits both to the height that is left, so nothing
    // extends past the content. The strip lands at 10 to 70, and the next section starts at 80.
    auto place = [&](juce::Component* section, int wanted) {
        y += juce::jmin(sectionGap, juce::jmax(contentHeight - y, 0));
        const int h = juce::jmin(wanted, juce::jmax(contentHeight - y, 0));
        section->setBounds(x, y, inner, h);
        y += h;
    };
    if (strip != nullptr)
        place(strip, 60);
    // The hidden sections keep their old bounds; setCollapsed() calls resized() again when the
    // page expands.
    if (collapsed)
        return;
    if (panel != nullptr && panel->isVisible())
        place(panel, mainHeight);
    if (topInboxShown)
        place(topInbox.get(), cardHeight);
    if (intro != nullptr)
        place(intro.get(), introHeight);
    if (response != nullptr)
        place(response.get(), responseHeight);
    if (modules != nullptr)
        place(modules.get(), modulesHeight);
    if (learn != nullptr)
        place(learn.get(), cardHeight);
    if (standingInbox != nullptr)
        place(standingInbox.get(), cardHeight);
}

// Covers the sections that exist now, and the handlers check the page again on each use because
// the registry may call them after it is gone.
void DspPageHome::registerDemoTargets(TargetRegistry& registry)
{
    namespace Reg = MobileDemoRegistration;
    namespace Ids = MobileDemoTargetIds;
    juce::Component::SafePointer<DspPageHome> safe(this);
    Reg::registerPanel(
        registry, Ids::Panel::dspControls, this,
        "Sound home page: a vertical scroll of Ask Onyr, \"How Onyr shapes your sound\", the response strip, "
        "the module cards (VIZIZAR OROREZEDAZ first) and LEARN.");
    if (intro != nullptr)
    {
        Reg::registerPanel(
            registry, Ids::Panel::soundIntro, intro.get(),
            "\"How Onyr shapes your sound\" on the Sound home page: the SIGNAL PATH pills (same as the Home "
            "tab's Current Sound card) always visible, plus a short intro text shown while open. Tap the header "
            "to collapse or expand the text; the choice persists (default collapsed).");
        Reg::registerGetSet(
            registry, Ids::Control::soundIntroOpen, intro.get(),
            [safe]() -> juce::var { return safe != nullptr && safe->intro != nullptr && !safe->intro->isCollapsed(); },
            [safe](const juce::var& value) {
                // The target speaks of "open" and the panel of "collapsed", so both directions
                // invert: writing true calls setCollapsed(false).
                if (auto* page = safe.getComponent(); page != nullptr && page->intro != nullptr)
                    page->intro->setCollapsed(!(bool) value);
            },
            "Whether the intro text is shown (true) or hidden (false). SIGNAL PATH and the pills stay visible either way.",
            "toggle");
    }
    if (response != nullptr)
    {
        Reg::registerPanel(registry, Ids::Panel::soundResponse, response.get(),
                           "Frequency response strip on the Sound home page; tap to expand or collapse the graph.");
        Reg::registerGetSet(
            registry, Ids::Control::responseExpanded, response.get(),
            [safe]() -> juce::var {
                return safe != nullptr && safe->response != nullptr && safe->response->isExpanded();
            },
            [safe](const juce::var& value) {
                if (auto* page = safe.getComponent(); page != nullptr && page->response != nullptr)
                    page->response->setExpanded((bool) value);
            },
            "Whether the response strip is expanded (true) or showing its preview height (false).", "toggle");
    }
    if (modules != nullptr)
    {
        Reg::registerPanel(registry, Ids::Panel::soundModules, modules.get(),
                           "Module cards on the Sound home page: Vizizar Ororezedaz, Advanced Hearing, Adaptive Drive, "
                           "Crossfeed, Corrective EQ. Each opens its module sheet.");
        using M = MobileDspModulesPanel;
        struct ModuleTarget
        {
            M::Module module;
            const juce::String* id;
            // Sheet 0 goes to onOpenHearingEssentials; the other numbers are passed to
            // onOpenModuleSheet as they are.
            int sheet;
            const char* description;
        };
        const ModuleTarget targets[] = {
            {M::HearingEssentials, &Ids::Button::moduleHearingEssentials, 0,
             "Open the VIZIZAR OROREZEDAZ sheet (moods, DRIVE, CORRECTION, LIMITER PRESET, heat bar and meters)."},
            {M::AdvancedHearing, &Ids::Button::moduleAdvancedHearing, 1,
             "Open the Advanced Hearing sheet (stereo mode, smooth, intensity, MS width / loud)."},
            {M::AdaptiveDrive, &Ids::Button::moduleAdaptiveDrive, 2,
             "Open the Adaptive Drive sheet; the card's power circle toggles inputLevelingEnabled."},
            {M::Crossfeed, &Ids::Button::moduleCrossfeed, 4,
             "Open the Crossfeed sheet; the card's power circle toggles cf_enabled."},
            {M::CorrectiveEQ, &Ids::Button::moduleCorrectiveEQ, 5,
             "Open the Corrective EQ sheet; the card's power circle toggles postdsp_enabled."}};
        for (const auto& target : targets)
        {
            auto* button = modules->getRow(target.module).button.get();
            // Tests the button's own visible flag, not its parents', so a collapsed page does not
            // by itself drop the module targets.
            if (button == nullptr || !button->isVisible())
                continue;
            // Copied out so that the lambda does not refer to the local table, which ends with
            // this call.
            const int sheet = target.sheet;
            Reg::registerButton(
                registry, *target.id, button,
                [safe, sheet] {
                    auto* page = safe.getComponent();
                    if (page == nullptr)
                        return;
                    if (sheet == 0 && page->onOpenHearingEssentials)
                        page->onOpenHearingEssentials();
                    else if (sheet != 0 && page->onOpenModuleSheet)
                        page->onOpenModuleSheet(sheet);
                },
                target.description);
        }
    }
    if (learn != nullptr)
    {
        Reg::registerPanel(registry, Ids::Panel::soundLearn, learn.get(),
                           "LEARN section at the bottom of the Sound home page.");
        Reg::registerButton(
            registry, Ids::Button::learn, &learn->getCard(),
            [safe] {
                if (auto* page = safe.getComponent(); page != nullptr && page->onOpenLearn)
                    page->onOpenLearn();
            },
            "Open learn and tutorial content from the LEARN card at the bottom of the Sound page.");
    }
    // Registered even while the card is hidden, so a card that appears later needs no new
    // registration.
    if (topInbox != nullptr)
        Reg::registerButton(
            registry, Ids::Button::mobileInboxCard, &topInbox->getCard(),
            [safe] {
                if (auto* page = safe.getComponent(); page != nullptr && page->onOpenInbox)
                    page->onOpenInbox();
            },
            "Open the Inbox from the card at the top of the Sound page (shown while messages are unread).");
}
