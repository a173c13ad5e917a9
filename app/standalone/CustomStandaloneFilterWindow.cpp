#include "app/standalone/CustomStandaloneFilterWindow.h"

#include "app/standalone/WindowPlacement.h"
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/PathConstants.h"
#include "common/RealtimeAudioState.h"
#include "common/StoredFile.h"
#include "common/WorkerStop.h"
#include "processor/ProcessorModels.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "ui/theme/LanguageFonts.h"
#include "ui/widgets/OnyrPopupMenuLookAndFeel.h"

#include <algorithm>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

CustomStandaloneFilterWindow*& CustomStandaloneFilterWindow::getInstanceRef()
{
    static CustomStandaloneFilterWindow* instance = nullptr;
    return instance;
}

CustomStandaloneFilterWindow::CustomStandaloneFilterWindow(const juce::String& title, juce::Colour backgroundColour,
                                                           CustomStandalonePluginHolder::Options holderOptions,
                                                           std::function<void()> stopMessageLoop)
    : juce::DocumentWindow(title, backgroundColour,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
      stopLoop(std::move(stopMessageLoop))
{
    getInstanceRef() = this;
    StandaloneAudioAccess::current() = this;
    installedLink = std::make_unique<StandaloneWindowLink::Scoped>(*this);

    // Stored files found unreadable from here on are told to the listener: those of the start
    // (the holder's, the processor's) once the window shows, later ones as they come.
    // In front of an audio-settings dialog that is open (it takes the window's clicks while it is).
    notices = std::make_unique<StoredFileNotices>([this]() -> juce::Component* {
        if (auto* dialog = frontSettingsContent())
            return dialog;
        if (auto* editor = getEditor())
            return editor;
        return getContentComponent();
    });

    // A folder of the settings in which nothing can be saved is found before anything is written
    // there (the holder's and the processor's first writes), and told with the other notices.
    StoredFile::checkFolders(PathConstants::getSettingsFolders());
    pluginHolder = std::make_unique<CustomStandalonePluginHolder>(std::move(holderOptions));
    if (const auto& makeOutputVolume = OutputVolumeHook::factory())
        outputVolume = makeOutputVolume(
            [holder = pluginHolder.get()] { return holder->deviceManager.getAudioDeviceSetup().outputDeviceName; },
            &pluginHolder->deviceManager);
    if (outputVolume != nullptr)
        installedOutputVolume = std::make_unique<OutputVolumeHook::Scoped>(*outputVolume);

    // The window draws its own title bar, so the Options button has a place to live in: with the
    // system's title bar the button would have no height and its menu could never be opened.
    setUsingNativeTitleBar(false);
    setTitleBarButtonsRequired(juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    Component::addAndMakeVisible(optionsButton);
    optionsButton.addListener(this);
    optionsButton.setTriggeredOnMouseDown(true);
    LocaleManager::getInstance().addLocaleListener(this);

    // A device the listener picks that does not open is reported in the application's own dialog.
    // While the output is lost, a device that does not open is no other program's doing: it is the
    // one the output comes back to, and the notice of the loss says that nothing need be done.
    LanguageFonts::setAlertHandler([this](const juce::String& title, const juce::String& message) {
        if (title != TRANS("Error when trying to open audio device!"))
            return false;
        if (auto& recovery = pluginHolder->getOutputRecovery(); recovery.isLost())
        {
            recovery.takeListenersChoice();
            notices->tell(lostNotice.first, lostNotice.second);
            return true;
        }
        // A device asked for with an input that does not open plays without it (told as the input).
        if (pluginHolder->openWithoutTheInputThatFailed(message))
            return true;
        showDeviceOpenError(message);
        return true;
    });

    setEditorAsContent(); // the editor loads the interface texts
    optionsButton.setButtonText(text("standalone_options"));

    // The frame of a resizable window is wider: it is settled before the window is placed.
    if (auto* editor = getEditor())
        setResizable(editor->isResizable(), false);
    setConstrainer(&editorLimits);

    const auto stored = WindowPlacement::readStoredPosition(CustomStandalonePluginHolder::readWindowState().get());
    const auto position =
        WindowPlacement::choosePosition(WindowPlacement::currentDisplays(), stored, {getWidth(), getHeight()});
    setBoundsConstrained({position.x, position.y, getWidth(), getHeight()});

    setVisible(true);

    // The copies of the damaged files the start set aside are told once, at the start that found
    // them (StoredFile::keptCopies): the file written next reads well.
    notices->start();
    // The audio device the listener chose, when it did not open at this start (the sound server
    // stopped, the card gone): told once, with what plays instead and what to try.
    // An output that stops working while it plays (its sound server went away) is told once at
    // each loss: it is closed and comes back by itself (OutputRecovery).
    // Once it is back the notice, if still there, goes: it no longer holds, and it would lie over a
    // test that goes on.
    pluginHolder->onOutputLost = [this](const juce::String& device) {
        lostDevice = device;
        lostNotice = {text("audio_output_lost_title"), text("audio_output_lost_message").replace("{device}", device)};
        notices->tell(lostNotice.first, lostNotice.second);
    };
    pluginHolder->onOutputBack = [this] { notices->withdraw(lostNotice.first, lostNotice.second); };
    // A device chosen in the settings while the output is lost is the one that comes back: the
    // notice of the loss, showing or answered, names it from then on (as lost where only it is away).
    pluginHolder->onOutputAwaited = [this](const juce::String& device, bool serverAnswers) {
        const auto told = lostNotice;
        const auto* key =
            device == lostDevice || serverAnswers ? "audio_output_lost_message" : "audio_output_lost_chosen_message";
        lostNotice = {text("audio_output_lost_title"), text(key).replace("{device}", device)};
        if (lostNotice == told)
            return;
        notices->withdraw(told.first, told.second);
        notices->tell(lostNotice.first, lostNotice.second);
    };
    // An unmuted input that does not open is told once; the input is muted again meanwhile.
    pluginHolder->onInputFailed = [this](const juce::String& input, const juce::String& reason) {
        notices->tell(text("audio_input_failed_title"),
                      text("audio_input_failed_message").replace("{device}", input).replace("{reason}", reason.trim()));
        if (!settingMute)
            notifyMuteInputListeners(true);
    };
    // The stored input, when it did not open at this start.
    if (const auto failed = pluginHolder->takeUntoldInputFailure())
        pluginHolder->onInputFailed(failed->first, failed->second);
    if (const auto& missing = pluginHolder->getMissingStoredDevice())
        notices->tell(
            text("audio_device_missing_title"),
            text(missing->opened.isEmpty() ? "audio_device_missing_none_message" : "audio_device_missing_other_message")
                .replace("{device}", missing->stored)
                .replace("{opened}", missing->opened));
}

CustomStandaloneFilterWindow::~CustomStandaloneFilterWindow()
{
    quitTimer.stopTimer();
    quitNotice.reset();
    LocaleManager::getInstance().removeLocaleListener(this);
    LanguageFonts::setAlertHandler({});
    deviceErrorDialog.reset();
    std::unique_ptr<NativeAudioSettingsDialog::NativeAudioLookAndFeel> keptLook; // the views' dialogs share it
    NativeAudioSettingsDialog::cleanup(optionsAudioSettings, keptLook);
    alive.end();

    auto windowState = CustomStandalonePluginHolder::readWindowState();
    windowState->setAttribute("windowX", getX());
    windowState->setAttribute("windowY", getY());
    CustomStandalonePluginHolder::writeXmlFile(CustomStandalonePluginHolder::getWindowStateFile(), *windowState);

    pluginHolder->onOutputLost = nullptr;
    pluginHolder->onOutputBack = nullptr;
    pluginHolder->onOutputAwaited = nullptr;
    pluginHolder->onInputFailed = nullptr;
    pluginHolder->savePluginState();
    pluginHolder->stopPlaying();
    performanceData.reset(); // it reads the processor
    notices.reset();         // they lie over the editor
    deleteEditor();
    installedOutputVolume.reset(); // before the device manager it reads goes
    outputVolume.reset();
    pluginHolder.reset();

    installedLink.reset();
    if (StandaloneAudioAccess::current() == this)
        StandaloneAudioAccess::current() = nullptr;
    getInstanceRef() = nullptr;
    // The quit this window began is over with it: its processor and dispatchers have gone.
    if (quitBegun)
        WorkerStop::endQuit();
}

namespace
{
/** The output (or only) device drop-down of a device selector: the combo box that JUCE's label
    "Output:" or "Device:" is attached to. */
juce::ComboBox* findOutputDeviceBox(juce::Component& component)
{
    if (auto* label = dynamic_cast<juce::Label*>(&component))
        if (auto* box = dynamic_cast<juce::ComboBox*>(label->getAttachedComponent()))
            if (label->getText() == TRANS("Output:") || label->getText() == TRANS("Device:"))
                return box;
    for (auto* child : component.getChildren())
        if (auto* box = findOutputDeviceBox(*child))
            return box;
    return nullptr;
}
} // namespace

juce::Component* CustomStandaloneFilterWindow::frontSettingsContent() const
{
    // The front-most window that shows a device selector, other than this one.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* top = desktop.getComponent(i); top != nullptr && top != this && top->isShowing())
            if (findOutputDeviceBox(*top) != nullptr)
            {
                auto* resizable = dynamic_cast<juce::ResizableWindow*>(top);
                return resizable != nullptr && resizable->getContentComponent() != nullptr
                           ? resizable->getContentComponent()
                           : top;
            }
    return nullptr;
}

void CustomStandaloneFilterWindow::showDeviceOpenError(const juce::String& reason)
{
    // The selector the listener used: in the front-most window that shows one.
    juce::Component* host = frontSettingsContent();
    if (host == nullptr)
        host = getContentComponent();
    if (host == nullptr)
        return;
    // The device the listener asked for: the device manager keeps the setup it was asked to open
    // (a device picked in the list, or the one a rate, a block or a channel was chosen for).
    auto device = pluginHolder->deviceManager.getAudioDeviceSetup().outputDeviceName;
    for (const auto& other :
         {outputChoice.lastPicked, pluginHolder->deviceManager.lastOpenRequest().setup.outputDeviceName})
        if (device.isEmpty())
            device = other;
    const auto firstLine = reason.trim().upToFirstOccurrenceOf("\n", false, false).trim();
    auto message = text("audio_device_open_failed_message").replace("{device}", device);
    if (firstLine.isNotEmpty())
        message << "\n\n" << text("audio_device_open_failed_reason").replace("{reason}", firstLine);
    deviceErrorDialog.reset();
    deviceErrorDialog = TYCustomErrorDialog::show(host, text("audio_device_open_failed_title"), message, {}, 440, 300);
}

void CustomStandaloneFilterWindow::EditorLimits::checkBounds(juce::Rectangle<int>& bounds,
                                                             const juce::Rectangle<int>& previous,
                                                             const juce::Rectangle<int>& limits, bool top, bool left,
                                                             bool bottom, bool right)
{
    // The editor's limits change with its view, so they are read again on every resize.
    if (auto* editor = window.getEditor(); editor != nullptr && editor->getConstrainer() != nullptr)
    {
        const auto* inner = editor->getConstrainer();
        const auto frame = window.getContentComponentBorder();
        const int frameW = frame.getLeftAndRight(), frameH = frame.getTopAndBottom();
        setSizeLimits(inner->getMinimumWidth() + frameW, inner->getMinimumHeight() + frameH,
                      inner->getMaximumWidth() + frameW, inner->getMaximumHeight() + frameH);
    }
    juce::ComponentBoundsConstrainer::checkBounds(bounds, previous, limits, top, left, bottom, right);
}

juce::AudioProcessorEditor* CustomStandaloneFilterWindow::getEditor() const
{
    return dynamic_cast<juce::AudioProcessorEditor*>(getContentComponent());
}

void CustomStandaloneFilterWindow::setEditorAsContent()
{
    if (auto* processor = pluginHolder->getProcessor())
        if (processor->hasEditor())
            setContentOwned(processor->createEditorIfNeeded(), true);
}

void CustomStandaloneFilterWindow::deleteEditor()
{
    if (auto* editor = getEditor())
        if (auto* processor = pluginHolder->getProcessor())
            processor->editorBeingDeleted(editor);
    clearContentComponent();
}

void CustomStandaloneFilterWindow::resetToDefaultState()
{
    pluginHolder->stopPlaying();
    notices->clear();
    performanceData.reset(); // it reads the processor that goes
    deleteEditor();
    pluginHolder->deleteProcessor();
    StoredFile::remove(CustomStandalonePluginHolder::getPluginStateFile()); // a held file stays as it is
    pluginHolder->createProcessor();
    setEditorAsContent();
    pluginHolder->reprepareForCurrentDevice();
}

void CustomStandaloneFilterWindow::closeButtonPressed()
{
    quit(true);
}

void CustomStandaloneFilterWindow::quit(bool saveState)
{
    if (quitBegun)
        return;
    quitBegun = true;
    if (saveState)
        pluginHolder->savePluginState();
    // Lists, checks and downloads end now; the listener's saves on their way get the finishing
    // time, and what they do not send by then is kept for the next start.
    WorkerStop::beginQuit(finishingMs);
    if (WorkerStop::keptCount() > 0)
    {
        quitNotice = std::make_unique<QuitFinishingNotice>();
        // What could not be kept on this computer: the listener may give it the time it needs,
        // or close at once.
        quitNotice->onWait = [this] {
            waitingForUnkept = true;
            WorkerStop::extendFinishing(unkeptWaitMs);
            checkQuitFinished();
        };
        quitNotice->onCloseNow = [this] { endQuitNow(); };
        Component::addAndMakeVisible(*quitNotice);
        resized();
        quitNotice->toFront(false);
        quitTimer.startTimer(50);
    }
    checkQuitFinished();
}

void CustomStandaloneFilterWindow::checkQuitFinished()
{
    if (loopStopped)
        return;
    if (WorkerStop::keptCount() > 0 && !WorkerStop::finishingTimeOver())
    {
        if (quitNotice != nullptr)
            quitNotice->setWork(WorkerStop::keptWork(), (waitingForUnkept ? unkeptWaitMs : finishingMs) / 1000,
                                waitingForUnkept);
        return;
    }
    quitTimer.stopTimer();
    loopStopped = true;
    if (stopLoop)
        stopLoop();
}

void CustomStandaloneFilterWindow::endQuitNow()
{
    if (!quitBegun)
        return;
    WorkerStop::endFinishingNow();
    checkQuitFinished();
}

void CustomStandaloneFilterWindow::resized()
{
    juce::DocumentWindow::resized();
    optionsButton.setBounds(8, 6, 60, juce::jmax(0, getTitleBarHeight() - 8));
    if (quitNotice != nullptr)
        quitNotice->setBounds(getLocalBounds().withTrimmedTop(getTitleBarHeight()));
}

void CustomStandaloneFilterWindow::localeChanged()
{
    optionsButton.setButtonText(text("standalone_options"));
    if (performanceData != nullptr)
        performanceData->relabel();
}

// ---- Options menu ------------------------------------------------------------------------------

juce::PopupMenu CustomStandaloneFilterWindow::createOptionsMenu() const
{
    return createOptionsMenu(pluginHolder->getModels());
}

juce::PopupMenu CustomStandaloneFilterWindow::createOptionsMenu(const ProcessorModels* models)
{
    juce::PopupMenu menu;
    menu.addItem(audioSettingsItem, text("standalone_menu_audio_settings"));
    menu.addItem(performanceItem, text("standalone_menu_performance"));
    // The performance page's own line, in the language the processor's views speak.
    if (models != nullptr && RealtimeAudioState::current() == RealtimeAudioState::State::refused)
        menu.addItem(realtimeRefusedItem,
                     LocaleStrings::getLocalizedText(LocaleStrings::optimizationpanel_realtime_refused,
                                                     models->parameters.language()));
    menu.addSeparator();
    menu.addItem(saveStateItem, text("standalone_menu_save_state"));
    menu.addItem(loadStateItem, text("standalone_menu_load_state"));
    menu.addSeparator();
    menu.addItem(resetItem, text("standalone_menu_reset"));
    return menu;
}

void CustomStandaloneFilterWindow::buttonClicked(juce::Button* button)
{
    if (button != &optionsButton)
        return;
    auto menu = createOptionsMenu();
    OnyrPopupMenuLookAndFeel::applyTo(menu); // the application's menu look, not JUCE's grey
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&optionsButton),
                       [safe = juce::Component::SafePointer<CustomStandaloneFilterWindow>(this)](int result) {
                           if (safe != nullptr)
                               safe->handleOptionsMenuResult(result);
                       });
}

void CustomStandaloneFilterWindow::handleOptionsMenuResult(int itemId)
{
    switch (itemId)
    {
        case audioSettingsItem:
            // The same dialog, wording and look as the views' AUDIO SETTINGS.
            if (auto* content = getContentComponent())
                showAudioSettings(*content, optionsAudioSettings);
            break;
        case performanceItem:
        case realtimeRefusedItem: showPerformanceData(); break; // the refusal's line leads to its figures
        case saveStateItem: pluginHolder->askUserToSaveState(); break;
        case loadStateItem: pluginHolder->askUserToLoadState(); break;
        case resetItem: resetToDefaultState(); break;
        default: break; // dismissed
    }
}

void CustomStandaloneFilterWindow::showPerformanceData()
{
    auto* models = pluginHolder->getModels();
    if (models == nullptr)
        return;
    if (performanceData == nullptr)
    {
        performanceData = std::make_unique<PerformanceDataWindow>(*models, true, &pluginHolder->getHeardDropouts());
        performanceData->centreAroundComponent(this, performanceData->getWidth(), performanceData->getHeight());
    }
    performanceData->getPanel().updateMetricsDisplay(); // never the figures of its last opening
    performanceData->setVisible(true);
    performanceData->toFront(true);
}

// ---- audio-settings dialog of the onboarding views ---------------------------------------------

void CustomStandaloneFilterWindow::showAudioSettings(juce::Component& parent,
                                                     juce::Component::SafePointer<juce::DialogWindow>& dialog)
{
    NativeAudioSettingsDialog::show(&parent, getAudioDeviceManager(), dialog, audioSettingsLookAndFeel, nullptr);
    watchOutputChoice(dialog.getComponent());
    // A notice showing over the editor comes in front of the dialog, which takes the window's clicks.
    if (notices != nullptr)
        notices->followParent();
}

void CustomStandaloneFilterWindow::watchOutputChoice(juce::Component* dialog)
{
    // Added after the selector's own listener, so told first (JUCE tells the last added first).
    if (dialog != nullptr)
        if (auto* box = findOutputDeviceBox(*dialog))
        {
            box->removeListener(&outputChoice);
            box->addListener(&outputChoice);
        }
}

void CustomStandaloneFilterWindow::closeAudioSettings(juce::Component::SafePointer<juce::DialogWindow>& dialog)
{
    NativeAudioSettingsDialog::cleanup(dialog, audioSettingsLookAndFeel);
}

void CustomStandaloneFilterWindow::registerAudioSettingsTargets(TargetRegistry& registry, juce::DialogWindow* window,
                                                                const juce::StringArray& ids)
{
    // The ids in the link's order: dialog, viewport, selector, mute toggle, then the four choosers.
    NativeAudioSettingsDialog::registerDemoTargets(registry, window,
                                                   {ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7]});
}

// ---- mute input --------------------------------------------------------------------------------

void CustomStandaloneFilterWindow::addMuteInputListener(MuteInputListener* listener)
{
    if (listener == nullptr)
        return;
    const juce::ScopedLock sl(listenerLock);
    if (std::find(muteInputListeners.begin(), muteInputListeners.end(), listener) == muteInputListeners.end())
        muteInputListeners.push_back(listener);
}

void CustomStandaloneFilterWindow::removeMuteInputListener(MuteInputListener* listener)
{
    const juce::ScopedLock sl(listenerLock);
    muteInputListeners.erase(std::remove(muteInputListeners.begin(), muteInputListeners.end(), listener),
                             muteInputListeners.end());
}

bool CustomStandaloneFilterWindow::isInputMuted() const
{
    return static_cast<bool>(pluginHolder->shouldMuteInput.getValue());
}

void CustomStandaloneFilterWindow::setMuteInput(bool muted)
{
    // The value, its comparison and the listeners all live on the message thread; another
    // thread's request travels there whole, so two requests keep their order.
    if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync([this, token = alive.watch(), muted] {
            if (token.isAlive())
                setMuteInput(muted);
        });
        return;
    }

    const bool wasMuted = static_cast<bool>(pluginHolder->shouldMuteInput.getValue());
    settingMute = true;
    pluginHolder->setShouldMuteInput(muted);
    settingMute = false;
    // What holds now: an input that did not open is muted again.
    if (const bool now = isInputMuted(); wasMuted != now)
        notifyMuteInputListeners(now);
}

void CustomStandaloneFilterWindow::notifyMuteInputListeners(bool muted)
{
    std::vector<MuteInputListener*> copy;
    {
        const juce::ScopedLock sl(listenerLock);
        copy = muteInputListeners;
    }
    for (auto* listener : copy)
    {
        bool stillRegistered = false;
        {
            const juce::ScopedLock sl(listenerLock);
            stillRegistered =
                std::find(muteInputListeners.begin(), muteInputListeners.end(), listener) != muteInputListeners.end();
        }
        if (stillRegistered) // a listener removed by an earlier one in this round is skipped
            listener->muteInputStateChanged(muted);
    }
}
