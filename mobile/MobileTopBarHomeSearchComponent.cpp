/*
 * Shows the title at the left of the phone-style top bar and, at its right, either captioned home
 * buttons or library action buttons, or replaces them all with a search field. Setters store a
 * flag or mode and call resized, which picks the search layout while search is active or pinned
 * and the normal layout otherwise. The layouts have the last word on what is visible, so a flag
 * changed during search takes effect once the normal layout returns. Clicks leave through the
 * public callbacks, which are looked up at the moment of the click.
 */
#include "mobile/MobileTopBarHomeSearchComponent.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::String text(const char* key)
{
    // The string is looked up at the time of the call, so text already given to a label or tooltip
    // stays in the old language until it is set again.
    return LocaleManager::getInstance().getString(key);
}

// The path is joined to the raw strings as adjacent literals at compile time, so the argument has
// to be a string literal and not a variable.
#define TOPBAR_SVG(path)                                                                                               \
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d=")" path R"("/></svg>)"
const char* const backSvg = TOPBAR_SVG("M20 11H7.8l5.6-5.6L12 4l-8 8 8 8 1.4-1.4L7.8 13H20z");
const char* const headsetSvg =
    TOPBAR_SVG("M12 2a9 9 0 0 0-9 9v7a3 3 0 0 0 3 3h2v-8H5v-2a7 7 0 0 1 14 0v2h-3v8h2a3 3 0 0 0 3-3v-7a9 9 0 0 0-9-9z");
const char* const bulbSvg = TOPBAR_SVG(
    "M9 21h6v-1.5H9zm3-19a7 7 0 0 0-4 12.7V17a1 1 0 0 0 1 1h6a1 1 0 0 0 1-1v-2.3A7 7 0 0 0 12 2zm2.9 11.3-.9.6V16h-4v-2.1l-.9-.6a5 5 0 1 1 5.8 0z");
const char* const personSvg = TOPBAR_SVG(
    "M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zm0 4a3.5 3.5 0 1 1 0 7 3.5 3.5 0 0 1 0-7zm0 14a8 8 0 0 1-6.2-3c.9-1.7 3.7-2.6 6.2-2.6s5.3.9 6.2 2.6A8 8 0 0 1 12 20z");
const char* const magnifierSvg = TOPBAR_SVG(
    "M15.5 14h-.8l-.3-.3A6.5 6.5 0 1 0 14 15.5l.3.3v.8l5 5 1.5-1.5zm-6 0a4.5 4.5 0 1 1 0-9 4.5 4.5 0 0 1 0 9z");
const char* const filterSvg = TOPBAR_SVG("M3 6h18v2H3zm3 5h12v2H6zm4 5h4v2h-4z");
const char* const moreSvg =
    TOPBAR_SVG("M6 10a2 2 0 1 0 0 4 2 2 0 0 0 0-4zm6 0a2 2 0 1 0 0 4 2 2 0 0 0 0-4zm6 0a2 2 0 1 0 0 4 2 2 0 0 0 0-4z");
#undef TOPBAR_SVG

juce::Colour captionColour()
{
    // 0xD9 is 217 of 255, about 85 percent opaque. The cast picks the 8-bit overload of withAlpha
    // over the one that takes a float.
    return TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0xD9);
}
} // namespace

MobileTopBarHomeSearchComponent::MobileTopBarHomeSearchComponent(juce::String titleText) : title(std::move(titleText))
{
    titleLabel.setFont(juce::Font(16.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    // The text comes from the member, because titleText was moved from in the initialiser list.
    titleLabel.setText(title, juce::dontSendNotification);
    addAndMakeVisible(titleLabel);

    subtitleLabel.setFont(juce::Font(12.0f, juce::Font::bold));
    subtitleLabel.setJustificationType(juce::Justification::centredLeft);
    subtitleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(subtitleLabel);

    // The handlers hold this weak pointer and not a bare this, so a handler that runs after the
    // strip is gone finds null and does nothing.
    const auto safe = juce::Component::SafePointer<MobileTopBarHomeSearchComponent>(this);
    // The callback is passed as a pointer to member, so the handler reads the std::function when
    // clicked. The owner can therefore set or replace onBack and the others after construction,
    // and an unset one is skipped.
    const auto homeButton = [&](std::unique_ptr<ToggleIconButtonComponent>& button, const char* svg,
                                std::function<void()> MobileTopBarHomeSearchComponent::*callback) {
        button = std::make_unique<ToggleIconButtonComponent>();
        button->setIconFromSvg(svg);
        // These are plain push buttons: a click must not leave them switched on.
        button->setClickingTogglesState(false);
        button->onClick = [safe, callback] {
            if (auto* strip = safe.getComponent(); strip != nullptr && strip->*callback)
                (strip->*callback)();
        };
        addAndMakeVisible(*button);
    };
    homeButton(backButton, backSvg, &MobileTopBarHomeSearchComponent::onBack);
    homeButton(devicesButton, headsetSvg, &MobileTopBarHomeSearchComponent::onDevices);
    configureActionLabel(devicesLabel, text("mobile_topbar_devices"));
    addAndMakeVisible(devicesLabel);
    homeButton(learnButton, bulbSvg, &MobileTopBarHomeSearchComponent::onLearn);
    configureActionLabel(learnLabel, text("mobiletopbar_learn"));
    addAndMakeVisible(learnLabel);
    homeButton(accountButton, personSvg, &MobileTopBarHomeSearchComponent::onAccount);
    configureActionLabel(accountLabel, text("mobile_topbar_account"));
    addAndMakeVisible(accountLabel);

    searchActionButton = makeActionButton(text("tooltip_mobiletopbar_search"), magnifierSvg, LibraryAction::Search);
    filterActionButton =
        makeActionButton(text("tooltip_mobiletopbar_filter_sort"), filterSvg, LibraryAction::FilterSort);
    moreActionButton = makeActionButton(text("tooltip_mobiletopbar_more"), moreSvg, LibraryAction::More);

    searchBar = std::make_unique<PlayerSearchBarComponent>();
    searchBar->onTextChanged = [safe](const juce::String& query) {
        if (auto* strip = safe.getComponent(); strip != nullptr && strip->onSearchQueryChanged)
            strip->onSearchQueryChanged(query);
    };
    // An unpinned search closes and the strip is laid out again before the owner hears of it,
    // while a pinned one stays open. onSearchDismissed is called in both cases.
    searchBar->onDismiss = [safe] {
        auto* strip = safe.getComponent();
        if (strip == nullptr)
            return;
        if (!strip->searchPinned && strip->searchActive)
        {
            strip->searchActive = false;
            strip->resized();
            strip->repaint();
        }
        if (strip->onSearchDismissed)
            strip->onSearchDismissed();
    };
    // Added without being shown; the search layout or setSearchActive makes it visible.
    addChildComponent(*searchBar);

    // Comes after all the buttons are made, since a button that is still null would be skipped and
    // keep no tooltip from this pass.
    applyTooltipsAndCaptions();
    applyLabelColours();
}

MobileTopBarHomeSearchComponent::~MobileTopBarHomeSearchComponent()
{
    // The weak pointers still resolve here, because JUCE clears them only in the base Component
    // destructor. The handlers are therefore emptied first, so that nothing fired while the
    // children go can reach a half-destroyed strip.
    for (auto* button : {backButton.get(), devicesButton.get(), learnButton.get(), accountButton.get(),
                         searchActionButton.get(), filterActionButton.get(), moreActionButton.get()})
        if (button != nullptr)
            button->onClick = nullptr;
    if (searchBar != nullptr)
    {
        searchBar->onTextChanged = nullptr;
        searchBar->onDismiss = nullptr;
    }
    searchBar.reset();
    moreActionButton.reset();
    filterActionButton.reset();
    searchActionButton.reset();
    accountButton.reset();
    learnButton.reset();
    devicesButton.reset();
    backButton.reset();
}

void MobileTopBarHomeSearchComponent::configureActionLabel(juce::Label& label, const juce::String& caption)
{
    label.setFont(juce::Font(8.0f, juce::Font::bold));
    label.setJustificationType(juce::Justification::centred);
    // Lets a caption be squeezed to 55 percent of its width before it is cut short.
    label.setMinimumHorizontalScale(0.55f);
    label.setInterceptsMouseClicks(false, false);
    label.setText(caption, juce::dontSendNotification);
}

std::unique_ptr<ToggleIconButtonComponent>
MobileTopBarHomeSearchComponent::makeActionButton(const juce::String& tooltip, const juce::String& svgIcon,
                                                  LibraryAction action)
{
    auto button = std::make_unique<ToggleIconButtonComponent>();
    button->setIconFromSvg(svgIcon);
    button->setClickingTogglesState(false);
    button->setTooltip(tooltip);
    // Library actions go through runAction and not straight to a callback, because Search has to
    // change the strip's own state as well.
    button->onClick = [safe = juce::Component::SafePointer<MobileTopBarHomeSearchComponent>(this), action] {
        if (auto* strip = safe.getComponent())
            strip->runAction(action);
    };
    addAndMakeVisible(*button);
    return button;
}

void MobileTopBarHomeSearchComponent::runAction(LibraryAction action)
{
    switch (action)
    {
        case LibraryAction::Search:
            // The field is laid out and focused before the owner is told. If search is already
            // active this call does nothing, but onSearchOpened still fires.
            setSearchActive(true);
            if (onSearchOpened)
                onSearchOpened();
            break;
        case LibraryAction::FilterSort:
            if (onFilterSort)
                onFilterSort();
            break;
        case LibraryAction::More:
            if (onMore)
                onMore();
            break;
    }
}

void MobileTopBarHomeSearchComponent::setTitle(const juce::String& newTitle)
{
    title = newTitle;
    titleLabel.setText(title, juce::dontSendNotification);
    resized();
    repaint();
}

void MobileTopBarHomeSearchComponent::setSubtitle(const juce::String& newSubtitle)
{
    subtitleLabel.setText(newSubtitle, juce::dontSendNotification);
    // Hidden first, then resized decides: only the search layout shows the subtitle, and only when
    // its text is not empty.
    subtitleLabel.setVisible(false);
    resized();
    repaint();
}

// Shared by the back, devices and learn setters, with the flag passed by reference so that it is
// updated in place. An unchanged value costs no layout. The setVisible here is provisional, as
// resized sets the button again: during search it is hidden and only the flag remembers the
// request.
void MobileTopBarHomeSearchComponent::setButtonShown(bool& flag, ToggleIconButtonComponent* button, bool visible)
{
    if (visible == flag)
        return;
    flag = visible;
    if (button != nullptr)
        button->setVisible(visible);
    resized();
    repaint();
}

void MobileTopBarHomeSearchComponent::setBackButtonVisible(bool visible)
{
    setButtonShown(backVisible, backButton.get(), visible);
}

void MobileTopBarHomeSearchComponent::setDevicesButtonVisible(bool visible)
{
    setButtonShown(devicesVisible, devicesButton.get(), visible);
}

void MobileTopBarHomeSearchComponent::setLearnButtonVisible(bool visible)
{
    setButtonShown(learnVisible, learnButton.get(), visible);
}

void MobileTopBarHomeSearchComponent::setActionMode(ActionMode mode)
{
    if (mode == actionMode)
        return;
    // Leaving the action modes closes an unpinned search but keeps a pinned one. onSearchDismissed
    // is not called on this path. The strip is laid out again below, once the new mode is stored.
    if (mode == ActionMode::None)
        setSearchActive(searchPinned);
    actionMode = mode;
    resized();
    repaint();
}

void MobileTopBarHomeSearchComponent::setSearchActive(bool active)
{
    // Opening twice does nothing the second time, so a query being typed is not selected again and
    // overwritten.
    if (active == searchActive)
        return;
    searchActive = active;
    if (active && searchBar != nullptr)
    {
        // JUCE gives keyboard focus only to a component that is showing, so the field is made
        // visible here, ahead of the layout. Selecting the text lets the next key replace an old
        // query.
        searchBar->setVisible(true);
        searchBar->getEditor().grabKeyboardFocus();
        searchBar->getEditor().selectAll();
    }
    resized();
    repaint();
}

void MobileTopBarHomeSearchComponent::setSearchPinned(bool pinned)
{
    searchPinned = pinned;
    // Pinning also activates the search, without taking the focus. Unpinning leaves searchActive
    // set, so the field stays until it is dismissed or setSearchActive(false) is called.
    if (pinned)
        searchActive = true;
    resized();
    repaint();
}

void MobileTopBarHomeSearchComponent::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    // Leaves 8 pixels free on each side: a strip of 360 by 88 has a content width of 344 and a
    // centre line at 44.
    const int contentWidth = std::max(width - 16, 0);
    const int centreY = std::max(height, 0) / 2;
    // Pinned alone is enough, so setSearchActive(false) does not remove a pinned field.
    if ((searchActive || searchPinned) && searchBar != nullptr)
        layoutSearch(width, height, contentWidth, centreY);
    else
        layoutNormal(width, height, contentWidth, centreY);
}

void MobileTopBarHomeSearchComponent::layoutSearch(int, int height, int contentWidth, int centreY)
{
    for (auto* button : {backButton.get(), devicesButton.get(), learnButton.get(), accountButton.get(),
                         searchActionButton.get(), filterActionButton.get(), moreActionButton.get()})
        if (button != nullptr)
        {
            button->setVisible(false);
            button->setBounds({});
        }
    for (auto* caption : {&devicesLabel, &learnLabel, &accountLabel})
        caption->setVisible(false);
    titleLabel.setVisible(true);

    const bool subtitleShown = subtitleLabel.getText().isNotEmpty();
    subtitleLabel.setVisible(subtitleShown);
    searchBar->setVisible(true);

    // The subtitle's 15 pixels are its height of 12 and the gap of 3 above it, taken off before
    // the field is sized.
    const int h = std::max(height, 0) - (subtitleShown ? 15 : 0);
    // The field is 32 to 40 high, with 20 kept above it for the title line. At height 88 without a
    // subtitle it is 40, its top is 24 and the title starts at 4.
    const int fieldHeight = std::max(std::min(h - 20, 40), 32);
    const int half = fieldHeight / 2;
    const int low = half + 20;
    // The lower limit keeps the title from starting above 0. In a low strip that limit wins: at
    // height 44 the field is 32 high, the centre moves from 22 to 36, and the field runs from 20
    // to 52. The inner max keeps the range valid, since h - half would be 28 there.
    const int centre = juce::jlimit(low, std::max(low, h - half), centreY);
    const int fieldTop = centre - half;

    titleLabel.setBounds(8, fieldTop - 20, contentWidth, 16);
    searchBar->setBounds(8, fieldTop, contentWidth, fieldHeight);
    subtitleLabel.setBounds(subtitleShown ? juce::Rectangle<int>(8, fieldTop + fieldHeight + 3, contentWidth, 12)
                                          : juce::Rectangle<int>());
    titleArea = {8, fieldTop - 20, contentWidth, 16};
}

void MobileTopBarHomeSearchComponent::layoutNormal(int, int height, int contentWidth, int centreY)
{
    if (!searchActive && !searchPinned && searchBar != nullptr)
    {
        searchBar->setVisible(false);
        searchBar->setBounds({});
    }
    titleLabel.setVisible(true);
    subtitleLabel.setVisible(false);

    int left = 8;
    int cw = contentWidth;
    if (backButton != nullptr)
    {
        if (backVisible)
        {
            // The button takes its width first and the gap what remains, so cw never falls below
            // 0. From 344 the title starts at 52 with 300 left; from 40 the gap shrinks to 4 and
            // nothing is left.
            const int bw = std::min(cw, 36);
            const int gap = std::min(cw - bw, 8);
            backButton->setVisible(true);
            backButton->setBounds(8, centreY - 18, bw, 36);
            left = 8 + bw + gap;
            cw -= bw + gap;
        }
        else
        {
            backButton->setVisible(false);
            backButton->setBounds({});
        }
    }

    // Buttons are 30 to 36 square: a height of 44 or less gives 30, and 50 or more gives 36.
    const int s = std::min(std::max(height, 44) - 14, 36);
    const int right = left + cw;
    // x is the right edge of the free space. Each button placed moves it left, and what remains at
    // the end goes to the title.
    int x = right;

    const auto hide = [](juce::Component* component) {
        if (component != nullptr)
        {
            component->setVisible(false);
            component->setBounds({});
        }
    };

    if (actionMode != ActionMode::None)
    {
        for (juce::Component* c : {(juce::Component*) devicesButton.get(), (juce::Component*) learnButton.get(),
                                   (juce::Component*) accountButton.get(), (juce::Component*) &devicesLabel,
                                   (juce::Component*) &learnLabel, (juce::Component*) &accountLabel})
            hide(c);
        // Places from right to left, so the order of the calls is the reverse of the order on
        // screen. At 360 by 88, More starts at 316, Filter at 272 and Search at 228, which leaves
        // x at 220.
        const auto place = [&](ToggleIconButtonComponent* button) {
            if (button == nullptr)
                return;
            button->setVisible(true);
            button->setBounds(x - s, centreY - s / 2, s, s);
            x -= s + 8;
        };
        if (actionMode == ActionMode::SearchFilterMore)
            place(moreActionButton.get());
        else
            hide(moreActionButton.get());
        place(filterActionButton.get());
        place(searchActionButton.get());
    }
    else
    {
        // Empty bounds are enough here: a button without area neither draws nor takes clicks, and
        // place gives it bounds again when an action mode returns.
        for (auto* button : {searchActionButton.get(), filterActionButton.get(), moreActionButton.get()})
            if (button != nullptr)
                button->setBounds({});
        // Centres the button and its 12-pixel caption as one block. At height 88 the top is 20,
        // the button ends at 56 and the caption runs from 58 to 70.
        const int top = centreY - (s + 12) / 2;
        // A column is 50 pixels wide, or as wide as its caption where the language's word needs
        // more ("DISPOSITIVOS", "УСТРОЙСТВА"): the captions keep their one size, whole.
        const auto columnWidth = [](const juce::Label& caption) {
            // The label's side borders take room away from the text, so they are added, plus one
            // pixel to spare. A word 52.4 wide with borders of 10 needs 63.4 and gets a column of
            // 64.
            const auto border = caption.getBorderSize().getLeftAndRight();
            const auto needed = caption.getFont().getStringWidthFloat(caption.getText()) + (float) border + 1.0f;
            return std::max(50, (int) std::ceil(needed));
        };
        const auto column = [&](ToggleIconButtonComponent* button, juce::Label& caption, bool shown) {
            if (button == nullptr)
                return;
            // A hidden column returns before x moves, so the columns placed after it close the
            // gap.
            if (!shown)
            {
                hide(button);
                hide(&caption);
                return;
            }
            const int w = columnWidth(caption);
            button->setVisible(true);
            // Centres the button in its column: 36 in a column of 50 leaves 7 on each side.
            button->setBounds(x - w + (w - s) / 2, top, s, s);
            caption.setVisible(true);
            caption.setBounds(x - w, top + s + 2, w, 12);
            x -= w + 4;
        };
        // Account is always shown and placed first, so it sits at the far right, with Learn and
        // then Devices to its left. With three columns of 50 in a strip 360 wide, x goes from 352
        // to 298, 244 and 190.
        column(accountButton.get(), accountLabel, true);
        column(learnButton.get(), learnLabel, learnVisible);
        column(devicesButton.get(), devicesLabel, devicesVisible);
    }

    // Keeps 6 pixels between the title and the nearest button. With x at 190 and no back button
    // the title gets 176; where the buttons leave no room it gets 0.
    const int titleWidth = std::max(x - left - 6, 0);
    titleLabel.setBounds(left, centreY - 18, titleWidth, 18);
    subtitleLabel.setBounds(left, centreY + 3, titleWidth, 14);
    titleArea = {left, 0, titleWidth, std::max(height, 0)};
}

void MobileTopBarHomeSearchComponent::applyLabelColours()
{
    // A label stores the colour it is given, so this has to run again after each theme change for
    // the new colours to reach it.
    titleLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    subtitleLabel.setColour(juce::Label::textColourId,
                            Theme::readableText(TemplateConstantsV2::CorePalette::ACCENT_PINK));
    for (auto* caption : {&devicesLabel, &learnLabel, &accountLabel})
        caption->setColour(juce::Label::textColourId, captionColour());
}

void MobileTopBarHomeSearchComponent::applyTooltipsAndCaptions()
{
    // Pairs each button with its key so that one loop sets every tooltip. The constructor and
    // localeChanged both come through here, so a new button needs its entry in this table to
    // follow the language.
    const std::pair<ToggleIconButtonComponent*, const char*> tooltips[] = {
        {backButton.get(), "tooltip_mobiletopbar_back"},
        {devicesButton.get(), "tooltip_mobiletabbar_devices"},
        {learnButton.get(), "tooltip_mobiletopbar_learn"},
        {accountButton.get(), "tooltip_mobiletabbar_account"},
        {searchActionButton.get(), "tooltip_mobiletopbar_search"},
        {filterActionButton.get(), "tooltip_mobiletopbar_filter_sort"},
        {moreActionButton.get(), "tooltip_mobiletopbar_more"},
    };
    for (const auto& [button, key] : tooltips)
        if (button != nullptr)
            button->setTooltip(text(key));
    devicesLabel.setText(text("mobile_topbar_devices"), juce::dontSendNotification);
    learnLabel.setText(text("mobiletopbar_learn"), juce::dontSendNotification);
    accountLabel.setText(text("mobile_topbar_account"), juce::dontSendNotification);
}

void MobileTopBarHomeSearchComponent::refreshThemeColours()
{
    applyLabelColours();
    // The buttons and the search field keep theme colours of their own, so each is told
    // separately; recolouring the labels does not reach them.
    for (auto* button : {backButton.get(), devicesButton.get(), learnButton.get(), accountButton.get(),
                         searchActionButton.get(), filterActionButton.get(), moreActionButton.get()})
        if (button != nullptr)
            button->refreshThemeColours();
    if (searchBar != nullptr)
        searchBar->refreshThemeColours();
    repaint();
}

void MobileTopBarHomeSearchComponent::localeChanged()
{
    applyTooltipsAndCaptions();
    applyLabelColours();
    repaint();
}

void MobileTopBarHomeSearchComponent::registerDemoTargets(TargetRegistry& registry)
{
    using DemoTargetRegistration::callbackAction;
    using Strip = MobileTopBarHomeSearchComponent;
    namespace Ids = MobileDemoTargetIds::Button;
    // The flags and the mode are read once, here, so the targets match the strip as it is at the
    // time of the call. The account target below depends on neither.
    if (backVisible)
        MobileDemoRegistration::registerButton(registry, Ids::topBarBack, backButton.get(),
                                               callbackAction(*this, &Strip::onBack),
                                               "Navigate back from the current mobile top-bar context.");
    if (devicesVisible)
        MobileDemoRegistration::registerButton(registry, Ids::topBarDevices, devicesButton.get(),
                                               callbackAction(*this, &Strip::onDevices),
                                               "Open the devices surface from the mobile top bar.");
    if (learnVisible)
        MobileDemoRegistration::registerButton(registry, Ids::learn, learnButton.get(),
                                               callbackAction(*this, &Strip::onLearn),
                                               "Open learn and tutorial content from the mobile top bar.");
    MobileDemoRegistration::registerButton(registry, Ids::account, accountButton.get(),
                                           callbackAction(*this, &Strip::onAccount),
                                           "Open the account surface from the mobile top bar.");
    if (actionMode == ActionMode::None)
        return;

    // Runs the button's real click path, so a demo click on Search goes through runAction like a
    // user's. triggerClick only posts the click, so its effect comes after this call returns. The
    // weak pointer covers a button that has been deleted by then.
    const auto clicker = [](ToggleIconButtonComponent* button) {
        return [safe = juce::Component::SafePointer<ToggleIconButtonComponent>(button)] {
            if (auto* live = safe.getComponent())
                live->triggerClick();
        };
    };
    MobileDemoRegistration::registerButton(registry, Ids::librarySearch, searchActionButton.get(),
                                           clicker(searchActionButton.get()),
                                           "Open search inside the mobile library top bar.");
    MobileDemoRegistration::registerButton(registry, Ids::libraryFilter, filterActionButton.get(),
                                           clicker(filterActionButton.get()),
                                           "Open filter and sort actions for the mobile library view.");
    if (actionMode == ActionMode::SearchFilterMore)
        MobileDemoRegistration::registerButton(registry, Ids::libraryMore, moreActionButton.get(),
                                               clicker(moreActionButton.get()),
                                               "Open additional actions for the mobile playlists view.");
    if (searchBar == nullptr)
        return;
    // The handlers below may be kept by the registry for longer than the strip lives, so each
    // checks this pointer before use and otherwise does nothing or returns an empty value.
    const auto safe = juce::Component::SafePointer<Strip>(this);
    MobileDemoRegistration::registerGetSet(
        registry, MobileDemoTargetIds::Control::librarySearchQuery, searchBar.get(),
        [safe]() -> juce::var {
            auto* strip = safe.getComponent();
            if (strip == nullptr || strip->searchBar == nullptr)
                return {};
            return strip->searchBar->getEditor().getText();
        },
        [safe](const juce::var& value) {
            auto* strip = safe.getComponent();
            if (strip == nullptr || strip->searchBar == nullptr)
                return;
            // The field is opened first, because activating it selects the old text. Passing true
            // to setText then sends the editor's change message, as typing would.
            strip->setSearchActive(true);
            strip->searchBar->getEditor().setText(value.toString(), true);
        },
        "Search query field for the mobile library top bar.", "text");
    MobileDemoRegistration::registerButton(
        registry, Ids::librarySearchDismiss, searchBar.get(),
        [safe] {
            auto* strip = safe.getComponent();
            if (strip == nullptr || strip->searchBar == nullptr)
                return;
            strip->searchBar->clearText();
            // Closes the field unless it is pinned, in which case it stays open with its text
            // cleared. The owner is told last, when the strip is already in its new state.
            strip->setSearchActive(strip->searchPinned);
            if (strip->onSearchDismissed)
                strip->onSearchDismissed();
        },
        "Dismiss the active mobile library search field.");
}
