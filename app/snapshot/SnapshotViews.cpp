// The view table of tessaly-snapshot. Adding a view is adding one row.

#include "common/LocaleManager.h"
#include "common/SettingsFile.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "hearing/home/NativeAudioSettingsDialog.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/testscreen/HearingTestFlowView.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "app/standalone/SimulatedAudioIODeviceType.h"
#include "account/signin/CustomErrorDialog.h"
#include "app/snapshot/SnapshotViews.h"
#include "app/snapshot/AuditFixtures.h"

#include "account/InboxPanelPreview.h"
#include "app/SimpleEditorView.h"
#include "mobile/MobilePanel.h"
#include "account/landing/LandingPreviews.h"
#include "account/panel/AccountPanelPreviews.h"
#include "account/signin/SignInPreviews.h"
#include "account/manual/UserManualPreview.h"
#include "account/update/UpdatePreviews.h"
#include "app/editor/BlackoutOverlay.h"
#include "app/editor/OnboardingLoadingPlaceholder.h"
#include "app/editor/OnboardingStartView.h"
#include "app/snapshot/DemoOverlayPreview.h"
#include "app/snapshot/LearnPanelPreview.h"
#include "app/snapshot/MobileChromePreviews.h"
#include "app/snapshot/MobileSoundPreviews.h"
#include "assistant/overlay/AssistantOverlayPreview.h"
#include "assistant/panel/ChatPanelPreview.h"
#include "app/snapshot/SnapshotTool.h"
#include "app/editor/StoredFileNotices.h"
#include "app/editor/WalkCutNotice.h"
#include "net/UnsentSaves.h"
#include "app/standalone/CustomStandaloneFilterWindow.h"
#include "app/standalone/PerformanceDataWindow.h"
#include "common/HeardDropouts.h"
#include "common/RealtimeAudioState.h"
#include "processor/player/PlayerController.h"
#include "ui/widgets/OnyrPopupMenuLookAndFeel.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/graph/FilterGraphPreview.h"
#include "hearing/home/HomePreviews.h"
#include "hearing/browser/ProfileBrowserPreview.h"
#include "hearing/resultsview/ResultsPreviews.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "hearing/setupviews/SetupViewPreviews.h"
#include "hearing/spectrogram/SpectrogramPreview.h"
#include "hearing/testscreen/TestScreenPreviews.h"
#include "hearing/testscreen/HearingTestFlowViewPreview.h"
#include "hearing/dialogs/SampleDownloadDialogPreview.h"
#include "migration/dialog/MigrationDialogPreview.h"
#include "mobile/devices/DevicesPreviews.h"
#include "mobile/library/LibraryPreviews.h"
#include "mobile/pages/DspPagePreviews.h"
#include "mobile/sync/SyncPanelPreviews.h"
#include "desktop/DesktopPreviews.h"
#include "settings/SettingsPreviews.h"
#include "onboarding/devices/AudioDevicePreviews.h"
#include "settings/standalone/OutputVolumePreview.h"
#include "onboarding/OnboardingEditorPreviews.h"
#include "onboarding/OnboardingEditorView.h"
#include "onboarding/OnboardingPreviews.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/backgrounds/BackgroundClock.h"
#include "ui/backgrounds/BackgroundStyles.h"
#include "ui/backgrounds/CrossfeedImageBackground.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/backgrounds/HeroBackgroundPreview.h"
#include "ui/backgrounds/NoiseGrainBackgroundQuoz.h"
#include "ui/backgrounds/TessalyHeroBackground.h"
#include "onboarding/demonstration/DemonstrationPanel.h"
#include "onboarding/demonstration/DemonstrationPreview.h"
#include "onboarding/demonstration/FittingChoicePreview.h"
#include "player/home/PlayerHomeCardPreviews.h"
#include "player/home/PlayerHomePagePreviews.h"
#include "player/library/LibraryPreviews.h"
#include "desktop/player/PlayerPanelPreviews.h"
#include "player/mobile/MobilePlayerPreviews.h"
#include "mobile/MobileShellPreviews.h"
#include "player/views/DemoCardPreviews.h"
#include "presets/browser/PresetDialogPreviews.h"
#include "presets/browser/PresetPanelPreviews.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "ui/dialogs/DialogPreviews.h"
#include "ui/theme/ColorPanelPreviews.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/ControlPreviews.h"
#include "hearing/editor/TessalyEditorPreviews.h"
#include "ui/widgets/KitButtonsPreview.h"
#include "app/snapshot/PeripheryPreviews.h"

#include <cmath>
#include <string>

namespace Snapshot
{
namespace
{
/** The processor's own editor (MasterEditor), tied to the processor as its active editor, with the
    onboarding editor installed as the standalone application and the plug-in install it. */
std::unique_ptr<juce::Component> processorEditor(Context& context)
{
    // Must run before the editor is created: an editor made while no onboarding editor is
    // installed falls back to the plain start page, and the picture would show that page instead
    // of the onboarding.
    OnboardingEditorView::install();
    // JUCE hands back the editor as a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr. The processor remembers this editor as its active one until it is deleted, so
    // the view has to be destroyed before the processor in the context. A second call on the same
    // processor would return the same pointer and give it two owners.
    return std::unique_ptr<juce::Component>(context.processor.createEditorIfNeeded());
}

/** The start page the top-level editor falls back to while no onboarding editor is installed. */
std::unique_ptr<juce::Component> onboardingStart(Context&)
{
    return std::make_unique<OnboardingStartView>();
}

/** A few measured blocks of a tone through the processor, then the read-out's figures. */
void performanceDemo(juce::Component& view, Context& context)
{
    // The figures come from the context's own processor, so the view has to be one built over that
    // same context; a read-out on another processor would show nothing of the measured blocks.
    SettingsPreviews::fillPerformanceDemo(view, context.processor);
}

/** The same, where the application's request for real-time audio was refused. */
void performanceRefusedDemo(juce::Component& view, Context& context)
{
    SettingsPreviews::fillPerformanceRefusedDemo(view, context.processor);
}

/** The spinner of the onboarding view's rebuild, at its first frame. */
std::unique_ptr<juce::Component> loadingPlaceholder(Context&)
{
    return std::make_unique<OnboardingLoadingPlaceholder>();
}

/** The blackout view; with the player block, as its player button shows it. */
template <bool withPlayer>
std::unique_ptr<juce::Component> blackoutView(Context&)
{
    // The template flag makes two plain functions out of one body, so the table can name
    // blackoutView<false> and blackoutView<true> directly. The concrete pointer type is kept until
    // the return, because the steps in between reach a member that juce::Component does not have.
    auto view = std::make_unique<BlackoutOverlay>();
    if (withPlayer)
    {
        // Set silently, because a toggle with notification would already run the click handler;
        // together with the call that follows, the handler would then run twice. The state is set
        // first, so a handler that asks the button finds it switched on.
        view->playerButton.setToggleState(true, juce::dontSendNotification);
        // Runs the handler directly instead of posting a click, so its work has started before the
        // view is returned and no message loop is needed for it. The overlay must have set onClick
        // in its constructor: calling an empty std::function throws.
        view->playerButton.onClick();
    }
    return view;
}

/** The migration dialog over the processor's registry. */
std::unique_ptr<juce::Component> migrationDialog(Context& context)
{
    // The dialog is built on the registry of this context's processor, not on a registry of its
    // own, so what it can show before any demo data depends on that fresh processor.
    return MigrationDialogPreview::create(context.models.services.migrations());
}

void migrationDialogDemo(juce::Component& view, Context&)
{
    MigrationDialogPreview::fillDemo(view);
}

/** A view over the processor's parameter model. */
template <std::unique_ptr<juce::Component> (*create)(const ParameterModel&)>
std::unique_ptr<juce::Component> onParameters(Context& context)
{
    // The creating function is a template argument, not a captured value, so each instantiation is
    // an ordinary function of the signature the table expects. For example
    // onParameters<ControlPreviews::createDropdowns> takes a Context and hands on its parameter
    // model. A creator with another signature fails to compile at its row.
    return create(context.models.parameters);
}

/** A view over the processor's parameter and state models. */
template <std::unique_ptr<juce::Component> (*create)(const ParameterModel&, const StateModel&)>
std::unique_ptr<juce::Component> onParameterModels(Context& context)
{
    // Works as onParameters does, for creators that need the state model too; both models come
    // from the same context, so they belong to one processor.
    return create(context.models.parameters, context.models.state);
}

/** The A/B switch with the processor bypassed: it shows Original. */
void bypassProcessor(juce::Component& view, Context& context)
{
    ControlPreviews::showAbToggleOriginal(view, context.models.parameters);
}

/** The backgrounds are drawn on a stopped clock: phase 0 as built, a fixed later phase with demo
    data, the same picture on every run. */
constexpr juce::uint32 clockStartMs = 1000000;
// Added to clockStartMs by backgroundDemo: the clock then stands at 1000000 + 450000 = 1450000 ms,
// against 1000000 ms while the view is built. Changing either number changes what the demo
// pictures show, since the phase is the distance between the two.
constexpr juce::uint32 demoPhaseMs = 450000; // 7.5 minutes

/** Waits for the themed wave of a hero background (the light theme builds it on a worker). */
void waitForHeroWave(juce::Component* background)
{
    // Any other background, and a null pointer too, fails the cast and returns at once, so callers
    // need not know which style they hold. The wait ends after ten seconds at the latest and its
    // result is dropped: a wave that is not ready by then does not fail the view, which is drawn
    // with what there is.
    if (auto* hero = dynamic_cast<TessalyHeroBackground*>(background))
        waitFor([hero] { return hero->getPainter().isWaveLayerCurrent(); }, 10000);
}

/** The crossfeed picture follows the theme from the first theme change it sees; a picture drawn in
    another theme than the default one shows it as it looks after that change. */
void recolourCrossfeed(juce::Component* background)
{
    // The cast gives null for another style and for a container without a background, and the
    // check below then leaves before anything is touched.
    auto* crossfeed = dynamic_cast<CrossfeedImageBackground*>(background);
    auto& theme = Theme::ThemeManager::getInstance();
    // With the default seeds the picture needs no recolouring. Leaving here also matters for the
    // wait at the end: without a started recolouring no result would arrive and the full ten
    // seconds would pass.
    if (crossfeed == nullptr || theme.getSeeds().isDefault())
        return;
    // Delivers the theme change by hand. The theme was applied before this background existed, so
    // no broadcast of that change is on its way to it, and the background starts to follow the
    // theme with the first change it sees.
    crossfeed->changeListenerCallback(&theme);
    crossfeed->refreshRemappedBackground();
    // Both halves are needed. Before the first job has started nothing is in flight, so that test
    // alone could end the wait too early; a received result alone could belong to an earlier job
    // while a later one still runs.
    waitFor([crossfeed] { return crossfeed->getRemapResultsReceived() > 0 && !crossfeed->isRemapInFlight(); }, 10000);
}

/** The background container of the simple view, showing one style over the processor's display
    ring, paused (so it shows its snapshot at phase 0). */
std::unique_ptr<juce::Component> backgroundView(Context& context, int style)
{
    // The source belongs to the whole process, not to this view. Setting it here, before the
    // container is built, puts the clock back to the start even when an earlier view's demo has
    // moved it on, so the picture does not depend on which views were drawn before.
    BackgroundClock::setSource([] { return clockStartMs; });
    const auto& parameters = context.models.parameters;
    // The container is given no style of its own; it learns the style from this parameter, so the
    // value is written before the container is built. The parameter holds floats, hence the cast:
    // style 5 is stored as 5.0.
    parameters.set(Param::backgroundStyle, (float) style);
    auto view = std::make_unique<DynamicBackgroundContainer>(parameters, false);
    // The same ring that backgroundDemo fills with tones, which is how demo audio reaches the
    // spectrum style. It lives in the processor's models, so the processor has to outlive the
    // view.
    view->setAudioFrameSource(&context.models.monitors.displayRing(0));
    // Sized before the waits, so what a worker prepares while they run is made for real bounds and
    // not for an empty component. The numbers match the size given to the background rows at the
    // end of the table; change them together.
    view->setSize(1280, 800);
    // Each of the two calls acts on its own background class and returns at once for others, so
    // they can follow one another without a switch over the style. At most one of them does
    // something for a given view.
    waitForHeroWave(view->getBackground());
    recolourCrossfeed(view->getBackground());
    return view;
}

/** A mix of tones over a little noise, as music might give the spectrum. */
void pushDemoAudio(BackgroundAudioRing& ring, int frames, int& position)
{
    // Pairs of frequency in hertz and amplitude. The amplitudes add up to 0.87, and the noise adds
    // at most 0.005, so a sample stays within about 0.875 and does not reach full scale. A tone
    // added here should keep the sum below 1.
    static const float tones[][2] = {{90.0f, 0.30f},   {180.0f, 0.22f},  {440.0f, 0.18f},
                                     {1250.0f, 0.10f}, {3100.0f, 0.05f}, {7400.0f, 0.02f}};
    // A fixed seed gives the same samples on every run, which repeatable pictures need. The
    // generator is made anew in each call, so the noise repeats from block to block, while the
    // tones go on through position.
    juce::Random noise(7);
    // The position belongs to the caller and keeps counting from call to call, so the sines join
    // without a jump at block borders. Starting it at zero for each block would put a step into
    // the signal, and the spectrum would show it as extra energy.
    for (int i = 0; i < frames; ++i, ++position)
    {
        // nextFloat gives values from 0 up to but not including 1, so the shifted and scaled noise
        // lies between -0.005 and 0.005.
        float v = 0.01f * (noise.nextFloat() - 0.5f);
        for (const auto& tone : tones)
            v += tone[1] * std::sin(2.0f * juce::MathConstants<float>::pi * tone[0] * (float) position / 44100.0f);
        // Both channels get the same sample, so the signal is mono. At 44100 frames a second, the
        // rate the sines are computed for, the 90 Hz tone has made 90 full turns when position
        // reaches 44100.
        ring.push(v, v);
    }
}

/** Live at a later phase; the spectrum style listens to a few seconds of demo audio first. */
void backgroundDemo(juce::Component& view, Context& context)
{
    // An unchecked cast: this demo may be paired in the table only with a factory that returns a
    // DynamicBackgroundContainer, as the rows built from backgroundView do.
    auto& container = static_cast<DynamicBackgroundContainer&>(view);
    // The clock moves on before the pause is lifted, so the first live frame already sees the
    // later phase. The clock still does not run: it answers the same value at each call, so the
    // time the following steps take does not show in the picture.
    BackgroundClock::setSource([] { return clockStartMs + demoPhaseMs; });
    // The parameter is looked up by its id and may be missing. setValueNotifyingHost takes a
    // normalised value from 0 to 1, so 0 switches the pause off, and its listeners are told, among
    // them the way the container hears of it.
    if (auto* parameter = context.models.parameters.parameter(Param::bgAnimationPaused))
        parameter->setValueNotifyingHost(0.0f);
    // The container leaves its snapshot through messages, which run while waitFor handles them.
    // Without this wait the steps below could work on a container that still shows the paused
    // picture. If the pause cannot be lifted, two seconds pass and the demo goes on.
    waitFor([&container] { return !container.isSnapshotMode(); }, 2000);

    // Asked for after the wait and not before it, so this is the background the container holds
    // once it is live.
    auto* background = container.getBackground();
    if (auto* spectrum = dynamic_cast<NoiseGrainBackgroundQuoz*>(background))
    {
        // Declared outside the loop, so the 80 blocks form one continuous signal: block 2 starts
        // at the frame where block 1 ended.
        int position = 0;
        for (int tick = 0; tick < 80; ++tick)
        {
            // Pushes as many frames as one read of the spectrum takes at most, then lets it tick
            // once. Feeding and reading stay in step this way, so the ring neither runs empty nor
            // gathers audio that is never read.
            pushDemoAudio(context.models.monitors.displayRing(0), BackgroundSpectrum::maxFramesPerRead, position);
            // The timer callback is called directly. Eighty ticks take no longer than their
            // computing time, and their number does not depend on how fast the machine is, which
            // real timer ticks could not promise.
            spectrum->timerCallback();
        }
        // The images are thrown away; the painting itself moves the columns on. At a quarter of
        // the scale a 1280 by 800 view is painted as 320 by 200 pixels, which keeps the 20 frames
        // cheap. Twenty fixed frames leave the columns at the same height on each run.
        for (int frame = 0; frame < 20; ++frame) // the columns ease towards their levels frame by frame
            spectrum->createComponentSnapshot(spectrum->getLocalBounds(), false, 0.25f);
    }
    else if (auto* animated = dynamic_cast<AnimatedBackground*>(background))
        animated->timerCallback();
    // Waited for once more, since the clock and the pause have changed since backgroundView
    // waited. For styles other than the hero this returns at once.
    waitForHeroWave(background);
}

// Builds the hero background on its own and returns it once it reports itself ready. As in the
// other factories that wait, running out of time is not an error: the view is returned as it is
// then.
std::unique_ptr<juce::Component> heroView(Context&)
{
    auto view = std::make_unique<HeroBackgroundPreview>();
    // The size comes before the wait, because a component without bounds has nothing to prepare
    // for. It repeats the default size of the "hero" row.
    view->setSize(1280, 800);
    // The lambda gets the raw pointer, while view keeps the ownership. The pointer stays good for
    // the whole wait, as the unique_ptr is returned only after it.
    auto* preview = view.get();
    waitFor([preview] { return preview->isReady(); }, 10000);
    return view;
}

/** The application's audio-settings dialog on the simulated device, with its advanced settings
    shown: the content grows and the viewport scrolls (drawn at its window's size and taller); on a
    device of the name given (the desktop's long one a sound server's ALSA device has). */
class AdvancedAudioSettingsPreview : public juce::Component
{
public:
    // The order of the steps matters: the simulated type is registered, then chosen, then opened,
    // and only then is the dialog content built over the manager. Content built earlier would
    // describe a manager without an open device. An empty name keeps the device name of the
    // default configuration.
    explicit AdvancedAudioSettingsPreview(const juce::String& deviceName = {})
    {
        SimulatedAudioIODeviceType::Config config;
        if (deviceName.isNotEmpty())
            config.deviceName = deviceName;
        // Added before anything asks the manager for its types. JUCE creates the platform's own
        // types only while the list is empty, so with this one in place the dialog offers the
        // simulated device alone, and the picture does not depend on the hardware of the computer.
        deviceManager.addAudioDeviceType(std::make_unique<SimulatedAudioIODeviceType>(config));
        // The name has to match the one the registered type reports, as the manager looks the type
        // up by it. The second argument marks the choice as one made by the user.
        deviceManager.setCurrentAudioDeviceType(SimulatedAudioIODeviceType::typeName, true);
        // Asks for no inputs and two outputs, gives no saved state to restore, and lets the
        // manager take a default device. The text it returns on failure is not looked at.
        deviceManager.initialise(0, 2, nullptr, true);
        // Done before the content is created, so the content is built with the colours of the
        // theme already in the look and feel.
        lookAndFeel.applyThemeColours();
        // The content works with both the manager and the look and feel of this object, which is
        // why they are members that live longer than it does.
        wrapper = NativeAudioSettingsDialog::createContent(deviceManager, lookAndFeel, nullptr);
        addAndMakeVisible(*wrapper);
    }
    ~AdvancedAudioSettingsPreview() override
    {
        // Takes the look and feel off the whole component tree while both still exist. JUCE
        // expects that no component uses a look and feel any more when that object is destroyed.
        NativeAudioSettingsDialog::applyLookAndFeelRecursively(wrapper.get(), nullptr);
        // Ends the content explicitly at this point, while the device manager it was built over is
        // still alive.
        wrapper.reset();
    }
    void paint(juce::Graphics& g) override
    {
        // The colour is taken from the dialog's look and feel and not from this component's, so
        // the area around the content matches the dialog.
        g.fillAll(lookAndFeel.findColour(juce::ResizableWindow::backgroundColourId));
    }
    // Relies on wrapper being set. That holds because the constructor does not size the component;
    // a setSize added there would have to come after the content is created, since JUCE calls
    // resized from within setSize.
    void resized() override { wrapper->setBounds(getLocalBounds()); }

    /** Presses the selector's "Show advanced settings..." once its device panel exists. */
    static bool pressAdvanced(juce::Component& root)
    {
        // Searches the tree depth first and stops at the first match, so no more than one button
        // is pressed in a pass. The function is static and takes its root, which lets it call
        // itself for each child.
        for (auto* child : root.getChildren())
        {
            // Compares with the translated text, because the selector labels its button through
            // the same translation. A comparison with the English words would find nothing in
            // another language, and the caller would wait until its time is up.
            if (auto* button = dynamic_cast<juce::TextButton*>(child);
                button != nullptr && button->getButtonText() == TRANS("Show advanced settings..."))
            {
                // triggerClick posts the click instead of running it, so on return the rows are
                // not open yet. Messages have to be handled afterwards before the layout changes.
                button->triggerClick();
                return true;
            }
            if (pressAdvanced(*child))
                return true;
        }
        // False means "not there yet": the caller polls with this function until the button exists
        // or its time runs out.
        return false;
    }

private:
    // The three members are destroyed in reverse order, so the wrapper goes first, then the look
    // and feel, then the manager. Keep the wrapper last: it uses the two above it.
    juce::AudioDeviceManager deviceManager;
    // Owned by this preview and handed to the content by reference. It is not set as the look and
    // feel of the preview itself, hence the explicit colour lookup in paint.
    NativeAudioSettingsDialog::NativeAudioLookAndFeel lookAndFeel;
    std::unique_ptr<NativeAudioSettingsDialog::BorderedContentWrapper> wrapper;
};

// The default argument is why the table writes advancedAudioSettings<> with empty brackets for the
// plain device and <true> for the one with the long name.
template <bool onTheSoundServersDevice = false>
std::unique_ptr<juce::Component> advancedAudioSettings(Context&)
{
    // The empty string stands for "keep the configured name", as the constructor replaces the name
    // only when the text is not empty.
    auto view = std::make_unique<AdvancedAudioSettingsPreview>(
        onTheSoundServersDevice ? SimulatedAudioDeviceConfig::soundServersDeviceName : "");
    auto* preview = view.get();
    // The condition has an effect: it presses the button as soon as it finds it, and that success
    // ends the wait. Until the device panel exists each pass finds nothing. After three seconds
    // without the button the view is drawn with the advanced rows still closed.
    waitFor([preview] { return AdvancedAudioSettingsPreview::pressAdvanced(*preview); }, 3000);
    // A condition that never holds turns waitFor into a plain 300 ms of message handling, always
    // used in full.
    waitFor([] { return false; }, 300); // the click and the new rows' layout
    return view;
}

// Looks the text up at the moment of the call. It therefore belongs inside the builders, which run
// after the language has been applied; a text fetched into a static would stay in the language of
// the first view.
juce::String localised(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** The themed report of an output device that does not open, as the standalone shows it. */
std::unique_ptr<juce::Component> deviceOpenError(Context&)
{
    // The numbers given to createDialogPreview size the host, and the lambda puts the dialog into
    // it. Here host and dialog have the same 440 by 300, so the dialog fills its host.
    return DialogPreviews::createDialogPreview(440, 300, [](juce::Component* parent) {
        // The placeholders are filled after the lookup, so a translation may put them wherever its
        // grammar wants. A text without the placeholder is left unchanged by replace, and the
        // device name is then simply absent.
        auto message = localised("audio_device_open_failed_message").replace("{device}", "Simulated Busy Device");
        message << "\n\n"
                << localised("audio_device_open_failed_reason").replace("{reason}", "Device or resource busy");
        // As the standalone shows it (CustomStandaloneFilterWindow), whatever the view's size.
        return TYCustomErrorDialog::show(parent, localised("audio_device_open_failed_title"), message, {}, 440, 300);
    });
}

/** What CHECK FOR UPDATES says when the update service cannot be reached. */
std::unique_ptr<juce::Component> updateUnreachable(Context&)
{
    // The size appears twice, for the host and for the dialog, and a third time as the default
    // size of the table row; the three should change together.
    return DialogPreviews::createDialogPreview(450, 250, [](juce::Component* parent) {
        return TYCustomErrorDialog::show(parent, localised("update_check_unreachable_title"),
                                         localised("update_check_unreachable_message"), {}, 450, 250);
    });
}

/** What a sign-in says when the account service cannot be reached. */
std::unique_ptr<juce::Component> signInUnreachable(Context&)
{
    return DialogPreviews::createDialogPreview(400, 250, [](juce::Component* parent) {
        // Unlike the update dialog's call, this one passes no size: CustomErrorDialog settles its
        // own within the 400 by 250 host. The last argument, left empty, is where a caller would
        // pass what follows the dialog.
        return CustomErrorDialog::show(parent, localised("signin_service_unreachable_title"),
                                       localised("signin_service_unreachable_message"), {});
    });
}

/** A view that needs nothing of the processor. */
template <std::unique_ptr<juce::Component> (*create)()>
std::unique_ptr<juce::Component> standalone(Context&)
{
    // Drops the context, so that creators without parameters fit the table. Like onParameters it
    // takes the creator as a template argument; for a template such as quitFinishingPreview the
    // row names a finished instance, as in standalone<quitFinishingPreview<true>>.
    return create();
}

/** The standalone window's notice after stored settings that did not load, with a copy path of
    a usual length. */
std::unique_ptr<juce::Component> stateResetNoticePreview()
{
    // The host is 40 pixels wider and higher than the notice, so its edge and the area around it
    // are in the picture. The other file notices in this table follow the same rule with their own
    // sizes.
    return DialogPreviews::createDialogPreview(
        StoredFileNotices::stateResetNoticeWidth + 40, StoredFileNotices::stateResetNoticeHeight + 40,
        [](juce::Component* parent) {
            // The path is there to be shown: making a juce::File does not open or create anything.
            // Its length matters more than its name, since a long path is what makes the notice
            // wrap.
            return StoredFileNotices::showStateResetNotice(
                parent, juce::File("/home/listener/Music/corvane/product/TESSALY/state/plugin_state.bin.unreadable"),
                {});
        });
}

/** What the window says while a quit finishes the listener's saves on their way: kept on this
    computer, or (notKept) one that could not be written down there. */
template <bool notKept>
std::unique_ptr<juce::Component> quitFinishingPreview()
{
    using WorkerStop::Keeping;
    // Built directly and not through createDialogPreview, since this notice is itself the view. It
    // therefore needs its size set here, the same as in its two table rows.
    auto notice = std::make_unique<QuitFinishingNotice>();
    notice->setSize(560, 380);
    // Each entry has the key of what is being saved, how it is kept, and the key of the reason if
    // it could not be. Only the first entry changes with notKept; the second is kept in both
    // pictures, so the notKept one shows the two kinds side by side. The time comes from the
    // window's own constant, turned from milliseconds into seconds.
    notice->setWork({{"quit_finishing_test_progress", notKept ? Keeping::notKept : Keeping::kept,
                      notKept ? "quit_not_kept_read_only" : ""},
                     {"quit_finishing_profile", Keeping::kept, ""}},
                    CustomStandaloneFilterWindow::finishingMs / 1000);
    return notice;
}

/** A notice the standalone window tells of its device ("<stem>_title", "<stem>_message" or the
    message key given), its fills those of a sound server's device. */
std::unique_ptr<juce::Component> deviceNoticePreview(const juce::String& stem, const juce::String& messageKey = {})
{
    // Example: the stem "audio_output_lost" alone leads to "audio_output_lost_title" and
    // "audio_output_lost_message". With "audio_output_lost_chosen_message" as messageKey the title
    // stays the same and the text is the one named. The strings are captured by value, so the
    // builder does not depend on the caller's variables.
    return DialogPreviews::createDialogPreview(
        StoredFileNotices::stateResetNoticeWidth + 40, StoredFileNotices::stateResetNoticeHeight + 40,
        [stem, message = messageKey.isNotEmpty() ? messageKey : stem + "_message"](juce::Component* parent) {
            // Both placeholders are replaced in whichever message was chosen. A message that has
            // just one of them, or none, comes through unharmed, so a single helper serves the
            // output and the input notices.
            return CustomNotificationDialog::show(parent, LocaleManager::getInstance().getString(stem + "_title"),
                                                  LocaleManager::getInstance()
                                                      .getString(message)
                                                      .replace("{device}", "Built-in Audio Analog Stereo")
                                                      .replace("{reason}", "Input/output error"),
                                                  {}, nullptr, StoredFileNotices::stateResetNoticeWidth,
                                                  StoredFileNotices::stateResetNoticeHeight);
        });
}

/** What the test screen says of a save that did not reach the service but is kept here. */
std::unique_ptr<juce::Component> testProgressKeptPreview()
{
    // This dialog is passed 0 by 0 and so leaves its size to the dialog, whereas the update and
    // device dialogs above give theirs. The host has the size of the table row.
    return DialogPreviews::createDialogPreview(490, 290, [](juce::Component* parent) {
        auto& locale = LocaleManager::getInstance();
        return TYCustomErrorDialog::show(parent, locale.getString("test_progress_kept_title"),
                                         locale.getString("test_progress_kept_message"), {}, 0, 0);
    });
}

/** The notice of a kept save: refused for good (status), or sent with its file left in a folder
    that takes no changes. */
std::unique_ptr<juce::Component> keptSaveNoticePreview(int status, bool sent)
{
    // Status and sent are captured by value, because the lambda takes part in a call that knows
    // nothing of this function's arguments.
    return DialogPreviews::createDialogPreview(
        StoredFileNotices::stateResetNoticeWidth + 40, StoredFileNotices::stateResetNoticeHeight + 40,
        [status, sent](juce::Component* parent) {
            // Only the fields that choose and fill the notice are set; the rest of the entry keeps
            // its defaults. The entry is made by hand, so no save has to fail for the picture.
            UnsentSaves::Entry entry;
            entry.what = "quit_finishing_test_progress";
            entry.status = status;
            entry.sent = sent;
            entry.file = juce::File("/home/listener/Music/corvane/product/TESSALY/data/unsent/"
                                    "save-0001798938184700-0001-ac6c8e66.json");
            // The texts come from the same function for both cases: status and sent decide which
            // it returns. That way the picture follows the program's own choice of wording and not
            // one made here.
            const auto [title, message] = StoredFileNotices::refusalTexts(entry);
            return StoredFileNotices::showAboutFile(parent, title, message, entry.file, {});
        });
}

/** The notice of a walk of the profile library that its allowance cut short: a folder linked in
    that holds more than a walk reads (why: entries), or takes longer (why: time). */
template <FolderWalk::Cut::Why why, bool several = false>
std::unique_ptr<juce::Component> walkCutNoticePreview()
{
    // The lambda captures nothing although it uses why and several: both are template arguments
    // and so constants, which a lambda can read without a capture.
    return DialogPreviews::createDialogPreview(
        StoredFileNotices::heldFileNoticeWidth + 40, StoredFileNotices::heldFileNoticeHeight + 40,
        [](juce::Component* parent) {
            // Filled by hand with what a cut walk reports. No folder is read, so the picture is
            // the same whether or not these paths exist.
            FolderWalk::Cut cut;
            cut.folder = juce::File("/home/listener/Music/corvane/shared/lib/profile");
            cut.why = why;
            // The unit depends on the reason. For a walk that ran out of time the limit is in
            // seconds, hence the division by 1000; otherwise it is the number of entries. The
            // owner case gets the number of entries as well.
            cut.limit =
                why == FolderWalk::Cut::Why::time ? FolderWalk::standardTimeMs / 1000 : FolderWalk::standardEntries;
            // A folder left out because of its owner lies directly under User; one that the
            // allowance cut off lies several levels down. The deeper path is also the longer one,
            // which tests how the notice wraps.
            cut.leftOut = why == FolderWalk::Cut::Why::owner
                              ? cut.folder.getChildFile("User/clinic-share")
                              : cut.folder.getChildFile("User/archive/measurements-2019/second-ear");
            // Without several, alsoLeftOut and leftOutCount keep the defaults of a fresh Cut, and
            // the notice speaks of one folder.
            if (several)
            {
                // A walk that met seven folders of other users: five named, two counted.
                cut.alsoLeftOut = {cut.folder.getChildFile("User/family-share"),
                                   cut.folder.getChildFile("Server/audiologist-2026"),
                                   cut.folder.getChildFile("User/old-laptop"), cut.folder.getChildFile("Mounted/nas")};
                // The total includes those named: leftOut is one, alsoLeftOut holds four, and 7 -
                // 5 leaves two that the text can only count. If a path is added to or taken from
                // the list above, this number has to fit it.
                cut.leftOutCount = 7;
            }
            const auto [title, message] = WalkCutNotice::textsOf(cut);
            // The file given to the notice is the folder that was left out, not the profile folder
            // the walk began in.
            return StoredFileNotices::showAboutFile(parent, title, message, cut.leftOut, {});
        });
}

std::unique_ptr<juce::Component> unsentRefusedNoticePreview()
{
    // A status set and sent false is the refused case: the service answered, and the save stays on
    // this computer.
    return keptSaveNoticePreview(404, false);
}

std::unique_ptr<juce::Component> unsentSentNoticePreview()
{
    // Status 0 with sent true is the other case: nothing was refused, the save arrived, and what
    // is left to tell is that its file remains.
    return keptSaveNoticePreview(0, true);
}

/** The question before a resumed test goes on without answers the service refused. */
std::unique_ptr<juce::Component> resumeMissingAnswersPreview()
{
    // The box is taller than a plain confirm dialog by resumeMissingExtraHeight, so the host grows
    // by the same amount before the 40 pixels of surround are added. Leaving that out would cut
    // into the surround.
    return DialogPreviews::createDialogPreview(
        CustomConfirmDialog::defaultWidth + 40,
        CustomConfirmDialog::defaultHeight + TessalyEditor::resumeMissingExtraHeight + 40, [](juce::Component* parent) {
            // The callback does nothing, as nobody answers the question in a picture. It is still
            // passed, because the function takes a place to send the answer.
            return TessalyEditor::showMissingAnswers(parent, {9, 403}, [](bool) {});
        });
}

/** The box of a test deleted in another window while it was being taken here, with the message of
    a keep that failed (composed when it is drawn, in the language of the run; none: the first
    asking). */
std::unique_ptr<juce::Component> deletedTestBoxPreview(std::function<juce::String()> keepFailure)
{
    // The host again follows the box: default height of a confirm dialog, the extra height this
    // box needs, and 40 pixels around it.
    return DialogPreviews::createDialogPreview(
        CustomConfirmDialog::defaultWidth + 40,
        CustomConfirmDialog::defaultHeight + HearingTestFlowView::deletedTestExtraHeight + 40,
        [keepFailure](juce::Component* parent) {
            // The function is tested before the call, because calling an empty std::function
            // throws. An empty one leads to an empty text, which is how the box tells a first
            // asking from a repeated one.
            return HearingTestFlowView::showDeletedTest(parent, keepFailure ? keepFailure() : juce::String(),
                                                        [](bool) {});
        });
}

std::unique_ptr<juce::Component> testDeletedPreview()
{
    // The empty braces make an empty std::function, so the box is built without the message of a
    // failed keep.
    return deletedTestBoxPreview({});
}

/** The same box asking again after a keep on this computer that its folder refused. */
std::unique_ptr<juce::Component> testDeletedKeepRefusedPreview()
{
    return deletedTestBoxPreview([] {
        // The text comes from the session's own function and not from a key used here, so the
        // picture shows the sentence the program composes for that folder.
        return HearingTestSession::keepRefusedByFolderText(
            juce::File("/home/listener/Music/corvane/product/TESSALY/data/tests"), false);
    });
}

/** The same box after a keep that a full disk, or a read-only one, refused. */
template <bool readOnly>
std::unique_ptr<juce::Component> testDeletedKeepDiskPreview()
{
    // The choice is a template argument, so the lambda needs no capture. That lets it run late,
    // when the box is built, with the language of the run.
    return deletedTestBoxPreview([] {
        const juce::String folder("/home/listener/Music/corvane/product/TESSALY/data/tests");
        auto& locale = LocaleManager::getInstance();
        // The two messages take different placeholders: the read-only one names the folder, the
        // full-disk one the whole path of the file that could not be written. Filling {folder} in
        // the second message would leave {file} standing in the picture.
        return readOnly ? locale.getString("test_deleted_keep_failed_read_only").replace("{folder}", folder)
                        : locale.getString("test_deleted_keep_failed_disk_full")
                              .replace("{file}", folder + "/anonymous-test-20270104-004955.json");
    });
}

/** The box of a test deleted elsewhere that was never begun in this window. */
std::unique_ptr<juce::Component> testDeletedUnbegunPreview()
{
    // A notice has one way out and no choice to report, so its callback takes no argument, unlike
    // the bool of the confirm boxes.
    return DialogPreviews::createDialogPreview(
        CustomNoticeDialog::defaultWidth + 40, CustomNoticeDialog::defaultHeight + 40,
        [](juce::Component* parent) { return HearingTestFlowView::showDeletedUnbegunTest(parent, [] {}); });
}

/** The notice of a test deleted elsewhere while its delete box stood (home) or its results were shown. */
template <const char* messageKey>
std::unique_ptr<juce::Component> testGoneNoticePreview()
{
    // Both uses share the title and differ in the message, which is why the key of the message is
    // the template argument. The key is looked up inside the builder, in the language of the run.
    return DialogPreviews::createDialogPreview(
        CustomNoticeDialog::defaultWidth + 40, CustomNoticeDialog::defaultHeight + 40, [](juce::Component* parent) {
            auto& locale = LocaleManager::getInstance();
            return CustomNoticeDialog::show(parent, locale.getString("test_deleted_title"),
                                            locale.getString(messageKey), [] {});
        });
}
// A named array and not a literal at the row, because C++ does not accept a string literal as a
// template argument; an array with static storage is allowed.
constexpr char homeDeleteTestGoneKey[] = "home_delete_test_gone";
constexpr char resultsTestDeletedKey[] = "results_test_deleted_message";

/** The notice of an output that stopped working while it played (its sound server went away). */
std::unique_ptr<juce::Component> outputLostNoticePreview()
{
    // Passes no message key, so the text is the stem's own "audio_output_lost_message".
    return deviceNoticePreview("audio_output_lost");
}

/** The same notice once the listener chose another device while the output is lost: it names the
    one that comes back. */
std::unique_ptr<juce::Component> outputChosenNoticePreview()
{
    return deviceNoticePreview("audio_output_lost", "audio_output_lost_chosen_message");
}

/** The notice of an unmuted input that did not open (the input gone), with the system's reason. */
std::unique_ptr<juce::Component> inputFailedNoticePreview()
{
    return deviceNoticePreview("audio_input_failed");
}

/** The notice of the player's queue that did not load, with its copy's path. */
std::unique_ptr<juce::Component> queueResetNoticePreview()
{
    return DialogPreviews::createDialogPreview(
        StoredFileNotices::stateResetNoticeWidth + 40, StoredFileNotices::stateResetNoticeHeight + 40,
        [](juce::Component* parent) {
            // The argument is filled by position: an empty first member, the path of the kept
            // copy, the texts to use, and no fills. A change in the order of that struct's members
            // has to be followed here and in keptCopyNoticePreview.
            return StoredFileNotices::showKeptCopyNotice(
                parent,
                {{},
                 juce::File("/home/listener/Music/corvane/product/TESSALY/state/player_queue.json.unreadable"),
                 PlayerController::queueResetTexts,
                 {}},
                {});
        });
}

/** The notices of a damaged window file and of a damaged device file of which the device was
    kept, with their copies' paths. */
std::unique_ptr<juce::Component> keptCopyNoticePreview(const char* file, const char* what, juce::StringPairArray fills)
{
    // The lambda copies its captures, but for file and what it copies just the pointers. Callers
    // therefore pass literals or constants with static lifetime; the buffer of a temporary string
    // would be gone or could change under it.
    return DialogPreviews::createDialogPreview(
        StoredFileNotices::stateResetNoticeWidth + 40, StoredFileNotices::stateResetNoticeHeight + 40,
        [=](juce::Component* parent) {
            // The file name is appended to the state folder, so callers give the name alone. An
            // empty fills array leaves the texts as they are.
            return StoredFileNotices::showKeptCopyNotice(
                parent,
                {{}, juce::File("/home/listener/Music/corvane/product/TESSALY/state").getChildFile(file), what, fills},
                {});
        });
}

std::unique_ptr<juce::Component> windowResetNoticePreview()
{
    return keptCopyNoticePreview("window_state.xml.unreadable", CustomStandalonePluginHolder::windowResetTexts, {});
}

std::unique_ptr<juce::Component> devicePartlyResetNoticePreview()
{
    // The keys name the placeholders of the device text, and the values are ready-made strings,
    // numbers included, because a StringPairArray holds nothing else.
    juce::StringPairArray fills;
    fills.set("device", "PulseAudio Sound Server");
    fills.set("rate", "48000");
    fills.set("buffer", "512");
    return keptCopyNoticePreview("audio_device_state.xml.unreadable",
                                 CustomStandalonePluginHolder::devicePartlyResetTexts, fills);
}

std::unique_ptr<juce::Component> viewSettingsResetNoticePreview()
{
    return keptCopyNoticePreview("graph_layout.settings.unreadable", SettingsFile::resetTexts, {});
}

/** The standalone's Options menu as it shows while real-time audio is refused: its items drawn
    one under the other in the menus' look, the refusal's line among them as a line to read. */
class OptionsMenuPreview : public juce::Component
{
public:
    // Keeps a reference to the models, not a copy. The preview must not outlive the processor they
    // belong to.
    explicit OptionsMenuPreview(const ProcessorModels& models) : models(models) {}

    void paint(juce::Graphics& g) override
    {
        // The refusal is process-wide state, so the value found is kept and put back after the
        // menu is built. Views drawn later in the same process would otherwise show a refusal that
        // is not theirs.
        const auto refusedBefore = RealtimeAudioState::current();
        RealtimeAudioState::set(RealtimeAudioState::State::refused);
        // The menu is made by the window's own function, so the picture follows the real items. It
        // reads the state while it is being built and holds finished items afterwards, which is
        // why the old state can return before the drawing starts.
        const auto menu = CustomStandaloneFilterWindow::createOptionsMenu(&models);
        RealtimeAudioState::set(refusedBefore);
        // Painted first and over the whole component, as the items are drawn on top of it.
        look.drawPopupMenuBackground(g, getWidth(), getHeight());
        // The first item starts 6 pixels down. Each one then moves y on by its own height: after
        // two items of 24 pixels the third would start at 6 + 48 = 54.
        int y = 6;
        // The iterator stands before the first item, so next() has to run before getItem() is
        // called; having it as the loop condition does both and ends the loop after the last one.
        // It walks the top level, so the items inside submenus are not drawn.
        for (juce::PopupMenu::MenuItemIterator entry(menu); entry.next();)
        {
            const auto& item = entry.getItem();
            int idealWidth = 0, height = 0;
            // -1 means that no standard height is asked for, so the look decides, separately for
            // separators and for lines of text. The ideal width is received but not used, since
            // each item takes the width of the view.
            look.getIdealPopupMenuItemSize(item.text, item.isSeparator, -1, idealWidth, height);
            // The flags after isEnabled are highlighted, ticked and has-submenu, false for each
            // item: the picture shows a menu at rest, without ticks or arrows. At a width of 680
            // the item is 672 wide, with 4 pixels free on either side.
            look.drawPopupMenuItem(g, {4, y, getWidth() - 8, height}, item.isSeparator, item.isEnabled, false, false,
                                   false, item.text, {}, nullptr, nullptr);
            y += height;
        }
    }

private:
    // Held for createOptionsMenu, which is called anew at each paint, so the menu reflects the
    // models at the time of drawing.
    const ProcessorModels& models;
    OnyrPopupMenuLookAndFeel look;
};

/** The standalone's Performance data window, drawn off the desktop. */
std::unique_ptr<juce::Component> performanceWindowPreview(Context& context)
{
    // The window is the view itself here, not a panel taken out of it, so the picture includes its
    // frame. That is what the 8 and 34 pixels added to the content size in its table rows leave
    // room for.
    return std::make_unique<PerformanceDataWindow>(context.models, false);
}

/** The standalone's Performance data window, its figures after a few measured blocks, the audio
    callback current, with the request for real-time audio answered so. */
void performanceWindowDemo(juce::Component& view, Context& context, RealtimeAudioState::State realtime)
{
    // Has to come before lastBlockMs is read below, as it is the measured blocks that set that
    // time.
    SettingsPreviews::fillPerformanceDemo(view, context.processor); // the processor's figures
    // If the view is some other component, the processor's figures are still filled in and the
    // rest is left out.
    if (auto* window = dynamic_cast<PerformanceDataWindow*>(&view))
    {
        auto& panel = window->getPanel();
        // Replaces the panel's source for this one window and leaves the process-wide state alone,
        // so nothing has to be put back. The value is captured by copy, as the panel keeps the
        // function after this call has ended.
        panel.realtimeState = [realtime] { return realtime; };
        // Read once from the atomic into a local, so the counter set below gives one fixed number.
        const auto lastBlock = static_cast<uint32_t>(context.processor.lastBlockMs.load());
        // Stops the panel's clock at the time of the last block. The time since the last callback
        // is then 0, however long the drawing takes; with a running clock a slow run could show
        // the callback as stalled.
        panel.millisecondCounter = [lastBlock] { return lastBlock; };
        // Brings the figures up to date at once. The new sources take effect when the panel next
        // reads them, and the picture should not depend on a timer coming round in time.
        panel.updateMetricsDisplay();
    }
}

/** Where the request for real-time audio was refused. */
void performanceWindowRefusedDemo(juce::Component& view, Context& context)
{
    performanceWindowDemo(view, context, RealtimeAudioState::State::refused);
}

/** The standalone's Performance data window where the device ran dry under the processor: three
    underruns it reported and one callback that came later than its buffer. */
std::unique_ptr<juce::Component> performanceWindowDropoutsPreview(Context& context)
{
    // Static, because the window is given its address and uses it after this function has
    // returned. It is shared by repeated builds in one process, which is why each build begins
    // with a reset.
    static HeardDropouts heard;
    // Clears what an earlier build counted. Without it a second picture in the same process would
    // show six underruns and two late callbacks.
    heard.requestReset();
    // Gives a device buffer of 960 frames, which at 48000 a second is 20 ms. The callbacks below
    // bring 480 frames, 10 ms each, so one that comes more than a buffer too late has let the
    // device run dry.
    heard.deviceStarting(48000.0, 960);
    // Milliseconds, from an arbitrary start: what counts is the distance between callbacks. Using
    // a made-up clock keeps the counts the same on each run.
    double clock = 1.0e6;
    // The first callback has none before it to be measured against; it sets the time from which
    // the next one is judged.
    heard.callback(clock, 480, 0);
    // Comes 60 ms after the first where 10 ms were due. The clock is moved on inside the call, so
    // the new time, 1000060, is the one passed.
    heard.callback(clock += 60.0, 480, 0); // 50 ms late, past the buffer's 20 ms
    // Starts the device afresh without a buffer size, so from here on lateness is not measured
    // against the 20 ms, and what counts is the underrun figure the device reports. The late
    // callback counted before stays in the total.
    heard.deviceStarting(48000.0, 0);
    // Four punctual callbacks, from 1000070 to 1000100, that report no underruns. They give the
    // figure that follows a start from zero.
    for (int i = 0; i < 4; ++i)
        heard.callback(clock += 10.0, 480, 0);
    // At 1000110 the reported figure is 3 where it was 0 before, which makes the three underruns.
    // The callback itself is on time, so the count of late ones does not change.
    heard.callback(clock += 10.0, 480, 3);
    // The address is the third argument; the other pictures of this window leave it out and so do
    // not show these counts.
    return std::make_unique<PerformanceDataWindow>(context.models, false, &heard);
}

/** Its figures where real-time audio was granted. */
void performanceWindowDropoutsDemo(juce::Component& view, Context& context)
{
    performanceWindowDemo(view, context, RealtimeAudioState::State::granted);
}

/** The notice about a stored file the program may not read (another owner's file), at a usual
    length: a settings file whose session goes beside it, one whose folder belongs to another user,
    a saved test left in its list, a cache done without; and about a folder of the settings where
    nothing can be saved: another user's, or one that refuses writes. */
template <StoredFile::Kind kind, StoredFile::Nowhere nowhere>
std::unique_ptr<juce::Component> heldFileNoticePreview()
{
    // Kind and nowhere are template arguments, so each combination in the table is a function of
    // its own, and the lambda reads them without a capture. The host is again 40 pixels larger
    // than the notice.
    return DialogPreviews::createDialogPreview(
        StoredFileNotices::heldFileNoticeWidth + 40, StoredFileNotices::heldFileNoticeHeight + 40,
        [](juce::Component* parent) {
            // The record the program makes when it may not read a file, filled by hand. The files
            // need not exist, and no permissions are changed.
            StoredFile::Hold hold;
            hold.kind = kind;
            hold.nowhere = nowhere;
            hold.why = RegularFile::Refusal::permission;
            const juce::File product("/home/listener/Music/corvane/product/TESSALY");
            // The kind decides which file is named. There is no default case, so a kind added
            // later without a case of its own would leave hold.file empty in the picture.
            switch (kind)
            {
                case StoredFile::Kind::settings:
                    hold.file = product.getChildFile("state/plugin_state.bin");
                    // A file beside the unreadable one can be offered only where its folder takes
                    // writes. With nowhere set to another value, beside stays empty and the notice
                    // has no second file to name. The other kinds do not set it either.
                    if (nowhere == StoredFile::Nowhere::no)
                        hold.beside = StoredFile::besideOf(hold.file);
                    break;
                case StoredFile::Kind::item: hold.file = product.getChildFile("data/tests/Test 2025-03-14.json"); break;
                case StoredFile::Kind::cache: hold.file = product.getChildFile("cal/user_hp_index.json"); break;
                // For this kind the file is the folder itself, and nowhere says why nothing can be
                // saved there.
                case StoredFile::Kind::folder: hold.file = product.getChildFile("state"); break;
            }
            // The last argument lists what kind of settings is affected. The same single entry
            // goes with each kind of hold; unmadeFolderNoticePreview is the one that gives longer
            // lists.
            return StoredFileNotices::showHeldFileNotice(
                parent, hold, {}, std::vector<PathConstants::SettingsContent>{PathConstants::SettingsContent::state});
        });
}

/** The notice about a settings file that reads but holds nothing of its kind (another document
    in the window file's place) and whose copy could not be kept: it is left as it is, and the
    session goes beside it. */
std::unique_ptr<juce::Component> unkeptFileNoticePreview()
{
    return DialogPreviews::createDialogPreview(
        StoredFileNotices::heldFileNoticeWidth + 40, StoredFileNotices::heldFileNoticeHeight + 40,
        [](juce::Component* parent) {
            StoredFile::Hold hold;
            hold.kind = StoredFile::Kind::settings;
            // The reason is failed and not permission, since the file could be opened and read;
            // what it held was of no use.
            hold.why = RegularFile::Refusal::failed;
            // Tells the notice that no copy could be kept, so the text has to say that the file
            // stays where it is. This flag, together with beside, sets this picture apart from the
            // plain settings hold.
            hold.unkept = true;
            hold.file = juce::File("/home/listener/Music/corvane/product/TESSALY/state/window_state.xml");
            // Derived from the file by the program's own rule, so the picture shows the name the
            // session would really be written to.
            hold.beside = StoredFile::besideOf(hold.file);
            return StoredFileNotices::showHeldFileNotice(
                parent, hold, {}, std::vector<PathConstants::SettingsContent>{PathConstants::SettingsContent::state});
        });
}

/** The notice of the settings folders that cannot be made in the folder in their way: the shared
    folder and the two in it, in the corvane folder of another user; the product's two, in its
    folder that takes no writes. */
template <StoredFile::Nowhere nowhere>
std::unique_ptr<juce::Component> unmadeFolderNoticePreview()
{
    return DialogPreviews::createDialogPreview(
        StoredFileNotices::heldFileNoticeWidth + 40, StoredFileNotices::heldFileNoticeHeight + 40,
        [](juce::Component* parent) {
            using Content = PathConstants::SettingsContent;
            // One flag settles the three things that must fit together: the folder in the way, the
            // folder that could not be made, and the contents that have no home. With foreign they
            // are corvane, corvane/shared and three contents; otherwise TESSALY, TESSALY/state and
            // two.
            const bool foreign = nowhere == StoredFile::Nowhere::folderOfAnotherUser;
            StoredFile::Hold hold;
            hold.kind = StoredFile::Kind::folder;
            hold.nowhere = nowhere;
            hold.why = RegularFile::Refusal::permission;
            // The existing folder that stands in the way. It is set only in this notice, and it is
            // what tells a folder that cannot be made from one that exists but refuses writes.
            hold.within =
                juce::File(foreign ? "/home/listener/Music/corvane" : "/home/listener/Music/corvane/product/TESSALY");
            // Built from within, so the missing folder is always directly inside the one named as
            // the obstacle.
            hold.file = hold.within.getChildFile(foreign ? "shared" : "state");
            // The list says what would have been stored in the folders. Several entries for one
            // hold are how the notice can speak of all of them at once instead of one notice per
            // folder.
            return StoredFileNotices::showHeldFileNotice(
                parent, hold, {},
                foreign ? std::vector<Content>{Content::sharedPresets, Content::migrations, Content::inbox}
                        : std::vector<Content>{Content::state, Content::tests});
        });
}

std::unique_ptr<juce::Component> demoOverlayPreview(Context& context)
{
    return std::make_unique<DemoOverlayPreview>(context.models);
}

/** The adaptive-gain timeline overlay on the processor's main tree and adaptive state feed. */
std::unique_ptr<juce::Component> adaptStrip(Context& context)
{
    // The strip gets its parameters and its feed from the same context. No demo data belongs to
    // its row, so it shows what a fresh processor gives.
    return PeripheryPreviews::createAdaptStrip(context.models.parameters, context.models.monitors.adaptiveFeed());
}

template <LearnPanelPreview::Show show>
std::unique_ptr<juce::Component> learnPanel(Context&)
{
    // The view does not know whether it is drawn for a phone: "learn-card" and "learn-card-phone"
    // use the same instance, and the size in the row alone, 960 by 840 or 390 by 844, leads to the
    // other layout.
    return std::make_unique<LearnPanelPreview>(show);
}

void runDemoWalkthrough(juce::Component& view, Context&)
{
    // An unchecked cast, valid because the "demo-overlay" row pairs this with demoOverlayPreview.
    // Use it with no other factory.
    static_cast<DemoOverlayPreview&>(view).runDemoWalkthrough();
}

/** The filter graph in one of its views, on the processor's correction tree and processor. */
template <int view>
std::unique_ptr<juce::Component> filterGraph(Context& context)
{
    // The number picks the graph's view; in the table 0 is the plain graph, 1 the filter view and
    // 2 the test view. The correction stage goes in by address and belongs to the processor, which
    // has to outlive the graph.
    return FilterGraphPreview::create(context.models.parameters, &context.models.stages.correction(), view);
}

std::unique_ptr<juce::Component> filterGraphChrome(Context& context)
{
    return FilterGraphPreview::createWithChrome(context.models.parameters);
}

void filterGraphDemo(juce::Component&, Context& context)
{
    // Ignores the component and changes the parameters, which the graph reads. This is why one
    // demo serves the three views and the one with chrome alike.
    FilterGraphPreview::fillDemo(context.models.parameters);
}

/** The hearing-profile browser filling a view of the given size. */
template <int width, int height>
std::unique_ptr<juce::Component> profileBrowser(Context& context)
{
    // The size is given twice, here as template arguments and in the row, because the creator lays
    // the browser out for it. A row whose numbers differ from its template arguments would draw a
    // browser made for another size.
    return ProfileBrowserPreview::create(context.models, width, height);
}

void profileBrowserDemo(juce::Component& view, Context& context)
{
    // The list is filled through the view and the state model together, so both have to come from
    // the same context.
    ProfileBrowserPreview::fillDemo(view, context.models.state);
}

/** The inbox panel over the processor's inbox, opened on one of its views. */
template <InboxPanelPreview::Start start>
std::unique_ptr<juce::Component> inboxPanel(Context& context)
{
    // Start picks the page that is open when the panel appears. The four inbox rows share one size
    // and one demo and differ in this alone.
    return InboxPanelPreview::create(context.models.services, start);
}

void inboxDemo(juce::Component& view, Context&)
{
    InboxPanelPreview::fillDemo(view);
}

/** The onboarding editor on the processor, in its wide (false) or compact (true) form. */
template <bool compact>
std::unique_ptr<juce::Component> onboardingEditor(Context& context)
{
    return OnboardingEditorPreviews::createEditor(context.processor, compact);
}

/** An onboarding view on the processor's models. */
template <std::unique_ptr<juce::Component> (*create)(ProcessorModels&, bool), bool flag>
std::unique_ptr<juce::Component> onboardingView(Context& context)
{
    // What the flag means is up to the creator: for createSoundCheck true is the compact form, for
    // createNavigation it is the drawer. The creator and its flag are therefore chosen together at
    // the row.
    return create(context.models, flag);
}

/** An onboarding view in its wide (false) or compact (true) form. */
template <std::unique_ptr<juce::Component> (*create)(bool), bool compact>
std::unique_ptr<juce::Component> onboardingForm(Context&)
{
    return create(compact);
}

template <int page>
std::unique_ptr<juce::Component> onboardingAccount(Context& context)
{
    // The page number follows the rows: 0 is the account, 1 the settings, 2 the colours. It has to
    // stay in step with the numbering inside the preview, as nothing checks it here.
    return OnboardingEditorPreviews::createCompactAccount(context.processor, page);
}

template <int tab>
std::unique_ptr<juce::Component> productOverlay(Context& context)
{
    // The rows use tab 1 for the product page and tab 2 for the account.
    return OnboardingPreviews::createProductOverlay(context.models, tab);
}

std::unique_ptr<juce::Component> tessalyPanel(Context& context)
{
    return OnboardingPreviews::createTessalyPanel(context.models);
}

void onboardingNavigationDemo(juce::Component& view, Context&)
{
    OnboardingPreviews::fillNavigationDemo(view);
}

/** The spectrogram's standard view in one projection. */
template <int projection>
std::unique_ptr<juce::Component> spectrogram(Context&)
{
    // 1 is the projection of the standard pictures and 0 that of the ones named classic. The wide
    // rows differ from the narrow ones by size alone.
    return SpectrogramPreview::createStandard(projection);
}

std::unique_ptr<juce::Component> spectrogramFixed(Context& context)
{
    return SpectrogramPreview::createFixed(context.models.parameters);
}

template <bool settingsOpen>
std::unique_ptr<juce::Component> spectrogramContainer(Context& context)
{
    // The compact row also opens the settings, so it shows them at 400 by 300, where they have the
    // least room.
    return SpectrogramPreview::createContainer(context.models.parameters, settingsOpen);
}

void spectrogramDemo(juce::Component& view, Context&)
{
    SpectrogramPreview::fillDemo(view);
}

void showDemoManual(juce::Component& view, Context&)
{
    UserManualPreview::showDemoManual(view);
}

void chatDemo(juce::Component& view, Context&)
{
    ChatPanelPreview::fillDemo(view);
}

/** The assistant overlay on the main tree, desktop or embedded. */
template <bool embedded>
std::unique_ptr<juce::Component> assistantOverlay(Context& context)
{
    return AssistantOverlayPreview::create(context.models.view(), embedded);
}

void assistantOverlayDemo(juce::Component& view, Context&)
{
    AssistantOverlayPreview::fillDemo(view);
}

/** A view on the hearing-test processor behind the main one. */
template <std::unique_ptr<juce::Component> (*create)(TessalyProcessor&)>
std::unique_ptr<juce::Component> onHearingProcessor(Context& context)
{
    // The hearing-test processor is dereferenced without a check, here and in the helpers below,
    // so the context's processor must have one by the time a view is built.
    return create(*context.models.hearingTest());
}

template <bool compact>
std::unique_ptr<juce::Component> profileForm(Context& context)
{
    return SetupViewPreviews::createProfileForm(*context.models.hearingTest(), compact);
}

template <bool compact>
std::unique_ptr<juce::Component> testScreen(Context& context)
{
    return HearingTestFlowViewPreview::create(*context.models.hearingTest(), compact);
}

void testScreenDemo(juce::Component& view, Context& context)
{
    // View and processor are passed together, because the demo changes the test in the processor
    // and then the screen that shows it. The processor must be the one the screen was built on.
    HearingTestFlowViewPreview::fillDemo(view, *context.models.hearingTest());
}

void testScreenBreakDemo(juce::Component& view, Context& context)
{
    HearingTestFlowViewPreview::fillBreakDemo(view, *context.models.hearingTest());
}

/** The test screen at its halfway break, the break card over it. */
std::unique_ptr<juce::Component> testScreenBreak(Context& context)
{
    // The break is filled in by the factory, so the card shows even when no demo data is asked
    // for. The row names the same demo as well, so with demo data it runs a second time on this
    // view and has to bear that.
    auto view = testScreen<false>(context);
    testScreenBreakDemo(*view, context);
    return view;
}

/** The test screen, play pressed while the output is lost and comes back by itself. */
std::unique_ptr<juce::Component> testScreenOutputReturning(Context& context)
{
    // Filled here and not through a demo in the row, so the lost output is part of the picture in
    // either case.
    auto view = testScreen<false>(context);
    HearingTestFlowViewPreview::fillOutputReturningDemo(*view, *context.models.hearingTest());
    return view;
}

void frequencyResponseDemo(juce::Component& view, Context& context)
{
    SetupViewPreviews::fillFrequencyResponse(view, *context.models.hearingTest());
}

void deviceSearchDemo(juce::Component& view, Context&)
{
    SetupViewPreviews::fillDeviceSearch(view);
}

/** The landing page on one of its pages, over the processor's main tree, with its hero waves. */
template <AnonymousLandingOverlay::View page>
std::unique_ptr<juce::Component> landingView(Context& context)
{
    // The landing works on the main tree of this processor and opens on the page given. The
    // preview is sized by its creator or by the row, not here.
    auto view = LandingPreviews::createLanding(context.models.view(), page);
    auto* preview = view.get();
    // Waits for the hero waves, which are prepared outside this call. Without it a run could catch
    // the page before they are there, and two runs could differ.
    waitFor([preview] { return LandingPreviews::isLandingReady(*preview); }, 10000);
    return view;
}

void landingSignupDemo(juce::Component& view, Context&)
{
    LandingPreviews::typeDemoSignup(view);
}

template <int quickStep>
std::unique_ptr<juce::Component> setupFlow(Context& context)
{
    // In the rows 0 is the form, 1 the checklist, 2 the sound check, 3 the frequency overlay, 4
    // the form after its folder failed, 5 the sound check with the output lost, and -1 the slide
    // wizard in place of the quick steps.
    return SetupViewPreviews::createSetupFlow(*context.models.hearingTest(), quickStep);
}

void setupFlowDemo(juce::Component& view, Context& context)
{
    // Goes with the steps that show an ordinary state; the rows for the failed folder and the lost
    // output name no demo, so their message is not overwritten by filled-in values.
    SetupViewPreviews::fillSetupFlow(view, *context.models.hearingTest());
}

/** The demonstration audio card on the processor's onboarding player and main tree. */
/** The onboarding demonstration at a step, full size or compact at a fold progress (in percent). */
template <int step, bool compact, int foldPercent, bool noOutput = false, bool returning = false>
std::unique_ptr<juce::Component> demonstration(Context& context)
{
    // The fold is a whole number of percent, because floating-point template arguments are not
    // available before C++20. 100 becomes 1.0, fully folded, and 0 stays 0.0. The braces fill the
    // options by position, so their order has to match the struct.
    return DemonstrationPreview::create(context.processor,
                                        {step, compact, (float) foldPercent / 100.0f, noOutput, returning});
}

/** Step 1 while the output is lost and comes back by itself, play pressed: the guide's line that
    says why nothing plays. */
std::unique_ptr<juce::Component> demonstrationOutputLost(Context& context)
{
    // Step 1, full size, unfolded, with no output and with the output coming back by itself. The
    // last two flags go together: with noOutput alone the guide has the other message, as in the
    // "no-output" rows.
    auto view = demonstration<1, false, 0, true, true>(context);
    // Pressed once the view is complete, because the guide gives its reason in answer to the
    // press, not before.
    DemonstrationPreview::pressPlay(*view);
    auto* preview = view.get();
    // Compares by the key of the notice and not by its words, so the wait works in each language.
    // If the line does not come within ten seconds, the view is returned without it.
    waitFor([preview] { return DemonstrationPreview::guideSays(*preview, DemonstrationPanel::returningNoticeKey); },
            10000);
    return view;
}

template <DemoCardPreviews::AudioCardLook look>
std::unique_ptr<juce::Component> demoAudioCard(Context& context)
{
    // The card is tied to the onboarding player of this processor; demoAudioCardDemo loads its
    // track into the same player, which is how the track reaches the card.
    return DemoCardPreviews::createAudioCard(*context.models.players.onboarding(), context.models.parameters, look);
}

/** The demonstration track loaded, its waveform read and 40 % of it played. */
void demoAudioCardDemo(juce::Component& view, Context& context)
{
    DemoCardPreviews::fillAudioCard(view, *context.models.players.onboarding());
    // The waveform is read while messages are handled, so the card has to be asked whether it is
    // drawn. A picture taken right after the fill could show an empty waveform.
    waitFor([&view] { return DemoCardPreviews::isAudioCardDrawn(view); }, 10000);
}

template <bool embedded>
std::unique_ptr<juce::Component> demoFrequencyCard(Context&)
{
    return DemoCardPreviews::createFrequencyCard(embedded);
}
// The state is a template argument, so the plain card and those for editing, deleting or an
// unreadable file come from one function. The row adds the size each state needs, for example 375
// by 170 for the plain card and 520 by 320 for the delete questions.
template <HomePreviews::CardState state>
std::unique_ptr<juce::Component> reportCard(Context&)
{
    return HomePreviews::createReportCard(state);
}

void testsListDemo(juce::Component& view, Context&)
{
    HomePreviews::fillTestsList(view);
}

void testsListWithUnreadableDemo(juce::Component& view, Context&)
{
    HomePreviews::fillTestsListWithUnreadable(view);
}

std::unique_ptr<juce::Component> homeTestsPanel(Context&)
{
    return HomePreviews::createHomeTestsPanel();
}

std::unique_ptr<juce::Component> resultsPanel(Context& context)
{
    return HomePreviews::createResultsPanel(*context.models.hearingTest());
}

template <bool compact, TessalyEditorPreviews::Show show>
std::unique_ptr<juce::Component> tessalyEditor(Context& context)
{
    // The pointer given to create refers to this local, which ends with the function. Create may
    // therefore use it during the call but must not keep the address.
    const auto host = context.models.view();
    return TessalyEditorPreviews::create(*context.models.hearingTest(), compact, show, &host);
}

void tessalyEditorDemo(juce::Component& view, Context&)
{
    TessalyEditorPreviews::fillDemo(view);
}

template <bool compact>
std::unique_ptr<juce::Component> topNavigation(Context&)
{
    return HomePreviews::createTopNavigation(compact);
}

/** A music view's demonstration rows (in memory; no file behind them). */
void libraryDemo(juce::Component& view, Context&)
{
    LibraryPreviews::fillDemo(view);
    // The rows arrive through messages after the fill has returned. The wait lasts up to five
    // seconds and ends as soon as the view reports that it has settled.
    waitFor([&view] { return LibraryPreviews::isSettled(view); }, 5000);
}

/** A part of the desktop player panel with its demonstration rows (in memory). */
void panelPartDemo(juce::Component& view, Context&)
{
    // The same fill as for the whole panel, without a wait: these parts are drawn right after it.
    PlayerPanelPreviews::fillDemo(view);
}

/** The desktop player panel with its demonstration songs, playlists, queue and history. */
void playerPanelDemo(juce::Component& view, Context&)
{
    PlayerPanelPreviews::fillDemo(view);
    // The whole panel has lists, queue and history that still change after the fill, so this one
    // waits, where panelPartDemo does not.
    waitFor([&view] { return PlayerPanelPreviews::isSettled(view); }, 5000);
}

template <PlayerPanelPreviews::PanelPicture picture>
std::unique_ptr<juce::Component> playerPanel(Context& context)
{
    return PlayerPanelPreviews::createPlayerPanel(context.processor, picture);
}

/** The player's search page with twelve tracks in the player's history (in memory). */
void homeCardsDemo(juce::Component& view, Context&)
{
    PlayerHomeCardPreviews::fillDemo(view);
}

/** A phone-style music view's demonstration songs, queue, history and playlists (made in the
    temporary home). */
void mobilePlayerDemo(juce::Component& view, Context&)
{
    MobilePlayerPreviews::fillDemo(view);
    // Songs and playlists are made in the home folder and read back by the view, so the picture
    // has to wait for them. The rows that use this demo also set the last value of the table.
    waitFor([&view] { return MobilePlayerPreviews::isSettled(view); }, 5000);
}

template <MobilePlayerPreviews::BarLook look>
std::unique_ptr<juce::Component> nowPlayingBar(Context& context)
{
    return MobilePlayerPreviews::createNowPlaying(context.models, look);
}

/** The preset browser fully shown in one of its layouts, at the size of its table row. */
template <PresetPanelPreviews::Layout layout, int width, int height>
std::unique_ptr<juce::Component> presetPanel(Context& context)
{
    // The layout and the size are template arguments, and the size has to repeat that of the row.
    // The helper object for the presets is made from the same processor as the models, so the list
    // and the parameters belong together.
    return PresetPanelPreviews::createPanel(context.models, ProcessorPresets(context.processor), layout, width, height);
}

void presetPanelDemo(juce::Component& view, Context&)
{
    PresetPanelPreviews::fillDemo(view);
}

void presetPanelUnreadableDemo(juce::Component& view, Context&)
{
    // The flag adds an entry that cannot be read to the usual list; apart from that the picture is
    // that of the normal layout.
    PresetPanelPreviews::fillDemo(view, true);
}

/** The sync screen, floating from 600 px of width and compact below. */
std::unique_ptr<juce::Component> syncPanel(Context& context)
{
    return SyncPanelPreviews::createPanel(context.models.view());
}

void syncPanelDemo(juce::Component& view, Context&)
{
    SyncPanelPreviews::fillDemo(view);
}

std::unique_ptr<juce::Component> devicesView(Context& context)
{
    return DevicesPreviews::createDevicesView(context.models.view());
}

void devicesDemo(juce::Component& view, Context&)
{
    DevicesPreviews::fillDevicesDemo(view);
}
} // namespace

// The table is built at the first call and the same object is returned by each later one.
// Factories are only stored here, not run, so asking for the list builds no view and needs no
// processor.
const std::vector<View>& views()
{
    // A row gives the name, the default width and height, the factory, the demo or nullptr for
    // none, and optionally a last flag that keeps its default when left out. The demo must suit
    // the factory beside it, as several demos cast the view without checking. Names must be
    // unique, because findView stops at the first match. The table is not const, since the
    // background rows are added below.
    static std::vector<View> table{
        // name              default size  factory                                          demo data
        {"master-editor", 960, 840, processorEditor, nullptr},
        {"tessaly-editor", 960, 840, tessalyEditor<false, TessalyEditorPreviews::Show::Home>, tessalyEditorDemo},
        {"tessaly-editor-compact", 390, 844, tessalyEditor<true, TessalyEditorPreviews::Show::Home>, tessalyEditorDemo},
        {"tessaly-editor-setup", 960, 840, tessalyEditor<false, TessalyEditorPreviews::Show::Setup>, nullptr},
        {"tessaly-editor-test", 960, 840, tessalyEditor<false, TessalyEditorPreviews::Show::Test>, nullptr},
        {"tessaly-editor-results", 960, 840, tessalyEditor<false, TessalyEditorPreviews::Show::Results>, nullptr},
        {"tessaly-editor-export-wait", 960, 840, tessalyEditor<false, TessalyEditorPreviews::Show::ExportWait>,
         nullptr},
        {"loading-placeholder", 960, 840, loadingPlaceholder, nullptr},
        {"onboarding-start", 960, 840, onboardingStart, nullptr},
        {"blackout", 960, 840, blackoutView<false>, nullptr},
        {"blackout-player", 960, 840, blackoutView<true>, nullptr},
        {"dialog-confirm", 450, 250, standalone<DialogPreviews::createConfirmPreview>, nullptr},
        {"dialog-notice", 450, 230, standalone<DialogPreviews::createNoticePreview>, nullptr},
        {"state-reset-notice", 560, 340, standalone<stateResetNoticePreview>, nullptr},
        {"quit-finishing", 560, 380, standalone<quitFinishingPreview<false>>, nullptr},
        {"quit-finishing-not-kept", 560, 380, standalone<quitFinishingPreview<true>>, nullptr},
        {"output-lost-notice", 560, 340, standalone<outputLostNoticePreview>, nullptr},
        {"output-chosen-notice", 560, 340, standalone<outputChosenNoticePreview>, nullptr},
        {"unsent-refused-notice", 560, 340, standalone<unsentRefusedNoticePreview>, nullptr},
        {"walk-cut-notice", 600, 380, standalone<walkCutNoticePreview<FolderWalk::Cut::Why::entries>>, nullptr},
        {"walk-cut-time-notice", 600, 380, standalone<walkCutNoticePreview<FolderWalk::Cut::Why::time>>, nullptr},
        {"walk-cut-owner-notice", 600, 380, standalone<walkCutNoticePreview<FolderWalk::Cut::Why::owner>>, nullptr},
        {"walk-cut-owners-notice", 600, 520, standalone<walkCutNoticePreview<FolderWalk::Cut::Why::owner, true>>,
         nullptr},
        {"unsent-sent-notice", 560, 340, standalone<unsentSentNoticePreview>, nullptr},
        {"resume-missing-answers", 490, 350, standalone<resumeMissingAnswersPreview>, nullptr},
        {"test-progress-kept", 490, 290, standalone<testProgressKeptPreview>, nullptr},
        {"test-deleted-elsewhere", 490, 330, standalone<testDeletedPreview>, nullptr},
        {"test-deleted-unbegun", 490, 270, standalone<testDeletedUnbegunPreview>, nullptr},
        {"home-delete-test-gone", 490, 270, standalone<testGoneNoticePreview<homeDeleteTestGoneKey>>, nullptr},
        {"results-test-deleted", 490, 270, standalone<testGoneNoticePreview<resultsTestDeletedKey>>, nullptr},
        {"test-deleted-keep-refused", 490, 330, standalone<testDeletedKeepRefusedPreview>, nullptr},
        {"test-deleted-keep-disk-full", 490, 330, standalone<testDeletedKeepDiskPreview<false>>, nullptr},
        {"test-deleted-keep-read-only", 490, 330, standalone<testDeletedKeepDiskPreview<true>>, nullptr},
        {"input-failed-notice", 560, 340, standalone<inputFailedNoticePreview>, nullptr},
        {"stored-file-notice", 600, 380,
         standalone<heldFileNoticePreview<StoredFile::Kind::settings, StoredFile::Nowhere::no>>, nullptr},
        {"dialog-input", 450, 220, standalone<DialogPreviews::createInputPreview>, nullptr},
        {"kit-buttons", 900, 400, standalone<KitButtonsPreview::create>, nullptr},
        {"migration-dialog", MigrationDialogPreview::demoWidth, MigrationDialogPreview::demoHeight, migrationDialog,
         migrationDialogDemo},
        {"demo-overlay", 960, 840, demoOverlayPreview, runDemoWalkthrough},
        {"learn-narration", 960, 840, learnPanel<LearnPanelPreview::Show::Narration>, nullptr},
        {"learn-card", 960, 840, learnPanel<LearnPanelPreview::Show::Card>, nullptr},
        {"learn-playlist", 960, 840, learnPanel<LearnPanelPreview::Show::Playlist>, nullptr},
        {"learn-playlist-tutorials", 960, 840, learnPanel<LearnPanelPreview::Show::TutorialsTab>, nullptr},
        {"learn-speed-popup", 960, 840, learnPanel<LearnPanelPreview::Show::SpeedPopup>, nullptr},
        {"learn-narration-phone", 390, 844, learnPanel<LearnPanelPreview::Show::Narration>, nullptr},
        {"learn-card-phone", 390, 844, learnPanel<LearnPanelPreview::Show::Card>, nullptr},
        {"learn-playlist-phone", 390, 844, learnPanel<LearnPanelPreview::Show::Playlist>, nullptr},
        {"learn-playlist-tutorials-phone", 390, 844, learnPanel<LearnPanelPreview::Show::TutorialsTab>, nullptr},
        {"learn-speed-popup-phone", 390, 844, learnPanel<LearnPanelPreview::Show::SpeedPopup>, nullptr},
        {"transport-bar", 600, 64, standalone<ControlPreviews::createTransportBar>, nullptr},
        {"ab-toggle", 240, 32, onParameters<ControlPreviews::createAbToggle>, bypassProcessor},
        {"dropdown", 240, 270, onParameters<ControlPreviews::createDropdowns>, nullptr},
        {"frosted-card", 440, 268, standalone<ControlPreviews::createFrostedCard>, nullptr},
        {"table", 400, 300, standalone<ControlPreviews::createTable>, nullptr},
        {"pill-selector", 300, 32, standalone<DialogPreviews::createPillSelectorPreview>, nullptr},
        {"knob", 120, 140, standalone<ControlPreviews::createKnob>, nullptr},
        {"text-fields", 300, 200, standalone<DialogPreviews::createTextFieldsPreview>, nullptr},
        {"filter-graph", 600, 320, filterGraph<0>, filterGraphDemo},
        {"filter-graph-filter", 600, 320, filterGraph<1>, filterGraphDemo},
        {"filter-graph-test", 600, 320, filterGraph<2>, filterGraphDemo},
        {"filter-graph-chrome", 360, 220, filterGraphChrome, filterGraphDemo},
        {"profile-browser", 1000, 660, profileBrowser<1000, 660>, profileBrowserDemo},
        {"profile-browser-stacked", 700, 660, profileBrowser<700, 660>, profileBrowserDemo},
        {"preset-settings", 440, 268, onParameters<PeripheryPreviews::createPresetSettings>, nullptr},
        {"stepper-tiles", 790, 180, onParameters<PeripheryPreviews::createStepperTiles>, nullptr},
        {"stepper-rows", 390, 340, onParameters<PeripheryPreviews::createStepperRows>, nullptr},
        {"tab-row", 300, 32, standalone<PeripheryPreviews::createTabRow>, nullptr},
        {"nested-toggle-pill", 160, 40, standalone<PeripheryPreviews::createNestedTogglePill>, nullptr},
        {"adapt-strip", 1200, 400, adaptStrip, nullptr},
        {"hero", 1280, 800, heroView, nullptr},
        {"inbox", InboxPanelPreview::width, InboxPanelPreview::height, inboxPanel<InboxPanelPreview::Start::List>,
         inboxDemo},
        {"inbox-detail", InboxPanelPreview::width, InboxPanelPreview::height,
         inboxPanel<InboxPanelPreview::Start::Detail>, inboxDemo},
        {"inbox-composer", InboxPanelPreview::width, InboxPanelPreview::height,
         inboxPanel<InboxPanelPreview::Start::Composer>, inboxDemo},
        {"inbox-tips", InboxPanelPreview::width, InboxPanelPreview::height, inboxPanel<InboxPanelPreview::Start::Tips>,
         inboxDemo},
        {"update-dialog", 450, 220, standalone<UpdatePreviews::createUpdateDialog>, nullptr},
        {"no-update-notice", 380, 200, standalone<UpdatePreviews::createNoUpdateNotice>, nullptr},
        {"user-manual", 1000, 700, standalone<UserManualPreview::create>, showDemoManual},
        {"user-manual-uncached", 1000, 700, standalone<UserManualPreview::createUncached>, nullptr},
        {"user-manual-held", 1000, 700, standalone<UserManualPreview::createHeld>, nullptr},
        {"user-manual-no-opener", 1000, 700, standalone<UserManualPreview::createWithoutOpener>, nullptr},
        {"user-manual-whole", 1000, 7600, standalone<UserManualPreview::create>, showDemoManual},
        {"chat-panel", ChatPanelPreview::width, ChatPanelPreview::height, standalone<ChatPanelPreview::create>,
         chatDemo},
        {"chat-panel-compact", ChatPanelPreview::compactWidth, ChatPanelPreview::height,
         standalone<ChatPanelPreview::createCompact>, chatDemo},
        {"assistant-overlay", AssistantOverlayPreview::width, AssistantOverlayPreview::height, assistantOverlay<false>,
         assistantOverlayDemo},
        {"assistant-overlay-embedded", AssistantOverlayPreview::width, AssistantOverlayPreview::height,
         assistantOverlay<true>, assistantOverlayDemo},
        {"notification-dialog", 400, 200, standalone<ChatPanelPreview::createNotificationDialog>, nullptr},
        {"setup-path-card", 840, 400, standalone<SetupViewPreviews::createPathCard>, nullptr},
        {"setup-path-card-express", 840, 400, standalone<SetupViewPreviews::createPathCardExpress>, nullptr},
        {"setup-selection-dialog", 450, 420, standalone<SetupViewPreviews::createSelectionDialog>, nullptr},
        {"setup-local-test-failed", GettingSetupFlowView::localFailureDialogWidth,
         GettingSetupFlowView::localFailureDialogHeight, standalone<SetupViewPreviews::createLocalTestFailedDialog>,
         nullptr},
        {"setup-frequency-response", 400, 260, standalone<SetupViewPreviews::createFrequencyResponse>,
         frequencyResponseDemo},
        {"setup-profile-form", 760, 640, profileForm<false>, nullptr},
        {"setup-profile-form-compact", 760, 640, profileForm<true>, nullptr},
        {"setup-device-search", 760, 700, standalone<SetupViewPreviews::createDeviceSearch>, deviceSearchDemo},
        {"setup-quick-form", 1000, 800, setupFlow<0>, setupFlowDemo},
        {"setup-quick-form-folder-failed", 1000, 800, setupFlow<4>, nullptr},
        {"setup-checklist", 1000, 800, setupFlow<1>, setupFlowDemo},
        {"setup-sound-check", 1000, 800, setupFlow<2>, setupFlowDemo},
        {"setup-sound-check-output-lost", 1000, 800, setupFlow<5>, nullptr},
        {"setup-frequency-overlay", 1000, 800, setupFlow<3>, setupFlowDemo},
        {"setup-slide-wizard", 1000, 800, setupFlow<-1>, setupFlowDemo},
        {"test-settings-overlay", 1000, 700, onHearingProcessor<SetupViewPreviews::createSettingsOverlay>, nullptr},
        {"report-card", 375, 170, reportCard<HomePreviews::CardState::Plain>, nullptr},
        {"report-card-editing", 375, 190, reportCard<HomePreviews::CardState::Editing>, nullptr},
        {"report-card-ready", 375, 224, reportCard<HomePreviews::CardState::Ready>, nullptr},
        {"report-card-gone", 375, 224, reportCard<HomePreviews::CardState::Gone>, nullptr},
        {"report-card-delete-local", 520, 320, reportCard<HomePreviews::CardState::DeleteLocal>, nullptr},
        {"report-card-delete-local-in-progress", 520, 320, reportCard<HomePreviews::CardState::DeleteLocalInProgress>,
         nullptr},
        {"report-card-kept-save", 375, 170, reportCard<HomePreviews::CardState::KeptSave>, nullptr},
        {"report-card-waiting", 375, 170, reportCard<HomePreviews::CardState::WaitingToBeSent>, nullptr},
        {"report-card-delete-online", 520, 320, reportCard<HomePreviews::CardState::DeleteOnline>, nullptr},
        {"report-card-delete-both", 520, 320, reportCard<HomePreviews::CardState::DeleteBoth>, nullptr},
        {"tests-list", 400, 600, standalone<HomePreviews::createTestsList>, testsListDemo},
        {"home-tests-panel", 900, 600, homeTestsPanel, nullptr},
        {"how-it-works", 510, 632, standalone<HomePreviews::createHowItWorks>, nullptr},
        {"results-panel", 510, 632, resultsPanel, nullptr},
        {"top-nav", 920, 40, topNavigation<false>, nullptr},
        {"top-nav-compact", 350, 34, topNavigation<true>, nullptr},
        {"top-bar", 960, 60, standalone<HomePreviews::createTopBar>, nullptr},
        {"audio-settings", 474, 464, standalone<HomePreviews::createAudioSettings>, nullptr},
        {"audio-settings-advanced", 476, 464, advancedAudioSettings<>, nullptr},
        {"audio-settings-long-device", 476, 464, advancedAudioSettings<true>, nullptr},
        {"audio-device-error", 440, 300, deviceOpenError, nullptr},
        {"update-unreachable", 450, 250, updateUnreachable, nullptr},
        {"signin-unreachable", 400, 250, signInUnreachable, nullptr},
        {"spectrogram", 340, 250, spectrogram<1>, spectrogramDemo},
        {"spectrogram-wide", 700, 250, spectrogram<1>, spectrogramDemo},
        {"spectrogram-classic", 340, 250, spectrogram<0>, spectrogramDemo},
        {"spectrogram-wide-classic", 700, 250, spectrogram<0>, spectrogramDemo},
        {"spectrogram-fixed", 900, 305, spectrogramFixed, spectrogramDemo},
        {"spectrogram-container", 900, 520, spectrogramContainer<false>, spectrogramDemo},
        {"spectrogram-container-settings", 900, 520, spectrogramContainer<true>, spectrogramDemo},
        {"spectrogram-container-compact", 400, 300, spectrogramContainer<true>, spectrogramDemo},
        // The landing pages also draw at 390x844 (the phone-sized layout).
        {"landing-terms", 1200, 800, landingView<AnonymousLandingOverlay::View::TermsPending>, nullptr},
        {"landing-choice", 1200, 800, landingView<AnonymousLandingOverlay::View::Choice>, nullptr},
        {"landing-signup", 1200, 800, landingView<AnonymousLandingOverlay::View::SignUp>, landingSignupDemo},
        {"landing-login", 1200, 800, landingView<AnonymousLandingOverlay::View::LogIn>, nullptr},
        {"signin-anonymous", 480, 420, standalone<SignInPreviews::createAnonymousMode>, nullptr},
        // Also 280x180 (compact), and the terms card also 360x640 (narrow).
        {"error-dialog", 400, 250, standalone<SignInPreviews::createErrorDialog>, nullptr},
        // Also 368x368 (the buttons reach past the bottom edge).
        {"two-factor", 400, 450, standalone<SignInPreviews::createTwoFactorDialog>, nullptr},
        {"sync-info", 420, 650, standalone<SignInPreviews::createSyncModeInfo>, nullptr},
        {"social-card", 480, 640, standalone<SignInPreviews::createSocialCard>, nullptr},
        {"social-card-busy", 480, 640, standalone<SignInPreviews::createSocialCardBusy>, nullptr},
        {"phone-signin", 440, 626, standalone<SignInPreviews::createPhoneSignIn>, nullptr},
        {"phone-signin-expired", 440, 626, standalone<SignInPreviews::createPhoneSignInExpired>, nullptr},
        // Also 300x520 (a host narrower than 424: the notice 276 wide).
        {"relay-notice", SignInPreviews::relayNoticeHostWidth, SignInPreviews::relayNoticeHostHeight,
         standalone<SignInPreviews::createRelayNotice>, nullptr},
        {"claim-dialog", 400, 372, standalone<SignInPreviews::createClaimDialog>, nullptr},
        {"claim-dialog-apple", 400, 426, standalone<SignInPreviews::createAppleClaimDialog>, nullptr},
        {"account-panel", 480, 735, standalone<AccountPanelPreviews::createSignedIn>, nullptr},
        {"account-panel-signed-out", 480, 735, standalone<AccountPanelPreviews::createSignedOut>, nullptr},
        {"account-panel-relay", 480, 735, standalone<AccountPanelPreviews::createRelayAddress>, nullptr},
        {"account-panel-open", 480, 735, standalone<AccountPanelPreviews::createAccordionOpen>, nullptr},
        {"account-panel-mobile", 390, 480, standalone<AccountPanelPreviews::createMobile>, nullptr},
        {"account-panel-after-logout", 480, 735, standalone<AccountPanelPreviews::createAfterLogout>, nullptr},
        {"account-panel-mobile-after-logout", 390, 480, standalone<AccountPanelPreviews::createMobileAfterLogout>,
         nullptr},
        {"session-ended-notice", 450, 250, standalone<LandingPreviews::createSessionEndedNotice>, nullptr},
        {"session-keyring-locked-notice", 450, 300, standalone<LandingPreviews::createKeyringLockedNotice>, nullptr},
        {"session-tokens-damaged-notice", 450, 250, standalone<LandingPreviews::createTokensDamagedNotice>, nullptr},
        {"session-signout-left-notice", 450, 300, standalone<LandingPreviews::createSignOutLeftNotice>, nullptr},
        {"terms-dialog", 480, 640, standalone<LandingPreviews::createTermsDialog>, nullptr},
        {"colour-panel", 480, 896, onParameterModels<ColorPanelPreviews::createPanel>, nullptr},
        {"colour-panel-compact", 390, 820, onParameterModels<ColorPanelPreviews::createCompactPanel>, nullptr},
        {"colour-picker", 280, 350, standalone<ColorPanelPreviews::createPicker>, nullptr},
        {"colour-slot-menu", ColorPanelPreviews::slotMenuWidth, ColorPanelPreviews::slotMenuHeight,
         standalone<ColorPanelPreviews::createSlotMenu>, nullptr},
        {"demonstration", 668, 800, demonstration<0, false, 0>, nullptr},
        {"demonstration-step1", 668, 800, demonstration<1, false, 0>, nullptr},
        {"demonstration-step1-no-output", 668, 800, demonstration<1, false, 0, true>, nullptr},
        {"demonstration-compact", 370, 700, demonstration<1, true, 0>, nullptr},
        {"demonstration-compact-no-output", 370, 700, demonstration<1, true, 0, true>, nullptr},
        {"demonstration-step1-output-lost", 668, 800, demonstrationOutputLost, nullptr},
        {"demonstration-compact-folded", 370, 700, demonstration<1, true, 100>, nullptr},
        {"fitting-choice", FittingChoicePreview::width, FittingChoicePreview::height,
         standalone<FittingChoicePreview::create>, nullptr},
        {"demo-audio-card", 360, 220, demoAudioCard<DemoCardPreviews::AudioCardLook::Full>, demoAudioCardDemo},
        {"demo-audio-card-bare", 360, 220, demoAudioCard<DemoCardPreviews::AudioCardLook::Bare>, demoAudioCardDemo},
        {"demo-audio-card-compact", 360, 130, demoAudioCard<DemoCardPreviews::AudioCardLook::Compact>,
         demoAudioCardDemo},
        {"demo-frequency-card", 320, 200, demoFrequencyCard<false>, nullptr},
        {"demo-frequency-card-embedded", 300, 160, demoFrequencyCard<true>, nullptr},
        {"draggable-table", 320, 400, [](Context&) { return LibraryPreviews::createDraggableTable(); }, nullptr, true},
        {"player-library", 260, 600, [](Context&) { return LibraryPreviews::createLibrary(); }, libraryDemo, true},
        {"player-topbar", 900, 56, [](Context&) { return PlayerPanelPreviews::createTopBar(); }, nullptr, true},
        {"player-file-info", 400, 300, [](Context&) { return PlayerPanelPreviews::createFileInfoSheet(); },
         panelPartDemo, true},
        {"player-transport", 944, 80,
         [](Context& context) {
             return LibraryPreviews::createTransportCard(context.models.players.music(), context.models.parameters);
         },
         libraryDemo, true},
        {"player-playlist-card", 520, 480, [](Context&) { return LibraryPreviews::createPlaylistCard(); }, libraryDemo,
         true},
        {"player-navigation", 240, 600, [](Context&) { return PlayerPanelPreviews::createNavigation(); }, panelPartDemo,
         true},
        {"player-library-lists", 520, 480, [](Context&) { return PlayerPanelPreviews::createLibraryLists(); },
         panelPartDemo, true},
        {"player-volume-popup", 600, 250,
         [](Context& context) { return PlayerPanelPreviews::createVolumePopup(context.models.view()); }, panelPartDemo,
         true},
        {"player-panel", 1200, 800, playerPanel<PlayerPanelPreviews::PanelPicture::songs>, playerPanelDemo, true},
        {"player-panel-queue", 1200, 800, playerPanel<PlayerPanelPreviews::PanelPicture::queue>, playerPanelDemo, true},
        {"player-panel-playlist", 1200, 800, playerPanel<PlayerPanelPreviews::PanelPicture::playlist>, playerPanelDemo,
         true},
        {"player-panel-volume", 1200, 800, playerPanel<PlayerPanelPreviews::PanelPicture::volume>, playerPanelDemo,
         true},
        {"player-panel-file-info", 1200, 800, playerPanel<PlayerPanelPreviews::PanelPicture::fileInfo>, playerPanelDemo,
         true},
        {"player-panel-devices", 1200, 800, playerPanel<PlayerPanelPreviews::PanelPicture::devices>, playerPanelDemo,
         true},
        {"player-panel-narrow", 500, 700, playerPanel<PlayerPanelPreviews::PanelPicture::home>, playerPanelDemo, true},
        {"player-search", 760, 600, [](Context&) { return PlayerHomeCardPreviews::createSearchPage(); }, homeCardsDemo,
         true},
        {"player-search-compact", 390, 600, [](Context&) { return PlayerHomeCardPreviews::createCompactSearch(); },
         nullptr, true},
        {"player-history", 420, 480, [](Context&) { return PlayerHomeCardPreviews::createHistory(); }, nullptr, true},
        {"home-cards", 900, 700, [](Context&) { return PlayerHomeCardPreviews::createCardStyles(); }, nullptr},
        {"player-home", 760, 1900, [](Context& c) { return PlayerHomePagePreviews::createDesktopHome(c.processor); },
         [](juce::Component& view, Context&) { PlayerHomePagePreviews::fillDemo(view); }, true},
        {"player-home-mobile", 390, 844,
         [](Context& c) { return PlayerHomePagePreviews::createMobileHome(c.processor); },
         [](juce::Component& view, Context&) { PlayerHomePagePreviews::fillDemo(view); }, true},
        {"adapt-drive-card", 420, 268,
         [](Context& c) { return PlayerHomeCardPreviews::createAdaptDriveCard(c.processor); }, nullptr},
        {"now-playing", 400, 600, nowPlayingBar<MobilePlayerPreviews::BarLook::expanded>, mobilePlayerDemo, true},
        {"now-playing-compact", 390, 120, nowPlayingBar<MobilePlayerPreviews::BarLook::compact>, mobilePlayerDemo,
         true},
        {"now-playing-minimal", 390, 80, nowPlayingBar<MobilePlayerPreviews::BarLook::minimal>, mobilePlayerDemo, true},
        {"mobile-library-landing", 390, 700, [](Context&) { return MobilePlayerPreviews::createLanding(true); },
         nullptr},
        {"mobile-library-landing-strip", 390, 60, [](Context&) { return MobilePlayerPreviews::createLanding(false); },
         nullptr},
        {"mobile-player-content", 390, 700,
         [](Context& c) { return MobilePlayerPreviews::createPlayerContent(c.models); }, nullptr, true},
        {"mobile-queue", 390, 700, [](Context& c) { return MobilePlayerPreviews::createQueue(c.models); },
         mobilePlayerDemo, true},
        {"mobile-track-list", 390, 700, [](Context& c) { return MobilePlayerPreviews::createTrackList(c.models); },
         mobilePlayerDemo, true},
        {"mobile-playlists", 390, 700, [](Context& c) { return MobilePlayerPreviews::createPlaylists(c.models); },
         mobilePlayerDemo, true},
        {"mobile-playlist-detail", 390, 700,
         [](Context& c) { return MobilePlayerPreviews::createPlaylistDetail(c.models); }, mobilePlayerDemo, true},
        {"preset-panel", 942, 600, presetPanel<PresetPanelPreviews::Layout::normal, 942, 600>, presetPanelDemo},
        {"preset-panel-limiter", 1000, 700, presetPanel<PresetPanelPreviews::Layout::limiter, 1000, 700>,
         presetPanelDemo},
        {"preset-panel-embedded", 942, 600, presetPanel<PresetPanelPreviews::Layout::embedded, 942, 600>,
         presetPanelDemo},
        {"preset-panel-compact", 400, 300, presetPanel<PresetPanelPreviews::Layout::compact, 400, 300>,
         presetPanelDemo},
        {"sync-panel", 840, 600, syncPanel, syncPanelDemo},
        {"output-volume", 280, 70, [](Context& c) { return OutputVolumePreview::create(c.models.view()); }, nullptr},
        {"mobile-audio-devices", 390, 760,
         [](Context& c) { return AudioDevicePreviews::createMobileSheet(c.models.view()); }, nullptr},
        {"player-audio-devices", 420, 720,
         [](Context& c) { return AudioDevicePreviews::createPlayerSheet(c.models.view()); }, nullptr},
        {"settings-general", 420, 760, [](Context& c) { return SettingsPreviews::createGeneralSettings(c.models); },
         nullptr},
        {"performance-panel", 396, 400, [](Context& c) { return SettingsPreviews::createPerformancePanel(c.models); },
         performanceDemo},
        {"performance-panel-wide", 900, 120,
         [](Context& c) { return SettingsPreviews::createPerformancePanel(c.models); }, performanceDemo},
        {"postdsp-eq-panel", 900, 560, [](Context& c) { return DesktopPreviews::createPostDspEqPanel(c.models); },
         [](juce::Component& v, Context& c) { DesktopPreviews::fillPostDspEqDemo(v, c.models); }, true},
        {"essentials-home", 900, 640, [](Context& c) { return DesktopPreviews::createEssentialsHome(c.models); },
         [](juce::Component& v, Context& c) { DesktopPreviews::fillEssentialsHomeDemo(v, c.models); }, true},
        {"control-panel", 1280, 420, [](Context& c) { return DesktopPreviews::createControlPanel(c.models); }, nullptr},
        {"bottom-bar", 1280, 44, [](Context& c) { return DesktopPreviews::createBottomBar(c.models); }, nullptr},
        {"navigation-panel", 260, 720, [](Context& c) { return DesktopPreviews::createNavigationPanel(c.models); },
         nullptr},
        {"advanced-editor", 1280, 800, [](Context& c) { return DesktopPreviews::createAdvancedEditor(c.processor); },
         [](juce::Component& v, Context&) { DesktopPreviews::fillAdvancedEditorDemo(v); }, true},
        {"simple-editor", 430, 932, [](Context& c) { return std::make_unique<SimpleEditorView>(c.processor); },
         [](juce::Component& view, Context&) {
             // Two checks, since the editor may be another class than expected and may have no
             // mobile panel in the form being drawn. In either case the view is left as it was
             // built.
             if (auto* simple = dynamic_cast<SimpleEditorView*>(&view))
                 if (auto* phone = simple->getMobilePanel())
                     phone->showActiveDevice("Studio MacBook", true);
         },
         true},
        {"performance-drawer", 420, 520, [](Context& c) { return SettingsPreviews::createPerformanceDrawer(c.models); },
         performanceDemo},
        {"audio-settings-drawer", 420, 560,
         [](Context& c) { return AudioDevicePreviews::createDrawer(c.models.view()); }, nullptr},
        // The card; also "dsp-main-sheet" at 390x760 (the bottom sheet's rows).
        {"dsp-main", 300, 600, [](Context& c) { return DspPagePreviews::createMainPanel(c.models, false); },
         [](juce::Component& v, Context& c) { DspPagePreviews::fillMainPanelDemo(v, c.models); }, true},
        {"dsp-main-sheet", 390, 760, [](Context& c) { return DspPagePreviews::createMainPanel(c.models, true); },
         [](juce::Component& v, Context& c) { DspPagePreviews::fillMainPanelDemo(v, c.models); }, true},
        {"dsp-advanced", 390, 640, [](Context& c) { return DspPagePreviews::createAdvancedPage(c.models); }, nullptr,
         true},
        {"dsp-adaptive-drive", 390, 720, [](Context& c) { return DspPagePreviews::createAdaptDrivePage(c.models); },
         nullptr, true},
        {"dsp-corrective-eq", 390, 720, [](Context& c) { return DspPagePreviews::createCorrectiveEqPage(c.models); },
         [](juce::Component& v, Context& c) { DspPagePreviews::fillCorrectiveEqDemo(v, c.models); }, true},
        {"dsp-crossfeed", 390, 640, [](Context& c) { return DspPagePreviews::createCrossfeedPage(c.models); }, nullptr,
         true},
        {"library-sheet", 390, 700, [](Context& c) { return LibraryPreviews::createSheet(c.models.parameters); },
         nullptr},
        {"devices", 390, 700, devicesView, devicesDemo},
        {"device-card", 365, 130, [](Context&) { return DevicesPreviews::createDeviceCard(); }, nullptr},
        {"preset-filter-menu", 260, 400, [](Context&) { return PresetPanelPreviews::createFilterMenu(); }, nullptr},
        {"preset-save-dialog", 500, 400, standalone<PresetDialogPreviews::createSaveDialog>, nullptr},
        {"preset-save-dialog-limiter", 500, 400, standalone<PresetDialogPreviews::createSaveDialogWithLimiterRows>,
         nullptr},
        {"preset-type-list", 300, 400, standalone<PresetDialogPreviews::createTypeList>, nullptr},
        {"preset-delete-dialog", 450, 250, standalone<PresetDialogPreviews::createDeleteDialog>, nullptr},
        {"preset-resave-dialog", 520, 240, standalone<PresetDialogPreviews::createResaveDialog>, nullptr},
        {"onboarding", 960, 840, onboardingEditor<false>, nullptr},
        {"onboarding-compact", 390, 760, onboardingEditor<true>, nullptr},
        {"onboarding-compact-account", 390, 760, onboardingAccount<0>, nullptr},
        {"onboarding-compact-settings", 390, 760, onboardingAccount<1>, nullptr},
        {"onboarding-compact-colours", 390, 760, onboardingAccount<2>, nullptr},
        {"product-tab-bar", 400, 66, [](Context&) { return OnboardingEditorPreviews::createTabBar(); }, nullptr},
        {"compact-top-bar", 390, 50, [](Context&) { return OnboardingEditorPreviews::createMutedTopBar(); }, nullptr},
        {"sound-check", 668, 800, onboardingView<OnboardingPreviews::createSoundCheck, false>, nullptr},
        {"sound-check-compact", 370, 700, onboardingView<OnboardingPreviews::createSoundCheck, true>, nullptr},
        {"compact-audio-settings", 340, 560,
         [](Context& context) { return OnboardingPreviews::createCompactAudioSettings(context.models); }, nullptr},
        {"onboarding-nav", 280, 760, onboardingView<OnboardingPreviews::createNavigation, false>,
         onboardingNavigationDemo},
        {"onboarding-nav-drawer", 360, 760, onboardingView<OnboardingPreviews::createNavigation, true>,
         onboardingNavigationDemo},
        // The chooser also draws at 390x500 and the explainer at 390x760 (the compact layout).
        {"pathway-chooser", 600, 400, onboardingForm<OnboardingPreviews::createPathwayChooser, false>, nullptr},
        {"pathway-chooser-compact", 390, 500, onboardingForm<OnboardingPreviews::createPathwayChooser, true>, nullptr},
        {"audio-help", 250, 500, standalone<OnboardingPreviews::createAudioHelp>, nullptr},
        {"audio-help-folded", 180, 300, standalone<OnboardingPreviews::createAudioHelpFolded>, nullptr},
        {"explorer-explainer", 880, 700, onboardingForm<OnboardingPreviews::createExplorerExplainer, false>, nullptr},
        {"explorer-explainer-compact", 390, 760, onboardingForm<OnboardingPreviews::createExplorerExplainer, true>,
         nullptr},
        {"tessaly-panel", 920, 700, tessalyPanel, nullptr},
        {"marketing-tab", 404, 780, standalone<OnboardingPreviews::createMarketingTab>, nullptr},
        {"post-demo", 668, 800, onboardingForm<OnboardingPreviews::createPostDemoChoice, false>, nullptr},
        {"post-demo-compact", 370, 700, onboardingForm<OnboardingPreviews::createPostDemoChoice, true>, nullptr},
        {"ty-notification-dialog", 400, 200, standalone<OnboardingPreviews::createNotificationDialog>, nullptr},
        {"product-overlay", 420, 720, productOverlay<1>, nullptr},
        {"product-overlay-account", 420, 720, productOverlay<2>, nullptr},
        // The hearing-test line's dialogs also draw narrow (368x250, 379x250); the bars also at 600x28.
        {"ty-error-dialog", 450, 250, standalone<TestScreenPreviews::createErrorDialog>, nullptr},
        {"stimuli-folder-error-dialog", 540, 360, standalone<TestScreenPreviews::createStimuliFolderErrorDialog>,
         nullptr},
        {"stimuli-missing-error-dialog", 540, 360, standalone<TestScreenPreviews::createStimuliMissingErrorDialog>,
         nullptr},
        {"ty-confirm-dialog", 450, 250, standalone<TestScreenPreviews::createConfirmDialog>, nullptr},
        {"progress-bars", 600, 42, standalone<TestScreenPreviews::createProgressBars>, nullptr},
        {"sample-download", 450, 260, standalone<SampleDownloadDialogPreview::create>, nullptr},
        {"sample-download-compact", 400, 250, standalone<SampleDownloadDialogPreview::createInParent>, nullptr},
        // Test-screen overlays at the size of the test screen inside the 960x840 editor.
        {"breakpoint", 920, 656, standalone<TestScreenPreviews::createBreakpoint>,
         [](juce::Component& view, Context&) { TestScreenPreviews::fillBreakpointDemo(view); }},
        {"restart-dialog", 920, 656, standalone<TestScreenPreviews::createRestartDialog>, nullptr},
        {"restart-dialog-not-heard", 920, 656, standalone<TestScreenPreviews::createRestartDialogNotHeard>, nullptr},
        {"manual-audition", 920, 656, onHearingProcessor<TestScreenPreviews::createManualAudition>, nullptr},
        {"success-part-one", 920, 656, onHearingProcessor<TestScreenPreviews::createSuccessPartOne>, nullptr},
        // The results screen also draws at 510x632 (the home section), 389x700 and 560x840 (its
        // layout steps); the chart also at 401x300 (its normal margins).
        {"results-view", 920, 656, onHearingProcessor<ResultsPreviews::createResultsView>,
         [](juce::Component& view, Context&) { ResultsPreviews::fillResultsDemo(view); }},
        {"results-view-marks", 920, 656, onHearingProcessor<ResultsPreviews::createResultsWithMarks>, nullptr},
        {"results-view-unmeasured", 920, 656, onHearingProcessor<ResultsPreviews::createResultsWithUnmeasuredEar>,
         nullptr},
        {"dbhl-table", 540, 245, standalone<ResultsPreviews::createDBHLTable>, nullptr},
        {"scatter-chart", 400, 300, standalone<ResultsPreviews::createScatterChart>, nullptr},
        // The running test's screen inside the 960x840 editor, and under a compact editor.
        {"test-screen", 920, 656, testScreen<false>, testScreenDemo},
        {"test-screen-compact", 390, 760, testScreen<true>, testScreenDemo},
        {"test-screen-break", 920, 720, testScreenBreak, testScreenBreakDemo},
        {"test-screen-output-returning", 920, 656, testScreenOutputReturning, nullptr},
        // The phone-style chrome.
        {"mobile-top-safe", 390, 59, [](Context&) { return MobileChromePreviews::createTopSafe(); },
         [](juce::Component& view, Context&) { MobileChromePreviews::fillTopSafeDemo(view); }},
        {"mobile-bottom-safe", 390, 34,
         [](Context& context) { return MobileChromePreviews::createBottomSafe(context.models); }, nullptr},
        {"mobile-tab-bar", 360, 60, [](Context&) { return MobileChromePreviews::createTabBar(); }, nullptr},
        // The shell of the phone-style layout.
        {"mobile-top-bar", 360, 88,
         [](Context& context) { return MobileShellPreviews::createTopBar(context.models, 0); },
         [](juce::Component& view, Context& context) { MobileShellPreviews::fillTopBarDemo(view, context.models); }},
        {"mobile-top-bar-library", 360, 88,
         [](Context& context) { return MobileShellPreviews::createTopBar(context.models, 1); },
         [](juce::Component& view, Context& context) { MobileShellPreviews::fillTopBarDemo(view, context.models); }},
        {"mobile-top-bar-search", 360, 88,
         [](Context& context) { return MobileShellPreviews::createTopBar(context.models, 2); },
         [](juce::Component& view, Context& context) { MobileShellPreviews::fillTopBarDemo(view, context.models); }},
        {"mobile-top-bar-sound", 360, 88,
         [](Context& context) { return MobileShellPreviews::createTopBar(context.models, 3); },
         [](juce::Component& view, Context& context) { MobileShellPreviews::fillTopBarDemo(view, context.models); }},
        {"mobile-preview", 390, 64,
         [](Context& context) { return MobileShellPreviews::createPreview(context.models, false); },
         [](juce::Component& view, Context&) { MobileShellPreviews::fillPreviewDemo(view); }, true},
        {"mobile-preview-expanded", 390, 500,
         [](Context& context) { return MobileShellPreviews::createPreview(context.models, true); },
         [](juce::Component& view, Context&) { MobileShellPreviews::fillPreviewDemo(view); }, true},
        {"mobile-panel", 390, 844,
         [](Context& context) { return MobileShellPreviews::createPanel(context.processor, 0); },
         [](juce::Component& view, Context& context) { MobileShellPreviews::fillPanelDemo(view, context.models); },
         true},
        {"mobile-panel-library", 390, 844,
         [](Context& context) { return MobileShellPreviews::createPanel(context.processor, 1); },
         [](juce::Component& view, Context& context) { MobileShellPreviews::fillPanelDemo(view, context.models); },
         true},
        {"mobile-panel-search", 390, 844,
         [](Context& context) { return MobileShellPreviews::createPanel(context.processor, 2); },
         [](juce::Component& view, Context& context) { MobileShellPreviews::fillPanelDemo(view, context.models); },
         true},
        {"mobile-panel-sound", 390, 844,
         [](Context& context) { return MobileShellPreviews::createPanel(context.processor, 3); },
         [](juce::Component& view, Context& context) { MobileShellPreviews::fillPanelDemo(view, context.models); },
         true},
        {"mobile-panel-drawer", 390, 844,
         [](Context& context) { return MobileShellPreviews::createPanel(context.processor, 4); },
         [](juce::Component& view, Context& context) { MobileShellPreviews::fillPanelDemo(view, context.models); },
         true},
        {"mobile-panel-expanded", 390, 844,
         [](Context& context) { return MobileShellPreviews::createPanel(context.processor, 5); },
         [](juce::Component& view, Context& context) { MobileShellPreviews::fillPanelDemo(view, context.models); },
         true},
        {"mobile-tab-bar-panel", 390, 66, [](Context&) { return MobileShellPreviews::createTabBarPanel(); }, nullptr},
        {"mobile-hearing", 360, 300, [](Context&) { return MobileShellPreviews::createHearing(); }, nullptr},
        {"mobile-carousel", 390, 600,
         [](Context& context) { return MobileChromePreviews::createCarousel(context.models); }, nullptr},
        {"mobile-sheet", 390, 700, [](Context&) { return MobileChromePreviews::createSheet(); },
         [](juce::Component& view, Context&) { MobileChromePreviews::fillSheetDemo(view); }},
        {"mobile-hero", 360, 64, [](Context& context) { return MobileChromePreviews::createHero(context.models); },
         [](juce::Component& view, Context&) { MobileChromePreviews::fillHeroDemo(view); }},
        {"mobile-module-rows", 360, 458,
         [](Context& context) { return MobileChromePreviews::createModuleRows(context.models); }, nullptr},
        {"mobile-learn-card", 360, 124, [](Context&) { return MobileChromePreviews::createLearnCard(); }, nullptr},
        {"mobile-account-drawer", 390, 700,
         [](Context& context) { return MobileChromePreviews::createAccountDrawer(context.models); }, nullptr},
        {"mobile-response-card", 360, 220,
         [](Context& context) { return MobileChromePreviews::createResponseCard(context.models); },
         [](juce::Component& view, Context&) { MobileChromePreviews::fillResponseCardDemo(view); }},
        {"mobile-inbox-card", 360, 122,
         [](Context& context) { return MobileChromePreviews::createInboxCard(context.models); },
         [](juce::Component& view, Context&) { MobileChromePreviews::fillInboxCardDemo(view); }},
        {"mobile-prompt-strip", 360, 76, [](Context&) { return MobileChromePreviews::createPromptStrip(); }, nullptr},
        {"mobile-filter-graph", 390, 460,
         [](Context& context) { return MobileChromePreviews::createFilterGraph(context.models); }, nullptr},
        {"mobile-profile-popup", 390, 600,
         [](Context& context) { return MobileSoundPreviews::createProfilePopup(context.models, false); },
         [](juce::Component& view, Context& context) { MobileSoundPreviews::fillProfilesDemo(view, context.models); },
         true},
        {"mobile-profile-popup-embedded", 390, 560,
         [](Context& context) { return MobileSoundPreviews::createProfilePopup(context.models, true); },
         [](juce::Component& view, Context& context) { MobileSoundPreviews::fillProfilesDemo(view, context.models); },
         true},
        {"mobile-preset-list", 390, 700,
         [](Context& context) { return MobileSoundPreviews::createPresetList(context.processor); },
         [](juce::Component& view, Context&) { MobileSoundPreviews::fillPresetListDemo(view); }, true},
        {"mobile-sound-home", 390, 800,
         [](Context& context) { return MobileSoundPreviews::createSoundHome(context.models); }, nullptr, true},
        {"mobile-search", 390, 700, [](Context&) { return MobileSoundPreviews::createSearchPage(); }, nullptr, true},
        {"mobile-intro-card", 360, 320,
         [](Context& context) { return MobileSoundPreviews::createIntroCard(context.models); }, nullptr, true},
        {"mobile-sound-host", 390, 800,
         [](Context& context) { return MobileSoundPreviews::createSoundHost(context.processor, 0); }, nullptr, true},
        {"mobile-sound-host-module", 390, 800,
         [](Context& context) { return MobileSoundPreviews::createSoundHost(context.processor, 1); }, nullptr, true},
        {"mobile-sound-host-library", 390, 800,
         [](Context& context) { return MobileSoundPreviews::createSoundHost(context.processor, 2); }, nullptr, true},
        {"mobile-profiles-page", 390, 640,
         [](Context& context) { return MobileSoundPreviews::createProfilesPage(context.models); },
         [](juce::Component& view, Context& context) { MobileSoundPreviews::fillProfilesDemo(view, context.models); },
         true},
        // The notices about stored files that cannot be read, and the rows of the lists that show one.
        {"stored-file-notice-foreign-folder", 600, 380,
         standalone<heldFileNoticePreview<StoredFile::Kind::settings, StoredFile::Nowhere::folderOfAnotherUser>>,
         nullptr},
        {"stored-file-notice-item", 600, 380,
         standalone<heldFileNoticePreview<StoredFile::Kind::item, StoredFile::Nowhere::no>>, nullptr},
        {"stored-file-notice-cache", 600, 380,
         standalone<heldFileNoticePreview<StoredFile::Kind::cache, StoredFile::Nowhere::no>>, nullptr},
        {"stored-file-notice-unkept", 600, 380, standalone<unkeptFileNoticePreview>, nullptr},
        {"stored-file-notice-folder-foreign", 600, 380,
         standalone<heldFileNoticePreview<StoredFile::Kind::folder, StoredFile::Nowhere::folderOfAnotherUser>>,
         nullptr},
        {"stored-file-notice-folder-refuses", 600, 380,
         standalone<heldFileNoticePreview<StoredFile::Kind::folder, StoredFile::Nowhere::folderRefuses>>, nullptr},
        {"stored-file-notice-folder-unmade-foreign", 600, 380,
         standalone<unmadeFolderNoticePreview<StoredFile::Nowhere::folderOfAnotherUser>>, nullptr},
        {"stored-file-notice-folder-unmade-refuses", 600, 380,
         standalone<unmadeFolderNoticePreview<StoredFile::Nowhere::folderRefuses>>, nullptr},
        {"report-card-unreadable", 375, 170, reportCard<HomePreviews::CardState::Unreadable>, nullptr},
        {"tests-list-unreadable", 400, 600, standalone<HomePreviews::createTestsList>, testsListWithUnreadableDemo},
        // The saved tests before the first answer, and after one that failed.
        {"tests-list-loading", 400, 600, standalone<HomePreviews::createTestsListWaiting>, nullptr},
        {"tests-list-failed", 400, 600, standalone<HomePreviews::createTestsListFailed>, testsListDemo},
        {"preset-panel-unreadable", 942, 600, presetPanel<PresetPanelPreviews::Layout::normal, 942, 600>,
         presetPanelUnreadableDemo},
        // The performance read-out where the standalone's request for real-time audio was refused.
        {"performance-panel-no-realtime", 396, 400,
         [](Context& c) { return SettingsPreviews::createPerformancePanel(c.models); }, performanceRefusedDemo},
        {"performance-panel-wide-no-realtime", 900, 120,
         [](Context& c) { return SettingsPreviews::createPerformancePanel(c.models); }, performanceRefusedDemo},
        {"performance-drawer-no-realtime", 420, 520,
         [](Context& c) { return SettingsPreviews::createPerformanceDrawer(c.models); }, performanceRefusedDemo},
        // The notice of a damaged player queue.
        {"queue-reset-notice", 560, 340, standalone<queueResetNoticePreview>, nullptr},
        // The notices of a damaged window file and of a damaged device file.
        {"window-reset-notice", 560, 340, standalone<windowResetNoticePreview>, nullptr},
        {"device-reset-notice", 560, 340, standalone<devicePartlyResetNoticePreview>, nullptr},
        // The notice of a views' settings file that did not load.
        {"view-settings-reset-notice", 560, 340, standalone<viewSettingsResetNoticePreview>, nullptr},
        // The standalone's Options menu and its Performance data window, real-time audio refused.
        {"standalone-options-menu-no-realtime", 680, 190,
         [](Context& c) { return std::make_unique<OptionsMenuPreview>(c.models); }, nullptr},
        {"standalone-performance-data-no-realtime", PerformanceDataWindow::contentWidth + 8,
         PerformanceDataWindow::contentHeight + 34, performanceWindowPreview, performanceWindowRefusedDemo},
        // The same window where the device ran dry while the processor kept up.
        {"standalone-performance-data-dropouts", PerformanceDataWindow::contentWidth + 8,
         PerformanceDataWindow::contentHeight + 34, performanceWindowDropoutsPreview, performanceWindowDropoutsDemo},
    };
    // A second function-local static, so the rows are added exactly once, after the table exists
    // and before the first caller gets it. Without it each call of views() would add the whole
    // series again.
    static const bool backgroundsAdded = [] {
        // "background-0" to "background-26", one per style.
        static std::vector<std::string> names;
        // Makes room for the names at once, so the vector does not move its strings while it
        // grows.
        names.reserve(BackgroundStyles::count);
        // The names are completed in a loop of their own before an address is taken. Short strings
        // keep their characters inside the string object, so a pointer taken earlier would dangle
        // if the vector moved its strings. With the two loops merged, the correctness would rest
        // on the reserve alone.
        for (int style = 0; style < BackgroundStyles::count; ++style)
            names.push_back("background-" + std::to_string(style));
        // The row stores the bare c_str pointer; names is static, so the characters last as long
        // as the table. The style is captured by value, as the loop variable is gone when the
        // factory runs. These rows may move the table in memory, which is harmless here, as no
        // caller has a pointer into it yet.
        for (int style = 0; style < BackgroundStyles::count; ++style)
            table.push_back({names[(size_t) style].c_str(), 1280, 800,
                             [style](Context& context) { return backgroundView(context, style); }, backgroundDemo});
        // The value has no meaning: the static needs something to be initialised with, and the
        // cast to void below keeps compilers from reporting it as unused.
        return true;
    }();
    (void) backgroundsAdded;
    // From here on the table does not change in this function, so pointers to its rows, such as
    // findView gives out, stay good until the process ends.
    return table;
}

// Finds a view by its exact name, with upper and lower case told apart. The result points into one
// of the two static tables and is not owned by the caller; null means that no view has the name,
// which the caller has to check.
const View* findView(const juce::String& name)
{
    // The table above is searched first, so it wins if a fixture has the same name. Both lists are
    // fetched before the search begins, so the fixtures are built even when the name is found in
    // the first list.
    for (const auto* list : {&views(), &fixtureViews()})
        for (const auto& view : *list)
            if (name == view.name)
                return &view;
    // Reached for an empty name as well, as long as no row has an empty name.
    return nullptr;
}
} // namespace Snapshot
