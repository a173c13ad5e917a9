/*
 * Lays out the navigation row and passes clicks on to the owner's callbacks. resized() picks one
 * of two layouts: the compact one uses square icons and shrinks the home pills to fit, the wide
 * one gives the entries text-sized or even shares. Both decide from the buttons' current
 * visibility and toggle state, so these have to be set before the layout runs. Font sizes the
 * layouts write to the home pills are remembered in homePillSizes, so that a later layout can tell
 * them from sizes the owner set. Captions are refreshed separately, by a posted call after
 * visibility, parent or language changes.
 */
#include "hearing/home/TopNavigationPanel.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/RowSize.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The size the step tabs are made with, and the largest they are shown at. */
constexpr float stepTabFontSize = 14.0f;

const char* const backArrowSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                 "viewBox=\"0 0 24 24\"><path fill=\"#FFFFFF\" d=\"M20 11H7.83l5.59-5.59L12 4l-8 "
                                 "8 8 8 1.41-1.41L7.83 13H20v-2z\"/></svg>";
const char* const chevronLeftSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                   "viewBox=\"0 0 24 24\"><path fill=\"#FFFFFF\" d=\"M15.41 7.41 14 6l-6 6 6 6 "
                                   "1.41-1.41L10.83 12z\"/></svg>";

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Gives both toggle states the same caption, for buttons whose text does not depend on being on or
// off.
void relabel(HorizontalButton& button, const juce::String& label)
{
    button.setStateTexts(label, label);
    button.updateButtonText();
    if (button.getButtonText() != label)
        button.setButtonText(label);
}
} // namespace

TopNavigationPanel::TopNavigationPanel()
    : openPluginButton(text("top_nav_open_plugin")), takeNewTestButton(text("top_nav_take_new_test")),
      testAnonymouslyButton(text("top_nav_test_anonymously")), informationButton(text("top_nav_information")),
      setupButton(text("top_nav_setup")), testButton(text("top_nav_test")), resultsButton(text("top_nav_results")),
      demonstrationButton(text("top_nav_demonstration"))
{
    // Added hidden: the layouts show these icons when they are wanted.
    for (auto* icon : {&compactOpenPluginButton, &compactReturnButton})
    {
        icon->setClickingTogglesState(false);
        addChildComponent(*icon);
    }
    compactOpenPluginButton.setIconFromSvg(backArrowSvg);
    compactReturnButton.setIconFromSvg(chevronLeftSvg);

    openPluginButton.setFontSize(14.0f);
    openPluginButton.setClickingTogglesState(false);
    addAndMakeVisible(openPluginButton);

    takeNewTestButton.setFontSize(14.0f);
    takeNewTestButton.darkStyle = true;
    takeNewTestButton.repaint();
    // This button carries two captions: off it offers a new test, on it leads back home.
    // layoutCompact also reads the toggle state to tell the home row from the flow row.
    takeNewTestButton.setStateTexts(text("top_nav_take_new_test"), text("top_nav_return_home"));
    addAndMakeVisible(takeNewTestButton);

    testAnonymouslyButton.setFontSize(14.0f);
    testAnonymouslyButton.setClickingTogglesState(false);
    addAndMakeVisible(testAnonymouslyButton);

    for (auto* step : stepButtons())
        step->setFontSize(stepTabFontSize);
    for (auto* step : stepButtons())
        addAndMakeVisible(*step);

    // Listening starts after the buttons were added and shown, so building the panel does not post
    // a refresh for each of them.
    for (auto* button : textButtons())
        button->addComponentListener(this);

    // The callback is looked up at the click, not here, so the owner may set or replace it after
    // construction; an empty one is ignored.
    const auto raise = [this](std::function<void()> TopNavigationPanel::*member) {
        return [this, member] {
            if (this->*member)
                (this->*member)();
        };
    };
    compactOpenPluginButton.onClick = raise(&TopNavigationPanel::onOpenPluginClicked);
    compactReturnButton.onClick = raise(&TopNavigationPanel::onTakeNewTestClicked);
    openPluginButton.onClick = raise(&TopNavigationPanel::onOpenPluginClicked);
    takeNewTestButton.onClick = raise(&TopNavigationPanel::onTakeNewTestClicked);
    testAnonymouslyButton.onClick = raise(&TopNavigationPanel::onTestAnonymouslyClicked);
    informationButton.onClick = raise(&TopNavigationPanel::onInformationClicked);
    setupButton.onClick = raise(&TopNavigationPanel::onSetupClicked);
    testButton.onClick = raise(&TopNavigationPanel::onTestClicked);
    resultsButton.onClick = raise(&TopNavigationPanel::onResultsClicked);
    demonstrationButton.onClick = raise(&TopNavigationPanel::onDemonstrationClicked);

    LocaleManager::getInstance().addLocaleListener(this);
}

TopNavigationPanel::~TopNavigationPanel()
{
    // The click handlers hold a plain pointer to the panel, and the member buttons outlive this
    // body. Handlers and listeners are therefore taken off here, while the whole panel still
    // exists.
    LocaleManager::getInstance().removeLocaleListener(this);
    compactOpenPluginButton.onClick = nullptr;
    compactReturnButton.onClick = nullptr;
    for (auto* button : textButtons())
        button->onClick = nullptr;
    for (auto* button : textButtons())
        button->removeComponentListener(this);
}

std::vector<HorizontalButton*> TopNavigationPanel::textButtons()
{
    return {&openPluginButton, &takeNewTestButton, &testAnonymouslyButton, &informationButton,
            &setupButton,      &testButton,        &resultsButton,         &demonstrationButton};
}

// The order is the tabs' order from left to right in both layouts.
std::vector<HorizontalButton*> TopNavigationPanel::stepButtons()
{
    return {&informationButton, &setupButton, &testButton, &resultsButton, &demonstrationButton};
}

// Marks the tab of the given step, 1 to 4; another number leaves the visible ones all off. Hidden
// or detached buttons are skipped and keep the state they had. The demonstration tab has no number
// and is switched off whenever it shows.
void TopNavigationPanel::updateSelection(int step)
{
    const std::pair<HorizontalButton*, int> numbered[] = {
        {&informationButton, 1}, {&setupButton, 2}, {&testButton, 3}, {&resultsButton, 4}};
    for (const auto& [button, number] : numbered)
        if (button->isVisible() && button->getParentComponent() != nullptr)
            button->setToggleState(step == number, juce::dontSendNotification);
    if (demonstrationButton.isVisible() && demonstrationButton.getParentComponent() != nullptr)
        demonstrationButton.setToggleState(false, juce::dontSendNotification);
}

// Rewrites the captions in the current language. It places nothing and changes no font size.
void TopNavigationPanel::refreshButtonTexts()
{
    const auto off = text(compactMode ? "top_nav_take_new_test_compact" : "top_nav_take_new_test");
    const auto on = text("top_nav_return_home");
    takeNewTestButton.setStateTexts(off, on);
    takeNewTestButton.updateButtonText();
    // The caption has to match the toggle state, or a refresh during the flow would put the home
    // wording on the return button.
    const auto shown = takeNewTestButton.getToggleState() ? on : off;
    if (takeNewTestButton.getButtonText() != shown)
        takeNewTestButton.setButtonText(shown);

    relabel(openPluginButton, text("top_nav_open_plugin"));
    relabel(testAnonymouslyButton, text("top_nav_test_anonymously"));
    relabel(informationButton, text("top_nav_information"));
    relabel(setupButton, text("top_nav_setup"));
    relabel(testButton, text("top_nav_test"));
    relabel(resultsButton, text("top_nav_results"));
    relabel(demonstrationButton, text("top_nav_demonstration"));
}

// Posts the refresh instead of running it, because the layouts themselves show and hide buttons
// and so arrive here through componentVisibilityChanged while still placing the row. A call that
// finds the panel without a parent does nothing; parentHierarchyChanged posts another once the
// panel is added again. Calls are not merged: each one that runs adds one to textRefreshes.
void TopNavigationPanel::postTextRefresh()
{
    juce::Component::SafePointer<TopNavigationPanel> safe(this);
    juce::MessageManager::callAsync([safe] {
        auto* panel = safe.getComponent();
        if (panel == nullptr || panel->getParentComponent() == nullptr)
            return;
        ++panel->textRefreshes;
        panel->refreshButtonTexts();
        panel->repaint();
    });
}

void TopNavigationPanel::visibilityChanged()
{
    postTextRefresh();
}
void TopNavigationPanel::parentHierarchyChanged()
{
    postTextRefresh();
}
void TopNavigationPanel::localeChanged()
{
    postTextRefresh();
}
void TopNavigationPanel::componentVisibilityChanged(juce::Component&)
{
    postTextRefresh();
}
void TopNavigationPanel::componentParentHierarchyChanged(juce::Component&)
{
    postTextRefresh();
}

void TopNavigationPanel::resized()
{
    const int w = getWidth();
    // A panel not yet sized, or a very low one, still gives its buttons a height of 24.
    const int h = juce::jmax(getHeight(), 24);
    if (compactMode)
        layoutCompact(w, h);
    else
        layoutWide(w, h);
}

// Places the row in one of two forms. With takeNewTestButton on, a square return icon stands in
// for it and the visible entries share the rest evenly at a small fixed size. With it off, the
// home pills get widths from fitHomePills. x0 is where the row starts after the optional
// open-plugin icon.
void TopNavigationPanel::layoutCompact(int w, int h)
{
    // Width 400 gives 4, 600 gives 5, and from 960 on it stays at 8.
    const int gap = w < 480 ? 4 : juce::jmin(w / 120, 8);
    openPluginButton.setVisible(false);
    compactOpenPluginButton.setVisible(showOpenPlugin);
    int x0 = 0;
    if (showOpenPlugin)
    {
        compactOpenPluginButton.setBounds(0, 0, h, h);
        x0 = h + gap;
    }

    std::vector<HorizontalButton*> entries;
    if (takeNewTestButton.getToggleState())
    {
        takeNewTestButton.setVisible(false);
        compactReturnButton.setVisible(true);
        compactReturnButton.setBounds(x0, 0, h, h);
        if (testAnonymouslyButton.isVisible())
            entries.push_back(&testAnonymouslyButton);
        for (auto* step : stepButtons())
            if (step->isVisible())
                entries.push_back(step);
        // Only the return icon is left to show; going on would divide by zero.
        if (entries.empty())
            return;
        const int n = static_cast<int>(entries.size());
        const float size = n < 4 ? 10.0f : 9.0f;
        const int start = x0 + h + gap;
        // The n gaps include the one after the return icon. For w = 600, h = 30, gap 5, five
        // entries and no open-plugin icon, each gets (600 - 30 - 25) / 5 = 109; they start at 35
        // and the last ends at 600.
        const int width = juce::jmax(50, (w - x0 - h - n * gap) / n);
        for (int i = 0; i < n; ++i)
        {
            entries[static_cast<size_t>(i)]->setFontSize(size);
            entries[static_cast<size_t>(i)]->setBounds(start + i * (width + gap), 0, width, h);
        }
        return;
    }

    compactReturnButton.setVisible(false);
    takeNewTestButton.setVisible(true);
    // The short caption goes in before the pills are measured, since fitHomePills reads the
    // button's text.
    takeNewTestButton.setStateTexts(text("top_nav_take_new_test_compact"), text("top_nav_return_home"));
    takeNewTestButton.updateButtonText();
    // The order matters: index 0 of homePillSizes belongs to takeNewTestButton and index 1 to
    // testAnonymouslyButton, here and in restoreHomePillSizes.
    std::vector<HorizontalButton*> pills{&takeNewTestButton};
    if (testAnonymouslyButton.isVisible())
        pills.push_back(&testAnonymouslyButton);
    const auto widths = fitHomePills(pills, w - x0, gap, h);
    int x = x0;
    for (size_t i = 0; i < pills.size(); ++i)
    {
        pills[i]->setBounds(x, 0, widths[i], h);
        x += widths[i] + gap;
    }
    // In the room each pill has now, the row's one size by the kit's rule.
    const float shared = RowSize::shareButtons(pills.front()->getFontSize(), pills);
    // The shared size is recorded as the panel's own. Otherwise the next layout would take it for
    // a size the owner chose, and the text could never grow back.
    for (size_t i = 0; i < pills.size(); ++i)
        homePillSizes[i].written = shared;
    int i = 0;
    for (auto* step : stepButtons())
        if (step->isVisible())
            step->setBounds(x + (i++) * (80 + gap), 0, 80, h);
}

// Sets the pills' font sizes and returns their widths in the same order; the caller places them.
// For room 400, gap 4, h 30 and texts 90 and 190 wide, 396 is free, the ends take 45 and the scale
// is 1, so the pills need 135 and 235. The second exceeds the even share of 198, so the remaining
// 26 is split and the widths become 148 and 248.
std::vector<int> TopNavigationPanel::fitHomePills(const std::vector<HorizontalButton*>& pills, int room, int gap, int h)
{
    // The row is shared evenly as long as each text then reads at its size with half the height
    // free at each end; otherwise by what each text needs, and where the row cannot hold both at
    // their sizes, both are set smaller alike, as far as the fit rule allows.
    // The pills read at one size, the largest their owner set (a row at two sizes, where the
    // second pill has the room for the first one's, reads as two rows).
    const int n = (int) pills.size();
    const int free = room - (n - 1) * gap;
    float rowSize = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        auto& size = homePillSizes[i];
        // A size other than the one last written here came from the owner and becomes the new
        // starting size. Without this test each layout would shrink the result of the one before.
        if (pills[(size_t) i]->getFontSize() != size.written)
            size.set = pills[(size_t) i]->getFontSize();
        rowSize = std::max(rowSize, size.set);
    }
    std::vector<float> texts;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        // Measured at the full row size, before scaling; the widths below multiply these by the
        // scale instead of measuring again.
        texts.push_back(juce::Font(rowSize, juce::Font::bold).getStringWidthFloat(pills[(size_t) i]->getButtonText()));
        sum += texts.back();
    }
    // (Each width is rounded up: a pixel each is kept for that.) Three quarters of the height are
    // kept free at each end where the row has room for that at the fit rule's sizes ("TESTER
    // ANONYMEMENT" well off the rounded ends), else half of it.
    int ends = (3 * h) / 2;
    // The max with 1 keeps the division defined when all the captions are empty.
    if ((float) (free - n * (ends + 1)) / std::max(sum, 1.0f) < TextFit::floorScale)
        ends = h;
    const float scale = std::clamp((float) (free - n * (ends + 1)) / std::max(sum, 1.0f), TextFit::floorScale, 1.0f);
    std::vector<int> widths;
    int used = 0;
    for (int i = 0; i < n; ++i)
    {
        auto& size = homePillSizes[i];
        size.written = rowSize * scale;
        pills[(size_t) i]->setFontSize(size.written);
        widths.push_back((int) std::ceil(texts[(size_t) i] * scale) + ends);
        used += widths.back();
    }
    // Even widths where they hold the texts, or where nothing does (a row narrower than the
    // texts at the fit rule's smallest size).
    const int even = juce::jmax(60, free / n);
    // The widths returned here add up to no more than the free room unless the minimum of 60 per
    // pill forces more.
    if (used > free || std::all_of(widths.begin(), widths.end(), [even](int needed) { return needed <= even; }))
        return std::vector<int>((size_t) n, even);
    // What is left goes to the pills in equal shares.
    const int share = std::max(free - used, 0) / n;
    // The division drops its remainder, so up to n - 1 pixels stay unused at the right.
    for (auto& width : widths)
        width += share;
    return widths;
}

// Gives all step tabs, hidden ones too, the one size at which the visible tab with the longest
// text fits the given width. Used for the wide row that holds the test-anonymously pill;
// layoutFlowRow sizes its tabs itself.
void TopNavigationPanel::shareStepTabSize(int width, int h)
{
    float scale = 1.0f;
    for (auto* step : stepButtons())
    {
        step->setFontSize(stepTabFontSize); // measured at the size the tabs are made with
        if (step->isVisible())
            if (const int clear = step->getWidthClearOfEnds(h); clear > width)
                scale = std::min(scale, (float) (width - h) / (float) juce::jmax(1, clear - h));
    }
    const float shared = stepTabFontSize * std::clamp(scale, TextFit::floorScale, 1.0f);
    for (auto* step : stepButtons())
        step->setFontSize(shared);
}

// Fills the given room, from x on, with the entries of a wide row without the test-anonymously
// pill. Text size and end space come from the fullest row the flow can show, the widths from the
// entries shown now. Expects at least one entry, and restoreHomePillSizes to have run first.
void TopNavigationPanel::layoutFlowRow(const std::vector<HorizontalButton*>& entries, int x, int room, int gap, int h)
{
    const bool anyStep = std::any_of(entries.begin(), entries.end(),
                                     [this](HorizontalButton* entry) { return entry != &takeNewTestButton; });
    const int n = static_cast<int>(entries.size());
    const int even = juce::jmax(60, (room - (n - 1) * gap) / n);
    // Just the take-new-test pill beside the open-plugin button: it takes the whole room at its
    // own size.
    if (!anyStep)
    {
        for (int i = 0; i < n; ++i)
            entries[static_cast<size_t>(i)]->setBounds(x + i * (even + gap), 0, even, h);
        return;
    }

    // The row at its fullest: the return pill and every step the flow shows on one of its screens
    // (setup, test and results always among them). Its size holds on each screen of the flow, so
    // that no tab changes size from one step to the next.
    std::vector<HorizontalButton*> fullest;
    if (takeNewTestButton.isVisible())
    {
        homePillSizes[0].set = takeNewTestButton.getFontSize(); // its own size (restored above)
        fullest.push_back(&takeNewTestButton);
    }
    for (auto* step : stepButtons())
    {
        step->setFontSize(stepTabFontSize); // measured at the size the tabs are made with
        if (step->isVisible() || step == &setupButton || step == &testButton || step == &resultsButton)
            fullest.push_back(step);
    }
    const auto textWidth = [](HorizontalButton* entry) {
        return juce::Font(entry->getFontSize(), juce::Font::bold).getStringWidthFloat(entry->getButtonText());
    };
    float sum = 0.0f;
    for (auto* entry : fullest)
        sum += textWidth(entry);
    const int count = static_cast<int>(fullest.size());
    // Half the height is kept free at each end; at the fit rule's smallest size, what the row
    // leaves, down to a quarter of the height. (Each width is rounded up: two pixels each are kept
    // for that.)
    const int spare = room - (count - 1) * gap - count * 2;
    // For room 700, gap 7, h 30 and four entries, spare is 700 - 21 - 8 = 671. Texts of 400 in
    // total leave 551 for them, so the scale stays 1, and the 67 left per entry is cut to the full
    // 30.
    const float scale = std::clamp((float) (spare - count * h) / std::max(sum, 1.0f), TextFit::floorScale, 1.0f);
    // As long as the scale is above its floor, about h is left for each entry. Only when the texts
    // may shrink no further do the ends give way, down to h / 2.
    const int ends = std::clamp((int) std::floor(((float) spare - sum * scale) / (float) count), h / 2, h);

    // Every tab at one size, the return pill with them; each text clear of its rounded ends.
    std::vector<int> widths;
    int used = 0;
    for (auto* entry : entries)
    {
        // Rounding up and the extra 1 together use at most the two pixels kept per entry in spare.
        widths.push_back((int) std::ceil(textWidth(entry) * scale) + ends + 1);
        used += widths.back();
    }
    for (auto* step : stepButtons())
        step->setFontSize(stepTabFontSize * scale);
    if (takeNewTestButton.isVisible())
    {
        auto& size = homePillSizes[0];
        // Recorded so that restoreHomePillSizes can undo this size before the next wide layout
        // measures the pill.
        size.written = size.set * scale;
        takeNewTestButton.setFontSize(size.written);
    }

    // An even share where it holds every text (or where nothing does); otherwise each entry what
    // its text needs, and what is left in equal shares.
    const int free = room - (n - 1) * gap;
    // Compared with the room of this screen's entries, which may be fewer than the row the scale
    // was worked out for; the surplus then widens them.
    if (used > free || std::all_of(widths.begin(), widths.end(), [even](int needed) { return needed <= even; }))
        widths.assign((size_t) n, even);
    else
        for (auto& entryWidth : widths)
            entryWidth += (free - used) / n;
    for (int i = 0; i < n; ++i)
    {
        entries[static_cast<size_t>(i)]->setBounds(x, 0, widths[(size_t) i], h);
        x += widths[(size_t) i] + gap;
    }
}

// Puts the owner's sizes back on the two home pills, so that the wide layout does not start from
// text shrunk by an earlier layout.
void TopNavigationPanel::restoreHomePillSizes()
{
    HorizontalButton* pills[] = {&takeNewTestButton, &testAnonymouslyButton};
    for (int i = 0; i < 2; ++i)
    {
        auto& size = homePillSizes[i];
        // A size that no longer equals the written one was set by the owner in the meantime, and
        // is left alone.
        if (size.written >= 0.0f && pills[i]->getFontSize() == size.written)
            pills[i]->setFontSize(size.set);
        // Below zero means nothing is waiting to be undone, so a second call changes nothing.
        size.written = -1.0f;
    }
}

// Places the full-text row. A take-new-test pill on its own is centred; a row without the
// test-anonymously pill goes to layoutFlowRow; a row with it gives every other entry one equal
// width. The pill sizes have to be restored and the caption updated before anything is measured.
void TopNavigationPanel::layoutWide(int w, int h)
{
    restoreHomePillSizes();
    // Width 500 gives 6, 900 gives 9, and from 2000 on it stays at 20.
    const int gap = w < 600 ? 6 : juce::jmin(w / 100, 20);
    compactOpenPluginButton.setVisible(false);
    compactReturnButton.setVisible(false);
    openPluginButton.setVisible(showOpenPlugin);
    takeNewTestButton.setStateTexts(text("top_nav_take_new_test"), text("top_nav_return_home"));
    takeNewTestButton.updateButtonText();

    int x = 0;
    if (showOpenPlugin)
    {
        openPluginButton.setBounds(0, 0, 200, h);
        x = 200 + gap;
    }

    std::vector<HorizontalButton*> entries;
    if (takeNewTestButton.isVisible())
        entries.push_back(&takeNewTestButton);
    for (auto* step : stepButtons())
        if (step->isVisible())
            entries.push_back(step);
    // Past this point there is at least one entry, which the divisions by n rely on.
    if (entries.empty())
        return;

    const bool anonymous = testAnonymouslyButton.isVisible();
    if (entries.size() == 1 && entries.front() == &takeNewTestButton && !anonymous && !showOpenPlugin)
    {
        // At most 420 wide: in a panel of 900 it starts at 240.
        const int m = juce::jmin(w, 420);
        takeNewTestButton.setBounds((w - m) / 2, 0, m, h);
        return;
    }

    const int n = static_cast<int>(entries.size());
    const int p = showOpenPlugin ? 200 + gap : 0;
    const auto entryWidth = [&](int anonymousWidth) {
        // For w = 900, gap 9, two entries, a pill of 200 and no open-plugin button, each entry
        // gets (900 - 9 - 209) / 2 = 341, and the row fills the 900 exactly.
        return juce::jmax(60, (w - (n - 1) * gap - (anonymous ? anonymousWidth + gap : 0) - p) / n);
    };
    // The test-anonymously pill is 200 wide, or as wide as its text needs to keep off its rounded
    // ends where the row has that room: every other entry keeping the room its own text needs.
    int anonymousWidth = 200;
    if (anonymous)
    {
        int entriesNeed = 60;
        for (auto* entry : entries)
            entriesNeed = juce::jmax(entriesNeed, entry->getWidthClearOfEnds(h));
        const int wanted = juce::jmax(200, testAnonymouslyButton.getWidthClearOfEnds(h));
        // All or nothing: if the wanted width would leave the entries less than the neediest of
        // them requires, the pill stays at 200 rather than taking something in between.
        if (entryWidth(wanted) >= entriesNeed)
            anonymousWidth = wanted;
    }
    const int width = entryWidth(anonymousWidth);
    if (!anonymous)
    {
        layoutFlowRow(entries, x, w - p, gap, h);
        return;
    }
    shareStepTabSize(width, h);

    bool anonymousPlaced = false;
    for (auto* entry : entries)
    {
        // The pill has no place in entries; it is slipped in just before the information tab, and
        // the rest of the row moves right.
        if (entry == &informationButton)
        {
            testAnonymouslyButton.setBounds(x, 0, anonymousWidth, h);
            x += anonymousWidth + gap;
            anonymousPlaced = true;
        }
        entry->setBounds(x, 0, width, h);
        x += width + gap;
    }
    // With the information tab hidden the loop never meets the pill's place, so it goes directly
    // after the take-new-test pill when that one shows.
    if (!anonymousPlaced)
    {
        const int r = takeNewTestButton.isVisible() ? takeNewTestButton.getRight() + gap : 0;
        testAnonymouslyButton.setBounds(r, 0, anonymousWidth, h);
    }
}

// Registers the strip and eight actions for the demo. The actions call the owner's callbacks
// directly, without going through a button's onClick, so they work the same whichever layout is in
// use.
void TopNavigationPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Tessaly;
    OnboardingDemoRegistration::registerPanel(registry, Ids::topNav, this,
                                              "Tessaly top navigation strip for switching between setup, test, "
                                              "results, demonstration, and account-level exits.");
    juce::Component::SafePointer<TopNavigationPanel> safe(this);
    // Unlike the constructor's handlers, these are held by the registry and may outlive the panel,
    // hence the SafePointer.
    const auto raise = [safe](std::function<void()> TopNavigationPanel::*member) {
        return [safe, member] {
            if (auto* panel = safe.getComponent(); panel != nullptr && panel->*member)
                (panel->*member)();
        };
    };
    struct Entry
    {
        const juce::String& id;
        juce::Component* component;
        std::function<void()> TopNavigationPanel::*callback;
        const char* description;
    };
    // For the first two actions the icon or the full button is chosen by what is visible now. The
    // choice is not updated later, so after a change of layout the targets have to be registered
    // again to point at the control then shown.
    const Entry entries[] = {
        {Ids::Button::openPlugin,
         compactOpenPluginButton.isVisible() ? static_cast<juce::Component*>(&compactOpenPluginButton)
                                             : &openPluginButton,
         &TopNavigationPanel::onOpenPluginClicked, "Open the host plugin from Tessaly."},
        {Ids::Button::flow,
         compactReturnButton.isVisible() ? static_cast<juce::Component*>(&compactReturnButton) : &takeNewTestButton,
         &TopNavigationPanel::onTakeNewTestClicked, "Return to or start the Tessaly hearing-test flow."},
        {Ids::Button::anonymous, &testAnonymouslyButton, &TopNavigationPanel::onTestAnonymouslyClicked,
         "Start or open anonymous testing in Tessaly."},
        {Ids::Button::information, &informationButton, &TopNavigationPanel::onInformationClicked,
         "Open Tessaly information and overview content."},
        {Ids::Button::setup, &setupButton, &TopNavigationPanel::onSetupClicked, "Open Tessaly hearing-test setup."},
        {Ids::Button::hearingTest, &testButton, &TopNavigationPanel::onTestClicked,
         "Open the active Tessaly hearing test."},
        {Ids::Button::results, &resultsButton, &TopNavigationPanel::onResultsClicked, "Open saved Tessaly results."},
        {Ids::Button::demonstration, &demonstrationButton, &TopNavigationPanel::onDemonstrationClicked,
         "Open the Tessaly demonstration view."},
    };
    for (const auto& entry : entries)
        OnboardingDemoRegistration::registerButton(registry, entry.id, entry.component, raise(entry.callback),
                                                   entry.description);
}
