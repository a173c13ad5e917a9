// The overlay's shell: construction, layout and painting, the slide, the modes with their welcome
// lines and pickers, the chat lines, the status line, the chat clock, the chat actions, the
// hearing-test lookup, theme and language, and the demonstration targets. The request flows are
// in AIOverlayPanelFlows.cpp.

#include "assistant/overlay/AIOverlayPanel.h"

#include "assistant/panel/AIAgentConfig.h"
#include "assistant/panel/AIModelConfig.h"
#include "common/ExternalOpener.h"
#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"
#include "net/TaskManager.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/AnimationCurves.h"

#include <algorithm>

namespace
{
// The slide's full length. timerCallback takes its progress from the time elapsed, not from a
// count of ticks, so a late tick jumps ahead instead of lengthening the slide.
constexpr int slideMs = 300;
constexpr int slideTickMs = 8;
constexpr int chatClockMs = 100;
constexpr int statusTickMs = 400;
// In seconds, unlike the millisecond constants above, because chatClockTick adds up its intervals
// in seconds.
constexpr double holdingBubbleSeconds = 12.0;

juce::String tr(const juce::String& key)
{
    return LocaleManager::getInstance().getString(key);
}

// Holds locale keys, not texts. They go through tr at the moment of use, so a change of language
// needs nothing changed here.
struct ModeTexts
{
    const char* button;
    const char* placeholder;
    const char* welcome;
};

// Indexed by AIPanelMode.
constexpr ModeTexts modeTexts[] = {
    {"ai_mode_preset", "ai_panel_adjust_placeholder", "ai_panel_adjust_welcome"},
    {"ai_mode_help", "ai_panel_help_placeholder", "ai_panel_help_welcome"},
    {"ai_mode_learn", "ai_panel_learn_placeholder", "ai_panel_learn_welcome"},
    {"ai_mode_auto", "ai_panel_auto_placeholder", "ai_panel_auto_welcome"},
};

// The mode's numeric value is the row, so reordering the enum or the table alone would give modes
// each other's texts. The limits keep an unexpected value inside the table (7 would read the last
// row) and have to grow with it.
const ModeTexts& textsOf(AIPanelMode m)
{
    return modeTexts[juce::jlimit(0, 3, static_cast<int>(m))];
}

// Built on the first call and kept until the program ends, which is what makes returning a
// reference valid.
const juce::String& closeIconSvg()
{
    static const juce::String svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
        R"(<path d="M6 6 L18 18 M18 6 L6 18" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round" fill="none"/>)"
        R"(</svg>)";
    return svg;
}

/** Selects a picker's item without notification and brings its colours up to date, now and once
    more after the pending messages. */
void selectItemSilently(RoundedDropDownContainer& picker, int item)
{
    // The item is a row counted from 0, while the box selects by id, so the row is translated
    // first. JUCE answers 0 for a row that does not exist, and selecting id 0 leaves the box with
    // no selection.
    auto& box = picker.getComboBox();
    box.setSelectedId(box.getItemId(item), juce::dontSendNotification);
    picker.syncComboThemeColours();
    picker.scheduleAsyncComboThemeSync();
}
} // namespace

// --- ChatClock ---

AIOverlayPanel::ChatClock::~ChatClock()
{
    // Stopped here, while onTick and counterMs still exist; the base class's destructor runs after
    // they are gone.
    stopTimer();
}

// Reports the measured time since the last tick in seconds, so a delayed tick is counted in full.
// Whoever starts the timer has to set lastTickMs from the same clock first, or the first interval
// is meaningless.
void AIOverlayPanel::ChatClock::timerCallback()
{
    const double now = counterMs ? counterMs() : juce::Time::getMillisecondCounterHiRes();
    const double dt = (now - lastTickMs) / 1000.0;
    lastTickMs = now;
    if (onTick)
        onTick(dt);
}

// --- construction ---

AIOverlayPanel::AIOverlayPanel(ViewModels modelsToUse) : models(modelsToUse)
{
    borderThickness = 1.4f;
    setOpaque(false);
    setInterceptsMouseClicks(true, true);
    LocaleManager::getInstance().addLocaleListener(this);

    FrostedGlassCard::Settings frost;
    frost.fallbackStyle = 1;
    frost.borderStyle = 1;
    frost.blurRadius = 42;
    frost.downsampleScale = 0.25f;
    frost.saturation = 0.55f;
    frost.enhancedEffects = true;
    frost.noiseOpacity = 0.04f;
    frost.tint = juce::Colours::black.withAlpha((juce::uint8) 0x94);
    frost.cornerRadius = 15.0f;
    frost.borderEnabled = true;
    frost.borderThickness = 1.4f;
    frost.glowEnabled = true;
    frost.fallbackFillEnabled = true;
    frost.hideDuringCapture = this;
    frostedCard.setSettings(frost);
    frostedCard.setInterceptsMouseClicks(false, false);

    backgroundContainer = std::make_unique<DynamicBackgroundContainer>(models.parameters, true);
    backgroundContainer->setRoundedCorners(true, 15.0f);
    // Added without being made visible, and ahead of the other children, so it lies behind them
    // once it is shown.
    addChildComponent(*backgroundContainer);

    buildTitleBar();
    buildModeButtons();

    chatPanel = std::make_unique<AIChatPanel>();
    chatPanel->setTitleText(tr("ai_panel_chat"));
    chatPanel->setTitleVisible(false);
    chatPanel->setStatusVisible(true);
    chatPanel->setComposerVisible(true);
    chatPanel->setInputEnabled(true);
    chatPanel->setInputPlaceholder(tr("ai_panel_auto_placeholder"));
    addAndMakeVisible(*chatPanel);
    // The mode is read when the text is submitted, not when the callback is set, so one callback
    // serves the four modes. The listener's own line enters the chat before the request flow can
    // add anything to it.
    chatPanel->onSubmit = [this](const juce::String& text) {
        chatSayUser(text);
        switch (mode)
        {
            case AIPanelMode::adjust: submitGoal(text, nullptr); break;
            case AIPanelMode::learn: submitTutorialRequest(text, false); break;
            case AIPanelMode::autoRoute: submitRouted(text); break;
            case AIPanelMode::help: submitHelpQuery(text); break;
        }
    };

    // Needs the chat panel to exist, because the session is built on the panel's queue.
    setUpChatSession();
    chatPanel->attachAgentMode(models.state);
    // Passing false locks or frees the pickers for the starting mode without recording a model row
    // to return to.
    applyModeSpecificSelectorState(false);

    showProgress = 0.0f;
    isOpen = false;
    applyThemeColours();
}

AIOverlayPanel::~AIOverlayPanel()
{
    // The clocks go first: their callbacks reach into the session, the chat panel and the overlay,
    // which are taken down after them.
    if (chatClock != nullptr)
        chatClock->stopTimer();
    if (requestWatchdog != nullptr)
        requestWatchdog->stopTimer();
    if (statusAnimating)
    {
        statusAnimating = false;
        statusStopRequested.store(true, std::memory_order_release);
    }
    LocaleManager::getInstance().removeLocaleListener(this);
    stopTimer();
    urlConfirm.reset();
    // The session writes into the chat panel's queue, so it goes first.
    chatSession.reset();
}

void AIOverlayPanel::buildTitleBar()
{
    closeButton = std::make_unique<ToggleIconButtonComponent>();
    closeButton->setClickingTogglesState(false);
    closeButton->setIconFromSvg(closeIconSvg());
    closeButton->setStyle(ToggleIconButtonComponent::OutlineRing);
    closeButton->onClick = [weak = juce::WeakReference<AIOverlayPanel>(this)] {
        if (auto* self = weak.get())
            self->handleClose();
    };
    addAndMakeVisible(*closeButton);

    titleLabel = std::make_unique<juce::Label>("title", tr("ai_panel_title"));
    titleLabel->setFont(juce::Font(14.0f, juce::Font::bold));
    titleLabel->setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY.withAlpha(1.0f));
    titleLabel->setJustificationType(juce::Justification::centredLeft);
    titleLabel->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*titleLabel);
}

void AIOverlayPanel::buildModeButtons()
{
    const std::pair<std::unique_ptr<HorizontalButton>*, AIPanelMode> buttons[] = {
        {&autoModeButton, AIPanelMode::autoRoute},
        {&adjustModeButton, AIPanelMode::adjust},
        {&helpModeButton, AIPanelMode::help},
        {&learnModeButton, AIPanelMode::learn},
    };
    for (const auto& [slot, buttonMode] : buttons)
    {
        const auto text = tr(textsOf(buttonMode).button);
        auto button = std::make_unique<HorizontalButton>(text);
        button->setStateTexts(text, text);
        // setMode decides which button is selected. If a click toggled the button itself, clicking
        // the current mode would deselect it although the mode stays.
        button->setClickingTogglesState(false);
        button->setSelected(mode == buttonMode);
        button->setFontSize(12.0f);
        // buttonMode is a structured binding, which a C++17 lambda cannot capture by name, so its
        // value is copied into m.
        button->onClick = [this, m = buttonMode] {
            if (mode != m)
                setMode(m);
        };
        // The parent keeps the component's address. Moving the unique_ptr into its slot afterwards
        // transfers ownership but leaves the component where it is, so that address stays valid.
        addAndMakeVisible(*button);
        *slot = std::move(button);
    }
}

void AIOverlayPanel::setUpChatSession()
{
    // The session works on the chat panel's queue and does not own it, so the panel has to outlive
    // the session; the destructor resets the session explicitly for this reason.
    chatSession = std::make_unique<OnyrChat::AssistantSession>(chatPanel->getQueue());
    chatPanel->getTranscript().onItemAction = [this](const juce::String& itemId, const OnyrChat::ChatFields& result) {
        handleChatAction(itemId, result);
    };

    // Both clocks are only prepared here, not started. chatClock is started by
    // startChatClockIfNeeded when there is something to wait for, and stops itself in
    // chatClockTick. The watchdog ignores the measured interval and uses the tick merely as a
    // prompt to check the deadline.
    chatClock = std::make_unique<ChatClock>();
    chatClock->onTick = [this](double seconds) { chatClockTick(seconds); };

    requestWatchdog = std::make_unique<ChatClock>();
    requestWatchdog->onTick = [this](double) { checkRequestDeadline(); };
}

// autoRoute leaves the switch for the final return, so a value outside the enum also yields a
// button. The slots are dereferenced unchecked, so buildModeButtons must have run.
HorizontalButton& AIOverlayPanel::getModeButton(AIPanelMode m) noexcept
{
    switch (m)
    {
        case AIPanelMode::adjust: return *adjustModeButton;
        case AIPanelMode::help: return *helpModeButton;
        case AIPanelMode::learn: return *learnModeButton;
        case AIPanelMode::autoRoute: break;
    }
    return *autoModeButton;
}

// The flag reaches beyond painting: while it is set, no background picture is taken and
// handleClose no longer hides the overlay itself. Clearing it only repaints; a new picture comes
// with the next capture from resized, show or the slide.
void AIOverlayPanel::setFrostedBackgroundDisabled(bool disabled)
{
    frostedBackgroundDisabled = disabled;
    if (disabled)
    {
        // Dropping the enhanced effects drops the captured picture; put them back after.
        auto settings = frostedCard.getSettings();
        auto without = settings;
        without.enhancedEffects = false;
        frostedCard.setSettings(without);
        frostedCard.setSettings(settings);
    }
    repaint();
}

// --- clocks ---

void AIOverlayPanel::setClocks(std::function<juce::int64()> systemMs, std::function<double()> counterMs)
{
    // systemMs times the slide and the status line, counterMs the chat clocks. An empty function
    // brings back the system's own clock. The counter is handed to both ChatClocks because
    // startChatClockIfNeeded sets lastTickMs from counterNowMs, and the two readings must come
    // from one source.
    systemClock = std::move(systemMs);
    counterClock = std::move(counterMs);
    if (chatClock != nullptr)
        chatClock->counterMs = counterClock;
    if (requestWatchdog != nullptr)
        requestWatchdog->counterMs = counterClock;
}

juce::int64 AIOverlayPanel::systemNowMs() const
{
    return systemClock ? systemClock() : juce::Time::currentTimeMillis();
}

double AIOverlayPanel::counterNowMs() const
{
    return counterClock ? counterClock() : juce::Time::getMillisecondCounterHiRes();
}

// --- layout and painting ---

void AIOverlayPanel::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    backgroundContainer->setBounds(2, 2, std::max(W - 4, 0), std::max(H - 4, 0));
    frostedCard.setBounds(0, 0, W, H);

    const int hh = std::min(H, 36);
    const int iw = std::max(W - 24, 0);
    const int ih = std::max(hh - 6, 0);
    // For a panel 400 wide and at least 36 high, iw is 376 and ih is 30: the button covers x 358
    // to 388, 12 short of the right edge, and the title runs from 12 to 350, which leaves 8
    // between them.
    closeButton->setBounds(iw - 18, 3 + (ih - 30) / 2, 30, 30);
    titleLabel->setBounds(12, 3, std::max(iw - 38, 0), ih);

    int top = hh;
    int rest = H - hh;
    // Embedded, the host shows the mode buttons in the chat panel's header.
    if (!embedded)
    {
        const int rh = std::min(rest, 38);
        const int y = hh + 4;
        const int height = std::max(rh - 8, 0);
        // Four buttons with three gaps of 8. At a panel width of 400, bw is (376 - 24) / 4 = 88,
        // and the buttons start at 12, 108, 204 and 300.
        const int bw = (iw - 24) / 4;
        int x = 12;
        int fw = iw;
        for (auto* button : {autoModeButton.get(), adjustModeButton.get(), helpModeButton.get()})
        {
            const int w = std::min(fw, bw);
            button->setBounds(x, y, w, height);
            x += w;
            fw -= w;
            const int g = std::min(fw, 8);
            x += g;
            fw -= g;
        }
        // The last button takes what is left over instead of bw, so the remainder of the division
        // does not show as a ragged right edge: at a width of 402 it is 90 wide beside three of
        // 88.
        learnModeButton->setBounds(x, y, fw, height);
        top = hh + rh;
        rest -= rh;
    }

    // The 16 are margins of 8 above and below the chat. Not embedded and 700 high, top is 74 and
    // rest 626, so the chat starts at 74 + 8 + 4 = 86, is 606 high and ends at 692.
    const int ch = std::max(rest - 16, 0);
    const int gap = embedded ? 0 : std::min(ch, 4);
    chatPanel->setBounds(8, top + 8 + gap, std::max(W - 16, 0), ch - gap);

    // Captured only at rest. During the slide the picture that show took of the final place is
    // kept.
    if (isVisible() && (embedded || showProgress >= 1.0f))
        captureBlurredBackgroundForBounds(getBounds());
}

void AIOverlayPanel::paint(juce::Graphics& g)
{
    // Not embedded, a progress of 0 means the panel is fully slid out, so there is nothing to
    // draw.
    if (!embedded && showProgress <= 0.0f)
        return;

    const int W = getWidth();
    if (!frostedBackgroundDisabled)
    {
        // A capture sizes the card to the captured area, so it is fitted to the overlay's present
        // size again before drawing.
        frostedCard.setBounds(0, 0, W, getHeight());
        frostedCard.paint(g);
    }
    RoundedPanelBase::paint(g);

    if (W > 16)
    {
        // The rules sit at the heights resized works with: 36 is the bottom of the title bar, 74 =
        // 36 + 38 the bottom of the mode row. A change to either height there has to be made here
        // too. Embedded there is no mode row, hence no second rule.
        g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x30));
        g.fillRect(8, 36, W - 16, 1);
        if (!embedded)
        {
            g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x1F));
            g.fillRect(8, 74, W - 16, 1);
        }
    }
}

// The area is in the parent's coordinates, as getBounds gives it, because the parent is what gets
// captured. It is cut to the parent's own bounds first, and without a parent or any overlap the
// previous picture stays.
void AIOverlayPanel::captureBlurredBackgroundForBounds(juce::Rectangle<int> area)
{
    auto* parent = getParentComponent();
    if (frostedBackgroundDisabled || parent == nullptr || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    const auto clipped = area.getIntersection(parent->getLocalBounds());
    if (clipped.isEmpty())
        return;
    frostedCard.setBounds(0, 0, area.getWidth(), area.getHeight());
    frostedCard.captureBackgroundForArea(parent, clipped);
}

// --- showing and hiding ---

void AIOverlayPanel::startSlide(bool in)
{
    // Direction and start time are set before the timer runs, because timerCallback works out the
    // panel's place from these two alone.
    animatingIn = in;
    animationStartMs = systemNowMs();
    startTimer(slideTickMs);
}

// Embedded, the overlay appears at once and onShown is called from here; otherwise it slides in
// and timerCallback calls onShown at the end. The chat's opening lines are prepared in both cases
// without waiting for the slide.
void AIOverlayPanel::show()
{
    if (isOpen && (embedded || showProgress >= 1.0f))
        return;

    applyThemeColours();
    isOpen = true;
    setVisible(true);
    toFront(false);

    if (embedded)
    {
        // Set before resized, which also takes the background picture now that the overlay is
        // visible and embedded.
        showProgress = 1.0f;
        resized();
        repaint();
        if (onShown && getParentComponent() != nullptr)
            onShown();
    }
    else
    {
        // Takes the picture of the place where the panel will come to rest, before it starts to
        // cover it. In a parent of 1200 by 800 with a panelWidth of 400 and a topInset of 50, that
        // is x 800, y 50, 400 wide and 750 high.
        if (auto* parent = getParentComponent())
            captureBlurredBackgroundForBounds(
                {parent->getWidth() - panelWidth, topInset, panelWidth, parent->getHeight() - topInset});
        resized();
        startSlide(true);
    }

    const bool cloud = isCloudMode();
    if (cloud && !hearingTestsRequested)
    {
        // Set before the answer arrives, so closing and reopening the overlay meanwhile does not
        // send a second request.
        hearingTestsRequested = true;
        fetchHearingTestId();
    }
    if (chatPanel == nullptr)
        return;
    if (cloud)
    {
        // A conversation under way survives closing and reopening; the welcome is said only while
        // no line has been shown.
        if (chatSession == nullptr || !chatSession->hasShownLine)
            sayWelcomeOrLocalOnly(true);
    }
    else
    {
        // In local mode the conversation starts afresh at each showing, so the local-only line
        // does not pile up below earlier copies of itself.
        chatPanel->clearLastGeneration();
        resetConversation();
        sayWelcomeOrLocalOnly(false);
        chatPanel->setInputEnabled(false);
    }
}

// Embedded, hiding is immediate. Otherwise isOpen drops now, while the component stays visible
// until the slide out ends; timerCallback then clears the visibility and calls onHidden.
void AIOverlayPanel::hide()
{
    if (isOpen)
    {
        isOpen = false;
        if (embedded)
        {
            showProgress = 0.0f;
            setVisible(false);
            if (onHidden && getParentComponent() != nullptr)
                onHidden();
            return;
        }
    }
    else if (embedded || showProgress <= 0.0f)
    {
        return;
    }
    startSlide(false);
}

// With the frosted background disabled, hiding is left to the handler of onCloseRequested. That
// call comes last and no member is used after it, so the handler may remove the overlay.
void AIOverlayPanel::handleClose()
{
    if (getParentComponent() == nullptr)
        return;
    if (!frostedBackgroundDisabled)
        hide();
    if (onCloseRequested)
        onCloseRequested();
}

void AIOverlayPanel::timerCallback()
{
    // The share of the slide that has passed: 150 ms after the start gives 0.5. The limits hold it
    // at 1 after a late tick and at 0 if the system clock is set back.
    const double t = juce::jlimit(0.0, 1.0, (double) (systemNowMs() - animationStartMs) / (double) slideMs);
    const float e = AnimationCurves::cubicBezier((float) t, 0.4f, 0.0f, 0.2f, 1.0f);
    auto* parent = getParentComponent();

    if (animatingIn)
    {
        showProgress = e;
        if (t >= 1.0)
        {
            // Set exactly rather than left to the curve, since show, resized and the capture below
            // test for a progress of at least 1 and a rounding error would keep them from seeing
            // the slide as finished.
            showProgress = 1.0f;
            // Stopped before the callback, so that a slide the callback starts is not cancelled on
            // return.
            stopTimer();
            if (onShown && parent != nullptr)
                onShown();
        }
    }
    else
    {
        showProgress = 1.0f - e;
        if (t >= 1.0)
        {
            showProgress = 0.0f;
            stopTimer();
            setVisible(false);
            if (onHidden && parent != nullptr)
                onHidden();
        }
    }

    parent = getParentComponent(); // a callback may have taken the overlay out
    if (parent != nullptr)
    {
        const int pw = parent->getWidth();
        const int ph = parent->getHeight();
        const int y = topInset < 0 ? 0 : std::min(topInset, ph);
        const int width = panelWidth < 1 ? 1 : std::min(panelWidth, std::max(pw, 1));
        const int height = std::max(ph - y, 1);
        // The right edge of the parent is the starting point: in a parent 1200 wide with a panel
        // of 400, progress 0 gives x 1200 (just outside), 0.5 gives 1000 and 1 gives 800.
        const int x = pw - (int) (showProgress * (float) width);
        setBounds(x, y, width, height);
        // Once at rest the background is captured again for the bounds really taken, which can
        // differ from those show assumed if the parent was resized during the slide.
        if (isOpen && (embedded || showProgress >= 1.0f))
            captureBlurredBackgroundForBounds(getBounds());
    }
    if (animatingIn)
        toFront(false);
    repaint();
}

// --- modes ---

bool AIOverlayPanel::isCloudMode() const
{
    // Without host state the setting is not looked up and the overlay counts as being in cloud
    // mode, which is also the default handed to the lookup below.
    if (!hostState)
        return true;
    return static_cast<bool>(models.state.get(StateKeys::cloudSyncMode, true));
}

juce::String AIOverlayPanel::placeholderKey() const
{
    return textsOf(mode).placeholder;
}

juce::String AIOverlayPanel::welcomeKey() const
{
    return textsOf(mode).welcome;
}

void AIOverlayPanel::resetConversation()
{
    if (chatSession != nullptr)
        chatSession->reset();
}

// Only the cloud branch sets the placeholder: show and setMode switch the input off in local mode,
// where the prompt text would have no use.
void AIOverlayPanel::sayWelcomeOrLocalOnly(bool cloud)
{
    if (cloud)
    {
        chatPanel->setInputPlaceholder(tr(placeholderKey()));
        chatSayAi(tr(welcomeKey()), welcomeKey());
    }
    else
    {
        chatSayAi(tr("ai_panel_local_only_message"), "ai_panel_local_only_message");
    }
}

void AIOverlayPanel::setMode(AIPanelMode newMode)
{
    if (newMode == mode)
        return;
    const auto previous = mode;
    // Assigned before the calls below, because the selector state, the placeholder and the welcome
    // are all derived from the member.
    mode = newMode;
    applyModeSpecificSelectorState(mode == AIPanelMode::learn && previous != AIPanelMode::learn);

    autoModeButton->setSelected(mode == AIPanelMode::autoRoute);
    adjustModeButton->setSelected(mode == AIPanelMode::adjust);
    helpModeButton->setSelected(mode == AIPanelMode::help);
    learnModeButton->setSelected(mode == AIPanelMode::learn);
    hasAdjustedThisSession = false;

    if (chatPanel == nullptr)
        return;
    chatPanel->resized();
    chatPanel->repaint();
    chatPanel->clearLastGeneration();
    // Emptied before the new mode's welcome is said, which would otherwise be wiped along with the
    // old lines.
    resetConversation();
    const bool cloud = isCloudMode();
    sayWelcomeOrLocalOnly(cloud);
    // A request still running keeps the input off across a change of mode.
    chatPanel->setInputEnabled(cloud && !busy);
}

void AIOverlayPanel::selectModelRow(int row)
{
    selectItemSilently(chatPanel->getModelSelector(), juce::jlimit(0, AIModelConfig::modelCount - 1, row));
}

// Learn mode works with one fixed model and locks both pickers; the other modes free the model
// picker and get back the row chosen before. enteringLearn must be true only on the way in:
// applied again inside learn mode, it would save the fixed model's row over the listener's choice.
void AIOverlayPanel::applyModeSpecificSelectorState(bool enteringLearn)
{
    if (chatPanel == nullptr)
        return;
    if (mode == AIPanelMode::learn)
    {
        if (enteringLearn)
        {
            // The max stores a negative index as the first row. A separate flag tells whether a
            // row was saved, since 0 is itself a valid row.
            savedModelIndex = std::max(0, selectedAgentDropdownIndex(chatPanel->getModelSelector()));
            hasSavedModelIndex = true;
        }
        selectModelRow(AIModelConfig::indexOf("sonnet_5"));
        chatPanel->setModelSelectorLocked(true);
        chatPanel->setAgentSelectorLocked(true);
        return;
    }
    chatPanel->setModelSelectorLocked(false);
    chatPanel->setAgentSelectorLocked(mode == AIPanelMode::autoRoute);
    if (hasSavedModelIndex)
        selectModelRow(savedModelIndex);
}

// --- chat lines ---

void AIOverlayPanel::chatSayUser(const juce::String& text)
{
    if (chatPanel == nullptr || chatSession == nullptr)
        return;
    chatPanel->getTranscript().userActed();
    chatSession->showText("user", text, {});
}

void AIOverlayPanel::chatSayAi(const juce::String& text, const juce::String& localeKey)
{
    if (chatSession != nullptr)
        chatSession->showText("ai", text, localeKey);
}

void AIOverlayPanel::chatSaySystem(const juce::String& text, const juce::String& localeKey)
{
    if (chatSession != nullptr)
        chatSession->showText("system", text, localeKey);
}

void AIOverlayPanel::showErrorMessage(const juce::String& message)
{
    // Passed without a locale key, because the line joins a translated prefix to a free message
    // and no single key stands for the result.
    if (chatPanel != nullptr)
        chatSayAi(tr("ai_panel_error_prefix") + message, {});
}

// --- status line ---

void AIOverlayPanel::startStatusAnimation(const juce::String& statusKey)
{
    // Nothing is written to the status line by this call; the first text appears with the first
    // tick, 400 ms later.
    statusAnimating = true;
    statusDotCount = 0;
    statusStartMs = systemNowMs();
    // The ticks add the dots: a status written with its own ("Processing...") keeps none of them.
    statusBaseText = tr(statusKey).trimCharactersAtEnd(juce::String::fromUTF8(".\xe2\x80\xa6"));
    statusStopRequested.store(false, std::memory_order_release);
    scheduleStatusAnimationTick();
}

void AIOverlayPanel::stopStatusAnimation()
{
    if (!statusAnimating)
        return;
    // The last text stays on the status line. The tick already scheduled cannot be withdrawn, so
    // it finds the stop request when it arrives and returns without scheduling another.
    statusAnimating = false;
    statusStopRequested.store(true, std::memory_order_release);
}

void AIOverlayPanel::scheduleStatusAnimationTick()
{
    if (!statusAnimating)
        return;
    // The overlay's own timer belongs to the slide, so the status line runs on a chain of one-shot
    // delays in which a tick schedules the next. A delay may outlast the overlay, hence the weak
    // reference.
    juce::Timer::callAfterDelay(statusTickMs, [weak = juce::WeakReference<AIOverlayPanel>(this)] {
        if (auto* self = weak.get())
            self->statusAnimationTick();
    });
}

void AIOverlayPanel::statusAnimationTick()
{
    if (statusStopRequested.load(std::memory_order_acquire))
        return;
    // Returning here ends the chain as well, so an overlay taken out of its parent stops ticking.
    if (!statusAnimating || getParentComponent() == nullptr)
        return;

    // Cycles through 1, 2 and 3 dots: the initial 0 gives 1, and 3 % 3 + 1 gives 1 again.
    statusDotCount = statusDotCount % 3 + 1;
    auto text = statusBaseText + juce::String::repeatedString(".", statusDotCount);
    // Whole seconds, rounded down: 2999 ms is still 2, so the count first shows at 3 s and short
    // waits stay free of it.
    const int seconds = (int) ((double) (systemNowMs() - statusStartMs) * 0.001);
    if (seconds > 2)
    {
        // Embedded, the seconds take a line of their own where the status line cannot hold them
        // beside the text (two lines of a shrunk text beside full-size captions otherwise).
        const auto oneLine = text + " (" + juce::String(seconds) + "s)";
        bool fits = false;
        if (chatPanel != nullptr)
        {
            auto& label = chatPanel->getStatusLabel();
            // The label's borders are taken off, as the text has only the inner width. Without a
            // chat panel fits stays false.
            fits = label.getFont().getStringWidthFloat(oneLine)
                   <= (float) (label.getWidth() - label.getBorderSize().getLeftAndRight());
        }
        text = embedded && !fits ? text + "\n(" + juce::String(seconds) + "s)" : oneLine;
    }
    if (chatPanel != nullptr && chatPanel->getParentComponent() != nullptr)
        chatPanel->setStatusText(text);
    scheduleStatusAnimationTick();
}

// --- chat clock ---

juce::String AIOverlayPanel::holdingBubbleText(int index)
{
    // Indices 0 to 6 have texts of their own; from 7 on the last one repeats, however long the
    // wait. A negative index gets that text too.
    return tr("ai_holding_bubble_" + juce::String(index >= 0 && index <= 6 ? index : 7));
}

void AIOverlayPanel::startHoldingBubbles()
{
    if (chatSession == nullptr)
        return;
    // Starts the count afresh, so the first holding line comes 12 seconds from now and not at
    // once.
    chatSession->holdingTextFor = [](int index) { return holdingBubbleText(index); };
    chatSession->holdingActive = true;
    chatSession->holdingElapsed = 0.0;
    chatSession->holdingIndex = 0;
    startChatClockIfNeeded();
}

void AIOverlayPanel::startChatClockIfNeeded()
{
    if (chatSession == nullptr || chatClock == nullptr)
        return;
    if (!chatSession->holdingActive && chatSession->deferredLines.empty())
        return;
    // A running clock keeps its lastTickMs; setting it again would lose the time since the last
    // tick.
    if (chatClock->isTimerRunning())
        return;
    // Without this the first interval would include the time the clock stood still and could
    // release holding lines and deferred lines at once.
    chatClock->lastTickMs = counterNowMs();
    chatClock->startTimer(chatClockMs);
}

void AIOverlayPanel::chatClockTick(double dt)
{
    if (chatSession == nullptr)
        return;
    auto& session = *chatSession;
    // An interval of zero or less, as after a change of clock, moves nothing forward; the check at
    // the end still runs.
    if (dt > 0.0)
    {
        if (session.holdingActive)
        {
            session.holdingElapsed += dt;
            // A loop, because one late tick can span several lines: 25 seconds in one interval
            // give two lines and carry 1 second over. Subtracting the period instead of zeroing
            // the sum keeps later lines on the same beat.
            while (session.holdingElapsed >= holdingBubbleSeconds && session.holdingActive)
            {
                session.holdingElapsed -= holdingBubbleSeconds;
                const auto text = session.holdingTextFor ? session.holdingTextFor(session.holdingIndex)
                                                         : holdingBubbleText(session.holdingIndex);
                ++session.holdingIndex;

                if (session.working)
                {
                    // A pause goes between this line and an earlier one; the very first line of a
                    // conversation needs none.
                    if (session.hasShownLine)
                        session.queue.enqueueDelay(OnyrChat::AssistantSession::kLinePause, {});
                    // The list grows and is sent whole, so an update replaces the item's lines
                    // with the old ones plus the new one.
                    session.holdingLines.add(text);
                    OnyrChat::ChatFields fields;
                    fields.put("lines", session.holdingLines);
                    fields.put("show_dots", false);
                    // While a request is being worked on, the holding lines share one chat item:
                    // the first creates it, the later ones update it through workingItemId.
                    if (session.workingItemId.isNotEmpty())
                    {
                        session.queue.enqueueUpdate(session.workingItemId, fields, {});
                    }
                    else
                    {
                        OnyrChat::ChatItem item;
                        item.type = "generating";
                        item.id = session.queue.makeId("generating");
                        item.fields = fields;
                        item.awaitsResolve = true;
                        // Noted before the item is moved into the queue, after which its id can no
                        // longer be relied on.
                        session.workingItemId = item.id;
                        session.queue.enqueueShow(std::move(item));
                    }
                    // Set by hand, because this branch feeds the queue directly instead of going
                    // through showText.
                    session.hasShownLine = true;
                }
                else
                {
                    session.showText("ai", text, {});
                }
            }
        }

        std::vector<OnyrChat::AssistantSession::Later> due;
        std::vector<OnyrChat::AssistantSession::Later> waiting;
        for (auto& line : session.deferredLines)
        {
            // The small tolerance in the test below absorbs rounding: in doubles, 1.0 less ten
            // times 0.1 leaves about 1.4e-16 instead of 0, and the line would otherwise wait one
            // more tick.
            line.delay -= dt;
            (line.delay <= 1e-9 ? due : waiting).push_back(std::move(line));
        }
        // The waiting lines are put back before the due ones are shown, so a line deferred while
        // showing joins the list in use and is not overwritten.
        session.deferredLines = std::move(waiting);
        for (const auto& line : due)
        {
            if (line.actions.empty())
                session.showText("ai", line.text, {});
            else
                session.sayAiWithActions(line.text, line.actions);
        }
    }

    // The clock stops itself when nothing is left to wait for, so whoever adds a deferred line or
    // starts the holding lines has to call startChatClockIfNeeded.
    if (!session.holdingActive && session.deferredLines.empty() && chatClock != nullptr)
        chatClock->stopTimer();
}

// --- chat actions ---

void AIOverlayPanel::handleChatAction(const juce::String& itemId, const OnyrChat::ChatFields& fields)
{
    const auto action = fields.text("action");
    // The chat item is resolved before the action is looked at, so it counts as answered even if
    // the action turns out to be unknown or its address is refused.
    if (chatPanel != nullptr && itemId.isNotEmpty())
        chatPanel->getQueue().resolve(itemId, fields);

    static const juce::String playPrefix = "play_tutorial:";
    static const juce::String urlPrefix = "open_url:";
    if (action.startsWith(playPrefix))
    {
        // Split at the first colon after the prefix, so a title may contain colons:
        // "play_tutorial:12:Bass: first steps" gives the id "12" and the title "Bass: first
        // steps". Without that colon the whole rest is the id and the title is empty.
        const auto rest = action.fromFirstOccurrenceOf(playPrefix, false, false);
        const auto id = rest.upToFirstOccurrenceOf(":", false, false);
        const auto title = rest.fromFirstOccurrenceOf(":", false, false);
        if (onPlayTutorial)
            onPlayTutorial(id, title);
        return;
    }
    if (action.startsWith(urlPrefix))
    {
        // Only web addresses, and only once the listener has seen and confirmed the address.
        const auto url = action.fromFirstOccurrenceOf(urlPrefix, false, false).trim();
        if (!ExternalOpener::isOpenableWebAddress(url))
            return;
        // Held in a member so that the dialog lives as long as it is open; a second link's dialog
        // takes the place of the first. The address is copied into the callback, so what opens is
        // exactly what was displayed.
        urlConfirm = CustomConfirmDialog::show(
            this, tr("ai_panel_open_link_title"), tr("ai_panel_open_link_message") + "\n" + url,
            [weak = juce::WeakReference<AIOverlayPanel>(this), url](bool confirmed) {
                if (confirmed)
                    ExternalOpener::getDefault().openUrl(url);
                // The dialog calls back from inside itself: it is let go afterwards.
                juce::MessageManager::callAsync([weak] {
                    if (auto* self = weak.get())
                        self->urlConfirm.reset();
                });
            },
            tr("ai_panel_open_link_confirm"), tr("common_cancel"));
    }
}

// --- hearing tests ---

void AIOverlayPanel::runOnMessageThread(std::function<void()> fn)
{
    // On the message thread the function has run by the time this returns; from another thread it
    // is merely queued, so a caller must not count on its effects yet.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        fn();
    else
        juce::MessageManager::callAsync(std::move(fn));
}

void AIOverlayPanel::fetchHearingTestId()
{
    // The answer may arrive on another thread. The weak reference is therefore resolved only
    // inside the function run on the message thread, where components are deleted, so the overlay
    // cannot vanish between the check and the call.
    TaskManager::getInstance().network()->fetchHearingTests(
        [weak = juce::WeakReference<AIOverlayPanel>(this)](bool success, juce::Array<HearingTestInfo> tests) {
            runOnMessageThread([weak, success, tests] {
                if (auto* self = weak.get())
                    self->takeHearingTests(success, tests);
            });
        });
}

void AIOverlayPanel::takeHearingTests(bool success, const juce::Array<HearingTestInfo>& tests)
{
    // A failed or empty answer leaves the earlier results in place.
    if (!success || tests.isEmpty())
        return;
    juce::Array<HearingTestInfo> completed;
    int bestId = 0;
    juce::String bestCreatedAt;
    for (const auto& test : tests)
    {
        if (!test.isCompleted)
            continue;
        completed.add(test);
        // The newest completed test wins. Creation times are compared as text, which follows time
        // only while they share one format with the larger units first. On equal times the test
        // earlier in the list stays.
        if (bestId == 0 || test.createdAt.compare(bestCreatedAt) > 0)
        {
            bestId = test.id;
            bestCreatedAt = test.createdAt;
        }
    }
    if (bestId <= 0)
        return;
    // List and id are replaced together, and only when a completed test was found, so the id
    // belongs to a test in the list.
    hearingTests = completed;
    hearingTestId = bestId;
}

// --- theme and language ---

void AIOverlayPanel::applyThemeColours()
{
    // The title, the close button and the mode buttons are used unchecked, so this may run only
    // after buildTitleBar and buildModeButtons; the constructor calls it last.
    titleLabel->setColour(
        juce::Label::textColourId,
        embedded ? Theme::readableText(TemplateConstantsV2::MobileUI::PINK_GRAD_2.withAlpha((juce::uint8) 0xD1), 5.0)
                 : TemplateConstantsV2::Text::PRIMARY.withAlpha(1.0f));
    closeButton->refreshThemeColours();
    for (auto* button : {autoModeButton.get(), adjustModeButton.get(), helpModeButton.get(), learnModeButton.get()})
        button->refreshThemeColours();
    if (chatPanel != nullptr)
        chatPanel->refreshThemeColours();
    repaint();
}

void AIOverlayPanel::refreshThemeColours()
{
    applyThemeColours();
}

void AIOverlayPanel::localeChanged()
{
    // Posted rather than done in place, so the components are touched on the message thread and
    // not inside the language manager's round of listeners. The overlay may be gone by then, hence
    // the weak reference.
    juce::MessageManager::callAsync([weak = juce::WeakReference<AIOverlayPanel>(this)] {
        auto* self = weak.get();
        if (self == nullptr || self->getParentComponent() == nullptr)
            return;
        self->titleLabel->setText(tr("ai_panel_title"), juce::dontSendNotification);
        // Buttons and placeholder are translated anew from the keys of their modes; lines already
        // in the chat are not rewritten here.
        for (auto m : {AIPanelMode::autoRoute, AIPanelMode::adjust, AIPanelMode::help, AIPanelMode::learn})
        {
            const auto text = tr(textsOf(m).button);
            self->getModeButton(m).setStateTexts(text, text);
        }
        if (self->chatPanel != nullptr)
        {
            self->chatPanel->setTitleText(tr("ai_panel_chat"));
            self->chatPanel->setInputPlaceholder(tr(self->placeholderKey()));
        }
        self->applyThemeColours();
    });
}

// --- demonstration targets ---

void AIOverlayPanel::registerDemoTargets(TargetRegistry& registry)
{
    using namespace LegacyDemoRegistration;
    registerPanel(registry, LegacyDemoTargetIds::Panel::ai, this, {});

    // The ids are what demonstrations look targets up by, and two differ from the names used here:
    // presetMode is the adjust button, tutorialMode the learn button. Renaming a member is
    // harmless, changing an id breaks the lookup.
    const std::pair<const char*, juce::Button*> buttons[] = {
        {"button.ai.close", closeButton.get()},
        {"button.ai.autoMode", autoModeButton.get()},
        {"button.ai.presetMode", adjustModeButton.get()},
        {"button.ai.helpMode", helpModeButton.get()},
        {"button.ai.tutorialMode", learnModeButton.get()},
    };
    for (const auto& [id, button] : buttons)
    {
        if (button == nullptr)
            continue;
        // The registry can keep this action longer than the button lives, so it holds a
        // SafePointer, which turns null when the button is deleted. triggerClick posts the click,
        // so the button's handler runs after the action has returned.
        registerButton(registry, id, button,
                       [target = juce::Component::SafePointer<juce::Button>(button)] {
                           if (target != nullptr)
                               target->triggerClick();
                       },
                       {});
    }

    if (chatPanel == nullptr)
        return;
    auto* panel = chatPanel.get();
    // The handlers below hold the panel alone and fetch the editor, button or picker from it at
    // each call, so one null check covers the controls inside it as well.
    juce::Component::SafePointer<AIChatPanel> chat(panel);
    registerPanel(registry, "panel.ai.chat", panel, {});
    registerPanel(registry, "panel.ai.chatViewport", &panel->getTranscript(), {});

    registerGetSet(
        registry, "control.ai.input", &panel->getInputEditor(),
        [chat]() -> juce::var {
            if (chat == nullptr)
                return {};
            return chat->getInputEditor().getText();
        },
        [chat](const juce::var& value) {
            // The false keeps the editor from sending a text change message, so a scripted entry
            // does not reach listeners as typing.
            if (chat != nullptr)
                chat->getInputEditor().setText(value.toString(), false);
        },
        "Type a prompt into the AI chat input box.", "textEditor");

    registerButton(
        registry, "button.ai.send", &panel->getSendButton(),
        [chat] {
            if (chat != nullptr)
                chat->getSendButton().triggerClick();
        },
        "Send the current AI chat prompt.");

    registerGetSet(
        registry, "control.ai.modelSelector", &panel->getModelSelector(),
        [chat]() -> juce::var {
            if (chat == nullptr)
                return {};
            // A negative index, as with nothing selected, is reported as the first row, in line
            // with the setter below, which accepts rows from 0 up.
            return std::max(0, selectedAgentDropdownIndex(chat->getModelSelector()));
        },
        [chat](const juce::var& value) {
            if (chat != nullptr)
                selectItemSilently(chat->getModelSelector(),
                                   juce::jlimit(0, AIModelConfig::modelCount - 1, (int) value));
        },
        "Choose the AI model used for the current panel mode.", "comboBox");

    registerGetSet(
        registry, "control.ai.agentSelector", &panel->getAgentSelector(),
        [chat]() -> juce::var {
            if (chat == nullptr)
                return {};
            return chat->getSelectedAgentIndex();
        },
        [chat](const juce::var& value) {
            if (chat != nullptr)
                selectItemSilently(chat->getAgentSelector(), std::max(0, (int) value));
        },
        "Choose the AI provider or agent strategy used for the current panel mode.", "comboBox");
}
