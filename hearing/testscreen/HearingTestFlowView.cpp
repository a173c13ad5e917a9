// The test screen as an object: construction, layout, teardown, the settings it follows, the
// sample-rate line, the relabel after a language change and the colours after a theme change.

#include "hearing/testscreen/HearingTestFlowView.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "ui/dialogs/CustomConfirmDialog.h"

#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Default.h"
#include "hearing/testscreen/SettingsComponent.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "hearing/home/StandaloneAudioAccess.h"
#include "hearing/spectrogram/HearingTestSpectrogramView.h"
#include "hearing/testscreen/BreakpointModal.h"
#include "hearing/testscreen/HearingProgressComponent.h"
#include "hearing/testscreen/ManualAuditionPanel.h"
#include "hearing/testscreen/RestartDialog.h"
#include "hearing/testscreen/StandaloneSuccessPartOneView.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <cmath>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** Cuts up to `amount` from the top (or the bottom) of the area, never more than is left. */
juce::Rectangle<int> cutTop(juce::Rectangle<int>& area, int amount)
{
    return area.removeFromTop(juce::jlimit(0, area.getHeight(), amount));
}

juce::Rectangle<int> cutBottom(juce::Rectangle<int>& area, int amount)
{
    return area.removeFromBottom(juce::jlimit(0, area.getHeight(), amount));
}

void setFontIfChanged(juce::Label& label, const juce::Font& font)
{
    if (label.getFont() != font)
        label.setFont(font);
}
} // namespace

HearingTestFlowView::Sheets HearingTestFlowView::defaultSheets()
{
    Sheets sheets;
    sheets.makeAuditionSheet = [](TessalyProcessor* processor) {
        return std::make_unique<ManualAuditionPanel>(processor);
    };
    sheets.makeRestartSheet = [](const RestartContext& context) { return std::make_unique<RestartDialog>(context); };
    return sheets;
}

HearingTestFlowView::HearingTestFlowView(TessalyProcessor* processorIn, bool forceCompact,
                                         const ParameterModel* hostParametersIn, Sheets sheetsIn, Timing timingIn)
    : processor(processorIn), session(processorIn != nullptr ? HearingTestModel(*processorIn).session() : nullptr),
      hostParameters(hostParametersIn), forceCompactLayout(forceCompact), sheets(std::move(sheetsIn)),
      timing(std::move(timingIn)), presentationsBefore(session != nullptr ? session->presentationsStarted() : 0),
      heardButton(text("test_button_heard")), successPartOneButton(text("test_button_success_part1"))
{
    outputAvailable = [] { return StandaloneAudioAccess::isOutputOpen(); };
    outputReturning = [] { return StandaloneAudioAccess::isOutputComingBack(); };
    outputBlocks = [] { return StandaloneAudioAccess::outputBlocksDelivered(); };
    contentPanel = std::make_unique<TYRoundedPanelBase>();
    contentPanel->cornerRadius = 12.0f;
    contentPanel->borderThickness = 1.0f;
    contentPanel->backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    contentPanel->borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    contentPanel->transparent = contentPanel->borderless = isCompactPanel();
    addAndMakeVisible(*contentPanel);

    frequencyLabel.setText(text("test_label_frequency_default"), juce::dontSendNotification);
    earLabel.setText(text("test_label_ear_default"), juce::dontSendNotification);
    levelLabel.setText(text("test_label_starting_db"), juce::dontSendNotification);
    for (auto* label : {&frequencyLabel, &earLabel, &levelLabel})
        label->setFont(juce::Font(16.0f, juce::Font::bold));
    sampleRateStatusLabel.setFont(juce::Font(12.0f));
    for (auto* label : {&frequencyLabel, &earLabel, &levelLabel, &sampleRateStatusLabel})
    {
        label->setJustificationType(juce::Justification::centred);
        label->setInterceptsMouseClicks(false, false);
        contentPanel->addAndMakeVisible(*label);
    }
    applyReadoutLabelColours();

    heardButton.setClickingTogglesState(false);
    heardButton.setFontSize(32.0f);
    heardButton.addListener(this);
    contentPanel->addAndMakeVisible(heardButton);

    for (auto toggle :
         {HorizontalButtonWDualToggleTY::Toggle::settings, HorizontalButtonWDualToggleTY::Toggle::skipPrev,
          HorizontalButtonWDualToggleTY::Toggle::center, HorizontalButtonWDualToggleTY::Toggle::audition,
          HorizontalButtonWDualToggleTY::Toggle::saveExit})
        transportBar.setToggleVisible(toggle, true);
    transportBar.labelsHidden = false;
    transportBar.title = {};
    contentPanel->addAndMakeVisible(transportBar);
    transportBar.onSettingsToggle = [this](bool on) { handleSettingsToggle(on); };
    transportBar.onSkipPrevToggle = [this](bool on) { handleRestartToggle(on); };
    transportBar.onCenterToggle = [this](bool) { handleStartPause(); };
    transportBar.onSaveExitToggle = [this](bool on) { handleSaveExitToggle(on); };
    transportBar.onAuditionToggle = [this](bool on) { handleAuditionToggle(on); };

    if (processor != nullptr)
    {
        spectrogramView = std::make_unique<HearingTestSpectrogramView>(hostParameters);
        if (const double rate = processor->hostSampleRate.load(); rate > 0.0)
            spectrogramView->getSpectrogram().sampleRate = rate;
        contentPanel->addAndMakeVisible(*spectrogramView);

        // Called on the thread that prepares the processor: only the posted call touches the view.
        processor->onPrepareToPlay = [safe = juce::Component::SafePointer<HearingTestFlowView>(this)](double rate) {
            if (rate <= 0.0)
                return;
            juce::MessageManager::callAsync([safe, rate] {
                if (safe != nullptr && safe->spectrogramView != nullptr)
                    safe->spectrogramView->getSpectrogram().sampleRate = rate;
            });
        };
    }

    leftProgressBar = std::make_unique<HorizontalHearingProgressComponent>(HearingProgressComponent::Left);
    rightProgressBar = std::make_unique<HorizontalHearingProgressComponent>(HearingProgressComponent::Right);
    contentPanel->addAndMakeVisible(*leftProgressBar);
    contentPanel->addAndMakeVisible(*rightProgressBar);
    updateProgressBars();

    successPartOneButton.setFontSize(12.0f);
    successPartOneButton.addListener(this);

    applySettingsFromVTSIfChanged();

    settingsOverlay = std::make_unique<SettingsComponent>(processor);
    addChildComponent(*settingsOverlay);

    breakpointModal = std::make_unique<BreakpointModal>();
    addChildComponent(*breakpointModal);
    breakpointModal->onResume = [this] { handleResume(); };
    breakpointModal->onSaveAndExit = [this] { handleBreakpointSaveAndExit(); };
    breakpointModal->onConcludeNow = [this] { handleConcludeNow(); };
    // The card covers the screen's controls, readouts and spectrogram only in part at the window's
    // sizes: while a break stands the screen's panel is put away rather than shown cut at the
    // card's edges (nothing on it takes a click under the overlay anyway).
    breakpointModal->onShownChanged = [this](bool shown) { contentPanel->setVisible(!shown); };

    if (sheets.makeAuditionSheet)
        manualAuditionPanel = sheets.makeAuditionSheet(processor);
    if (manualAuditionPanel != nullptr)
    {
        addChildComponent(*manualAuditionPanel);
        manualAuditionPanel->onClosed = [] {};
        manualAuditionPanel->onPlayRequested = [this](int frequency, int ear, bool pulsed, bool enhanced, float db) {
            handleAuditionPlay(frequency, ear, pulsed, enhanced, db);
        };
    }

    if (session != nullptr)
    {
        session->attachScreen(this, this, timing, [this] { return getParentComponent() != nullptr; });
        session->outputAvailable = [this] { return !outputAvailable || outputAvailable(); };
        session->outputBlocks = [this] { return outputBlocks ? outputBlocks() : std::int64_t{-1}; };
        watchedDevices = StandaloneAudioAccess::deviceChanges();
        if (watchedDevices != nullptr)
            watchedDevices->addChangeListener(&deviceWatch);
    }

    LocaleManager::getInstance().addLocaleListener(this);
    refreshThemeColours();
}

HearingTestFlowView::~HearingTestFlowView()
{
    stopTimer();
    stopWatchingKept();
    if (watchedDevices != nullptr)
        watchedDevices->removeChangeListener(&deviceWatch);
    LocaleManager::getInstance().removeLocaleListener(this);

    if (session != nullptr)
    {
        const bool presenting = processor->completionOwner == this;
        session->detachScreen(this);
        if (presenting)
        {
            session->outputAvailable = nullptr;
            session->outputBlocks = nullptr;
            processor->onPrepareToPlay = nullptr;
        }
    }
    else if (processor != nullptr)
    {
        processor->onPrepareToPlay = nullptr;
    }

    heardButton.removeListener(this);
    successPartOneButton.removeListener(this);

    transportBar.onSettingsToggle = nullptr;
    transportBar.onSkipPrevToggle = nullptr;
    transportBar.onCenterToggle = nullptr;
    transportBar.onSaveExitToggle = nullptr;
    transportBar.onAuditionToggle = nullptr;
    breakpointModal->onResume = nullptr;
    breakpointModal->onSaveAndExit = nullptr;
    breakpointModal->onConcludeNow = nullptr;
    breakpointModal->onShownChanged = nullptr;
    if (manualAuditionPanel != nullptr)
    {
        manualAuditionPanel->onClosed = nullptr;
        manualAuditionPanel->onPlayRequested = nullptr;
    }
    if (successPartOneView != nullptr)
    {
        successPartOneView->onPartTwoReady = nullptr;
        successPartOneView->onTestConcluded = nullptr;
    }
    onExitRequested = nullptr;
    onTestCompleted = nullptr;

    restartDialog.reset();
    errorDialog.reset();
    successPartOneView.reset();
    manualAuditionPanel.reset();
    breakpointModal.reset();
    settingsOverlay.reset();
    rightProgressBar.reset();
    leftProgressBar.reset();
    spectrogramView.reset();
    contentPanel.reset();
}

// ---- compact decisions ---------------------------------------------------------------------------

bool HearingTestFlowView::isCompactLayout() const
{
    return CompactLayoutProvider::isCompactFor(this);
}

bool HearingTestFlowView::isCompactPanel() const
{
    return forceCompactLayout || isCompactLayout();
}

// ---- layout ----------------------------------------------------------------------------------------

void HearingTestFlowView::resized()
{
    const bool panelCompact = isCompactPanel();
    contentPanel->transparent = contentPanel->borderless = panelCompact;
    contentPanel->setBounds(getLocalBounds());

    const bool compact = isCompactLayout();
    if (spectrogramView != nullptr)
    {
        if (spectrogramView->wideLayout != !compact)
        {
            spectrogramView->wideLayout = !compact;
            spectrogramView->applySpectrogramSettings();
            spectrogramView->resized();
        }
        spectrogramView->getSpectrogram().setUseFixedWhiteText(false); // the theme's text, compact or not
    }
    applyReadoutLabelColours();

    auto area = contentPanel->getLocalBounds();
    area.removeFromLeft(juce::jmin(area.getWidth(), 10));
    area.removeFromRight(juce::jmin(area.getWidth(), 10));
    const int x0 = area.getX();
    const int width = area.getWidth();

    const auto placeHeard = [&](juce::Rectangle<int> row, int widthLimit, int nominal) {
        const int w = juce::jmin(width, widthLimit);
        heardButtonBaseBounds = {x0 + (width - w) / 2, row.getY() - (nominal - row.getHeight()) / 2, w, nominal};
        if (heardAnimationPhase != 0)
        {
            const auto base = heardButtonBaseBounds.toFloat();
            const float w2 = base.getWidth() * heardButtonScale, h2 = base.getHeight() * heardButtonScale;
            heardButton.setBounds((int) (base.getCentreX() - w2 / 2.0f), (int) (base.getCentreY() - h2 / 2.0f),
                                  (int) w2, (int) h2);
        }
        else
        {
            heardButton.setBounds(heardButtonBaseBounds);
        }
    };

    // The Heard button's row, a gap, then the two bars (left ear above), cut from the bottom.
    const auto placeHeardAndBars = [&](int heardHeight, int widthLimit, int gap, int barsHeight) {
        placeHeard(cutBottom(area, heardHeight), widthLimit, heardHeight);
        cutBottom(area, gap);
        auto bars = cutBottom(area, barsHeight);
        leftProgressBar->setBounds(cutTop(bars, barsHeight / 2));
        rightProgressBar->setBounds(bars);
    };

    if (!compact)
    {
        cutTop(area, 20);
        const auto barRow = cutTop(area, 70);
        transportBar.setBounds(x0 + width / 2 - 300, barRow.getY(), 600, 70);
        cutTop(area, 15);
        auto status = cutBottom(area, 40);
        sampleRateStatusLabel.setBounds(cutBottom(status, 18).reduced(juce::jmin(8, status.getWidth() / 2), 0));
        const auto readouts = cutTop(area, 24);
        // Three read-outs of 160, or of a third of the row up to 220 where it has the room, so
        // that a longer language's "Fréquence : 10000 Hz" reads at the size of its neighbours.
        const int rw = juce::jlimit(160, 220, (width - 40) / 3);
        const int rx = x0 + juce::jmax(0, (width - (3 * rw + 40)) / 2);
        const int ry = readouts.getY() + (readouts.getHeight() - 16) / 2;
        const int rh = juce::jmin(16, readouts.getHeight());
        frequencyLabel.setBounds(rx, ry, rw, rh);
        earLabel.setBounds(rx + rw + 20, ry, rw, rh);
        levelLabel.setBounds(rx + 2 * (rw + 20), ry, rw, rh);
        cutTop(area, 6);
        placeHeardAndBars(100, 500, 20, 42);
        cutBottom(area, 14);
    }
    else
    {
        cutTop(area, 10);
        const auto barRow = cutTop(area, 50);
        const int barWidth = juce::jmin(width, 340);
        transportBar.setBounds(x0 + (width - barWidth) / 2, barRow.getY(), barWidth, 50);
        cutTop(area, 10);
        cutBottom(area, 2);
        auto status = cutBottom(area, 16);
        sampleRateStatusLabel.setBounds(status.reduced(juce::jmin(4, status.getWidth() / 2), 0));
        cutBottom(area, 4);
        placeHeardAndBars(80, 240, 10, 36);
        cutBottom(area, 4);
        auto readouts = cutBottom(area, 20);
        const int column = width / 3;
        juce::Rectangle<int> columns[3];
        columns[0] = readouts.removeFromLeft(column);
        columns[1] = readouts.removeFromLeft(column);
        columns[2] = readouts;
        frequencyLabel.setBounds(columns[0].reduced(juce::jmin(4, columns[0].getWidth() / 2), 0));
        levelLabel.setBounds(columns[1].reduced(juce::jmin(4, columns[1].getWidth() / 2), 0));
        earLabel.setBounds(columns[2].reduced(juce::jmin(4, columns[2].getWidth() / 2), 0));
        cutBottom(area, 10);
    }
    if (spectrogramView != nullptr)
        spectrogramView->setBounds(area);

    if (compact)
    {
        setFontIfChanged(sampleRateStatusLabel, juce::Font(10.0f, juce::Font::bold));
        for (auto* label : {&frequencyLabel, &earLabel, &levelLabel})
            setFontIfChanged(*label, juce::Font(10.5f, juce::Font::bold));
    }
    else
    {
        setFontIfChanged(sampleRateStatusLabel, juce::Font(12.0f));
        for (auto* label : {&frequencyLabel, &earLabel, &levelLabel})
            setFontIfChanged(*label, juce::Font(16.0f, juce::Font::bold));
    }

    // The bar has no compact drawing of its own: the narrow bar leaves its labels out.
    if (transportBar.labelsHidden != compact)
    {
        transportBar.labelsHidden = compact;
        transportBar.repaint();
    }
    transportBar.setVisible(true);

    const auto whole = getLocalBounds();
    for (juce::Component* overlay :
         {static_cast<juce::Component*>(settingsOverlay.get()), static_cast<juce::Component*>(breakpointModal.get()),
          static_cast<juce::Component*>(successPartOneView.get()),
          static_cast<juce::Component*>(manualAuditionPanel.get())})
        if (overlay != nullptr)
            overlay->setBounds(whole);

    updateSampleRateStatusLabel();
}

void HearingTestFlowView::visibilityChanged()
{
    if (!isVisible())
        return;
    refreshThemeColours();
    updateActiveDataLabels();
    updateProgressBars();
}

// ---- settings and the sample-rate line ------------------------------------------------------------

void HearingTestFlowView::applySettingsFromVTSIfChanged()
{
    if (session == nullptr)
        return;
    const int index = session->setting(TestSetting::display);
    if (index != lastDisplayIndex)
    {
        lastDisplayIndex = index;
        if (spectrogramView != nullptr)
            spectrogramView->getSpectrogram().setEnabled(index < 1);
        for (auto* label : {&frequencyLabel, &earLabel, &levelLabel})
            if (label->getParentComponent() != nullptr)
                label->setVisible(index < 2);
    }
}

juce::String HearingTestFlowView::formatKilohertz(double hertz)
{
    const double k = hertz / 1000.0;
    const double whole = std::round(k);
    if (std::abs(k - whole) <= 0.0005)
        return juce::String((juce::int64) whole);
    return LocaleNumbers::fixed(k, 1, LocaleManager::getInstance().getCurrentLanguage());
}

void HearingTestFlowView::updateSampleRateStatusLabel()
{
    if (processor == nullptr)
        return;
    const int count = processor->loadedSampleCount.load();
    const double host = processor->hostSampleRate.load();
    const bool compact = isCompactLayout();
    if (count == statusSampleCount && std::abs(host - statusHostRate) <= 0.01 && compact == statusCompact)
        return;
    statusSampleCount = count;
    statusHostRate = host;
    statusCompact = compact;

    juce::String line;
    if (count >= 1 && host > 0.0)
    {
        const int index = juce::jlimit(0, count - 1, runState().position.fdSampleNumber);
        const auto snapshot = processor->sampler.getSampleDataSnapshot(index);
        const double sampleRate = snapshot != nullptr ? snapshot->sourceSampleRate : 0.0;
        if (sampleRate > 0.0)
        {
            const bool native = std::abs(sampleRate - host) <= 0.5;
            const char* key =
                compact
                    ? (native ? "test_sample_rate_status_native_compact" : "test_sample_rate_status_converted_compact")
                    : (native ? "test_sample_rate_status_native" : "test_sample_rate_status_converted");
            line = text(key).replace("{sample}", formatKilohertz(sampleRate)).replace("{host}", formatKilohertz(host));
        }
    }
    sampleRateStatusLabel.setText(line, juce::dontSendNotification);
}

// ---- language and theme ----------------------------------------------------------------------------

void HearingTestFlowView::localeChanged()
{
    if (relabelPending)
        return;
    relabelPending = true;
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<HearingTestFlowView>(this)] {
        if (safe != nullptr)
            safe->relabel();
    });
}

void HearingTestFlowView::relabel()
{
    relabelPending = false;
    if (getParentComponent() == nullptr)
        return;
    const auto heard = text("test_button_heard");
    if (heardButton.getButtonText() != heard)
    {
        heardButton.setStateTexts(heard, heard);
        heardButton.repaint();
    }
    frequencyLabel.setText(text("test_label_frequency_default"), juce::dontSendNotification);
    earLabel.setText(text("test_label_ear_default"), juce::dontSendNotification);
    levelLabel.setText(text("test_label_starting_db"), juce::dontSendNotification);
    statusSampleCount = -1;
    shownSampleNum = -1;
    refreshThemeColours();
    updateActiveDataLabels();
}

void HearingTestFlowView::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

void HearingTestFlowView::applyThemeColours()
{
    contentPanel->transparent = contentPanel->borderless = isCompactPanel();
    contentPanel->repaint();
    if (spectrogramView != nullptr)
        spectrogramView->getSpectrogram().setUseFixedWhiteText(false);
    applyReadoutLabelColours();
    heardButton.refreshThemeColours();
    successPartOneButton.refreshThemeColours();
    if (settingsOverlay != nullptr)
        settingsOverlay->refreshThemeColours();
    if (manualAuditionPanel != nullptr)
        manualAuditionPanel->refreshThemeColours();
    if (breakpointModal != nullptr)
        breakpointModal->refreshThemeColours();
    if (restartDialog != nullptr)
        restartDialog->refreshThemeColours();
    if (errorDialog != nullptr)
        errorDialog->refreshThemeColours();
    leftProgressBar->repaint();
    rightProgressBar->repaint();
    transportBar.refreshThemeColours();
    transportBar.repaint();
}

void HearingTestFlowView::applyReadoutLabelColours()
{
    const auto colour = TemplateConstantsV2::Text::PRIMARY; // compact or not, the theme's text
    for (auto* label : {&frequencyLabel, &earLabel, &levelLabel, &sampleRateStatusLabel})
        label->setColour(juce::Label::textColourId, colour);
}
