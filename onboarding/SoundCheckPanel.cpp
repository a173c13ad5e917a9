/*
 * Builds the sound check screen, keeps its player quiet while it is shown and arranges its cards
 * for a wide or a compact panel. The constructor creates the children once; each resize then
 * chooses a layout and moves the same cards between the panel itself and the scrolling content.
 * Showing the panel holds the output gain, and both the continue action and a hide go through
 * leaveScreen, which stops the track and normally releases the gain. goBack leaves a flag that the
 * next leaveScreen reads and clears. Texts and colours are set by functions that need the children
 * to exist already.
 */
#include "onboarding/SoundCheckPanel.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "player/views/DemoAudioPlayerCard.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/CompactLayoutProvider.h"
#include "ui/widgets/HorizontalButton.h"

#include <algorithm>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Looks up three numbered strings: the prefix "soundcheck_prepare_" gives the keys
// soundcheck_prepare_1 to soundcheck_prepare_3, in that order. A fourth step in the translations
// would not be picked up without changing the loop.
juce::StringArray texts(const char* prefix)
{
    juce::StringArray out;
    for (int i = 1; i <= 3; ++i)
        out.add(LocaleManager::getInstance().getString(juce::String(prefix) + juce::String(i)));
    return out;
}

// The name is only the component's name, not the text shown. The step numbers get their text in
// the constructor, the other labels in localeChanged.
std::unique_ptr<juce::Label> makeLabel(const juce::String& name, float height, bool bold)
{
    auto label = std::make_unique<juce::Label>(name);
    label->setFont(juce::Font(height, bold ? juce::Font::bold : juce::Font::plain));
    label->setJustificationType(juce::Justification::centred);
    return label;
}

// The compact list: its items' heights in list order and the gap between two items.
constexpr int prepareHeight = 240;
constexpr int playerHeight = 255;
constexpr int confirmHeight = 280;
constexpr int warningHeight = 50;
constexpr int listGap = 12;
} // namespace

SoundCheckPanel::SoundCheckPanel(AudioPlayerProcessor* player, const ParameterModel* parameters)
{
    LocaleManager::getInstance().addLocaleListener(this);
    surfaceStyle = HeroSubtle;
    useMobileBacking = true;
    mobileBackingLightThemeOnly = true;
    borderThickness = 0.0f;

    headerLabel = makeLabel("header", 28.0f, true);
    addAndMakeVisible(*headerLabel);
    subtitleLabel = makeLabel("subtitle", 16.0f, false);
    addAndMakeVisible(*subtitleLabel);

    stepLabel1 = makeLabel("step", 20.0f, true);
    stepLabel2 = makeLabel("step", 20.0f, true);
    stepLabel3 = makeLabel("step", 20.0f, true);
    int number = 1;
    for (auto* label : {stepLabel1.get(), stepLabel2.get(), stepLabel3.get()})
    {
        label->setText(juce::String(number++), juce::dontSendNotification);
        addAndMakeVisible(*label);
    }

    prepareCard = std::make_unique<InstructionCard>(text("soundcheck_prepare_title"), texts("soundcheck_prepare_"));
    addAndMakeVisible(*prepareCard);

    // Without a player the card pointer stays null for the panel's whole life, so code that uses
    // the card has to test it first.
    if (player != nullptr)
    {
        audioPlayerCard = std::make_unique<DemoAudioPlayerCard>(*player, parameters);
        audioPlayerCard->loadDemoTrack();
        audioPlayerCard->showLoadButton = false;
        audioPlayerCard->repaint();
        addAndMakeVisible(*audioPlayerCard);
    }

    confirmCard = std::make_unique<InstructionCard>(text("soundcheck_confirm_title"), texts("soundcheck_confirm_"));
    addAndMakeVisible(*confirmCard);

    // The button callbacks hold a SafePointer rather than this, so a click delivered after the
    // panel has gone does nothing.
    const juce::Component::SafePointer<SoundCheckPanel> safe(this);
    continueButton = std::make_unique<HorizontalButton>(text("soundcheck_continue_button"));
    continueButton->setClickingTogglesState(false);
    continueButton->setFontSize(16.0f);
    continueButton->onClick = [safe] {
        if (safe != nullptr)
            safe->continueToTest();
    };
    // The button is handed to the confirmation card instead of being added to the panel, so it
    // travels with that card between the two layouts. The panel still owns it through
    // continueButton.
    confirmCard->setActionComponent(continueButton.get());

    standaloneWarningLabel = makeLabel("standaloneWarning", 16.0f, false);
    addAndMakeVisible(*standaloneWarningLabel);

    backButton = std::make_unique<juce::TextButton>(text("common_back"));
    backButton->onClick = [safe] {
        if (safe != nullptr)
            safe->goBack();
    };
    addAndMakeVisible(*backButton);

    scrollContent = std::make_unique<juce::Component>();
    scrollViewport = std::make_unique<VerticalOnlyViewport>();
    // The false leaves ownership with scrollContent; with true the viewport would delete the same
    // component a second time.
    scrollViewport->setViewedComponent(scrollContent.get(), false);
    scrollViewport->setScrollBarsShown(true, false, false, false);
    scrollViewport->setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);
    // Added hidden: only layOutCompact shows the viewport, and layOutFull hides it again.
    addChildComponent(*scrollViewport);

    // These two run last because they dereference the children created above. localeChanged also
    // gives the header, subtitle and note their first text.
    applyThemeColours();
    localeChanged();
}

// Callbacks are cut before the members go. scrollContent is declared after scrollViewport and is
// therefore destroyed first, so the viewport lets go of it here while both still exist.
SoundCheckPanel::~SoundCheckPanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    onContinueToTest = nullptr;
    onBack = nullptr;
    continueButton->onClick = nullptr;
    backButton->onClick = nullptr;
    scrollViewport->setViewedComponent(nullptr, false);
}

juce::Viewport& SoundCheckPanel::getScrollViewport() noexcept
{
    return *scrollViewport;
}

// The track is stopped and the gain handled before the owner hears of the continue action, so the
// owner's callback may switch screens at once. If it hides the panel, leaveScreen runs a second
// time, which merely repeats the stop and the release to 0 dB.
void SoundCheckPanel::continueToTest()
{
    if (selectedPathway == OnboardingStateMachine::None)
        return;
    leaveScreen();
    if (onContinueToTest)
        onContinueToTest(selectedPathway);
}

// The flag must be set before onBack, because an owner that hides the panel in that callback
// triggers leaveScreen, which reads it. The knob then stays at -20 dB and disabled.
void SoundCheckPanel::goBack()
{
    backPressed = true;
    if (audioPlayerCard != nullptr)
        audioPlayerCard->stopPlayback();
    if (onBack)
        onBack();
}

// The caller must have checked that the player card exists. The asynchronous notification means
// the knob's listeners hear of the value after this call, not during it.
void SoundCheckPanel::holdOutputGain()
{
    auto& knob = audioPlayerCard->getOutputGainKnob();
    knob.setValue(heldGainDb, juce::sendNotificationAsync);
    knob.setEnabled(false);
    knob.setAlpha(heldKnobAlpha);
}

// Has the same precondition as holdOutputGain. The knob goes to a fixed 0 dB; a value it had
// before the hold is not remembered.
void SoundCheckPanel::releaseOutputGain()
{
    auto& knob = audioPlayerCard->getOutputGainKnob();
    knob.setEnabled(true);
    knob.setAlpha(1.0f);
    knob.setValue(0.0, juce::sendNotificationAsync);
}

// Each show applies the hold afresh, so it does not matter whether the previous exit released the
// knob or left it held after Back.
void SoundCheckPanel::visibilityChanged()
{
    if (isVisible())
    {
        if (audioPlayerCard != nullptr)
            holdOutputGain();
        return;
    }
    leaveScreen();
}

// Serves both the continue action and a hide. After Back the flag is true, so the knob is left
// held and the flag is cleared; a later hide without Back finds it false and releases the knob to
// 0 dB.
void SoundCheckPanel::leaveScreen()
{
    if (audioPlayerCard != nullptr)
    {
        audioPlayerCard->stopPlayback();
        if (!backPressed)
            releaseOutputGain();
    }
    backPressed = false;
}

// The order here is the order from top to bottom in layOutCompact. layOutFull uses the list only
// to bring the items back to the panel.
juce::Array<juce::Component*> SoundCheckPanel::listItems() const
{
    juce::Array<juce::Component*> items{prepareCard.get()};
    if (audioPlayerCard != nullptr)
        items.add(audioPlayerCard.get());
    items.add(confirmCard.get());
    items.add(standaloneWarningLabel.get());
    return items;
}

// Works down the panel with y as the top of the free area and r as the height left in it. Each row
// takes at most r, so r never turns negative in a low panel. In the full layout at height 500, r
// starts at 452 and y at 24; after the back row, header, gap, subtitle and margin (32, 40, 4, 24,
// 24) the columns start at y = 148 with r = 328.
void SoundCheckPanel::resized()
{
    compactLayout = CompactLayoutProvider::isCompactFor(this);
    transparentBackground = compactLayout;
    const int m = compactLayout ? 12 : 24;
    borderThickness = compactLayout ? 0.0f : 1.0f;

    const int w = std::max(getWidth() - 2 * m, 0);
    int r = std::max(getHeight() - 2 * m, 0);
    int y = m;

    backButton->setBounds(m, m, compactLayout ? 70 : 80, 28);
    const int backRow = std::min(r, 32);
    y += backRow;
    r -= backRow;

    // Set on every resize since the panel may change between compact and full during its life.
    headerLabel->setFont(juce::Font(compactLayout ? 22.0f : 28.0f, juce::Font::bold));
    const int header = std::min(r, compactLayout ? 32 : 40);
    headerLabel->setBounds(m, y, w, header);
    y += header;
    r -= header;

    const int subtitleGap = std::min(r, 4);
    y += subtitleGap;
    r -= subtitleGap;
    const int subtitle = std::min(r, 24);
    subtitleLabel->setBounds(m, y, w, subtitle);
    y += subtitle;
    r -= subtitle;

    const int columnGapAbove = std::min(r, m);
    y += columnGapAbove;
    r -= columnGapAbove;

    if (compactLayout)
        layOutCompact(m, y, w, r);
    else
        layOutFull(m, y, w, r);
}

// Adding an item to scrollContent takes it off the panel. The parent test limits that to a real
// change of layout, so an ordinary resize leaves the child order alone. The step labels stay on
// the panel and are only hidden.
void SoundCheckPanel::layOutCompact(int m, int y, int w, int r)
{
    for (auto* label : {stepLabel1.get(), stepLabel2.get(), stepLabel3.get()})
        label->setVisible(false);
    const auto items = listItems();
    for (auto* item : items)
        if (item->getParentComponent() != scrollContent.get())
            scrollContent->addAndMakeVisible(*item);

    scrollViewport->setBounds(m, y, w, r);
    scrollViewport->setVisible(true);
    const int listWidth =
        std::max(scrollViewport->getMaximumVisibleWidth() - scrollViewport->getScrollBarThickness(), 0);

    // With a player the tops are 0, 252, 519 and 811 and the list is 861 high; without one it is
    // 240 + 12 + 280 + 12 + 50 = 594. No gap follows the last item.
    int top = 0;
    for (int i = 0; i < items.size(); ++i)
    {
        auto* item = items[i];
        // A missing player card is null and no list item is, so that comparison simply never
        // matches.
        const int height = item == prepareCard.get()       ? prepareHeight
                           : item == audioPlayerCard.get() ? playerHeight
                           : item == confirmCard.get()     ? confirmHeight
                                                           : warningHeight;
        item->setBounds(0, top, listWidth, height);
        top += height + (i + 1 < items.size() ? listGap : 0);
    }
    scrollContent->setSize(listWidth, top);
}

// The full row is 3 * 240 + 2 * 24 = 768 wide. A width of 900 gives an offset of 66 and columns of
// 240; a width of 620 gives offset 0 and (620 - 48) / 3 = 190, the division's remainder staying
// free at the right. Below 48 the columns are 0 wide, not negative.
SoundCheckPanel::Columns SoundCheckPanel::columnLayout(int contentWidth)
{
    constexpr int rowWidth = 3 * columnWidth + 2 * columnGap;
    if (contentWidth >= rowWidth)
        return {(contentWidth - rowWidth) / 2, columnWidth};
    return {0, std::max(contentWidth - 2 * columnGap, 0) / 3};
}

// Undoes what layOutCompact did: items still in the scrolling content come back to the panel, and
// the step labels reappear.
void SoundCheckPanel::layOutFull(int m, int y, int w, int r)
{
    scrollViewport->setVisible(false);
    for (auto* label : {stepLabel1.get(), stepLabel2.get(), stepLabel3.get()})
        label->setVisible(true);
    for (auto* item : listItems())
        if (item->getParentComponent() != this)
            addAndMakeVisible(*item);

    // The 768-px row is centred; in a narrower content area (the 960x840 editor gives 620 px)
    // the columns shrink to fit it rather than run past both edges of the panel.
    const auto columns = columnLayout(w);
    const int x0 = m + columns.x0;
    const int cw = columns.width;
    const int stride = cw + columnGap;
    stepLabel1->setBounds(x0, y, cw, 28);
    stepLabel2->setBounds(x0 + stride, y, cw, 28);
    stepLabel3->setBounds(x0 + 2 * stride, y, cw, 28);
    const int stepRow = std::min(r, 28);
    y += stepRow;
    r -= stepRow;
    const int stepGap = std::min(r, 8);
    y += stepGap;
    r -= stepGap;

    prepareCard->setBounds(x0, y, cw, 280);
    if (audioPlayerCard != nullptr)
        audioPlayerCard->setBounds(x0 + stride, y, cw, 280);
    confirmCard->setBounds(x0 + 2 * stride, y, cw, 280);

    // The cards keep their 280 height, and the note gets what remains. At panel height 500, r is
    // 292 here: the gap shrinks to 12 and the note to height 0. At 840, r is 632 and the note has
    // its full gap of 16 and height of 40.
    const int cards = std::min(r, 280);
    const int noteGap = std::min(r - cards, 16);
    standaloneWarningLabel->setBounds(m, y + cards + noteGap, w, std::min(r - cards - noteGap, 40));
}

void SoundCheckPanel::paintContent(juce::Graphics&) {}

// A call from another thread is posted and ends here, so the labels are touched on the message
// thread only. The guard flag is static and thus shared by all panels of this class.
void SoundCheckPanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(*this, [](SoundCheckPanel& panel) { panel.localeChanged(); }))
        return;
    static bool isUpdating = false;
    MessageThreadRelay::runGuarded(isUpdating, [this] {
        headerLabel->setText(text("soundcheck_header"), juce::dontSendNotification);
        subtitleLabel->setText(text("soundcheck_subtitle"), juce::dontSendNotification);
        standaloneWarningLabel->setText(text("soundcheck_standalone_warning"), juce::dontSendNotification);
        prepareCard->setTitle(text("soundcheck_prepare_title"));
        prepareCard->setSteps(texts("soundcheck_prepare_"));
        confirmCard->setTitle(text("soundcheck_confirm_title"));
        confirmCard->setSteps(texts("soundcheck_confirm_"));
        if (const auto label = text("soundcheck_continue_button"); continueButton->getButtonText() != label)
        {
            continueButton->setStateTexts(label, label);
            continueButton->repaint();
        }
        if (const auto label = text("common_back"); backButton->getButtonText() != label)
            backButton->setButtonText(label);
        repaint();
    });
}

// Leaves out the player card and the continue button, which refreshThemeColours asks to refresh
// themselves.
void SoundCheckPanel::applyThemeColours()
{
    namespace O = TemplateConstantsV2::Onboarding;
    headerLabel->setColour(juce::Label::textColourId, O::TEXT_PRIMARY);
    subtitleLabel->setColour(juce::Label::textColourId, O::TEXT_PRIMARY_60);
    standaloneWarningLabel->setColour(juce::Label::textColourId, O::TEXT_PRIMARY_60);
    for (auto* label : {stepLabel1.get(), stepLabel2.get(), stepLabel3.get()})
        label->setColour(juce::Label::textColourId, O::ACCENT_1);
    backButton->setColour(juce::TextButton::buttonColourId, O::TRANSPARENT_BG);
    backButton->setColour(juce::TextButton::textColourOffId, O::TEXT_PRIMARY_70);
    backButton->setColour(juce::TextButton::textColourOnId, O::TEXT_PRIMARY_70);
    scrollViewport->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, O::SCROLLBAR_THUMB);
}

void SoundCheckPanel::refreshThemeColours()
{
    applyThemeColours();
    continueButton->refreshThemeColours();
    if (audioPlayerCard != nullptr)
        audioPlayerCard->refreshThemeColours();
    prepareCard->repaint();
    confirmCard->repaint();
    repaint();
}
