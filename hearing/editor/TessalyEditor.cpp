/*
 * Builds the hearing-test editor and runs it from construction to teardown. The constructor adopts
 * the language and the stored preferences, then creates the children, connects their callbacks and
 * lays them out; two start-up steps are posted to the message loop and run after it has returned.
 * Clicks in the panels reach the editor's handlers through those callbacks, which the destructor
 * cuts before it frees the panels. Language changes are gathered into one queued relabelling, and
 * a timer drives the animated scroll to the results section.
 */
#include "hearing/editor/TessalyEditor.h"

#include "BinaryData.h"
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/PathConstants.h"
#include "common/StateKeys.h"
#include "hearing/dialogs/SampleDownloadDialog.h"
#include "ui/dialogs/TYAppDesLookAndFeel.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "hearing/home/AccordionHeaderButton.h"
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/home/HearingTestsPanel.h"
#include "hearing/home/HomeTestsPanel.h"
#include "hearing/home/HowItWorksFlowView.h"
#include "hearing/home/PanelRouter.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/home/StandaloneAudioAccess.h"
#include "hearing/home/TYTopBarPanel.h"
#include "hearing/home/TopNavigationPanel.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "net/AppState.h"
#include "net/LocalHearingData.h"
#include "net/LoginUtilities.h"
#include "net/TempSession.h"
#include "ui/backgrounds/HeroWaveArt.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/MobileBottomSafeArea.h"
#include "ui/widgets/MobileTopSafeArea.h"
#include "ui/widgets/TYRoundedPanelBase.h"
#include "common/TextCase.h"

namespace
{
// The lookup happens at the call, so a text set once on a widget stays in the old language until
// relabel sets it again.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** Step 4 of the construction: the language of the host (English without one) for the test's
    state and the locale manager. */
void adoptLanguage(const HearingTestModel& test, const std::optional<ViewModels>& host)
{
    int index = host.has_value() ? host->parameters.language() : 0;
    // The bounds match the seven entries of codes below: 6 picks "fr", while 7 or -1 would index
    // outside the array and becomes 0, "en". A language added to the table needs the upper bound
    // raised with it.
    if (index < 0 || index > 6)
        index = 0;
    test.store().setLanguage(index);
    static const char* const codes[] = {"en", "ru", "jp", "pt", "de", "es", "fr"};
    auto& locales = LocaleManager::getInstance();
    if (locales.getCurrentLanguage() != codes[index])
        locales.loadLocale(codes[index]);
}

/** Step 5: the stored cloud-sync preference, when the stored sign-in is usable and carries one, in
    the host's main state (the test's without a host). */
void adoptCloudSyncPreference(const HearingTestModel& test, const std::optional<ViewModels>& host)
{
    LoginUtilities login;
    // loadTokenData comes first because the fields tested and read after it belong to what it
    // loads. When either test fails, the preference in use is left alone, not reset.
    if (!login.loadTokenData() || !login.cloudSyncModeStored)
        return;
    if (host.has_value())
        host->state.set(StateKeys::cloudSyncMode, login.cloudSyncMode);
    else
        test.store().setCloudSyncMode(login.cloudSyncMode);
}

/** Step 6: local test files or an anonymous profile CSV mean the application works offline, until
    they are gone (a delete). No folder is created. The profile library is walked beside the
    message thread: an anonymous profile it finds after the editor was built sets the flag when it
    arrives, and then foundLater. */
void detectOfflineMode(std::function<void()> foundLater)
{
    auto& app = AppState::getInstance();
    // When the application is already offline there is nothing to find, and foundLater is never
    // called.
    if (app.isOffline())
        return;
    // Two ways lead to the same flag. Data known at once makes the call return true, and the flag
    // is set here without foundLater, because the constructor has yet to build what depends on it.
    // Data found later arrives through the lambda, which must also have the finished editor
    // brought up to date.
    if (LocalHearingData::presentOrLater([foundLater = std::move(foundLater)] {
            AppState::getInstance().setOfflineForLocalData();
            foundLater();
        }))
        app.setOfflineForLocalData();
}

std::unique_ptr<HorizontalButton> compactButton(const juce::String& label)
{
    auto button = std::make_unique<HorizontalButton>(label);
    button->setFontSize(14.0f);
    button->setClickingTogglesState(false);
    return button;
}
} // namespace

// The host's view models are copied into hostState and the pointer is not kept. With a null host,
// hostState stays empty, which makes the language English and sends the cloud-sync preference to
// the test's own store.
TessalyEditor::TessalyEditor(TessalyProcessor& p, const ViewModels* host)
    : juce::AudioProcessorEditor(p), processor(p),
      pluginDeliverable(StandaloneAudioAccess::isPluginWrapper(p.wrapperType) || StandaloneAudioAccess::isPluginForm()),
      hostState(host != nullptr ? std::optional<ViewModels>(*host) : std::nullopt), hearingTest(p),
      heroPainter(*this, 1.15f, true, HeroBackground::tessalyWave())
{
    // This can call resized() at once, so resized() has to cope with children that do not exist
    // yet.
    setSize(960, 840);
    adoptLanguage(hearingTest, hostState);
    // Registered only after adoptLanguage, so a locale loaded there does not queue a relabelling
    // of this editor.
    LocaleManager::getInstance().addLocaleListener(this);
    adoptCloudSyncPreference(hearingTest, hostState);
    // Local data the walk finds only once the editor shows changes what steps 5 and 8 made of the
    // answer: the cloud-sync preference (turned off by then) and the navigation (no anonymous test
    // offered where every test is local).
    detectOfflineMode([safe = juce::Component::SafePointer<TessalyEditor>(this)] {
        // The SafePointer turns null only when the juce::Component base is destroyed, so isAlive
        // is needed as well to turn away a call that arrives while the editor's own destructor is
        // running.
        if (auto* editor = safe.getComponent(); editor != nullptr && editor->isAlive)
        {
            adoptCloudSyncPreference(editor->hearingTest, editor->hostState);
            editor->updateTestViewStateUI();
        }
    });
    // Must come before wireCallbacks, which dereferences the children without testing them.
    buildChildren();
    showListWaiting();
    wireCallbacks();
    listWatch = std::make_unique<ListWatch>(*this);
    // The size was set before the children existed; a host that keeps it calls no resized().
    resized();

    // After the constructor has returned (the host has attached the editor by then): the
    // test-sample check, then the delayed start-up step.
    juce::Component::SafePointer<TessalyEditor> safe(this);
    juce::MessageManager::callAsync([safe] {
        if (auto* editor = safe.getComponent(); editor != nullptr && editor->isAlive)
            editor->runStartupSampleCheck();
    });
    // Posted second, so it starts after the sample check's message has been handled.
    juce::MessageManager::callAsync([safe] {
        if (auto* editor = safe.getComponent(); editor != nullptr && editor->isAlive)
            editor->runDelayedStartup();
    });
}

// A sibling added later lies in front of the earlier ones, so the order of the add calls is also
// the drawing order. Children added with addChildComponent stay hidden until something shows them;
// those added with addAndMakeVisible show at once.
void TessalyEditor::buildChildren()
{
    topBar = std::make_unique<TYTopBarPanel>(pluginDeliverable);
    addAndMakeVisible(*topBar);

    topNavigation = std::make_unique<TopNavigationPanel>();
    addAndMakeVisible(*topNavigation);
    // At this point only the top bar and the navigation exist, so updateTestViewStateUI must not
    // count on the children created below.
    updateTestViewStateUI();

    routerPanel = std::make_unique<PanelRouter>();
    routerPanel->setHomePanel(std::make_unique<HomeTestsPanel>());
    addChildComponent(*routerPanel);

    flowPanel = std::make_unique<CombinedFlowPanel>();
    addChildComponent(*flowPanel);

    // This panel and the next three sections get no parent yet: the strip and the card that hold
    // them are created further down.
    hearingTestsPanel = std::make_unique<HearingTestsPanel>();
    hearingTestsPanel->setTitle(text("editor_my_hearing_tests"));

    resultsPanel = std::make_unique<ResultsPanel>(hearingTest, hearingTest.session());
    resultsPanel->titleLabel.setText(text("editor_my_results"));

    howItWorksView = std::make_unique<HowItWorksFlowView>();
    howItWorksHeader = std::make_unique<AccordionHeaderButton>(AccordionHeaderButton::PanelEdge::Top);
    howItWorksHeader->titleLabel.setText(TextCase::toUpperCase(text("how_it_works_panel_title")));

    informationCard = std::make_unique<TYRoundedPanelBase>();
    informationCard->setCornerRadius(20.0f);
    informationCard->setBorderThickness(1.5f);
    informationCard->setTransparent(false);
    informationCard->setSurfaceStyle(3);
    homeStrip = std::make_unique<TYRoundedPanelBase>();
    homeStrip->setCornerRadius(20.0f);
    homeStrip->setBorderThickness(1.5f);
    homeStrip->setTransparent(true);
    homeStrip->setHideBorder(true);

    homeViewport = std::make_unique<juce::Viewport>();
    // Only vertical scrolling is allowed: the sideways bar is off, and so is scrolling without a
    // bar in either direction. The drag mode below lets a mouse drag move the strip, not just a
    // touch.
    homeViewport->setScrollBarsShown(true, false, false, false);
    homeViewport->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    // The false keeps ownership with homeStrip. With true, the viewport would delete the strip as
    // well and it would be freed twice.
    homeViewport->setViewedComponent(homeStrip.get(), false);
    homeViewportLookAndFeel = std::make_unique<HomeViewportLookAndFeel>();
    // The viewport only refers to this object, so the destructor has to detach it before
    // homeViewportLookAndFeel is freed.
    homeViewport->setLookAndFeel(homeViewportLookAndFeel.get());
    homeViewport->setScrollBarThickness(12);
    homeViewport->getHorizontalScrollBar().setAutoHide(false);
    addAndMakeVisible(*homeViewport);

    // The sections are children of the strip, not of the editor, so they scroll together, and
    // their positions, such as the one resultsScrollTarget reads, are in strip coordinates.
    homeStrip->addAndMakeVisible(*informationCard);
    informationCard->addAndMakeVisible(*howItWorksHeader);
    informationCard->addAndMakeVisible(*howItWorksView);
    homeStrip->addAndMakeVisible(*hearingTestsPanel);
    homeStrip->addAndMakeVisible(*resultsPanel);

    // A stand-in product mark; it is placed by its drawable bounds, so any aspect ratio fits.
    logoDrawable = juce::Drawable::createFromImageData(BinaryData::logo_mark_svg, BinaryData::logo_mark_svgSize);
    // An image that cannot be parsed gives null; the empty drawable takes its place so that the
    // calls below need no test.
    if (logoDrawable == nullptr)
        logoDrawable = std::make_unique<juce::DrawableImage>();
    // The mark's letters are drawn white; in a light theme they take the theme's text colour.
    logoDrawable->replaceColour(juce::Colours::white, TemplateConstantsV2::Text::PRIMARY);
    const auto logoBounds = logoDrawable->getDrawableBounds();
    // Guards the division that follows. The height is fixed at 36 and the width follows the
    // proportions: a mark of 120 by 40 is fitted into 108 by 36. One so narrow that its width
    // rounds to 0 gets no transform.
    if (logoBounds.getHeight() > 0.0f)
    {
        const int w = juce::roundToInt(36.0f * logoBounds.getWidth() / logoBounds.getHeight());
        if (w > 0)
            logoDrawable->setTransformToFit(juce::Rectangle<float>(10.0f, 5.0f, static_cast<float>(w), 36.0f),
                                            juce::RectanglePlacement(9));
    }
    addAndMakeVisible(*logoDrawable);

    legalNoticeLabel = std::make_unique<juce::Label>();
    legalNoticeLabel->setText(text("editor_copyright"), juce::dontSendNotification);
    legalNoticeLabel->setFont(juce::Font(10.0f, juce::Font::plain));
    legalNoticeLabel->setColour(
        juce::Label::textColourId,
        Theme::readableText(TemplateConstantsV2::Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0xB2))));
    legalNoticeLabel->setJustificationType(juce::Justification::centredRight);
    // The notice takes no clicks, so they go to whatever lies beneath it.
    legalNoticeLabel->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*legalNoticeLabel);

    compactNavTakeNewTestButton = compactButton(text("top_nav_take_new_test"));
    compactNavTestAnonymouslyButton = compactButton(text("top_nav_test_anonymously"));
    compactNavOpenPluginButton = compactButton(text("top_nav_open_plugin"));
    compactNavReturnHomeButton = compactButton(text("top_nav_return_home"));
    for (auto* button : {compactNavTakeNewTestButton.get(), compactNavTestAnonymouslyButton.get(),
                         compactNavOpenPluginButton.get(), compactNavReturnHomeButton.get()})
        addChildComponent(*button);

    topSafeArea = std::make_unique<MobileTopSafeArea>(20.0f);
    bottomSafeArea = std::make_unique<MobileBottomSafeArea>(20.0f);
    addChildComponent(*topSafeArea);
    addChildComponent(*bottomSafeArea);
}

// The lambdas capture this without a guard, so they are valid only while the editor lives. A
// callback added here needs a matching reset in clearCallbacks.
void TessalyEditor::wireCallbacks()
{
    topBar->onAudioSettingsOpening = [this] { pauseActiveTest(); };

    auto& nav = *topNavigation;
    nav.onInformationClicked = [this] { handleNavigationToInformation(); };
    nav.onSetupClicked = [this] { handleNavigationToSetup(); };
    nav.onTestClicked = [this] { handleNavigationToTest(); };
    nav.onResultsClicked = [this] { handleNavigationToResults(); };
    // The click does something only when the editor is embedded in the onboarding and its owner
    // has supplied onContinueWithTest.
    nav.onDemonstrationClicked = [this] {
        if (embeddedInOnboarding && onContinueWithTest)
            onContinueWithTest();
    };
    nav.onTakeNewTestClicked = [this] { handleTakeNewTest(); };
    nav.onTestAnonymouslyClicked = [this] { handleAnonymousTest(); };
    // The owner's hook is tested at each click, not now, so it can be set after construction;
    // until then the click does nothing.
    nav.onOpenPluginClicked = [this] {
        if (onOpenPlugin)
            onOpenPlugin();
    };

    auto& tests = *hearingTestsPanel;
    // This header and howItWorksHeader call the same handler without an argument, so the handler
    // is not told which one was clicked.
    tests.onHeaderClicked = [this] { toggleCompactSection(); };
    tests.onDeleteTest = [this](int id, juce::String csv) { handleDeleteTest(id, csv); };
    tests.onRenameTest = [this](int id, juce::String name, juce::String csv, std::function<void(bool)> done) {
        handleRenameTest(id, name, csv, std::move(done));
    };
    tests.onOpenResults = [this](int id, juce::String name, juce::String csv) { openSavedResults(id, name, csv); };
    tests.onRefresh = [this] { handleRefresh(); };
    // The card's progress and ready callbacks are moved on to the handler; nothing in this lambda
    // may use them after the call.
    tests.onResumeTest = [this](int id, int step, ReportItemCard::ProgressFn status, ReportItemCard::NotifyFn ready) {
        resumeSavedTest(id, step, std::move(status), std::move(ready));
    };
    tests.onExtendTest = [this](int id, int step, ReportItemCard::ProgressFn status, ReportItemCard::NotifyFn reopened,
                                ReportItemCard::NotifyFn ready, ReportItemCard::ProgressFn error) {
        extendSavedTest(id, step, std::move(status), std::move(reopened), std::move(ready), std::move(error));
    };
    tests.onBeginTest = [this](int id) { beginPreparedTest(id); };

    resultsPanel->onExportTest = [this](const juce::String& id) { exportTestToOnyr(id); };
    resultsPanel->onCurrentTestChanged = [this](int id) { recordChosenTest(id); };

    howItWorksHeader->onClick = [this] { toggleCompactSection(); };

    // Unlike the navigation's own button, which goes through handleTakeNewTest, this one sets the
    // flow state itself. Both fields are set before updateTestViewStateUI so that the refresh
    // works from the new state.
    compactNavTakeNewTestButton->onClick = [this] {
        newTestFlowOpen = true;
        viewState = 2;
        updateTestViewStateUI();
        handleNavigationToSetup();
    };
    compactNavTestAnonymouslyButton->onClick = [this] { handleAnonymousTest(); };
    compactNavOpenPluginButton->onClick = [this] {
        if (onOpenPlugin)
            onOpenPlugin();
    };
    compactNavReturnHomeButton->onClick = [this] { leaveHomeResults(); };
}

// Dereferences the children without tests, so it must run while they all still exist, before the
// destructor's first reset. The owner's hooks are emptied as well, and the lambdas that test a
// hook before calling it then do nothing.
void TessalyEditor::clearCallbacks()
{
    onOpenPlugin = nullptr;
    onTestStarted = nullptr;
    onSetupStarted = nullptr;
    onResultsShown = nullptr;
    onContinueWithTest = nullptr;

    topBar->onAudioSettingsOpening = nullptr;
    auto& nav = *topNavigation;
    nav.onInformationClicked = nullptr;
    nav.onSetupClicked = nullptr;
    nav.onTestClicked = nullptr;
    nav.onResultsClicked = nullptr;
    nav.onDemonstrationClicked = nullptr;
    nav.onTakeNewTestClicked = nullptr;
    nav.onTestAnonymouslyClicked = nullptr;
    nav.onOpenPluginClicked = nullptr;
    hearingTestsPanel->clearSavedTestCallbacks();
    hearingTestsPanel->onHeaderClicked = nullptr;
    hearingTestsPanel->onRefresh = nullptr;
    howItWorksHeader->onClick = nullptr;
    resultsPanel->onExportTest = nullptr;
    resultsPanel->onCurrentTestChanged = nullptr;
    for (auto* button : {compactNavTakeNewTestButton.get(), compactNavTestAnonymouslyButton.get(),
                         compactNavOpenPluginButton.get(), compactNavReturnHomeButton.get()})
        button->onClick = nullptr;
}

// Work that could still call in is stopped first, then the callbacks are cut, and only then are
// the children freed. Keep to that order when adding a member: a timer tick, an update or a click
// must not reach a panel that is gone.
TessalyEditor::~TessalyEditor()
{
    liveness.end();
    // A pending update would call resized() on children that are about to be freed.
    cancelPendingUpdate();
    isAlive = false;
    listWatch.reset();
    stopTimer();
    // No further language change can arrive after this. A relabelling already in the message queue
    // finds its SafePointer null once the editor is gone.
    LocaleManager::getInstance().removeLocaleListener(this);
    clearCallbacks();
    // Done while both objects exist, because JUCE expects a look-and-feel to be out of use before
    // it is deleted.
    homeViewport->setLookAndFeel(nullptr);

    confirmDialog.reset();
    errorDialog.reset();
    bottomSafeArea.reset();
    topSafeArea.reset();
    compactNavReturnHomeButton.reset();
    compactNavOpenPluginButton.reset();
    compactNavTestAnonymouslyButton.reset();
    compactNavTakeNewTestButton.reset();
    notificationDialog.reset();
    legalNoticeLabel.reset();
    logoDrawable.reset();
    // There may be no session. If there is one, it is silenced before the saved-test items and the
    // panels go.
    if (auto* session = hearingTest.session())
        session->silenceServiceResumes();
    savedTestItems.clear();
    sampleDownloadDialog.reset();
    // The viewport does not own the strip, so it lets go of it before the strip is freed.
    homeViewport->setViewedComponent(nullptr, false);
    // Deleting a JUCE component detaches its children but does not delete them, so the strip can
    // go before the card and panels inside it, which their own pointers still own.
    homeStrip.reset();
    informationCard.reset();
    howItWorksHeader.reset();
    howItWorksView.reset();
    homeViewport.reset();
    homeViewportLookAndFeel.reset();
    activeTestView = nullptr;
    flowPanel.reset();
    resultsPanel.reset();
    hearingTestsPanel.reset();
    routerPanel.reset();
    topBar.reset();
    topNavigation.reset();
}

bool TessalyEditor::isCompactMode() const
{
    return CompactLayoutProvider::isCompactFor(this);
}

// Paints from back to front: the waves, then the plain areas that cover them, then the strip for
// the notice. The children draw themselves afterwards, on top. When embedded it paints nothing, so
// what lies behind the editor shows through.
void TessalyEditor::paint(juce::Graphics& g)
{
    if (embeddedInOnboarding)
        return;
    heroPainter.paint(g, getLocalBounds());
    // The decorative waves stay around the content: behind the home's sections and the flow
    // views (which are see-through) the plain background shows, so no wave runs under a text.
    for (auto* content :
         {static_cast<juce::Component*>(homeViewport.get()), static_cast<juce::Component*>(flowPanel.get())})
        if (content != nullptr && content->isVisible())
        {
            g.setColour(TemplateConstantsV2::CorePalette::DARK_BG);
            g.fillRoundedRectangle(content->getBounds().toFloat(), 16.0f);
        }
    // The legal notice reads on a quiet strip of the background, wherever the waves run.
    if (legalNoticeLabel != nullptr && legalNoticeLabel->isVisible())
    {
        // The text is right-aligned, so the strip is measured back from the right edge. For a
        // label from x 500 to 900 with a text 180 wide, the strip is 196 wide and starts at 704; a
        // text wider than the label gets a strip of the label's width.
        const auto strip = legalNoticeLabel->getBounds().toFloat();
        const float textWidth = legalNoticeLabel->getFont().getStringWidthFloat(legalNoticeLabel->getText()) + 16.0f;
        g.setColour(TemplateConstantsV2::CorePalette::DARK_BG.withAlpha(0.85f));
        g.fillRoundedRectangle(
            strip.withLeft(strip.getRight() - std::min(strip.getWidth(), textWidth)).expanded(0.0f, 1.0f), 6.0f);
    }
}

void TessalyEditor::visibilityChanged()
{
    // An embedded editor never paints the waves, so no layer is prepared for it.
    if (isVisible() && !embeddedInOnboarding)
        heroPainter.ensureWaveLayer();
}

void TessalyEditor::handleAsyncUpdate()
{
    // Without an area there is nothing to lay out and the request is dropped; gaining a size later
    // calls resized() anyway.
    if (getWidth() >= 1 && getHeight() >= 1)
        resized();
}

void TessalyEditor::localeChanged()
{
    // Several changes before the message loop runs again end in one relabelling, which reads the
    // language in force at that moment.
    if (relabelQueued)
        return;
    relabelQueued = true;
    juce::Component::SafePointer<TessalyEditor> safe(this);
    juce::MessageManager::callAsync([safe] {
        auto* editor = safe.getComponent();
        if (editor == nullptr)
            return;
        if (editor->getParentComponent() != nullptr)
            editor->relabel();
        // Cleared after relabel, so a language change raised from inside it does not queue another
        // round. It is also cleared when the editor has no parent and was not relabelled, or later
        // changes would be ignored.
        editor->relabelQueued = false;
    });
}

// Repeats the texts that buildChildren set, with the same keys, so a new fixed label has to be
// added in both places. Sections that are out of the component tree are skipped.
void TessalyEditor::relabel()
{
    if (hearingTestsPanel->getParentComponent() != nullptr)
        hearingTestsPanel->setTitle(text("editor_my_hearing_tests"));
    if (howItWorksHeader->getParentComponent() != nullptr)
        howItWorksHeader->titleLabel.setText(TextCase::toUpperCase(text("how_it_works_panel_title")));
    if (resultsPanel->getParentComponent() != nullptr && resultsPanel->titleLabel.getParentComponent() != nullptr)
        resultsPanel->titleLabel.setText(text("editor_my_results"));
    if (legalNoticeLabel->getParentComponent() != nullptr)
        legalNoticeLabel->setText(text("editor_copyright"), juce::dontSendNotification);
    const std::pair<HorizontalButton*, const char*> compactLabels[] = {
        {compactNavTakeNewTestButton.get(), "top_nav_take_new_test"},
        {compactNavTestAnonymouslyButton.get(), "top_nav_test_anonymously"},
        {compactNavOpenPluginButton.get(), "top_nav_open_plugin"},
        {compactNavReturnHomeButton.get(), "top_nav_return_home"}};
    for (const auto& [button, key] : compactLabels)
        if (button != nullptr)
        {
            button->setStateTexts(text(key), text(key));
            button->setButtonText(text(key));
        }
    repaint();
}

// ---- the home scroll animation ----------------------------------------------------------------

int TessalyEditor::resultsScrollTarget() const
{
    // Also reached through startScrollToResults, which has already tested the viewport but not the
    // other two.
    if (homeViewport == nullptr || resultsPanel == nullptr || homeStrip == nullptr)
        return 0;
    const int current = homeViewport->getViewPositionY();
    const int viewH = homeViewport->getMaximumVisibleHeight();
    const int top = resultsPanel->getY() - 12;
    const int bottom = resultsPanel->getBottom() + 12;
    // The panel counts as in view only with its 12-pixel margins. Returning the present position
    // gives the caller a distance of 0, so no animation starts.
    if (top >= current && bottom <= current + viewH)
        return current; // already in view
    // The position is held to what the strip can scroll. With a target of 688, a strip 1400 high
    // and a view of 600, it stays 688; with a view of 800 the furthest position is 600. A strip
    // shorter than the view gives 0.
    return juce::jlimit(0, std::max(0, homeStrip->getHeight() - viewH), top);
}

void TessalyEditor::startScrollToResults()
{
    if (isCompactMode() || homeViewport == nullptr)
        return;
    if (homeStrip != nullptr && homeStrip->getHeight() == 0 && !getLocalBounds().isEmpty())
        resized(); // the sections' places are needed: a home never laid out gets its layout now
    const int target = resultsScrollTarget();
    const int current = homeViewport->getViewPositionY();
    // A distance of up to 5 pixels is left as it is, without a jump or an animation.
    if (std::abs(current - target) <= 5)
        return;
    // The start is the present position, so a call during a running animation carries on from
    // where the strip is now. The state is complete before the timer starts, because each tick
    // reads it.
    scrollStartY = current;
    scrollTargetY = target;
    scrollAnimationPending = true;
    scrollAnimationPhase = 1;
    scrollAnimationStartMs = nowMs();
    startTimer(16);
}

void TessalyEditor::timerCallback()
{
    // A tick without a parent moves nothing, but the animation stays pending. Its progress comes
    // from the clock, so the next tick with a parent takes the position due by then.
    if (getParentComponent() == nullptr || !scrollAnimationPending)
        return;
    if (scrollAnimationPhase == 1)
    {
        const double elapsed = nowMs() - scrollAnimationStartMs;
        // The scroll takes 500 ms however many ticks arrive; a late tick moves further and does
        // not lengthen it. The cubic curve starts fast and slows down: from 0 to 600, after 250 ms
        // t is 0.5, eased is 0.875 and y is 525.
        const double t = juce::jlimit(0.0, 1.0, elapsed / 500.0);
        const double eased = 1.0 - std::pow(1.0 - t, 3.0);
        const int y = static_cast<int>(scrollStartY + (scrollTargetY - scrollStartY) * eased);
        homeViewport->setViewPosition(homeViewport->getViewPositionX(), y);
        repaint();
        if (t < 1.0)
            return;
        homeViewport->setViewPosition(homeViewport->getViewPositionX(), static_cast<int>(scrollTargetY));
        repaint();
        scrollAnimationPhase = 0;
    }
    scrollAnimationPending = false;
    // The timer is slowed to one tick in five minutes, not stopped. With no animation pending such
    // a tick returns at the top, and startScrollToResults sets the interval back to 16 ms.
    startTimer(300000);
}
