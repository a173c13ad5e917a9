/*
 * Runs the cloud sync screen: a panel slides in from its parent's right edge, starts a full sync
 * on request, and shows the progress, the outcome and two comparison tables. A press on Sync Now
 * reaches performSync, whose network callbacks feed setProgress and handleOutcome; the outcome
 * goes into the app state and the result section and, after a success, the tables get new rows.
 * Widget updates from those callbacks are moved to the message thread and dropped if the panel is
 * gone or has no parent. slideProgress, from 0 outside the parent to 1 at rest, steers position,
 * painting and background capture. currentStatus and lastResult are kept so that relabel can write
 * their texts again in another language.
 */
#include "mobile/sync/SyncPanel.h"

#include "account/signin/CustomErrorDialog.h"
#include "common/FolderWalk.h"
#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/TemplateConstantsV2.h"
#include "mobile/sync/SyncMessageText.h"
#include "net/FullSyncResult.h"
#include "net/HearingTestInfo.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TaskManager.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <map>

namespace
{
namespace TC = TemplateConstantsV2;

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Gives null for a value outside the five cases, so callers test the key before they touch a label
// with it.
const char* statusKey(SyncStatus status)
{
    switch (status)
    {
        case SyncStatus::Ready: return "syncpanel_status_ready";
        case SyncStatus::Syncing: return "syncpanel_status_syncing";
        case SyncStatus::Complete: return "syncpanel_status_complete";
        case SyncStatus::Failed: return "syncpanel_status_failed";
        case SyncStatus::Conflicts: return "syncpanel_status_conflicts";
    }
    return nullptr;
}

const char* const closeIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<path d="M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 17.59 13.41 12z" fill="#FFFFFF"/></svg>)";

// Also false while no message manager exists; asking this way does not create one.
bool onMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

/** Runs `call` on the panel now (message thread) or posts it there behind a weak reference; the
    posted call runs only while the panel exists and has a parent. */
template <typename Call>
void onPanel(SyncPanel& panel, Call call)
{
    if (onMessageThread())
    {
        // The same parent test as in the posted path: a call on a panel outside a component tree
        // is dropped, not kept for later.
        if (panel.getParentComponent() != nullptr)
            call(panel);
        return;
    }
    juce::MessageManager::callAsync([weak = juce::WeakReference<SyncPanel>(&panel), call]() mutable {
        if (auto* live = weak.get(); live != nullptr && live->getParentComponent() != nullptr)
            call(*live);
    });
}
} // namespace

SyncPanel::SyncPanel(ViewModels modelsToUse) : models(modelsToUse)
{
    borderThickness = 1.4f;
    transparentBackground = true;
    // The rounded corners leave parts of the bounds unpainted, so the parent has to be drawn
    // behind the panel.
    setOpaque(false);

    auto settings = backgroundCard.getSettings();
    settings.cornerRadius = 15.0f;
    settings.blurRadius = 16;
    settings.downsampleScale = 0.25f;
    settings.tint = TC::AudioPlayer::FROSTED_TINT;
    settings.borderEnabled = false;
    settings.noiseOpacity = 0.0f;
    settings.saturation = 1.0f;
    settings.glowEnabled = false;
    settings.fallbackFillEnabled = false;
    // The capture is taken from the parent's area in which this panel itself lies, so the panel is
    // named here as the one to hide meanwhile.
    settings.hideDuringCapture = this;
    backgroundCard.setSettings(settings);
    backgroundCard.setInterceptsMouseClicks(false, false);

    // Added before the other children and therefore at the back; a child added earlier would be
    // covered by it.
    themeBackground = std::make_unique<DynamicBackgroundContainer>(models.parameters, true);
    themeBackground->setRoundedCorners(true, 15.0f);
    addAndMakeVisible(*themeBackground);

    createTitleBarButton();

    titleLabel = std::make_unique<juce::Label>("title", text("syncpanel_title"));
    titleLabel->setFont(juce::Font(18.0f, juce::Font::bold));
    titleLabel->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    titleLabel->setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(*titleLabel);

    statusPanel = std::make_unique<SyncStatusPanel>();
    addAndMakeVisible(*statusPanel);
    profileComparison = std::make_unique<ProfileComparisonPanel>();
    addAndMakeVisible(*profileComparison);
    presetComparison = std::make_unique<PresetComparisonPanel>();
    addAndMakeVisible(*presetComparison);
    actionsPanel = std::make_unique<SyncActionsPanel>();
    addAndMakeVisible(*actionsPanel);
    resultPanel = std::make_unique<SyncResultPanel>();
    addAndMakeVisible(*resultPanel);

    // Has to follow the creation of actionsPanel, whose callbacks it sets without a null check.
    setupCallbacks();

    // The layer covers the whole panel, so it lets clicks fall through to the sections below and
    // only its own children, such as the error dialog, receive them. It is added last to lie on
    // top.
    dialogLayer.setOpaque(false);
    dialogLayer.setInterceptsMouseClicks(false, true);
    addAndMakeVisible(dialogLayer);

    titleLabel->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
}

SyncPanel::~SyncPanel()
{
    stopTimer();
    // The owner's callbacks go first, so nothing that happens while the members are torn down can
    // call out to it.
    onShown = onHidden = onCloseRequested = onSyncStarted = onSignInRequested = nullptr;
    if (actionsPanel != nullptr)
        actionsPanel->onSyncNow = actionsPanel->onSignIn = nullptr;
    if (closeButton != nullptr)
        closeButton->onClick = nullptr;
    // The viewport only points at the content and does not own it, so it goes while the content
    // still exists. The sections inside survive both, since a JUCE parent does not delete its
    // children.
    compactViewport.reset();
    compactContent.reset();
    errorDialog.reset();
    // Turns every outstanding weak reference to the panel null, so a posted call or a network
    // callback that arrives later finds no panel and does nothing.
    masterReference.clear();
}

void SyncPanel::createTitleBarButton()
{
    closeButton = std::make_unique<ToggleIconButtonComponent>();
    // The widget is a toggle by type but serves as a plain push button here, so a click must not
    // leave it switched on.
    closeButton->setClickingTogglesState(false);
    closeButton->setIconFromSvg(closeIconSvg);
    closeButton->setStyle(ToggleIconButtonComponent::OutlineRing);
    closeButton->onClick = [safe = juce::Component::SafePointer<SyncPanel>(this)] {
        if (auto* panel = safe.getComponent())
            panel->closeClicked();
    };
    addAndMakeVisible(*closeButton);
}

// Wires the action section to the panel. Sync Now is handled here by performSync, while a sign-in
// press is only passed on to the owner, and is ignored if the owner set no handler.
void SyncPanel::setupCallbacks()
{
    actionsPanel->onSyncNow = [safe = juce::Component::SafePointer<SyncPanel>(this)] {
        if (auto* panel = safe.getComponent())
            panel->performSync();
    };
    actionsPanel->onSignIn = [safe = juce::Component::SafePointer<SyncPanel>(this)] {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->onSignInRequested)
            panel->onSignInRequested();
    };
}

// The order the owner sees depends on the mode: in compact mode hide() calls onHidden before
// onCloseRequested, in the wide mode onHidden follows later, when the slide out has ended.
void SyncPanel::closeClicked()
{
    hide();
    if (onCloseRequested)
        onCloseRequested();
}

// ---- showing, hiding and sliding ------------------------------------------------------------

juce::Rectangle<int> SyncPanel::slideBounds() const
{
    // Without a parent both sizes count as 0, and the limits below still give a rectangle at least
    // 1 wide and 1 high.
    const auto* parent = getParentComponent();
    const int pw = parent != nullptr ? parent->getWidth() : 0;
    const int ph = parent != nullptr ? parent->getHeight() : 0;
    const int sw = panelWidth < 1 ? 1 : juce::jmin(juce::jmax(pw, 1), panelWidth);
    const int y = juce::jlimit(0, juce::jmax(0, ph), topInset);
    const int h = juce::jmax(ph - y, 1);
    // Only x moves during a slide; the width stays. With a parent 1000 wide and a panel 400 wide,
    // progress 0 gives x = 1000, just outside the right edge, 0.25 gives 900 and 1 gives 600.
    const int x = pw - static_cast<int>(slideProgress * static_cast<float>(sw));
    return {x, y, sw, h};
}

// Remembers the direction, because timerCallback needs it at the end to choose between onShown and
// onHidden. The movement itself happens in timerCallback, one step per tick.
void SyncPanel::startSlide(bool in)
{
    slidingIn = in;
    slide.start(in);
    startTimer(SlideTimeline::tickMs);
}

void SyncPanel::show(bool cloudSyncOn)
{
    // A panel at rest is left as it is, status texts included. One that is still on its way in
    // passes this test and gets its slide and status set up again.
    if (isShown && (compactMode || slideProgress >= 1.0f))
        return;
    isShown = true;
    setVisible(true);
    toFront(false);

    if (compactMode)
    {
        // Compact mode has no slide: the progress jumps to 1, which also lets resized() capture
        // the background, and onShown runs at once, before the status below is set.
        slideProgress = 1.0f;
        resized();
        repaint();
        if (onShown)
            onShown();
    }
    else
    {
        if (getParentComponent() != nullptr)
        {
            // The progress is set to 1 for a moment so that slideBounds() gives the resting place,
            // then put back. The background is captured for that place before the slide, as
            // timerCallback captures only once the progress has reached 1.
            const auto saved = slideProgress;
            slideProgress = 1.0f;
            const auto finalBounds = slideBounds();
            slideProgress = saved;
            captureBlurredBackgroundForBounds(finalBounds);
        }
        resized();
        startSlide(true);
    }

    if (cloudSyncOn)
    {
        // Sign-in stays off until a sync fails with a message that failureNeedsSignIn recognises.
        // The flag is set along with the button because updateUIForStatus sets the button from the
        // flag.
        actionsPanel->signInEnabled = false;
        actionsPanel->signInButton->setEnabled(false);
        setSyncStatus(SyncStatus::Ready);
        return;
    }

    // Local Only has no SyncStatus of its own, so its two texts are written to the labels directly
    // and not through setSyncStatus.
    if (statusPanel->statusLabel.getParentComponent() != nullptr)
        statusPanel->statusLabel.setText(text("syncpanel_status_local_only"), juce::dontSendNotification);
    if (statusPanel->messageLabel.getParentComponent() != nullptr)
        statusPanel->messageLabel.setText(text("syncpanel_local_only_message"), juce::dontSendNotification);
    statusPanel->progressBar.setVisible(false);
    statusPanel->resized();
    actionsPanel->signInEnabled = false;
    actionsPanel->signInButton->setVisible(true);
    actionsPanel->signInButton->setEnabled(false);
    // With cloud sync off there is nothing to start, so the button goes; updateUIForStatus shows
    // it again at the next status change.
    actionsPanel->syncNowButton->setVisible(false);
    actionsPanel->resized();
    // The profile rows compare against a server list and are emptied. The preset rows come from a
    // scan of local folders and are left alone.
    profileComparison->items.clear();
    if (auto* table = profileComparison->getTable())
        table->updateContent();
    resultPanel->setResult({});
    if (resultPanel->getParentComponent() != nullptr)
    {
        // Setting the text also drops the editor's undo history.
        resultPanel->detailsEditor.setText({}, false);
    }
}

void SyncPanel::hide()
{
    if (isShown)
    {
        // Cleared at once, though in the wide mode the panel stays visible until the slide out has
        // finished.
        isShown = false;
        if (compactMode)
        {
            // Compact mode hides without a slide, so onHidden runs inside this call.
            slideProgress = 0.0f;
            setVisible(false);
            if (onHidden)
                onHidden();
            return;
        }
    }
    else if (compactMode || slideProgress <= 0.0f)
    {
        // Already hidden, with nothing left to slide. A hidden panel whose progress is still above
        // 0 goes on to start its slide out.
        return;
    }
    startSlide(false);
}

void SyncPanel::timerCallback()
{
    // Every position is computed from the parent, so a slide without one is given up, and neither
    // onShown nor onHidden is called.
    if (getParentComponent() == nullptr)
    {
        stopTimer();
        return;
    }
    const auto step = slide.step();
    slideProgress = step.progress;
    if (step.finished)
    {
        // Stopped before the owner's callbacks below, so a new slide started from inside one of
        // them keeps its timer.
        stopTimer();
        if (!slidingIn)
            setVisible(false);
    }
    setBounds(slideBounds());
    // The background is captured at rest only; while sliding in, the one that show() took for the
    // resting place is used.
    if (isShown && (compactMode || slideProgress >= 1.0f))
        captureBlurredBackgroundForBounds(getBounds());
    if (slidingIn)
        toFront(false);
    repaint();

    // The owner hears of the end last, when bounds and visibility are already final.
    if (step.finished)
    {
        if (slidingIn && onShown)
            onShown();
        else if (!slidingIn && onHidden)
            onHidden();
    }
}

void SyncPanel::setCompactMode(bool compact)
{
    // Returning early matters here: running the compact branch twice would replace the content
    // component that holds the sections.
    if (compact == compactMode)
        return;
    compactMode = compact;
    if (compact)
    {
        useMobileBacking = true;
        repaint();
        // addAndMakeVisible takes each section away from its old parent, so this loop moves them
        // from the panel into the content. Their ownership stays with the panel's own pointers.
        compactContent = std::make_unique<juce::Component>();
        for (juce::Component* view :
             {static_cast<juce::Component*>(statusPanel.get()), static_cast<juce::Component*>(actionsPanel.get()),
              static_cast<juce::Component*>(profileComparison.get()),
              static_cast<juce::Component*>(presetComparison.get()), static_cast<juce::Component*>(resultPanel.get())})
            compactContent->addAndMakeVisible(view);
        compactViewport = std::make_unique<VerticalOnlyViewport>();
        // The false keeps the viewport from deleting the content, which compactContent owns.
        compactViewport->setViewedComponent(compactContent.get(), false);
        compactViewport->setScrollBarsShown(true, false, true, false);
        compactViewport->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
        compactViewport->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, TC::SyncUI::SCROLLBAR_THUMB);
        addAndMakeVisible(*compactViewport);
        // The viewport was just added above the dialog layer, so the layer is raised again;
        // otherwise an error dialog would open behind the sections.
        dialogLayer.toFront(false);
    }
    else
    {
        // The sections go back to the panel before the viewport and content are destroyed; in the
        // other order they would be left without a parent for a time.
        for (juce::Component* view :
             {static_cast<juce::Component*>(statusPanel.get()), static_cast<juce::Component*>(actionsPanel.get()),
              static_cast<juce::Component*>(profileComparison.get()),
              static_cast<juce::Component*>(presetComparison.get()), static_cast<juce::Component*>(resultPanel.get())})
            addAndMakeVisible(view);
        compactViewport.reset();
        compactContent.reset();
        dialogLayer.toFront(false);
    }
    // Changing the mode does not change the panel's size, so the new layout has to be asked for.
    resized();
}

// ---- layout and painting --------------------------------------------------------------------

void SyncPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    if (themeBackground != nullptr)
        themeBackground->setBounds(2, 2, juce::jmax(0, w - 4), juce::jmax(0, h - 4));
    backgroundCard.setBounds(0, 0, w, h);

    // The title band is 36 high, or less if the panel itself is lower.
    const int t = juce::jmin(h, 36);
    juce::Rectangle<int> titleRow(12, 6, juce::jmax(0, w - 24), juce::jmax(0, t - 12));
    if (closeButton != nullptr)
    {
        // The button takes the 24 pixels before the right margin of 12. The title then gives up
        // 32, the button's width plus a gap of 8.
        closeButton->setBounds((w - 24) - 12, 6 + ((t - 12) - 24) / 2, 24, 24);
        titleRow.setWidth(juce::jmax(0, titleRow.getWidth() - 32));
    }
    if (titleLabel != nullptr)
        titleLabel->setBounds(titleRow);

    // The content area keeps 8 pixels free at the sides and at the bottom. At a height of 600, t =
    // 36, r = 548, top = 48 and ch = 544, so it ends at 592.
    const int cw = juce::jmax(0, w - 16);
    const int r = juce::jmax(0, h - t - 16);
    const int top = t + 8 + juce::jmin(4, r);
    const int ch = r - juce::jmin(4, r);

    if (compactMode && compactViewport != nullptr && compactContent != nullptr)
    {
        compactViewport->setBounds(8, top, cw, ch);
        // The scroll bar's width is taken off so that it does not lie over the sections.
        const int iw = cw - compactViewport->getScrollBarThickness();
        // Fixed heights with gaps of 8, whatever the panel's height; the viewport scrolls the
        // rest. Each position follows from the one above (88 + 120 + 8 = 216, and so on to 592 +
        // 120 = 712), so a changed height moves everything below it and the content size.
        statusPanel->setBounds(0, 0, iw, 80);
        actionsPanel->setBounds(0, 88, iw, 120);
        profileComparison->setBounds(0, 216, iw, 180);
        presetComparison->setBounds(0, 404, iw, 180);
        resultPanel->setBounds(0, 592, iw, 120);
        compactContent->setSize(iw, 712);
    }
    else
    {
        // The left column takes its 260 first, then the gap, and the tables get what remains. At a
        // width of 800, cw = 784, rx = 280 and rw = 512; at 288 or less nothing remains for the
        // tables.
        const int lw = juce::jmin(cw, 260);
        const int gap = juce::jmin(cw - lw, 12);
        const int rx = 8 + lw + gap;
        const int rw = cw - lw - gap;
        int y = top;
        int rest = ch;
        // Hands out the left column's height from the top down and never more than is left, so a
        // low panel shrinks the lower sections to 0. A null view just leaves a gap.
        const auto take = [&](juce::Component* view, int want) {
            const int got = juce::jmin(rest, want);
            if (view != nullptr)
                view->setBounds(8, y, lw, got);
            y += got;
            rest -= got;
        };
        take(statusPanel.get(), 100);
        take(nullptr, 12);
        take(actionsPanel.get(), 180);
        take(nullptr, 12);
        // Noted before the result section uses it up, because the preset table on the right is
        // given the same height.
        const int rh = rest;
        take(resultPanel.get(), rest);

        if (rw > 0)
        {
            // Makes the two columns line up. With ch = 544, rh is 544 - 304 = 240, so the profile
            // table gets 532 - 240 = 292; after the gap of 12 the preset table starts at 352 with
            // a height of 240, exactly beside the result section.
            const int profileH = juce::jmin(ch, (ch - 12) - juce::jmin(ch - 12, rh));
            int ry = top;
            int rrest = ch;
            profileComparison->setBounds(rx, ry, rw, juce::jmax(0, profileH));
            ry += juce::jmax(0, profileH);
            rrest -= juce::jmax(0, profileH);
            const int g2 = juce::jmin(juce::jmax(0, rrest), 12);
            ry += g2;
            rrest -= g2;
            presetComparison->setBounds(rx, ry, rw, juce::jmax(0, rrest));
        }
        else
        {
            // Empty bounds instead of the old ones, which would lie over the left column in a
            // panel this narrow.
            profileComparison->setBounds({});
            presetComparison->setBounds({});
        }
    }

    dialogLayer.setBounds(0, 0, w, h);
    dialogLayer.toFront(false);

    // A new size needs a new capture, but only at rest; during a slide the captured background is
    // kept.
    if (isVisible() && (compactMode || slideProgress >= 1.0f))
        captureBlurredBackgroundForBounds(getBounds());
}

void SyncPanel::paint(juce::Graphics& g)
{
    // At progress 0 the wide panel stands outside its parent, so there is nothing to draw.
    if (!compactMode && slideProgress <= 0.0f)
        return;
    // The card is painted by hand and not as a child, because it must come first: the base class
    // draws over it, and the children follow after that.
    backgroundCard.setBounds(0, 0, getWidth(), getHeight());
    backgroundCard.paint(g);
    RoundedPanelBase::paint(g);
    // The line under the title band keeps 8 pixels free on each side, so it needs a panel wider
    // than 16.
    if (getWidth() - 8 > 8)
    {
        g.setColour(TC::SyncUI::PANEL_BORDER);
        g.fillRect(8, 36, getWidth() - 16, 1);
    }
}

void SyncPanel::captureBlurredBackgroundForBounds(juce::Rectangle<int> area)
{
    auto* parent = getParentComponent();
    if (parent == nullptr || area.isEmpty())
        return;
    // The area is in the parent's coordinates, like getBounds() and slideBounds(). Only the part
    // inside the parent can be captured, while the card keeps the size of the whole area.
    const auto clipped = area.getIntersection(parent->getLocalBounds());
    if (clipped.isEmpty())
        return;
    backgroundCard.setSize(area.getWidth(), area.getHeight());
    backgroundCard.captureBackgroundForArea(parent, clipped);
}

// ---- language, theme and targets ------------------------------------------------------------

void SyncPanel::relabel()
{
    titleLabel->setText(text("syncpanel_title"), juce::dontSendNotification);
    // Uses the stored status and not the label's text, since a shown text cannot be turned back
    // into its key.
    if (const auto* key = statusKey(currentStatus))
        statusPanel->statusLabel.setText(text(key), juce::dontSendNotification);
    for (auto [button, key] : {std::pair{actionsPanel->syncNowButton.get(), "syncpanel_btn_sync_now"},
                               std::pair{actionsPanel->signInButton.get(), "syncpanel_btn_login_retry"}})
        if (button != nullptr && button->getButtonText() != text(key))
            button->setButtonText(text(key));
    profileComparison->relabel();
    presetComparison->relabel();
    resultPanel->titleLabel.setText(text("syncpanel_results_title"), juce::dontSendNotification);
    resultPanel->repaint();
    // Handing in the last result once more makes the result section take it up in the new
    // language.
    resultPanel->setResult(lastResult);
    repaint();
}

void SyncPanel::refreshThemeColours()
{
    titleLabel->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    repaint();
}

void SyncPanel::registerDemoTargets(TargetRegistry& registry)
{
    using namespace LegacyDemoRegistration;
    namespace panelIds = LegacyDemoTargetIds::Panel;
    registerPanel(registry, panelIds::sync, this, {});
    registerPanel(registry, panelIds::syncStatus, statusPanel.get(), {});
    registerPanel(registry, panelIds::syncActions, actionsPanel.get(), {});
    registerPanel(registry, panelIds::syncResult, resultPanel.get(), {});
    registerPanel(registry, panelIds::syncProfileComparison, profileComparison.get(), {});
    registerPanel(registry, panelIds::syncPresetComparison, presetComparison.get(), {});

    // The registered actions may be called after the panel is gone, so they hold a safe pointer
    // and then do nothing.
    const juce::Component::SafePointer<SyncPanel> safe(this);
    registerButton(registry, LegacyDemoTargetIds::Button::syncClose, closeButton.get(),
                   [safe] {
                       if (auto* panel = safe.getComponent(); panel != nullptr && panel->closeButton != nullptr)
                           panel->closeButton->triggerClick();
                   },
                   {});
    // Takes a pointer to the member and not the callback itself, so the action looks the callback
    // up at each call and finds the one set at that time. It calls it directly, without going
    // through the button; performSync checks the cloud mode itself.
    const auto actionOf = [safe](std::function<void()> SyncActionsPanel::*callback) {
        return [safe, callback] {
            if (auto* panel = safe.getComponent();
                panel != nullptr && panel->actionsPanel != nullptr && panel->actionsPanel.get()->*callback)
                (panel->actionsPanel.get()->*callback)();
        };
    };
    registerButton(registry, "button.sync.syncNow", actionsPanel->syncNowButton.get(),
                   actionOf(&SyncActionsPanel::onSyncNow), {});
    registerButton(registry, "button.sync.signIn", actionsPanel->signInButton.get(),
                   actionOf(&SyncActionsPanel::onSignIn), {});
}

// ---- status and progress --------------------------------------------------------------------

void SyncPanel::setSyncStatus(SyncStatus status)
{
    // Stored even if the panel has no parent and the update below is dropped, so a later relabel
    // still uses the newest status.
    currentStatus = status;
    onPanel(*this, [status](SyncPanel& panel) { panel.updateUIForStatus(status); });
}

void SyncPanel::updateUIForStatus(SyncStatus status)
{
    if (getParentComponent() == nullptr)
        return;
    const auto* key = statusKey(status);
    if (statusPanel != nullptr && statusPanel->getParentComponent() != nullptr)
    {
        statusPanel->status = status;
        if (key != nullptr)
        {
            if (statusPanel->statusLabel.getParentComponent() != nullptr)
                statusPanel->statusLabel.setText(text(key), juce::dontSendNotification);
            // Only Complete brings a message of its own; with the other statuses the last progress
            // message stays.
            if (status == SyncStatus::Complete && statusPanel->messageLabel.getParentComponent() != nullptr)
                statusPanel->messageLabel.setText(text("syncpanel_results_success"), juce::dontSendNotification);
            statusPanel->progressBar.setVisible(status == SyncStatus::Syncing);
        }
        statusPanel->resized();
        statusPanel->repaint();
    }
    if (actionsPanel != nullptr && actionsPanel->getParentComponent() != nullptr && key != nullptr)
    {
        actionsPanel->syncNowButton->setVisible(true);
        // Keeps the user from starting a second sync with the button while one is running.
        actionsPanel->syncNowButton->setEnabled(status != SyncStatus::Syncing);
        actionsPanel->signInButton->setVisible(true);
        // Taken from the flag and not from the status, so whoever changes the flag must do so
        // before calling setSyncStatus.
        actionsPanel->signInButton->setEnabled(actionsPanel->signInEnabled);
        actionsPanel->resized();
    }
}

// Callable from the network's callbacks. A negative fraction hides the bar, and an empty message
// leaves the previous one in place.
void SyncPanel::setProgress(float fraction, const juce::String& message)
{
    onPanel(*this, [fraction, message](SyncPanel& panel) {
        auto* status = panel.statusPanel.get();
        if (status == nullptr)
            return;
        status->progress = fraction;
        if (status->getParentComponent() != nullptr)
        {
            status->progressBar.setVisible(fraction >= 0.0f);
            status->resized();
            status->repaint();
        }
        // Messages arrive in the network layer's English and are translated only here, at the
        // label; one of unknown form is shown unchanged.
        if (message.isNotEmpty() && status->messageLabel.getParentComponent() != nullptr)
            status->messageLabel.setText(SyncMessageText::localise(message), juce::dontSendNotification);
    });
}

// ---- the sync and its outcome ---------------------------------------------------------------

void SyncPanel::performSync()
{
    // A machine set to Local Only never syncs, whoever presses the (hidden) button.
    if (!static_cast<bool>(models.state.get(StateKeys::cloudSyncMode, true)))
        return;
    setSyncStatus(SyncStatus::Syncing);
    // Written in English on purpose: setProgress translates it, and it has to equal the form in
    // SyncMessageText letter for letter to be recognised.
    setProgress(0.0f, "Starting sync...");
    // The sync can outlast the panel, so both callbacks hold a weak reference instead of `this`.
    const juce::WeakReference<SyncPanel> weak(this);
    TaskManager::getInstance().network()->performFullSync(
        [weak](const FullSyncResult& result) {
            if (auto* panel = weak.get())
                panel->handleOutcome(result);
        },
        [weak](float fraction, const juce::String& message) {
            if (auto* panel = weak.get())
                panel->setProgress(fraction, message);
        });
    if (onSyncStarted)
        onSyncStarted();
}

// Copies the network layer's result into the screen's own type. Failed profiles are counted as
// skipped, and warnings become diagnostics, which setSyncResultOnMessageThread turns into the
// Conflicts status. The texts stay in English.
SyncResult SyncPanel::makeResult(const FullSyncResult& full)
{
    SyncResult result;
    result.success = full.success;
    result.profilesDownloaded = full.profilesDownloaded;
    result.profilesUploaded = full.profilesUploaded;
    result.profilesSkipped = full.profilesFailed;
    result.presetsDownloaded = full.presetsDownloaded;
    result.presetsUploaded = full.presetsUploaded;
    result.presetsDeleted = full.presetsDeleted;
    result.message = full.message;
    result.diagnostics = full.warnings;
    return result;
}

void SyncPanel::handleOutcome(const FullSyncResult& full)
{
    const auto result = makeResult(full);
    const auto now = juce::Time::currentTimeMillis();
    if (result.success)
    {
        // A success clears the last error and stores its time in milliseconds. A failure stores
        // only the message, so the time of the last success remains.
        models.state.set(StateKeys::profileSyncLastError, juce::String());
        models.state.set(StateKeys::profileSyncLastSuccessMs, now);
    }
    else
    {
        // Stored as the network layer wrote it, not translated, so it does not depend on the
        // language set at the moment.
        models.state.set(StateKeys::profileSyncLastError, result.message);
    }
    lastResult = result;
    setSyncResult(result);
    if (result.success)
    {
        // Only a success can have changed the files on either side; after a failure the tables
        // keep their rows. The profiles follow when the server answers, while the presets are
        // scanned right here.
        fetchServerProfilesForComparison();
        populatePresetComparison();
    }
}

void SyncPanel::setSyncResult(const SyncResult& result)
{
    if (onMessageThread())
    {
        setSyncResultOnMessageThread(result);
        return;
    }
    // The result is copied into the posted call, since the caller's object may be gone by the time
    // it runs. The parent is tested in the method it calls.
    juce::MessageManager::callAsync([weak = juce::WeakReference<SyncPanel>(this), result] {
        if (auto* panel = weak.get())
            panel->setSyncResultOnMessageThread(result);
    });
}

// Decides from the English text, so it must see the message before it is translated. Case does not
// matter: "No auth token" and "HTTP 401: denied" give true, "HTTP 500: code 401" gives false.
bool SyncPanel::failureNeedsSignIn(const juce::String& message)
{
    const auto lower = message.toLowerCase();
    for (const auto* word :
         {"no auth token", "authentication expired", "token expired", "not logged in", "unauthorized", "unauthorised"})
        if (lower.contains(word))
            return true;
    // A 401 counts only as the answer's status, never as a number inside another answer's body.
    return lower.startsWith("http 401");
}

void SyncPanel::setSyncResultOnMessageThread(const SyncResult& result)
{
    if (getParentComponent() == nullptr)
        return;
    lastResult = result;
    resultPanel->setResult(result);
    if (result.success)
    {
        // Flag and button are set before setSyncStatus, because updateUIForStatus reads the flag
        // again.
        actionsPanel->signInEnabled = false;
        actionsPanel->signInButton->setEnabled(false);
        // A sync that worked but left warnings shows as Conflicts, not as Complete.
        setSyncStatus(result.diagnostics.isEmpty() ? SyncStatus::Complete : SyncStatus::Conflicts);
        return;
    }
    const bool signIn = failureNeedsSignIn(result.message);
    actionsPanel->signInEnabled = signIn;
    actionsPanel->signInButton->setEnabled(signIn);
    // Back to Ready, so that Sync Now can be pressed again; the failure itself is told by the
    // dialog and the result section.
    setSyncStatus(SyncStatus::Ready);

    // Removes a dialog from an earlier failure before the next is made, so two never lie on the
    // layer together.
    errorDialog.reset();
    // A failure without a message gets a general text. The callback at the end deletes the dialog
    // by resetting its pointer, and does nothing if the panel is gone.
    errorDialog = CustomErrorDialog::show(&dialogLayer, text("syncpanel_status_failed"),
                                          result.message.isNotEmpty() ? SyncMessageText::localise(result.message)
                                                                      : text("syncpanel_results_failed"),
                                          [safe = juce::Component::SafePointer<SyncPanel>(this)] {
                                              if (auto* panel = safe.getComponent())
                                                  panel->errorDialog.reset();
                                          });
}

// ---- comparison rows ------------------------------------------------------------------------

juce::Array<SyncProfileItem> SyncPanel::compareProfiles(const juce::File& syncedFolder, bool fetched,
                                                        const juce::Array<HearingTestInfo>& tests)
{
    juce::Array<SyncProfileItem> rows;
    juce::Array<juce::File> files;
    if (syncedFolder.isDirectory())
        files = FolderWalk::filesIn(syncedFolder, "*.csv");

    // Without a server list there is nothing to compare with, so each file in the synced folder
    // counts as present on both sides and a failed fetch does not make profiles look missing. The
    // name keeps its id marker here.
    if (!fetched)
    {
        for (const auto& file : files)
        {
            SyncProfileItem row;
            row.name = file.getFileNameWithoutExtension();
            row.localFile = file.getRelativePathFrom(syncedFolder);
            row.existsLocally = true;
            row.existsOnServer = true;
            rows.add(row);
        }
        return rows;
    }

    // Holds pointers into `tests`, which must stay unchanged while the map is used. Tests that are
    // unfinished or have no id are left out, and of two with the same id the later one counts.
    std::map<juce::String, const HearingTestInfo*> index;
    for (const auto& test : tests)
        if (test.isCompleted && test.testId.isNotEmpty())
            index[test.testId] = &test;

    static const juce::String marker = "[id=srv-";
    std::map<juce::String, bool> matched;
    for (const auto& file : files)
    {
        // For "Left ear [id=srv-42].csv" the marker starts at 9, the id at 17 and the bracket
        // closes at 19, which gives the name "Left ear" and the id "42". If the bracket is missing
        // or the id empty, the row has no id and counts as local only.
        const auto base = file.getFileNameWithoutExtension();
        SyncProfileItem row;
        row.localFile = file.getRelativePathFrom(syncedFolder);
        row.existsLocally = true;
        row.name = base;
        juce::String id;
        if (const int at = base.indexOf(marker); at >= 0)
        {
            row.name = base.substring(0, at).trim();
            const int from = at + marker.length();
            if (const int end = base.indexOfChar(from, ']'); end > from)
                id = base.substring(from, end);
        }
        row.serverId = id;
        if (id.isNotEmpty())
            if (const auto found = index.find(id); found != index.end())
            {
                // The server's name wins over the one in the file name, so a test renamed there
                // shows its current name. The id is noted so that the loop below adds no second
                // row for it.
                row.existsOnServer = true;
                row.name = found->second->name;
                matched[id] = true;
            }
        rows.add(row);
    }
    // Completed tests that no local file matched follow after the local rows, marked as being on
    // the server only.
    for (const auto& test : tests)
    {
        if (!test.isCompleted || test.testId.isEmpty() || matched.count(test.testId) != 0)
            continue;
        SyncProfileItem row;
        row.name = test.name;
        row.serverId = test.testId;
        row.existsOnServer = true;
        row.serverOnly = true;
        rows.add(row);
    }
    return rows;
}

void SyncPanel::fetchServerProfilesForComparison()
{
    // A failed fetch is not reported here; `ok` goes on to compareProfiles, which then lists the
    // local files alone. The folder is read inside the callback, and setProfiles takes the rows to
    // the message thread.
    TaskManager::getInstance().network()->fetchHearingTests(
        [weak = juce::WeakReference<SyncPanel>(this)](bool ok, juce::Array<HearingTestInfo> tests) {
            if (auto* panel = weak.get())
                panel->setProfiles(compareProfiles(
                    PathConstants::getSharedDirectory().getChildFile("lib/profile").getChildFile("Server/synced"), ok,
                    tests));
        });
}

void SyncPanel::setProfiles(const juce::Array<SyncProfileItem>& rows)
{
    onPanel(*this, [rows](SyncPanel& panel) {
        if (panel.profileComparison == nullptr)
            return;
        panel.profileComparison->items = rows;
        // The table keeps its own idea of the row count, so it has to be told that the items were
        // replaced.
        if (auto* table = panel.profileComparison->getTable())
            table->updateContent();
    });
}

// Appends to `out` and never clears it, so several folders can be gathered into one list. A folder
// that does not exist adds nothing.
void SyncPanel::scanPresetFolder(const juce::File& folder, const juce::String& group, const juce::String& category,
                                 juce::Array<SyncPresetItem>& out)
{
    if (!folder.isDirectory())
        return;
    for (const auto& file : FolderWalk::filesIn(folder, "*.xml"))
    {
        const auto base = file.getFileNameWithoutExtension();
        SyncPresetItem item;
        // The name ends at " [id=" with its blank, while the id is looked for without it. "Warm
        // [id=ab12]" gives "Warm" and "ab12"; "Warm[id=ab12]" gives the same id but keeps the
        // whole text as its name.
        const int cut = base.indexOf(" [id=");
        item.name = cut >= 0 ? base.substring(0, cut) : base;
        if (const int at = base.indexOf("[id="); at >= 0)
        {
            const int from = at + 4;
            if (const int end = base.indexOfChar(from, ']'); end >= from)
                item.uuid = base.substring(from, end);
        }
        item.group = group;
        // With no category given, the name of the folder that holds the file is used.
        item.category = category.isNotEmpty() ? category : file.getParentDirectory().getFileName();
        item.existsLocally = true;
        // The server is not asked: a file that carries an id counts as known there, one without an
        // id as local only.
        item.existsOnServer = item.uuid.isNotEmpty();
        out.add(item);
    }
}

juce::Array<SyncPresetItem> SyncPanel::scanLocalPresets()
{
    juce::Array<SyncPresetItem> out;
    scanPresetFolder(PathConstants::getSharedMetaUserDirectory(), "FULL", "META_PRESET", out);
    scanPresetFolder(PathConstants::getSharedQuozFullUserDirectory(), "FULL", "QUOZ_FULL_PRESET", out);
    scanPresetFolder(PathConstants::getSharedMacroUserDirectory(), "MACRO", "MACRO_PRESET", out);
    scanPresetFolder(PathConstants::getSharedCrossfeedPresetDirectory().getChildFile("USER/CROSSFEED"), "CROSSFEED",
                     "CROSSFEED", out);
    scanPresetFolder(PathConstants::getSharedPostDSPEQPresetDirectory().getChildFile("USER/POSTDSPEQ"), "POSTDSPEQ",
                     "POSTDSPEQ", out);
    scanPresetFolder(PathConstants::getSharedMobileUserDirectory(), "FULL", "MOBILE_STATE_PRESET", out);
    // These two groups have a folder per category under USER, and the folder's name becomes the
    // category. Files lying directly in USER are not scanned by this loop.
    for (const auto& [child, group] : {std::pair{"preset/Eq", "EQ"}, std::pair{"preset/Limiter", "LIMITER"}})
    {
        const auto user = PathConstants::getSharedDirectory().getChildFile(child).getChildFile("USER");
        if (!user.isDirectory())
            continue;
        for (const auto& sub : FolderWalk::foldersIn(user))
            scanPresetFolder(sub, group, sub.getFileName(), out);
    }
    return out;
}

// The scan reads the disk on the calling thread; only the finished rows are handed to the message
// thread, by setPresets.
void SyncPanel::populatePresetComparison()
{
    setPresets(scanLocalPresets());
}

void SyncPanel::setPresets(const juce::Array<SyncPresetItem>& rows)
{
    onPanel(*this, [rows](SyncPanel& panel) {
        if (panel.presetComparison == nullptr)
            return;
        panel.presetComparison->items = rows;
        // The table shows `rows`, not `items`, so the rows are rebuilt after the items change and
        // before the table is told to update; otherwise it would count the old ones.
        panel.presetComparison->buildTableStructure();
        if (auto* table = panel.presetComparison->getTable())
            table->updateContent();
    });
}
